// REC: live measurements into a CSV file, against the virtual sensor.
#include "app/startup.h"
#include "link/events.h"
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/settings.h"
#include "tests/support/sim_fixture.h"

#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace varnik;
using namespace varnik::link;
using varnik::panel::conn;
using namespace varnik::rte;
namespace id = panel::id;
using testenv::Lines;

namespace {

// A recording that has just been started holds exactly this line, before any measurement has come
// in.
const char Header[] = "time,R,G,B,X,Y,INT,CNo\n";

// Has to be called before GO is committed. That call returns only when polling has ended, and the
// action runs from the event loop meanwhile, so it may refer to the test's local variables.
void After(int milliseconds, std::function<void()> action) {
    QTimer::singleShot(milliseconds, std::move(action));
}

// The measured values of each row, without its time.
std::vector<std::string> RowValues(const std::string &csv) {
    // The outer group takes all seven values with their leading commas, such as
    // `,1200,2100,600,1327,2322,1300,3`, the same shape ReplyValues builds. The time is checked
    // for its format only.
    const std::regex row(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}((,\d+){7}))");
    std::vector<std::string> values;
    const std::vector<std::string> lines = Lines(csv);
    // Starts at 1 to step over the header. A line that does not match is kept as a `bad row`
    // entry, so the comparison fails and shows the text.
    for (size_t i = 1; i < lines.size(); ++i) {
        std::smatch m;
        values.push_back(std::regex_match(lines[i], m, row) ? m[1].str() : "bad row " + lines[i]);
    }
    return values;
}

// The values of the replies to these requests, as rows show them.
std::vector<std::string> ReplyValues(const std::vector<sim::Request> &requests) {
    std::vector<std::string> values;
    for (const sim::Request &r : requests) {
        std::string v;
        // A reply carries seven 16-bit words, high byte first: the bytes 4 and 176 give 4 * 256 +
        // 176 = 1200.
        for (int w = 0; w < 7; ++w)
            v += "," + std::to_string(r.reply.at(2 * w) << 8 | r.reply.at(2 * w + 1));
        values.push_back(v);
    }
    return values;
}

// One button does both: a click while REC is off asks for a file, and a click while it is on ends
// the file. Tests must keep track of which one is due.
void ClickRec() {
    QTest::mouseClick(CtrlWidget(panel::panel, id::ButtonRecord), Qt::LeftButton);
}

std::string TransferLine() {
    std::string line;
    GetCtrlVal(panel::panel, id::DispTransfer, &line);
    return line;
}

int RecValue() {
    // Neither 0 nor 1, so a value that was never read cannot pass for off or on.
    int on = -1;
    GetCtrlVal(panel::panel, id::ButtonRecord, &on);
    return on;
}

sim::PtyServer::Options LineRate() {
    sim::PtyServer::Options options;
    options.lineRate = true;
    return options;
}

class RecordingTest : public testenv::WithSim<> {
  protected:
    // The sensor answers at the line's pace, about ten cycles a second.
    void SetUp() override {
        // The order matters: the simulator must answer before the port is opened, and the requests
        // are cleared last, so that a test compares its rows only with cycles it caused itself.
        WithSim::SetUp();
        StartSim(LineRate());
        conn.InitRS232(1);
        conn.transbeg = 0; // no pacing before GO
        sim->ClearRequests();
    }
    std::string Path(const char *name) const { return dir.filePath(name).toStdString(); }
    std::string RecordTo(const char *name) {
        const std::string file = Path(name);
        // The answer is queued before the click, because the click opens the file dialog and the
        // dialog takes it at once.
        popups.fileAnswers.push_back(file);
        ClickRec();
        return file;
    }
};

