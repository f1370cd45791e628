// How a program reaches the broker: the URL, TLS files, user name and the
// file that holds the password. The password itself is read from its file
// only when connecting and never leaves the connection's options: it is in
// no message, no log and not on the command line.
#pragma once

#include "bus/url.h"

#include <functional>
#include <string>

namespace mqtt {
class connect_options;
}

namespace varnik::bus {

struct BusAccess {
    BusUrl url;
    std::string caFile;       // the CA certificates the broker's certificate is checked with
    std::string certFile;     // the client's certificate, for brokers that ask for one
    std::string keyFile;      // its private key; empty when it is in certFile
    std::string user;         // empty: connect without a user name
    std::string passwordFile; // the password's file, only its first line counts
};

// The options every program that reaches the broker takes, with the same
// names and meaning: varnik-monitor, varnik-ctl watch, varnik-scope --trends.
struct AccessOption {
    const char *name;
    std::string BusAccess::*field;
    const char *help; // one line for --help
};
inline constexpr AccessOption AccessOptions[] = {
    {"--mqtt-user", &BusAccess::user, "the user name at the broker"},
    {"--mqtt-password-file", &BusAccess::passwordFile,
     "the file whose first line is the password (mode 600)"},
    {"--mqtt-ca", &BusAccess::caFile, "mqtts://: the CA certificates to check the broker with"},
    {"--mqtt-cert", &BusAccess::certFile, "mqtts://: the client's certificate"},
    {"--mqtt-key", &BusAccess::keyFile, "mqtts://: the client's private key"},
};

// The access option named so, or none.
const AccessOption *FindAccessOption(std::string_view name);

// The access for `url` and the options: the URL parsed, its user
// ("mqtt://user@host") taken when no --mqtt-user names one, and the checks
// of CheckAccess. False, with *error.
bool ResolveAccess(std::string_view url, BusAccess *access, std::string *error);

// Reads the password from its first line. Refused, as ssh refuses a private
// key, when the group or others may read or write the file: *error names the
// file, its mode and the chmod that mends it; also when it cannot be read.
bool ReadPasswordFile(const std::string &path, std::string *password, std::string *error);

// The checks that need no broker: TLS files only with mqtts://, a password
// file only with a user, the files there to be read. False with *error.
bool CheckAccess(const BusAccess &access, std::string *error);

// Connect options for `access`: TLS, user and password. False, with *error,
// when the password file is refused. `tlsError` hears what TLS refused
// (OpenSSL's words), in the MQTT library's thread.
bool MakeConnectOptions(const BusAccess &access, mqtt::connect_options *options, std::string *error,
                        std::function<void(const std::string &)> tlsError = nullptr);

// What a failed connection means for the operator, from the MQTT library's
// return code and message and what TLS refused, if anything: a wrong
// password, a refused client, a broker that cannot be reached, a failed TLS
// handshake.
std::string ConnectFailureText(const BusAccess &access, int code, const std::string &message,
                               const std::string &tlsError = "");

} // namespace varnik::bus
