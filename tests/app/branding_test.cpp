/*
 * Checks what ShowLogo draws for a brand with a logo, one with a bare title, one with several text
 * lines, and numbers that have no layout. Each test loads its own panel, so the header labels it
 * finds come from the call under test. Results are read partly as control attributes and partly
 * from the Qt labels themselves.
 */
#include "app/branding.h"
#include "app/startup.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "tests/support/test_env.h"

#include <QLabel>

using namespace varnik;
using namespace varnik::rte;
namespace id = panel::id;

namespace {

// A fresh panel, without the header that InitVars draws.
class BrandingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testenv::ResetAllState();
        panel::panel = LoadPanel(0, "VARNIKV10.uir", 1);
        ASSERT_GT(panel::panel, 0);
    }
    void TearDown() override { DiscardPanel(panel::panel); }

    // A drawn header line is told from the panel's other labels by having neither a valid ctrlId
    // property nor an object name. The tests index the result, so the order findChildren gives
    // matters.
    std::vector<QLabel *> headerLines() const {
        std::vector<QLabel *> lines;
        for (auto *label : PanelWidget(panel::panel)->findChildren<QLabel *>())
            if (!label->property("ctrlId").isValid() && label->objectName().isEmpty())
                lines.push_back(label);
        return lines;
    }
    int attribute(int control, int attr) const {
        // Stays -1 if the call writes nothing, so a missing value cannot pass for a real colour or
        // position.
        int value = -1;
        GetCtrlAttribute(panel::panel, control, attr, &value);
        return value;
    }
};

TEST_F(BrandingTest, Brand12DrawsWhiteHeaderLogoAndGreyTitle) {
    app::ShowLogo(12);
    EXPECT_EQ(attribute(id::HeaderBackground, AttrColor), 0xFFFFFF);
    EXPECT_EQ(attribute(id::LogoPicture, AttrTop), 6);
    EXPECT_EQ(attribute(id::LogoPicture, AttrLeft), 595);
    auto *logo = qobject_cast<QLabel *>(CtrlWidget(panel::panel, id::LogoPicture));
    EXPECT_FALSE(logo->pixmap().isNull());

    const auto lines = headerLines();
    // An ASSERT, so that a wrong count ends the test before lines[0] reaches into an empty vector.
    ASSERT_EQ(lines.size(), 1u);
    QLabel *title = lines[0];
    EXPECT_EQ(title->text(), "VARNIK-Scope V1.0");
    EXPECT_EQ(title->pos(), QPoint(20, 16));
    EXPECT_EQ(title->font().pointSize(), 25);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(title->palette().color(QPalette::Window), QColor(Qt::white));
    // In front of the header band and the logo.
    const auto siblings = title->parentWidget()->children();
    // Qt paints siblings in child order, so the higher index lies on top.
    EXPECT_GT(siblings.indexOf(title), siblings.indexOf(logo));
}

TEST_F(BrandingTest, Brand0ShowsOnlyBlackTitleAndNoLogo) {
    app::ShowLogo(0);
    auto *logo = qobject_cast<QLabel *>(CtrlWidget(panel::panel, id::LogoPicture));
    EXPECT_TRUE(logo->pixmap().isNull());
    EXPECT_EQ(attribute(id::LogoPicture, AttrLeft), 800);
    const auto lines = headerLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(lines[0]->font().pointSize(), 22);
}

TEST_F(BrandingTest, BrandOutsideTheLayoutsChangesNothing) {
    // Read before the calls, as the reference for the comparison after them.
    const int top = attribute(id::LogoPicture, AttrTop);
    // The nearest numbers on either side of brands 0 and 12, which the tests above draw.
    for (int brand : {-1, 13})
        app::ShowLogo(brand);
    EXPECT_TRUE(headerLines().empty());
    EXPECT_EQ(attribute(id::LogoPicture, AttrTop), top);
    EXPECT_EQ(attribute(id::HeaderBackground, AttrColor), -1);
}

TEST_F(BrandingTest, PartnerBrandCreatesItsLinesInOrder) {
    app::ShowLogo(5); // coloured header, white text on no background
    EXPECT_EQ(attribute(id::HeaderBackground, AttrColor), 0x0080FF);
    const auto lines = headerLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]->text(), "VARNIK-Scope V1.0");
    EXPECT_EQ(lines[0]->pos(), QPoint(323, 30));
    EXPECT_EQ(lines[3]->pos(), QPoint(15, 35));
    // Without its own fill the label lets the header's colour show behind the text.
    EXPECT_FALSE(lines[0]->autoFillBackground());
}

} // namespace
