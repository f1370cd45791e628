// A parameter set goes back word for word, whatever its settings hold: GET
// then SEND, from RAM and from EEPROM, and a parameter file loaded and saved
// again. Values the panel has no item or range for come back as they went in.
#include "command/buttons.h"
#include "command/parafile.h"
#include "link/image.h"
#include "panel/connection.h"
#include "rte/arrayfile.h"
#include "tests/support/sim_fixture.h"
#include "tests/view/view_fixture.h"

using namespace varnik;

namespace {

using viewtest::ViewTest;
using Image = std::array<uint16_t, link::ImageWords>;
using Settings = std::array<uint16_t, 9>;

// The settings, then spare words and teach table from 0 up to 65535.
Image WithSettings(const Settings &settings) {
    Image image{};
    std::copy(settings.begin(), settings.end(), image.begin());
    for (int i = 9; i < link::ImageWords; ++i)
        image[i] = static_cast<uint16_t>((i - 9) * 863 % 65536);
    image[link::ImageWords - 1] = 65535;
    return image;
}

Image Filled(uint16_t value) {
    Image image;
    image.fill(value);
    return image;
}

struct Case {
    const char *what;
    Image image;
};

// power, pmod, average, evalmode, hold, intlim, maxcolno, outmode, trigger
const Case cases[] = {
    {"every word at its lowest", Filled(0)},
    {"every word at its highest", Filled(65535)},
    {"listed values", WithSettings({1000, 1, 1, 1, 65535, 4095, 15, 2, 1})},
    {"unlisted and out of range", WithSettings({1001, 2, 500, 6, 7, 9, 16, 3, 2})},
    {"fixed trigger mode", WithSettings({500, 0, 4, 5, 10, 100, 4, 0, 0})},
};

class RoundTripTest : public testenv::WithSim<ViewTest> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        panel::conn.InitRS232(1);
    }
    // GET from the sensor's memory, then SEND back to it: the frame the
    // sensor receives.
    Image GetThenSend(uint16_t memory, const Image &image) {
        sim->WithSensor([&](sim::Sensor &s) { (memory == link::RAM ? s.ram : s.eeprom) = image; });
        panel::conn.target = memory;
        sim->ClearRequests();
        panel::conn.GetPara();
        command::SendPanelPara();
        EXPECT_TRUE(sim->WaitRequests(2, 2.0));
        // The SEND; after a SEND to EEPROM its read-back follows.
        const std::vector<uint8_t> frame = sim->Requests().at(1).bytes;
        EXPECT_EQ(frame[3], memory == link::RAM ? 1 : 2);
        Image sent{};
        const std::vector<uint16_t> words = testenv::FrameImage(frame);
        std::copy(words.begin(), words.end(), sent.begin());
        return sent;
    }
    Image LoadThenSave(const Image &image) {
        const std::string in = dir.filePath("in.dat").toStdString();
        const std::string out = dir.filePath("out.dat").toStdString();
        std::string why;
        EXPECT_EQ(rte::ArrayToFile(in.c_str(), image.data(), link::ImageWords, 5, &why), 0);
        panel::conn.target = link::DATFILE;
        popups.fileAnswers = {in, out};
        command::ReadParaFromFile();
        command::SendParaToFile();
        Image saved{};
        EXPECT_EQ(rte::FileToArray(out.c_str(), saved.data(), link::ImageWords, &why), 0) << why;
        return saved;
    }
};

TEST_F(RoundTripTest, GetThenSendAndLoadThenSaveGiveBackEveryWord) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetThenSend(link::RAM, c.image), c.image);
        EXPECT_EQ(GetThenSend(link::EEPROM, c.image), c.image);
        EXPECT_EQ(SimEeprom(), c.image);
        EXPECT_EQ(LoadThenSave(c.image), c.image);
    }
    EXPECT_EQ(Timeouts(), 0);
}

} // namespace
