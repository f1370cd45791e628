// varnik-ctl against the virtual sensor: the built program is run as a script
// would run it, with no display in its environment.
#include "command/parafile.h"
#include "link/word_names.h"
#include "panel/connection.h"
#include "rte/utility.h"
#include "tests/ctl/ctl_fixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <regex>

using namespace varnik;
using testenv::ExpectedFrame;
using testenv::Lines;

namespace {

using namespace testenv::ctl;

// The data expected in the frames of plain reads: ident, get, verify, diff and measure have no set
// to send, so their frames carry zero words.
const sim::Image zeros{};

TEST_F(CtlTest, IdentPrintsTheIdentificationOnOneLine) {
    // The newline would break the one-line output and comes out as a question mark. Byte B5 is the
    // micro sign in Latin-1 and has to appear as its two UTF-8 bytes, C2 B5.
    sim->WithSensor([](sim::Sensor &s) { s.ident = "RGB SENSOR\nV2 \xB5m"; });
    const Outcome r = Ctl({"ident"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "RGB SENSOR?V2 \xC2\xB5m\n") << "each byte one character, on one line";
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(Orders(), std::vector<int>{7});
    EXPECT_EQ(sim->Requests()[0].bytes, ExpectedFrame(7, zeros.data()));
}

// Port 1 by default; a number as the window maps it; a device path.
TEST_F(CtlTest, PortsAreMappedAsInTheWindowOrNamedByPath) {
    const QString link = QString::fromStdString(linkPath);
    const struct {
        QStringList args, env;
    } cases[] = {
        {{"ident"}, {}},
        {{"--port", "3", "ident"}, {"VARNIK_COM3=" + link}},
        {{"ident", "--port=16"}, {"VARNIK_COM16=" + link}},
        {{"--port", QString::fromStdString(sim->DevicePath()), "ident"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = Ctl(c.args, c.env);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "VIRTUAL RGB COLOUR SENSOR  SIM 1.0\n");
    }
    // The ports file, when the environment names no device.
    const std::string config = Path("config");
    // Port 7 has no variable of its own here, so the device can only come from ports.conf, looked
    // up in varnik-scope below XDG_CONFIG_HOME.
    std::filesystem::create_directories(config + "/varnik-scope");
    testenv::WriteFile(config + "/varnik-scope/ports.conf", "COM7=" + linkPath + "\n");
    EXPECT_EQ(
        Ctl({"--port", "7", "ident"}, {"XDG_CONFIG_HOME=" + QString::fromStdString(config)}).code,
        0);
}

TEST_F(CtlTest, GetWritesAParameterFileTheWindowLoads) {
    // The memories hold different sets, so reading the wrong one shows. The EEPROM's words, 60000
    // to 60623, lie above 32767 and would come out negative if they were printed as signed
    // numbers.
    SetSim(Numbered(100), Numbered(60000));
    const Outcome ram = Ctl({"get"});
    EXPECT_EQ(ram.code, 0) << ram.err;
    EXPECT_EQ(ram.out, FileText(Numbered(100)));

    const std::string file = Path("backup.dat");
    const Outcome eeprom = Ctl({"get", "--eeprom", "-o", QString::fromStdString(file)});
    EXPECT_EQ(eeprom.code, 0) << eeprom.err;
    EXPECT_EQ(eeprom.out, "");
    EXPECT_EQ(testenv::ReadFile(file), FileText(Numbered(60000)));

    const std::vector<sim::Request> requests = sim->Requests();
    // One request per run: get reads the memory without asking for the identification first. Order
    // 3 reads RAM, order 4 the EEPROM.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].bytes, ExpectedFrame(3, zeros.data()));
    EXPECT_EQ(requests[1].bytes, ExpectedFrame(4, zeros.data()));

    // From here on the window's own loading code runs inside the test process, with the path
    // queued as the answer to its file dialog. Its image has to equal what the program read from
    // the EEPROM.
    panel::conn.target = link::DATFILE;
    popups.fileAnswers.push_back(file);
    command::ReadParaFromFile();
    const sim::Image loaded = Numbered(60000);
    EXPECT_EQ(testenv::ProgramImage(), std::vector<uint16_t>(loaded.begin(), loaded.end()));
}

TEST_F(CtlTest, SendThenVerifyNamesEveryDifferingWord) {
    // RAM, EEPROM and file start out different from one another, so each check below can tell
    // which memory was written and which was left alone.
    SetSim(Numbered(1), Numbered(2));
    const sim::Image set = Numbered(500);
    const std::string file = Path("line-3.dat");
    testenv::WriteFile(file, FileText(set));
    const QString f = QString::fromStdString(file);

    EXPECT_EQ(Ctl({"send", f}).code, 0);
    EXPECT_EQ(SimRam(), set);
    // A plain send goes to RAM and leaves the EEPROM as it was.
    EXPECT_EQ(SimEeprom(), Numbered(2));
    EXPECT_EQ(sim->Requests().back().bytes, ExpectedFrame(1, set.data()));
    const Outcome same = Ctl({"verify", f});
    EXPECT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(same.out, "");
    EXPECT_EQ(same.err, "identical\n");

    EXPECT_EQ(Ctl({"send", "--eeprom", f}).code, 0);
    EXPECT_EQ(SimEeprom(), set);
    // The write is the last request but one, since the read-back follows it. That read's frame
    // carries the set just sent, where the reads of get and verify carry zeros.
    const std::vector<sim::Request> stored = sim->Requests();
    EXPECT_EQ(stored[stored.size() - 2].bytes, ExpectedFrame(2, set.data()));
    EXPECT_EQ(stored.back().bytes, ExpectedFrame(4, set.data())) << "the EEPROM read back";

    // The sensor's RAM is changed behind the program's back. The four words cover a name of its
    // own (0), no name (9) and names by row and column (28 and 89); the file's values are 500 + 7
    // * i, so word 28 was 696.
    sim->WithSensor([](sim::Sensor &s) {
        s.ram[0] = 999;
        s.ram[9] = 1;
        s.ram[28] = 4095;
        s.ram[89] = 0;
    });
    const Outcome differs = Ctl({"verify", f});
    EXPECT_EQ(differs.code, 1);
    EXPECT_EQ(differs.out, "0 power: 500 \u2192 999\n"
                           "9: 563 \u2192 1\n"
                           "28 row 2 INT: 696 \u2192 4095\n"
                           "89 row 14 ITO: 1123 \u2192 0\n");
    // The EEPROM still holds the set, as the words above were changed in RAM only.
    EXPECT_EQ(Ctl({"verify", "--eeprom", f}).code, 0);
    // By run: 7, 1 is the send to RAM; 3 its verify; 7, 4, 2, 4 the send to the EEPROM, with a
    // read before and after the write; then 3 and 4 are the last two verifies.
    EXPECT_EQ(Orders(), (std::vector<int>{7, 1, 3, 7, 4, 2, 4, 3, 4})) << "send identifies first";
    EXPECT_EQ(sim->Requests()[2].bytes, ExpectedFrame(3, zeros.data()))
        << "verify reads with the same frame as get";
}

// Any two of a file, RAM and the EEPROM, in verify's lines, A's value first;
// a memory named twice is read twice, a file named ram is a file, and a
// refused file costs no exchange.
TEST_F(CtlTest, DiffComparesAnyTwoOfFilesRamAndEeprom) {
    // All three start as 1 + 7 * i and differ in one word each: RAM in word 0 (321 for 1), the
    // EEPROM in word 27 (180 for 190), the file in word 9 (5 for 64). Any pair therefore differs
    // in exactly two words, and the order of the values shows which side was named first.
    sim::Image ram = Numbered(1), eeprom = Numbered(1), file = Numbered(1);
    ram[0] = 321;
    eeprom[27] = 180;
    file[9] = 5;
    SetSim(ram, eeprom);
    const QString f = QString::fromStdString(Path("approved.dat"));
    testenv::WriteFile(f.toStdString(), FileText(file));
    // The bare word ram means the memory; the full path of this file does not, and the case using
    // it expects no exchange at all.
    testenv::WriteFile(Path("ram"), FileText(file));
    const struct {
        QString a, b;
        int code;
        std::string out;
        std::vector<int> orders;
    } cases[] = {
        {"ram", "eeprom", 1, "0 power: 321 \u2192 1\n27 row 2 CTO: 190 \u2192 180\n", {3, 4}},
        {f, "ram", 1, "0 power: 1 \u2192 321\n9: 5 \u2192 64\n", {3}},
        {"eeprom", f, 1, "9: 64 \u2192 5\n27 row 2 CTO: 180 \u2192 190\n", {4}},
        {"ram", "ram", 0, "", {3, 3}},
        {f, QString::fromStdString(Path("ram")), 0, "", {}},
        {f, QString::fromStdString(Path("damaged.dat")), 4, "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.a + " " + c.b).toStdString());
        // Requests pile up in the virtual sensor, so they are dropped before each run for Orders
        // to tell of that run alone.
        sim->ClearRequests();
        const Outcome r = Ctl({"diff", c.a, c.b});
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(r.out, c.out);
        // The word goes to standard error, which leaves standard output empty when nothing
        // differs.
        if (c.code == 0) {
            EXPECT_EQ(r.err, "identical\n");
        }
        EXPECT_EQ(Orders(), c.orders);
        // Byte 3 of a frame is its order number. Taking it from the frame itself lets one check
        // cover reads of both memories; which orders came is checked above.
        for (const sim::Request &request : sim->Requests())
            EXPECT_EQ(request.bytes, ExpectedFrame(request.bytes[3], zeros.data()));
    }
}

TEST_F(CtlTest, SendToEepromReadsItBackAndNamesWhatItStoredOtherwise) {
    const sim::Image set = Numbered(500);
    const QString f = QString::fromStdString(Path("set.dat"));
    testenv::WriteFile(f.toStdString(), FileText(set));
    const struct {
        const char *what;
        int eepromFault;
        sim::FaultPlan fault;
        int code;
        std::string out, err;
    } cases[] = {
        {"kept", -1, {}, 0, "", "SEND to EEPROM verified\n"},
        {"row 2 CTO stored one higher",
         27,
         {},
         1,
         "27 row 2 CTO: 689 \u2192 690\n",
         "varnik-ctl: SEND to EEPROM NOT verified: the EEPROM holds other values than were sent "
         "(sent \u2192 read back)\n"},
        {"no answer to the read-back",
         -1,
         {sim::Fault::NoReply, 4},
         2,
         "",
         "varnik-ctl: SEND to EEPROM NOT verified: TIMEOUT: no byte within 2.0 s.\nCheck the "
         "cable, the sensor's power and that the port is the one the sensor is on.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both faults are set for each case, which also clears what the case before had set.
        sim->WithSensor([&](sim::Sensor &s) { s.eepromFault = c.eepromFault; });
        sim->SetFault(c.fault);
        sim->ClearRequests();
        const Outcome r = Ctl({"send", "--eeprom", f});
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        // The same four orders are expected whether or not the verification succeeds: a failed one
        // leads to no second write.
        EXPECT_EQ(Orders(), (std::vector<int>{7, 4, 2, 4}))
            << "the identification, the EEPROM read first, then back";
        ASSERT_EQ(sim->Requests().size(), 4u);
        EXPECT_EQ(sim->Requests()[3].bytes, ExpectedFrame(4, set.data()));
        // Request 2 is the write and request 3 the read-back. They have to be 0.3 s apart, with
        // 0.05 s allowed for inexact timing.
        EXPECT_GE(sim->Requests()[3].time - sim->Requests()[2].time, 0.3 - 0.05);
    }
}

// varnik-ctl knows nothing of what RAM held: a send there is the whole set.
// The EEPROM it reads first, so that each changed word has its line, with
// the outcome of the read-back; each line names the sensor by its
// identification. A log that cannot be written costs a message, not the send.
TEST_F(CtlTest, SendIsLoggedAndAnUnwritableLogDoesNotStopIt) {
    const QString f = QString::fromStdString(Path("set.dat"));
    // The EEPROM is copied before the sends: afterwards the old values, which the log lines must
    // show, are gone.
    const sim::Image set = Numbered(3), before = SimEeprom();
    testenv::WriteFile(f.toStdString(), FileText(set));
    const std::string data = Path("data");
    EXPECT_EQ(Ctl({"send", f}, {"XDG_DATA_HOME=" + QString::fromStdString(data)}).code, 0);
    EXPECT_EQ(Ctl({"send", "--eeprom", f}, {"XDG_DATA_HOME=" + QString::fromStdString(data)}).code,
              0);
    const std::string ident = "VIRTUAL RGB COLOUR SENSOR  SIM 1.0";
    // Without the time, a line has eight fields parted by tabs. The RAM line leaves the word
    // number and the old and new values empty, so its outcome stands in the same column as in the
    // EEPROM lines.
    std::vector<std::string> expected = {"RAM\t" + linkPath + "\t" + ident +
                                         "\t\twhole set written\t\t\tdone"};
    // A word that already had the wanted value gets no line, so the number of lines depends on
    // what the sensor held.
    for (size_t word = 0; word < set.size(); ++word)
        if (before[word] != set[word])
            expected.push_back("EEPROM\t" + linkPath + "\t" + ident + "\t" + std::to_string(word) +
                               "\t" + link::WordName(static_cast<int>(word)) + "\t" +
                               std::to_string(before[word]) + "\t" + std::to_string(set[word]) +
                               "\tverified");
    const std::vector<std::string> lines =
        Lines(testenv::ReadFile(data + "/varnik-scope/changes.log"));
    ASSERT_EQ(lines.size(), expected.size());
    // The time cannot be foretold, so only its form is checked. It has to start the line, and what
    // follows the match must equal the expected fields to the last character.
    const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\t)");
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(lines[i], m, time));
        EXPECT_EQ(m.position(0), 0);
        EXPECT_EQ(m.suffix().str(), expected[i]);
    }

    // A plain file where the data directory should be makes creating the log fail with "Not a
    // directory". Unlike withdrawn permissions, this also works when the tests run as root.
    testenv::WriteFile(Path("file"), "");
    const Outcome r = Ctl({"send", f}, {"XDG_DATA_HOME=" + QString::fromStdString(Path("file"))});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "varnik-ctl: change log not written: " + Path("file") +
                         "/varnik-scope/changes.log: Not a directory\n");
    EXPECT_EQ(SimRam(), Numbered(3));
}

// The frame is on the line and the sensor has had its pacing time before the
// program ends, so the next command cannot run into it.
TEST_F(CtlTest, SendReturnsAfterTheFrameLeftAndThePacingTimePassed) {
    // The virtual sensor is started anew with the line's real speed imitated, so that sending a
    // frame takes time and ending too early would show.
    sim::PtyServer::Options lineRate;
    lineRate.lineRate = true;
    StartSim(lineRate);
    const std::string file = Path("set.dat");
    testenv::WriteFile(file, FileText(Numbered(3)));
    // The identification first; the EEPROM is read first and paced, read back
    // after its 0.3 s, and that read paced in turn.
    for (const auto &[memory, pacing, frames] :
         {std::tuple<const char *, double, size_t>{"RAM", 0.2, 2}, {"EEPROM", 0.7, 4}}) {
        // A send to RAM makes two requests, the identification and the write, and waits at least
        // 0.2 s. One to the EEPROM makes four; its 0.7 s are 0.3 s after the write and 0.2 s for
        // each of the two reads.
        SCOPED_TRACE(memory);
        QStringList args = {"send", QString::fromStdString(file)};
        // The number of expected frames picks the memory: four belong to the EEPROM case.
        if (frames > 2) args << "--eeprom";
        sim->ClearRequests();
        const double started = rte::Timer();
        const Outcome r = Ctl(args);
        EXPECT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(sim->Requests().size(), frames);
        // Both times come from the same clock, so they can be compared: the last frame had reached
        // the sensor before the program was seen to end.
        EXPECT_LT(sim->Requests().back().time, r.ended);
        EXPECT_GE(r.ended - started, pacing);
    }
    // Started directly after the send, this read gets a whole reply with the new set only if the
    // line and the sensor are free again.
    const Outcome next = Ctl({"get", "--eeprom"});
    EXPECT_EQ(next.code, 0) << next.err;
    EXPECT_EQ(next.out, FileText(Numbered(3)));
}

TEST_F(CtlTest, MeasurePrintsOneCsvRowPerReplyInLocalTime) {
    // Local time here is five and a half hours ahead of UTC.
    const QStringList india = {"TZ=IST-5:30"};
    // The clock is read before and after the run, and each printed time must lie between the two
    // readings. Both sides are whole seconds, as the row's milliseconds are dropped.
    const std::time_t before = std::time(nullptr);
    const Outcome r = Ctl({"measure", "-n", "3"}, india);
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    const std::vector<sim::Request> cycles = MeasurementRequests();
    ASSERT_EQ(cycles.size(), 3u);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "time,R,G,B,X,Y,INT,CNo");
    // Groups 1 to 6 are the parts of the date and time; group 7 takes the seven values together
    // with their commas, ready to be compared as one string.
    const std::regex row(R"((\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)\.\d{3}((,\d+){7}))");
    for (size_t i = 0; i < cycles.size(); ++i) {
        SCOPED_TRACE(lines[i + 1]);
        EXPECT_EQ(cycles[i].bytes, ExpectedFrame(5, zeros.data()));
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i + 1], m, row));
        std::string values;
        // The expected values come from the reply the sensor really gave in that cycle, seven
        // words of two bytes each, and not from fixed numbers.
        for (int w = 0; w < 7; ++w)
            values += "," + std::to_string(Word(cycles[i].reply, w));
        EXPECT_EQ(m[7].str(), values);
        std::tm t{};
        // A tm counts years from 1900 and months from 0.
        t.tm_year = std::stoi(m[1]) - 1900;
        t.tm_mon = std::stoi(m[2]) - 1;
        t.tm_mday = std::stoi(m[3]);
        t.tm_hour = std::stoi(m[4]);
        t.tm_min = std::stoi(m[5]);
        t.tm_sec = std::stoi(m[6]);
        // timegm takes the fields as UTC, but they are local time, five and a half hours ahead.
        // Taking off 19,800 s gives the true moment: 05:30 local is 00:00 UTC. The POSIX form of
        // TZ has its sign reversed, so IST-5:30 means ahead.
        const std::time_t utc = timegm(&t) - (5 * 3600 + 1800);
        EXPECT_GE(utc, before);
        EXPECT_LE(utc, after);
    }
}

