// A virtual sensor on a pseudo-terminal that port 1 stands for, for any panel
// fixture: WithSim<PanelTest>, WithSim<ViewTest>, ...
#pragma once

#include "panel/help_texts.h"
#include "sim/pty_server.h"
#include "tests/support/test_env.h"

#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testenv {

// The request frame a sensor must see: sync 85, the order code, the image.
std::vector<uint8_t> ExpectedFrame(uint8_t code, const uint16_t *image);

// The words of a frame's image.
std::vector<uint16_t> FrameImage(const std::vector<uint8_t> &frame);

// Port 1 is a symbolic link in a temporary folder, which the virtual sensor
// keeps pointing at its terminal (also after a hang-up).
class SimPort {
  public:
    // Maps port 1 to the link and starts the sensor.
    void OpenSimPort();
    // Closes every port the test may have opened, stops the sensor and puts
    // back the mapping that was there before.
    void CloseSimPort();
    // Starts (or restarts) the sensor; the options' link is filled in.
    void StartSim(varnik::sim::PtyServer::Options options = {});
    // Serves the link with the program varnik-sim and these options instead,
    // as an independent sensor; returns its device path once it printed it.
    std::string StartSimProgram(QStringList options);
    void StopSimProgram();
    // The order codes of the requests the sensor has seen so far.
    std::vector<int> Orders() const;
    // The measurement requests (order 5) the sensor has seen so far.
    int Measurements() const;
    std::vector<varnik::sim::Request> MeasurementRequests() const;
    // The sensor's memories as they are now.
    varnik::sim::Image SimRam() const;
    varnik::sim::Image SimEeprom() const;
    static std::string Status();
    // Clicks a control's commit as the operator would.
    static void Commit(int control);
    // Presses GO, and STOP once `cycles` more measurements were requested;
    // polling may end before that.
    void Stream(int cycles);
    // Does `action` once, between two cycles (or while a dialog waits), when
    // `condition` first holds; it is checked every few milliseconds.
    void Once(std::function<bool()> condition, std::function<void()> action);

    QTemporaryDir dir;
    std::string linkPath;
    std::unique_ptr<varnik::sim::PtyServer> sim;
    QProcess simProgram;

  private:
    std::optional<ScopedEnv> com1_;
    QObject timers_; // of Once
};

template <class Fixture = PanelTest> class WithSim : public Fixture, public SimPort {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        OpenSimPort();
    }
    void TearDown() override {
        CloseSimPort();
        Fixture::TearDown();
    }
    // Timeout warnings raised so far.
    int Timeouts() const {
        return this->popups.count(varnik::panel::WarningTitle, varnik::panel::InfoTimeout);
    }
};

} // namespace testenv
