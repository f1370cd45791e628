// Connection check, SEND, GET, the SELECT toggles, pacing and port errors,
// against the virtual sensor on a pseudo-terminal.
#include "app/startup.h"
#include "command/buttons.h"
#include "link/image.h"
#include "link/port_settings.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/registry.h"
#include "rte/serial.h"
#include "rte/utility.h"
#include "teach/teach_table.h"
#include "tests/support/sim_fixture.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <fstream>
#include <termios.h>
#include <unistd.h>

using namespace varnik;
using namespace varnik::link;
using varnik::panel::conn;
using namespace varnik::rte;
using testenv::ExpectedFrame;
using testenv::FrameImage;
using testenv::ScopedEnv;
namespace id = panel::id;

namespace {

// Compared byte for byte with the status line, so the two blanks in the middle count.
const std::string SimIdent = "VIRTUAL RGB COLOUR SENSOR  SIM 1.0";

// How much later than it came the sensor's thread may note a request on a
// busy machine.
constexpr double ArrivalJitter = 0.05;

// Puts the terminal at settings far from the sensor's (9600 baud, two stop
// bits, both handshakes), so that only settings the program makes itself can
// pass. A pseudo-terminal keeps 8 data bits without parity whatever it is told.
void SpoilLine(const std::string &device) {
    // The sensor holds the other end open, so the settings made here outlast the close below and
    // are what the program finds when it opens the line.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0) << device;
    termios tio{};
    EXPECT_EQ(tcgetattr(fd, &tio), 0);
    cfsetspeed(&tio, B9600);
    tio.c_cflag |= CSTOPB | CRTSCTS;
    tio.c_iflag |= IXON | IXOFF;
    EXPECT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);
    ::close(fd);
}

// The line as the sensor's end of the terminal sees it.
void ExpectSensorLine(const sim::PtyServer &sensor) {
    termios tio{};
    // The sensor's own end is asked, so the check neither opens the device a second time nor
    // relies on what the program believes it has set.
    ASSERT_TRUE(sensor.LineSettings(&tio));
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B19200));
    EXPECT_EQ(cfgetispeed(&tio), speed_t(B19200));
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8)) << "8 data bits";
    EXPECT_EQ(tio.c_cflag & PARENB, 0u) << "no parity";
    EXPECT_EQ(tio.c_cflag & CSTOPB, 0u) << "one stop bit";
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u) << "no hardware handshake";
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u) << "no software handshake";
}

class TransactionTest : public testenv::WithSim<> {
  protected:
    static void Toggle(int control) {
        // A real mouse click flips the toggle and raises its event, as the operator's would.
        // Raising the commit alone would leave the toggle as it was.
        QTest::mouseClick(CtrlWidget(panel::panel, control), Qt::LeftButton);
    }
    static int Lit(int control) {
        int on = 0;
        GetCtrlVal(panel::panel, control, &on);
        return on;
    }
    // The frame of the last request, after it has arrived.
    std::vector<uint8_t> LastFrame(size_t count) {
        // The count includes all requests since the last clearing. ASSERT cannot be used in a
        // function that returns a value, so if the request has not come, at() throws instead of
        // reading past the end.
        EXPECT_TRUE(sim->WaitRequests(count, 2.0));
        return sim->Requests().at(count - 1).bytes;
    }
};

TEST_F(TransactionTest, StartUpReadsIdentificationThenRamAndFillsThePanel) {
    conn.InitRS232(1);
    // Order 7 asks for the identification and order 3 for the RAM; the second is sent only after
    // the first was answered.
    ASSERT_EQ(Orders(), (std::vector<int>{7, 3}));
    // A request for reading carries the program's present image as well, and before the first
    // reply that image is still empty.
    const uint16_t zeros[ImageWords] = {};
    for (const sim::Request &r : sim->Requests())
        EXPECT_EQ(r.bytes, ExpectedFrame(r.bytes[3], zeros)) << "the image is still all zero";
    EXPECT_EQ(Status(), SimIdent);
    EXPECT_EQ(Timeouts(), 0);
    const sim::Image ram = SimRam();
    EXPECT_EQ(testenv::ProgramImage(), std::vector<uint16_t>(ram.begin(), ram.end()));
    EXPECT_EQ(conn.power, 500);
    EXPECT_EQ(teach::ctt[0][teach::X], 1279);
    EXPECT_EQ(testenv::CtrlValue(id::SlidePower), 500);
    EXPECT_EQ(testenv::CtrlValue(id::EditAverage), 4);
    EXPECT_EQ(testenv::CellValue(1, 1), 1279);
    EXPECT_EQ(testenv::CellValue(5, 1), 200);
    EXPECT_EQ(conn.order, 3);
}