// A reply with values no sensor measures is told on standard error, not printed.
// -n counts the rows printed, not the replies.
TEST_F(CtlTest, MeasureLeavesOutDamagedReplies) {
    // The fault hits order 5, the measurement, in its second reply alone. Two rows therefore take
    // three cycles.
    sim->SetFault({sim::Fault::Garbage, 5, 2});
    const Outcome r = Ctl({"measure", "-n", "2"});
    EXPECT_EQ(r.code, 0) << r.err;
    const std::vector<sim::Request> cycles = MeasurementRequests();
    ASSERT_EQ(cycles.size(), 3u);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i : {0u, 1u}) {
        std::string values;
        // Rows 0 and 1 belong to cycles 0 and 2, hence the index 2 * i: the damaged cycle 1 has no
        // row.
        for (int w = 0; w < 7; ++w)
            values += "," + std::to_string(Word(cycles[2 * i].reply, w));
        // The time is cut off at the first comma, which leaves the values with their leading comma
        // as in the string built above.
        EXPECT_EQ(lines[i + 1].substr(lines[i + 1].find(',')), values);
    }
    const std::vector<std::string> errors = Lines(r.err);
    ASSERT_EQ(errors.size(), 1u);
    for (const std::string &e : errors)
        EXPECT_EQ(e.rfind("varnik-ctl: damaged reply left out: ", 0), 0u) << e;
}

