// ser2net started by a test in front of a serial device (the virtual
// sensor's terminal) on a free port of 127.0.0.1, with its configuration in
// a temporary folder: never the system's service.
#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <string>

namespace testenv {

class Ser2net {
  public:
    ~Ser2net();
    // Serves `device` by RFC 2217 (telnet), or as a raw socket, with its line
    // set to `line` (ser2net's form, such as 19200n81) until a client sets
    // it; false when it did not listen within 5 s.
    bool Start(const std::string &device, bool rfc2217 = true,
               const std::string &line = "19200n81");
    // Ends it (the connection drops) and starts it again on the same port.
    void Stop();
    bool Restart();
    // "rfc2217://127.0.0.1:PORT" or "tcp://127.0.0.1:PORT".
    std::string Url() const;

    int port = 0;

  private:
    bool Listening() const;

    QTemporaryDir dir_;
    QProcess process_;
    bool rfc2217_ = true;
};

} // namespace testenv
