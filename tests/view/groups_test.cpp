/*
 * Checks that one switch on the panel swaps two groups of controls, the teach table's and the
 * parameters', so that one is shown while the other is hidden. The test starts with the parameter
 * group visible, clicks the switch twice with the mouse and looks at every listed control after
 * each click. A control dimmed beforehand must still be dimmed once its group has been hidden and
 * shown again.
 */
#include "app/startup.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "tests/support/test_env.h"

#include <QTest>

using namespace varnik;
using namespace varnik::rte;
namespace id = panel::id;

namespace {

class GroupsTest : public testenv::PanelTest {
  protected:
    bool visible(int control) {
        // Starts at -1, so an attribute that was not written counts as false.
        int v = -1;
        GetCtrlAttribute(panel::panel, control, AttrVisible, &v);
        return v == 1;
    }
    bool dimmed(int control) {
        int v = -1;
        GetCtrlAttribute(panel::panel, control, AttrDimmed, &v);
        return v == 1;
    }
    void clickSwitch() {
        // A real mouse click on the widget, so the path from the click to the change of groups is
        // tested as well.
        QTest::mouseClick(CtrlWidget(panel::panel, id::ParaVisible), Qt::LeftButton, {},
                          QPoint(8, 8));
    }
};

const int teachGroup[] = {
    id::TeachTable, id::ButtonResetTable,   id::ButtonTeachDataTo, id::EditNo,     id::RadioInc,
    id::ButtonZoom, id::ButtonApplyFromAll, id::AutoAdjust,        id::EditSamples};
const int parameterGroup[] = {id::EditPmod,    id::EditAverage,  id::EditTrigger,  id::EditIntlim,
                              id::SlidePower,  id::EditMaxcolNo, id::EditOutmode,  id::EditHold,
                              id::Evalmode,    id::DecoAverage,  id::DecoTrigger,  id::DecoMaxcolNo,
                              id::DecoOutmode, id::DecoHold,     id::DecoEvalmode, id::DecoPower,
                              id::DecoPmod,    id::DecoIntlim};

TEST_F(GroupsTest, SwitchShowsOneGroupAtATimeAndKeepsDimming) {
    for (int c : parameterGroup)
        EXPECT_TRUE(visible(c)) << c;
    for (int c : teachGroup)
        EXPECT_FALSE(visible(c)) << c;
    // Dimmed before the first click, so that the state has to survive one hide and one show.
    SetCtrlAttribute(panel::panel, id::EditTrigger, AttrDimmed, 1);

    clickSwitch(); // off: the teach group
    for (int c : parameterGroup)
        EXPECT_FALSE(visible(c)) << c;
    for (int c : teachGroup)
        EXPECT_TRUE(visible(c)) << c;
    // The source selector belongs to neither group and stays visible.
    EXPECT_TRUE(visible(id::SelectSource));

    clickSwitch(); // on again: the parameter group, as at start
    for (int c : parameterGroup)
        EXPECT_TRUE(visible(c)) << c;
    for (int c : teachGroup)
        EXPECT_FALSE(visible(c)) << c;
    EXPECT_TRUE(dimmed(id::EditTrigger));
    // A control that was not dimmed must not become so by being shown again.
    EXPECT_FALSE(dimmed(id::EditHold));
}

} // namespace
