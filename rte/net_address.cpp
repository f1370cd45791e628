#include "rte/net_address.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace varnik::rte {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char *Schemes[] = {"rfc2217://", "tcp://"};

// A connection that stays silent is probed after this many seconds, every
// KeepaliveInterval, and given up after KeepaliveCount probes unanswered; a
// frame the server does not acknowledge within UnackedLimit ends it too. The
// port then counts as gone, as an adapter pulled out.
constexpr int KeepaliveIdle = 5, KeepaliveInterval = 2, KeepaliveCount = 3;
constexpr unsigned UnackedLimit = 5000; // milliseconds

std::string SecondsText(Clock::duration d) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(d).count());
    return text;
}

// The answer of getaddrinfo, shared with the thread that asks, which may
// outlive the caller's patience.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int result = EAI_AGAIN;
    addrinfo *list = nullptr;
    ~Lookup() {
        if (list) freeaddrinfo(list);
    }
};

using LookupPtr = std::shared_ptr<Lookup>;

void Ask(const LookupPtr &lookup, const std::string &host, const std::string &service, int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo *list = nullptr;
    const int result = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    const std::lock_guard lock(lookup->mutex);
    lookup->result = result;
    lookup->list = list;
    lookup->finished = true;
    lookup->done.notify_all();
}

// The host's addresses. An address is taken as it is; a name is looked up on
// a thread of its own, so that a name server that does not answer costs no
// more than the time left. Null, with *failure, when there are none.
LookupPtr Resolve(const NetAddress &a, Clock::time_point deadline, NetFailure *failure) {
    const std::string service = std::to_string(a.port);
    auto lookup = std::make_shared<Lookup>();
    Ask(lookup, a.host, service, AI_NUMERICHOST | AI_NUMERICSERV);
    if (lookup->result == 0) return lookup;
    lookup = std::make_shared<Lookup>();
    std::thread(Ask, lookup, a.host, service, AI_NUMERICSERV | AI_ADDRCONFIG).detach();
    std::unique_lock lock(lookup->mutex);
    if (!lookup->done.wait_until(lock, deadline, [&] { return lookup->finished; })) {
        *failure = {"the name " + a.host + " was not found in time",
                    "Check the name server, or give the host's address instead of its name."};
        return nullptr;
    }
    if (lookup->result == 0) return lookup;
    *failure = {"the host " + a.host + " is unknown (" + gai_strerror(lookup->result) + ")",
                "Check the name, or give the host's address."};
    return nullptr;
}

// 0, or the errno of an option that did not take.
int SetOption(int fd, int level, int name, int value) {
    return ::setsockopt(fd, level, name, &value, sizeof value) == 0 ? 0 : errno;
}

// 0, or why the socket cannot carry the link: a frame must leave at once and
// whole (Nagle off), and a server gone must be noticed (keepalive). The
// keepalive's timing and the unacknowledged limit only refine that.
int Tune(int fd) {
    if (const int fault = SetOption(fd, IPPROTO_TCP, TCP_NODELAY, 1)) return fault;
    if (const int fault = SetOption(fd, SOL_SOCKET, SO_KEEPALIVE, 1)) return fault;
    SetOption(fd, IPPROTO_TCP, TCP_KEEPIDLE, KeepaliveIdle);
    SetOption(fd, IPPROTO_TCP, TCP_KEEPINTVL, KeepaliveInterval);
    SetOption(fd, IPPROTO_TCP, TCP_KEEPCNT, KeepaliveCount);
    SetOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, UnackedLimit);
    return 0;
}

// One address tried: the socket, or -1 with the errno of the attempt
// (ETIMEDOUT when the deadline came first).
int TryConnect(const addrinfo &ai, Clock::time_point deadline, int *error) {
    const int fd =
        ::socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    if ((*error = Tune(fd)) == 0) {
        if (::connect(fd, ai.ai_addr, ai.ai_addrlen) == 0) return fd;
        *error = errno;
    }
    if (*error == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int ready;
        while ((ready = ::poll(&p, 1, MillisecondsLeft(deadline))) < 0 && errno == EINTR) {
        }
        socklen_t size = sizeof *error;
        if (ready <= 0)
            *error = ETIMEDOUT;
        else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, error, &size) != 0)
            *error = errno;
        if (*error == 0) return fd;
    }
    ::close(fd);
    return -1;
}

NetFailure Explain(const NetAddress &a, int error, Clock::duration allowed) {
    const std::string port = std::to_string(a.port);
    switch (error) {
    case ECONNREFUSED:
        return {a.host + " refused the connection: nothing listens on port " + port,
                "Check that ser2net or the device server runs and serves the sensor's line on "
                "port " +
                    port + "."};
    case ETIMEDOUT:
        return {a.host + " did not answer within " + SecondsText(allowed),
                "Check that it is switched on and can be reached from here: its address, the "
                "cable, a firewall that drops the connection."};
    case ENETUNREACH:
    case EHOSTUNREACH:
        return {"no route to " + a.host + " (" + std::strerror(error) + ")",
                "Check its address and this computer's network connection."};
    default:
        return {"no connection to " + a.host + " port " + port + " (" + std::strerror(error) + ")",
                "Check its address and this computer's network connection."};
    }
}

} // namespace

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool IsNetworkPortName(const std::string &text) {
    for (const char *scheme : Schemes)
        if (text.starts_with(scheme)) return true;
    return false;
}

bool ParseNetAddress(const std::string &text, NetAddress *address, std::string *why) {
    *why = "\"" + text +
           "\" is no network port: write rfc2217://HOST:PORT or tcp://HOST:PORT, PORT a "
           "number 1 to 65535";
    NetAddress a;
    a.rfc2217 = text.starts_with(Schemes[0]);
    if (!a.rfc2217 && !text.starts_with(Schemes[1])) return false;
    const std::string rest = text.substr(std::strlen(Schemes[a.rfc2217 ? 0 : 1]));
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos) return false;
    a.host = rest.substr(0, colon);
    if (a.host.starts_with('[')) {
        if (!a.host.ends_with(']')) return false;
        a.host = a.host.substr(1, a.host.size() - 2);
    } else if (a.host.find(':') != std::string::npos) {
        return false; // an IPv6 address needs its brackets
    }
    const std::string port = rest.substr(colon + 1);
    if (a.host.empty() || a.host.find_first_of("/[] ") != std::string::npos || port.empty() ||
        port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int number = std::stoi(port);
    if (number < 1 || number > 65535) return false;
    a.port = static_cast<uint16_t>(number);
    *address = a;
    why->clear();
    return true;
}

std::string NetFailure::Text() const {
    return what + ".\n" + advice;
}

int ConnectBefore(const NetAddress &address, Clock::time_point deadline, NetFailure *failure) {
    const auto start = Clock::now();
    const LookupPtr lookup = Resolve(address, deadline, failure);
    if (!lookup) return -1;
    int error = EHOSTUNREACH;
    for (const addrinfo *ai = lookup->list; ai; ai = ai->ai_next) {
        if (const int fd = TryConnect(*ai, deadline, &error); fd >= 0) return fd;
        if (error == ETIMEDOUT) break; // no time is left for another address
    }
    *failure = Explain(address, error, deadline - start);
    return -1;
}

} // namespace varnik::rte
