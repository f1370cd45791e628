// The serial port layer against real pseudo-terminals.
#include "rte/serial.h"
#include "rte/utility.h"
#include "tests/support/test_env.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace varnik::rte;

namespace {

// A pseudo-terminal whose far end the test works directly.
struct RawPty {
    int master = -1;
    std::string slave;
    RawPty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        slave = ptsname(master);
    }
    ~RawPty() { HangUp(); }
    void HangUp() {
        if (master >= 0) close(master);
        master = -1;
    }
    void Write(const std::string &bytes) const {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
};

using testenv::ScopedEnv;

int Open(int port) {
    return OpenComConfig(port, "", 19200, 0, 8, 1, 1024, 1024);
}

class SerialPortTest : public ::testing::Test {
  protected:
    void TearDown() override {
        for (int port = 1; port <= 5; ++port)
            CloseCom(port);
    }
    QTemporaryDir dir;
};

TEST_F(SerialPortTest, PortNumberMapsToEnvironmentThenPortsFileThenTtyS) {
    ASSERT_TRUE(dir.isValid());
    const std::string config = dir.path().toStdString();
    std::filesystem::create_directories(config + "/varnik-scope");
    std::ofstream(config + "/varnik-scope/ports.conf") << "# the sensors\n"
                                                          "COM2 = /dev/ttyUSB0 \n"
                                                          "COM3=\n"
                                                          "\tCOM4=/dev/ttyACM1\r\n"
                                                          "COM40=/dev/ttyX\n";
    ScopedEnv xdg("XDG_CONFIG_HOME", config);
    ScopedEnv com1("VARNIK_COM1", "/dev/sensor-a");
    ScopedEnv com5("VARNIK_COM5", "");
    const std::pair<int, std::string> cases[] = {
        {1, "/dev/sensor-a"}, // environment
        {2, "/dev/ttyUSB0"},  // ports file, blanks trimmed
        {3, "/dev/ttyS2"},    // an empty entry counts as none
        {4, "/dev/ttyACM1"},  // CR LF line ends
        {5, "/dev/ttyS4"},    // an empty variable counts as none
        {40, "/dev/ttyX"},
    };
    for (const auto &[port, device] : cases)
        EXPECT_EQ(ComPortDevice(port), device) << port;

    ScopedEnv com2("VARNIK_COM2", "/dev/sensor-b");
    EXPECT_EQ(ComPortDevice(2), "/dev/sensor-b") << "the environment wins";

    // Without XDG_CONFIG_HOME the file is under ~/.config.
    const ScopedEnv noXdg("XDG_CONFIG_HOME", std::nullopt);
    std::filesystem::create_directories(config + "/h/.config/varnik-scope");
    std::ofstream(config + "/h/.config/varnik-scope/ports.conf") << "COM3=/dev/ttyUSB7\n";
    const ScopedEnv home("HOME", config + "/h");
    EXPECT_EQ(ComPortDevice(3), "/dev/ttyUSB7");
}

TEST_F(SerialPortTest, OpenFailuresGiveTheirCodes) {
    ASSERT_TRUE(dir.isValid());
    const std::string plainFile = dir.filePath("plain").toStdString();
    std::ofstream(plainFile) << "not a terminal";
    const std::string dangling = dir.filePath("dangling").toStdString();
    std::filesystem::create_symlink(dir.filePath("gone").toStdString(), dangling);
    RawPty pty;

    EXPECT_EQ(Open(0), ErrInvalidPort);
    EXPECT_EQ(Open(-3), ErrInvalidPort);
    const std::pair<std::string, int> cases[] = {
        {dir.filePath("missing").toStdString(), ErrNoSerialPort},
        {dangling, ErrNoSerialPort},
        {plainFile, ErrCannotOpen},
    };
    for (const auto &[device, code] : cases) {
        ScopedEnv com3("VARNIK_COM3", device);
        EXPECT_EQ(Open(3), code) << device;
        EXPECT_EQ(GetInQLen(3), ErrPortNotOpen);
    }

    // Exclusive: the device that port 1 holds cannot be opened as port 2.
    ScopedEnv com1("VARNIK_COM1", pty.slave);
    ScopedEnv com2("VARNIK_COM2", pty.slave);
    ASSERT_EQ(Open(1), 0);
    EXPECT_EQ(Open(2), ErrCannotOpen);
    CloseCom(1);
    EXPECT_EQ(Open(2), 0) << "free again once closed";

    EXPECT_EQ(CloseCom(4), ErrPortNotOpen) << "closing a port that never opened is harmless";
}

TEST_F(SerialPortTest, OpeningSetsTheLineTo19200Baud8N1WithoutHandshake) {
    RawPty pty;
    ScopedEnv com1("VARNIK_COM1", pty.slave);
    ASSERT_EQ(Open(1), 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(pty.master, &tio), 0); // the terminal's settings
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B19200));
    EXPECT_EQ(cfgetispeed(&tio), speed_t(B19200));
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u) << "raw bytes";
}

