// Whether a window can be shown at all. Qt ends the program with an abort when
// its platform cannot reach a display, so the layer looks first and reports.
#include "rte/registry.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace varnik::rte::detail {

namespace {

std::string Env(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

// The platform chosen on the command line or in the environment.
std::string ChosenPlatform(int argc, char **argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return argv[i + 1];
    return Env("QT_QPA_PLATFORM");
}

// Asks the X library itself, as Qt will; when it cannot be loaded, Qt cannot
// use X either and tells why.
bool XDisplayOpens() {
    void *xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!xcb) return true;
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    using Disconnect = void (*)(void *);
    const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool opens = true;
    if (connect && hasError && disconnect) {
        void *connection = connect(nullptr, nullptr);
        opens = hasError(connection) == 0;
        disconnect(connection);
    }
    dlclose(xcb);
    return opens;
}

// A Wayland display is a socket, named absolutely or in XDG_RUNTIME_DIR.
bool WaylandDisplayOpens(const std::string &name) {
    const std::string path = name.starts_with('/') ? name : Env("XDG_RUNTIME_DIR") + '/' + name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool opens = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return opens;
}

} // namespace

std::string DisplayProblem(int argc, char **argv) {
    const std::string platform = ChosenPlatform(argc, argv);
    const bool needsDisplay = platform.empty() || platform.find("xcb") != std::string::npos ||
                              platform.find("wayland") != std::string::npos;
    if (!needsDisplay || !Env("WAYLAND_SOCKET").empty()) return {};
    const std::string x = Env("DISPLAY"), wayland = Env("WAYLAND_DISPLAY");
    if (x.empty() && wayland.empty())
        return "no display found: DISPLAY and WAYLAND_DISPLAY are unset";
    if ((!x.empty() && XDisplayOpens()) || (!wayland.empty() && WaylandDisplayOpens(wayland)))
        return {};
    std::string failed;
    if (!x.empty()) failed = "DISPLAY=" + x;
    if (!wayland.empty())
        failed += (failed.empty() ? "" : " nor ") + ("WAYLAND_DISPLAY=" + wayland);
    return "no display found: cannot open " + failed;
}

} // namespace varnik::rte::detail
