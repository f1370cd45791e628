// The change log: the lines of SEND to RAM and EEPROM and of file saves, a
// full log moved aside, and a log that cannot be written.
#include "link/change_log.h"
#include "link/image.h"
#include "command/parafile.h"
#include "link/transactions.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "tests/support/sim_fixture.h"

#include <filesystem>
#include <regex>

using namespace varnik;
using namespace varnik::link;
using testenv::Lines;
using testenv::ScopedEnv;
namespace id = panel::id;

namespace {

const std::string SimIdent = "VIRTUAL RGB COLOUR SENSOR  SIM 1.0";

// A log line without its time, which must begin it.
std::string WithoutTime(const std::string &line) {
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
    const std::string head = "T\tRAM\t/dev/ttyUSB0\tRGB?SENSOR \xC2\xB5\t";
    EXPECT_EQ(ChangeLines("T", "RAM", writer, before, after),
              (std::vector<std::string>{head + "0\tpower\t500\t321\n", head + "9\t\t0\t5\n",
                                        head + "27\trow 2 CTO\t0\t4\n"}));
    EXPECT_TRUE(ChangeLines("T", "RAM", writer, after, after).empty()) << "nothing changed";
    EXPECT_EQ(ChangeLines("T", "/tmp/a\tb.dat", {}, nullptr, after),
              std::vector<std::string>{"T\t/tmp/a?b.dat\t\t\t\twhole set written\t\t\n"});
}

class ChangeLogTest : public testenv::WithSim<> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        data_.emplace("XDG_DATA_HOME", Path("data"));
    }
    void TearDown() override {
        data_.reset();
        WithSim::TearDown();
    }
    std::string Path(const std::string &name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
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
    void Send(uint16_t toTarget, const std::string &file = {}) {
        target = toTarget;
        if (!file.empty()) popups.fileAnswers.push_back(file);
        Commit(id::ButtonSend);
    }

  private:
    std::optional<ScopedEnv> data_;
};

TEST_F(ChangeLogTest, SendsAndSavesLogWhatChangedSinceTheTargetWasLastReadOrWritten) {
    EXPECT_EQ(LogPath(), Path("data") + "/varnik-scope/changes.log");
    InitRS232(1); // reads RAM
    const std::string sensor = "\t" + linkPath + "\t" + SimIdent + "\t";
    const std::string file = Path("line-3.dat");
    struct Step {
        const char *what;
        std::function<void()> act;
        std::vector<std::string> lines; // what the step adds to the log
    };
    const Step steps[] = {
        {"SEND to RAM after the start's GET",
         [&] {
             rte::SetCtrlVal(panel::panel, id::SlidePower, 321);
             Send(RAM);
         },
         {"RAM" + sensor + "0\tpower\t500\t321"}},
        {"the same again", [&] { Send(RAM); }, {}},
        {"SEND to EEPROM, never read",
         [&] { Send(EEPROM); },
         {"EEPROM" + sensor + "\twhole set written\t\t"}},
        {"SEND to EEPROM after its read-back",
         [&] {
             testenv::SetCellValue(3, 3, 180); // row 2 CTO
             Send(EEPROM);
         },
         {"EEPROM" + sensor + "27\trow 2 CTO\t0\t180"}},
        {"a new file", [&] { Send(DATFILE, file); }, {file + sensor + "\twhole set written\t\t"}},
        {"the file again, two words changed",
         [&] {
             rte::SetCtrlVal(panel::panel, id::EditAverage, 8);
             testenv::SetCellValue(5, 15, 65535); // row 14 ITO
             Send(DATFILE, file);
         },
         {file + sensor + "2\taverage\t4\t8", file + sensor + "89\trow 14 ITO\t0\t65535"}},
        {"SEND to RAM after a file was loaded",
         [&] {
             target = DATFILE;
             popups.fileAnswers.push_back(file);
             command::ReadParaFromFile();
             Send(RAM);
         },
         {"RAM" + sensor + "2\taverage\t4\t8", "RAM" + sensor + "27\trow 2 CTO\t0\t180",
          "RAM" + sensor + "89\trow 14 ITO\t0\t65535"}},
    };
    std::vector<std::string> expected;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        expected.insert(expected.end(), s.lines.begin(), s.lines.end());
        EXPECT_EQ(Logged(), expected);
    }
    EXPECT_TRUE(popups.messages.empty());
    EXPECT_EQ(TransferLine().find("change log"), std::string::npos);
}

// A new connection may have a new sensor behind it.
TEST_F(ChangeLogTest, ANewConnectionForgetsWhatTheSensorHeld) {
    InitRS232(1); // reads RAM
    target = EEPROM;
    InitRS232(1); // reads the EEPROM
    Send(RAM);
    EXPECT_EQ(Logged(), std::vector<std::string>{"RAM\t" + linkPath + "\t" + SimIdent +
                                                 "\t\twhole set written\t\t"});
}

TEST_F(ChangeLogTest, AFullLogBecomesChangesLog1) {
    std::filesystem::create_directories(Path("data/varnik-scope"));
    const uint16_t before[ImageWords] = {}, after[ImageWords] = {7};
    const std::string line = ChangeLines("2024-03-05T14:07:09", RamTarget, {}, before, after)[0];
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
        testenv::WriteFile(LogPath() + ".1", "an older log\n");
        KnowImage(RamTarget, before);
        EXPECT_EQ(LogWrite(RamTarget, {}, after), "");
        const std::string log = testenv::ReadFile(LogPath());
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(WithoutTime(Lines(log).back()), WithoutTime(line.substr(0, line.size() - 1)));
        EXPECT_EQ(log.size(), c.moved ? line.size() : ChangeLogLimit);
        EXPECT_EQ(testenv::ReadFile(LogPath() + ".1"), c.moved ? c.log : "an older log\n");
    }
}

TEST_F(ChangeLogTest, ALogThatCannotBeWrittenNeverStopsASendAndIsToldOnce) {
    InitRS232(1);
    testenv::WriteFile(Path("file"), "");
    const ScopedEnv blocked("XDG_DATA_HOME", Path("file") + "/data"); // under a file
    const std::string told = " | change log not written: " + Path("file") +
                             "/data/varnik-scope/changes.log: Not a directory";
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
        if (c.writable) writable.emplace("XDG_DATA_HOME", Path("data"));
        rte::SetCtrlVal(panel::panel, id::SlidePower, c.power);
        const size_t requests = sim->Requests().size();
        Send(RAM);
        ASSERT_TRUE(sim->WaitRequests(requests + 1, 2.0));
        EXPECT_EQ(SimRam()[0], c.power) << "sent all the same";
        EXPECT_EQ(testenv::TransferNote(), "SEND to RAM done");
        const std::string line = TransferLine();
        EXPECT_EQ(
            line.substr(line.find(" | ") == std::string::npos ? line.size() : line.find(" | ")),
            c.remark);
    }
    EXPECT_EQ(
        Logged(Path("data") + "/varnik-scope/changes.log"),
        std::vector<std::string>{"RAM\t" + linkPath + "\t" + SimIdent + "\t0\tpower\t302\t303"});
    EXPECT_TRUE(popups.messages.empty());
}

} // namespace
