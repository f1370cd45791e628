// The sensor behind ser2net on the network, as the window uses it: SEND, GET
// and GO through rfc2217:// and tcp://, and KEEP GOING riding out a server
// that stops and comes back.
#include "app/startup.h"
#include "command/buttons.h"
#include "link/events.h"
#include "link/image.h"
#include "link/connection.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/serial.h"
#include "tests/support/ser2net.h"
#include "tests/support/sim_fixture.h"

#include <QTest>

using namespace varnik;
namespace id = panel::id;

namespace {

std::vector<link::LinkEvent> events;

void KeepEvent(const link::LinkNote &note) {
    events.push_back(note.event);
}

int Count(link::LinkEvent event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

class NetworkTest : public testenv::WithSim<> {
  protected:
    void SetUp() override {
        WithSim::SetUp();
        events.clear();
        panel::conn.ObserveLink(KeepEvent);
    }
    // Port 1 stands for the sensor behind ser2net.
    void Serve(bool rfc2217) {
        ASSERT_TRUE(server.Start(linkPath, rfc2217));
        rte::MapComPort(1, server.Url());
    }
    testenv::Ser2net server;
};

TEST_F(NetworkTest, SendGetAndGoWorkThroughTheNetwork) {
    for (const bool rfc2217 : {true, false}) {
        SCOPED_TRACE(rfc2217 ? "rfc2217" : "tcp");
        Serve(rfc2217);
        sim::Image ram = SimRam();
        ram[9] = 0xFFFF; // spare words carried unchanged, IAC in both bytes
        sim->WithSensor([&](sim::Sensor &s) { s.ram = ram; });
        sim->ClearRequests();

        panel::conn.InitRS232(1);
        EXPECT_EQ(Status(), "VIRTUAL RGB COLOUR SENSOR  SIM 1.0");
        EXPECT_EQ(panel::conn.pp[9], 0xFFFF) << "GET";
        rte::SetCtrlVal(panel::panel, id::SlidePower, 777);
        Commit(id::ButtonSend);
        ram[0] = 777;
        ASSERT_TRUE(sim->WaitRequests(3, 2.0));
        EXPECT_EQ(sim->Requests()[2].bytes, testenv::ExpectedFrame(1, ram.data())) << "SEND";
        Stream(10);
        EXPECT_GE(Measurements(), 10);
        EXPECT_EQ(Timeouts(), 0);
        EXPECT_TRUE(panel::conn.measured);
        panel::conn.ClosePort();
        server.Stop();
    }
}

// The server stops during GO with KEEP GOING on: the sensor is lost, the
// refused attempts go on, and polling resumes once the server is back.
TEST_F(NetworkTest, KeepGoingRidesOutAServerThatStopsAndComesBack) {
    Serve(true);
    panel::conn.InitRS232(1);
    QTest::mouseClick(rte::CtrlWidget(panel::panel, id::KeepGoing), Qt::LeftButton);
    ASSERT_TRUE(panel::conn.reconnect);
    const int before = 3;
    int after = 0;
    Once([&] { return Measurements() >= before; }, [this] { server.Stop(); });
    Once([] { return Count(link::LinkEvent::Reconnecting) >= 2; },
         [this] { ASSERT_TRUE(server.Restart()); });
    Once([] { return Count(link::LinkEvent::Reconnected) == 1; }, [&] { after = Measurements(); });
    Once([&] { return after > 0 && Measurements() >= after + 3; }, [] { Commit(id::ButtonStop); });
    Commit(id::ButtonGo);

    EXPECT_EQ(Count(link::LinkEvent::SensorLost), 1);
    EXPECT_EQ(Count(link::LinkEvent::Reconnected), 1);
    EXPECT_EQ(Count(link::LinkEvent::OtherSensor), 0);
    EXPECT_TRUE(popups.messages.empty());
    EXPECT_GE(Measurements(), after + 3) << "polling went on after the return";
}

} // namespace
