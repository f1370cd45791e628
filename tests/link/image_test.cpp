// The frame codec: words to bytes and back, the image layout, the identification text.
#include "link/image.h"
#include "teach/teach_table.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/test_env.h"
#include "view/panel_transfer.h"

#include <cstring>

using namespace varnik;
using namespace varnik::link;

namespace {

class ImageTest : public testenv::PanelTest {};

TEST_F(ImageTest, FrameCarriesSyncOrderAndEveryImageWordBigEndian) {
    struct Case {
        uint8_t code;
        int word;
        uint16_t value;
    };
    const Case cases[] = {
        {3, 0, 0x1234}, {1, 89, 0xFFFF}, {2, 9, 0x00FF}, {5, 15, 0x8000}, {7, 44, 0x0100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        std::fill(std::begin(pp), std::end(pp), 0);
        pp[c.word] = c.value;
        std::memset(szWriteBuf, 0x77, sizeof szWriteBuf);
        FillTxBuf(c.code);
        const auto expected = testenv::ExpectedFrame(c.code, pp);
        EXPECT_EQ(0, std::memcmp(szWriteBuf, expected.data(), expected.size()));
        EXPECT_EQ(0x77, szWriteBuf[FrameBytes]) << "the frame is 184 bytes";
    }
}

TEST_F(ImageTest, ReplyBytesAreUnsignedBigEndianWords) {
    struct Case {
        uint8_t high, low;
        uint16_t word;
    };
    const Case cases[] = {{0xFF, 0xFE, 65534},
                          {0x00, 0xFF, 255},
                          {0x80, 0x00, 32768},
                          {0x00, 0x00, 0},
                          {0x12, 0x34, 0x1234}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        std::memset(szReadBuf, 0, sizeof szReadBuf);
        // First and last word of the parameter reply and of the measurement reply.
        for (int at : {0, 2 * 89, 2 * 6}) {
            szReadBuf[at] = static_cast<char>(c.high);
            szReadBuf[at + 1] = static_cast<char>(c.low);
        }
        GetRxBufPara();
        GetRxBufData();
        CopyDatatoVars();
        EXPECT_EQ(pp[0], c.word);
        EXPECT_EQ(pp[89], c.word);
        EXPECT_EQ(pp[6], c.word);
        EXPECT_EQ(dataR, c.word);
        EXPECT_EQ(dataCOL, c.word);
    }
}

TEST_F(ImageTest, SettingsAndTeachTableTakeTheirImageWordsSpareWordsStay) {
    uint16_t *settings[] = {&power,  &pmod,     &average, &evalmode, &hold,
                            &intlim, &maxcolno, &outmode, &trigger};
    for (int i = 0; i < 9; ++i)
        *settings[i] = static_cast<uint16_t>(100 + i);
    for (int r = 0; r < teach::TableRows; ++r)
        for (int c = 0; c < teach::TableColumns; ++c)
            teach::ctt[r][c] = static_cast<uint16_t>(1000 + 10 * r + c);
    for (int i = 9; i < 15; ++i)
        pp[i] = static_cast<uint16_t>(60000 + i);

    view::CopyVarsToPP();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(pp[i], 100 + i);
    for (int i = 9; i < 15; ++i)
        EXPECT_EQ(pp[i], 60000 + i) << "spare word " << i;
    EXPECT_EQ(pp[15], 1000);       // row 0, X
    EXPECT_EQ(pp[28], 1000 + 23);  // row 2, INT
    EXPECT_EQ(pp[89], 1000 + 144); // row 14, ITO

    const std::vector<uint16_t> before(std::begin(pp), std::end(pp));
    view::CopyPPtoVars();
    view::CopyVarsToPP();
    EXPECT_EQ(std::vector<uint16_t>(std::begin(pp), std::end(pp)), before);
}

TEST_F(ImageTest, IdentificationTextIsTheLowBytesUpToTheFirstZero) {
    std::memset(szReadBuf, 0, sizeof szReadBuf);
    const char text[] = "RGB SENSOR";
    for (int k = 0; k < 10; ++k) {
        szReadBuf[2 * k] = static_cast<char>(0xA5); // high bytes are ignored
        szReadBuf[2 * k + 1] = text[k];
    }
    szReadBuf[2 * 11 + 1] = 'X'; // after the terminating zero
    GetRxBufIdent();
    EXPECT_STREQ(szIdent, "RGB SENSOR");

    for (int k = 0; k < 48; ++k)
        szReadBuf[2 * k + 1] = static_cast<char>('A' + k % 26);
    szReadBuf[2 * 48 + 1] = 'Z'; // beyond the 96-byte reply
    GetRxBufIdent();
    EXPECT_EQ(std::strlen(szIdent), 48u);
}

} // namespace