TEST_F(TransactionTest, EveryOpeningSetsTheLineTo19200Baud8N1WithoutHandshake) {
    // The second sensor has a terminal of its own and no link, so port 2 is mapped straight to its
    // device path.
    sim::PtyServer second(sim::Sensor(2), {});
    const ScopedEnv com2("VARNIK_COM2", second.DevicePath());
    struct Case {
        const char *what;
        sim::PtyServer *sensor;
        bool fromTheRing;
    };
    const Case cases[] = {{"start-up on port 1", sim.get(), false},
                          {"port 2 chosen in the ring", &second, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The line is put wrong before each opening, so that settings left over from an earlier
        // one cannot pass the check.
        SpoilLine(c.sensor->DevicePath());
        if (c.fromTheRing) {
            // Setting the value alone does not connect; the commit that follows makes the program
            // open the port shown in the ring.
            SetCtrlVal(panel::panel, id::EditConnect, 2);
            Commit(id::EditConnect);
        } else {
            conn.InitRS232(1);
        }
        ExpectSensorLine(*c.sensor);
        // Each sensor keeps its own list, so two requests here mean that the identification and
        // the parameters were both asked for on this line.
        ASSERT_TRUE(c.sensor->WaitRequests(2, 2.0)) << "the sensor was read on this line";
    }
    EXPECT_EQ(Timeouts(), 0);
}

TEST_F(TransactionTest, SendWritesWhatThePanelShowsIntoRamOrEeprom) {
    conn.InitRS232(1);
    struct Case {
        int toggle;
        uint8_t order;
        double waitdel;
    };
    // After SEND to EEPROM the pacing runs from the EEPROM's read-back.
    const Case cases[] = {{id::SelectEEPROM, 2, 0.2}, {id::SelectRAM, 1, 0.2}};
    // The requests are not cleared in this test, so count follows the running total. It starts at
    // 2; the EEPROM is read as number 3, sent as 4 and read back as 5, and the SEND to RAM is
    // number 6.
    size_t count = sim->Requests().size();
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.order));
        // A click on a toggle that is already on may switch it off again, so it is clicked only
        // when it is dark.
        if (!Lit(c.toggle)) Toggle(c.toggle);
        // The values depend on the order, 302 and 42 for the EEPROM and 301 and 41 for RAM, so a
        // frame left from the other case cannot match.
        SetCtrlVal(panel::panel, id::SlidePower, 300 + c.order);
        SetTableCellVal(panel::panel, id::TeachTable, MakePoint(3, 2), 40 + c.order);
        SetTableCellVal(panel::panel, id::TeachTable, MakePoint(5, 15), 65535);
        Commit(id::ButtonSend);
        if (c.order == 2) ++count; // the EEPROM read before its first SEND
        const std::vector<uint8_t> frame = LastFrame(++count);
        if (c.order == 2) ++count; // the EEPROM read back
        EXPECT_EQ(frame, ExpectedFrame(c.order, conn.pp));
        const std::vector<uint16_t> words = FrameImage(frame);
        EXPECT_EQ(words[0], 300 + c.order);
        EXPECT_EQ(words[15 + 5 * 1 + 2], 40 + c.order) << "teach row 1, CTO";
        EXPECT_EQ(words[89], 65535) << "teach row 14, ITO";
        // Order 1 stores to RAM and order 2 to the EEPROM, and the memory has to hold exactly the
        // words of the frame.
        const sim::Image stored = c.order == 1 ? SimRam() : SimEeprom();
        EXPECT_EQ(std::vector<uint16_t>(stored.begin(), stored.end()), words);
        EXPECT_EQ(conn.waitdel, c.waitdel);
        // Four leading bytes and 90 words of two bytes each make 184.
        EXPECT_EQ(conn.nBytesW, 184);
        EXPECT_EQ(testenv::TransferNote(),
                  c.order == 1 ? "SEND to RAM done" : "SEND to EEPROM verified");
    }
    EXPECT_EQ(Status(), SimIdent) << "a good SEND leaves the status alone";
    EXPECT_EQ(Timeouts(), 0);
}

