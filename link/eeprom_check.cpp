// SEND to EEPROM reads the EEPROM around the write: before the first write
// of a connection, so that the change log can name each word it changes, and
// after each, since the sensor's reply to a store is nothing and only a read
// tells whether it kept the set.
#include "link/connection.h"
#include "link/image_diff.h"

namespace varnik::link {

namespace {

std::string Warning(const std::string &why, const std::string &details) {
    std::string text = " ATTENTION! \n \n SEND to EEPROM NOT verified \n " + why;
    for (size_t at = 0, end; (end = details.find('\n', at)) != std::string::npos; at = end + 1)
        text += " \n " + details.substr(at, end - at);
    return text;
}

} // namespace

void Connection::LearnEeprom() {
    if (KnownImage(EepromTarget)) return;
    uint16_t held[ImageWords];
    // A read that fails leaves the EEPROM unknown: the log then says that the
    // whole set was written.
    if (ReadParameters(true, held)) KnowImage(EepromTarget, held);
    WaitPacing();
}

WriteOutcome Connection::VerifyEepromWrite(uint16_t *stored, std::string *warning) {
    WaitPacing(); // the sensor's time to store the set
    if (!ReadParameters(true, stored)) {
        Notify(FailureNote(LinkEvent::ReadBackFailed));
        *warning = Warning(std::string("The EEPROM was not read back: ") + szFailure + ".",
                           std::string(szAdvice) + "\n");
        return {.failure = NotReadBack};
    }
    const std::vector<WordDiff> diffs = DiffImages(pp, stored);
    if (!diffs.empty())
        *warning = Warning("The EEPROM holds other values than were sent (sent \u2192 read back):",
                           DiffSummary(diffs));
    return {.readBack = stored};
}

} // namespace varnik::link
