// The port list and the explanation of a port that cannot be opened, against
// real pseudo-terminals and device nodes.
#include "app/startup.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/port_ring.h"
#include "rte/serial.h"
#include "sim/sensor.h"
#include "tests/support/sim_fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace rte = varnik::rte;
namespace id = varnik::panel::id;

namespace {

// Whether text holds part; the text itself is shown when it does not.
testing::AssertionResult Holds(const std::string &text, const std::string &part) {
    if (text.find(part) != std::string::npos) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << part << "\" is not in:\n" << text;
}

// A pseudo-terminal; its far end stays unused.
struct Pty {
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    std::string slave;
    // The slave can be opened only after grantpt and unlockpt. ptsname returns a buffer that the
    // next call may overwrite, so the name is copied into a string.
    Pty() {
        grantpt(master);
        unlockpt(master);
        slave = ptsname(master);
    }
    // Closing the master hangs up the slave, so a Pty has to outlive the ports opened on it; the
    // tests declare it first.
    ~Pty() { close(master); }
};

using testenv::ScopedEnv;

// Opens the device that port n stands for; the code and the explanation of
// the opening go into *fault, and fill it afresh each time.
std::unique_ptr<rte::Port> Open(int port, rte::PortFault *fault) {
    *fault = {.code = 1, .why = "not filled in"};
    // Both fields start with values that no test expects, so a later check for code 0 or an empty
    // text passes only if the opening wrote them.
    return rte::OpenPort(rte::ComPortDevice(port), {}, port, fault);
}

// Gives each test an empty directory of its own, in which links, missing names and the
// configuration folder stand in for a system's devices and settings.
class PortsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string Path(const std::string &name) const {
        return dir.filePath(name.c_str()).toStdString();
    }
    QTemporaryDir dir;
};

TEST_F(PortsTest, LabelsNameTheDeviceAndWhatIsBehindIt) {
    Pty pty;
    ASSERT_EQ(symlink(pty.slave.c_str(), Path("sensor").c_str()), 0);
    // symlink does not ask whether the target exists, so "stale" is there as a link while the
    // device it names is not.
    ASSERT_EQ(symlink(Path("unplugged").c_str(), Path("stale").c_str()), 0);
    const ScopedEnv com1("VARNIK_COM1", Path("sensor"));
    const ScopedEnv com2("VARNIK_COM2", pty.slave);
    const ScopedEnv com3("VARNIK_COM3", Path("missing"));
    const ScopedEnv com4("VARNIK_COM4", Path("stale"));
    const ScopedEnv com5("VARNIK_COM5", "rfc2217://plc7:4001");
    // Also keeps the ports file of whoever runs the tests from changing the mapping.
    const ScopedEnv config("XDG_CONFIG_HOME", Path("config")); // no ports file
    // Port 16 gets no variable here, so its label shows the built-in mapping, COMn to ttyS(n-1):
    // 16 gives /dev/ttyS15.
    const int ports[] = {1, 2, 3, 4, 5, 16};
    const std::vector<std::string> expected = {
        "COM1  " + Path("sensor") + "  pseudo-terminal", // through the link
        "COM2  " + pty.slave + "  pseudo-terminal",
        "COM3  " + Path("missing") + "  (not found)",
        "COM4  " + Path("stale") + "  (not found)", // a link to nothing
        "COM5  rfc2217://plc7:4001  on the network",
    };
    const std::vector<std::string> labels = rte::ComPortLabels(ports);
    ASSERT_EQ(labels.size(), 6u);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(labels[i], expected[i]);
    // rfind from position 0 tests for a prefix. What follows the device name depends on the
    // machine, so it is left open.
    EXPECT_EQ(labels[5].rfind("COM16  /dev/ttyS15", 0), 0u) << labels[5];
}

