#include "ctl/commands.h"

#include "link/exchange.h"
#include "link/failures.h"
#include "link/image.h"
#include "link/measurement_row.h"
#include "link/parafile_io.h"
#include "link/port_settings.h"
#include "link/waits.h"
#include "link/word_names.h"
#include "rte/serial.h"
#include "rte/utility.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace varnik::ctl {

using namespace link;

namespace {

// "TIMEOUT" with what the failed exchange got, and what to check.
int FailTimeout() {
    return Fail(ExitNoReply, std::string("TIMEOUT: ") + szFailure + ".\n" + szAdvice);
}

// Opens the port that the option names: a port number as the window maps it,
// or a device path (then known inside as port 1).
int OpenPort(const std::string &port) {
    const int number = PortNumber(port);
    com = static_cast<uint16_t>(number ? number : 1);
    const int result = OpenSensorPort(com, number ? "" : port.c_str());
    if (result >= 0) return ExitDone;
    const std::string name = number ? "COM" + std::to_string(number) : port;
    return Fail(ExitNoPort, "cannot open " + name + ": " +
                                PortErrorText(static_cast<int16_t>(result)) + "\n" +
                                rte::ComOpenFailureText());
}

// The exchange of the window; false, with the reason and what to check on
// standard error, when it failed.
bool Exchanged(Order code, int expected) {
    if (Exchange(code, expected)) return true;
    FailTimeout();
    return false;
}

// The parameter set from RAM or EEPROM into pp, paced as the window paces a
// GET.
bool ReadSensor(bool eeprom) {
    transbeg = rte::Timer();
    waitdel = ReadPacing;
    if (!Exchanged(eeprom ? Order::ReadEeprom : Order::ReadRam, ParaReplyBytes)) return false;
    GetRxBufPara();
    return true;
}

// Writes data to standard output; ExitFile when they cannot be written.
int Output(const std::string &text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return ExitDone;
    return Fail(ExitFile, std::string("cannot write standard output: ") + std::strerror(errno));
}

// The identification text on one line: each byte one character (Latin-1),
// control characters shown as '?'.
std::string IdentLine(const char *ident) {
    std::string line;
    for (const char *c = ident; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0))
            line += '?';
        else if (byte < 0x80)
            line += static_cast<char>(byte);
        else
            line += {static_cast<char>(0xC0 | byte >> 6), static_cast<char>(0x80 | (byte & 0x3F))};
    }
    return line + '\n';
}

// The words of the last measurement reply, "w0,w1,...,w6".
std::string ReplyWords() {
    std::string words;
    for (int i = 0; i < anzdata; ++i) {
        if (i > 0) words += ',';
        words += std::to_string(databuf[i]);
    }
    return words;
}

// " (power)", " (row 2 INT)"; empty for the spare words 9 to 14.
std::string WordLabel(int word) {
    const std::string name = WordName(word);
    return name.empty() ? name : " (" + name + ")";
}

} // namespace

int Fail(int code, const std::string &message) {
    std::fprintf(stderr, "varnik-ctl: %s\n", message.c_str());
    return code;
}

void InitLink() {
    InitLinkVars();
    waitdel = 0; // nothing was sent before this program
}

int Ident(const Options &o) {
    if (const int code = OpenPort(o.port); code != ExitDone) return code;
    if (!Exchanged(Order::Ident, IdentReplyBytes)) return ExitNoReply;
    GetRxBufIdent();
    return Output(IdentLine(szIdent));
}

int Get(const Options &o) {
    if (const int code = OpenPort(o.port); code != ExitDone) return code;
    if (!ReadSensor(o.eeprom)) return ExitNoReply;
    WaitPacing();
    if (o.output.empty()) return Output(ParaFileText());
    std::string why;
    if (WriteParaFile(o.output, &why) != 0) return Fail(ExitFile, o.output + ": " + why);
    return ExitDone;
}

int Send(const Options &o) {
    // A file that is not exactly a parameter set never reaches the sensor.
    std::string why;
    if (ReadParaFile(o.file, &why) != 0) return Fail(ExitFile, o.file + ": " + why);
    if (const int code = OpenPort(o.port); code != ExitDone) return code;
    transbeg = rte::Timer();
    waitdel = o.eeprom ? EepromStorePacing : RamStorePacing;
    if (!Exchanged(o.eeprom ? Order::StoreEeprom : Order::StoreRam, 0)) return ExitNoReply;
    // The sensor has its time to store the set, and closing the port lets the
    // frame leave the line first: a following command cannot run into it.
    WaitPacing();
    rte::CloseCom(com); // it is open: the store was written through it
    return ExitDone;
}

int Verify(const Options &o) {
    std::string why;
    if (ReadParaFile(o.file, &why) != 0) return Fail(ExitFile, o.file + ": " + why);
    uint16_t wanted[ImageWords];
    std::copy(std::begin(pp), std::end(pp), wanted);
    // The read request carries the same image as get's: all zero.
    std::fill(std::begin(pp), std::end(pp), 0);
    if (const int code = OpenPort(o.port); code != ExitDone) return code;
    if (!ReadSensor(o.eeprom)) return ExitNoReply;
    std::string differences;
    for (int i = 0; i < anzpara; ++i)
        if (wanted[i] != pp[i])
            differences += "word " + std::to_string(i) + WordLabel(i) + ": file " +
                           std::to_string(wanted[i]) + ", sensor " + std::to_string(pp[i]) + "\n";
    WaitPacing();
    if (const int code = Output(differences); code != ExitDone) return code;
    if (!differences.empty()) return ExitDiffers;
    std::fputs("identical\n", stderr);
    return ExitDone;
}

int Measure(const Options &o) {
    if (const int code = OpenPort(o.port); code != ExitDone) return code;
    if (const int code = Output(MeasurementHeader); code != ExitDone) return code;
    std::string row;
    // Values no sensor measures are no row, as the window shows none: -n
    // counts the rows printed.
    for (long long rows = 0; o.count == 0 || rows < o.count;) {
        if (!Exchanged(Order::Measure, DataReplyBytes)) return ExitNoReply;
        GetRxBufData();
        if (!DataPlausible(databuf)) {
            CountDamagedReply();
            if (ndamagedrow >= DamagedLimit) return FailTimeout();
            Fail(ExitDone, "damaged reply left out: " + ReplyWords());
            continue;
        }
        ndamagedrow = 0;
        ++rows;
        CopyDatatoVars();
        row.clear();
        AppendMeasurementRow(&row, std::chrono::system_clock::now());
        if (const int code = Output(row); code != ExitDone) return code;
    }
    return ExitDone;
}

} // namespace varnik::ctl