TEST_F(RecordingTest, RecordsEveryShownReplyWrittenAtLeastOnceASecond) {
    const std::string file = RecordTo("live.csv");
    EXPECT_EQ(RecValue(), 1);
    EXPECT_EQ(testenv::ReadFile(file), Header);
    size_t rowsWrittenBefore1500 = 0;
    // The header is not a row, hence the minus 1. It is already in the file when GO starts, so the
    // subtraction cannot wrap below zero.
    After(1500, [&] { rowsWrittenBefore1500 = Lines(testenv::ReadFile(file)).size() - 1; });
    After(2000, [] { Commit(id::ButtonStop); });
    Commit(id::ButtonGo);
    EXPECT_GT(rowsWrittenBefore1500, 0u) << "rows do not wait more than a second";

    // Taken before the second GO adds requests of its own; the file is compared with this list
    // again after that run.
    const std::vector<std::string> shown = ReplyValues(MeasurementRequests());
    EXPECT_EQ(RowValues(testenv::ReadFile(file)), shown) << "all rows are written when GO ends";
    EXPECT_NE(TransferLine().find("REC live.csv: " + std::to_string(shown.size()) + " rows"),
              std::string::npos)
        << TransferLine();
    ClickRec();
    EXPECT_EQ(TransferLine().find("REC"), std::string::npos);
    EXPECT_EQ(RecValue(), 0);
    EXPECT_EQ(conn.rec_fd, -1);

    // Another GO without REC adds nothing.
    After(300, [] { Commit(id::ButtonStop); });
    Commit(id::ButtonGo);
    EXPECT_EQ(RowValues(testenv::ReadFile(file)), shown);
    EXPECT_TRUE(popups.messages.empty());
}

// Rows are the replies GO shows: damaged ones, left unshown, are not recorded.
TEST_F(RecordingTest, DamagedRepliesAreNotRecorded) {
    sim->SetFault({sim::Fault::Garbage, 5, 3});
    const std::string file = RecordTo("damaged.csv");
    After(1000, [] { Commit(id::ButtonStop); });
    Commit(id::ButtonGo);
    const std::vector<sim::Request> cycles = MeasurementRequests();
    std::vector<sim::Request> shown;
    // Every third reply was damaged, so the indexes 2, 5, 8 and so on are left out: of seven
    // cycles the rows 0, 1, 3, 4 and 6 remain. Damage this sparse does not end GO.
    for (size_t i = 0; i < cycles.size(); ++i)
        if (i % 3 != 2) shown.push_back(cycles[i]);
    // With fewer than three cycles no damaged reply would have come, and the comparison would
    // prove nothing.
    ASSERT_GE(cycles.size(), 3u);
    EXPECT_EQ(RowValues(testenv::ReadFile(file)), ReplyValues(shown));
}

TEST_F(RecordingTest, DialogOffersADatedFileInTheDataFolder) {
    const std::string data = Path("data");
    // Must be set before the click, as the offered folder is derived from it.
    testenv::ScopedEnv dataEnv("XDG_DATA_HOME", data);
    ClickRec(); // cancelled: nothing is answered
    ASSERT_EQ(popups.fileRequests.size(), 1u);
    const FileSelectRequest &r = popups.fileRequests[0];
    EXPECT_EQ(r.title, "record");
    EXPECT_EQ(r.typeList, "*.csv");
    EXPECT_EQ(r.buttonLabel, FileButtonSave) << "asks before it replaces a file";
    EXPECT_EQ(r.defaultDir, data + "/varnik-scope");
    // The test never makes this folder, so REC has to create it before the dialog opens, even if
    // the dialog is then cancelled.
    EXPECT_TRUE(std::filesystem::is_directory(r.defaultDir));
    // The time of day is six digits without colons, as in varnik-2024-03-05-140709.csv.
    EXPECT_TRUE(std::regex_match(r.defaultFile, std::regex(R"(varnik-\d{4}-\d\d-\d\d-\d{6}\.csv)")))
        << r.defaultFile;
    EXPECT_EQ(RecValue(), 0) << "cancel leaves REC off";
    EXPECT_EQ(conn.rec_fd, -1);
}

