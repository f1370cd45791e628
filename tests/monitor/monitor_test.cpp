// varnik-monitor run as a program against virtual sensors on pseudo-
// terminals: every sensor at the line's rate, losses ridden out each on its
// own, everything told in the event log, every row whole and real, and the
// signals of a service.
#include "link/image.h"
#include "link/protocol.h"
#include "monitor/settings.h"
#include "sim/pty_server.h"
#include "tests/support/monitor_process.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace varnik;
using testenv::WaitUntil;

namespace {

constexpr double LineRate = link::LineCycleRate;

class MonitorRun : public ::testing::Test {
  protected:
    std::string Link(const char *name) const { return monitor.dir.filePath(name).toStdString(); }
    std::unique_ptr<sim::PtyServer> Sensor(const char *link, uint32_t seed,
                                           const std::string &ident = "") {
        sim::Sensor sensor(seed);
        if (!ident.empty()) sensor.ident = ident;
        sim::PtyServer::Options options;
        options.lineRate = true;
        options.linkPath = Link(link);
        return std::make_unique<sim::PtyServer>(std::move(sensor), options);
    }
    size_t Count(const std::string &sensor, const std::string &event) const {
        const std::vector<std::string> words = monitor.EventWords(sensor);
        return static_cast<size_t>(std::count(words.begin(), words.end(), event));
    }
    // Every row a measurement the sensor could make, in the order it came.
    void ExpectRealRows(const std::string &sensor) const {
        const std::vector<link::RecRow> rows = monitor.Rows(sensor);
        for (size_t i = 0; i < rows.size(); ++i) {
            ASSERT_TRUE(link::DataPlausible(rows[i].values.data())) << sensor << " row " << i;
            if (i > 0) {
                ASSERT_GT(rows[i].time, rows[i - 1].time) << sensor << " row " << i;
            }
        }
    }

    testenv::MonitorProcess monitor;
};

TEST_F(MonitorRun, EachSensorRidesOutItsLossesAndTheOtherKeepsItsRate) {
    auto a = Sensor("a", 1);
    monitor.Start({"--port", QString::fromStdString("a=" + Link("a")), "--port",
                   QString::fromStdString("b=" + Link("b"))});
    // b is not there at start: it is waited for as a lost one.
    ASSERT_TRUE(WaitUntil([&] { return Count("b", "started") == 1; }, 10)) << monitor.Stderr();
    EXPECT_NE(monitor.Detail("b", "started").find(Link("b") + ", no sensor answers: "),
              std::string::npos);
    auto b = Sensor("b", 2);
    ASSERT_TRUE(WaitUntil([&] { return Count("b", "parameters") == 1; }, 15)) << monitor.Stderr();

    // b unplugged twice for 2 s, recording before, between and after; a keeps
    // the line's rate meanwhile.
    for (size_t loss = 1; loss <= 2; ++loss) {
        const size_t rows = monitor.Rows("b").size();
        ASSERT_TRUE(WaitUntil([&] { return monitor.Rows("b").size() >= rows + 5; }, 5));
        a->ClearRequests();
        b->SetPlugged(false);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const size_t during = a->Requests().size();
        b->SetPlugged(true);
        // Half the rate: a loss that held a up would leave it next to none.
        EXPECT_GE(static_cast<double>(during), 0.5 * 2 * LineRate);
        ASSERT_TRUE(WaitUntil([&] { return Count("b", "parameters") == loss + 1; }, 15))
            << monitor.Stderr();
    }
    const size_t rows = monitor.Rows("b").size();
    ASSERT_TRUE(WaitUntil([&] { return monitor.Rows("b").size() >= rows + 5; }, 5));

    // Lost while it stops: it ends at once all the same.
    b->SetPlugged(false);
    ASSERT_TRUE(WaitUntil([&] { return Count("b", "lost") == 3; }, 5));
    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_EQ(monitor.Stop(SIGTERM), monitor::ExitDone) << monitor.Stderr();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(4));

    EXPECT_EQ(monitor.EventWords("a"),
              (std::vector<std::string>{"started", "parameters", "stopped"}));
    EXPECT_EQ(monitor.Detail("a", "started"), Link("a") + ", VIRTUAL RGB COLOUR SENSOR  SIM 1.0");
    EXPECT_EQ(monitor.Detail("a", "parameters"), "first read");
    EXPECT_EQ(monitor.EventWords("b"),
              (std::vector<std::string>{"started", "reconnected", "parameters", "lost",
                                        "reconnected", "parameters", "lost", "reconnected",
                                        "parameters", "lost", "stopped"}));
    const std::vector<link::LoggedEvent> events = monitor.Events("b");
    const std::vector<link::RecRow> recorded = monitor.Rows("b");
    for (size_t lost : {3u, 6u}) {
        SCOPED_TRACE(lost);
        // What failed depends on where in the cycle the cable went: a write or a wait.
        EXPECT_FALSE(events[lost].detail.empty());
        // Its length: from the last reading before it to the sensor back,
        // found 0.5 s after the loss was noticed.
        const double away = std::stod(events[lost + 1].detail.substr(6)); // "after 2.7 s"
        EXPECT_GE(away, 2.0);
        EXPECT_LE(away, 4.0);
        EXPECT_EQ(events[lost + 2].detail, "unchanged");
        // Rows before the loss and after the sensor was back.
        const auto before = [&](const link::RecRow &r) { return r.time < events[lost].time; };
        const auto after = [&](const link::RecRow &r) { return r.time > events[lost + 1].time; };
        EXPECT_GE(std::count_if(recorded.begin(), recorded.end(), before), 5);
        EXPECT_GE(std::count_if(recorded.begin(), recorded.end(), after), 5);
    }
    EXPECT_GE(monitor.Rows("a").size(), 6 * LineRate * 0.5);
    ExpectRealRows("a");
    ExpectRealRows("b");
}