TEST_F(TransactionTest, GetReadsRamOrEepromIntoImageVariablesAndPanel) {
    conn.InitRS232(1);
    // RAM and EEPROM get different powers, so a GET from the wrong memory shows at once. The
    // image's last word is set too, to show that the reply is taken to its end.
    sim->WithSensor([](sim::Sensor &s) {
        s.ram[0] = 111;
        s.eeprom[0] = 222;
        s.eeprom[15 + 5 * 14 + 4] = 65535;
    });
    struct Case {
        int toggle;
        uint8_t order;
        uint16_t power;
    };
    const Case cases[] = {{id::SelectEEPROM, 4, 222}, {id::SelectRAM, 3, 111}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.order));
        // Each click finds its toggle dark: RAM is selected after the start, and the EEPROM after
        // the first case.
        Toggle(c.toggle);
        // The image is kept from before the GET, because the request carries the old words and the
        // reply then overwrites them.
        const std::vector<uint16_t> sent = testenv::ProgramImage();
        sim->ClearRequests();
        Commit(id::ButtonGet);
        ASSERT_EQ(Orders(), std::vector<int>{c.order});
        EXPECT_EQ(sim->Requests()[0].bytes, ExpectedFrame(c.order, sent.data()));
        EXPECT_EQ(conn.pp[0], c.power);
        EXPECT_EQ(conn.power, c.power);
        EXPECT_EQ(testenv::CtrlValue(id::SlidePower), c.power);
        const sim::Image source = c.order == 3 ? SimRam() : SimEeprom();
        EXPECT_EQ(testenv::CellValue(5, 15), source[89]);
        EXPECT_EQ(testenv::TransferNote(),
                  c.order == 3 ? "GET from RAM done" : "GET from EEPROM done");
    }
    EXPECT_EQ(Timeouts(), 0);
}

// FILE is no memory of the sensor, so a reconnect has to fall back to reading RAM with order 3 and
// still leave the selection alone.
TEST_F(TransactionTest, ReconnectWithFileSelectedReadsTheSensorsRam) {
    Toggle(id::SelectFILE);
    ASSERT_EQ(conn.target, DATFILE);
    sim->WithSensor([](sim::Sensor &s) { s.ram[0] = 432; });
    SetCtrlVal(panel::panel, id::EditConnect, 1);
    Commit(id::EditConnect);
    EXPECT_EQ(Orders(), (std::vector<int>{7, 3}));
    EXPECT_EQ(testenv::CtrlValue(id::SlidePower), 432);
    EXPECT_EQ(Status(), SimIdent);
    EXPECT_EQ(conn.target, DATFILE) << "the toggles stay on FILE";
}

TEST_F(TransactionTest, SpareWordsAreZeroUntilAGetAndThenGoBackUnchanged) {
    // Opening the port alone reads nothing from the sensor, so the image keeps its zeros and the
    // first request is the SEND.
    ASSERT_TRUE(conn.OpenSensorPort(1, ""));
    command::SendPanelPara();
    std::vector<uint16_t> words = FrameImage(LastFrame(1));
    EXPECT_EQ(std::vector<uint16_t>(words.begin() + 9, words.begin() + 15),
              std::vector<uint16_t>(6, 0));

    // The values 256 and 255 are 0x0100 and 0x00FF, so swapped bytes would show, and 0x8001 and
    // 65535 would show a lost top bit.
    const std::vector<uint16_t> spares = {1, 65535, 256, 255, 0x8001, 42};
    sim->WithSensor([&](sim::Sensor &s) { std::copy(spares.begin(), spares.end(), &s.ram[9]); });
    conn.GetPara();
    command::SendPanelPara();
    // The SEND before the GET was the first request and the GET the second, so this SEND is the
    // third.
    words = FrameImage(LastFrame(3));
    EXPECT_EQ(std::vector<uint16_t>(words.begin() + 9, words.begin() + 15), spares);
}

