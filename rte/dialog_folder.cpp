/*
 * Stores the folder of the last chosen path as a setting, and tests it afresh at each request
 * before offering it again.
 */
#include "rte/dialog_folder.h"

#include "rte/settings.h"
#include "rte/utility.h"

#include <QDir>
#include <QFileInfo>

namespace varnik::rte {

namespace {

QFileInfo Info(const std::string &path) {
    return QFileInfo(QString::fromLocal8Bit(path.c_str()));
}

bool SameFolder(const QFileInfo &a, const std::string &b) {
    const QFileInfo other = Info(b);
    // canonicalFilePath follows symbolic links, so a link to the program's folder counts as that
    // folder.
    return other.exists() && a.canonicalFilePath() == other.canonicalFilePath();
}

} // namespace

std::string DialogFolder(const char *setting, const std::string &programDir) {
    const std::string last = LoadSetting(setting);
    const QFileInfo folder = Info(last);
    if (!last.empty() && folder.isDir() && folder.isWritable() && !SameFolder(folder, programDir))
        return last;
    const std::string own = DataDir();
    QDir().mkpath(QString::fromLocal8Bit(own.c_str()));
    return own;
}

void KeepDialogFolder(const char *setting, const std::string &chosen) {
    const auto slash = chosen.find_last_of('/');
    if (slash == std::string::npos) return;
    // "/data/a.txt" keeps "/data"; for "/a.txt" the slash is at 0 and is itself kept, as the cut
    // would leave nothing.
    SaveSetting(setting, chosen.substr(0, slash == 0 ? 1 : slash));
}

} // namespace varnik::rte
