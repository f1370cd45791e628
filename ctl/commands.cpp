#include "ctl/commands.h"

#include "link/change_log.h"
#include "link/ident_text.h"
#include "link/image_diff.h"
#include "link/parafile_io.h"
#include "rte/serial.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace varnik::ctl {

using namespace link;

namespace {

thread_local PortReport *report = nullptr;

// Opens the port that the option names: a port number as the window maps it,
// or a device path (then known inside as port 1).
int OpenPort(Connection &c, const std::string &port) {
    const int number = rte::PortNumber(port);
    if (c.OpenSensorPort(number ? number : 1, number ? "" : port)) return ExitDone;
    const std::string name = number ? "COM" + std::to_string(number) : port;
    return Fail(ExitNoPort, "cannot open " + name + ": " + c.szStatus + "\n" + c.portFault);
}

// The exchange of the window; false, with the reason and what to check on
// standard error, when it failed.
bool Exchanged(Connection &c, Order code, int expected) {
    if (c.Exchange(code, expected)) return true;
    FailTimeout(c);
    return false;
}

// The parameter set from RAM or EEPROM into image, paced as the window paces
// a GET.
bool ReadSensor(Connection &c, bool eeprom, uint16_t *image) {
    c.WaitPacing();
    if (c.ReadParameters(eeprom, image)) return true;
    FailTimeout(c);
    return false;
}

// After a SEND to EEPROM, paced: the EEPROM read back into `stored` and
// compared with what was sent (pp), and the outcome for the change log.
// ExitDiffers with the differing words on standard output when it holds
// other values.
int CheckEeprom(Connection &c, uint16_t *stored, WriteOutcome *outcome) {
    if (!c.ReadParameters(true, stored)) {
        outcome->failure = NotReadBack;
        return FailTimeout(c, "SEND to EEPROM NOT verified: ");
    }
    outcome->readBack = stored;
    c.WaitPacing();
    const std::vector<WordDiff> diffs = DiffImages(c.pp, stored);
    if (diffs.empty()) {
        Note("SEND to EEPROM verified");
        return ExitDone;
    }
    if (const int code = Output(DiffLines(diffs)); code != ExitDone) return code;
    return Fail(ExitDiffers, "SEND to EEPROM NOT verified: the EEPROM holds other values than "
                             "were sent (sent \u2192 read back)");
}

// A send's lines in the change log; a log that cannot be written is told and
// changes nothing else.
void LogSend(Connection &c, const Options &o, const WriteOutcome &outcome) {
    const std::string why = c.LogWrite(o.eeprom ? EepromTarget : RamTarget,
                                       {PortDevice(o.port), c.szIdent}, c.pp, outcome);
    if (!why.empty()) Fail(ExitDone, "change log not written: " + why);
}

bool IsMemory(const std::string &source) {
    return source == "ram" || source == "eeprom";
}

// Two sources compared, each "ram", "eeprom" or a parameter file: the files
// first, so that a refused one costs no exchange with the sensor. The read
// requests carry the same image as get's: all zero.
int Diff(Connection &c, const std::string (&sources)[2], const std::string &port) {
    uint16_t images[2][ImageWords];
    for (int i : {0, 1}) {
        std::string why;
        if (!IsMemory(sources[i]) && ReadParaFile(sources[i], images[i], &why) != 0)
            return Fail(ExitFile, sources[i] + ": " + why);
    }
    bool opened = false;
    for (int i : {0, 1}) {
        if (!IsMemory(sources[i])) continue;
        if (!opened) {
            if (const int code = OpenPort(c, port); code != ExitDone) return code;
            opened = true;
        }
        if (!ReadSensor(c, sources[i] == "eeprom", images[i])) return ExitNoReply;
    }
    if (opened) c.WaitPacing();
    const std::vector<WordDiff> diffs = DiffImages(images[0], images[1]);
    if (const int code = Output(DiffLines(diffs)); code != ExitDone) return code;
    if (!diffs.empty()) {
        Result(std::to_string(diffs.size()) +
               (diffs.size() == 1 ? " word differs" : " words differ"));
        return ExitDiffers;
    }
    Note("identical");
    return ExitDone;
}

} // namespace

