// Popups. Every message and file dialog passes through one handler, so tests
// can answer and record them instead of blocking on a modal window.
#pragma once

#include <string>

namespace varnik::rte {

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
};

// Installs a handler; null brings back the real, modal dialogs.
void SetPopupHandler(PopupHandler *handler);

int MessagePopup(const char *title, const char *message);
int FileSelectPopup(const char *defaultDir, const char *defaultFile, const char *typeList,
                    const char *title, int buttonLabel, int restrictDir, int restrictExt,
                    int allowCancel, int allowMakeDir, std::string *path);

} // namespace varnik::rte
