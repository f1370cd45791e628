/*
 * Holds what the tests share: a recorder that answers popups from queues, the panel fixture,
 * helpers for controls, files and the environment, and main. main points the settings and data
 * folders into temporary ones before the runtime starts. SetUp then clears what an earlier test
 * left, installs the recorder and loads the panel, on which the control helpers depend.
 */
#include "tests/support/test_env.h"

#include "app/routing.h"
#include "app/startup.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/settings.h"
#include "rte/state_reset.h"
#include "rte/utility.h"
#include "teach/circles.h"
#include "teach/table_undo.h"
#include "teach/teach_table.h"
#include "view/live_display.h"
#include "view/panel_changes.h"
#include "view/source_view.h"
#include "view/transfer_line.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

using namespace varnik;

namespace testenv {

void PopupRecorder::message(const std::string &title, const std::string &text) {
    messages.push_back({title, text});
}

int PopupRecorder::fileSelect(const rte::FileSelectRequest &request, std::string *path) {
    fileRequests.push_back(request);
    // No answer queued means the dialog was cancelled: 0 is returned and the path stays as it was.
    if (fileAnswers.empty()) return 0;
    *path = fileAnswers.front();
    fileAnswers.pop_front();
    return 1;
}

int PopupRecorder::confirm(const std::string &title, const std::string &text,
                           const std::string &accept, const std::string &reject) {
    questions.push_back({title, text, accept, reject});
    // Runs before the answers are looked at, so the callback can act while the dialog is open and
    // even queue its answer. With true and false queued, three questions give 1, 0 and 0; an empty
    // queue rejects.
    if (whileAsked) whileAsked();
    if (questionAnswers.empty()) return 0;
    const bool accepted = questionAnswers.front();
    questionAnswers.pop_front();
    return accepted ? 1 : 0;
}

int PopupRecorder::count(const std::string &title, const std::string &text) const {
    int n = 0;
    for (const Popup &p : messages)
        n += p.title == title && p.text == text;
    return n;
}

void ResetAllState() {
    panel::RenewConnection(); // its port closes before a borrowed sensor goes back
    rte::ResetAllStates();
    std::remove((rte::ConfigDir() + "/settings.conf").c_str()); // remembered folders
}

void PanelTest::SetUp() {
    ResetAllState();
    // The recorder is in place before the panel loads, so that popups raised by loading or
    // InitVars reach it too.
    rte::SetPopupHandler(&popups);
    panel::panel = rte::LoadPanel(0, "VARNIKV10.uir", 1);
    ASSERT_GT(panel::panel, 0);
    rte::GetProjectDir(&panel::proj_dir);
    app::InitVars();
}

void PanelTest::TearDown() {
    // The panel goes while the recorder is still installed; then the handler is cleared, because
    // popups ends with the fixture.
    rte::DiscardPanel(panel::panel);
    rte::SetPopupHandler(nullptr);
}

void Settle(int milliseconds) {
    QElapsedTimer t;
    t.start();
    // Goes round at least once, so Settle(0) still handles what is pending; the second call
    // delivers events that handlers posted during the first.
    do {
        QApplication::processEvents(QEventLoop::AllEvents);
        QApplication::sendPostedEvents();
    } while (t.elapsed() < milliseconds);
}

std::vector<uint16_t> ProgramImage() {
    return {std::begin(panel::conn.pp), std::end(panel::conn.pp)};
}

uint16_t CtrlValue(int control) {
    uint16_t v = 0;
    rte::GetCtrlVal(panel::panel, control, &v);
    return v;
}

uint16_t CellValue(int column, int row) {
    uint16_t v = 0;
    rte::GetTableCellVal(panel::panel, panel::id::TeachTable, rte::MakePoint(column, row), &v);
    return v;
}

std::string TransferNoteText() {
    std::string note;
    rte::GetCtrlVal(panel::panel, panel::id::DispTransfer, &note);
    // Without a separator find gives npos, and substr then returns the whole note.
    return note.substr(0, note.find(view::LinePartsSeparator));
}

std::string TransferNote() {
    const std::string note = TransferNoteText();
    std::smatch parts;
    // The whole text must match: "Sent 14:03:30" gives "Sent". Otherwise the returned sentence
    // carries the text found, so that a failed comparison shows it.
    if (!std::regex_match(note, parts, std::regex("(.*) [0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
        return "no time in \"" + note + "\"";
    return parts[1];
}

void SetCellValue(int column, int row, int value) {
    rte::SetTableCellVal(panel::panel, panel::id::TeachTable, rte::MakePoint(column, row), value);
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A final line break adds no empty line: "a\nb\n" gives two lines and an empty text none, while an
// empty line in the middle is kept.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void WriteFile(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

namespace {

// No value removes the variable, which differs from setting it to an empty text.
void PutEnv(const std::string &name, const std::optional<std::string> &value) {
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

} // namespace

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string> &value)
    : name_(std::move(name)) {
    // Copied before PutEnv, since changing the environment may invalidate the pointer from getenv.
    // A variable that was not set leaves before_ empty, and the destructor then removes it again.
    if (const char *old = std::getenv(name_.c_str())) before_ = old;
    PutEnv(name_, value);
}

// Two objects for the same variable must end in reverse order, as nested scopes do, or the wrong
// value remains.
ScopedEnv::~ScopedEnv() {
    PutEnv(name_, before_);
}

uint32_t TestSeed(uint32_t fixed) {
    const char *text = std::getenv("VARNIK_TEST_SEED");
    // An unset or empty variable gives the fixed seed; "42" gives 42, and text that does not start
    // with a number gives 0.
    return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : fixed;
}

} // namespace testenv

int main(int argc, char **argv) {
    // Qt reads this when the application object is created, so it is set first. "offscreen" needs
    // no display; a platform chosen by the caller stays.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // What the program remembers across starts, and what it logs, stays
    // inside the test run.
    const QTemporaryDir config, data;
    // Both folders last until main returns, which is after CloseCVIRTE, so they still exist while
    // the runtime shuts down.
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
    rte::InitCVIRTEEx(argc, argv);
    app::RegisterRouting();
    ::testing::InitGoogleTest(&argc, argv);
    // Kept so that the runtime can be closed before the test result becomes the exit code.
    const int result = RUN_ALL_TESTS();
    rte::CloseCVIRTE();
    return result;
}
