// One exchange with the sensor, the same for the window's transactions, its
// polling and varnik-ctl.
#include "link/connection.h"
#include "link/port_settings.h"
#include "rte/utility.h"

#include <algorithm>

namespace varnik::link {

bool Connection::Exchange(Order code, int expected) {
    order = static_cast<uint16_t>(code);
    // What the queues still hold belongs to an earlier exchange: a late reply
    // byte, or a frame that never left. A port that is not open has none,
    // and takes no frame either, which is what gets reported.
    port->FlushInput();
    port->FlushOutput();
    FillTxBuf(static_cast<uint8_t>(code));
    nBytesW = static_cast<uint16_t>(std::max(port->Write(szWriteBuf, FrameBytes, WriteLimit), 0));
    if (nBytesW == FrameBytes) return expected == 0 || WaitReply(expected);
    // A cut request fails as late as a missing reply would, and says why.
    if (expected > 0) WaitReply(expected);
    NoteShortWrite(nBytesW);
    return false;
}

bool Connection::StoreParameters(bool eeprom) {
    transbeg = rte::Timer();
    waitdel = eeprom ? EepromStorePacing : RamStorePacing;
    return Exchange(eeprom ? Order::StoreEeprom : Order::StoreRam, 0);
}

bool Connection::ReadParameters(bool eeprom, uint16_t *image) {
    transbeg = rte::Timer();
    waitdel = ReadPacing;
    if (!Exchange(eeprom ? Order::ReadEeprom : Order::ReadRam, ParaReplyBytes)) return false;
    GetRxBufImage(image);
    return true;
}

} // namespace varnik::link
