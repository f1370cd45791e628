// The change log: the lines of SEND to RAM and EEPROM and of file saves, a
// full log moved aside, and a log that cannot be written.
#include "command/parafile.h"
#include "link/change_log.h"
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/serial.h"
#include "tests/support/sim_fixture.h"

#include <filesystem>
#include <regex>

using namespace varnik;
using namespace varnik::link;
using testenv::Lines;
using testenv::ScopedEnv;
using varnik::panel::conn;
namespace id = panel::id;

namespace {

const std::string SimIdent = "VIRTUAL RGB COLOUR SENSOR  SIM 1.0";

// A log line without its time, which must begin it.
std::string WithoutTime(const std::string &line) {
    // Compiled once, as every log line passes here. A line without a time comes back as a text
    // saying so, which then shows up in the failed comparison.
    static const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\t(.*))");
    std::smatch m;
    return std::regex_match(line, m, time) ? m[1].str() : "no time in \"" + line + "\"";
}

TEST(ChangeLines, OneLinePerChangedWordOrTheWholeSet) {
    uint16_t before[ImageWords] = {}, after[ImageWords] = {};
    before[0] = 500;
    after[0] = 321;
    after[9] = 5;  // a spare word has no name
    after[27] = 4; // row 2 CTO
    const Writer writer{"/dev/ttyUSB0", "RGB\tSENSOR \xB5"};
    // The tab inside the identification becomes "?", since a tab separates the fields. The byte B5
    // comes out as the two UTF-8 bytes C2 B5.
    const std::string head = "T\tRAM\t/dev/ttyUSB0\tRGB?SENSOR \xC2\xB5\t";
    EXPECT_EQ(
        ChangeLines("T", "RAM", writer, before, after),
        (std::vector<std::string>{head + "0\tpower\t500\t321\tdone\n", head + "9\t\t0\t5\tdone\n",
                                  head + "27\trow 2 CTO\t0\t4\tdone\n"}));
    EXPECT_TRUE(ChangeLines("T", "RAM", writer, after, after).empty()) << "nothing changed";
    // A null image before the write means that the target's content is unknown, so one line stands
    // for the whole set, its word number and old and new values empty. An empty Writer leaves the
    // port and identification empty too.
    EXPECT_EQ(ChangeLines("T", "/tmp/a\tb.dat", {}, nullptr, after),
              std::vector<std::string>{"T\t/tmp/a?b.dat\t\t\t\twhole set written\t\t\tdone\n"});
}