TEST_F(CtlTest, MeasureWithoutCountRunsUntilInterruptedAndEndsCleanly) {
    QProcess p;
    p.setProcessEnvironment(NoDisplay({}));
    p.start(Program(), {"measure"});
    // When the fifth request arrives, four replies have been given. That is why five lines are
    // expected below, the heading and four rows; the interrupt may cut off the fifth cycle.
    ASSERT_TRUE(sim->WaitRequests(5, 10.0));
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "Ctrl+C ends it cleanly";
    EXPECT_EQ(p.exitCode(), 0);
    const std::vector<std::string> lines = Lines(p.readAllStandardOutput().toStdString());
    ASSERT_GE(lines.size(), 5u) << "rows reach the output as they come";
    EXPECT_EQ(lines[0], "time,R,G,B,X,Y,INT,CNo");
    // An interrupt in the middle of a cycle must not leave half a row at the end, which a reader
    // of the CSV would take for data.
    EXPECT_TRUE(
        std::regex_match(lines.back(), std::regex(R"(\d{4}-\d\d-\d\dT[\d:]{8}\.\d{3}(,\d+){7})")))
        << "the last row is whole: " << lines.back();
}

TEST_F(CtlTest, FailuresEndWithTheirExitCodeAndReason) {
    const std::string damaged = Path("damaged.dat");
    testenv::WriteFile(damaged, "1\n2\n12x\n");
    const std::string missing = Path("unplugged");
    // The last line on standard error, and the lines on standard output.
    const struct {
        const char *what;
        sim::FaultPlan fault;
        QStringList args;
        int code;
        std::string err;
        size_t requests, lines;
    } cases[] = {
        {"silent sensor",
         {sim::Fault::NoReply},
         {"ident"},
         2,
         "varnik-ctl: TIMEOUT: no byte within 2.0 s.\n"
         "Check the cable, the sensor's power and that the port is the one the sensor is on.",
         1,
         0},
        {"short reply",
         {sim::Fault::ShortReply},
         {"get"},
         2,
         "varnik-ctl: TIMEOUT: 179 of 180 bytes within 2.0 s.\n"
         "Check for a loose plug, a cable that is too long or unshielded, and the USB adapter.",
         1,
         0},
        {"long reply on the third cycle",
         {sim::Fault::ExtraByte, 5, 3},
         {"measure", "-n", "5"},
         2,
         "varnik-ctl: TIMEOUT: 14 + 1 bytes.\n"
         "Check for a second device or program on the line, an adapter that echoes, and noise.",
         3,
         3},
        {"damaged values five times in a row",
         {sim::Fault::Garbage, 5},
         {"measure"},
         2,
         "varnik-ctl: TIMEOUT: damaged values in 5 replies in a row.\nCheck the cable's "
         "shielding and ground, motors or welders nearby, and the line speed (19200 baud).",
         5,
         1},
        {"damaged file",
         {},
         {"send", QString::fromStdString(damaged)},
         4,
         "varnik-ctl: " + damaged + ": line 3: \"12x\" is not an unsigned decimal number",
         0,
         0},
        {"file not written",
         {},
         {"get", "-o", QString::fromStdString(Path("no/such.dat"))},
         4,
         "varnik-ctl: " + Path("no/such.dat") +
             ": cannot write the file: No such file or directory",
         1,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        sim->SetFault(c.fault);
        sim->ClearRequests();
        const Outcome r = Ctl(c.args);
        EXPECT_EQ(r.code, c.code);
        ASSERT_FALSE(r.err.empty());
        // A message of one or two lines ends standard error.
        const std::vector<std::string> lines = Lines(r.err);
        // Earlier lines may precede the message, such as those on damaged replies, so only the end
        // is compared: two lines if the message has a hint beginning with "Check", otherwise one.
        const size_t tail = c.err.find("\nCheck") == std::string::npos ? 1 : 2;
        ASSERT_GE(lines.size(), tail);
        std::string last = lines[lines.size() - tail];
        if (tail == 2) last += "\n" + lines.back();
        EXPECT_EQ(last, c.err);
        EXPECT_EQ(sim->Requests().size(), c.requests);
        EXPECT_EQ(Lines(r.out).size(), c.lines);
    }

    // A missing device: the same diagnosis as the window's status tooltip.
    testenv::ScopedEnv com5("VARNIK_COM5", missing);
    // The same port is opened inside the test process to get the window's wording. The program
    // sees the same VARNIK_COM5, since its environment starts as a copy of this one, so both must
    // give the same diagnosis.
    link::Connection window;
    EXPECT_FALSE(window.OpenSensorPort(5, ""));
    EXPECT_EQ(window.ret, rte::ErrNoSerialPort);
    const Outcome r = Ctl({"--port", "5", "ident"});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err,
              "varnik-ctl: cannot open COM5: No serial port found\n" + window.portFault + "\n");
    // Named by its path, the device appears in the message by that path and not by a port number.
    const Outcome named = Ctl({"--port", QString::fromStdString(missing), "get"});
    EXPECT_EQ(named.code, 3);
    EXPECT_EQ(named.err, "varnik-ctl: cannot open " + missing + ": No serial port found\n" +
                             missing + ": No such file or directory.\n" +
                             "Plug in the sensor's adapter, or choose the port it appears as.\n");
}