// The folder last chosen is offered again, also after a new start; a name
// typed without extension gets ".csv", one with an extension keeps it.
TEST_F(RecordingTest, TheLastFolderIsOfferedAndANameGetsItsExtension) {
    const std::string folder = Path("runs");
    std::filesystem::create_directories(folder);
    // The first pair is spelled out because the list takes its element type from it; the bare
    // braces after it could not supply one.
    for (const auto &[typed, made] :
         {std::pair<std::string, std::string>{"/shift-1", "/shift-1.csv"},
          {"/shift-2.csv", "/shift-2.csv"},
          {"/shift-3.txt", "/shift-3.txt"}}) {
        SCOPED_TRACE(typed);
        popups.fileAnswers.push_back(folder + typed);
        ClickRec();
        ASSERT_EQ(RecValue(), 1);
        EXPECT_EQ(conn.rec_name, folder + made);
        EXPECT_TRUE(std::filesystem::exists(folder + made));
        // Ends this recording, so that the click in the next round opens the dialog again.
        ClickRec();
    }
    // No answer is queued, so this dialog is cancelled, but its request is still kept and shows
    // the folder offered.
    ClickRec();
    ASSERT_FALSE(popups.fileRequests.empty());
    EXPECT_EQ(popups.fileRequests.back().defaultDir, folder);
    EXPECT_NE(testenv::ReadFile(rte::ConfigDir() + "/settings.conf").find(folder),
              std::string::npos)
        << "kept for the next start";
}

TEST_F(RecordingTest, ChoosingAnotherPortEndsTheFile) {
    const std::string file = RecordTo("port.csv");
    std::vector<sim::Request> before;
    // No timer presses Stop here: choosing the port has to end GO by itself. The requests are
    // copied first, so that nothing sent after the port is opened anew gets into the comparison.
    After(500, [&] {
        before = MeasurementRequests();
        Commit(id::EditConnect); // polling ends, the port is opened anew
    });
    Commit(id::ButtonGo);
    EXPECT_EQ(RecValue(), 0);
    EXPECT_EQ(conn.rec_fd, -1);
    EXPECT_EQ(RowValues(testenv::ReadFile(file)), ReplyValues(before));
}

// Does without the fixture because WinMain goes through the whole start of the program. State,
// popup handler and port are therefore set up by hand before it and put back after it.
TEST(RecordingShutdown, ClosingTheWindowEndsTheFile) {
    testenv::ResetAllState();
    testenv::PopupRecorder popups;
    SetPopupHandler(&popups);
    testenv::SimPort port;
    port.OpenSimPort();
    port.StartSim(LineRate());
    const std::string file = port.dir.filePath("closed.csv").toStdString();
    // The zero timer fires once the event loop inside WinMain runs, when there is a panel to
    // click. The timer that closes the window is set before GO, since GO does not return until
    // polling ends.
    QTimer::singleShot(0, [&] {
        popups.fileAnswers.push_back(file);
        ClickRec();
        QTimer::singleShot(800, [] { PanelWidget(panel::panel)->close(); });
        testenv::SimPort::Commit(id::ButtonGo);
    });
    char name[] = "varnik-scope";
    char *argv[] = {name, nullptr};
    EXPECT_EQ(app::WinMain(1, argv), 0);
    EXPECT_EQ(conn.rec_fd, -1);
    const std::vector<std::string> rows = RowValues(testenv::ReadFile(file));
    // Two empty lists would also be equal, so some rows are required first.
    EXPECT_GE(rows.size(), 2u);
    EXPECT_EQ(rows, ReplyValues(port.MeasurementRequests()));
    port.CloseSimPort();
    // The popup recorder is a local variable, and the handler must not point to it after the test
    // returns.
    SetPopupHandler(nullptr);
}

// A device or a pipe is refused before it is opened: writing could block or
// never end.
TEST_F(RecordingTest, AFileThatCannotBeWrittenLeavesRecOffWithTheReason) {
    const std::string pipe = Path("pipe.csv");
    // Nobody reads from this pipe, so opening it for writing in the usual way would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string file;
        std::string why;
    } cases[] = {
        {"/dev/full", "this is a device, not a file"},
        {pipe, "this is a pipe or socket, not a file"},
        {Path("gone/x.csv"), std::string("cannot write the file: ") + std::strerror(ENOENT)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // Each case expects exactly one message, so that of the case before has to go.
        popups.messages.clear();
        popups.fileAnswers.push_back(c.file);
        ClickRec();
        EXPECT_EQ(RecValue(), 0);
        EXPECT_EQ(conn.rec_fd, -1);
        ASSERT_EQ(popups.messages.size(), 1u);
        EXPECT_EQ(popups.messages[0].title, "INFO");
        EXPECT_EQ(popups.messages[0].text,
                  " ATTENTION! \n \n RECORDING NOT STARTED \n " + c.file + " \n " + c.why);
    }
}

