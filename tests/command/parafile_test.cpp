// Parameter files: save, load, cancel, and the files and saves that fail.
#include "app/startup.h"
#include "command/parafile.h"
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/registry.h"
#include "rte/utility.h"
#include "teach/teach_table.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace varnik;
using namespace varnik::command;
using namespace varnik::link;
using varnik::panel::conn;
using namespace varnik::rte;
namespace id = panel::id;

namespace {

// These tests run on the panel without a simulated sensor. Save and Load queue an answer for the
// file dialog and call the command directly; a test that calls the command with no answer queued
// gets a cancelled dialog.
class ParaFileTest : public testenv::PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // With this target the SEND and GET buttons lead to a parameter file, which the first test
        // relies on when it raises their events.
        conn.target = DATFILE;
    }
    std::string Path(const char *name) const { return dir.filePath(name).toStdString(); }
    // 90 numbers starting at `first`, one a line.
    static std::string Numbers(int count, int first = 0, const char *sep = "\n") {
        // `sep` follows each number, the last one included: Numbers(3, 5) gives 5, 6 and 7 on
        // three lines. A text without a final separator has to be put together by the caller.
        std::string text;
        for (int i = 0; i < count; ++i)
            text += std::to_string(first + i) + sep;
        return text;
    }
    void Save(const std::string &path) {
        popups.fileAnswers.push_back(path);
        SendParaToFile();
    }
    void Load(const std::string &path) {
        popups.fileAnswers.push_back(path);
        ReadParaFromFile();
    }
    QTemporaryDir dir;
};

TEST_F(ParaFileTest, SavedPanelLoadsBackWithSpareWords) {
    SetCtrlVal(panel::panel, id::SlidePower, 765);
    SetCtrlVal(panel::panel, id::EditAverage, 8);
    SetTableCellVal(panel::panel, id::TeachTable, MakePoint(4, 3), 1234);
    SetTableCellVal(panel::panel, id::TeachTable, MakePoint(5, 15), 65535);
    const uint16_t spares[6] = {9, 65535, 0, 1, 300, 42};
    // The spare words 9 to 14 are put into the program's image directly, not through a control.
    // The values include both ends of the 16-bit range, 0 and 65535.
    std::copy(std::begin(spares), std::end(spares), conn.pp + 9);
    const std::string file = Path("init.dat");
    popups.fileAnswers.push_back(file);
    testenv::Settle();
    // Raising the button's event instead of calling SendParaToFile also checks that SEND goes to
    // the file when the target is DATFILE.
    detail::RaiseCtrlEvent(panel::panel, id::ButtonSend, EventCommit);

    ASSERT_EQ(popups.fileRequests.size(), 1u);
    const FileSelectRequest &r = popups.fileRequests[0];
    EXPECT_EQ(r.defaultDir, rte::DataDir());
    EXPECT_EQ(r.defaultFile, "init.dat");
    EXPECT_EQ(r.typeList, "*.dat");
    EXPECT_EQ(r.title, "init");
    EXPECT_EQ(r.buttonLabel, FileButtonSave) << "asks before it replaces a file";
    EXPECT_FALSE(r.restrictDir);
    EXPECT_TRUE(r.restrictExt);
    EXPECT_TRUE(r.allowCancel);
    EXPECT_TRUE(r.allowMakeDir);

    const std::string text = testenv::ReadFile(file);
    // Each value takes 6 characters, a field of 5 and the line end, so 12 characters cover words 0
    // and 1.
    EXPECT_EQ(text.substr(0, 12), "  765\n    0\n") << "one value a line, in a field of 5";
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 90);
    EXPECT_NE(text.find("\n65535\n"), std::string::npos);
    const std::vector<uint16_t> saved = testenv::ProgramImage();
    EXPECT_EQ(saved[0], 765);
    // The teach table begins at word 15 with five words a row, and its columns and rows count from
    // 1. Column 4 of row 3 is therefore word 15 + 5 * 2 + 3 = 28.
    EXPECT_EQ(saved[15 + 5 * 2 + 3], 1234);
    EXPECT_EQ(std::vector<uint16_t>(saved.begin() + 9, saved.begin() + 15),
              std::vector<uint16_t>(std::begin(spares), std::end(spares)));
    EXPECT_EQ(testenv::TransferNote(), "SEND to FILE init.dat done");

    // Everything changes, then the file brings it back.
    std::fill(std::begin(conn.pp), std::end(conn.pp), 7);
    SetCtrlVal(panel::panel, id::SlidePower, 1);
    SetTableCellVal(panel::panel, id::TeachTable, MakePoint(4, 3), 2);
    popups.fileAnswers.push_back(file);
    popups.questionAnswers.push_back(true); // GET and discard the changes
    detail::RaiseCtrlEvent(panel::panel, id::ButtonGet, EventCommit);
    // The image comparison covers the spare words too. The checks after it follow the same values
    // into the program's variables and the controls, since a load has to bring all three into
    // line. Row 3 of the table is index 2 in ctt.
    EXPECT_EQ(testenv::ProgramImage(), saved);
    EXPECT_EQ(conn.power, 765);
    EXPECT_EQ(teach::ctt[2][teach::INT], 1234);
    EXPECT_EQ(testenv::CtrlValue(id::SlidePower), 765);
    EXPECT_EQ(testenv::CellValue(4, 3), 1234);
    EXPECT_EQ(testenv::CellValue(5, 15), 65535);
    EXPECT_TRUE(popups.messages.empty());
    EXPECT_EQ(popups.fileRequests[1].buttonLabel, FileButtonOpen) << "takes only existing files";
    EXPECT_EQ(testenv::TransferNote(), "GET from FILE init.dat done");
}

