// Who connects to the lending socket, and whether they may borrow.
#include "monitor/lend_server.h"

#include <algorithm>
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>

namespace varnik::monitor {

namespace {

// The peer's supplementary groups as the socket tells them; false when it
// does not (a kernel before 4.13).
bool SocketGroups(int fd, std::vector<gid_t> *groups) {
    groups->resize(64);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto length = static_cast<socklen_t>(groups->size() * sizeof(gid_t));
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups->data(), &length) == 0) {
            groups->resize(length / sizeof(gid_t));
            return true;
        }
        if (errno != ERANGE) break;
        groups->resize(length / sizeof(gid_t)); // the size it needs
    }
    groups->clear();
    return false;
}

// The groups the user database gives the user.
std::vector<gid_t> UserGroups(uid_t uid, gid_t gid) {
    const passwd *user = ::getpwuid(uid);
    if (!user) return {};
    int count = 0;
    ::getgrouplist(user->pw_name, gid, nullptr, &count);
    std::vector<gid_t> groups(static_cast<size_t>(count));
    if (::getgrouplist(user->pw_name, gid, groups.data(), &count) < 0) return {};
    return groups;
}

} // namespace

bool MayBorrow(const Peer &peer, uid_t self, std::optional<gid_t> lendGroup) {
    if (peer.uid == self || peer.uid == 0) return true;
    if (!lendGroup) return false;
    return peer.gid == *lendGroup ||
           std::find(peer.groups.begin(), peer.groups.end(), *lendGroup) != peer.groups.end();
}

bool ReadPeer(int fd, Peer *peer) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    *peer = Peer{};
    peer->pid = credentials.pid;
    peer->uid = credentials.uid;
    peer->gid = credentials.gid;
    if (!SocketGroups(fd, &peer->groups)) peer->groups = UserGroups(peer->uid, peer->gid);
    return true;
}

std::optional<gid_t> GroupId(const std::string &name) {
    if (name.empty()) return std::nullopt;
    const group *g = ::getgrnam(name.c_str());
    return g ? std::optional<gid_t>(g->gr_gid) : std::nullopt;
}

} // namespace varnik::monitor
