#include "link/image.h"

namespace varnik::link {

uint16_t anzpara, anzdata, sync, order;
uint16_t pp[ImageWords];
uint16_t power, pmod, average, evalmode, hold, intlim, maxcolno, outmode, trigger;
uint16_t databuf[DataWords];
uint16_t dataR, dataG, dataB, dataX, dataY, dataINT, dataCOL;
char szWriteBuf[BufBytes];
char szReadBuf[BufBytes];
char szIdent[IdentBytes / 2 + 1];

void FillTxBuf(uint8_t /*code*/) {}
void CopyVarsToPP() {}
void CopyPPtoVars() {}
void CopyDatatoVars() {}
void GetRxBufPara() {}
void GetRxBufData() {}
void GetRxBufIdent() {}
void ResetImageState() {}

} // namespace varnik::link
