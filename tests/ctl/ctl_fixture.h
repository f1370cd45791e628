// varnik-ctl run as a script runs it, against the virtual sensor on port 1.
#pragma once

#include "rte/utility.h"
#include "tests/support/sim_fixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace testenv::ctl {

using namespace varnik;

// What a finished run left behind. A code of -1 stands for a program that did not exit normally,
// for instance one killed by a signal.
struct Outcome {
    int code = -1;
    std::string out, err;
    double ended = 0; // Timer reading when the program had ended
};

// A parameter file's text for the image.
inline std::string FileText(const sim::Image &image) {
    std::string text;
    for (uint16_t w : image) {
        // Five digits hold the largest word, 65535; with the newline and the terminating zero that
        // makes 7 of the 8 bytes. Smaller values are padded with spaces on the left.
        char line[8];
        std::snprintf(line, sizeof line, "%5u\n", w);
        text += line;
    }
    return text;
}

// Neighbouring words differ by 7, so a shifted or swapped word shows. Word 89 is first + 623; a
// first above 64912 would wrap.
inline sim::Image Numbered(int first) {
    sim::Image image{};
    for (int i = 0; i < sim::ImageWords; ++i)
        image[i] = static_cast<uint16_t>(first + 7 * i);
    return image;
}

// The high byte comes first: 0x03 0xE8 is 1000. Here i counts words, not bytes, and at() throws if
// the reply is too short.
inline uint16_t Word(const std::vector<uint8_t> &bytes, int i) {
    return static_cast<uint16_t>(bytes.at(2 * i) << 8 | bytes.at(2 * i + 1));
}

inline QProcessEnvironment NoDisplay(const QStringList &extra) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    // The split is at the first equals sign, so a value may hold more of them. Insertion follows
    // the removal, so a test can set a removed variable again.
    for (const QString &e : extra)
        env.insert(e.section('=', 0, 0), e.section('=', 1));
    return env;
}

inline QString Program() {
    return QCoreApplication::applicationDirPath() + "/varnik-ctl";
}

class CtlTest : public testenv::WithSim<> {
  protected:
    // Runs varnik-ctl with these arguments; `extra` adds to its environment.
    static Outcome Ctl(const QStringList &args, const QStringList &extra = {}) {
        QProcess p;
        p.setProcessEnvironment(NoDisplay(extra));
        p.start(Program(), args);
        // A program still running after 30 s is killed and fails the test, but its output is still
        // collected for the caller's messages.
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "varnik-ctl " << args.join(' ').toStdString() << " did not end";
        }
        Outcome r;
        // Read before the output is fetched, so that the time taken by reading does not count.
        r.ended = rte::Timer();
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput().toStdString();
        r.err = p.readAllStandardError().toStdString();
        return r;
    }
    std::string Path(const char *name) const { return dir.filePath(name).toStdString(); }
    void SetSim(const sim::Image &ram, const sim::Image &eeprom) {
        sim->WithSensor([&](sim::Sensor &s) {
            s.ram = ram;
            s.eeprom = eeprom;
        });
    }
};

} // namespace testenv::ctl
