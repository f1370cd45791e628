// A REC recording replayed by varnik-sim comes back row for row through
// varnik-ctl measure: both programs run as an operator would run them.
#include "link/measurement_row.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnik;

namespace {

// Expects varnik-sim and varnik-ctl in the directory of the running test program; built elsewhere,
// they do not start and the waits below fail.
QString Bin(const char *program) {
    return QCoreApplication::applicationDirPath() + "/" + program;
}

// Plausible measurements: X and Y follow from RED, GREEN and BLUE.
std::vector<link::RowValues> Recorded() {
    std::vector<link::RowValues> rows;
    for (uint16_t i = 0; i < 5; ++i) {
        // For i = 0 the sum is 3600, so X = 1000 * 4095 / 3600 = 1137, Y = 2275 and INT = 1200,
        // each rounded down. Row 3 carries 255 as its CNo, the others their own index.
        const uint16_t r = 1000 + 37 * i, g = 2000 - 11 * i, b = 600 + 5 * i;
        const unsigned sum = r + g + b;
        rows.push_back({r, g, b, static_cast<uint16_t>(r * 4095u / sum),
                        static_cast<uint16_t>(g * 4095u / sum), static_cast<uint16_t>(sum / 3),
                        i == 3 ? uint16_t{255} : i});
    }
    return rows;
}

// The values of each printed row, without its time.
std::vector<std::string> Values(const std::string &csv) {
    // Each value keeps its leading comma. A line without a comma would make substr throw, so
    // callers pass nothing but the header and rows.
    std::vector<std::string> values;
    for (const std::string &line : testenv::Lines(csv))
        if (line.rfind("time,", 0) != 0) values.push_back(line.substr(line.find(',')));
    return values;
}

TEST(Replay, ARecordingComesBackRowForRowThroughMeasure) {
    QTemporaryDir dir;
    const std::vector<link::RowValues> recorded = Recorded();
    std::string rec = link::MeasurementHeader;
    for (const link::RowValues &v : recorded)
        link::AppendMeasurementRow(&rec, v, link::ToLocalTime(std::chrono::system_clock::now()));
    rec += "a line that is no row\n";
    const QString file = dir.filePath("yesterday.csv");
    testenv::WriteFile(file.toStdString(), rec);

    const QString link = dir.filePath("com1");
    QProcess sim;
    sim.start(Bin("varnik-sim"), {"--replay", file, "--link", link});
    // varnik-ctl is started only once the simulator has printed something, as the link has to
    // exist by then.
    ASSERT_TRUE(sim.waitForReadyRead(5000));
    QProcess ctl;
    // Twelve rows from a recording of five: two full passes and two rows of a third.
    ctl.start(Bin("varnik-ctl"), {"--port", link, "measure", "-n", "12"});
    ASSERT_TRUE(ctl.waitForFinished(20000));
    EXPECT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
    sim.terminate();
    sim.waitForFinished(5000);
    EXPECT_EQ(sim.readAllStandardError().toStdString(),
              "varnik-sim: " + file.toStdString() + ": 1 line skipped, at line 7\n");

    const std::vector<std::string> got = Values(ctl.readAllStandardOutput().toStdString());
    // Cuts off the line that is no row, which Values could not split.
    const std::vector<std::string> rows = Values(rec.substr(0, rec.rfind("a line")));
    ASSERT_EQ(got.size(), 12u);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], rows[i % rows.size()])
            << "row " << i << ", from the first after the last";
}

TEST(Replay, ARefusedRecordingEndsTheSensorWithTheReason) {
    QTemporaryDir dir;
    const QString file = dir.filePath("params.dat");
    // The first line is a number instead of the REC header, so the simulator must end by itself,
    // without terminate().
    testenv::WriteFile(file.toStdString(), "500\n0\n4\n");
    QProcess sim;
    sim.start(Bin("varnik-sim"), {"--replay", file, "--link", dir.filePath("com1")});
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitCode(), 1);
    EXPECT_EQ(sim.readAllStandardError().toStdString(),
              "varnik-sim: " + file.toStdString() +
                  " is not a REC file: its first line is not time,R,G,B,X,Y,INT,CNo\n");
}

} // namespace
