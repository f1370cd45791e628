// The parameter image, the live values and the frame codec: the variables
// every exchange with the sensor is built around, as a connection holds them
// (connection.h), and the routines that move values between the image, the
// named variables and the byte buffers.
#pragma once

#include "link/measurement_row.h"
#include "link/protocol.h"

#include <cstdint>

namespace varnik::link {

inline constexpr int BufBytes = 1024;

struct ImageVars {
    uint16_t anzpara = ImageWords; // words in the image and in every frame's body (90)
    uint16_t anzdata = DataWords;  // words in a measurement reply (7)
    uint16_t sync = SyncWord;      // sync word at the head of every request frame (85)
    uint16_t order = static_cast<uint16_t>(Order::StoreRam); // order code of the last frame

    uint16_t pp[ImageWords]{};

    // The nine settings, image words 0 to 8. CopyVarsToPP and CopyPPtoVars
    // (view/panel_transfer.h) move them and the teach table between here and pp.
    uint16_t power = 0, pmod = 0, average = 0, evalmode = 0, hold = 0, intlim = 0, maxcolno = 0,
             outmode = 0, trigger = 0;

    // The last measurement.
    uint16_t databuf[DataWords]{};
    uint16_t dataR = 0, dataG = 0, dataB = 0, dataX = 0, dataY = 0, dataINT = 0, dataCOL = 0;

    char szWriteBuf[BufBytes]{};
    char szReadBuf[BufBytes]{};
    char szIdent[IdentChars + 1]{}; // the sensor's identification text

    void FillTxBuf(uint8_t code);
    void CopyDatatoVars();
    void GetRxBufPara();
    // A parameter reply into another image than pp.
    void GetRxBufImage(uint16_t *image) const;
    void GetRxBufData();
    void GetRxBufIdent();
    // The live values in a row's order: R, G, B, X, Y, INT, C-No.
    RowValues Reading() const { return {dataR, dataG, dataB, dataX, dataY, dataINT, dataCOL}; }
};

// Replies carry no checksum: a measurement whose values no sensor can give
// (seven words in reply order) is a damaged reply.
bool DataPlausible(const uint16_t *data);

} // namespace varnik::link