TEST_F(MonitorRun, AnotherSensorIsWatchedOnAndWhatChangedIsTold) {
    auto a = Sensor("a", 1);
    monitor.Start({"--port", QString::fromStdString("a=" + Link("a"))});
    ASSERT_TRUE(WaitUntil([&] { return monitor.Rows("a").size() >= 3; }, 10)) << monitor.Stderr();
    a.reset();
    a = Sensor("a", 3, "ANOTHER SENSOR");
    a->WithSensor([](sim::Sensor &s) { s.ram[27] = 180; });
    ASSERT_TRUE(WaitUntil([&] { return Count("a", "parameters") == 2; }, 15)) << monitor.Stderr();
    const size_t rows = monitor.Rows("a").size();
    ASSERT_TRUE(WaitUntil([&] { return monitor.Rows("a").size() > rows + 3; }, 5))
        << "it records the new one";

    // SIGHUP after the day's file was moved away: a new one with its header.
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(monitor.dataDir))
        if (entry.path().filename().string().starts_with("a-2")) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    std::filesystem::rename(files[0], files[0] + ".1");
    monitor.Signal(SIGHUP);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(files[0]); }, 5));
    EXPECT_EQ(monitor.Stop(SIGINT), monitor::ExitDone);
    EXPECT_EQ(testenv::ReadFile(files[0]).rfind(link::MeasurementHeader, 0), 0u);

    const std::vector<std::string> words = monitor.EventWords("a");
    const std::vector<std::string> expected = {
        "started", "parameters", "lost", "reconnected", "ident-changed", "parameters", "stopped"};
    EXPECT_EQ(words, expected);
    EXPECT_EQ(monitor.Detail("a", "ident-changed"),
              "VIRTUAL RGB COLOUR SENSOR  SIM 1.0 \u2192 ANOTHER SENSOR");
    EXPECT_EQ(monitor.Events("a").at(5).detail, "1 word changed: 27 row 2 CTO: 0 \u2192 180");
}

// A second monitor on the same sensor's files, and a system that allows too
// few open files, are refused at start, each saying why.
TEST_F(MonitorRun, ItRefusesToStartBesideAnotherOrWithTooFewFiles) {
    auto a = Sensor("a", 1);
    const QString port = QString::fromStdString("a=" + Link("a"));
    monitor.Start({"--port", port});
    ASSERT_TRUE(WaitUntil([&] { return monitor.Rows("a").size() >= 2; }, 10)) << monitor.Stderr();

    testenv::MonitorProcess second;
    second.dataDir = monitor.dataDir;
    second.Start({"--port", port});
    ASSERT_TRUE(second.process.waitForFinished(5000));
    EXPECT_EQ(second.process.exitCode(), monitor::ExitInUse);
    EXPECT_EQ(second.Stderr(), "varnik-monitor: another varnik-monitor (process " +
                                   std::to_string(monitor.process.processId()) +
                                   ") watches sensor a with its files in " + monitor.dataDir +
                                   " (it holds " + monitor.dataDir +
                                   "/a.lock); stop it, or give this sensor another name or "
                                   "data folder\n");
    EXPECT_EQ(monitor.Stop(SIGTERM), 0);
    EXPECT_EQ(monitor.EventWords("a"),
              (std::vector<std::string>{"started", "parameters", "stopped"}));

    // 128 for the program and 16 a sensor: 160 for two.
    QProcess few;
    few.start("bash", {"-c", "ulimit -n 150 && exec \"$0\" \"$@\"",
                       QCoreApplication::applicationDirPath() + "/varnik-monitor", "--port", port,
                       "--port", "b=/dev/null", "--data-dir", QString::fromStdString(Link("few"))});
    ASSERT_TRUE(few.waitForFinished(5000));
    EXPECT_EQ(few.exitCode(), monitor::ExitSystem);
    EXPECT_EQ(few.readAllStandardError().toStdString(),
              "varnik-monitor: too few open files allowed: the sensors need about 160, the "
              "limit is 150 (raise it: LimitNOFILE= in the service, or ulimit -n 160)\n");
}

// The reason names the file and its line; under systemd the line carries
// the error's priority.
TEST_F(MonitorRun, AWrongConfigurationEndsItWith64) {
    const std::string conf = Link("line1.conf");
    testenv::WriteFile(conf, "device = /dev/ttyUSB0\nbaud = 9600\n");
    const std::string stderrFile = monitor.dir.filePath("stderr").toStdString();
    testenv::WriteFile(stderrFile, "");
    struct stat st {};
    ASSERT_EQ(::stat(stderrFile.c_str(), &st), 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("JOURNAL_STREAM", QString("%1:%2").arg(st.st_dev).arg(st.st_ino));
    monitor.process.setProcessEnvironment(env);
    monitor.process.setStandardErrorFile(QString::fromStdString(stderrFile));
    monitor.process.start(QCoreApplication::applicationDirPath() + "/varnik-monitor",
                          {"--config", QString::fromStdString(conf)});
    ASSERT_TRUE(monitor.process.waitForFinished(5000));
    EXPECT_EQ(monitor.process.exitCode(), monitor::ExitUsage);
    EXPECT_EQ(testenv::Lines(monitor.Stderr()).at(0), "<3>" + conf + ":2: unknown key \"baud\"");
}

} // namespace
