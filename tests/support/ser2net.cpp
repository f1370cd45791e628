/*
 * Puts a ser2net process between a serial device and a TCP port. Start writes the configuration
 * and calls Restart, which ends a running process, launches a new one and polls the kernel's
 * socket table until the port shows up. The port is chosen once and then kept, so clients can
 * reconnect to the same Url after a restart.
 */
#include "tests/support/ser2net.h"

#include "tests/support/broker.h"

#include <QThread>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace testenv {

Ser2net::~Ser2net() {
    Stop();
}

bool Ser2net::Start(const std::string &device, bool rfc2217, const std::string &line) {
    rfc2217_ = rfc2217;
    if (!dir_.isValid()) return false;
    if (port == 0) port = FreePort();
    const std::string accepter =
        std::string(rfc2217 ? "telnet(rfc2217)," : "") + "tcp,127.0.0.1," + std::to_string(port);
    const QString config = dir_.filePath("ser2net.yaml");
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // ser2net reads it.
    std::ofstream(config.toStdString())
        << "connection: &sensor\n"
        << "  accepter: " << accepter << "\n"
        << "  connector: serialdev," << device << "," << line << ",local\n"
        << "  options:\n    chardelay: false\n"; // as the README says
    return Restart();
}

void Ser2net::Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(2000);
}

bool Ser2net::Restart() {
    Stop();
    // -n: in the foreground; -u: no UUCP lock files in the system's folder.
    process_.start("ser2net", {"-n", "-u", "-c", dir_.filePath("ser2net.yaml"), "-P",
                               dir_.filePath("ser2net.pid")});
    if (!process_.waitForStarted(5000)) return false;
    for (int i = 0; i < 100; ++i) {
        if (Listening()) return true;
        QThread::msleep(50);
    }
    return false;
}

std::string Ser2net::Url() const {
    return (rfc2217_ ? "rfc2217://127.0.0.1:" : "tcp://127.0.0.1:") + std::to_string(port);
}

// Whether the port listens, read from the kernel's table rather than by
// connecting, which would open the device.
bool Ser2net::Listening() const {
    char local[32];
    std::snprintf(local, sizeof local, "0100007F:%04X", port);
    std::ifstream table("/proc/net/tcp");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, address, remote, state;
        // State 0A is a listening socket; connections on the same port have other states and do
        // not count.
        if (fields >> slot >> address >> remote >> state && address == local && state == "0A")
            return true;
    }
    return false;
}

} // namespace testenv