TEST_F(TransactionTest, ReplyCountsOnlyWithExactlyTheExpectedBytes) {
    struct Case {
        const char *what;
        int order;
        sim::Fault fault;
        bool good;
    };
    // A complete reply has 96 bytes for the identification and 180 for the parameters, and one
    // byte more or less makes it fail. In the last case all 180 come in time and the extra one
    // only afterwards, so the reply counts.
    const Case cases[] = {
        {"97 identification bytes", 7, sim::Fault::ExtraByte, false},
        {"95 identification bytes", 7, sim::Fault::ShortReply, false},
        {"181 parameter bytes", 3, sim::Fault::ExtraByte, false},
        {"179 parameter bytes", 3, sim::Fault::ShortReply, false},
        {"180 parameter bytes, one late", 3, sim::Fault::LateByte, true},
    };
    conn.InitRS232(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        popups.messages.clear();
        // Both values are marks. A failed read has to leave 999 on the slide, and a good one
        // replaces it with the sensor's 500 but does not touch the status text.
        SetCtrlVal(panel::panel, id::SlidePower, 999);
        SetCtrlVal(panel::panel, id::DispStatus, "before");
        sim->SetFault({c.fault, c.order, 1});
        sim->ClearRequests();
        if (c.order == 7)
            conn.InitRS232(1);
        else
            conn.GetPara();
        EXPECT_EQ(Timeouts(), c.good ? 0 : 1);
        EXPECT_EQ(Status(), c.good ? "before" : "TIMEOUT");
        EXPECT_EQ(Orders(), std::vector<int>{c.order})
            << "a failed identification reads no parameters";
        EXPECT_EQ(testenv::CtrlValue(id::SlidePower), c.good ? 500 : 999);
        if (c.good) {
            EXPECT_EQ(conn.nBytesR, 180);
            // The late byte waits in the queue until the next flush.
            EXPECT_EQ(conn.port->WaitInput(0, 1.0), 1);
            conn.port->FlushInput();
            EXPECT_EQ(conn.port->InputLength(), 0);
        }
    }
}

// A byte that comes after a complete reply waits in the queue; the next GET
// drops it and reads the sensor's memory as it is now.
TEST_F(TransactionTest, GetDropsALateByteOfAnEarlierReply) {
    conn.InitRS232(1);
    for (const int order : {3, 5}) {
        SCOPED_TRACE(order == 3 ? "late byte of a GET" : "late byte of a measurement");
        sim->SetFault({sim::Fault::LateByte, order, 1});
        if (order == 3) {
            conn.GetPara();
        } else {
            // The stop is queued first because the commit of GO does not return until measuring
            // ends.
            QTimer::singleShot(0, [] { Commit(id::ButtonStop); });
            Commit(id::ButtonGo);
        }
        // The byte has to be in the queue before the next GET; otherwise there would be nothing to
        // drop.
        ASSERT_EQ(conn.port->WaitInput(0, 1.0), 1) << "the late byte came";
        sim->SetFault({});
        // The first and the last word change. If the old byte were taken as the start of the
        // reply, all the words would be shifted by one byte and neither would match.
        sim->WithSensor([&](sim::Sensor &s) {
            s.ram[0] = static_cast<uint16_t>(700 + order);
            s.ram[89] = static_cast<uint16_t>(4000 + order);
        });
        Commit(id::ButtonGet);
        EXPECT_EQ(Timeouts(), 0);
        const sim::Image ram = SimRam();
        EXPECT_EQ(testenv::ProgramImage(), std::vector<uint16_t>(ram.begin(), ram.end()));
        EXPECT_EQ(testenv::CtrlValue(id::SlidePower), 700 + order);
        EXPECT_EQ(conn.port->InputLength(), 0);
    }
}

