// SEND to EEPROM reads the EEPROM back and compares: a sensor that keeps the
// set, one that stores a word wrongly, one that does not answer the read; and
// the lines in which two parameter sets differ.
#include "link/image.h"
#include "link/image_diff.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "tests/support/sim_fixture.h"

using namespace varnik;
using namespace varnik::link;
using testenv::ExpectedFrame;
using varnik::panel::conn;
namespace id = panel::id;

namespace {

const std::string SimIdent = "VIRTUAL RGB COLOUR SENSOR  SIM 1.0";
constexpr double ArrivalJitter = 0.05;

TEST(ImageDiff, LinesNameEachWordWithBothValues) {
    uint16_t a[ImageWords] = {}, b[ImageWords] = {};
    for (int word : {0, 9, 27, 28, 35, 40, 45, 50, 55, 60, 65, 70, 89})
        b[word] = static_cast<uint16_t>(word + 1);
    a[27] = 150;
    b[27] = 180;
    b[89] = 65535;
    const std::vector<WordDiff> diffs = DiffImages(a, b);
    ASSERT_EQ(diffs.size(), 13u);
    EXPECT_EQ(DiffLine(diffs[0]), "0 power: 0 \u2192 1");
    EXPECT_EQ(DiffLine(diffs[1]), "9: 0 \u2192 10") << "a spare word has no name";
    EXPECT_EQ(DiffLine(diffs[2]), "27 row 2 CTO: 150 \u2192 180");
    EXPECT_EQ(DiffLine(diffs[12]), "89 row 14 ITO: 0 \u2192 65535");
    EXPECT_EQ(DiffLines({diffs.begin(), diffs.begin() + 2}),
              "0 power: 0 \u2192 1\n9: 0 \u2192 10\n");
    EXPECT_EQ(DiffLines({}), "");

    const std::vector<std::string> summary = testenv::Lines(DiffSummary(diffs));
    ASSERT_EQ(summary.size(), 11u) << "ten words, then the rest counted";
    EXPECT_EQ(summary[9], DiffLine(diffs[9]));
    EXPECT_EQ(summary[10], "and 3 more");
    EXPECT_EQ(DiffSummary({diffs.begin(), diffs.begin() + 10}),
              DiffLines({diffs.begin(), diffs.begin() + 10}))
        << "ten and no more";
}

class EepromCheckTest : public testenv::WithSim<> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        conn.InitRS232(1);
        conn.target = EEPROM;
        testenv::Settle(250); // the connection's pacing has run out
        sim->ClearRequests();
    }
    std::string Warning() const {
        return popups.messages.empty() ? "" : popups.messages.back().text;
    }
};

// The first SEND to EEPROM of a connection reads the EEPROM first, paced as
// a GET, so that the change log can name the words it changes; later ones
// only read it back.
TEST_F(EepromCheckTest, SendToEepromReadsTheEepromBackOnceItHadItsTimeToStore) {
    testenv::SetCellValue(3, 3, 180);
    Commit(id::ButtonSend);
    ASSERT_EQ(Orders(), (std::vector<int>{4, 2, 4}));
    const std::vector<sim::Request> requests = sim->Requests();
    EXPECT_GE(requests[1].time - requests[0].time, ReadPacing - ArrivalJitter);
    EXPECT_GE(requests[2].time - requests[1].time, 0.3 - ArrivalJitter);
    EXPECT_EQ(requests[2].bytes, ExpectedFrame(4, conn.pp)) << "the read carries the set sent";
    EXPECT_EQ(SimEeprom()[27], 180);
    EXPECT_EQ(testenv::TransferNote(), "SEND to EEPROM verified");
    EXPECT_TRUE(popups.messages.empty());
    EXPECT_EQ(Status(), SimIdent);
    EXPECT_EQ(conn.waitdel, ReadPacing) << "the next transfer is paced from the read";

    testenv::Settle(250);
    sim->ClearRequests();
    testenv::SetCellValue(3, 3, 190);
    Commit(id::ButtonSend);
    EXPECT_EQ(Orders(), (std::vector<int>{2, 4}));
}

TEST_F(EepromCheckTest, AWordTheEepromStoresWronglyIsNamed) {
    sim->WithSensor([](sim::Sensor &s) { s.eepromFault = 27; });
    testenv::SetCellValue(3, 3, 180);
    Commit(id::ButtonSend);
    EXPECT_EQ(Orders(), (std::vector<int>{4, 2, 4}));
    EXPECT_EQ(testenv::TransferNote(), "SEND to EEPROM NOT verified");
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_EQ(popups.messages[0].title, panel::WarningTitle);
    EXPECT_EQ(Warning(), " ATTENTION! \n \n SEND to EEPROM NOT verified \n The EEPROM holds other "
                         "values than were sent (sent \u2192 read back): \n 27 row 2 CTO: 180 "
                         "\u2192 181");
    EXPECT_EQ(Status(), SimIdent) << "the sensor answered";
    EXPECT_EQ(testenv::CellValue(3, 3), 180) << "the panel keeps what was sent";
}

TEST_F(EepromCheckTest, AnEepromThatDoesNotAnswerTheReadBackIsNotVerified) {
    // Neither the read before the SEND nor the read-back is answered: the
    // SEND goes out all the same, and one warning tells it.
    sim->SetFault({sim::Fault::NoReply, 4});
    rte::SetCtrlVal(panel::panel, id::SlidePower, 321);
    Commit(id::ButtonSend);
    EXPECT_EQ(Orders(), (std::vector<int>{4, 2, 4}));
    EXPECT_EQ(SimEeprom()[0], 321);
    EXPECT_EQ(testenv::TransferNote(), "SEND to EEPROM NOT verified");
    EXPECT_EQ(Status(), "TIMEOUT");
    ASSERT_EQ(popups.messages.size(), 1u) << "one warning, which says why";
    EXPECT_EQ(Warning(), " ATTENTION! \n \n SEND to EEPROM NOT verified \n The EEPROM was not read "
                         "back: no byte within 2.0 s. \n Check the cable, the sensor's power and "
                         "that the port is the one the sensor is on.");
}

} // namespace
