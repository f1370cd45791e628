#include "link/exchange.h"

#include "link/failures.h"
#include "link/image.h"
#include "link/waits.h"
#include "rte/serial.h"
#include "rte/utility.h"

#include <algorithm>

namespace varnik::link {

bool Exchange(Order code, int expected) {
    order = static_cast<uint16_t>(code);
    // What the queues still hold belongs to an earlier exchange: a late reply
    // byte, or a frame that never left.
    // On a port that is not open these fail, and so does the write below,
    // which is what gets reported.
    rte::FlushInQ(com);
    rte::FlushOutQ(com);
    FillTxBuf(static_cast<uint8_t>(code));
    nBytesW = static_cast<uint16_t>(std::max(rte::ComWrt(com, szWriteBuf, FrameBytes), 0));
    if (nBytesW == FrameBytes) return expected == 0 || WaitReply(expected);
    // A cut request fails as late as a missing reply would, and says why.
    if (expected > 0) WaitReply(expected);
    NoteShortWrite();
    return false;
}

bool ReadParameters(bool eeprom, uint16_t *image) {
    transbeg = rte::Timer();
    waitdel = ReadPacing;
    if (!Exchange(eeprom ? Order::ReadEeprom : Order::ReadRam, ParaReplyBytes)) return false;
    GetRxBufImage(image);
    return true;
}

void InitLinkVars() {
    anzpara = ImageWords;
    anzdata = DataWords;
    sync = SyncWord;
    order = static_cast<uint16_t>(Order::StoreRam);
    transbeg = rte::Timer();
    waitdel = StartPacing;
}

} // namespace varnik::link
