// varnik-ctl serving several sensors from one command: each port in a thread
// of its own, side by side, a line each, the worst exit status.
#include "rte/utility.h"
#include "tests/ctl/ctl_fixture.h"
#include "tests/support/monitor_process.h"

#include <csignal>
#include <filesystem>

using namespace varnik;
using testenv::Lines;

namespace {

using namespace testenv::ctl;

// Port 1 is the fixture's sensor; ports 2 and 3 two more, each named.
class SeveralTest : public CtlTest {
  protected:
    // The base fixture comes first, with port 1; then more[0] becomes COM2 and more[1] becomes
    // COM3. The slash in "SENSOR C/2" is there to test how an identification becomes a file name.
    void SetUp() override {
        CtlTest::SetUp();
        for (int i : {0, 1}) {
            sim::Sensor sensor(10 + i);
            sensor.ident = i == 0 ? "SENSOR B" : "SENSOR C/2";
            sim::PtyServer::Options options;
            options.linkPath = Path(i == 0 ? "com2" : "com3");
            more[i] = std::make_unique<sim::PtyServer>(std::move(sensor), options);
            env.push_back(QString("VARNIK_COM%1=%2").arg(i + 2).arg(options.linkPath.c_str()));
        }
        // The other ports lead nowhere, and nothing is under /dev/serial/by-id here.
        for (int port = 4; port <= 16; ++port)
            env.push_back(QString("VARNIK_COM%1=/nonexistent/tty%1").arg(port));
    }
    void TearDown() override {
        // The extra servers end before the base fixture is torn down, the reverse of SetUp.
        for (auto &s : more)
            s.reset();
        CtlTest::TearDown();
    }
    // The server at index i is port i + 2.
    std::unique_ptr<sim::PtyServer> more[2];
    // Handed to each Ctl call; without it the program would not know where COM2 and COM3 lead.
    QStringList env;
};

TEST_F(SeveralTest, GetAllWritesOneFilePerSensorNamedByPortAndIdentification) {
    // Each image starts from a different number, so a file filled from the wrong port, or from the
    // EEPROM instead of RAM, does not match.
    SetSim(Numbered(100), Numbered(200));
    more[0]->WithSensor([](sim::Sensor &s) { s.ram = Numbered(300); });
    const std::string out = Path("backup");
    const Outcome r = Ctl({"--all", "get", "-o", QString::fromStdString(out)}, env);
    EXPECT_EQ(r.code, 0) << r.err;
    // In file names the two spaces before SIM become one underscore and the slash becomes another,
    // while the dot in 1.0 stays. The printed lines keep the identification as the sensor gave it.
    const std::string files[] = {out + "/COM1-VIRTUAL_RGB_COLOUR_SENSOR_SIM_1.0.dat",
                                 out + "/COM2-SENSOR_B.dat", out + "/COM3-SENSOR_C_2.dat"};
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "COM1\tVIRTUAL RGB COLOUR SENSOR  SIM 1.0\twritten to " + files[0],
                                "COM2\tSENSOR B\twritten to " + files[1],
                                "COM3\tSENSOR C/2\twritten to " + files[2]}));
    // Ports 4 to 16 lead nowhere, and --all leaves them out without a word.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(testenv::ReadFile(files[0]), FileText(Numbered(100)));
    EXPECT_EQ(testenv::ReadFile(files[1]), FileText(Numbered(300)));
    EXPECT_TRUE(std::filesystem::exists(files[2]));
}

