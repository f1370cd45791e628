// The parameter image, the live values and the frame codec.
#pragma once

#include "link/protocol.h"

#include <cstdint>

namespace varnik::link {

extern uint16_t anzpara; // words in the image and in every frame's body (90)
extern uint16_t anzdata; // words in a measurement reply (7)
extern uint16_t sync;    // sync word at the head of every request frame (85)
extern uint16_t order;   // order code of the last request frame

inline constexpr int BufBytes = 1024;

extern uint16_t pp[ImageWords];

// The nine settings, image words 0 to 8.
extern uint16_t power, pmod, average, evalmode, hold, intlim, maxcolno, outmode, trigger;

// The last measurement.
extern uint16_t databuf[DataWords];
extern uint16_t dataR, dataG, dataB, dataX, dataY, dataINT, dataCOL;

extern char szWriteBuf[BufBytes];
extern char szReadBuf[BufBytes];
extern char szIdent[IdentChars + 1]; // the sensor's identification text

void FillTxBuf(uint8_t code);
void CopyVarsToPP();
void CopyPPtoVars();
void CopyDatatoVars();
void GetRxBufPara();
// A parameter reply into another image than pp.
void GetRxBufImage(uint16_t *image);
void GetRxBufData();
void GetRxBufIdent();

// Replies carry no checksum: a measurement whose values no sensor can give
// (seven words in reply order) is a damaged reply.
bool DataPlausible(const uint16_t *data);

} // namespace varnik::link