TEST_F(CtlTest, CommandLinesOutsideTheUsageEndWith64) {
    // 0 and 17 lie just outside the port range of 1 to 16. Several lines are valid except for one
    // option that belongs to another command, such as measure with -o or get with -n.
    const QStringList cases[] = {
        {},
        {"reset"},
        {"--port", "0", "ident"},
        {"--port", "17", "ident"},
        {"--port", "COM1", "ident"},
        {"--port"},
        {"ident", "--eeprom"},
        {"get", "extra.dat"},
        {"send"},
        {"verify", "a.dat", "b.dat"},
        {"diff", "a.dat"},
        {"diff", "ram", "eeprom", "a.dat"},
        {"diff", "--eeprom", "ram", "a.dat"},
        {"measure", "-n", "0"},
        {"measure", "-n", "ten"},
        {"measure", "-o", "x.csv"},
        {"get", "-n", "3"},
        {"get", "--force"},
        {"--all", "--port", "1", "get", "-o", "out"},
        {"--port", "1", "--port", "2", "get"},
        {"--port", "1", "--port", "2", "measure"},
        {"--all", "ident"},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Outcome r = Ctl(args);
        EXPECT_EQ(r.code, 64);
        EXPECT_EQ(r.out, "");
        // The leading newline requires a line before the usage, so the text alone without a
        // message in front would not pass.
        EXPECT_NE(r.err.find("\nusage: varnik-ctl [--port P] [--borrow] ident\n"),
                  std::string::npos)
            << r.err;
    }
    // Checked after the whole table: no rejected command line sent the sensor anything, even where
    // a valid port was given.
    EXPECT_TRUE(sim->Requests().empty());
}

