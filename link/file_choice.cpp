#include "link/file_choice.h"

#include "panel/globals.h"
#include "panel/help_texts.h"
#include "rte/dialog_folder.h"
#include "rte/popup.h"

#include <sys/stat.h>

namespace varnik::link {

using namespace rte;

namespace {

struct KindInfo {
    const char *setting;  // where the last folder is kept
    const char *typeList; // "*.dat"
    const char *title;    // of the dialog
};

KindInfo Info(FileKind kind) {
    if (kind == FileKind::Parameters) return {"folders/parameters", "*.dat", "init"};
    if (kind == FileKind::Text) return {"folders/texts", "*.txt", "save text"};
    return {"folders/recordings", "*.csv", "record"};
}

// "run" becomes "run.csv"; "run.csv" and "run.old" stay as typed.
std::string WithExtension(const std::string &path, const char *typeList) {
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.empty() || name.find('.') != std::string::npos) return path;
    return path + (typeList + 1);
}

// A name that exists must be an ordinary file: a device, a pipe or a folder
// would block, fill endlessly or break on reading and writing. Why it is not
// one; null when it is, or does not exist.
const char *NotAFile(const std::string &path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return nullptr;
    if (S_ISDIR(info.st_mode)) return "this is a folder";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "this is a device, not a file";
    return "this is a pipe or socket, not a file";
}

} // namespace

int ChooseFile(FileKind kind, int button, const std::string &defaultName, const char *refusal,
               std::string *path) {
    const KindInfo info = Info(kind);
    std::string chosen;
    if (FileSelectPopup(DialogFolder(info.setting, panel::proj_dir).c_str(), defaultName.c_str(),
                        info.typeList, info.title, button, 0, 1, 1, 1, &chosen) < 1)
        return 0;
    const char *why = NotAFile(chosen);
    if (!why && button == FileButtonSave) {
        chosen = WithExtension(chosen, info.typeList);
        why = NotAFile(chosen);
    }
    if (why) {
        const std::string text =
            std::string(" ATTENTION! \n \n ") + refusal + " \n " + chosen + " \n " + why;
        MessagePopup(panel::WarningTitle, text.c_str());
        return 0;
    }
    KeepDialogFolder(info.setting, chosen);
    *path = chosen;
    return 1;
}

} // namespace varnik::link
