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
    // A value of -1 means no open descriptor. HangUp sets it back, so the destructor after an
    // explicit hang-up does not close the same number twice.
    int master = -1;
    std::string slave;
    RawPty() {
        // O_NOCTTY keeps the terminal from becoming the controlling one of the test process. The
        // far end can be opened by name only after grantpt and unlockpt.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        // ptsname returns a buffer that a later call may overwrite, so the name is copied into the
        // string while it is still this terminal's.
        slave = ptsname(master);
    }
    ~RawPty() { HangUp(); }
    void HangUp() {
        if (master >= 0) close(master);
        master = -1;
    }
    void Write(const std::string &bytes) const {
        // What goes into the master arrives as input at the port. A failed ASSERT here leaves only
        // this helper, and the calling test runs on.
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
};

using testenv::ScopedEnv;

// The device at the sensor's settings; null with its code in *code when it
// does not open.
std::unique_ptr<Port> Open(const std::string &device, int *code = nullptr) {
    PortFault fault;
    std::unique_ptr<Port> port = OpenPort(device, {.baudRate = 19200}, 0, &fault);
    // The code is copied after a success as well, so a caller's variable does not keep its old
    // value.
    if (code) *code = fault.code;
    return port;
}

class SerialPortTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
};

TEST_F(SerialPortTest, PortNumberMapsToEnvironmentThenPortsFileThenTtyS) {
    ASSERT_TRUE(dir.isValid());
    const std::string config = dir.path().toStdString();
    std::filesystem::create_directories(config + "/varnik-scope");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before ComPortDevice reads it.
    std::ofstream(config + "/varnik-scope/ports.conf") << "# the sensors\n"
                                                          "COM2 = /dev/ttyUSB0 \n"
                                                          "COM3=\n"
                                                          "\tCOM4=/dev/ttyACM1\r\n"
                                                          "COM40=/dev/ttyX\n";
    ScopedEnv xdg("XDG_CONFIG_HOME", config);
    ScopedEnv com1("VARNIK_COM1", "/dev/sensor-a");
    ScopedEnv com5("VARNIK_COM5", "");
    // A port with neither a variable nor an entry falls back to ttyS with its number less one:
    // port 3 gives /dev/ttyS2 and port 5 gives /dev/ttyS4.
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

    // The ports file still maps port 2 to /dev/ttyUSB0, as the table above has just shown, so this
    // variable has something to outrank.
    ScopedEnv com2("VARNIK_COM2", "/dev/sensor-b");
    EXPECT_EQ(ComPortDevice(2), "/dev/sensor-b") << "the environment wins";

    // Without XDG_CONFIG_HOME the file is under ~/.config.
    const ScopedEnv noXdg("XDG_CONFIG_HOME", std::nullopt);
    // The new file gives port 3 a device, while the old one left it empty. The result therefore
    // tells which of the two files was read.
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
    // The link itself exists but its target does not, which has to count as a missing port and not
    // as one that refuses to open.
    std::filesystem::create_symlink(dir.filePath("gone").toStdString(), dangling);
    RawPty pty;

    // The plain file is there and can be read, but it is no terminal, so it gives the other code.
    const std::pair<std::string, int> cases[] = {
        {dir.filePath("missing").toStdString(), ErrNoSerialPort},
        {dangling, ErrNoSerialPort},
        {plainFile, ErrCannotOpen},
    };
    for (const auto &[device, code] : cases) {
        int got = 0;
        EXPECT_EQ(Open(device, &got), nullptr) << device;
        EXPECT_EQ(got, code) << device;
    }

    // Exclusive: the device that one port holds cannot be opened as another.
    std::unique_ptr<Port> first = Open(pty.slave);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name(), pty.slave);
    int code = 0;
    EXPECT_EQ(Open(pty.slave, &code), nullptr);
    EXPECT_EQ(code, ErrCannotOpen);
    // The first port must let go of the device before the next line, which opens it again and
    // drops that port at the end of its statement.
    first.reset();
    EXPECT_NE(Open(pty.slave), nullptr) << "free again once closed";
}

TEST_F(SerialPortTest, OpeningSetsTheLineTo19200Baud8N1WithoutHandshake) {
    RawPty pty;
    const std::unique_ptr<Port> port = Open(pty.slave);
    ASSERT_TRUE(port);
    termios tio{};
    // On a pseudo-terminal the master reports the settings that were made at the other end, so the
    // test needs no second opening of the exclusive device.
    ASSERT_EQ(tcgetattr(pty.master, &tio), 0); // the terminal's settings
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B19200));
    EXPECT_EQ(cfgetispeed(&tio), speed_t(B19200));
    // The character size is a field of several bits, so it is masked and compared as a whole.
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    // With ICANON on, input would be held back until a line end, and ECHO would send the sensor's
    // own bytes back to it.
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u) << "raw bytes";
}