// A device that cannot be opened has a text that says why and what to do; a
// good opening has none.
TEST_F(PortsTest, FailedOpeningsAreExplainedAndSuccessHasNoText) {
    Pty pty;
    ASSERT_EQ(symlink(Path("unplugged").c_str(), Path("stale").c_str()), 0);
    const ScopedEnv com1("VARNIK_COM1", Path("missing"));
    const ScopedEnv com2("VARNIK_COM2", Path("stale"));
    // /dev/null exists and can be opened, but it is no terminal, so this case gets past the file
    // checks and fails on the kind of device.
    const ScopedEnv com3("VARNIK_COM3", "/dev/null");
    const ScopedEnv com4("VARNIK_COM4", pty.slave);
    const ScopedEnv config("XDG_CONFIG_HOME", Path("config"));
    // The file does not exist and need not: the explanation names the place where the operator can
    // create it.
    const std::string portsFile = Path("config") + "/varnik-scope/ports.conf";

    rte::PortFault fault;
    EXPECT_EQ(Open(1, &fault), nullptr);
    EXPECT_EQ(fault.code, rte::ErrNoSerialPort);
    EXPECT_TRUE(Holds(fault.why, "COM1 is " + Path("missing") + ": No such file or directory.\n"));
    EXPECT_TRUE(Holds(fault.why, "Plug in the sensor's adapter"));
    EXPECT_TRUE(Holds(fault.why, "VARNIK_COM1=<device>"));
    EXPECT_TRUE(Holds(fault.why, "COM1=<device> into " + portsFile));

    EXPECT_EQ(Open(2, &fault), nullptr);
    EXPECT_EQ(fault.code, rte::ErrNoSerialPort);
    // For a link the text names both ends, so the operator sees which of the two is missing.
    EXPECT_TRUE(Holds(fault.why, "COM2 is " + Path("stale") + ", a link to " + Path("unplugged") +
                                     ": No such file or directory."));

    EXPECT_EQ(Open(3, &fault), nullptr);
    // The exact code is left open here; that it is an error, below 0, is enough.
    EXPECT_LT(fault.code, 0);
    EXPECT_TRUE(Holds(fault.why, "It is not a serial port."));

    // Two port numbers for one device: the second finds it held by this program.
    std::unique_ptr<rte::Port> held = Open(4, &fault);
    ASSERT_TRUE(held);
    EXPECT_EQ(fault.code, 0);
    EXPECT_EQ(fault.why, "");
    {
        // For this block port 1 stands for the terminal that port 4 already holds. The explanation
        // stays in fault, so it can be checked after the block.
        const ScopedEnv same("VARNIK_COM1", pty.slave);
        EXPECT_EQ(Open(1, &fault), nullptr);
        EXPECT_EQ(fault.code, rte::ErrCannotOpen);
    }
    EXPECT_TRUE(Holds(fault.why, pty.slave + ": Device or resource busy."));
    EXPECT_TRUE(Holds(fault.why, "This program has it open already"));
    // The port is released by destroying it. The one opened in the next line is a temporary and
    // closes again at the end of its statement.
    held.reset();
    EXPECT_NE(Open(4, &fault), nullptr) << "free again once closed";
    EXPECT_EQ(fault.why, "");
}

// Drops root's power over file permissions for this thread while it lives.
struct Unprivileged {
    // On Linux these ids count for file access alone, and for the calling thread. Moving the user
    // id from 0 to another value also takes away the capabilities that let root pass permission
    // checks; the process stays root otherwise and can therefore go back.
    Unprivileged() {
        setfsgid(65534);
        setfsuid(65534);
    }
    // Returns to 0 and not to a remembered id, so this type is for a process that runs as root.
    // The test below skips itself otherwise.
    ~Unprivileged() {
        setfsuid(0);
        setfsgid(0);
    }
};

// Root opens every node, so the node belongs to a group the test process is
// not in and the opening runs with the file-system ids of "nobody".
TEST_F(PortsTest, UnreadableDeviceNodeNamesItsGroupAndTheCommandThatJoinsIt) {
    if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    // getgrnam returns storage that later group lookups may overwrite; the group id is read from
    // it before the opening, which may look up groups itself.
    const group *dialout = getgrnam("dialout");
    if (!dialout) GTEST_SKIP() << "no group dialout on this system";
    const std::string node = Path("ttyUSB9");
    // Even root may be refused this, for example in a container, so a failure skips the test.
    if (mknod(node.c_str(), S_IFCHR | 0660, makedev(5, 0)) != 0)
        GTEST_SKIP() << "mknod: " << std::strerror(errno);
    ASSERT_EQ(chown(node.c_str(), 0, dialout->gr_gid), 0);
    // The umask cuts the mode given to mknod: with 022, 0660 becomes 0640. chmod sets it exactly.
    ASSERT_EQ(chmod(node.c_str(), 0660), 0);
    // QTemporaryDir makes its directory for the owner alone. Without this the refusal would come
    // from the directory and not from the node's own mode.
    ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    const ScopedEnv com1("VARNIK_COM1", node);

    rte::PortFault fault;
    {
        // Lives for the opening alone, so the checks and the removal of the directory run as root
        // again.
        const Unprivileged nobody;
        EXPECT_EQ(Open(1, &fault), nullptr);
    }
    EXPECT_EQ(fault.code, rte::ErrCannotOpen);
    const std::string &text = fault.why;
    EXPECT_TRUE(Holds(text, "COM1 is " + node + ": Permission denied.\n"));
    EXPECT_TRUE(Holds(text, "It belongs to the group dialout, and you are not in it."));
    EXPECT_TRUE(Holds(text, "\n    sudo usermod -aG dialout $USER\nthen log out and in again."));
}