TEST_F(TransactionTest, MissingReplyShowsTimeoutAndChangesNothing) {
    conn.InitRS232(1);
    SetCtrlVal(panel::panel, id::SlidePower, 999);
    // The image, the variable and the slide are all checked afterwards, since a failed read must
    // not change any of the three.
    const std::vector<uint16_t> before = testenv::ProgramImage();
    const uint16_t powerBefore = conn.power;
    // With order 0 the fault holds for any order: it silences the GET here and also the
    // identification further down.
    sim->SetFault({sim::Fault::NoReply, 0, 1});
    // Polling is marked as running, so the test can see that the failed transfer switches it off.
    conn.poll = 1;
    const double start = Timer();
    conn.GetPara();
    EXPECT_GE(Timer() - start, 2.0) << "the wait lasts its 2.0 seconds";
    EXPECT_EQ(Status(), "TIMEOUT");
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_EQ(popups.messages[0].title, "INFO");
    EXPECT_EQ(popups.messages[0].text, panel::InfoTimeout);
    EXPECT_EQ(testenv::ProgramImage(), before);
    EXPECT_EQ(conn.power, powerBefore);
    EXPECT_EQ(testenv::CtrlValue(id::SlidePower), 999);
    EXPECT_EQ(conn.poll, 0);
    EXPECT_EQ(testenv::TransferNote(), "GET from RAM failed");

    sim->ClearRequests();
    // The fault is still set, so the identification gets no answer and the start-up stops before
    // order 3.
    conn.InitRS232(1);
    EXPECT_EQ(Orders(), std::vector<int>{7}) << "no parameter read after a silent sensor";
    EXPECT_EQ(Status(), "TIMEOUT");
    EXPECT_EQ(Timeouts(), 2);
}

TEST_F(TransactionTest, PortErrorTextsByResult) {
    // Codes without a text of their own, such as -8 and -32768, share the general text of -5.
    const std::pair<int16_t, const char *> texts[] = {
        {-1, "Unknown system error"}, {-2, "Invalid port number"},
        {-3, "Port is not open"},     {-4, "Unknown I/0 error"},
        {-5, "RS-232 error!"},        {-6, "No serial port found"},
        {-7, "Cannot open port"},     {-99, "Timeout"},
        {-8, "RS-232 error!"},        {-32768, "RS-232 error!"},
    };
    for (const auto &[result, text] : texts)
        EXPECT_STREQ(PortErrorText(result), text);
}

TEST_F(TransactionTest, PortThatCannotOpenShowsItsTextOnlyAndSendTimesOut) {
    // Port 2 is mapped to the same device as port 1. With the holder on it, port 1 finds the
    // device there but in use, which is a different error from port 3, whose path does not exist.
    const ScopedEnv com2("VARNIK_COM2", linkPath);
    link::Connection holder;
    ASSERT_TRUE(holder.OpenSensorPort(2, "")); // holds the sensor
    const ScopedEnv com3("VARNIK_COM3", dir.filePath("nothing").toStdString());
    const std::pair<int, const char *> cases[] = {
        {0, "Invalid port number"}, {3, "No serial port found"}, {1, "Cannot open port"}};
    for (const auto &[port, text] : cases) {
        conn.InitRS232(port);
        EXPECT_EQ(Status(), text);
        EXPECT_STREQ(conn.szStatus, text);
        EXPECT_LT(conn.ret, 0);
    }
    // A port that does not open is reported in the status line alone, without a popup, and not one
    // byte reaches the sensor.
    EXPECT_TRUE(popups.messages.empty());
    EXPECT_TRUE(sim->Requests().empty());

    // No port is open after the failures above. A SEND then ends like one to a silent sensor, with
    // the status, one popup and the note.
    conn.com = 1;
    command::SendPanelPara();
    EXPECT_EQ(Status(), "TIMEOUT");
    EXPECT_EQ(Timeouts(), 1);
    EXPECT_EQ(testenv::TransferNote(), "SEND to RAM failed");
}

