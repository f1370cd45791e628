// The fault campaign against the virtual sensor: whatever goes wrong on the
// line during start-up, GET, SEND and GO shows "TIMEOUT" and one timeout
// warning per failed exchange, keeps the last good values, and the next
// exchange after the fault works again.
#include "app/startup.h"
#include "command/parafile.h"
#include "link/failures.h"
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/utility.h"
#include "teach/teach_table.h"
#include "tests/support/sim_fixture.h"
#include "view/live_display.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace varnik;
using namespace varnik::link;
using varnik::panel::conn;
using namespace varnik::rte;
namespace id = panel::id;
using std::chrono::milliseconds;

namespace {

// The reply wait, and replies late enough to count and to fail, with room for
// a busy machine on either side; in milliseconds.
constexpr int ReplyWait = 2000, JustInTime = 1600, TooLate = 2400;
const std::string SimIdent = "VIRTUAL RGB COLOUR SENSOR  SIM 1.0";

constexpr int settingControls[] = {id::SlidePower,   id::EditPmod,    id::EditAverage,
                                   id::Evalmode,     id::EditHold,    id::EditIntlim,
                                   id::EditMaxcolNo, id::EditOutmode, id::EditTrigger};
constexpr int liveDisplays[] = {id::DispRED, id::DispGREEN, id::DispBLUE, id::DispX,
                                id::DispY,   id::DispINT,   id::DispCOL};
uint16_t *const liveValues[] = {&conn.dataR, &conn.dataG,   &conn.dataB,  &conn.dataX,
                                &conn.dataY, &conn.dataINT, &conn.dataCOL};

// Everything a failed exchange must leave alone: the image, the settings and
// the teach table, the live values and their history, and what the panel
// shows of them.
std::vector<double> Everything() {
    std::vector<double> all(std::begin(conn.pp), std::end(conn.pp));
    for (uint16_t v : {conn.power, conn.pmod, conn.average, conn.evalmode, conn.hold, conn.intlim,
                       conn.maxcolno, conn.outmode, conn.trigger})
        all.push_back(v);
    for (const auto &row : teach::ctt)
        all.insert(all.end(), std::begin(row), std::end(row));
    for (const uint16_t *v : liveValues)
        all.push_back(*v);
    all.insert(all.end(), std::begin(view::alldata), std::end(view::alldata));
    for (int control : settingControls) {
        int v = 0;
        GetCtrlVal(panel::panel, control, &v);
        all.push_back(v);
    }
    for (int control : liveDisplays) {
        int v = 0;
        GetCtrlVal(panel::panel, control, &v);
        all.push_back(v);
    }
    for (int row = 1; row <= teach::TableRows; ++row) {
        for (int column = 1; column <= teach::TableColumns; ++column)
            all.push_back(testenv::CellValue(column, row));
    }
    return all;
}

// The exchanges a fault can hit.
enum class Exchange {
    StartIdent, // start-up: the identification request
    StartPara,  // start-up: the parameter read after a good identification
    Get,
    Go, // the third measurement of a GO
};

const char *Name(Exchange e) {
    switch (e) {
    case Exchange::StartIdent: return "start-up identification";
    case Exchange::StartPara: return "start-up parameter read";
    case Exchange::Get: return "GET";
    case Exchange::Go: return "GO";
    }
    return "";
}

int OrderOf(Exchange e) {
    switch (e) {
    case Exchange::StartIdent: return 7;
    case Exchange::Go: return 5;
    default: return 3;
    }
}

class FaultTest : public testenv::WithSim<> {
  protected:
    // Presses GO and STOP once `cycles` measurements were requested; polling
    // may end before that. Keeps Everything() as it was after each cycle, by
    // the measurements requested until then.
    void Stream(int cycles) {
        QTimer stop;
        const int until = Measurements() + cycles;
        afterCycle.clear();
        QObject::connect(&stop, &QTimer::timeout, [&] {
            afterCycle.try_emplace(Measurements(), Everything());
            if (Measurements() >= until) Commit(id::ButtonStop);
        });
        stop.start(0);
        Commit(id::ButtonGo);
    }
    // The reply to the nth measurement request (from 1) since the last clear.
    std::vector<uint8_t> MeasurementReply(int n) const {
        for (const sim::Request &r : sim->Requests())
            if (r.bytes[3] == 5 && --n == 0) return r.reply;
        return {};
    }
    static std::vector<uint8_t> LiveBytes() {
        std::vector<uint8_t> bytes;
        for (const uint16_t *v : liveValues) {
            bytes.push_back(static_cast<uint8_t>(*v >> 8));
            bytes.push_back(static_cast<uint8_t>(*v & 0xFF));
        }
        return bytes;
    }
    // A sensor RAM that differs from what the program holds, so that any
    // word a failed read let through shows.
    void ChangeSimRam() {
        sim->WithSensor([](sim::Sensor &s) {
            s.ram[0] = 777;
            s.ram[2] = 9;
            s.ram[15] = 3333;
            s.ram[89] = 4444;
        });
    }
    // Runs the exchange with the fault in place.
    void Run(Exchange e) {
        switch (e) {
        case Exchange::StartIdent:
        case Exchange::StartPara: conn.InitRS232(conn.com); break;
        case Exchange::Get: Commit(id::ButtonGet); break;
        case Exchange::Go: Stream(5); break;
        }
    }
    // The good state the exchange starts from: after start-up the panel file's
    // values, otherwise a connection made and two measurements shown.
    void Prepare(Exchange e) {
        if (e == Exchange::Get || e == Exchange::Go) conn.InitRS232(conn.com);
        ChangeSimRam();
        sim->ClearRequests();
    }
    // The same exchange again, with the fault gone, shows the sensor's values.
    // A reply that came too late has arrived by then.
    void ExpectRecovery(Exchange e, int lateBy = 0) {
        sim->SetFault({});
        testenv::Settle(300 + lateBy); // the operator closes the warning
        sim->ClearRequests();
        switch (e) {
        case Exchange::StartIdent:
        case Exchange::StartPara:
            SetCtrlVal(panel::panel, id::EditConnect, 1);
            Commit(id::EditConnect);
            EXPECT_EQ(Status(), SimIdent);
            EXPECT_EQ(Orders(), (std::vector<int>{7, 3}));
            [[fallthrough]];
        case Exchange::Get: {
            if (e == Exchange::Get) Commit(id::ButtonGet);
            const sim::Image ram = SimRam();
            EXPECT_EQ(testenv::ProgramImage(), std::vector<uint16_t>(ram.begin(), ram.end()));
            EXPECT_EQ(conn.power, 777);
            break;
        }
        case Exchange::Go:
            Stream(3);
            EXPECT_EQ(Measurements(), 3);
            EXPECT_EQ(LiveBytes(), MeasurementReply(3));
            break;
        }
    }
    std::map<int, std::vector<double>> afterCycle;
};

TEST_F(FaultTest, EveryFailedExchangeWarnsOnceKeepsTheValuesAndRecovers) {
    struct Case {
        Exchange exchange;
        sim::Fault fault;
        int delay; // ms, for a delayed reply
    };
    // Extra and missing bytes at the identification and at GET, and an extra
    // byte in GO, are checked with the byte counts in the transaction and
    // polling tests; hang-ups in GET and GO there as well.
    const Case cases[] = {
        {Exchange::StartPara, sim::Fault::NoReply, 0},
        {Exchange::Go, sim::Fault::NoReply, 0},
        {Exchange::StartPara, sim::Fault::ShortReply, 0},
        {Exchange::Go, sim::Fault::ShortReply, 0},
        {Exchange::StartPara, sim::Fault::ExtraByte, 0},
        {Exchange::StartIdent, sim::Fault::Delayed, TooLate},
        {Exchange::StartPara, sim::Fault::Delayed, TooLate},
        {Exchange::Get, sim::Fault::Delayed, TooLate},
        {Exchange::Go, sim::Fault::Delayed, TooLate},
        {Exchange::StartIdent, sim::Fault::HangUp, 0},
        {Exchange::StartPara, sim::Fault::HangUp, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(Name(c.exchange)) + ", fault " + std::to_string(int(c.fault)));
        popups.messages.clear();
        Prepare(c.exchange);
        sim->SetFault({c.fault, OrderOf(c.exchange), c.exchange == Exchange::Go ? 3 : 1,
                       milliseconds(c.delay)});
        SetCtrlVal(panel::panel, id::DispStatus, "before");
        std::vector<double> before = Everything();
        Run(c.exchange);

        EXPECT_EQ(Status(), "TIMEOUT");
        EXPECT_EQ(Timeouts(), 1);
        EXPECT_EQ(popups.messages.size(), 1u);
        EXPECT_EQ(conn.poll, 0);
        if (c.exchange == Exchange::Go) {
            ASSERT_EQ(Measurements(), 3) << "the failed cycle ends polling";
            EXPECT_EQ(LiveBytes(), MeasurementReply(2)) << "the last good measurement stays";
            before = afterCycle.at(2);
        }
        EXPECT_EQ(Everything(), before);
        if (c.exchange == Exchange::StartIdent) {
            EXPECT_EQ(Orders(), std::vector<int>{7}) << "no parameter read follows";
        }
        ExpectRecovery(c.exchange, c.delay > 0 ? c.delay - ReplyWait : 0);
        EXPECT_EQ(Timeouts(), 1);
    }
}

TEST_F(FaultTest, ReplyJustInsideTheWaitCounts) {
    for (Exchange e : {Exchange::StartIdent, Exchange::StartPara, Exchange::Get, Exchange::Go}) {
        SCOPED_TRACE(Name(e));
        Prepare(e);
        sim->SetFault(
            {sim::Fault::Delayed, OrderOf(e), e == Exchange::Go ? 3 : 1, milliseconds(JustInTime)});
        SetCtrlVal(panel::panel, id::DispStatus, "before");
        Run(e);
        EXPECT_EQ(Timeouts(), 0);
        if (e == Exchange::Go) {
            EXPECT_GE(Measurements(), 5) << "polling went on";
            continue;
        }
        EXPECT_EQ(Status(), e == Exchange::Get ? "before" : SimIdent);
        const sim::Image ram = SimRam();
        EXPECT_EQ(testenv::ProgramImage(), std::vector<uint16_t>(ram.begin(), ram.end()));
    }
}

// Identification and parameter replies carry no check: random bytes of the
// right length are a reply like any other. The program must take any of them
// without harm and show the sensor's values again once the line is clean.
// (Damaged measurement replies are refused; the polling tests show how.)
TEST_F(FaultTest, RandomBytesOfTheRightLengthAreTakenAndThenReplaced) {
    sim::PtyServer::Options options;
    options.seed = testenv::TestSeed(7);
    SCOPED_TRACE(testing::Message() << "seed " << options.seed << " (VARNIK_TEST_SEED)");
    StartSim(options);
    for (Exchange e : {Exchange::StartIdent, Exchange::StartPara, Exchange::Get}) {
        SCOPED_TRACE(Name(e));
        Prepare(e);
        sim->SetFault({sim::Fault::Garbage, OrderOf(e), 1});
        Run(e);
        EXPECT_EQ(Timeouts(), 0);
        EXPECT_NE(Status(), "TIMEOUT");
        ExpectRecovery(e);
        EXPECT_EQ(Timeouts(), 0);
    }
}

TEST_F(FaultTest, AdapterPulledOutWhilePollingThenPluggedBackIn) {
    conn.InitRS232(1);
    sim->ClearRequests();
    QTimer pull;
    QObject::connect(&pull, &QTimer::timeout, [&] {
        if (Measurements() >= 3) {
            pull.stop();
            sim->SetPlugged(false);
        }
    });
    pull.start(0);
    Commit(id::ButtonGo);
    EXPECT_EQ(Status(), "TIMEOUT");
    EXPECT_EQ(Timeouts(), 1);
    EXPECT_EQ(LiveBytes(), MeasurementReply(3));

    // SEND fails at the write; a reconnect finds no device and says so.
    Commit(id::ButtonSend);
    EXPECT_EQ(Timeouts(), 2);
    SetCtrlVal(panel::panel, id::EditConnect, 1);
    Commit(id::EditConnect);
    EXPECT_EQ(Status(), "No serial port found");
    EXPECT_EQ(popups.messages.size(), 2u);

    sim->SetPlugged(true);
    sim->ClearRequests();
    Commit(id::EditConnect);
    EXPECT_EQ(Status(), SimIdent);
    Stream(3);
    EXPECT_EQ(LiveBytes(), MeasurementReply(3));
    SetCtrlVal(panel::panel, id::SlidePower, 606);
    const size_t requests = sim->Requests().size();
    Commit(id::ButtonSend);
    ASSERT_TRUE(sim->WaitRequests(requests + 1, 2.0));
    EXPECT_EQ(SimRam()[0], 606);
    EXPECT_EQ(Timeouts(), 2);
}

// Without KEEP GOING, GO that ended when the sensor's adapter was pulled out
// works again once it is back, with no new choice of PORT: GO opens the port
// again and finds the sensor. The status tooltip said what to check.
TEST_F(FaultTest, GoAfterTheAdapterCameBackNeedsNoNewPortChoice) {
    conn.InitRS232(1);
    conn.transbeg = 0;
    Once([this] { return Measurements() >= 3; }, [this] { sim->SetPlugged(false); });
    Commit(id::ButtonGo);
    ASSERT_EQ(Status(), "TIMEOUT");
    std::string tip;
    GetCtrlAttribute(panel::panel, id::DispStatus, AttrTooltipText, &tip);
    // The request may find the device gone, or the reply may not come.
    EXPECT_EQ(tip, std::string("TIMEOUT: ") + conn.szFailure + '\n' + conn.szAdvice);
    EXPECT_TRUE(conn.szAdvice == std::string(AdviceCutRequest) ||
                conn.szAdvice == std::string(AdviceNoReply))
        << conn.szAdvice;

    sim->SetPlugged(true);
    sim->ClearRequests();
    Stream(3);
    const std::vector<int> orders = Orders();
    ASSERT_GE(orders.size(), 4u);
    EXPECT_EQ(orders[0], 7) << "the sensor is asked who it is first";
    EXPECT_EQ(Measurements(), static_cast<int>(orders.size()) - 1);
    EXPECT_EQ(Status(), SimIdent);
    EXPECT_EQ(testenv::TransferNote(), "reconnected");
    EXPECT_EQ(Timeouts(), 1);
}

// The README's table of what TIMEOUT means tells what to check in the words
// of the status tooltip and varnik-ctl.
TEST(FailureTexts, TheReadmeTellsWhatToCheckInTheProgramsWords) {
    const std::string readme = testenv::ReadFile(testenv::SourcePath("README.md"));
    ASSERT_FALSE(readme.empty());
    for (const char *advice :
         {AdviceNoReply, AdviceCutReply, AdviceLongReply, AdviceDamaged, AdviceCutRequest})
        EXPECT_NE(readme.find(std::string("| ") + advice + " |"), std::string::npos) << advice;
}

TEST_F(FaultTest, PortHeldByASecondProgramOpensOnceItIsFree) {
    QProcess other; // a second copy of the program, which takes port 1 first
    other.start(QCoreApplication::applicationDirPath() + "/varnik-scope", {});
    ASSERT_TRUE(other.waitForStarted(5000));
    ASSERT_TRUE(sim->WaitRequests(2, 10.0)) << "the other copy reads the sensor";
    sim->ClearRequests();
    conn.InitRS232(1);
    EXPECT_EQ(Status(), "Cannot open port");
    EXPECT_TRUE(popups.messages.empty());
    EXPECT_TRUE(sim->Requests().empty());

    other.kill();
    ASSERT_TRUE(other.waitForFinished(5000));
    conn.InitRS232(1);
    EXPECT_EQ(Status(), SimIdent);
    EXPECT_EQ(Orders(), (std::vector<int>{7, 3}));
}

// Parameter files that are refused, and saves that cannot be completed.
class FileFaultTest : public testenv::PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        conn.target = DATFILE;
        std::fill(std::begin(conn.pp), std::end(conn.pp), 3);
        SetCtrlVal(panel::panel, id::SlidePower, 555);
        SetTableCellVal(panel::panel, id::TeachTable, MakePoint(2, 4), 1111);
    }
    std::string Path(const char *name) const { return dir.filePath(name).toStdString(); }
    static std::string GoodSet() {
        std::string text;
        for (int i = 0; i < ImageWords; ++i)
            text += std::to_string(1000 + i) + "\n";
        return text;
    }
    // The only message is the file warning, and it names the reason.
    void ExpectWarning(const char *what, const std::string &path, const std::string &reason) {
        ASSERT_EQ(popups.messages.size(), 1u);
        EXPECT_EQ(popups.messages[0].title, "INFO");
        EXPECT_EQ(popups.messages[0].text,
                  std::string(" ATTENTION! \n \n ") + what + " \n " + path + " \n " + reason);
    }
    QTemporaryDir dir;
};