// Every kind of failure, with what the system would have told.
TEST(OpenFailureText, SaysWhyAndWhatToDo) {
    // The facts are filled in by hand and no device is touched, so cases that are hard to bring
    // about, such as an I/O error, can be checked word for word.
    rte::detail::OpenFailure base;
    base.port = 1;
    base.device = "/dev/ttyUSB0";
    base.portsFile = "/home/op/.config/varnik-scope/ports.conf";
    struct Case {
        const char *what;
        void (*set)(rte::detail::OpenFailure &);
        std::string expected;
    };
    const Case cases[] = {
        {"not in the group",
         [](rte::detail::OpenFailure &f) {
             // Both group flags keep their defaults, which stand for a user who is not in the
             // group, now or after a new login.
             f.error = EACCES;
             f.group = "dialout";
         },
         "COM1 is /dev/ttyUSB0: Permission denied.\nIt belongs to the group dialout, and you are "
         "not in it. Add yourself with\n    sudo usermod -aG dialout $USER\nthen log out and in "
         "again."},
        {"added, not yet logged in again",
         [](rte::detail::OpenFailure &f) {
             // Membership after the next login but not now means that the group was added during
             // this session, so the advice is to log in again and not to run usermod.
             f.error = EACCES;
             f.group = "uucp";
             f.inGroupAfterLogin = true;
         },
         "COM1 is /dev/ttyUSB0: Permission denied.\nYou were added to its group uucp, but this "
         "session started before that: log out and in again."},
        {"in the group, which may not use it",
         [](rte::detail::OpenFailure &f) {
             // The user is in the group, but mode 0600 has 0 in its group digit, so joining the
             // group would not help and the text turns to a udev rule.
             f.error = EACCES;
             f.group = "dialout";
             f.mode = 0600;
             f.inGroupNow = f.inGroupAfterLogin = true;
         },
         "COM1 is /dev/ttyUSB0: Permission denied.\nYou are in its group dialout, but the group "
         "may not read and write it (mode 0600). A udev rule can give the group access "
         "(MODE=\"0660\"), see the README."},
        {"busy, held by two others",
         [](rte::detail::OpenFailure &f) {
             // Several holders are joined in one sentence, each with its process number and its
             // name in brackets.
             f.error = EBUSY;
             f.holders = {{4711, "minicom"}, {4712, "screen"}};
         },
         "COM1 is /dev/ttyUSB0: Device or resource busy.\nIt is in use by processes 4711 "
         "(minicom), 4712 (screen). Close that program, or choose another port."},
        {"busy, holder unknown", [](rte::detail::OpenFailure &f) { f.error = EBUSY; },
         "COM1 is /dev/ttyUSB0: Device or resource busy.\nAnother program has it open; the system "
         "does not tell which. Close that program, or choose another port."},
        {"no hardware behind the node",
         [](rte::detail::OpenFailure &f) {
             f.error = EIO;
             f.device = "/dev/sensor";
             f.linkTarget = "ttyUSB0";
         },
         "COM1 is /dev/sensor, a link to ttyUSB0: Input/output error.\nCheck that the adapter is "
         "plugged in and works. Map COM1 to the adapter's device: start the program with "
         "VARNIK_COM1=<device>, or put the line COM1=<device> into "
         "/home/op/.config/varnik-scope/ports.conf."},
        {"a device named directly, not by a port number",
         [](rte::detail::OpenFailure &f) {
             // Port 0 means that no port number is involved: the text drops "COM1 is" and the
             // advice on mapping.
             f.port = 0;
             f.error = ENOENT;
         },
         "/dev/ttyUSB0: No such file or directory.\nPlug in the sensor's adapter, or choose the "
         "port it appears as."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a fresh copy, so what one case sets does not reach the next.
        rte::detail::OpenFailure f = base;
        c.set(f);
        EXPECT_EQ(rte::detail::ExplainOpenFailure(f), c.expected);
    }
}

TEST_F(PortsTest, HoldersOfADeviceAreFoundByTheirOpenFiles) {
    Pty pty;
    ASSERT_EQ(symlink(pty.slave.c_str(), Path("sensor").c_str()), 0);
    QProcess holder;
    // The child gets the slave as its standard input. The test itself keeps just the master open,
    // so sleep has to be the single holder found.
    holder.setStandardInputFile(QString::fromStdString(pty.slave));
    holder.start("sleep", {"30"});
    // Once started, the child runs sleep, so its name can be compared below.
    ASSERT_TRUE(holder.waitForStarted());
    // Asks by the link, while the child opened the slave by its own name, so the search must
    // follow the link to the device.
    const auto holders = rte::detail::DeviceHolders(Path("sensor"));
    // Read before the kill, because processId returns 0 once the process has ended.
    const qint64 pid = holder.processId();
    holder.kill();
    holder.waitForFinished();
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].pid, pid);
    EXPECT_EQ(holders[0].name, "sleep");
    // A device that does not exist has an empty list of holders; it is no error.
    EXPECT_TRUE(rte::detail::DeviceHolders(Path("missing")).empty());
}

