// The parameter transactions SEND and GET.
#include "link/transactions.h"

#include "link/change_log.h"
#include "link/events.h"
#include "link/exchange.h"
#include "link/image.h"
#include "link/polling.h"
#include "rte/serial.h"
#include "rte/state_reset.h"
#include "rte/utility.h"

#include <algorithm>
#include <iterator>

namespace varnik::link {

thread_local int16_t ret;
thread_local char szStatus[48];
thread_local uint16_t target;

namespace {

thread_local bool logFailing = false; // the last write to the change log failed

} // namespace

void SendPara() {
    poll = 0;
    const bool eeprom = target != RAM;
    if (eeprom) LearnEeprom();
    transbeg = rte::Timer();
    waitdel = eeprom ? EepromStorePacing : RamStorePacing;
    const char *what = eeprom ? "SEND to EEPROM" : "SEND to RAM";
    const char *memory = eeprom ? EepromTarget : RamTarget;
    if (!Exchange(eeprom ? Order::StoreEeprom : Order::StoreRam, 0))
        return Notify({.event = LinkEvent::TransferFailed,
                       .text = what,
                       .remark = LogTransfer(memory, {.failure = NotSent})});
    LinkNote done{.event = LinkEvent::TransferDone, .text = what, .outcome = "done"};
    uint16_t stored[ImageWords];
    WriteOutcome outcome;
    if (eeprom) {
        outcome = VerifyEepromWrite(stored, &done.warning);
        done.outcome = done.warning.empty() ? "verified" : "NOT verified";
    }
    done.remark = LogTransfer(memory, outcome);
    Notify(done);
}

void GetPara() {
    poll = 0;
    // The read after a connection check while FILE is selected reads RAM.
    const bool eeprom = target == EEPROM;
    const char *source = eeprom ? "GET from EEPROM" : "GET from RAM";
    if (!ReadParameters(eeprom, pp))
        return Notify({.event = LinkEvent::TransferFailed, .text = source});
    KnowImage(eeprom ? EepromTarget : RamTarget, pp);
    Notify({.event = LinkEvent::ParametersRead, .text = source});
}

std::string LogTransfer(const std::string &target, const WriteOutcome &outcome) {
    const std::string device = comDevice.empty() ? rte::ComPortDevice(com) : comDevice;
    const std::string why = LogWrite(target, {device, szIdent}, pp, outcome);
    const bool told = logFailing;
    logFailing = !why.empty();
    return logFailing && !told ? "change log not written: " + why : "";
}

namespace {

void ResetTransactionState() {
    ret = 0;
    std::fill(std::begin(szStatus), std::end(szStatus), 0);
    target = 0;
    logFailing = false;
}

const rte::StateReset registered(ResetTransactionState);

} // namespace

} // namespace varnik::link
