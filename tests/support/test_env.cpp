#include "tests/support/test_env.h"

#include "app/routing.h"
#include "app/rte/panel.h"
#include "app/startup.h"
#include "link/image.h"
#include "link/parafile.h"
#include "link/polling.h"
#include "link/transactions.h"
#include "teach/teach_table.h"
#include "view/live_display.h"
#include "view/source_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace varnik;

namespace testenv {

void PopupRecorder::message(const std::string &title, const std::string &text) {
    messages.push_back({title, text});
}

int PopupRecorder::fileSelect(const app::rte::FileSelectRequest &request, std::string *path) {
    fileRequests.push_back(request);
    if (fileAnswers.empty()) return 0;
    *path = fileAnswers.front();
    fileAnswers.pop_front();
    return 1;
}

int PopupRecorder::count(const std::string &title, const std::string &text) const {
    int n = 0;
    for (const Popup &p : messages)
        n += p.title == title && p.text == text;
    return n;
}

void ResetAllState() {
    app::ResetState();
    link::ResetImageState();
    link::ResetTransactionState();
    link::ResetPollingState();
    link::ResetParaFileState();
    view::ResetLiveDisplayState();
    view::ResetSourceViewState();
    teach::ResetTeachTableState();
}

void PanelTest::SetUp() {
    ResetAllState();
    app::rte::SetPopupHandler(&popups);
    app::panel = app::rte::LoadPanel(0, "VARNIKV10.uir", 1);
    ASSERT_GT(app::panel, 0);
    app::InitVars();
}

void PanelTest::TearDown() {
    app::rte::DiscardPanel(app::panel);
    app::rte::SetPopupHandler(nullptr);
}

void Settle(int milliseconds) {
    QElapsedTimer t;
    t.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents);
        QApplication::sendPostedEvents();
    } while (t.elapsed() < milliseconds);
}

} // namespace testenv

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    app::rte::InitCVIRTEEx(argc, argv);
    app::RegisterRouting();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    app::rte::CloseCVIRTE();
    return result;
}
