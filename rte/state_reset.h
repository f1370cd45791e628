// Every module that keeps globals registers, beside them, how to give them
// back their values before start-up; tests run every registered reset before
// each case, so no list of globals is kept anywhere else.
#pragma once

namespace varnik::rte {

class StateReset {
  public:
    explicit StateReset(void (*reset)());
};

// Runs every registered reset, in the order of registration.
void ResetAllStates();

} // namespace varnik::rte
