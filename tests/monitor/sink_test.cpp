// A sink a program adds hears one sensor in the sensor's own thread: its
// identification, its readings, its parameter set and its events, from
// "started" to Stopped().
#include "monitor/sink.h"
#include "monitor/watch.h"
#include "sim/pty_server.h"
#include "tests/support/monitor_process.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

using namespace varnik;
using testenv::WaitUntil;

namespace {

// What the sink heard, read by the test's thread while the sensor's writes.
struct Heard {
    // Guards the fields below. Each override of the sink takes it, and so does the test while the
    // sensor's thread runs; once that thread has ended the test reads them without it.
    std::mutex mutex;
    std::string ident;
    size_t readings = 0;
    size_t parameterSets = 0;
    std::vector<std::string> events;
    bool stopped = false;
};

// Holds no results itself: the maker gives the sink away as a unique_ptr, so what it hears goes
// into a Heard that the test keeps and can still read after the sink is gone.
class HearingSink : public monitor::Sink {
  public:
    explicit HearingSink(Heard *heard) : heard_(heard) {}
    void Identified(const std::string &ident) override {
        std::lock_guard lock(heard_->mutex);
        heard_->ident = ident;
    }
    void Reading(const link::RowValues &, monitor::WallTime) override {
        std::lock_guard lock(heard_->mutex);
        ++heard_->readings;
    }
    void Parameters(const uint16_t *, const std::vector<link::WordDiff> &) override {
        std::lock_guard lock(heard_->mutex);
        ++heard_->parameterSets;
    }
    void Event(monitor::WallTime, const std::string &event, const std::string &) override {
        std::lock_guard lock(heard_->mutex);
        heard_->events.push_back(event);
    }
    void Stopped() override {
        std::lock_guard lock(heard_->mutex);
        heard_->stopped = true;
    }

  private:
    // Not owned; it must outlive the sink.
    Heard *heard_;
};

TEST(AddedSink, HearsTheSensorFromStartToStop) {
    QTemporaryDir dir;
    sim::PtyServer::Options options;
    options.linkPath = dir.filePath("line1").toStdString();
    sim::PtyServer sensor(sim::Sensor(1), options);

    Heard heard;
    std::vector<std::string> named;
    monitor::AddSinkMaker([&](const monitor::SensorConfig &config, const monitor::Tell &) {
        named.push_back(config.name);
        return std::make_unique<HearingSink>(&heard);
    });
    monitor::SensorConfig config;
    config.name = "line1";
    config.device = options.linkPath;
    config.keepDays = monitor::DefaultKeepDays;
    monitor::WatchControl control;
    control.changed = [] {};
    std::unique_ptr<QThread> thread(
        QThread::create([&] { monitor::WatchSensor(config, dir.path().toStdString(), control); }));
    thread->start();
    // Takes a pointer to a member and returns a copy of that field made under the lock, so the
    // comparison itself runs unlocked.
    const auto count = [&](auto member) {
        std::lock_guard lock(heard.mutex);
        return heard.*member;
    };
    EXPECT_TRUE(WaitUntil([&] { return count(&Heard::readings) >= 5; }, 10));
    EXPECT_TRUE(WaitUntil([&] { return count(&Heard::parameterSets) == 1; }, 5));
    // Has to come before the wait, which would otherwise run into its limit of 5000 ms with the
    // watch still going.
    control.stop = true;
    // An ASSERT, because the checks below read without the lock and so need the thread to have
    // ended.
    ASSERT_TRUE(thread->wait(5000));

    EXPECT_EQ(named, std::vector<std::string>{"line1"});
    EXPECT_EQ(heard.ident, "VIRTUAL RGB COLOUR SENSOR  SIM 1.0");
    // Compares the whole list, so an extra, missing or reordered event fails, not just an absent
    // one.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"started", "parameters", "stopped"}));
    EXPECT_TRUE(heard.stopped);
}

} // namespace
