// Where no window can be shown, the layer says why instead of letting Qt abort.
#include "rte/registry.h"
#include "tests/support/test_env.h"

#include <QTemporaryDir>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using testenv::ScopedEnv;
using varnik::rte::detail::DisplayProblem;

namespace {

// A Unix socket that listens, as a Wayland compositor's does.
int ListeningSocket(const std::string &path) {
    // Returns the listening descriptor, which the caller has to close, or -1 when the socket could
    // not be bound or listened on. The socket file appears at path, so its folder must already
    // exist.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied and address starts zeroed, so the path stays
    // null-terminated. A path longer than that would be cut short and the socket bound under
    // another name.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(fd, 1) != 0)
        return -1;
    return fd;
}

TEST(DisplayProblem, NamesWhatIsMissingForThePlatformThatNeedsADisplay) {
    QTemporaryDir dir;
    const std::string compositor = dir.filePath("wayland-9").toStdString();
    const std::string nothing = dir.filePath("wayland-0").toStdString();
    const int listening = ListeningSocket(compositor);
    ASSERT_GE(listening, 0);
    struct Case {
        const char *platform;
        std::optional<std::string> x, wayland;
        std::string problem;
    };
    // An empty optional leaves the variable unset. The path in nothing is never created, so no
    // connection to it can succeed. The last case shows that one display that answers is enough:
    // DISPLAY=:4711 cannot be opened, but the listening socket can, and the problem is empty even
    // though the platform asked for is xcb.
    const Case cases[] = {
        {"offscreen", {}, {}, ""},
        {"xcb", {}, {}, "no display found: DISPLAY and WAYLAND_DISPLAY are unset"},
        {"wayland;xcb", {}, {}, "no display found: DISPLAY and WAYLAND_DISPLAY are unset"},
        {"xcb", ":4711", {}, "no display found: cannot open DISPLAY=:4711"},
        {"wayland", {}, nothing, "no display found: cannot open WAYLAND_DISPLAY=" + nothing},
        {"xcb", ":4711", nothing,
         "no display found: cannot open DISPLAY=:4711 nor WAYLAND_DISPLAY=" + nothing},
        {"xcb", ":4711", compositor, ""},
    };
    // The Wayland client library prefers a connection passed in WAYLAND_SOCKET to the one
    // WAYLAND_DISPLAY names, so a value inherited from the session would bypass the cases.
    const ScopedEnv socket("WAYLAND_SOCKET", std::nullopt);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + c.x.value_or("-") + " " +
                     c.wayland.value_or("-"));
        const ScopedEnv x("DISPLAY", c.x), wayland("WAYLAND_DISPLAY", c.wayland);
        char program[] = "varnik-scope", option[] = "-platform";
        std::string platform = c.platform;
        // The list ends in a null pointer as main's does, and the count of 3 passed below leaves
        // it out.
        char *argv[] = {program, option, platform.data(), nullptr};
        EXPECT_EQ(DisplayProblem(3, argv), c.problem);
    }
    ::close(listening);
}

} // namespace
