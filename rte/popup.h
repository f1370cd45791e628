// Popups. Every message and file dialog passes through one handler, so tests
// can answer and record them instead of blocking on a modal window. A real
// dialog is modal for the operator, not for the program: while it waits, the
// program's work goes on (SetPopupWork).
#pragma once

#include <string>
#include <vector>

namespace varnik::rte {

// What the file dialog's accept button says, and what it accepts: Save asks
// before it replaces an existing file, Open takes only a file that exists, OK
// takes any name without a question.
inline constexpr int FileButtonOk = 0;
inline constexpr int FileButtonSave = 1;
inline constexpr int FileButtonOpen = 2;
// Open for several existing files at once, or a whole folder.
inline constexpr int FileButtonOpenMany = 3;

struct FileSelectRequest {
    std::string defaultDir;
    std::string defaultFile;
    std::string typeList; // e.g. "*.dat"
    std::string title;
    int buttonLabel = 0;
    bool restrictDir = false;
    bool restrictExt = false;
    bool allowCancel = true;
    bool allowMakeDir = true;
};

class PopupHandler {
  public:
    virtual ~PopupHandler() = default;
    virtual void message(const std::string &title, const std::string &text) = 0;
    // 1 or more with *path set when a file was chosen, less than 1 on cancel.
    virtual int fileSelect(const FileSelectRequest &request, std::string *path) = 0;
    // Several files, or a folder alone: 1 or more with *paths set, less than
    // 1 on cancel. A handler that picks one file at a time gives that one.
    virtual int filesSelect(const FileSelectRequest &request, std::vector<std::string> *paths) {
        std::string path;
        const int chosen = fileSelect(request, &path);
        if (chosen >= 1) *paths = {path};
        return chosen;
    }
    // 1 when the operator chose `accept`, 0 for `reject` or when the popup
    // was closed; a handler that asks nobody rejects.
    virtual int confirm(const std::string &, const std::string &, const std::string &,
                        const std::string &) {
        return 0;
    }
};

// Installs a handler; null brings back the real, modal dialogs.
void SetPopupHandler(PopupHandler *handler);

// What the program goes on doing while a real dialog waits for the operator:
// `work` runs again and again, and the dialog's events between; when it
// returns false there is nothing to do, and the dialog sleeps until its next
// event. Null: the dialog only waits for events.
void SetPopupWork(bool (*work)());

int MessagePopup(const char *title, const char *message);
// A question with two answers; 1 for `accept`, 0 for `reject`.
int ConfirmPopup(const char *title, const char *message, const char *accept, const char *reject);
int FileSelectPopup(const char *defaultDir, const char *defaultFile, const char *typeList,
                    const char *title, int buttonLabel, int restrictDir, int restrictExt,
                    int allowCancel, int allowMakeDir, std::string *path);
// Existing files of the types, several at once, or a whole folder.
int MultiFileSelectPopup(const char *defaultDir, const char *typeList, const char *title,
                         std::vector<std::string> *paths);

} // namespace varnik::rte