// The last field says for each word whether the EEPROM holds it as written;
// a word read back wrongly gets a line even when the write did not change it.
TEST(ChangeLines, EachLineCarriesTheOutcomeOfItsWord) {
    // What the EEPROM held before, what was sent and what was read back. Words not set below are 0
    // in all three.
    uint16_t known[ImageWords] = {}, sent[ImageWords] = {}, read[ImageWords] = {};
    sent[27] = read[27] = 180; // row 2 CTO, changed and kept
    sent[28] = 1200;           // row 2 INT, changed and stored wrongly
    read[28] = 1201;
    read[5] = 1; // intlim, not changed, stored wrongly
    const std::string head = "T\tEEPROM\t\t\t";
    // With known values, each word that changed or came back wrong gets a line. With a null image,
    // a summary comes first, and then only the wrong words, their old value empty: word 5 was sent
    // as 0 and read as 1.
    const struct {
        const char *what;
        const uint16_t *known;
        WriteOutcome outcome;
        std::vector<std::string> lines;
    } cases[] = {
        {"read back",
         known,
         {.readBack = read},
         {"5\tintlim\t0\t0\tNOT verified: read back 1", "27\trow 2 CTO\t0\t180\tverified",
          "28\trow 2 INT\t0\t1200\tNOT verified: read back 1201"}},
        {"read back over an unknown EEPROM",
         nullptr,
         {.readBack = read},
         {"\twhole set written\t\t\tNOT verified", "5\tintlim\t\t0\tNOT verified: read back 1",
          "28\trow 2 INT\t\t1200\tNOT verified: read back 1201"}},
        {"kept whole", nullptr, {.readBack = sent}, {"\twhole set written\t\t\tverified"}},
        {"not read back",
         known,
         {.failure = NotReadBack},
         {"27\trow 2 CTO\t0\t180\tfailed: not read back",
          "28\trow 2 INT\t0\t1200\tfailed: not read back"}},
        {"not sent", nullptr, {.failure = NotSent}, {"\twhole set written\t\t\tfailed: not sent"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> expected;
        for (const std::string &line : c.lines)
            expected.push_back(head + line + "\n");
        EXPECT_EQ(ChangeLines("T", EepromTarget, {}, c.known, sent, c.outcome), expected);
    }
}

// Runs the program against the simulated sensor with the change log kept in the test's own
// directory.
class ChangeLogTest : public testenv::WithSim<> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        // Without this the log would go to the data directory of whoever runs the tests.
        data_.emplace("XDG_DATA_HOME", Path("data"));
    }
    void TearDown() override {
        data_.reset();
        WithSim::TearDown();
    }
    std::string Path(const std::string &name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // Asked anew at each call, so it follows XDG_DATA_HOME as it is set at that moment. The
    // default argument of Logged does the same.
    static std::string LogPath() { return ChangeLogPath(); }
    // The log's lines without their times.
    static std::vector<std::string> Logged(const std::string &path = LogPath()) {
        std::vector<std::string> lines;
        for (const std::string &line : Lines(testenv::ReadFile(path)))
            lines.push_back(WithoutTime(line));
        return lines;
    }
    static std::string TransferLine() {
        std::string line;
        rte::GetCtrlVal(panel::panel, id::DispTransfer, &line);
        return line;
    }
    // A file name is queued as the answer to the file dialog before the button is pressed. The
    // target stays selected afterwards.
    void Send(uint16_t toTarget, const std::string &file = {}) {
        conn.target = toTarget;
        if (!file.empty()) popups.fileAnswers.push_back(file);
        Commit(id::ButtonSend);
    }

  private:
    // Optional, so that the variable is set after the base SetUp and put back before its TearDown.
    std::optional<ScopedEnv> data_;
};

TEST_F(ChangeLogTest, SendsAndSavesLogWhatChangedSinceTheTargetWasLastReadOrWritten) {
    EXPECT_EQ(LogPath(), Path("data") + "/varnik-scope/changes.log");
    conn.InitRS232(1); // reads RAM
    const std::string sensor = "\t" + linkPath + "\t" + SimIdent + "\t";
    const std::string file = Path("line-3.dat");
    struct Step {
        const char *what;
        std::function<void()> act;
        std::vector<std::string> lines; // what the step adds to the log
        std::vector<int> orders;        // what the sensor was asked
    };
    // The steps build on each other and cannot be reordered: each target is compared with what
    // that same target last held. Of the orders, 1 writes RAM, 2 writes the EEPROM and 4 reads it.
    const Step steps[] = {
        {"SEND to RAM after the start's GET",
         [&] {
             rte::SetCtrlVal(panel::panel, id::SlidePower, 321);
             Send(RAM);
         },
         {"RAM" + sensor + "0\tpower\t500\t321\tdone"},
         {1}},
        {"the same again", [&] { Send(RAM); }, {}, {1}},
        {"SEND to EEPROM, never read: read first",
         [&] { Send(EEPROM); },
         {"EEPROM" + sensor + "0\tpower\t500\t321\tverified"},
         {4, 2, 4}},
        {"SEND to EEPROM after its read-back",
         [&] {
             // The panel's table row is one higher than the row in the log: cell (3, 3) is row 2
             // CTO, word 27, and cell (5, 15) further down is row 14 ITO, word 89.
             testenv::SetCellValue(3, 3, 180); // row 2 CTO
             Send(EEPROM);
         },
         {"EEPROM" + sensor + "27\trow 2 CTO\t0\t180\tverified"},
         {2, 4}},
        {"a new file",
         [&] { Send(DATFILE, file); },
         {file + sensor + "\twhole set written\t\t\tdone"},
         {}},
        {"the file again, two words changed",
         [&] {
             // The first save made the file's content known, so this one lists two words instead
             // of the whole set.
             rte::SetCtrlVal(panel::panel, id::EditAverage, 8);
             testenv::SetCellValue(5, 15, 65535); // row 14 ITO
             Send(DATFILE, file);
         },
         {file + sensor + "2\taverage\t4\t8\tdone",
          file + sensor + "89\trow 14 ITO\t0\t65535\tdone"},
         {}},
        {"SEND to RAM after a file was loaded",
         [&] {
             // Loading a file changes the panel but not what RAM is known to hold. RAM was last
             // sent before the average and both cells were changed, so all three words appear,
             // while power is 321 on both sides.
             conn.target = DATFILE;
             popups.fileAnswers.push_back(file);
             command::ReadParaFromFile();
             Send(RAM);
         },
         {"RAM" + sensor + "2\taverage\t4\t8\tdone", "RAM" + sensor + "27\trow 2 CTO\t0\t180\tdone",
          "RAM" + sensor + "89\trow 14 ITO\t0\t65535\tdone"},
         {1}},
    };
    // Grows with each step, because the log is only added to and is compared whole.
    std::vector<std::string> expected;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        // Leaves only this step's requests for the comparison of orders.
        sim->ClearRequests();
        s.act();
        expected.insert(expected.end(), s.lines.begin(), s.lines.end());
        EXPECT_EQ(Logged(), expected);
        // A SEND to RAM waits for no reply: its frame may still be on the line.
        sim->WaitRequests(s.orders.size(), 2.0);
        EXPECT_EQ(Orders(), s.orders);
    }
    EXPECT_TRUE(popups.messages.empty());
    EXPECT_EQ(TransferLine().find("change log"), std::string::npos);
}

