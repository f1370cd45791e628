/*
 * Runs a mosquitto process out of one temporary folder that holds its configuration, passwords,
 * certificates, log and saved state. Start writes those files and hands over to Restart, which
 * launches the process and polls the port until a connection succeeds. Stop leaves the files and
 * the port number alone, so a later Restart serves the same state. Access uses the options and
 * port that Start stored, so it comes after Start.
 */
#include "tests/support/broker.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testenv {

int FreePort() {
    // Port 0 lets the system pick a free one; the socket closes on return, so that the caller's
    // program can bind the number.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

namespace {

bool Run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    // Also false when the program could not be started, for instance because openssl is not
    // installed; the exit code counts only after a finished run.
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

void Write(const std::string &path, const std::string &text) {
    std::ofstream(path) << text;
}

} // namespace

Broker::~Broker() {
    Stop();
}

std::string Broker::Path(const std::string &name) const {
    return dir_.filePath(QString::fromStdString(name)).toStdString();
}

std::string Broker::Log() const {
    std::ifstream in(Path("mosquitto.log"));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Broker::MakeCertificates() {
    const QString d = dir_.path() + "/";
    auto ca = [&](const QString &name) {
        return Run("openssl",
                   {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                    "/CN=" + name, "-keyout", d + name + ".key", "-out", d + name + ".crt"});
    };
    auto signedBy = [&](const QString &name, const QString &extensions) {
        Write((d + name + ".ext").toStdString(), extensions.toStdString());
        return Run("openssl", {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + name,
                               "-keyout", d + name + ".key", "-out", d + name + ".csr"}) &&
               Run("openssl", {"x509", "-req", "-in", d + name + ".csr", "-CA", d + "ca.crt",
                               "-CAkey", d + "ca.key", "-CAcreateserial", "-days", "2", "-extfile",
                               d + name + ".ext", "-out", d + name + ".crt"});
    };
    return ca("ca") && ca("other-ca") &&
           signedBy("server", "subjectAltName=DNS:localhost,IP:127.0.0.1\n") &&
           signedBy("client", "extendedKeyUsage=clientAuth\n");
}

bool Broker::Start(Options options) {
    options_ = std::move(options);
    if (!dir_.isValid() || (options_.tls && !MakeCertificates())) return false;
    port = FreePort();
    // A mosquitto started as root changes to the account named by "user"; naming the current one
    // keeps the temporary folder readable and writable for it.
    std::string config = "listener " + std::to_string(port) + " 127.0.0.1\n" +
                         "persistence true\npersistence_location " + Path("") + "/\n" +
                         "log_dest file " + Path("mosquitto.log") + "\n" + "user " +
                         getpwuid(getuid())->pw_name + "\n";
    if (options_.users.empty()) {
        config += "allow_anonymous true\n";
    } else {
        // mosquitto_passwd adds users to a file that exists already, so an empty one is made
        // first.
        Write(Path("passwd"), "");
        for (const User &user : options_.users)
            Run("mosquitto_passwd",
                {"-b", QString::fromStdString(Path("passwd")), QString::fromStdString(user.name),
                 QString::fromStdString(user.password)});
        chmod(Path("passwd").c_str(), 0600);
        config += "allow_anonymous false\npassword_file " + Path("passwd") + "\n";
    }
    if (!options_.acl.empty()) {
        Write(Path("acl"), options_.acl);
        chmod(Path("acl").c_str(), 0600);
        config += "acl_file " + Path("acl") + "\n";
    }
    if (options_.tls)
        config += "cafile " + Path("ca.crt") + "\ncertfile " + Path("server.crt") + "\nkeyfile " +
                  Path("server.key") + "\n" +
                  (options_.clientCerts ? "require_certificate true\n" : "");
    Write(Path("mosquitto.conf"), config);
    return Restart();
}

bool Broker::Start() {
    return Start(Options());
}

// Launches the process from the configuration already written. One that still runs has to be ended
// with Stop before, as a QProcess holds one program at a time.
bool Broker::Restart() {
    process_.start("mosquitto", {"-c", QString::fromStdString(Path("mosquitto.conf"))});
    if (!process_.waitForStarted(5000)) return false;
    // A refused connection on the loopback address returns at once, so 100 rounds of 50 ms wait
    // about 5 s.
    for (int i = 0; i < 100; ++i) {
        if (Listening()) return true;
        QThread::msleep(50);
    }
    return false;
}

void Broker::Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    // The polite end comes first because mosquitto saves its persistent state on SIGTERM; kill
    // follows only after 5 s without an end, and the last wait collects the killed process.
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(2000);
}

bool Broker::Listening() const {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

varnik::bus::BusAccess Broker::Access(const std::string &topic) const {
    varnik::bus::BusAccess access;
    access.url = {options_.tls, "127.0.0.1", port, topic};
    if (options_.tls) access.caFile = Path("ca.crt");
    return access;
}

std::string Broker::PasswordFile(const std::string &password, int mode) const {
    static int files = 0; // a file each, named without the password
    const std::string path = Path("password-" + std::to_string(++files));
    Write(path, password + "\n");
    chmod(path.c_str(), mode);
    return path;
}

} // namespace testenv
