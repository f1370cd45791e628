// The parameter transactions SEND and GET.
#include "link/connection.h"
#include "rte/serial.h"

namespace varnik::link {

void Connection::SendPara() {
    poll = 0;
    const bool eeprom = target != RAM;
    if (eeprom) LearnEeprom();
    const char *what = eeprom ? "SEND to EEPROM" : "SEND to RAM";
    const char *memory = eeprom ? EepromTarget : RamTarget;
    if (!StoreParameters(eeprom)) {
        LinkNote failed = FailureNote(LinkEvent::TransferFailed);
        failed.text = what;
        // A transfer that did not go out is logged too, marked NotSent, and the log's own trouble
        // goes out as the remark of the failure note.
        failed.remark = LogTransfer(memory, {.failure = NotSent});
        return Notify(failed);
    }
    LinkNote done{.event = LinkEvent::TransferDone, .text = what, .outcome = "done"};
    uint16_t stored[ImageWords];
    WriteOutcome outcome;
    if (eeprom) {
        // The read-back comes before LogTransfer because its outcome is part of the log entry; a
        // SEND to RAM is logged with the default outcome.
        outcome = VerifyEepromWrite(stored, &done.warning);
        done.outcome = done.warning.empty() ? "verified" : "NOT verified";
    }
    done.remark = LogTransfer(memory, outcome);
    Notify(done);
}

void Connection::GetPara() {
    poll = 0;
    // The read after a connection check while FILE is selected reads RAM.
    const bool eeprom = target == EEPROM;
    const char *source = eeprom ? "GET from EEPROM" : "GET from RAM";
    if (!ReadParameters(eeprom, pp)) {
        LinkNote failed = FailureNote(LinkEvent::TransferFailed);
        failed.text = source;
        return Notify(failed);
    }
    // Reached only after a successful read, so a failed GET does not record pp as what the memory
    // holds.
    KnowImage(eeprom ? EepromTarget : RamTarget, pp);
    Notify({.event = LinkEvent::ParametersRead, .text = source});
}

std::string Connection::LogTransfer(const std::string &where, const WriteOutcome &outcome) {
    const std::string device = comDevice.empty() ? rte::ComPortDevice(com) : comDevice;
    const std::string why = LogWrite(where, {device, szIdent}, pp, outcome);
    // The previous state is kept so that a run of failures is told once: fail, fail, success, fail
    // gives the text, nothing, nothing, then the text again.
    const bool told = logFailing_;
    logFailing_ = !why.empty();
    return logFailing_ && !told ? "change log not written: " + why : "";
}

} // namespace varnik::link