// The ring on the panel, with port 1 served by the virtual sensor.
class PortRingTest : public testenv::WithSim<> {
  protected:
    // Gives null if the control is not a PortRing, which the first test checks before it uses the
    // ring.
    static rte::PortRing *Ring() {
        return qobject_cast<rte::PortRing *>(
            rte::CtrlWidget(varnik::panel::panel, id::EditConnect));
    }
    static std::string Tooltip() {
        std::string text;
        rte::GetCtrlAttribute(varnik::panel::panel, id::DispStatus, rte::AttrTooltipText, &text);
        return text;
    }
};

TEST_F(PortRingTest, OpeningTheRingRelabelsItsItemsAndKeepsThePort) {
    rte::PortRing *ring = Ring();
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->count(), 16);
    // Sets the value without committing it, so the ring shows port 3 while the connection stays on
    // port 1.
    ASSERT_EQ(rte::SetCtrlVal(varnik::panel::panel, id::EditConnect, 3), 0);
    // Set after the panel was built, so the label expected below can come only from the opening of
    // the ring.
    const ScopedEnv com3("VARNIK_COM3", dir.filePath("later").toStdString());
    ring->showPopup();
    ring->hidePopup();
    // The item at index i carries port i + 1, and new labels must not disturb that: index 2 is
    // still port 3.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ring->itemData(i).toInt(), i + 1);
    EXPECT_EQ(ring->itemText(0).toStdString(), "COM1  " + linkPath + "  pseudo-terminal");
    EXPECT_EQ(ring->itemText(2).toStdString(),
              "COM3  " + dir.filePath("later").toStdString() + "  (not found)");
    uint16_t port = 0;
    rte::GetCtrlVal(varnik::panel::panel, id::EditConnect, &port);
    EXPECT_EQ(port, 3);
    EXPECT_EQ(varnik::panel::conn.com, 1); // opening the ring commits nothing

    // An adapter plugged in after start shows up at the next opening.
    ASSERT_EQ(symlink(linkPath.c_str(), dir.filePath("later").toLocal8Bit().constData()), 0);
    // The variable is the same as before and only the file system has changed, so this opening
    // must look at the device afresh.
    ring->showPopup();
    ring->hidePopup();
    EXPECT_EQ(ring->itemText(2).toStdString(),
              "COM3  " + dir.filePath("later").toStdString() + "  pseudo-terminal");
}

TEST_F(PortRingTest, StatusTooltipExplainsAFailedPortUntilAGoodOne) {
    const std::string missing = dir.filePath("missing").toStdString();
    const ScopedEnv com2("VARNIK_COM2", missing);
    rte::SetCtrlVal(varnik::panel::panel, id::EditConnect, 2);
    // Commit makes the choice take effect, unlike SetCtrlVal alone: the port is tried, and the
    // status and its tooltip report the outcome.
    Commit(id::EditConnect);
    EXPECT_EQ(Status(), "No serial port found");
    EXPECT_TRUE(Holds(Tooltip(), "COM2 is " + missing + ": No such file or directory."));

    rte::SetCtrlVal(varnik::panel::panel, id::EditConnect, 1);
    Commit(id::EditConnect);
    // Port 1 leads to the virtual sensor, so the status shows the ident it reports, and the
    // explanation left by port 2 must be gone.
    EXPECT_EQ(Status(), varnik::sim::Sensor{}.ident);
    EXPECT_EQ(Tooltip(), "");
}

} // namespace