// The file system fills up while GO runs: REC goes off, the complete rows
// written until then stay, and polling goes on.
TEST_F(RecordingTest, AFailingWriteKeepsTheRowsWrittenAndPollingGoesOn) {
    const std::string file = RecordTo("full.csv");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with "File too large" instead, and that is the error REC
    // must report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    std::string kept;
    size_t cyclesAtFailure = 0;
    After(1300, [&] {
        kept = testenv::ReadFile(file);
        // Only the soft limit is lowered. The hard one stays as it was, so the old value can be
        // set again afterwards without special rights.
        rlimit full = saved;
        // The time alone takes 23 characters, so 10 more bytes end inside a row. The system may
        // write that part before it reports the error, and the file must still end up equal to
        // kept.
        full.rlim_cur = kept.size() + 10; // room for part of a row
        setrlimit(RLIMIT_FSIZE, &full);
    });
    QTimer watch;
    // Looks every 20 ms whether REC has closed its file and notes the number of cycles the first
    // time only, as a later count would hide whether polling went on.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (conn.rec_fd < 0 && cyclesAtFailure == 0) cyclesAtFailure = MeasurementRequests().size();
    });
    watch.start(20);
    After(3500, [] { Commit(id::ButtonStop); });
    Commit(id::ButtonGo);
    // The limit holds for every file the process writes, so it is lifted as soon as GO has
    // returned.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(RecValue(), 0);
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_EQ(popups.messages[0].title, "INFO");
    EXPECT_EQ(popups.messages[0].text, " ATTENTION! \n \n RECORDING STOPPED \n " + file +
                                           " \n cannot write the file: File too large");
    EXPECT_EQ(testenv::ReadFile(file), kept) << "no half row is left";
    // Zero would mean the failure was not noticed during GO, and the next check would then pass
    // with any cycle at all.
    ASSERT_GT(cyclesAtFailure, 0u);
    EXPECT_GT(MeasurementRequests().size(), cyclesAtFailure) << "polling went on";
    EXPECT_EQ(Timeouts(), 0);
}

// The rows GO shows, as REC writes their values.
std::vector<std::string> shownRows;

// Runs at each Measured event, while conn still holds the values of that cycle. They are joined in
// the column order of the file, with dataCOL last, under CNo.
void KeepShownRow(const LinkNote &note) {
    if (note.event != LinkEvent::Measured) return;
    std::string v;
    for (uint16_t w :
         {conn.dataR, conn.dataG, conn.dataB, conn.dataX, conn.dataY, conn.dataINT, conn.dataCOL})
        v += "," + std::to_string(w);
    shownRows.push_back(v);
}

// GO ends on a failed cycle: the file holds every row shown until then, and
// only those.
TEST_F(RecordingTest, GoEndingOnAFailedCycleLeavesExactlyTheShownRows) {
    const struct {
        sim::Fault fault;
        const char *what;
    } cases[] = {
        {sim::Fault::NoReply, "no reply"},
        {sim::Fault::ShortReply, "a wrong length"},
        {sim::Fault::Garbage, "five damaged replies in a row"},
    };
    conn.ObserveLink(KeepShownRow);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        popups.messages.clear();
        // Removes the fault of the case before, so each GO starts with good replies and has rows
        // to show before it fails.
        sim->SetFault({});
        shownRows.clear();
        const std::string file = RecordTo("failed.csv");
        // The final 1 damages every reply from then on, where 3 meant every third. At about ten
        // cycles a second, some seven rows are shown before that.
        After(700, [&] { sim->SetFault({c.fault, 5, 1}); });
        Commit(id::ButtonGo);
        // Nobody pressed Stop, so GO ended by itself on the failed cycle.
        EXPECT_EQ(conn.poll, 0);
        EXPECT_EQ(Timeouts(), 1);
        ASSERT_GT(shownRows.size(), 2u);
        EXPECT_EQ(RowValues(testenv::ReadFile(file)), shownRows);
        // REC is still on after the failed GO. Without this click, the one in the next RecordTo
        // would end this file instead of starting a new one.
        ClickRec();
        std::filesystem::remove(file);
    }
}

} // namespace
