#include "rte/utility.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <chrono>

namespace varnik::rte {

double Timer() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int GetProjectDir(std::string *dir) {
    *dir = QCoreApplication::applicationDirPath().toStdString();
    return 0;
}

std::string FindDataFile(const std::string &name) {
    if (name.empty()) return {};
    const QString bare = QString::fromStdString(name);
    if (bare.contains('/')) return QFileInfo(bare).isFile() ? name : std::string();
    const QString programDir = QCoreApplication::applicationDirPath();
    for (const QString &dir :
         {programDir, programDir + "/" VARNIK_DATADIR_FROM_BIN, QStringLiteral(VARNIK_DATADIR)}) {
        const QFileInfo candidate(dir + '/' + bare);
        if (candidate.isFile()) return candidate.filePath().toStdString();
    }
    return {};
}

} // namespace varnik::rte
