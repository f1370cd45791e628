/*
 * Blocks SIGINT in the calling thread and looks for a pending one; looking does not consume it, so
 * it stays pending.
 */
#include "ctl/interrupt.h"

#include <csignal>
#include <pthread.h>

namespace varnik::ctl {

void HoldInterrupt() {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, nullptr); // see the header when refused
}

bool Interrupted() {
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGINT) == 1;
}

} // namespace varnik::ctl
