// A sensor on the plant bus in the trends window: its readings drawn as a
// live recording, a missed message as a seam, its state in the source line,
// and a lost broker told and found again.
#include "app/startup.h"
#include "bus/client.h"
#include "bus/payloads.h"
#include "bus/publisher.h"
#include "tests/support/broker.h"
#include "tests/trends/trends_fixture.h"

#include <gtest/gtest.h>

using namespace trendstest;
namespace bus = varnik::bus;

namespace {

// Publishes as varnik-monitor does: the retained state and readings batches
// with the seqs the test chooses.
class Monitor : private mqtt::iaction_listener {
  public:
    explicit Monitor(const testenv::Broker &broker)
        : client_(broker.Access(), "test-monitor", true, {}) {}
    bool Start() {
        std::string error;
        return client_.Start(&error);
    }
    bool Send(const std::string &end, const std::string &payload, bool retained = false) {
        return QTest::qWaitFor(
            [&] { return client_.Publish(root_ + end, payload, retained, nullptr, *this); });
    }
    // The retained state: online, no time.
    bool Online() {
        return Send(
            "/state",
            bus::StatePayload(
                {1, 1}, {bus::SensorState::Online, "VARNIK TEST", "/dev/ttyTEST", {}, "", false}),
            true);
    }
    // A batch of `rows` readings, 100 ms apart from `first`, RED counting from `red`.
    bool Readings(uint64_t seq, bus::Clock::time_point first, uint16_t red, int rows) {
        std::vector<bus::BusReading> readings;
        for (int i = 0; i < rows; ++i)
            readings.push_back({first + std::chrono::milliseconds(100 * i),
                                {static_cast<uint16_t>(red + i), 2000, 600, 1300, 2300, 1200, 3}});
        return Send("/readings", bus::ReadingsPayload({1, seq}, readings));
    }

  private:
    void on_failure(const mqtt::token &) override {}
    void on_success(const mqtt::token &) override {}

    bus::BusClient client_;
    const std::string root_ = bus::TopicRoot("test", "line1");
};

class RemoteTest : public TrendsTest {
  protected:
    void SetUp() override {
        TrendsTest::SetUp();
        ASSERT_TRUE(broker.Start());
        url = "mqtt://127.0.0.1:" + std::to_string(broker.port) + "/" +
              bus::TopicRoot("test", "line1");
    }
    static bool SourceHas(const std::string &words) {
        return QTest::qWaitFor(
            [&] { return Text(tid::TrendsSource).find(words) != std::string::npos; }, 10000);
    }
    testenv::Broker broker;
    std::string url;
};

TEST_F(RemoteTest, TheReadingsComeAsALiveRecordingWithTheSensorsState) {
    ASSERT_TRUE(trends::OpenRecordings({url}));
    ASSERT_TRUE(SourceHas("connected to mqtt://127.0.0.1"));
    Monitor monitor(broker);
    ASSERT_TRUE(monitor.Start());
    ASSERT_TRUE(monitor.Online());
    const auto first = std::chrono::floor<std::chrono::milliseconds>(bus::Clock::now());
    ASSERT_TRUE(monitor.Readings(1, first, 100, 10));
    ASSERT_TRUE(monitor.Readings(2, first + std::chrono::seconds(1), 110, 10));
    ASSERT_TRUE(monitor.Readings(4, first + std::chrono::seconds(3), 120, 5)); // 3 never came
    ASSERT_TRUE(monitor.Readings(4, first + std::chrono::seconds(3), 120, 5)); // again
    // A reading timed two days ahead is left out; the day before it stays.
    ASSERT_TRUE(monitor.Readings(5, first + std::chrono::hours(48), 999, 1));
    ASSERT_TRUE(SourceHas("timed over an hour ahead"));
    ASSERT_TRUE(SourceHas("25 readings"));
    const std::string source = Text(tid::TrendsSource);
    EXPECT_EQ(source.find("BUS " + url + ": sensor online: VARNIK TEST on /dev/ttyTEST"), 0u)
        << source;
    EXPECT_NE(source.find("; 1 readings message missed, 1 repeated; 1 reading timed over an hour "
                          "ahead of this clock left out"),
              std::string::npos)
        << source;

    const rte::TrendData &data = *Chart()->Data();
    ASSERT_EQ(data.Size(), 25);
    for (int64_t i = 0; i < 25; ++i) {
        const int64_t row = data.First() + i;
        EXPECT_EQ(data.Value(spc::LaneRED, row), 100 + i);
        EXPECT_EQ(data.StartsRun(row), i == 20) << "row " << i; // the seam after the missed one
    }
    EXPECT_EQ(data.Time(data.First()), spc::ChartTime(link::ToLocalTime(first)));
}

// The broker goes away: the source line says so, and the readings go on
// once it is back.
TEST_F(RemoteTest, ALostBrokerIsToldAndFoundAgain) {
    ASSERT_TRUE(trends::OpenRecordings({url}));
    ASSERT_TRUE(SourceHas("connected to mqtt://127.0.0.1"));
    Monitor monitor(broker);
    ASSERT_TRUE(monitor.Start());
    ASSERT_TRUE(monitor.Online());
    ASSERT_TRUE(SourceHas("sensor online"));
    broker.Stop();
    // "lost the broker ..." or, once tried again, "cannot reach the broker
    // ...": the sensor's state is the last known, not offline.
    ASSERT_TRUE(SourceHas("the broker mqtt://127.0.0.1")) << Text(tid::TrendsSource);
    EXPECT_TRUE(SourceHas("broker lost, the sensor was last: sensor online"))
        << Text(tid::TrendsSource);
    ASSERT_TRUE(broker.Restart());
    ASSERT_TRUE(SourceHas("connected to mqtt://127.0.0.1"));
    ASSERT_TRUE(monitor.Readings(1, bus::Clock::now(), 100, 3));
    EXPECT_TRUE(SourceHas("3 readings"));
}

TEST_F(RemoteTest, AUrlWithoutASensorIsRefused) {
    EXPECT_FALSE(trends::OpenRecordings({"mqtt://127.0.0.1:" + std::to_string(broker.port)}));
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_NE(popups.messages[0].text.find("names no sensor"), std::string::npos);
}

// varnik-scope --trends URL opens the window alone on the sensor's readings,
// as it does with a file, and the watch ends with the program.
TEST(RemoteCommandLine, TrendsWithAUrlOpensTheWindowAlone) {
    testenv::ResetAllState();
    testenv::Broker broker;
    ASSERT_TRUE(broker.Start());
    std::string url = "mqtt://127.0.0.1:" + std::to_string(broker.port) + "/varnik/v1/test/line1";
    std::string source;
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitFor([&] {
            rte::GetCtrlVal(trends::trends_panel, tid::TrendsSource, &source);
            return source.find("connected to") != std::string::npos;
        });
        rte::PanelWidget(trends::trends_panel)->close();
    });
    std::string name = "varnik-scope", option = "--trends";
    char *argv[] = {name.data(), option.data(), url.data(), nullptr};
    EXPECT_EQ(varnik::app::WinMain(3, argv), 0);
    EXPECT_EQ(source.find("BUS " + url + ": no state yet, connected to"), 0u) << source;
    testenv::ResetAllState();
}

} // namespace