TEST_F(CtlTest, HelpAndVersion) {
    const Outcome help = Ctl({"--help"});
    EXPECT_EQ(help.code, 0);
    // The short form has to print the same text, so the checks on the long form's output hold for
    // both.
    EXPECT_EQ(Ctl({"-h"}).out, help.out);
    EXPECT_EQ(help.out.rfind("usage: varnik-ctl [--port P] [--borrow] ident\n", 0), 0u);
    for (const char *word : {"ident", "get", "send", "verify", "diff A B", "measure", "--eeprom",
                             "-o FILE", "-n N", "VARNIK_COM<P>", "ports.conf", "changes.log", "64"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    const Outcome version = Ctl({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "varnik-ctl 1.0\n");
}

// Needs no display: neither the widgets nor the graphical layer are linked.
// varnik-ctl and varnik-monitor run where there is no display.
TEST(CommandLinePrograms, LinkNoWidgetsAndNoGui) {
    // A plain TEST without the fixture, as no virtual sensor is needed: the programs are only
    // examined, not run as commands.
    for (const QString &program :
         {Program(), QCoreApplication::applicationDirPath() + "/varnik-monitor"}) {
        SCOPED_TRACE(program.toStdString());
        QProcess ldd;
        // ldd also lists what the libraries themselves depend on, so a graphical library drawn in
        // indirectly is found too.
        ldd.start("ldd", {program});
        ASSERT_TRUE(ldd.waitForFinished(10000));
        const QString libraries = ldd.readAllStandardOutput();
        // The serial port library has to be there. This shows that ldd gave a real list; with
        // empty output the two checks below would pass without having examined a thing.
        EXPECT_TRUE(libraries.contains("libQt6SerialPort")) << libraries.toStdString();
        EXPECT_FALSE(libraries.contains("libQt6Widgets")) << libraries.toStdString();
        EXPECT_FALSE(libraries.contains("libQt6Gui")) << libraries.toStdString();
    }
}

} // namespace
