// While a real dialog of the program waits for the operator, GO goes on:
// REC gets its rows and the live history its readings at the line's rate.
#include "link/measurement_row.h"
#include "link/protocol.h"
#include "link/rec_reader.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/registry.h"
#include "tests/support/sim_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <chrono>

using namespace varnik;
using namespace varnik::link;
using varnik::panel::conn;
namespace id = panel::id;

namespace {

using Clock = std::chrono::system_clock;

constexpr double LineRate = link::LineCycleRate;
constexpr int HeldOpen = 2000; // milliseconds the dialog waits

// The simulator answers at the real line's pace, so that row counts and gaps can be held against
// LineRate.
class DialogPollingTest : public testenv::WithSim<> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        sim::PtyServer::Options lineRate;
        lineRate.lineRate = true;
        StartSim(lineRate);
        conn.InitRS232(1);
        conn.transbeg = 0; // no pacing
    }
    void TearDown() override {
        // The tests remove the scripted handler to get real dialogs; it is put back here so that
        // this happens even when an assertion ends a test early.
        rte::SetPopupHandler(&popups);
        WithSim::TearDown();
    }
    static void Click(int control) {
        QTest::mouseClick(rte::CtrlWidget(panel::panel, control), Qt::LeftButton);
    }
};

// The REC rows from `from` to `to`.
std::vector<LocalTime> RowTimes(const std::string &file, LocalTime from, LocalTime to) {
    // Both limits are inclusive, and the times keep the file's order, which the gap check relies
    // on.
    std::vector<LocalTime> times;
    ReadRecFile(file, [&](const RecRow &r) {
        if (r.time >= from && r.time <= to) times.push_back(r.time);
    });
    return times;
}

TEST_F(DialogPollingTest, RecRowsKeepComingWhileADialogWaits) {
    const struct {
        const char *what;
        void (*open)();
    } cases[] = {
        {"the file dialog of SEND to FILE",
         [] {
             conn.target = DATFILE;
             Commit(id::ButtonSend);
         }},
        {"a help popup",
         [] { rte::detail::RaiseCtrlEvent(panel::panel, id::ButtonGo, rte::EventRightClick); }},
    };
    const std::string file = dir.filePath("dialog.csv").toStdString();
    // The REC file name is still answered by the scripted handler, so recording must start before
    // that handler is removed.
    popups.fileAnswers.push_back(file);
    Click(id::ButtonRecord);
    rte::SetPopupHandler(nullptr); // the real dialogs from here on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Clock::time_point opened, closed;
        // Commit of GO returns only when GO has ended, so the timers are armed before it. At about
        // 500 ms the dialog opens from inside the running GO; about 2000 ms later it is rejected,
        // open returns and STOP ends GO.
        QTimer::singleShot(500, [&] {
            // Armed before open, which blocks until the dialog is closed.
            QTimer::singleShot(HeldOpen, [] {
                if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    dialog->reject();
            });
            opened = Clock::now();
            c.open();
            closed = Clock::now();
            Commit(id::ButtonStop);
        });
        Commit(id::ButtonGo);
        // Writes out rows still held back, so that the file is complete before it is read.
        conn.FlushRecording();
        ASSERT_GT(closed - opened, std::chrono::milliseconds(HeldOpen - 100)) << "it waited";
        // Both cases record into the same file, so the rows are limited to the time this dialog
        // was open.
        const std::vector<LocalTime> rows =
            RowTimes(file, ToLocalTime(opened), ToLocalTime(closed));
        // A fifth of the rows may be missing: at 10 cycles a second, 2 s would give 20 rows and 16
        // would pass.
        EXPECT_GE(static_cast<double>(rows.size()), 0.8 * LineRate * HeldOpen / 1000.0);
        // The count alone would accept a pause made up for later, so neighbouring rows are checked
        // too.
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_LT(rows[i] - rows[i - 1], std::chrono::milliseconds(500)) << "no hole";
    }
}

// A cycle that fails while a dialog waits ends GO with the timeout warning,
// as it does without one.
TEST_F(DialogPollingTest, ACycleFailingWhileADialogWaitsEndsGoWithTheTimeoutWarning) {
    rte::SetPopupHandler(nullptr);
    std::vector<std::string> warnings;
    QTimer closer; // answers each warning, and the file dialog once GO has ended
    // Real dialogs block their caller, but their event loops still run this timer. The file dialog
    // is left open while conn.poll is set, so the failure has to happen while it waits.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // A QMessageBox is also a QDialog, so it is tested first; otherwise a warning shown after
        // GO ended would be closed without being recorded.
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            warnings.push_back(box->text().toStdString());
            box->reject();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && conn.poll == 0) {
            dialog->reject();
        }
    });
    closer.start(50);
    // Three measurements first, so that GO is known to be running well before the fault is set.
    Once([this] { return Measurements() >= 3; },
         [this] {
             // Set before SEND, because the Commit below does not return until the file dialog is
             // closed.
             sim->SetFault({sim::Fault::NoReply, 5, 1});
             conn.target = DATFILE;
             Commit(id::ButtonSend);
         });
    Commit(id::ButtonGo);
    EXPECT_EQ(conn.poll, 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], panel::InfoTimeout);
    EXPECT_EQ(Status(), "TIMEOUT");
}

} // namespace