// Checks file access as an ordinary user would, also when the tests run as
// root: a file system uid other than 0 drops root's permission overrides for
// this thread.
class AsOrdinaryUser {
  public:
    AsOrdinaryUser() { ::setfsuid(65534); }
    ~AsOrdinaryUser() { ::setfsuid(0); }
};

// A small file system of its own, for a disk that fills up or is read-only.
class ScratchDisk {
  public:
    ScratchDisk(std::string path, const char *size) : path_(std::move(path)) {
        const std::string options = std::string("size=") + size;
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~ScratchDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    const std::string &Why() const { return why_; }
    bool MakeReadOnly() {
        return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Writes a file until the disk is full.
    void Fill() {
        std::ofstream out(path_ + "/filler", std::ios::binary);
        const std::string block(512, 'x');
        while (out.write(block.data(), block.size()) && out.flush()) {
        }
    }

  private:
    std::string path_;
    bool mounted_ = false;
    std::string why_;
};

TEST_F(FileFaultTest, RefusedFileChangesNeitherImageNorVariablesNorPanel) {
    struct Case {
        const char *name;
        std::string content;
        std::string reason;
        bool unreadable;
    };
    const std::string binary("\x7f"
                             "ELF\x02\x01\x01\0\0\xff\xfe\r\n",
                             14);
    const Case cases[] = {
        {"binary.dat", binary + GoodSet(),
         "line 1: \"?ELF???????\" is not an unsigned decimal number", false},
        {"unreadable.dat", GoodSet(), "cannot open the file: Permission denied", true},
    };
    ::chmod(dir.path().toLocal8Bit().constData(), 0755); // the operator may look in
    const std::vector<double> before = Everything();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        popups.messages.clear();
        const std::string path = Path(c.name);
        testenv::WriteFile(path, c.content);
        if (c.unreadable) ::chmod(path.c_str(), 0);
        popups.fileAnswers.push_back(path);
        {
            const AsOrdinaryUser user;
            command::ReadParaFromFile();
        }
        ExpectWarning("PARAMETER FILE NOT LOADED", path, c.reason);
        EXPECT_EQ(Everything(), before);
    }
    popups.messages.clear();
    popups.fileAnswers.push_back(dir.path().toStdString());
    command::ReadParaFromFile();
    ExpectWarning("PARAMETER FILE NOT LOADED", dir.path().toStdString(), "this is a folder");
    EXPECT_EQ(Everything(), before);
}

TEST_F(FileFaultTest, SaveOntoAFullOrReadOnlyDiskKeepsTheOldFile) {
    struct Case {
        const char *what;
        bool readOnly;
        const char *reason;
    };
    const Case cases[] = {{"full disk", false, "No space left on device"},
                          {"read-only folder", true, "Read-only file system"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        popups.messages.clear();
        QTemporaryDir mountPoint;
        ScratchDisk disk(mountPoint.path().toStdString(), "64k");
        if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.Why();
        const std::string file = mountPoint.filePath("init.dat").toStdString();
        const std::string old = GoodSet();
        testenv::WriteFile(file, old);
        if (c.readOnly)
            ASSERT_TRUE(disk.MakeReadOnly());
        else
            disk.Fill();
        popups.fileAnswers.push_back(file);
        command::SendParaToFile();
        ExpectWarning("PARAMETER FILE NOT SAVED", file,
                      std::string("cannot write the file: ") + c.reason);
        EXPECT_EQ(testenv::ReadFile(file), old);
        const QStringList left = QDir(mountPoint.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left.size(), c.readOnly ? 1 : 2)
            << "no temporary file is left: " << left.join(' ').toStdString();
    }
}

} // namespace