// Root may write the folder an installed program lives in (/usr/bin): the
// dialog still never offers it, not even after a file was saved there.
TEST_F(ParaFileTest, DialogOffersTheDataFolderNeverTheProgramsFolder) {
    // The program's folder is a writable one here, so a failing write cannot be the reason why the
    // dialog does not offer it.
    panel::proj_dir = Path("bin");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(panel::proj_dir)));
    // Without XDG_DATA_HOME the data folder is found under HOME. Pointing HOME into the temporary
    // folder keeps the test from making folders in the user's own home.
    const testenv::ScopedEnv home("HOME", Path("home"));
    const std::pair<const char *, std::string> cases[] = {
        {nullptr, Path("home") + "/.local/share/varnik-scope"},
        {"data", Path("data") + "/varnik-scope"},
    };
    for (const auto &[xdg, folder] : cases) {
        SCOPED_TRACE(folder);
        const testenv::ScopedEnv data("XDG_DATA_HOME",
                                      xdg ? std::optional(Path(xdg)) : std::nullopt);
        Save(panel::proj_dir + "/init.dat");
        EXPECT_EQ(popups.fileRequests.back().defaultDir, folder);
        EXPECT_TRUE(QDir(QString::fromStdString(folder)).exists());
        // The save before this went into the program's folder. A second request shows that the
        // dialog did not take that folder over as its new default.
        SendParaToFile(); // cancelled
        EXPECT_EQ(popups.fileRequests.back().defaultDir, folder);
    }
}

// A file saved over keeps who may read it: a set kept private stays private.
TEST_F(ParaFileTest, SavingOverAFileKeepsItsPermissions) {
    const std::string file = Path("private.dat");
    testenv::WriteFile(file, Numbers(90));
    // A newly created file would usually get 0644, so 0600 shows whether the save carries the old
    // mode over.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    SetCtrlVal(panel::panel, id::SlidePower, 432);
    Save(file);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(testenv::ReadFile(file).substr(0, 6), "  432\n");
}

TEST_F(ParaFileTest, LoadingRunsTheEvaluationPresentation) {
    // maxcolno 6 with outmode 0 calls for the maxcol warning.
    std::string text = "500 0 4 0 10 100 6 0 1\n" + Numbers(81, 1);
    testenv::WriteFile(Path("wide.dat"), text);
    // The warning depends on the loaded numbers, so it shows that a load also runs what follows
    // from the values, not just the copying into the image.
    Load(Path("wide.dat"));
    EXPECT_EQ(popups.count(panel::WarningTitle, panel::InfoMaxColNo), 1);
    EXPECT_EQ(conn.maxcolno, 6);
}

TEST_F(ParaFileTest, CancelChangesNothing) {
    SetCtrlVal(panel::panel, id::SlidePower, 321);
    const std::vector<uint16_t> before = testenv::ProgramImage();
    // The slide was set to 321 without a commit, so conn.power still has its old value. A save
    // that read the panel before asking for the file would change it even though the dialog is
    // cancelled.
    const uint16_t powerBefore = conn.power;
    SendParaToFile();
    ReadParaFromFile();
    EXPECT_EQ(popups.fileRequests.size(), 2u);
    EXPECT_EQ(testenv::ProgramImage(), before);
    EXPECT_EQ(conn.power, powerBefore) << "the panel was not even read";
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(popups.messages.empty());
}

TEST_F(ParaFileTest, AnyBlanksTabsCommasAndLineEndsSeparateTheNumbers) {
    // Each case spells the same 90 numbers, 100 to 189. Numbers(89, 100) ends at 188, so 189 is
    // added by hand without a line end. 00100 has to be read as decimal 100, not as octal 64.
    const std::pair<const char *, std::string> cases[] = {
        {"commas", Numbers(90, 100, ",")},
        {"CR LF", Numbers(90, 100, "\r\n")},
        {"runs of blanks and tabs", "  " + Numbers(90, 100, " \t , ")},
        {"no final line end", Numbers(89, 100) + "189"},
        {"leading zeros", "00100\n" + Numbers(89, 101)},
    };
    std::vector<uint16_t> expected(90);
    for (int i = 0; i < 90; ++i)
        expected[i] = static_cast<uint16_t>(100 + i);
    for (const auto &[what, text] : cases) {
        SCOPED_TRACE(what);
        // Clearing the image keeps the numbers of the case before from passing for those of this
        // one.
        std::fill(std::begin(conn.pp), std::end(conn.pp), 0);
        testenv::WriteFile(Path("ok.dat"), text);
        Load(Path("ok.dat"));
        EXPECT_EQ(testenv::ProgramImage(), expected);
        // Other messages are allowed, as a load may warn about the values it brought; just the
        // refusal must not appear.
        for (const testenv::Popup &p : popups.messages)
            EXPECT_EQ(p.text.find("NOT LOADED"), std::string::npos);
    }
}