// The gap between two requests as the sensor saw them, after SEND to RAM or
// EEPROM and after GET, whether GET or GO comes next. SEND to EEPROM reads
// the EEPROM back once it had its 0.3 s; the pacing then runs from that read.
TEST_F(TransactionTest, NextTransferWaitsOutThePacingDelay) {
    conn.InitRS232(1);
    struct Case {
        int toggle;
        int button;
        std::vector<int> orders;
        int next;
        double delay;
    };
    // The cases build on one another. The first SEND to the EEPROM reads it beforehand, which
    // gives 4, 2, 4; the later one does without that read and gives 2, 4.
    const Case cases[] = {
        {id::SelectEEPROM, id::ButtonSend, {4, 2, 4}, id::ButtonGet, 0.2}, // the EEPROM read first
        {id::SelectRAM, id::ButtonSend, {1}, id::ButtonGet, 0.2},
        {id::SelectRAM, id::ButtonGet, {3}, id::ButtonGet, 0.2},
        {id::SelectEEPROM, id::ButtonSend, {2, 4}, id::ButtonGo, 0.2},
        {id::SelectRAM, id::ButtonSend, {1}, id::ButtonGo, 0.2},
        {id::SelectRAM, id::ButtonGet, {3}, id::ButtonGo, 0.2},
    };
    for (const Case &c : cases) {
        const int nextOrder = c.next == id::ButtonGo ? 5 : 3;
        SCOPED_TRACE(testing::Message() << "order " << c.orders[0] << ", then " << nextOrder);
        if (!Lit(c.toggle)) Toggle(c.toggle);
        // Without this pause the delay left from the case before could hold back the first request
        // and blur what is measured.
        testenv::Settle(400); // the pacing of the transfer before has run out
        sim->ClearRequests();
        Commit(c.button);
        // The start of the last transfer is noted before the next one overwrites it. For a SEND to
        // the EEPROM that is the start of the read-back.
        const double began = conn.transbeg;
        const size_t n = c.orders.size();
        ASSERT_TRUE(sim->WaitRequests(n, 2.0));
        // With RAM selected the next GET uses order 3. A click on RAM when it is already on leaves
        // it on.
        Toggle(id::SelectRAM);
        if (c.next == id::ButtonGo) QTimer::singleShot(0, [] { Commit(id::ButtonStop); });
        Commit(c.next);
        ASSERT_TRUE(sim->WaitRequests(n + 1, 2.0));
        std::vector<int> orders = c.orders;
        orders.push_back(nextOrder);
        ASSERT_EQ(Orders(), orders);
        const std::vector<sim::Request> requests = sim->Requests();
        // The sensor can note a request late but not early, so against the program's own start
        // time the delay is asked in full.
        EXPECT_GE(requests[n].time, began + c.delay);
        // Here both times are the sensor's. If it noted the earlier request late, the gap looks
        // shorter than it was, so the jitter is allowed for.
        EXPECT_GE(requests[n].time - requests[n - 1].time, c.delay - ArrivalJitter)
            << "the gap the sensor saw";
        // Lists of two or more orders end with the SEND and its read-back, so the last two
        // requests enclose the time in which the EEPROM stores.
        if (n >= 2) {
            EXPECT_GE(requests[n - 1].time - requests[n - 2].time, 0.3 - ArrivalJitter)
                << "the EEPROM's time to store";
        }
    }
}

