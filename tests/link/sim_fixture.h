// A panel test with a virtual sensor on a pseudo-terminal that port 1 stands for.
#pragma once

#include "sim/pty_server.h"
#include "tests/support/test_env.h"

#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace linktest {

// The request frame a sensor must see: sync 85, the order code, the image.
std::vector<uint8_t> ExpectedFrame(uint8_t code, const uint16_t *image);

// The words of a frame's image.
std::vector<uint16_t> FrameImage(const std::vector<uint8_t> &frame);

// Port 1 is a symbolic link in a temporary folder, which the virtual sensor
// keeps pointing at its terminal (also after a hang-up).
class SimTest : public testenv::PanelTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts (or restarts) the sensor; the options' link is filled in.
    void StartSim(varnik::sim::PtyServer::Options options = {});
    std::string Status() const;
    int Timeouts() const;
    // Clicks a control's commit as the operator would.
    static void Commit(int control);
    // The order codes of the requests the sensor has seen so far.
    std::vector<int> Orders() const;

    QTemporaryDir dir;
    std::string linkPath;
    std::unique_ptr<varnik::sim::PtyServer> sim;
};

} // namespace linktest
