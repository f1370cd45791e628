// Serving the window's requests to borrow a sensor.
#include "monitor/lend_server.h"

#include "lending/protocol.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace varnik::monitor {

namespace fs = std::filesystem;

namespace {

// "<pid>.sock" left by a monitor of this user that ended without removing it.
void RemoveStaleSockets(const fs::path &dir) {
    std::error_code ec;
    // The increment takes ec too, so a folder that cannot be read ends the loop instead of
    // throwing; an error left by the remove below is overwritten by the next increment.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string stem = it->path().stem().string();
        // At most nine digits keep the number within pid_t, as 999999999 is below 2147483647, and
        // keep std::stol from throwing.
        if (it->path().extension() != ".sock" || stem.empty() || stem.size() > 9 ||
            stem.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // Signal 0 sends nothing and only asks whether the process exists. EPERM means that it
        // does, under another user, so the file goes only on ESRCH.
        if (::kill(static_cast<pid_t>(std::stol(stem)), 0) != 0 && errno == ESRCH)
            fs::remove(it->path(), ec);
    }
}

std::string PeerText(const Peer &peer) {
    return "process " + std::to_string(peer.pid) + " of user " + std::to_string(peer.uid);
}

} // namespace

LendServer::LendServer(std::vector<Lendable> sensors) : sensors_(std::move(sensors)) {}

LendServer::~LendServer() {
    refusals_.Flush(Clock::now(), true);
    for (const Client &client : clients_)
        ::close(client.fd);
    // listener_ is non-negative only after Listen succeeded, which also set path_.
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(path_.c_str());
    }
}

bool LendServer::Listen(const std::string &path, std::string *why) {
    // One sensor with a lend group opens the folder and the socket to every user, since the
    // group's members must be able to reach it. Who may borrow is then decided by Refusal for the
    // connection and by Allowed for the sensor.
    const bool shared = std::any_of(sensors_.begin(), sensors_.end(),
                                    [](const Lendable &s) { return !s.sensor->lendGroup.empty(); });
    const fs::path dir = fs::path(path).parent_path();
    // mkdir makes the last folder only, so its parent must exist. A folder already there is
    // accepted and keeps its mode.
    if (::mkdir(dir.c_str(), shared ? 0755 : 0700) != 0 && errno != EEXIST) {
        *why = dir.string() + ": " + std::strerror(errno);
        return false;
    }
    RemoveStaleSockets(dir);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating null must fit as well: of Linux's 108 bytes a path may use 107.
    if (path.size() >= sizeof address.sun_path) {
        *why = path + ": the path is too long for a socket";
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ::unlink(path.c_str()); // a socket of this monitor's before it, if any
    // The name had to be unlinked first, because bind fails on one that exists.
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The chain stops at the first failure, so errno is that call's, and it is read before close
    // can change it. chmod sets the mode whatever the umask left, and does so before listen lets
    // anybody connect.
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), shared ? 0666 : 0600) != 0 || ::listen(listener_, 8) != 0) {
        *why = path + ": " + std::strerror(errno);
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
        return false;
    }
    path_ = path;
    return true;
}

void LendServer::AddPollFds(std::vector<pollfd> *fds) const {
    // The listener goes in before the clients, so Serve accepts before a Drop of the same pass
    // frees a descriptor number. Otherwise a new client could get the number of an entry still to
    // be served.
    if (listener_ >= 0) fds->push_back({listener_, POLLIN, 0});
    for (const Client &client : clients_)
        fds->push_back({client.fd, POLLIN, 0});
}

void LendServer::Serve(const std::vector<pollfd> &fds) {
    for (const pollfd &p : fds) {
        if (p.revents == 0) continue;
        if (p.fd == listener_) {
            Accept();
            continue;
        }
        // Looked up by descriptor, since Drop shifts the positions in clients_. An entry that is
        // no client's is passed over.
        const auto it = std::find_if(clients_.begin(), clients_.end(),
                                     [&](const Client &c) { return c.fd == p.fd; });
        if (it != clients_.end() && !Read(*it)) Drop(static_cast<size_t>(it - clients_.begin()));
    }
    const Clock::time_point now = Clock::now();
    CloseIdle(now);
    refusals_.Flush(now);
}

int LendServer::PollTimeout() const {
    Clock::time_point next = refusals_.NextFlush();
    for (const Client &client : clients_)
        if (client.borrowing < 0 && client.holding < 0)
            next = std::min(next, client.active + IdleTime);
    if (next == Clock::time_point::max()) return -1;
    // Rounded up: with 0.4 ms left, a timeout of 0 would make poll return again and again before
    // anything is due. A time already past gives 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
    return static_cast<int>(std::max<long long>(0, wait.count()));
}

void LendServer::CloseIdle(Clock::time_point now) {
    // Runs from the back because Drop erases entry i, and the entries still to be visited keep
    // their index.
    for (size_t i = clients_.size(); i-- > 0;) {
        const Client &c = clients_[i];
        if (c.borrowing < 0 && c.holding < 0 && now - c.active >= IdleTime) Drop(i);
    }
}

// Why a peer is not let in; empty when it is.
std::string LendServer::Refusal(const Peer &peer, bool known) const {
    // Must come before the test for root: a Peer that ReadPeer did not fill in has uid 0.
    if (!known) return "may borrow no sensor (the system does not tell who it is)";
    if (peer.uid == 0) return {};
    const bool mayAny = std::any_of(sensors_.begin(), sensors_.end(), [&](const Lendable &s) {
        return MayBorrow(peer, ::getuid(), GroupId(s.sensor->lendGroup));
    });
    if (!mayAny) return "may borrow no sensor";
    // Counts the connections already open, so with eight of them the ninth is refused. Root's
    // connections count towards MaxClients although the limit does not hold root back.
    const auto own = std::count_if(clients_.begin(), clients_.end(),
                                   [&](const Client &c) { return c.peer.uid == peer.uid; });
    if (static_cast<size_t>(own) >= MaxPerUser)
        return "has " + std::to_string(own) + " connections already";
    if (clients_.size() >= MaxClients) return "too many connections";
    return {};
}

