/*
 * Puts a virtual sensor behind the panel's port 1, either inside the test process (sim) or as a
 * separate program (simProgram), both at the same link path. The methods that report requests and
 * memories go through sim, so they need the inside one running. Stream and Once work by Qt timers
 * and therefore act only while events are being handled.
 */
#include "tests/support/sim_fixture.h"

#include "app/startup.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/registry.h"

#include <QCoreApplication>
#include <QTimer>

using namespace varnik;

namespace testenv {

// The image must hold 90 words; with the 4 leading bytes the frame has 184. Each word goes high
// byte first: 0x1234 becomes 0x12, 0x34.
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
    // Skips the 4 leading bytes and leaves out an odd byte at the end, so 184 bytes give 90 words
    // and fewer than 6 give none.
    for (size_t i = 4; i + 1 < frame.size(); i += 2)
        words.push_back(static_cast<uint16_t>(frame[i] << 8 | frame[i + 1]));
    return words;
}

void SimPort::OpenSimPort() {
    linkPath = dir.filePath("com1").toStdString();
    com1_.emplace("VARNIK_COM1", linkPath);
    StartSim();
}

// The panel closes its port while the sensor's terminal still exists; the earlier port mapping
// comes back last.
void SimPort::CloseSimPort() {
    panel::conn.ClosePort();
    sim.reset();
    if (simProgram.state() != QProcess::NotRunning) StopSimProgram();
    com1_.reset();
}

void SimPort::StartSim(sim::PtyServer::Options options) {
    // The old server goes first, since both use the same link; assignment alone would build the
    // new one before destroying the old. The new Sensor keeps nothing of the former one's
    // memories.
    sim.reset();
    options.linkPath = linkPath;
    sim = std::make_unique<sim::PtyServer>(sim::Sensor(1), options);
}

std::string SimPort::StartSimProgram(QStringList options) {
    sim.reset();
    options << "--link" << QString::fromStdString(linkPath);
    simProgram.start(QCoreApplication::applicationDirPath() + "/varnik-sim", options);
    EXPECT_TRUE(simProgram.waitForReadyRead(5000));
    return simProgram.readLine().trimmed().toStdString();
}

void SimPort::StopSimProgram() {
    simProgram.terminate();
    EXPECT_TRUE(simProgram.waitForFinished(5000));
}

std::vector<int> SimPort::Orders() const {
    // Byte 3 of a request is its order code, as in ExpectedFrame.
    std::vector<int> orders;
    for (const sim::Request &r : sim->Requests())
        orders.push_back(r.bytes[3]);
    return orders;
}

int SimPort::Measurements() const {
    int n = 0;
    for (const sim::Request &r : sim->Requests())
        n += r.bytes[3] == 5;
    return n;
}

std::vector<sim::Request> SimPort::MeasurementRequests() const {
    std::vector<sim::Request> out;
    for (const sim::Request &r : sim->Requests())
        if (r.bytes[3] == 5) out.push_back(r);
    return out;
}

sim::Image SimPort::SimRam() const {
    sim::Image ram{};
    sim->WithSensor([&](sim::Sensor &s) { ram = s.ram; });
    return ram;
}

sim::Image SimPort::SimEeprom() const {
    sim::Image eeprom{};
    sim->WithSensor([&](sim::Sensor &s) { eeprom = s.eeprom; });
    return eeprom;
}

std::string SimPort::Status() {
    std::string status;
    rte::GetCtrlVal(panel::panel, panel::id::DispStatus, &status);
    return status;
}

void SimPort::Commit(int control) {
    rte::detail::RaiseCtrlEvent(panel::panel, control, rte::EventCommit);
}

void SimPort::Stream(int cycles) {
    QTimer stop;
    // The target counts from the requests already seen: 7 seen and 3 cycles stop at 10. The timer
    // has to run before GO is pressed and ends with this function, so STOP can come only while the
    // commit of GO handles events.
    const int until = Measurements() + cycles;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (Measurements() >= until) Commit(panel::id::ButtonStop);
    });
    stop.start(0);
    Commit(panel::id::ButtonGo);
}

void SimPort::Once(std::function<bool()> condition, std::function<void()> action) {
    // The timer belongs to timers_ and the lambda copies condition and action, because Once
    // returns long before they are used. It stops before the action, which may itself handle
    // events and would otherwise be started again.
    auto *timer = new QTimer(&timers_);
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (!condition()) return;
        timer->stop();
        action();
    });
    timer->start(5);
}

} // namespace testenv