// The log tells what became of each SEND to EEPROM: a word stored wrongly, a
// read-back that did not come, a frame that did not go out. After a failure
// the EEPROM is read again before the next SEND.
TEST_F(ChangeLogTest, AnEepromWriteIsLoggedWithItsOutcome) {
    conn.InitRS232(1);
    // Set after the connection, which therefore read RAM; the EEPROM is still unknown and the
    // first SEND has to begin with order 4.
    conn.target = EEPROM;
    const std::string sensor = "EEPROM\t" + linkPath + "\t" + SimIdent + "\t";
    // Each case starts from what the one before left. The fault makes word 27 read back as 1, and
    // that becomes its known value, so the next SEND logs 1 to 0. The lost read-back leaves the
    // EEPROM unknown, and the third SEND reads it first: it finds power 302 and word 27 at 0, so
    // only power is logged.
    const struct {
        const char *what;
        std::function<void()> fault;
        std::vector<std::string> lines;
        std::vector<int> orders;
    } cases[] = {
        {"a word stored wrongly",
         [&] { sim->WithSensor([](sim::Sensor &s) { s.eepromFault = 27; }); },
         {sensor + "0\tpower\t500\t301\tverified",
          sensor + "27\trow 2 CTO\t0\t0\tNOT verified: read back 1"},
         {4, 2, 4}},
        {"the read-back does not come",
         [&] {
             // Turns the storing fault off, so that only the missing reply to order 4 is tested.
             sim->WithSensor([](sim::Sensor &s) { s.eepromFault = -1; });
             sim->SetFault({sim::Fault::NoReply, 4});
         },
         {sensor + "0\tpower\t301\t302\tfailed: not read back",
          sensor + "27\trow 2 CTO\t1\t0\tfailed: not read back"},
         {2, 4}},
        {"read first again",
         [&] { sim->SetFault({}); },
         {sensor + "0\tpower\t302\t303\tverified"},
         {4, 2, 4}},
    };
    std::vector<std::string> expected;
    // Raised before each use, so the cases send 301, 302 and 303, and each has a changed word to
    // log.
    uint16_t power = 300;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.fault();
        rte::SetCtrlVal(panel::panel, id::SlidePower, ++power);
        testenv::Settle(250); // the last transfer's pacing has run out
        sim->ClearRequests();
        Send(EEPROM);
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(Logged(), expected);
        EXPECT_EQ(Orders(), c.orders);
    }

    // A frame that does not go out whole: the port was taken away.
    conn.ClosePort();
    // The old value in the line is 303, so closing the port does not forget what the last
    // read-back showed.
    rte::SetCtrlVal(panel::panel, id::SlidePower, 304);
    Send(EEPROM);
    EXPECT_EQ(Logged().back(), sensor + "0\tpower\t303\t304\tfailed: not sent");
}

// A new connection may have a new sensor behind it.
TEST_F(ChangeLogTest, ANewConnectionForgetsWhatTheSensorHeld) {
    conn.InitRS232(1); // reads RAM
    conn.target = EEPROM;
    // This connection reads only the EEPROM. RAM has not changed, yet the SEND below logs the
    // whole set, because the values read over the first connection no longer count.
    conn.InitRS232(1); // reads the EEPROM
    Send(RAM);
    EXPECT_EQ(Logged(), std::vector<std::string>{"RAM\t" + linkPath + "\t" + SimIdent +
                                                 "\t\twhole set written\t\t\tdone"});
}