TEST_F(SeveralTest, SendToEachPrintsALineEachAndEndsWithTheWorstStatus) {
    const std::string file = Path("line.dat");
    testenv::WriteFile(file, FileText(Numbered(40)));
    // COM3 stores word 9 wrongly: sent as 103, it comes back as 104, as the error text below
    // shows.
    more[1]->WithSensor([](sim::Sensor &s) { s.eepromFault = 9; });
    const Outcome r = Ctl({"--port", "1", "--port", "2", "--port", "3", "--port",
                           "/nonexistent/tty", "send", "--eeprom", QString::fromStdString(file)},
                          env);
    EXPECT_EQ(r.code, 3) << "the port that cannot be opened is the worst";
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    // The lines follow the order of the --port options, whichever thread ends first. A port
    // without an identification shows "-" in that field.
    EXPECT_EQ(lines[0], "COM1\tVIRTUAL RGB COLOUR SENSOR  SIM 1.0\tSEND to EEPROM verified");
    EXPECT_EQ(lines[1], "COM2\tSENSOR B\tSEND to EEPROM verified");
    // rfind from position 0 compares only the beginning, leaving the rest of the line open.
    EXPECT_EQ(lines[2].rfind("COM3\tSENSOR C/2\tSEND to EEPROM NOT verified", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "/nonexistent/tty\t-\tcannot open /nonexistent/tty: No serial port found");
    EXPECT_NE(r.err.find("varnik-ctl: COM3: 9: 103 \u2192 104\n"), std::string::npos) << r.err;
    EXPECT_EQ(SimEeprom(), Numbered(40));
}

// Two sensors that never answer cost one reply wait, not two.
TEST_F(SeveralTest, PortsAreServedSideBySide) {
    sim->SetFault({sim::Fault::NoReply});
    more[0]->SetFault({sim::Fault::NoReply});
    const double began = rte::Timer();
    const Outcome r = Ctl({"--port", "1", "--port", "2", "verify", "x.dat"}, env);
    EXPECT_EQ(r.code, 2);
    // One reply wait is 2.0 s, so two in a row would take at least 4.0 s; 3.5 s leaves room for
    // starting the program and still tells the two apart.
    EXPECT_LT(r.ended - began, 3.5);
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"COM1\t-\tTIMEOUT: no byte within 2.0 s.",
                                                      "COM2\t-\tTIMEOUT: no byte within 2.0 s."}));

    // --all passes over sensors that do not answer; none answering is a failure.
    const Outcome none = Ctl({"--all", "diff", "ram", "eeprom"},
                             QStringList(env) << "VARNIK_COM3=/nonexistent/tty3");
    // COM3 has to lead nowhere for this call, because its sensor would answer. The changed list is
    // a copy, and the other two sensors still have their NoReply fault.
    EXPECT_EQ(none.code, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("no sensor answers"), std::string::npos) << none.err;
}

// A monitor watches COM2. --all names it held instead of passing it over,
// and ends with the worst status, not the last port's; --borrow borrows it.
TEST_F(SeveralTest, PortsAMonitorHoldsAreNamedOrBorrowed) {
    // On every sensor RAM and EEPROM are equal, so diff finds them identical with status 0 and
    // only the held port can raise the status.
    SetSim(Numbered(100), Numbered(100));
    more[0]->WithSensor([](sim::Sensor &s) { s.ram = s.eeprom = Numbered(300); });
    more[1]->WithSensor([](sim::Sensor &s) { s.ram = s.eeprom = Numbered(400); });
    testenv::MonitorProcess monitor;
    const std::string com2 = Path("com2");
    monitor.Start({"--port", QString::fromStdString("line2=" + com2)});
    // Two rows show that the monitor has the port open and is measuring; an earlier --all could
    // find COM2 still free.
    ASSERT_TRUE(testenv::WaitUntil([&] { return monitor.Rows("line2").size() >= 2; }, 10))
        << monitor.Stderr();
    // Puts varnik-ctl in the same runtime directory as the monitor it has to deal with.
    env << "XDG_RUNTIME_DIR=" + QString::fromStdString(monitor.runtimeDir);

    // The held port is the middle one, so a status taken from the last port would be 0 and fail
    // the test.
    const Outcome held = Ctl({"--all", "diff", "ram", "eeprom"}, env);
    EXPECT_EQ(held.code, 3) << "the held port's status, though the last port's is 0";
    EXPECT_EQ(Lines(held.out),
              (std::vector<std::string>{
                  "COM1	VIRTUAL RGB COLOUR SENSOR  SIM 1.0	identical",
                  "COM2	-	held by varnik-monitor, sensor line2 (--borrow borrows it)",
                  "COM3	SENSOR C/2	identical"}));

    const std::string out = Path("backup");
    const Outcome borrowed =
        Ctl({"--all", "--borrow", "get", "--eeprom", "-o", QString::fromStdString(out)}, env);
    EXPECT_EQ(borrowed.code, 0) << borrowed.err;
    EXPECT_EQ(testenv::ReadFile(out + "/COM2-SENSOR_B.dat"), FileText(Numbered(300)));
    // The monitor takes the port back on its own time, after varnik-ctl may have ended. Stopping
    // it before it has read the parameters again would cut the event list short.
    ASSERT_TRUE(
        testenv::WaitUntil([&] { return monitor.EventWords("line2").back() == "parameters"; }, 10));
    EXPECT_EQ(monitor.Stop(SIGTERM), 0);
    // The first "parameters" belongs to the start and the second to the return. The refused --all
    // before it left no event.
    EXPECT_EQ(monitor.EventWords("line2"),
              (std::vector<std::string>{"started", "parameters", "lent", "returned", "parameters",
                                        "stopped"}));
}

} // namespace
