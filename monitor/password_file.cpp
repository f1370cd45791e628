// The broker password's file, checked before the monitor starts: it must be
// a file, not empty, the monitor's own (or root's) and readable by it.
#include "monitor/settings.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnik::monitor {

namespace {

// "varnik-monitor", or "user 110" when the user database does not know it.
std::string UserName(uid_t uid) {
    const passwd *user = ::getpwuid(uid);
    return user ? std::string(user->pw_name) : "user " + std::to_string(uid);
}

} // namespace

std::string CheckPasswordFile(const std::string &path) {
    const std::string file = "the password file " + path;
    const std::string self = UserName(::geteuid());
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return "cannot read " + file + ": " + std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return file + " is a folder: give the file that holds the password";
    if (!S_ISREG(info.st_mode))
        return file + " is not a plain file: give the file that holds the password";
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return file + " belongs to " + UserName(info.st_uid) + ", not to " + self +
               ", which the monitor runs as, nor to root; refused (chown " + self + " " + path +
               ")";
    std::ifstream in(path);
    if (!in) {
        const int fault = errno;
        return "cannot read " + file + ": " + std::strerror(fault) + " (the monitor runs as " +
               self + ")";
    }
    std::string password;
    std::getline(in, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.empty()) return file + " is empty: write the password on its first line";
    return {};
}

} // namespace varnik::monitor
