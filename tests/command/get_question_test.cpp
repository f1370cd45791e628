// GET asks before it replaces what the panel holds unsent or unsaved, from
// the sensor's RAM or EEPROM and from a file alike: Cancel talks to no sensor
// and opens no file; after GET, Ctrl+Z gives the unsent values back.
#include "link/image.h"
#include "link/parafile_io.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "teach/table_undo.h"
#include "tests/support/sim_fixture.h"

using namespace varnik;
using namespace varnik::link;
using testenv::CtrlValue;
using varnik::panel::conn;
namespace id = panel::id;

namespace {

class GetQuestionTest : public testenv::WithSim<> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        conn.InitRS232(1);
        conn.transbeg = 0; // no pacing
    }
};

TEST_F(GetQuestionTest, GetWithUnsentChangesAsksFirst) {
    const std::string file = dir.filePath("hold-33.dat").toStdString();
    conn.pp[4] = 33; // HOLD in the file
    std::string why;
    ASSERT_EQ(WriteParaFile(file, conn.pp, &why), 0) << why;
    const uint16_t sensorHold = SimRam()[4];
    const uint16_t typed = static_cast<uint16_t>(sensorHold + 7);
    const struct {
        const char *what;
        uint16_t from;
        std::vector<int> orders; // of an accepted GET
        uint16_t hold;           // after it
    } cases[] = {
        {"RAM", RAM, {3}, sensorHold},
        {"EEPROM", EEPROM, {4}, sensorHold},
        {"FILE", DATFILE, {}, 33},
    };
    for (const auto &c : cases) {
        for (const bool accept : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (accept ? ", GET" : ", Cancel"));
            conn.InitRS232(1);
            conn.target = c.from;
            rte::SetCtrlVal(panel::panel, id::EditHold, typed);
            sim->ClearRequests();
            popups.questions.clear();
            popups.fileRequests.clear();
            popups.questionAnswers.push_back(accept);
            popups.fileAnswers.assign({file});
            Commit(id::ButtonGet);

            ASSERT_EQ(popups.questions.size(), 1u);
            EXPECT_EQ(popups.questions[0].text, panel::InfoGetUnsent);
            EXPECT_EQ(popups.questions[0].accept, "GET");
            EXPECT_EQ(popups.questions[0].reject, "Cancel");
            EXPECT_EQ(Orders(), accept ? c.orders : std::vector<int>{});
            EXPECT_EQ(popups.fileRequests.size(), accept && c.from == DATFILE ? 1u : 0u);
            EXPECT_EQ(CtrlValue(id::EditHold), accept ? c.hold : typed);
            if (!accept) continue;
            teach::UndoTableStep();
            EXPECT_EQ(CtrlValue(id::EditHold), typed) << "Ctrl+Z gives HOLD back";
        }
    }

    // Nothing unsent: GET at once.
    conn.InitRS232(1);
    conn.target = RAM;
    popups.questions.clear();
    sim->ClearRequests();
    Commit(id::ButtonGet);
    EXPECT_TRUE(popups.questions.empty());
    EXPECT_EQ(Orders(), std::vector<int>{3});
}

} // namespace