TEST_F(ParaFileTest, FileThatIsNotExactlyAParameterSetIsRefused) {
    struct Case {
        const char *name;
        const char *content; // null: no such file
        std::string reason;
    };
    // The cases below hold plain pointers into these strings, so the strings are named variables
    // that live as long as the cases.
    const std::string full = Numbers(90, 1);
    const std::string withBad = Numbers(2, 1) + "12a\n" + Numbers(87, 4);
    const std::string negative = Numbers(89, 1) + "-5\n";
    const std::string tooLarge = Numbers(4, 1) + "65536\n" + Numbers(85, 6);
    const std::string extra = full + "91\n";
    const std::string truncated = Numbers(89, 1);
    const std::string loneCr = Numbers(10, 1) + "11\r12\n" + Numbers(78, 13);
    const Case cases[] = {
        {"missing.dat", nullptr, "cannot open the file: No such file or directory"},
        {"empty.dat", "", "the file holds no numbers"},
        {"blank.dat", " \r\n\t,\n", "the file holds no numbers"},
        {"short.dat", truncated.c_str(), "the file holds only 89 of 90 numbers"},
        {"word.dat", withBad.c_str(), "line 3: \"12a\" is not an unsigned decimal number"},
        {"minus.dat", negative.c_str(), "line 90: \"-5\" is not an unsigned decimal number"},
        {"large.dat", tooLarge.c_str(), "line 5: \"65536\" is larger than 65535"},
        {"long.dat", "99999999999999999999999\n",
         "line 1: \"99999999999999999999...\" is larger than 65535"},
        {"extra.dat", extra.c_str(), "line 91: more than 90 numbers"},
        {"cr.dat", loneCr.c_str(), "line 11: carriage return without line feed"},
    };
    SetCtrlVal(panel::panel, id::SlidePower, 555);
    // The image of threes and the slide at 555 differ from what the files hold, so a partial load
    // would show. The set with 91 numbers matters most: its first 90 are good, yet none may reach
    // the image.
    std::fill(std::begin(conn.pp), std::end(conn.pp), 3);
    const uint16_t powerBefore = conn.power;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        popups.messages.clear();
        const std::string path = Path(c.name);
        // A null content leaves the file out, while an empty string makes a file of no bytes; the
        // two are refused for different reasons.
        if (c.content) testenv::WriteFile(path, c.content);
        Load(path);
        ASSERT_EQ(popups.messages.size(), 1u);
        EXPECT_EQ(popups.messages[0].title, "INFO");
        EXPECT_EQ(popups.messages[0].text,
                  " ATTENTION! \n \n PARAMETER FILE NOT LOADED \n " + path + " \n " + c.reason);
        EXPECT_EQ(testenv::ProgramImage(), std::vector<uint16_t>(90, 3));
        EXPECT_EQ(conn.power, powerBefore);
        EXPECT_EQ(testenv::CtrlValue(id::SlidePower), 555);
    }

    popups.messages.clear();
    Load(dir.path().toStdString()); // a folder
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_NE(popups.messages[0].text.find("this is a folder"), std::string::npos);
}

TEST_F(ParaFileTest, FailedSaveIsReportedAndKeepsTheOldFile) {
    const std::string nowhere = Path("no-such-folder/init.dat");
    Save(nowhere);
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_EQ(popups.messages[0].title, "INFO");
    // rfind with position 0 asks whether the text begins with this. The system's own reason, which
    // follows, is left open.
    EXPECT_EQ(popups.messages[0].text.rfind(" ATTENTION! \n \n PARAMETER FILE NOT SAVED \n " +
                                                nowhere + " \n cannot write the file: ",
                                            0),
              0u);
    EXPECT_EQ(testenv::TransferNote(), "SEND to FILE init.dat failed");

    // A disk that fills up halfway through the save.
    const std::string file = Path("init.dat");
    const std::string old = Numbers(90, 1000);
    testenv::WriteFile(file, old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // The limit of 64 bytes stops a save of 90 * 6 = 540 bytes partway. Only the soft limit is
    // lowered, because a process may raise that again without special rights.
    rlimit small = saved;
    small.rlim_cur = 64;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    Save(file);
    // The limit holds for the whole process, so it is lifted right after the save, before anything
    // else writes a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(popups.messages.size(), 2u);
    EXPECT_NE(popups.messages[1].text.find("PARAMETER FILE NOT SAVED \n " + file),
              std::string::npos);
    // The old numbers must still be there in full: a save that cut the file short before writing
    // would have lost them when the write failed.
    EXPECT_EQ(testenv::ReadFile(file), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"init.dat"})
        << "no temporary file is left behind";
}

} // namespace
