// The virtual sensor: its colour evaluation, its measurements, its memory, and
// the program varnik-sim with its options.
#include "app/startup.h"
#include "command/buttons.h"
#include "link/image.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/serial.h"
#include "sim/sensor.h"
#include "tests/support/sim_fixture.h"
#include "view/live_display.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>

using namespace varnik;
using sim::Image;

namespace {

// An image with teach rows given as {X, Y, CTO, INT, ITO}.
Image TeachImage(uint16_t intlim, uint16_t maxcolno,
                 std::initializer_list<std::array<uint16_t, 5>> rows) {
    Image image{};
    // Classify takes the lowest intensity that counts from word 5 and the number of active rows
    // from word 6.
    image[5] = intlim;
    image[6] = maxcolno;
    // Each row takes five words from word 15 on, so row 2 starts at word 25. Fifteen rows end
    // exactly at word 89, the last of the image.
    int r = 0;
    for (const auto &row : rows)
        std::copy(row.begin(), row.end(), &image[15 + 5 * r++]);
    return image;
}

TEST(SimSensor, ColourNumberIsTheFirstActiveRowHoldingPointAndIntensity) {
    struct Case {
        const char *what;
        Image image;
        uint16_t x, y, intensity;
        uint16_t colour;
    };
    // A circle of radius 100 around (1000, 1000) and an intensity band from 900 to 1100, both with
    // their edges included.
    const std::array<uint16_t, 5> row0 = {1000, 1000, 100, 1000, 100};
    // This row holds every point that row0 holds, so it shows that the first match wins and not
    // the widest or the last.
    const std::array<uint16_t, 5> wide = {1000, 1000, 500, 1000, 500};
    // The circle's edge is exact: (1060, 1080) is 60² + 80² = 10000 = 100² away and still inside,
    // while 61² + 80² = 10121 is outside. In "inactive row" the matching row is row 1, but a count
    // of 1 makes only row 0 active. A count of 60000 must not lead the search past the 15 rows the
    // image has.
    const Case cases[] = {
        {"centre", TeachImage(0, 1, {row0}), 1000, 1000, 1000, 0},
        {"on the circle", TeachImage(0, 1, {row0}), 1060, 1080, 1000, 0},
        {"just outside", TeachImage(0, 1, {row0}), 1061, 1080, 1000, sim::NoColour},
        {"band low edge", TeachImage(0, 1, {row0}), 1000, 1000, 900, 0},
        {"band high edge", TeachImage(0, 1, {row0}), 1000, 1000, 1100, 0},
        {"above the band", TeachImage(0, 1, {row0}), 1000, 1000, 1101, sim::NoColour},
        {"below the limit", TeachImage(1001, 1, {row0}), 1000, 1000, 1000, sim::NoColour},
        {"at the limit", TeachImage(1000, 1, {row0}), 1000, 1000, 1000, 0},
        {"inactive row", TeachImage(0, 1, {{0, 0, 0, 0, 0}, row0}), 1000, 1000, 1000,
         sim::NoColour},
        {"first of two", TeachImage(0, 2, {{0, 0, 0, 0, 0}, row0, wide}), 1000, 1000, 1000, 1},
        {"no rows", TeachImage(0, 0, {row0}), 1000, 1000, 1000, sim::NoColour},
        {"MAXCOL-No. above 15", TeachImage(0, 60000, {row0}), 1000, 1000, 1000, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sim::Classify(c.image, c.x, c.y, c.intensity), c.colour) << c.what;
}

TEST(SimSensor, MeasurementFollowsTheFormulasAndTheSeed) {
    // Two sensors share a seed and must agree reading by reading; the third has another seed and
    // must drift apart from them.
    sim::Sensor a(5), b(5), c(6);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        const sim::Measurement m = a.Measure(), n = b.Measure(), o = c.Measure();
        // The sum is formed in 32 bits, since three 16-bit counts can exceed 65535. It must not be
        // zero, because the next lines divide by it.
        const uint32_t sum = uint32_t{m.red} + m.green + m.blue;
        ASSERT_GT(sum, 0u);
        // Whole-number division cuts the fraction off. Three equal channels of 1000 give 1000 *
        // 4095 / 3000 = 1365 for X and for Y.
        EXPECT_EQ(m.x, m.red * 4095u / sum);
        EXPECT_EQ(m.y, m.green * 4095u / sum);
        EXPECT_EQ(m.intensity, sum / 3);
        EXPECT_EQ(m.colour, sim::Classify(a.ram, m.x, m.y, m.intensity));
        EXPECT_EQ(std::tie(m.red, m.green, m.blue), std::tie(n.red, n.green, n.blue));
        // Single readings of two seeds may agree by chance, so one difference in the 50 is enough.
        differs |= m.red != o.red;
    }
    EXPECT_TRUE(differs) << "another seed, other noise";

    a.ram[0] = 0; // no transmitter power: no light, no colour
    const sim::Measurement dark = a.Measure();
    // The counts are unsigned and are added as int, so a sum of zero means that each of them is
    // zero.
    EXPECT_EQ(dark.red + dark.green + dark.blue + dark.x + dark.y, 0);
    EXPECT_EQ(dark.colour, sim::NoColour);
}

// The standard deviation of a channel's steps from one measurement to the
// next, divided by the square root of 2: the channel's noise, all but free of
// the slow drift.
double StepNoise(const std::vector<sim::Measurement> &ms, uint16_t sim::Measurement::*channel) {
    double sum = 0;
    // The loop pairs each measurement with the one before it, so the caller has to pass at least
    // two; n measurements give n - 1 steps.
    for (size_t i = 1; i < ms.size(); ++i) {
        const double step = double(ms[i].*channel) - ms[i - 1].*channel;
        sum += step * step;
    }
    // A step is the difference of two independent readings and has twice the variance of one.
    // Noise of 20 counts gives steps with a mean square of 800; half of that is 400, and its root
    // is 20 again.
    return std::sqrt(sum / double(ms.size() - 1) / 2);
}

// --noise adds Gaussian noise of its counts to RED, GREEN and BLUE; the same
// seed gives the same readings, and without it the readings are as before.
TEST(SimSensor, NoiseWobblesEachChannelBySeededGaussianNoise) {
    // Each run starts with a new sensor, so two runs with the same seed and noise can be compared
    // from their first reading on.
    auto readings = [](uint32_t seed, double noise) {
        sim::Sensor s(seed);
        s.SetNoise(noise);
        std::vector<sim::Measurement> ms;
        for (int i = 0; i < 2000; ++i)
            ms.push_back(s.Measure());
        return ms;
    };
    const auto quiet = readings(5, 0), noisy = readings(5, 20), again = readings(5, 20);
    // SetNoise is not called here at all. The comparison with the run at noise 0 below shows that
    // a zero setting leaves the sensor's own random sequence as it was.
    const auto plain = [] {
        sim::Sensor s(5);
        std::vector<sim::Measurement> ms;
        for (int i = 0; i < 2000; ++i)
            ms.push_back(s.Measure());
        return ms;
    }();
    // Pointers to members let one check serve the three channels that get noise of their own; X, Y
    // and INT are computed from them.
    for (auto channel :
         {&sim::Measurement::red, &sim::Measurement::green, &sim::Measurement::blue}) {
        // Even own noise of 7 would raise the noisy run only to sqrt(400 + 49) = 21.2, which is
        // inside the band of 19 to 22 below.
        EXPECT_LT(StepNoise(quiet, channel), 7) << "the sensor's own noise";
        // sqrt(20² + own²), within the scatter of 2000 samples
        EXPECT_NEAR(StepNoise(noisy, channel), 20.5, 1.5);
    }
    for (size_t i = 0; i < noisy.size(); ++i) {
        ASSERT_EQ(std::tie(noisy[i].red, noisy[i].green, noisy[i].blue),
                  std::tie(again[i].red, again[i].green, again[i].blue));
        ASSERT_EQ(std::tie(quiet[i].red, quiet[i].x), std::tie(plain[i].red, plain[i].x));
        const sim::Measurement &m = noisy[i];
        // DataPlausible takes the seven words in this order: the three channels, X, Y, the
        // intensity and the colour number.
        const uint16_t words[] = {m.red, m.green, m.blue, m.x, m.y, m.intensity, m.colour};
        ASSERT_TRUE(link::DataPlausible(words)) << i;
    }
}

// Whatever its power, the virtual sensor never sends what the program would
// refuse as a damaged reply.
TEST(SimSensor, EveryMeasurementIsPlausible) {
    sim::Sensor s(9);
    // The powers run from no light at all, over a few counts where rounding weighs most, to the
    // largest value a word can hold.
    for (uint16_t power : {0, 1, 3, 50, 500, 999, 1000, 65535}) {
        s.ram[0] = power;
        for (int i = 0; i < 200; ++i) {
            const sim::Measurement m = s.Measure();
            const uint16_t words[] = {m.red, m.green, m.blue, m.x, m.y, m.intensity, m.colour};
            ASSERT_TRUE(link::DataPlausible(words)) << "power " << power << ", sample " << i;
        }
    }
}

TEST(SimSensor, OrdersStoreAndReadRamAndEepromKeptInAFile) {
    QTemporaryDir dir;
    const std::string file = dir.filePath("eeprom.dat").toStdString();
    sim::Sensor s;
    // The file does not exist yet, and that is no error: the sensor accepts the path and stores to
    // it later.
    ASSERT_TRUE(s.UseEepromFile(file));
    uint16_t image[90];
    // The largest word is 89 * 700 = 62300, so nothing wraps at 65536 and all the words differ.
    for (int i = 0; i < 90; ++i)
        image[i] = static_cast<uint16_t>(i * 700);
    const auto frame = [&](uint8_t code) { return testenv::ExpectedFrame(code, image); };
    // Order 1 stores the image into RAM and sends nothing back. The EEPROM must not change until
    // order 2 comes.
    EXPECT_TRUE(s.Answer(frame(1).data()).empty());
    EXPECT_EQ(s.ram[89], 89 * 700);
    EXPECT_NE(s.eeprom[89], 89 * 700);
    const std::vector<uint8_t> readRam = frame(3);
    // The reply is the bare image without the four leading bytes. RAM has just taken the same
    // image, so the reply equals the request from byte 4 on.
    EXPECT_EQ(s.Answer(readRam.data()), std::vector<uint8_t>(readRam.begin() + 4, readRam.end()));
    EXPECT_TRUE(s.Answer(frame(2).data()).empty());
    // The sizes are those the program waits for: 90 words for an image, 7 words for a measurement
    // and 96 bytes for the identification.
    EXPECT_EQ(s.Answer(frame(4).data()).size(), 180u);
    EXPECT_EQ(s.Answer(frame(5).data()).size(), 14u);
    EXPECT_EQ(s.Answer(frame(7).data()).size(), 96u);
    EXPECT_TRUE(s.Answer(frame(6).data()).empty()) << "no code 6";

    // A second sensor on the same file stands for one that is switched on again.
    sim::Sensor next;
    ASSERT_TRUE(next.UseEepromFile(file));
    EXPECT_EQ(next.eeprom, s.eeprom);
    EXPECT_EQ(next.ram, s.eeprom) << "RAM starts from EEPROM";
    // The new stream empties the file first, and the "x" is no number, so the contents must be
    // refused and not read in part.
    std::ofstream(file) << "1 2 x";
    EXPECT_FALSE(sim::Sensor().UseEepromFile(file));
}

using SimProgramTest = testenv::WithSim<>;

TEST_F(SimProgramTest, ServesItsIdentFaultsAndEepromFile) {
    const QString eeprom = dir.filePath("eeprom.dat");
    const std::string device =
        StartSimProgram({"--ident", "BENCH SENSOR 7", "--eeprom", eeprom, "--seed", "3"});
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // path begins with /dev/pts/.
    EXPECT_EQ(device.rfind("/dev/pts/", 0), 0u);
    EXPECT_EQ(std::filesystem::read_symlink(linkPath).string(), device);
    panel::conn.InitRS232(1);
    EXPECT_EQ(Status(), "BENCH SENSOR 7");
    // The target decides where SendPanelPara stores. The new power is set on the panel alone,
    // since the send collects its values from there.
    panel::conn.target = link::EEPROM;
    rte::SetCtrlVal(panel::panel, panel::id::SlidePower, 654);
    command::SendPanelPara();
    panel::conn.ClosePort();
    StopSimProgram();
    EXPECT_FALSE(std::filesystem::is_symlink(linkPath)) << "the link goes with the program";

    // The EEPROM survived; a parameter read with order 3 gets no reply.
    StartSimProgram({"--eeprom", eeprom, "--fault", "no-reply", "--fault-order", "3"});
    // With the EEPROM as target, the start-up reads the parameters with order 4, which the fault
    // leaves alone. Only the later read from RAM uses order 3 and runs into the timeout.
    panel::conn.target = link::EEPROM;
    panel::conn.InitRS232(1);
    EXPECT_EQ(panel::conn.power, 654);
    EXPECT_EQ(Timeouts(), 0);
    panel::conn.target = link::RAM;
    panel::conn.GetPara();
    EXPECT_EQ(Timeouts(), 1);
}

// The program reports the colour numbers of --cno-sequence in turn.
TEST_F(SimProgramTest, ReportsTheColourSequenceInTurn) {
    // Six measurements from a list of four show that it starts again from the front: 3 3 3 255,
    // then 3 3.
    StartSimProgram({"--cno-sequence", "3,3,3,255"});
    QProcess ctl;
    ctl.start(QCoreApplication::applicationDirPath() + "/varnik-ctl",
              {"--port", QString::fromStdString(linkPath), "measure", "-n", "6"});
    ASSERT_TRUE(ctl.waitForFinished(10000));
    EXPECT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
    QStringList colours;
    // The first line holds the column names, and the last line end leaves an empty piece. The
    // colour number is the last column.
    for (const QByteArray &line : ctl.readAllStandardOutput().split('\n').mid(1))
        if (!line.isEmpty()) colours << QString(line.split(',').last());
    EXPECT_EQ(colours.join(' ').toStdString(), "3 3 3 255 3 3");
}

// varnik-sim --noise: the program measures readings that wobble by about the
// given counts on each channel.
TEST_F(SimProgramTest, NoiseOptionMakesTheReadingsWobble) {
    for (const char *noise : {"0", "40"}) {
        SCOPED_TRACE(noise);
        StartSimProgram({"--noise", noise, "--seed", "3"});
        panel::conn.InitRS232(1);
        // The value -1 marks places in the history that no measurement has filled, since a real
        // count is not negative.
        std::fill(std::begin(view::alldata), std::end(view::alldata), -1.0);
        // The commit of GO returns only when measuring has ended, so the stop has to be queued
        // before it.
        QTimer::singleShot(3000, [] { Commit(panel::id::ButtonStop); });
        Commit(panel::id::ButtonGo);
        std::vector<sim::Measurement> shown;
        for (int k = 0; k < view::HistorySamples; ++k) {
            const double red = view::alldata[k * view::HistoryChannels];
            // Only red is carried over, because StepNoise reads just the channel it is asked for.
            if (red >= 0) shown.push_back({static_cast<uint16_t>(red), 0, 0, 0, 0, 0, 0});
        }
        ASSERT_GE(shown.size(), 10u);
        const double measured = StepNoise(shown, &sim::Measurement::red);
        if (std::string(noise) == "0")
            EXPECT_LT(measured, 10);
        else
            EXPECT_NEAR(measured, 40, 15);
        // The next round starts a new program on the same link, so both the port and the program
        // of this round have to be gone first.
        panel::conn.ClosePort();
        StopSimProgram();
    }
}

// SIGTERM ends it at once, whether it is unplugged on a schedule or not.
TEST_F(SimProgramTest, EndsOnTheFirstSignalWhileUnpluggedOnASchedule) {
    // The first unplugging is due after 60 seconds, so the signal arrives while the program is
    // waiting for it.
    StartSimProgram({"--unplug-every", "60", "--replug-after", "3"});
    StopSimProgram();
}

TEST_F(SimProgramTest, RefusesUnknownOptions) {
    // "--link" stands without its value. Colour 15 is refused although 255 is accepted above,
    // since the teach rows end at 14. "nan" is read as a number by common conversions and passes a
    // plain test for below zero.
    for (const QStringList &args :
         {QStringList{"--fault", "sometimes"}, QStringList{"--seed", "x"}, QStringList{"--link"},
          QStringList{"--bogus", "1"}, QStringList{"--cno-sequence", "3,15"},
          QStringList{"--cno-sequence", ""}, QStringList{"--noise", "-1"},
          QStringList{"--noise", "x"}, QStringList{"--noise", "nan"}}) {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + "/varnik-sim", args);
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(p.readAllStandardError().startsWith("usage: varnik-sim"));
    }
}

} // namespace
