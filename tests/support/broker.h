// A private mosquitto for the tests: a temporary configuration, a free port
// on 127.0.0.1, started with `mosquitto -c`, waited for and stopped again;
// never the system's service. Optionally users with passwords, an ACL and
// TLS with a CA and certificates that openssl makes at test time.
#pragma once

#include "bus/access.h"

#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace testenv {

// A TCP port on 127.0.0.1 that nothing listens on now.
int FreePort();

class Broker {
  public:
    struct User {
        std::string name, password;
    };
    struct Options {
        std::vector<User> users;  // none: anonymous clients allowed
        std::string acl;          // the ACL file's text; empty for none
        bool tls = false;         // the listener speaks TLS only
        bool clientCerts = false; // and wants a client certificate
    };

    ~Broker();
    // Writes the configuration (and the certificates) and starts the broker;
    // false when it did not listen within 5 s.
    bool Start(Options options);
    bool Start();
    // Stops the broker (it saves its sessions and retained messages) and
    // starts it again on the same port.
    void Stop();
    bool Restart();

    // The access for a client of this broker: URL, and with TLS the CA.
    varnik::bus::BusAccess Access(const std::string &topic = "") const;
    // A password file of mode `mode` for `password`, in the broker's folder.
    std::string PasswordFile(const std::string &password, int mode = 0600) const;
    // The client certificate and key signed by the test CA.
    std::string ClientCert() const { return Path("client.crt"); }
    std::string ClientKey() const { return Path("client.key"); }
    // A CA the broker's certificate is not signed by.
    std::string OtherCa() const { return Path("other-ca.crt"); }
    std::string Path(const std::string &name) const;
    std::string Log() const;

    int port = 0;

  private:
    bool MakeCertificates();
    bool Listening() const;

    QTemporaryDir dir_;
    QProcess process_;
    Options options_;
};

} // namespace testenv
