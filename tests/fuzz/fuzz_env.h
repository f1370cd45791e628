// What the fuzz targets share: the program's panel loaded offscreen and
// InitVars run, with popups answered instead of shown.
#pragma once

#include "rte/popup.h"

#include <string>
#include <vector>

namespace fuzzenv {

// Answers message popups at once and file dialogs with `chosen`.
class Popups : public varnik::rte::PopupHandler {
  public:
    std::string chosen;
    std::vector<std::string> texts; // of the message popups
    void message(const std::string &, const std::string &text) override { texts.push_back(text); }
    int fileSelect(const varnik::rte::FileSelectRequest &, std::string *path) override {
        *path = chosen;
        return 1;
    }
};

extern Popups popups;

// Loads the panel and runs InitVars; aborts when the panel file is missing.
void StartProgram();

} // namespace fuzzenv
