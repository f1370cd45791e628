// Operator actions raise events; values written by the program raise none.
#include "app/routing.h"
#include "app/startup.h"
#include "link/image.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "tests/support/test_env.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <vector>

using namespace varnik;
using namespace varnik::rte;
namespace id = panel::id;

namespace {

std::vector<int> seen;

int Record(int, int, int event, void *, int, int) {
    seen.push_back(event);
    return 0;
}

class EventsTest : public testenv::PanelTest {
  protected:
    void SetUp() override {
        seen.clear();
        const CallbackEntry recorders[] = {{"CBF_SelectFILE", &Record}, {"CBF_EditHold", &Record}};
        RegisterCallbacks(recorders);
        PanelTest::SetUp();
    }
    void TearDown() override {
        PanelTest::TearDown();
        app::RegisterRouting();
    }
};

TEST_F(EventsTest, ProgramWritesRaiseNoEvent) {
    SetCtrlVal(panel::panel, id::SelectFILE, 1);
    SetCtrlVal(panel::panel, id::EditHold, 7);
    testenv::Settle();
    EXPECT_TRUE(seen.empty());
}

TEST_F(EventsTest, OperatorActionsRaiseValueChangedThenCommit) {
    QTest::mouseClick(CtrlWidget(panel::panel, id::SelectFILE), Qt::LeftButton);
    EXPECT_EQ(seen, (std::vector<int>{EventValueChanged, EventCommit}));
    seen.clear();
    auto *hold = qobject_cast<QSpinBox *>(CtrlWidget(panel::panel, id::EditHold));
    hold->stepBy(1);
    EXPECT_EQ(seen, (std::vector<int>{EventValueChanged, EventCommit}));
    int value = 0;
    GetCtrlVal(panel::panel, id::EditHold, &value);
    EXPECT_EQ(value, 1);
}

TEST_F(EventsTest, CommitOnHelpOnlyInputChangesNoGlobal) {
    app::RegisterRouting();
    PanelTest::TearDown();
    PanelTest::SetUp();
    const uint16_t before = link::average;
    qobject_cast<QSpinBox *>(CtrlWidget(panel::panel, id::EditAverage))->stepBy(5);
    auto *trigger = qobject_cast<QComboBox *>(CtrlWidget(panel::panel, id::EditTrigger));
    trigger->setCurrentIndex(1);
    emit trigger->activated(1);
    EXPECT_EQ(link::average, before);
    EXPECT_EQ(link::trigger, 0);
}

TEST_F(EventsTest, ValuesKeepTheirControlsRange) {
    SetCtrlVal(panel::panel, id::EditHold, 65535);
    uint16_t hold = 0;
    GetCtrlVal(panel::panel, id::EditHold, &hold);
    EXPECT_EQ(hold, 65535);
    EXPECT_LT(SetCtrlVal(panel::panel, 999, 1), 0); // no such control
}

} // namespace