TEST_F(TransactionTest, SelectTogglesKeepExactlyOneOn) {
    struct Case {
        int click;
        uint16_t target;
        int ram, eeprom, file;
    };
    // Each click acts on the state the previous one left.
    const Case cases[] = {
        {id::SelectEEPROM, EEPROM, 0, 1, 0}, {id::SelectEEPROM, RAM, 1, 0, 0},
        {id::SelectFILE, DATFILE, 0, 0, 1},  {id::SelectRAM, RAM, 1, 0, 0},
        {id::SelectRAM, RAM, 1, 0, 0},       {id::SelectFILE, DATFILE, 0, 0, 1},
        {id::SelectFILE, RAM, 1, 0, 0},
    };
    // The toggles are put into a known state first, because the cases follow one chain of clicks.
    // A second click on EEPROM or FILE goes back to RAM, while a click on RAM when it is on
    // changes nothing.
    SetCtrlVal(panel::panel, id::SelectRAM, 1);
    SetCtrlVal(panel::panel, id::SelectEEPROM, 0);
    SetCtrlVal(panel::panel, id::SelectFILE, 0);
    int step = 0;
    for (const Case &c : cases) {
        // The step's number goes into the failure message, since the same toggle is clicked more
        // than once in the table.
        SCOPED_TRACE(step++);
        Toggle(c.click);
        EXPECT_EQ(conn.target, c.target);
        EXPECT_EQ(Lit(id::SelectRAM), c.ram);
        EXPECT_EQ(Lit(id::SelectEEPROM), c.eeprom);
        EXPECT_EQ(Lit(id::SelectFILE), c.file);
    }
}

TEST_F(TransactionTest, ReconnectAfterTheSensorHungUp) {
    conn.InitRS232(1);
    // The sensor gets a new terminal after a hang-up, and the old name is kept to tell the two
    // apart.
    const std::string firstDevice = sim->DevicePath();
    sim->SetFault({sim::Fault::HangUp, 3, 1});
    conn.GetPara();
    EXPECT_EQ(Status(), "TIMEOUT");
    sim->SetFault({});
    command::SendPanelPara(); // the old terminal is gone
    EXPECT_EQ(Timeouts(), 2);
    // The link has to lead to the new terminal by now, or the reconnect below would find the dead
    // one.
    ASSERT_NE(sim->DevicePath(), firstDevice);

    // Polling is marked as running, so the test can see the reconnect stop it.
    conn.poll = 1;
    sim->ClearRequests();
    SetCtrlVal(panel::panel, id::EditConnect, 1);
    Commit(id::EditConnect);
    EXPECT_EQ(conn.poll, 0);
    EXPECT_EQ(Orders(), (std::vector<int>{7, 3}));
    EXPECT_EQ(Status(), SimIdent);

    // A reconnect to another port closes the one in use.
    const ScopedEnv com2("VARNIK_COM2", dir.filePath("none").toStdString());
    SetCtrlVal(panel::panel, id::EditConnect, 2);
    Commit(id::EditConnect);
    EXPECT_EQ(conn.com, 2);
    EXPECT_EQ(Status(), "No serial port found");
    // Opening is exclusive, so this succeeds only if the failed change to port 2 has let go of the
    // sensor. The path given here stands in for the mapping of port 3.
    EXPECT_TRUE(link::Connection().OpenSensorPort(3, linkPath)) << "its device is free again";
}

TEST_F(TransactionTest, RightClickOnlyExplainsTheControl) {
    const std::pair<int, const char *> cases[] = {
        {id::EditConnect, panel::InfoEditConnect}, {id::ButtonSend, panel::InfoButtonSend},
        {id::ButtonGet, panel::InfoButtonGet},     {id::ButtonGo, panel::InfoButtonGo},
        {id::ButtonStop, panel::InfoButtonStop},   {id::SelectRAM, panel::InfoSelectMEM},
        {id::SelectEEPROM, panel::InfoSelectMEM},  {id::SelectFILE, panel::InfoSelectMEM},
    };
    for (const auto &[control, text] : cases) {
        // The list is emptied in each round, so a count of one means that this click gave exactly
        // one popup.
        popups.messages.clear();
        detail::RaiseCtrlEvent(panel::panel, control, EventRightClick);
        ASSERT_EQ(popups.messages.size(), 1u) << control;
        EXPECT_EQ(popups.messages[0].title, "Info");
        EXPECT_EQ(popups.messages[0].text, text);
    }
    // The selection, the status text and the sensor's empty list show that none of the clicks
    // acted on its control.
    EXPECT_EQ(conn.target, RAM);
    EXPECT_EQ(Status(), "InitVars");
    EXPECT_TRUE(sim->Requests().empty());
}