std::string PortDevice(const std::string &port) {
    const int number = rte::PortNumber(port);
    return number ? rte::ComPortDevice(number) : port;
}

void ReportInto(PortReport *into) {
    report = into;
}

int Output(const std::string &text) {
    if (report) {
        report->lines += text;
        return ExitDone;
    }
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return ExitDone;
    return Fail(ExitFile, std::string("cannot write standard output: ") + std::strerror(errno));
}

int FailTimeout(const std::string &failure, const std::string &advice, const std::string &cost) {
    return Fail(ExitNoReply, cost + "TIMEOUT: " + failure + ".\n" + advice);
}

int FailTimeout(const Connection &c, const std::string &cost) {
    return FailTimeout(c.szFailure, c.szAdvice, cost);
}

int Fail(int code, const std::string &message) {
    if (!report) {
        std::fprintf(stderr, "varnik-ctl: %s\n", message.c_str());
        return code;
    }
    report->lines += message + '\n';
    if (code != ExitDone && report->result.empty())
        report->result = message.substr(0, message.find('\n'));
    return code;
}

void Note(const std::string &line) {
    if (!report) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    report->lines += line + '\n';
    if (report->result.empty()) report->result = line;
}

void Result(const std::string &text) {
    if (report) report->result = text;
}

void StartLink(Connection &c) {
    c.waitdel = 0;
}

int Identify(Connection &c, const std::string &port, std::string *ident) {
    if (const int code = OpenPort(c, port); code != ExitDone) return code;
    if (!Exchanged(c, Order::Ident, IdentReplyBytes)) return ExitNoReply;
    c.GetRxBufIdent();
    *ident = IdentText(c.szIdent);
    return ExitDone;
}

int Ident(Connection &c, const Options &o) {
    std::string ident;
    const int code = Identify(c, o.port, &ident);
    return code == ExitDone ? Output(ident + '\n') : code;
}

int Get(Connection &c, const Options &o) {
    if (const int code = OpenPort(c, o.port); code != ExitDone) return code;
    if (!ReadSensor(c, o.eeprom, c.pp)) return ExitNoReply;
    c.WaitPacing();
    if (o.output.empty()) return Output(ParaFileText(c.pp));
    std::string why;
    if (WriteParaFile(o.output, c.pp, &why) != 0) return Fail(ExitFile, o.output + ": " + why);
    Result("written to " + o.output);
    return ExitDone;
}

int Send(Connection &c, const Options &o) {
    // A file that is not exactly a parameter set never reaches the sensor.
    std::string why;
    if (ReadParaFile(o.file, c.pp, &why) != 0) return Fail(ExitFile, o.file + ": " + why);
    // The identification names the sensor in the change log, as the window's does.
    std::string ident;
    if (const int code = Identify(c, o.port, &ident); code != ExitDone) return code;
    c.WaitPacing();
    // The EEPROM read first lets the log name each word; RAM is logged as a
    // whole set, as this program knows nothing of what it held.
    if (o.eeprom) c.LearnEeprom();
    if (!c.StoreParameters(o.eeprom)) {
        FailTimeout(c);
        LogSend(c, o, {.failure = NotSent});
        return ExitNoReply;
    }
    // The sensor has its time to store the set, and closing the port lets the
    // frame leave the line first: a following command cannot run into it.
    c.WaitPacing();
    if (!o.eeprom) Result("SEND to RAM done");
    uint16_t stored[ImageWords];
    WriteOutcome outcome;
    const int code = o.eeprom ? CheckEeprom(c, stored, &outcome) : ExitDone;
    LogSend(c, o, outcome);
    c.ClosePort();
    return code;
}

int Verify(Connection &c, const Options &o) {
    return Diff(c, {o.file, o.eeprom ? "eeprom" : "ram"}, o.port);
}

int Diff(Connection &c, const Options &o) {
    return Diff(c, {o.file, o.other}, o.port);
}

int Measure(Connection &c, const Options &o) {
    if (const int code = OpenPort(c, o.port); code != ExitDone) return code;
    return MeasureRows(c, o.count);
}

} // namespace varnik::ctl
