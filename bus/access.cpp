// Reaching the broker: the password file's checks, TLS and the reasons a
// connection fails, in words an operator can act on.
#include "bus/access.h"

#include <cstdio>
#include <fstream>
#include <mqtt/connect_options.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnik::bus {

namespace {

// The mask drops the file type bits that stat puts above the permissions: 0100644 becomes "0644".
std::string Octal(unsigned mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode & 07777);
    return text;
}

// An empty path means that the option was not given, and passes. `what` names the file's role in
// the message.
bool Readable(const std::string &path, const char *what, std::string *error) {
    if (path.empty() || access(path.c_str(), R_OK) == 0) return true;
    *error = std::string("cannot read the ") + what + " " + path;
    return false;
}

} // namespace

const AccessOption *FindAccessOption(std::string_view name) {
    for (const AccessOption &option : AccessOptions)
        if (name == option.name) return &option;
    return nullptr;
}

bool ResolveAccess(std::string_view url, BusAccess *access, std::string *error) {
    if (!ParseBusUrl(url, &access->url, error)) return false;
    // An empty user is filled from the URL first, so the comparison below fails only when both
    // were given and differ: "lab" in the URL alone passes, "lab" there with "ops" as the option
    // is refused.
    if (access->user.empty()) access->user = access->url.user;
    if (!access->url.user.empty() && access->url.user != access->user) {
        *error = "the URL names user \"" + access->url.user + "\", --mqtt-user \"" + access->user +
                 "\": give one";
        return false;
    }
    return CheckAccess(*access, error);
}

bool ReadPasswordFile(const std::string &path, std::string *password, std::string *error) {
    std::ifstream in(path);
    struct stat info {};
    if (!in || stat(path.c_str(), &info) != 0) {
        *error = "cannot read the password file " + path;
        return false;
    }
    // 077 covers all rights of the group and of others: mode 0640 leaves 040 and is refused, 0600
    // leaves 0 and passes. The test comes before the first line is read.
    if ((info.st_mode & 077) != 0) {
        *error = "the password file " + path + " has mode " + Octal(info.st_mode) +
                 ": others may read it; refused (chmod 600 " + path + ")";
        return false;
    }
    std::getline(in, *password);
    // getline removes the newline but leaves the carriage return of a file with Windows line ends,
    // which would be sent as part of the password.
    if (!password->empty() && password->back() == '\r') password->pop_back();
    return true;
}

// The contradictions between options are tested before the disk is touched. The password file is
// not opened here; ReadPasswordFile does that when connecting.
bool CheckAccess(const BusAccess &access, std::string *error) {
    const bool tlsFiles =
        !access.caFile.empty() || !access.certFile.empty() || !access.keyFile.empty();
    // MakeConnectOptions sets up TLS only for such a URL, so without this refusal the files would
    // be ignored without a word.
    if (tlsFiles && !access.url.tls) {
        *error = "TLS files need an mqtts:// URL";
        return false;
    }
    if (!access.keyFile.empty() && access.certFile.empty()) {
        *error = "a client key needs its certificate";
        return false;
    }
    // MQTT 3.1.1 does not allow a password without a user name.
    if (!access.passwordFile.empty() && access.user.empty()) {
        *error = "a password file needs a user name";
        return false;
    }
    return Readable(access.caFile, "CA file", error) &&
           Readable(access.certFile, "client certificate", error) &&
           Readable(access.keyFile, "client key", error);
}

bool MakeConnectOptions(const BusAccess &access, mqtt::connect_options *options, std::string *error,
                        std::function<void(const std::string &)> tlsError) {
    // Checked again at each call, since the files may have changed since the options were read. On
    // a later failure `options` may already hold the user name, so the caller must not connect
    // with it after a false.
    if (!CheckAccess(access, error)) return false;
    if (!access.user.empty()) options->set_user_name(access.user);
    if (!access.passwordFile.empty()) {
        std::string password;
        if (!ReadPasswordFile(access.passwordFile, &password, error)) return false;
        options->set_password(password);
    }
    if (access.url.tls) {
        mqtt::ssl_options ssl;
        if (!access.caFile.empty()) ssl.set_trust_store(access.caFile);
        if (!access.certFile.empty()) ssl.set_key_store(access.certFile);
        if (!access.keyFile.empty()) ssl.set_private_key(access.keyFile);
        // The first setting has the broker's certificate checked against the trusted CAs, the
        // second has its host name compared as well. Without the second, a valid certificate for
        // another host would do.
        ssl.set_enable_server_cert_auth(true);
        ssl.set_verify(true);
        if (tlsError) ssl.set_error_handler(std::move(tlsError));
        options->set_ssl(std::move(ssl));
    }
    return true;
}

// Codes 1 to 5 are the broker's own answer to a connection request, so they are judged before
// `tlsError`: a broker that answered was reached. Code 5 reads as a wrong password only if a user
// name was sent, else as a broker that wants one. Any other code, such as -1, gives the TLS reason
// if there is one, and otherwise an unreachable broker.
std::string ConnectFailureText(const BusAccess &access, int code, const std::string &message,
                               const std::string &tlsError) {
    const std::string broker = BrokerText(access.url);
    // Mosquitto answers a wrong password with "not authorized" (5).
    if (code == 4 || (code == 5 && !access.user.empty()))
        return "the broker " + broker + " refused user \"" + access.user +
               "\": wrong user name or password, or a user it does not let in";
    if (code == 5)
        return "the broker " + broker +
               " refused the connection: not authorized (it may want a user name and password)";
    if (code >= 1 && code <= 3)
        return "the broker " + broker + " refused the connection (" + message + ")";
    if (!tlsError.empty())
        return "no TLS connection with " + broker + ": " + tlsError +
               " (check the CA file, the certificates and the broker's host name)";
    // The library's own words here ("Failure") tell the operator nothing.
    return "cannot reach the broker " + broker + " (is it running, are host and port right?)";
}

} // namespace varnik::bus
