/*
 * Builds and takes apart the 184-byte request frame, four leading bytes and then 90 words with the
 * high byte first, and runs panel tests against a virtual sensor. SetUp points VARNIK_COM1 at the
 * link before StartSim puts a sensor behind it, and a later StartSim replaces that sensor on the
 * same link. Tests act through Commit and compare the status text, the timeout popups and the
 * order codes the sensor recorded.
 */
#include "tests/link/sim_fixture.h"

#include "app/help_texts.h"
#include "app/panel_ids.h"
#include "app/rte/panel.h"
#include "app/rte/registry.h"
#include "app/rte/serial.h"
#include "app/startup.h"
#include "link/transactions.h"

#include <cstdlib>

using namespace varnik;

namespace linktest {

std::vector<uint8_t> ExpectedFrame(uint8_t code, const uint16_t *image) {
    std::vector<uint8_t> frame = {0x00, 0x55, 0x00, code};
    for (int i = 0; i < 90; ++i) {
        frame.push_back(static_cast<uint8_t>(image[i] >> 8));
        frame.push_back(static_cast<uint8_t>(image[i] & 0xFF));
    }
    return frame;
}

std::vector<uint16_t> FrameImage(const std::vector<uint8_t> &frame) {
    std::vector<uint16_t> words;
    // Stopping at i + 1 drops an odd last byte, and a frame of fewer than six bytes gives no
    // words.
    for (size_t i = 4; i + 1 < frame.size(); i += 2)
        words.push_back(static_cast<uint16_t>(frame[i] << 8 | frame[i + 1]));
    return words;
}

void SimTest::SetUp() {
    PanelTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    linkPath = dir.filePath("com1").toStdString();
    setenv("VARNIK_COM1", linkPath.c_str(), 1);
    StartSim();
}

void SimTest::TearDown() {
    // The port closes while the sensor still holds the other end.
    app::rte::CloseCom(link::com);
    sim.reset();
    unsetenv("VARNIK_COM1");
    PanelTest::TearDown();
}

void SimTest::StartSim(sim::PtyServer::Options options) {
    // The old sensor has to be gone before the new one takes over the same link.
    sim.reset();
    options.linkPath = linkPath;
    sim = std::make_unique<sim::PtyServer>(sim::Sensor(1), options);
}

std::string SimTest::Status() const {
    std::string status;
    app::rte::GetCtrlVal(app::panel, app::id::DispStatus, &status);
    return status;
}

int SimTest::Timeouts() const {
    return popups.count(app::WarningTitle, app::InfoTimeout);
}

void SimTest::Commit(int control) {
    app::rte::detail::RaiseCtrlEvent(app::panel, control, app::rte::EventCommit);
}

std::vector<int> SimTest::Orders() const {
    std::vector<int> orders;
    for (const sim::Request &r : sim->Requests())
        orders.push_back(r.bytes[3]);
    return orders;
}

} // namespace linktest
