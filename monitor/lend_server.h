// The monitor's side of lending a sensor to the window (lending/protocol.h):
// a Unix-domain socket served from the main thread's poll loop. A request to
// borrow asks the sensor's thread to close its port; the answer "lent" goes
// out once it did, and the sensor is taken back when that connection ends.
#pragma once

#include "monitor/refusals.h"
#include "monitor/settings.h"
#include "monitor/watch.h"

#include <chrono>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace varnik::monitor {

// Who is at the other end of a connection, as the system tells it.
struct Peer {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups; // supplementary
};

// The monitor's own user and root may borrow any sensor; members of a
// sensor's lend group (its gid, when it has one) may borrow that one.
bool MayBorrow(const Peer &peer, uid_t self, std::optional<gid_t> lendGroup);

// The peer of a connected socket; false when the system does not tell.
bool ReadPeer(int fd, Peer *peer);

// The id of the group of that name; none for an empty name or no such group.
std::optional<gid_t> GroupId(const std::string &name);

class LendServer {
  public:
    struct Lendable {
        const SensorConfig *sensor;
        WatchControl *control;
    };

    explicit LendServer(std::vector<Lendable> sensors);
    ~LendServer();
    LendServer(const LendServer &) = delete;
    LendServer &operator=(const LendServer &) = delete;

    // Listens at `path`, made afresh (its folder too); false with *why.
    bool Listen(const std::string &path, std::string *why);
    // The descriptors to wait for, appended to *fds.
    void AddPollFds(std::vector<pollfd> *fds) const;
    // Serves what the descriptors of *fds report, then closes the
    // connections idle for IdleTime and tells the refusals counted.
    void Serve(const std::vector<pollfd> &fds);
    // Milliseconds until Serve has something to close or tell without
    // news on the descriptors: a poll timeout, -1 for none.
    int PollTimeout() const;
    // A sensor's thread lent or took back its sensor: a borrower that waits
    // gets its answer; a sensor lent to nobody (its borrower left) comes back.
    void SensorsChanged();

    // A connection that neither borrows nor holds a sensor is closed after
    // so long without a request, so that idle ones lock nobody out.
    static constexpr std::chrono::seconds IdleTime{5};
    // Connections at most: of one user other than root, and of all. Root
    // always gets in.
    static constexpr size_t MaxPerUser = 8;
    static constexpr size_t MaxClients = 64;

  private:
    using Clock = std::chrono::steady_clock;

    struct Client {
        int fd;
        Peer peer;
        std::string input;
        int borrowing = -1;         // the sensor asked for, until it is lent
        int holding = -1;           // the sensor lent to it
        Clock::time_point active{}; // of the connection or its last request
    };

    void Accept();
    std::string Refusal(const Peer &peer, bool known) const;
    void CloseIdle(Clock::time_point now);
    bool Read(Client &client);
    void Request(Client &client, const std::string &line);
    void Which(Client &client, const std::string &device);
    void BorrowSensor(Client &client, const std::string &name);
    bool Allowed(const Client &client, const SensorConfig &sensor) const;
    bool Claimed(int sensor) const;
    void Drop(size_t client);

    std::vector<Lendable> sensors_;
    std::vector<Client> clients_;
    Refusals refusals_;
    int listener_ = -1;
    std::string path_;
};

} // namespace varnik::monitor