void LendServer::Accept() {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return; // the peer gave up before it was taken
    Peer peer;
    const bool known = ReadPeer(fd, &peer);
    if (const std::string why = Refusal(peer, known); !why.empty()) {
        // The peer gets no answer, only the end of the connection; the reason goes to refusals_.
        refusals_.Refused(known ? peer.uid : -1,
                          "refused " + (known ? PeerText(peer) : "an unknown peer") + ": " + why,
                          Clock::now());
        ::close(fd);
        return;
    }
    clients_.push_back(Client{.fd = fd, .peer = peer, .input = {}, .active = Clock::now()});
}

// What came from the client; false when it is gone or sent more than a
// request can be.
bool LendServer::Read(Client &client) {
    char buffer[512];
    // One recv a pass is enough, as poll reports the descriptor again while more is waiting.
    const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    client.input.append(buffer, static_cast<size_t>(n));
    // A recv may bring part of a line or several lines. Whole ones are taken off here, and the
    // rest stays in input for the next pass.
    for (size_t end; (end = client.input.find('\n')) != std::string::npos;) {
        const std::string line = client.input.substr(0, end);
        client.input.erase(0, end + 1);
        client.active = Clock::now();
        // A line that comes while the client waits for a sensor or holds one is dropped
        // unanswered. A sensor is given back by closing the connection.
        if (client.borrowing < 0 && client.holding < 0) Request(client, line);
    }
    // Only an unfinished line is left by now, so the limit does not hit several short requests
    // sent together.
    return client.input.size() < lending::MaxLine;
}

void LendServer::Request(Client &client, const std::string &line) {
    if (line.starts_with("which ")) return Which(client, line.substr(6));
    if (line.starts_with("borrow ")) return BorrowSensor(client, line.substr(7));
    lending::SendLine(client.fd, "refused unknown request"); // a peer gone is dropped when read
}

void LendServer::Which(Client &client, const std::string &device) {
    // Goes on after a match that is not allowed, since another sensor entry may have the same
    // device and a different lend group. The client hears "none" in either case, whether the
    // device is unknown or not allowed to it.
    for (const Lendable &s : sensors_) {
        if (!lending::SameDevice(device, s.sensor->device)) continue;
        if (Allowed(client, *s.sensor)) {
            lending::SendLine(client.fd, "sensor " + s.sensor->name);
            return;
        }
        refusals_.Refused(client.peer.uid,
                          PeerText(client.peer) + " may not borrow " + s.sensor->name +
                              " (not in its lend-group)",
                          Clock::now());
    }
    lending::SendLine(client.fd, "none");
}

void LendServer::BorrowSensor(Client &client, const std::string &name) {
    const auto it = std::find_if(sensors_.begin(), sensors_.end(),
                                 [&](const Lendable &s) { return s.sensor->name == name; });
    std::string refusal;
    // The first test guards the use of `it` in the others. `lent` is asked besides Claimed because
    // a sensor whose borrower has left stays lent until its thread takes it back.
    if (it == sensors_.end())
        refusal = "no sensor " + name;
    else if (!Allowed(client, *it->sensor))
        refusal = "you may not borrow " + name;
    else if (Claimed(static_cast<int>(it - sensors_.begin())) || it->control->lent)
        refusal = name + " is lent already";
    if (!refusal.empty()) {
        refusals_.Refused(client.peer.uid, PeerText(client.peer) + ": " + refusal, Clock::now());
        lending::SendLine(client.fd, "refused " + refusal);
        return;
    }
    // No answer goes out yet: SensorsChanged sends "lent" once the sensor's thread has set that
    // flag. A sensor already lent was refused above, so the flag seen there belongs to this
    // request.
    client.borrowing = static_cast<int>(it - sensors_.begin());
    it->control->lend = true;
}

bool LendServer::Allowed(const Client &client, const SensorConfig &sensor) const {
    return MayBorrow(client.peer, ::getuid(), GroupId(sensor.lendGroup));
}

bool LendServer::Claimed(int sensor) const {
    return std::any_of(clients_.begin(), clients_.end(), [&](const Client &c) {
        return c.borrowing == sensor || c.holding == sensor;
    });
}

void LendServer::SensorsChanged() {
    for (Client &client : clients_) {
        if (client.borrowing < 0 || !sensors_[client.borrowing].control->lent) continue;
        client.holding = std::exchange(client.borrowing, -1);
        lending::SendLine(client.fd, "lent"); // a borrower gone is dropped when read
    }
    // This also catches a borrower that left before its answer: its sensor is lent later, nobody
    // claims it, and it is asked back.
    for (size_t i = 0; i < sensors_.size(); ++i)
        if (sensors_[i].control->lent && !Claimed(static_cast<int>(i)))
            sensors_[i].control->giveBack = true;
}

void LendServer::Drop(size_t index) {
    ::close(clients_[index].fd);
    // The entry must be gone before SensorsChanged runs, or Claimed would still find it and the
    // sensor would stay lent. Indices and references into clients_ do not survive this.
    clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(index));
    SensorsChanged(); // a sensor lent to it comes back
}

} // namespace varnik::monitor
