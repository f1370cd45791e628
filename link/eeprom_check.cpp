// After a SEND to EEPROM the program reads the EEPROM back: the sensor's
// reply to a store is nothing, so only a read tells whether it kept the set.
#include "link/change_log.h"
#include "link/events.h"
#include "link/exchange.h"
#include "link/failures.h"
#include "link/image.h"
#include "link/image_diff.h"
#include "link/transactions.h"
#include "link/waits.h"

namespace varnik::link {

namespace {

std::string Warning(const std::string &why, const std::string &details) {
    std::string text = " ATTENTION! \n \n SEND to EEPROM NOT verified \n " + why;
    for (size_t at = 0, end; (end = details.find('\n', at)) != std::string::npos; at = end + 1)
        text += " \n " + details.substr(at, end - at);
    return text;
}

} // namespace

bool VerifyEepromWrite(std::string *warning) {
    WaitPacing(); // the sensor's time to store the set
    uint16_t stored[ImageWords];
    if (!ReadParameters(true, stored)) {
        Notify(LinkEvent::ReadBackFailed);
        *warning = Warning(std::string("The EEPROM was not read back: ") + szFailure + ".",
                           std::string(szAdvice) + "\n");
        return false;
    }
    KnowImage(EepromTarget, stored);
    const std::vector<WordDiff> diffs = DiffImages(pp, stored);
    if (diffs.empty()) return true;
    *warning = Warning("The EEPROM holds other values than were sent (sent \u2192 read back):",
                       DiffSummary(diffs));
    return false;
}

} // namespace varnik::link