TEST_F(SerialPortTest, QueueHoldsAtMost1024BytesAndReadsNeverExceedIt) {
    RawPty pty;
    ScopedEnv com1("VARNIK_COM1", pty.slave);
    ASSERT_EQ(Open(1), 0);
    std::string bytes(2000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    pty.Write(bytes);
    EXPECT_EQ(WaitComInput(1, 0, 2.0), MaxQueueBytes);

    std::vector<char> buf(3000, 0);
    ASSERT_EQ(ComRd(1, buf.data(), 3000), MaxQueueBytes);
    EXPECT_EQ(std::string(buf.data(), MaxQueueBytes), bytes.substr(0, MaxQueueBytes));
    EXPECT_EQ(GetInQLen(1), 2000 - MaxQueueBytes) << "the rest waited in the device";
    ASSERT_EQ(ComRd(1, buf.data(), 10), 10);
    EXPECT_EQ(std::string(buf.data(), 10), bytes.substr(MaxQueueBytes, 10));

    FlushInQ(1);
    EXPECT_EQ(GetInQLen(1), 0);
    EXPECT_EQ(ComRd(1, buf.data(), 5), 0);
}

TEST_F(SerialPortTest, WriteDeliversTheBytesAndInputWaitWakesOnArrival) {
    RawPty pty;
    ScopedEnv com1("VARNIK_COM1", pty.slave);
    ASSERT_EQ(Open(1), 0);
    SetComTime(1, 2.0);
    const std::string frame(184, '\x55');
    ASSERT_EQ(ComWrt(1, frame.data(), 184), 184);
    std::string got(184, '\0');
    size_t n = 0;
    while (n < got.size()) {
        const ssize_t r = read(pty.master, got.data() + n, got.size() - n);
        ASSERT_GT(r, 0);
        n += static_cast<size_t>(r);
    }
    EXPECT_EQ(got, frame);

    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pty.Write("ab");
    });
    const double start = Timer();
    EXPECT_EQ(WaitComInput(1, 0, 5.0), 2);
    late.join();
    EXPECT_LT(Timer() - start, 2.5) << "woke on arrival, not at the deadline";
    EXPECT_EQ(WaitComInput(1, 2, 0.2), 2) << "nothing more came";
}

TEST_F(SerialPortTest, HungUpDeviceFailsWithoutCrash) {
    auto pty = std::make_unique<RawPty>();
    ScopedEnv com1("VARNIK_COM1", pty->slave);
    ASSERT_EQ(Open(1), 0);
    SetComTime(1, 2.0);
    pty->HangUp();
    const std::string frame(184, '\0');
    EXPECT_LT(ComWrt(1, frame.data(), 184), 184);
    const double start = Timer();
    EXPECT_EQ(WaitComInput(1, 0, 0.3), 0);
    EXPECT_GE(Timer() - start, 0.29) << "slept out the wait";
    EXPECT_EQ(GetInQLen(1), 0);
    char buf[8];
    EXPECT_EQ(ComRd(1, buf, 8), 0);
    EXPECT_EQ(FlushInQ(1), 0);
    EXPECT_EQ(CloseCom(1), 0);
}

TEST_F(SerialPortTest, ClosedPortReportsNotOpenAndWaitsOutTheTime) {
    char buf[4] = {};
    EXPECT_EQ(ComWrt(2, buf, 4), ErrPortNotOpen);
    EXPECT_EQ(ComRd(2, buf, 4), ErrPortNotOpen);
    EXPECT_EQ(FlushOutQ(2), ErrPortNotOpen);
    const double start = Timer();
    EXPECT_EQ(WaitComInput(2, 0, 0.2), ErrPortNotOpen);
    EXPECT_GE(Timer() - start, 0.19);
}

} // namespace
