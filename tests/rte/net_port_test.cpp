// Ports that stand for a serial line on the network, rfc2217:// and tcp://,
// against ser2net in front of the virtual sensor's terminal, and against
// hosts that refuse or do not answer.
#include "rte/net_address.h"
#include "rte/port.h"
#include "rte/serial.h"
#include "rte/state_reset.h"
#include "sim/pty_server.h"
#include "tests/support/broker.h"
#include "tests/support/ser2net.h"
#include "tests/support/sim_fixture.h"

#include <QTemporaryDir>
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace rte = varnik::rte;
namespace sim = varnik::sim;

namespace {

testing::AssertionResult Holds(const std::string &text, const std::string &part) {
    if (text.find(part) != std::string::npos) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << part << "\" is not in:\n" << text;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A listening socket on 127.0.0.1 that never accepts. `full`: one
// connection fills its queue, so the kernel leaves further ones unanswered,
// as a host that is switched off does; else it completes connections and
// then says nothing.
class Listener {
  public:
    explicit Listener(bool full) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr *>(&a), size), 0);
        EXPECT_EQ(listen(listener_, full ? 0 : 8), 0);
        EXPECT_EQ(getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &size), 0);
        port = ntohs(a.sin_port);
        if (full) {
            EXPECT_EQ(connect(filler_, reinterpret_cast<sockaddr *>(&a), size), 0);
        }
    }
    ~Listener() {
        close(filler_);
        close(listener_);
    }
    std::string Url(const char *scheme) const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
    }
    int port = 0;

  private:
    int listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
};

class NetPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        link = dir.filePath("sensor").toStdString();
        sim::PtyServer::Options options;
        options.linkPath = link;
        sensor = std::make_unique<sim::PtyServer>(sim::Sensor(1), options);
    }
    void TearDown() override {
        port.reset();
        rte::ResetAllStates(); // the port mapped here
    }
    // Opens `name` at 19200 8N1; `number`: the port number it stands for.
    bool Open(const std::string &name, int number = 0) {
        port = rte::OpenPort(name, {}, number, &fault);
        return port != nullptr;
    }

    QTemporaryDir dir;
    std::string link;
    std::unique_ptr<sim::PtyServer> sensor;
    testenv::Ser2net server;
    std::unique_ptr<rte::Port> port;
    rte::PortFault fault;
};

} // namespace

TEST(NetAddressTest, AddressesAreReadOrRefusedWithTheirForm) {
    const struct {
        const char *text;
        bool rfc2217;
        const char *host; // nullptr: no address
        int port;
    } cases[] = {
        {"rfc2217://plc7:4001", true, "plc7", 4001},
        {"tcp://10.0.0.7:2000", false, "10.0.0.7", 2000},
        {"tcp://[fd00::7]:65535", false, "fd00::7", 65535},
        {"tcp://plc7", false, nullptr, 0},
        {"tcp://plc7:", false, nullptr, 0},
        {"tcp://:2000", false, nullptr, 0},
        {"tcp://plc7:0", false, nullptr, 0},
        {"tcp://plc7:65536", false, nullptr, 0},
        {"tcp://fd00::7:2000", false, nullptr, 0}, // IPv6 wants brackets
        {"rfc2217://plc7:2000/x", false, nullptr, 0},
        {"rfc2217://a/b:2000", false, nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(rte::IsNetworkPortName(c.text));
        rte::NetAddress a;
        std::string why;
        EXPECT_EQ(rte::ParseNetAddress(c.text, &a, &why), c.host != nullptr);
        if (!c.host) {
            EXPECT_TRUE(Holds(why, "write rfc2217://HOST:PORT or tcp://HOST:PORT"));
            continue;
        }
        EXPECT_EQ(a.rfc2217, c.rfc2217);
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.port, c.port);
    }
    EXPECT_FALSE(rte::IsNetworkPortName("/dev/ttyUSB0"));
    EXPECT_FALSE(rte::IsNetworkPortName("ssh://plc7:22"));
}

