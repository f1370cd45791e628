// What the operator sees: the selected transfer target stands out, and the
// power slide shows its value, also after the program set it.
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "tests/support/test_env.h"

#include <QImage>
#include <QWidget>

using namespace varnik;
using namespace varnik::rte;
namespace id = panel::id;

namespace {

// Paints single panel controls into images and judges the pixels, so a test sees what is drawn and
// not just what was stored. A test sets values with SetCtrlVal, Drawn grabs the control's widget
// as an image, and the image is then reduced to a mean grey or cut to a strip for comparison. The
// caption test works through the attribute calls alone and looks at no pixels.
class LookTest : public testenv::PanelTest {
  protected:
    static QImage Drawn(int control) { return CtrlWidget(panel::panel, control)->grab().toImage(); }
    // The mean over the pixels, from 0 for black to 255 for white, so that controls of different
    // sizes can be compared.
    static double Lightness(const QImage &image) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += qGray(image.pixel(x, y));
        return sum / (image.width() * image.height());
    }
};

TEST_F(LookTest, SelectedTargetStandsOutFromTheOthers) {
    for (int selected : {id::SelectRAM, id::SelectEEPROM, id::SelectFILE}) {
        // Sets all three toggles, so the result does not depend on the round before or on one
        // toggle releasing another.
        for (int toggle : {id::SelectRAM, id::SelectEEPROM, id::SelectFILE})
            SetCtrlVal(panel::panel, toggle, toggle == selected);
        const double lit = Lightness(Drawn(selected));
        for (int other : {id::SelectRAM, id::SelectEEPROM, id::SelectFILE}) {
            if (other == selected) continue;
            // The selected toggle is the darker one: each other toggle must be more than 100 of
            // the 255 grey steps lighter.
            EXPECT_GT(Lightness(Drawn(other)) - lit, 100) << selected << " against " << other;
        }
    }
}

TEST_F(LookTest, PowerSlideShowsTheValueTheProgramSet) {
    const auto number = [] {
        const QImage slide = Drawn(id::SlidePower);
        // Just the 30 pixels at the right edge are compared, so a change further left, such as a
        // moved handle, does not count.
        return slide.copy(slide.width() - 30, 0, 30, slide.height());
    };
    SetCtrlVal(panel::panel, id::SlidePower, 0);
    const QImage zero = number();
    SetCtrlVal(panel::panel, id::SlidePower, 1000);
    EXPECT_NE(number(), zero);
    // The same value must give the same pixels again, which shows that the value made the
    // difference.
    SetCtrlVal(panel::panel, id::SlidePower, 0);
    EXPECT_EQ(number(), zero);
}

// A button's caption can change while the program runs; other controls have none.
TEST_F(LookTest, ButtonCaptionIsSetAndReadBack) {
    std::string caption;
    EXPECT_EQ(SetCtrlAttribute(panel::panel, id::ButtonTeachDataTo, AttrLabelText, "TEACHING 3/20"),
              0);
    EXPECT_EQ(GetCtrlAttribute(panel::panel, id::ButtonTeachDataTo, AttrLabelText, &caption), 0);
    EXPECT_EQ(caption, "TEACHING 3/20");
    EXPECT_EQ(SetCtrlAttribute(panel::panel, id::DispX, AttrLabelText, "X"), ErrBadAttribute);
    EXPECT_EQ(GetCtrlAttribute(panel::panel, id::DispX, AttrLabelText, &caption), ErrBadAttribute);
}

} // namespace