TEST_F(SerialPortTest, QueueHoldsAtMost1024BytesAndReadsNeverExceedIt) {
    RawPty pty;
    const std::unique_ptr<Port> port = Open(pty.slave);
    ASSERT_TRUE(port);
    std::string bytes(2000, '\0');
    // Neighbouring bytes differ, so a lost or doubled byte shifts the pattern and shows in the
    // comparisons below.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    pty.Write(bytes);
    // The first argument is the count the caller already knows of; the wait ends when more than
    // that is queued or the time is up.
    EXPECT_EQ(port->WaitInput(0, 2.0), MaxQueueBytes);

    std::vector<char> buf(3000, 0);
    ASSERT_EQ(port->Read(buf.data(), 3000), MaxQueueBytes);
    EXPECT_EQ(std::string(buf.data(), MaxQueueBytes), bytes.substr(0, MaxQueueBytes));
    // With a queue of 1024 bytes, 2000 - 1024 = 976 are left. They move up from the device once
    // the first read has made room.
    EXPECT_EQ(port->InputLength(), 2000 - MaxQueueBytes) << "the rest waited in the device";
    ASSERT_EQ(port->Read(buf.data(), 10), 10);
    EXPECT_EQ(std::string(buf.data(), 10), bytes.substr(MaxQueueBytes, 10));

    // After the read of 10, 966 bytes are still unread, and the flush has to drop them all.
    port->FlushInput();
    EXPECT_EQ(port->InputLength(), 0);
    EXPECT_EQ(port->Read(buf.data(), 5), 0);
}

TEST_F(SerialPortTest, WriteDeliversTheBytesAndInputWaitWakesOnArrival) {
    RawPty pty;
    const std::unique_ptr<Port> port = Open(pty.slave);
    ASSERT_TRUE(port);
    const std::string frame(184, '\x55');
    ASSERT_EQ(port->Write(frame.data(), 184, 2.0), 184);
    std::string got(184, '\0');
    size_t n = 0;
    // A read from a terminal may return fewer bytes than asked, so the frame is gathered in
    // pieces. The ASSERT ends the loop on an error or end of file.
    while (n < got.size()) {
        const ssize_t r = read(pty.master, got.data() + n, got.size() - n);
        ASSERT_GT(r, 0);
        n += static_cast<size_t>(r);
    }
    EXPECT_EQ(got, frame);

    // The thread uses pty by reference, so it has to be joined before pty goes out of scope.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pty.Write("ab");
    });
    const double start = Timer();
    // EXPECT, not ASSERT: returning here would destroy a thread that is still joinable, which ends
    // the whole process.
    EXPECT_EQ(port->WaitInput(0, 5.0), 2);
    late.join();
    EXPECT_LT(Timer() - start, 2.5) << "woke on arrival, not at the deadline";
    // Two bytes are already known and unread, so the wait looks for a third and gives back the old
    // count when its time is up.
    EXPECT_EQ(port->WaitInput(2, 0.2), 2) << "nothing more came";
}

TEST_F(SerialPortTest, HungUpDeviceFailsWithoutCrash) {
    auto pty = std::make_unique<RawPty>();
    std::unique_ptr<Port> port = Open(pty->slave);
    ASSERT_TRUE(port);
    EXPECT_FALSE(port->Gone());
    pty->HangUp();
    EXPECT_TRUE(port->Gone());
    const std::string frame(184, '\0');
    // Any count short of the whole frame is a failure to the caller, so the test does not ask for
    // an exact number.
    EXPECT_LT(port->Write(frame.data(), 184, 2.0), 184);
    const double start = Timer();
    EXPECT_EQ(port->WaitInput(0, 0.3), 0);
    // A hung-up terminal reports itself ready at once, so a wait that relied on that alone would
    // return early and let a polling caller spin. The bound leaves 10 ms for the clock.
    EXPECT_GE(Timer() - start, 0.29) << "slept out the wait";
    EXPECT_EQ(port->InputLength(), 0);
    char buf[8];
    EXPECT_EQ(port->Read(buf, 8), 0);
    port->FlushInput();
    port.reset(); // closing it neither hangs nor crashes
}

TEST_F(SerialPortTest, APortNotOpenMovesNothingAndWaitsOutTheTime) {
    // NoPort gives an object and not null, so callers can use a port that is not open without
    // checking the pointer.
    const std::unique_ptr<Port> port = NoPort();
    char buf[4] = {};
    EXPECT_EQ(port->Write(buf, 4, 1.0), 0);
    EXPECT_EQ(port->Read(buf, 4), 0);
    // A port that was not opened is not the same as a device that has hung up.
    EXPECT_FALSE(port->Gone());
    port->FlushOutput();
    const double start = Timer();
    EXPECT_EQ(port->WaitInput(0, 0.2), 0);
    EXPECT_GE(Timer() - start, 0.19);
}

} // namespace