// A request whose image holds 0xFF bytes goes out whole and its reply comes
// back whole: IAC is doubled and undoubled on the way. Through RFC 2217 the
// port sets the remote line to 19200 8N1, whatever the server had before.
TEST_F(NetPortTest, FramesWithIacCrossTheNetworkWholeBothWays) {
    for (const bool rfc2217 : {true, false}) {
        SCOPED_TRACE(rfc2217 ? "rfc2217" : "tcp");
        ASSERT_TRUE(server.Start(link, rfc2217, rfc2217 ? "9600e72" : "19200n81"));
        sim::Image ram{};
        ram[9] = 0xFFFF;
        ram[10] = 0x00FF;
        ram[11] = 0xFF00;
        sensor->WithSensor([&](sim::Sensor &s) { s.ram = ram; });
        sensor->ClearRequests();

        ASSERT_TRUE(Open(server.Url())) << fault.why;
        EXPECT_EQ(fault.why, "");
        const std::vector<uint8_t> frame = testenv::ExpectedFrame(3, ram.data());
        ASSERT_EQ(port->Write(reinterpret_cast<const char *>(frame.data()), 184, 5), 184);
        int n = 0;
        for (int i = 0; i < 20 && n < 180; ++i)
            n = port->WaitInput(n, 0.5);
        std::vector<uint8_t> reply(180);
        ASSERT_EQ(port->Read(reinterpret_cast<char *>(reply.data()), 1024), 180);
        EXPECT_EQ(reply, std::vector<uint8_t>(frame.begin() + 4, frame.end()));
        ASSERT_EQ(sensor->Requests().size(), 1u);
        EXPECT_EQ(sensor->Requests()[0].bytes, frame);

        termios line{};
        ASSERT_TRUE(sensor->LineSettings(&line));
        EXPECT_EQ(cfgetospeed(&line), B19200);
        EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), CS8);
        EXPECT_FALSE(port->Gone());
        port.reset();
        server.Stop();
    }
}

// The server stops: the port is gone, as an adapter pulled out; a new
// opening is refused, and works again once the server is back.
TEST_F(NetPortTest, AStoppedServerIsGoneThenRefusedThenBack) {
    ASSERT_TRUE(server.Start(link));
    rte::MapComPort(1, server.Url());
    ASSERT_TRUE(Open(rte::ComPortDevice(1), 1)) << fault.why;
    server.Stop();
    for (int i = 0; i < 100 && !port->Gone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(port->Gone());
    EXPECT_EQ(port->Write("x", 1, 5), 0);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Open(rte::ComPortDevice(1), 1));
    EXPECT_EQ(fault.code, rte::ErrCannotOpen);
    EXPECT_LT(SecondsSince(start), 0.5);
    const std::string text = fault.why;
    EXPECT_TRUE(Holds(text, "COM1 is " + server.Url() +
                                ": 127.0.0.1 refused the connection: nothing listens on port " +
                                std::to_string(server.port) + ".\n"));
    EXPECT_TRUE(Holds(text, "Check that ser2net or the device server runs"));

    ASSERT_TRUE(server.Restart());
    EXPECT_TRUE(Open(rte::ComPortDevice(1), 1)) << fault.why;
    EXPECT_FALSE(port->Gone());
}

// A host or server that does not answer is told within the reply wait; a
// raw server that answers nothing opens, and its silence is the sensor's.
TEST_F(NetPortTest, HostsAndServersThatDoNotAnswerAreToldWithinTheReplyWait) {
    const Listener off(true), mute(false);
    ASSERT_TRUE(server.Start(link, false)); // raw: it takes no RFC 2217
    const struct {
        const char *what;
        std::string url;
        std::string text;
    } cases[] = {
        {"a host that is off, by RFC 2217", off.Url("rfc2217"), "did not answer within 1.5 s"},
        {"a host that is off, raw", off.Url("tcp"), "did not answer within 1.5 s"},
        {"a server that says nothing", mute.Url("rfc2217"),
         "the server did not take up RFC 2217 in time.\nIf it is a plain TCP server, set its line "
         "to 19200 8N1 and name it " +
             mute.Url("tcp")},
        {"a raw ser2net named by RFC 2217", server.Url().replace(0, 3, "rfc2217"),
         "did not take up RFC 2217"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(Open(c.url));
        EXPECT_EQ(fault.code, rte::ErrCannotOpen);
        EXPECT_LT(SecondsSince(start), 2.0);
        EXPECT_TRUE(Holds(fault.why, c.url + ": "));
        EXPECT_TRUE(Holds(fault.why, c.text));
    }
    ASSERT_TRUE(Open(mute.Url("tcp"))) << fault.why;
    EXPECT_EQ(port->WaitInput(0, 0.2), 0);
    EXPECT_FALSE(port->Gone());
}