// The texts DispStatus is painted with, as they reach the screen.
class PaintedTexts : public QObject, public testenv::PopupRecorder {
  public:
    std::vector<std::string> painted;
    std::string atPopup; // the last text painted when the popup came up

    // The filter sees the event before the widget does and notes the text held at that moment. It
    // returns false so that the widget still gets the event and paints.
    bool eventFilter(QObject *status, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            painted.push_back(qobject_cast<QLineEdit *>(status)->text().toStdString());
        return false;
    }
    void message(const std::string &title, const std::string &text) override {
        // The text is taken as the popup comes up, so it shows what the operator could already
        // read behind it. An empty text means that nothing had been painted yet.
        atPopup = painted.empty() ? "" : painted.back();
        PopupRecorder::message(title, text);
    }
};

TEST_F(TransactionTest, StatusIsOnTheScreenBeforeTheWaitsAndThePopup) {
    DisplayPanel(panel::panel);
    // A window that is not yet exposed gets no paint events, so the test has to wait for it before
    // it can watch any.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(PanelWidget(panel::panel)));
    PaintedTexts texts;
    // Installed only now, so the first painting of the window is not recorded as one of the
    // program's texts.
    CtrlWidget(panel::panel, id::DispStatus)->installEventFilter(&texts);
    SetPopupHandler(&texts);
    // No events are processed between these texts: each is painted at once.
    Commit(id::EditConnect);
    EXPECT_EQ(texts.painted, (std::vector<std::string>{"Init COM-Port ...", SimIdent}));
    sim->SetFault({sim::Fault::NoReply, 0, 1});
    conn.GetPara();
    EXPECT_EQ(texts.atPopup, "TIMEOUT");
    // The recorder is a local object, so the fixture's handler has to be back in place before it
    // goes away.
    SetPopupHandler(&popups);
}

TEST_F(TransactionTest, PortChangeRightAfterSendLetsTheWholeFrameLeave) {
    sim::PtyServer::Options lineRate;
    // At 19200 baud with ten bits to a byte, the 184 bytes of a frame need about 96 ms. The port
    // change therefore comes while the frame is still on its way.
    lineRate.lineRate = true;
    StartSim(lineRate);
    conn.InitRS232(1);
    ASSERT_EQ(Timeouts(), 0);
    sim->ClearRequests();
    SetCtrlVal(panel::panel, id::SlidePower, 777);
    command::SendPanelPara();
    Commit(id::EditConnect); // closes the port at once and opens it again
    // Three requests are expected: the SEND, then the identification and the parameters asked for
    // on the reopened port.
    ASSERT_TRUE(sim->WaitRequests(3, 3.0));
    EXPECT_EQ(Orders(), (std::vector<int>{1, 7, 3}));
    // The reconnect has read RAM into the image again. The comparison holds because that RAM is
    // what the SEND has just stored.
    EXPECT_EQ(sim->Requests()[0].bytes, ExpectedFrame(1, conn.pp));
    EXPECT_EQ(SimRam()[0], 777);
    EXPECT_EQ(Timeouts(), 0);
}

TEST_F(TransactionTest, IdentificationIsShownByteForByte) {
    // Bytes above 0x7F do not form valid UTF-8 here, so a text taken as UTF-8 on its way to the
    // panel would lose them.
    const std::string ident = "SENSOR \xC4\xD6\xDC \xB5m \x80\xFF";
    sim->WithSensor([&](sim::Sensor &s) { s.ident = ident; });
    conn.InitRS232(1);
    EXPECT_EQ(Status(), ident);
    const QString shown =
        qobject_cast<QLineEdit *>(CtrlWidget(panel::panel, id::DispStatus))->text();
    // Latin-1 gives each byte one character with the same number, so the widget must show as many
    // characters as the sensor sent bytes.
    EXPECT_EQ(shown, QString::fromLatin1(ident.c_str()));
    EXPECT_EQ(shown.size(), static_cast<qsizetype>(ident.size()));
}

} // namespace
