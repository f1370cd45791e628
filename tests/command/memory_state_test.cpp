// The state beside the transfer line follows what this connection has read
// from and written to the sensor's memories, and what the panel holds; after
// a SEND to EEPROM alone the transfer line says that the sensor works with
// RAM.
#include "compare/sources.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "tests/support/sim_fixture.h"

#include <functional>

using namespace varnik;
using namespace varnik::link;
using varnik::panel::conn;
namespace id = panel::id;

namespace {

class MemoryStateTest : public testenv::WithSim<> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        conn.InitRS232(1);
    }
    static std::string State() {
        std::string text;
        rte::GetCtrlAttribute(panel::panel, id::DispMemories, rte::AttrLabelText, &text);
        return text;
    }
    static std::string Line() {
        std::string line;
        rte::GetCtrlVal(panel::panel, id::DispTransfer, &line);
        return line;
    }
    static void Edit() {
        rte::SetCtrlVal(panel::panel, id::EditHold, testenv::CtrlValue(id::EditHold) + 1);
        Commit(id::EditHold);
    }
    static void Send(uint16_t to) {
        testenv::Settle(350); // the last transfer's pacing has run out
        conn.target = to;
        Commit(id::ButtonSend);
    }
};

TEST_F(MemoryStateTest, TheStateSaysWhatThePanelHoldsAgainstRamAndEeprom) {
    const struct {
        const char *what;
        std::function<void()> act;
        const char *state;
        bool ramRemark; // the transfer line says the sensor works with RAM
    } steps[] = {
        {"read at the start", [] {}, "panel = RAM", false},
        {"edited", Edit, "panel \u2260 RAM", false},
        {"sent to the EEPROM alone", [] { Send(EEPROM); }, "RAM \u2260 EEPROM = panel", true},
        {"sent to RAM", [] { Send(RAM); }, "panel = RAM = EEPROM", false},
        {"sent to the EEPROM that RAM holds", [] { Send(EEPROM); }, "panel = RAM = EEPROM", false},
        {"edited", Edit, "panel \u2260 RAM = EEPROM", false},
        {"sent to RAM", [] { Send(RAM); }, "panel = RAM \u2260 EEPROM", false},
        {"edited", Edit, "panel \u2260 RAM \u2260 EEPROM", false},
        {"reconnected, the panel kept", [] { conn.ReconnectKeepingImage(1); }, "unknown", false},
        {"EEPROM compared",
         [] {
             uint16_t image[ImageWords];
             compare::ReadSide({.source = compare::SourceEeprom, .file = {}}, image);
         },
         "panel \u2260 EEPROM", false},
        {"a new connection reading the EEPROM",
         [] {
             conn.target = EEPROM;
             conn.InitRS232(1);
         },
         "panel = EEPROM", false},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(State(), s.state);
        EXPECT_EQ(Line().find(panel::NoteEepromOnly) != std::string::npos, s.ramRemark) << Line();
    }
    EXPECT_TRUE(popups.messages.empty());
}

} // namespace
