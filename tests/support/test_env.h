// What every test of the program needs: a loaded main panel, globals at their
// start values, and popups answered instead of shown.
#pragma once

#include "rte/popup.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace testenv {

struct Popup {
    std::string title;
    std::string text;
};

struct Question {
    std::string title;
    std::string text;
    std::string accept;
    std::string reject;
};

// Records every message popup and question, and answers file dialogs and
// questions from queues (an empty queue answers "cancel").
class PopupRecorder : public varnik::rte::PopupHandler {
  public:
    std::vector<Popup> messages;
    std::vector<varnik::rte::FileSelectRequest> fileRequests;
    std::deque<std::string> fileAnswers;
    std::vector<Question> questions;
    std::deque<bool> questionAnswers; // true accepts
    std::function<void()> whileAsked; // runs while a question waits for its answer

    void message(const std::string &title, const std::string &text) override;
    int fileSelect(const varnik::rte::FileSelectRequest &request, std::string *path) override;
    int confirm(const std::string &title, const std::string &text, const std::string &accept,
                const std::string &reject) override;
    int count(const std::string &title, const std::string &text) const;
};

// Returns every global of the program to its value before start-up.
void ResetAllState();

// A fixture with the main panel loaded and InitVars run, as after start-up
// with no port opened.
class PanelTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    PopupRecorder popups;
};

// Lets queued events (repaints, posted clicks) run.
void Settle(int milliseconds = 0);

// What the main panel shows, read as the program reads it.
uint16_t CtrlValue(int control);
// The program's parameter image as it is now.
std::vector<uint16_t> ProgramImage();
uint16_t CellValue(int column, int row);
// The line beside the status without its time of day, which must end it.
std::string TransferNote();
// What the line beside the status says was done last, as it stands.
std::string TransferNoteText();
void SetCellValue(int column, int row, int value);

std::string ReadFile(const std::string &path);
// The lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string &text);
void WriteFile(const std::string &path, const std::string &text);

// Sets an environment variable (nullopt: removes it) for the life of the
// object, then gives it back the value it had before.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, const std::optional<std::string> &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

  private:
    std::string name_;
    std::optional<std::string> before_;
};

// A file of the source tree, such as "README.md".
std::string SourcePath(const std::string &relative);

// The seed of a random test: VARNIK_TEST_SEED when it is set, else `fixed`.
// Name it in a SCOPED_TRACE, so that a failure can be run again.
uint32_t TestSeed(uint32_t fixed);

} // namespace testenv