TEST_F(ChangeLogTest, AFullLogBecomesChangesLog1) {
    std::filesystem::create_directories(Path("data/varnik-scope"));
    const uint16_t before[ImageWords] = {}, after[ImageWords] = {7};
    // Built only for its length: the time has a fixed width, so the line LogWrite adds is equally
    // long, here 43 bytes.
    const std::string line = ChangeLines("2024-03-05T14:07:09", RamTarget, {}, before, after)[0];
    // The filler and its newline leave exactly the length of one line below the limit. One more
    // byte and the line no longer fits.
    const std::string full = std::string(ChangeLogLimit - line.size() - 1, 'x') + '\n';
    struct Case {
        const char *what;
        std::string log; // before the write
        bool moved;      // the log became changes.log.1
    };
    const Case cases[] = {{"room for the line, to the byte", full, false},
                          {"one byte short", full + "x", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testenv::WriteFile(LogPath(), c.log);
        // Shows whether a move took place: the older log is replaced by the full one, or stays as
        // it was.
        testenv::WriteFile(LogPath() + ".1", "an older log\n");
        // Word 0 is known as 0 again before each case, so that the 7 written is a change and gives
        // a line.
        conn.KnowImage(RamTarget, before);
        EXPECT_EQ(conn.LogWrite(RamTarget, {}, after), "");
        const std::string log = testenv::ReadFile(LogPath());
        ASSERT_FALSE(log.empty());
        // The two times differ, so both lines are compared without them; Lines has already dropped
        // the newline.
        EXPECT_EQ(WithoutTime(Lines(log).back()), WithoutTime(line.substr(0, line.size() - 1)));
        // After a move the new log holds just this line; otherwise the log is filled to the limit
        // exactly.
        EXPECT_EQ(log.size(), c.moved ? line.size() : ChangeLogLimit);
        EXPECT_EQ(testenv::ReadFile(LogPath() + ".1"), c.moved ? c.log : "an older log\n");
    }
}

TEST_F(ChangeLogTest, ALogThatCannotBeWrittenNeverStopsASendAndIsToldOnce) {
    conn.InitRS232(1);
    // A plain file where a directory is needed makes the log's path impossible to create.
    testenv::WriteFile(Path("file"), "");
    const ScopedEnv blocked("XDG_DATA_HOME", Path("file") + "/data"); // under a file
    const std::string told = " | change log not written: " + Path("file") +
                             "/data/varnik-scope/changes.log: Not a directory";
    // The failure is told once, then kept quiet until a write succeeds; the next failure after
    // that is told again.
    const struct {
        const char *what;
        uint16_t power;
        bool writable;
        std::string remark;
    } cases[] = {
        {"first failure", 301, false, told},
        {"still failing", 302, false, ""},
        {"working again", 303, true, ""},
        {"failing again", 304, false, told},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<ScopedEnv> writable;
        // Overrides the blocked path for this one pass; when the pass ends, the blocked path is
        // back.
        if (c.writable) writable.emplace("XDG_DATA_HOME", Path("data"));
        rte::SetCtrlVal(panel::panel, id::SlidePower, c.power);
        // Counted beforehand, so that the wait below is for this SEND's frame and not an earlier
        // one.
        const size_t requests = sim->Requests().size();
        Send(RAM);
        ASSERT_TRUE(sim->WaitRequests(requests + 1, 2.0));
        EXPECT_EQ(SimRam()[0], c.power) << "sent all the same";
        EXPECT_EQ(testenv::TransferNote(), "SEND to RAM done");
        const std::string line = TransferLine();
        // Takes the line from " | " to its end, or an empty text when there is no remark.
        EXPECT_EQ(
            line.substr(line.find(" | ") == std::string::npos ? line.size() : line.find(" | ")),
            c.remark);
    }
    // The old value is 302, not 500: a SEND whose log line failed still updates what RAM is known
    // to hold. The path is given in full because XDG_DATA_HOME is blocked again here.
    EXPECT_EQ(Logged(Path("data") + "/varnik-scope/changes.log"),
              std::vector<std::string>{"RAM\t" + linkPath + "\t" + SimIdent +
                                       "\t0\tpower\t302\t303\tdone"});
    EXPECT_TRUE(popups.messages.empty());
}

} // namespace
