// The parameter image, the live values and the frame codec. Each thread has
// its own copy of every variable here, as of every global of the link; a
// thread that talks to a sensor begins with InitLinkVars (exchange.h), as the
// window's start-up does.
#pragma once

#include "link/protocol.h"

#include <cstdint>

namespace varnik::link {

extern thread_local uint16_t anzpara; // words in the image and in every frame's body (90)
extern thread_local uint16_t anzdata; // words in a measurement reply (7)
extern thread_local uint16_t sync;    // sync word at the head of every request frame (85)
extern thread_local uint16_t order;   // order code of the last request frame

inline constexpr int BufBytes = 1024;

extern thread_local uint16_t pp[ImageWords];

// The nine settings, image words 0 to 8. CopyVarsToPP and CopyPPtoVars
// (view/panel_transfer.h) move them and the teach table between here and pp.
extern thread_local uint16_t power, pmod, average, evalmode, hold, intlim, maxcolno, outmode,
    trigger;

// The last measurement.
extern thread_local uint16_t databuf[DataWords];
extern thread_local uint16_t dataR, dataG, dataB, dataX, dataY, dataINT, dataCOL;

extern thread_local char szWriteBuf[BufBytes];
extern thread_local char szReadBuf[BufBytes];
extern thread_local char szIdent[IdentChars + 1]; // the sensor's identification text

void FillTxBuf(uint8_t code);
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
