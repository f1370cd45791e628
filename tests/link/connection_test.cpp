// A port change is a new connection: it asks before unsent changes are lost,
// and it starts with nothing of the sensor before it.
#include "link/failures.h"
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/serial.h"
#include "teach/teach_in.h"
#include "tests/support/sim_fixture.h"

using namespace varnik;
using namespace varnik::link;
using varnik::panel::conn;
using namespace varnik::rte;
using testenv::CellValue;
using testenv::CtrlValue;
namespace id = panel::id;

namespace {

const std::string SimIdent = "VIRTUAL RGB COLOUR SENSOR  SIM 1.0";

class ConnectionTest : public testenv::WithSim<> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        conn.InitRS232(1);
        conn.transbeg = 0; // no pacing before GO
    }
    // Picks a port in PORT as the operator does.
    void ChoosePort(int port) {
        sim->ClearRequests();
        SetCtrlVal(panel::panel, id::EditConnect, port);
        Commit(id::EditConnect);
    }
    static bool Greyed(int control) {
        int greyed = -1;
        GetCtrlAttribute(panel::panel, control, AttrGreyed, &greyed);
        return greyed == 1;
    }
    static std::string StatusTip() {
        std::string tip;
        GetCtrlAttribute(panel::panel, id::DispStatus, AttrTooltipText, &tip);
        return tip;
    }
};

// Another port asks before it loses unsent changes, Cancel the default, and
// PORT shows the port in use until the answer; without changes the port
// changes at once. The same port again may reconnect and keep the panel: the
// identification alone is read.
TEST_F(ConnectionTest, APortChangeAsksBeforeItLosesUnsentChanges) {
    const testenv::ScopedEnv com2("VARNIK_COM2", linkPath);
    const struct {
        const char *what;
        int port;
        bool edit;
        std::optional<bool> answer; // none: no question is expected
        const char *question, *accept;
        std::vector<int> orders;
    } cases[] = {
        {"the same port, nothing changed", 1, false, std::nullopt, "", "", {7, 3}},
        {"another port, Cancel", 2, true, false, panel::InfoChangePortUnsent, "Change port", {}},
        {"another port", 2, true, true, panel::InfoChangePortUnsent, "Change port", {7, 3}},
        {"the same port, Cancel",
         1,
         true,
         false,
         panel::InfoReconnectUnsent,
         "Reconnect and keep the panel",
         {}},
        {"the same port, the panel kept",
         1,
         true,
         true,
         panel::InfoReconnectUnsent,
         "Reconnect and keep the panel",
         {7}},
    };
    const uint16_t average = CtrlValue(id::EditAverage);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        conn.InitRS232(1);
        popups.questions.clear();
        if (c.edit) {
            SetCtrlVal(panel::panel, id::EditAverage, average + 3);
            testenv::SetCellValue(1, 3, 1234); // a taught row
        }
        if (c.answer) popups.questionAnswers.push_back(*c.answer);
        int shownWhileAsked = 0;
        popups.whileAsked = [&] { shownWhileAsked = CtrlValue(id::EditConnect); };
        ChoosePort(c.port);

        ASSERT_EQ(popups.questions.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(popups.questions[0].text, c.question);
            EXPECT_EQ(popups.questions[0].accept, c.accept);
            EXPECT_EQ(popups.questions[0].reject, "Cancel");
            EXPECT_EQ(shownWhileAsked, 1) << "the port in use until the answer";
        }
        EXPECT_EQ(Orders(), c.orders);
        const bool changed = !c.orders.empty();
        EXPECT_EQ(conn.com, changed ? c.port : 1);
        EXPECT_EQ(CtrlValue(id::EditConnect), conn.com);
        const bool kept = c.edit && c.orders != std::vector<int>{7, 3};
        EXPECT_EQ(CtrlValue(id::EditAverage), kept ? average + 3 : average);
        EXPECT_EQ(CellValue(1, 3) == 1234, kept);
    }
    EXPECT_EQ(Status(), SimIdent);
    EXPECT_EQ(testenv::TransferNoteText().find("reconnected "), 0u) << testenv::TransferNoteText();
    EXPECT_NE(testenv::TransferNoteText().find(", panel kept"), std::string::npos);
    std::string line;
    GetCtrlVal(panel::panel, id::DispTransfer, &line);
    EXPECT_NE(line.find("changes not sent"), std::string::npos) << line;
}

// Nothing of the sensor before is shown as current: the live displays are
// grey until this port's first measurement, the damaged replies and the
// failure count afresh, the transfer line starts empty, and teach-in waits
// for a measurement of this sensor.
TEST_F(ConnectionTest, ANewConnectionStartsClean) {
    sim->SetFault({sim::Fault::Garbage, 5, 3}); // the third reply of five is damaged
    Stream(5);
    sim->SetFault({});
    ASSERT_FALSE(Greyed(id::DispX));
    ASSERT_NE(StatusTip().find("damaged repl"), std::string::npos);
    ASSERT_FALSE(testenv::TransferNote().empty());

    const testenv::ScopedEnv com2("VARNIK_COM2", linkPath);
    ChoosePort(2); // the same sensor, behind another number
    for (int control : {id::DispRED, id::DispX, id::DispCOL, id::GraphRaw1, id::GraphData1})
        EXPECT_TRUE(Greyed(control)) << "control " << control;
    EXPECT_EQ(StatusTip(), "");
    EXPECT_EQ(conn.ndamaged, 0);

    const testenv::ScopedEnv com3("VARNIK_COM3", dir.filePath("none").toStdString());
    ChoosePort(3); // no GET follows: nothing was done with this port
    EXPECT_EQ(testenv::TransferNoteText(), "");

    testenv::SetCellValue(1, 1, 7);
    SetCtrlVal(panel::panel, id::Evalmode, 0);
    teach::TeachDataTo();
    EXPECT_EQ(CellValue(1, 1), 7) << "the last values are the sensor's before";
    EXPECT_EQ(testenv::TransferNoteText(), panel::NoteTeachNeedsMeasurement);

    popups.questionAnswers.push_back(true); // the cell typed above goes
    ChoosePort(1);
    Stream(2);
    EXPECT_FALSE(Greyed(id::DispX));
    EXPECT_FALSE(Greyed(id::GraphData1));
    teach::TeachDataTo();
    EXPECT_EQ(CellValue(1, 1), conn.dataX);
}

} // namespace
