// The parameter image, the live values and the frame codec.
#include "link/image.h"

#include "rte/state_reset.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>

namespace varnik::link {

thread_local uint16_t anzpara, anzdata, sync, order;
thread_local uint16_t pp[ImageWords];
thread_local uint16_t power, pmod, average, evalmode, hold, intlim, maxcolno, outmode, trigger;
thread_local uint16_t databuf[DataWords];
thread_local uint16_t dataR, dataG, dataB, dataX, dataY, dataINT, dataCOL;
thread_local char szWriteBuf[BufBytes];
thread_local char szReadBuf[BufBytes];
thread_local char szIdent[IdentChars + 1];

namespace {

// The live values in reply order, this thread's.
std::array<uint16_t *, DataWords> LiveValues() {
    return {&dataR, &dataG, &dataB, &dataX, &dataY, &dataINT, &dataCOL};
}

// X = R * 4095 / (R + G + B) and Y = G * 4095 / (R + G + B): every colour lies
// on or below X + Y = 4095. A sensor rounds and averages, so X and Y may stray
// 1 % of the full scale from the formulas, and X + Y by 1 above the line.
constexpr int64_t FullScale = 4095;
constexpr int64_t Tolerance = 41;

// v is within Tolerance of share * FullScale / sum, in whole numbers.
bool FollowsFormula(int64_t v, int64_t share, int64_t sum) {
    return std::abs(v * sum - share * FullScale) <= Tolerance * sum;
}

void PutWord(char *bytes, uint16_t word) {
    bytes[0] = static_cast<char>(word >> 8);
    bytes[1] = static_cast<char>(word & 0xFF);
}

uint16_t TakeWord(const char *bytes) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) << 8 |
                                 static_cast<uint8_t>(bytes[1]));
}

} // namespace

void FillTxBuf(uint8_t code) {
    PutWord(szWriteBuf, sync);
    szWriteBuf[2] = 0;
    szWriteBuf[3] = static_cast<char>(code);
    for (int i = 0; i < anzpara; ++i)
        PutWord(szWriteBuf + 4 + 2 * i, pp[i]);
}

void CopyDatatoVars() {
    const std::array<uint16_t *, DataWords> live = LiveValues();
    for (int i = 0; i < DataWords; ++i)
        *live[i] = databuf[i];
}

void GetRxBufPara() {
    GetRxBufImage(pp);
}

void GetRxBufImage(uint16_t *image) {
    for (int i = 0; i < anzpara; ++i)
        image[i] = TakeWord(szReadBuf + 2 * i);
}

void GetRxBufData() {
    for (int i = 0; i < anzdata; ++i)
        databuf[i] = TakeWord(szReadBuf + 2 * i);
}

void GetRxBufIdent() {
    // The low byte of each of the 48 words is one character; a zero ends the text.
    for (int k = 0; k < IdentChars; ++k)
        szIdent[k] = szReadBuf[2 * k + 1];
    szIdent[IdentChars] = '\0';
}

bool DataPlausible(const uint16_t *data) {
    const int64_t r = data[0], g = data[1], b = data[2], x = data[3], y = data[4];
    const uint16_t colourNo = data[6];
    if (x > FullScale || y > FullScale || x + y > FullScale + 1) return false;
    if (colourNo > LastColourNo && colourNo != NoColourNo) return false;
    const int64_t sum = r + g + b;
    return sum == 0 || (FollowsFormula(x, r, sum) && FollowsFormula(y, g, sum));
}

namespace {

void ResetImageState() {
    anzpara = anzdata = sync = order = 0;
    std::fill(std::begin(pp), std::end(pp), 0);
    power = pmod = average = evalmode = hold = intlim = maxcolno = outmode = trigger = 0;
    std::fill(std::begin(databuf), std::end(databuf), 0);
    for (uint16_t *v : LiveValues())
        *v = 0;
    std::fill(std::begin(szWriteBuf), std::end(szWriteBuf), 0);
    std::fill(std::begin(szReadBuf), std::end(szReadBuf), 0);
    std::fill(std::begin(szIdent), std::end(szIdent), 0);
}

const rte::StateReset registered(ResetImageState);

} // namespace

} // namespace varnik::link
