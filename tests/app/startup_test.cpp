#include "app/panel_ids.h"
#include "app/rte/panel.h"
#include "app/startup.h"
#include "tests/support/test_env.h"

using namespace varnik;
using namespace varnik::app::rte;
namespace id = app::id;

namespace {

class StartupTest : public testenv::PanelTest {};

TEST_F(StartupTest, InitVarsGivesStartValuesAndFirstPanelState) {
    EXPECT_EQ(app::xramp[0], 0);
    EXPECT_EQ(app::yramp[0], 4095);
    EXPECT_EQ(app::xramp[4095], 4095);
    EXPECT_EQ(app::yramp[4095], 0);
    std::string status;
    GetCtrlVal(app::panel, id::DispStatus, &status);
    EXPECT_EQ(status, "InitVars");
    int z = 0;
    GetCtrlAttribute(app::panel, id::GraphData2, AttrZPlanePosition, &z);
    EXPECT_EQ(z, 100);
}

} // namespace
