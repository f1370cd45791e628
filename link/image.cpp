// The parameter image, the live values and the frame codec.
#include "link/image.h"

#include <cstdlib>

namespace varnik::link {

namespace {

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

void ImageVars::FillTxBuf(uint8_t code) {
    PutWord(szWriteBuf, sync);
    szWriteBuf[2] = 0;
    szWriteBuf[3] = static_cast<char>(code);
    for (int i = 0; i < anzpara; ++i)
        PutWord(szWriteBuf + 4 + 2 * i, pp[i]);
}

void ImageVars::CopyDatatoVars() {
    uint16_t *const live[DataWords] = {&dataR, &dataG, &dataB, &dataX, &dataY, &dataINT, &dataCOL};
    for (int i = 0; i < DataWords; ++i)
        *live[i] = databuf[i];
}

void ImageVars::GetRxBufPara() {
    GetRxBufImage(pp);
}

void ImageVars::GetRxBufImage(uint16_t *image) const {
    for (int i = 0; i < anzpara; ++i)
        image[i] = TakeWord(szReadBuf + 2 * i);
}

void ImageVars::GetRxBufData() {
    for (int i = 0; i < anzdata; ++i)
        databuf[i] = TakeWord(szReadBuf + 2 * i);
}

void ImageVars::GetRxBufIdent() {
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

} // namespace varnik::link
