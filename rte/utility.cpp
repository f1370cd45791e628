/*
 * Reads the clocks and works out where the program and its data files lie. The lookups that start
 * at the program ask Qt for its directory, so a QCoreApplication must exist before they are
 * called.
 */
#include "rte/utility.h"
#include "rte/build_info.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <chrono>
#include <cstdlib>
#include <ctime>

namespace varnik::rte {

double Timer() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string ClockTime(const char *format) {
    return ClockTime(std::time(nullptr), format);
}

std::string ClockTime(std::time_t when, const char *format) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    // strftime returns 0 when the text and its terminator do not fit in 64 bytes, and the array is
    // then undefined, so the result is empty.
    return std::strftime(text, sizeof text, format, &local) ? text : "";
}

int GetProjectDir(std::string *dir) {
    *dir = QCoreApplication::applicationDirPath().toStdString();
    return 0;
}

std::string DataDir() {
    const char *data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset, as the XDG specification asks.
    if (data && *data == '/') return std::string(data) + "/varnik-scope";
    const char *home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/varnik-scope";
}

std::string FindDataFile(const std::string &name) {
    if (name.empty()) return {};
    const QString bare = QString::fromStdString(name);
    // A name with a slash is a path, tried as it stands and not searched for.
    if (bare.contains('/')) return QFileInfo(bare).isFile() ? name : std::string();
    const QString programDir = QCoreApplication::applicationDirPath();
    for (const QString &dir : {programDir, programDir + "/" VARNIK_DATADIR_FROM_BIN}) {
        const QFileInfo candidate(dir + '/' + bare);
        if (candidate.isFile()) return candidate.filePath().toStdString();
    }
    return {};
}

} // namespace varnik::rte
