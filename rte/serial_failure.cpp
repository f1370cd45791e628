// Why a port could not be opened, told in plain words with what to do: the
// system's error text, the device, and for a permission problem the device's
// group and the operator's membership, for a busy device who holds it.
#include "rte/serial.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnik::rte {

namespace fs = std::filesystem;

namespace {

bool Contains(const std::vector<gid_t> &groups, gid_t gid) {
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// The groups of this process: what the session was given at login.
bool InGroupNow(gid_t gid) {
    // A size of 0 only asks for the number of groups; the second call fills the list and the
    // resize trims it to what came back. A failure (-1) counts as an empty list.
    std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
    groups.resize(static_cast<size_t>(
        std::max(getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    // The list from getgroups need not contain the effective group, so that one is compared by
    // itself.
    return getegid() == gid || Contains(groups, gid);
}

// The groups the user database gives the operator: what the next login brings.
bool InGroupAfterLogin(gid_t gid) {
    const passwd *user = getpwuid(getuid());
    if (!user) return false;
    int count = 0;
    // With no room for any group this call only leaves the needed number in count, which sizes the
    // list for the second call.
    getgrouplist(user->pw_name, user->pw_gid, nullptr, &count);
    std::vector<gid_t> groups(static_cast<size_t>(count));
    if (getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) return false;
    return Contains(groups, gid);
}

std::string GroupName(gid_t gid) {
    const group *g = getgrgid(gid);
    // A group without an entry in the group database shows as its number.
    return g ? g->gr_name : std::to_string(gid);
}

// A process that ended in the meantime has no comm file and gives an empty name.
std::string ProcessName(const std::string &pid) {
    std::ifstream in("/proc/" + pid + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// Each entry in a process's fd directory is a link to the open file, compared here as a path, so
// device must already be free of links. A process whose directory may not be read counts as not
// holding the device.
bool HasOpen(const fs::path &process, const fs::path &device) {
    std::error_code ec;
    for (fs::directory_iterator fd(process / "fd", ec), end; !ec && fd != end; fd.increment(ec)) {
        // A separate error code, because a descriptor closed during the scan must not end the loop
        // through ec.
        std::error_code linkError;
        if (fs::read_symlink(fd->path(), linkError) == device && !linkError) return true;
    }
    return false;
}

// How to map the port to another device; empty for a device named directly.
std::string MappingHint(const detail::OpenFailure &f) {
    if (f.port == 0) return {};
    const std::string name = "COM" + std::to_string(f.port);
    return " Map " + name + " to the adapter's device: start the program with VARNIK_" + name +
           "=<device>, or put the line " + name + "=<device> into " + f.portsFile + ".";
}

std::string HolderList(const std::vector<detail::DeviceHolder> &holders) {
    std::string list = holders.size() == 1 ? "process " : "processes ";
    for (size_t i = 0; i < holders.size(); ++i) {
        if (i > 0) list += ", ";
        list += std::to_string(holders[i].pid) + " (" + holders[i].name + ")";
    }
    return list;
}

std::string PermissionAdvice(const detail::OpenFailure &f) {
    // Membership in this session is tested first: a member who is still refused needs another
    // mode, not another group. DiagnoseOpenFailure masks the mode to four octal digits, so it fits
    // the buffer, as in "0640".
    if (f.inGroupNow) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", f.mode);
        return "You are in its group " + f.group +
               ", but the group may not read and write it (mode " + mode +
               "). A udev rule can give the group access (MODE=\"0660\"), see the README.";
    }
    if (f.inGroupAfterLogin)
        return "You were added to its group " + f.group +
               ", but this session started before that: log out and in again.";
    return "It belongs to the group " + f.group + ", and you are not in it. Add yourself with\n" +
           "    sudo usermod -aG " + f.group + " $USER\n" + "then log out and in again.";
}

std::string BusyAdvice(const detail::OpenFailure &f) {
    // The list stays empty when the holder's descriptors may not be read, as with another user's
    // process, or when it has closed the device since.
    if (f.holders.empty())
        return "Another program has it open; the system does not tell which. Close that program, "
               "or choose another port.";
    // The scan of /proc includes this process, so a device opened here under a second number is
    // recognised by the pid.
    if (f.holders.size() == 1 && f.holders[0].pid == getpid())
        return "This program has it open already, under another port number.";
    return "It is in use by " + HolderList(f.holders) +
           ". Close that program, or choose another port.";
}

std::string Advice(const detail::OpenFailure &f) {
    switch (f.error) {
    case EACCES:
    case EPERM: return PermissionAdvice(f);
    case EBUSY: return BusyAdvice(f);
    case ENOENT:
        return "Plug in the sensor's adapter, or choose the port it appears as." + MappingHint(f);
    case ENOTTY: return "It is not a serial port." + MappingHint(f);
    default: return "Check that the adapter is plugged in and works." + MappingHint(f);
    }
}

} // namespace

namespace detail {

int ProbeOpen(const std::string &device) {
    // O_NONBLOCK keeps the opening from waiting for a carrier signal, and O_NOCTTY keeps the
    // device from becoming this process's controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = isatty(fd) ? 0 : ENOTTY;
    ::close(fd);
    return error;
}

std::vector<DeviceHolder> DeviceHolders(const std::string &device) {
    std::error_code ec;
    // The links under /proc name the final file, so a stable name such as a udev link has to be
    // resolved before the comparison. A path that cannot be resolved gives no holders.
    const fs::path target = fs::canonical(device, ec);
    std::vector<DeviceHolder> holders;
    if (ec) return holders;
    for (fs::directory_iterator proc("/proc", ec), end; !ec && proc != end; proc.increment(ec)) {
        const std::string pid = proc->path().filename();
        // Only the directories named by digits are processes. This also passes over "self", which
        // would list this process twice.
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (HasOpen(proc->path(), target))
            holders.push_back({static_cast<pid_t>(std::stol(pid)), ProcessName(pid)});
    }
    return holders;
}

// The costlier facts are gathered only for the errors whose advice uses them: group and mode for
// EACCES and EPERM, the scan of all processes for EBUSY. Otherwise those fields keep their
// defaults.
OpenFailure DiagnoseOpenFailure(int port, const std::string &device, int error) {
    OpenFailure f;
    f.port = port;
    f.device = device;
    f.error = error;
    f.portsFile = PortsFilePath();
    std::error_code ec;
    // This follows one link only and keeps its text as stored, which may be a relative name.
    if (fs::is_symlink(device, ec)) f.linkTarget = fs::read_symlink(device, ec);
    struct stat st {};
    // stat follows links, so group and mode are those of the device and not of the link.
    if ((error == EACCES || error == EPERM) && ::stat(device.c_str(), &st) == 0) {
        f.group = GroupName(st.st_gid);
        // Drops the file type: 020660 for a character device becomes 0660.
        f.mode = st.st_mode & 07777;
        f.inGroupNow = InGroupNow(st.st_gid);
        f.inGroupAfterLogin = InGroupAfterLogin(st.st_gid);
    }
    if (error == EBUSY) f.holders = DeviceHolders(device);
    return f;
}

// Port 3 mapped to /dev/ttyUSB0 with ENOENT begins "COM3 is /dev/ttyUSB0: No such file or
// directory."; with port 0 the text starts at the device. The advice follows on a new line.
std::string ExplainOpenFailure(const OpenFailure &f) {
    std::string text = f.port ? "COM" + std::to_string(f.port) + " is " + f.device : f.device;
    if (!f.linkTarget.empty()) text += ", a link to " + f.linkTarget;
    return text + ": " + std::strerror(f.error) + ".\n" + Advice(f);
}

} // namespace detail

} // namespace varnik::rte
