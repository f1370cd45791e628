// The frame codec: words to bytes and back, the image layout, the identification text.
#include "link/image.h"
#include "panel/connection.h"
#include "teach/teach_table.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/test_env.h"
#include "view/panel_transfer.h"

#include <cstring>

using namespace varnik;
using namespace varnik::link;
using varnik::panel::conn;

namespace {

// Checks the conversions between the image words in conn.pp, the transmit and receive buffers, and
// the settings and teach table, by calling them directly instead of through a button. Each test
// fills one side by hand, runs the conversion and compares the other side. Everything passes
// through the shared conn, so each test first writes the words or bytes its expectations rest on.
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
        std::fill(std::begin(conn.pp), std::end(conn.pp), 0);
        conn.pp[c.word] = c.value;
        // The 0x77 filling shows which bytes FillTxBuf wrote: one it skipped inside the frame
        // differs from the expected frame, and one it wrote just past the end no longer reads
        // 0x77.
        std::memset(conn.szWriteBuf, 0x77, sizeof conn.szWriteBuf);
        conn.FillTxBuf(c.code);
        const auto expected = testenv::ExpectedFrame(c.code, conn.pp);
        EXPECT_EQ(0, std::memcmp(conn.szWriteBuf, expected.data(), expected.size()));
        EXPECT_EQ(0x77, conn.szWriteBuf[FrameBytes]) << "the frame is 184 bytes";
    }
}

TEST_F(ImageTest, ReplyBytesAreUnsignedBigEndianWords) {
    struct Case {
        uint8_t high, low;
        uint16_t word;
    };
    // The pair 0x00, 0xFF catches sign extension: a low byte taken as a signed char would turn 255
    // into 65535.
    const Case cases[] = {{0xFF, 0xFE, 65534},
                          {0x00, 0xFF, 255},
                          {0x80, 0x00, 32768},
                          {0x00, 0x00, 0},
                          {0x12, 0x34, 0x1234}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        std::memset(conn.szReadBuf, 0, sizeof conn.szReadBuf);
        // First and last word of the parameter reply and of the measurement reply.
        for (int at : {0, 2 * 89, 2 * 6}) {
            // Offset 178 is word 89, the last of the image; offset 12 is word 6, the last of the
            // seven measurement words.
            conn.szReadBuf[at] = static_cast<char>(c.high);
            conn.szReadBuf[at + 1] = static_cast<char>(c.low);
        }
        conn.GetRxBufPara();
        conn.GetRxBufData();
        conn.CopyDatatoVars();
        EXPECT_EQ(conn.pp[0], c.word);
        EXPECT_EQ(conn.pp[89], c.word);
        EXPECT_EQ(conn.pp[6], c.word);
        EXPECT_EQ(conn.dataR, c.word);
        EXPECT_EQ(conn.dataCOL, c.word);
    }
}

TEST_F(ImageTest, SettingsAndTeachTableTakeTheirImageWordsSpareWordsStay) {
    uint16_t *settings[] = {&conn.power,  &conn.pmod,     &conn.average, &conn.evalmode, &conn.hold,
                            &conn.intlim, &conn.maxcolno, &conn.outmode, &conn.trigger};
    for (int i = 0; i < 9; ++i)
        *settings[i] = static_cast<uint16_t>(100 + i);
    for (int r = 0; r < teach::TableRows; ++r)
        for (int c = 0; c < teach::TableColumns; ++c)
            teach::ctt[r][c] = static_cast<uint16_t>(1000 + 10 * r + c);
    for (int i = 9; i < 15; ++i)
        conn.pp[i] = static_cast<uint16_t>(60000 + i);

    view::CopyVarsToPP();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(conn.pp[i], 100 + i);
    for (int i = 9; i < 15; ++i)
        EXPECT_EQ(conn.pp[i], 60000 + i) << "spare word " << i;
    // Cell (r, c) lies at word 15 + 5 * r + c, so row 2, column 3 is word 28 and holds 1000 + 20 +
    // 3 = 1023.
    EXPECT_EQ(conn.pp[15], 1000);       // row 0, X
    EXPECT_EQ(conn.pp[28], 1000 + 23);  // row 2, INT
    EXPECT_EQ(conn.pp[89], 1000 + 144); // row 14, ITO

    // The way back must lose nothing: image to variables to image gives the same 90 words, spare
    // ones included.
    const std::vector<uint16_t> before(std::begin(conn.pp), std::end(conn.pp));
    view::CopyPPtoVars();
    view::CopyVarsToPP();
    EXPECT_EQ(std::vector<uint16_t>(std::begin(conn.pp), std::end(conn.pp)), before);
}

TEST_F(ImageTest, IdentificationTextIsTheLowBytesUpToTheFirstZero) {
    std::memset(conn.szReadBuf, 0, sizeof conn.szReadBuf);
    const char text[] = "RGB SENSOR";
    for (int k = 0; k < 10; ++k) {
        conn.szReadBuf[2 * k] = static_cast<char>(0xA5); // high bytes are ignored
        conn.szReadBuf[2 * k + 1] = text[k];
    }
    // Word 10 is still zero from the memset and ends the text, so this X in word 11 must not show.
    conn.szReadBuf[2 * 11 + 1] = 'X'; // after the terminating zero
    conn.GetRxBufIdent();
    EXPECT_STREQ(conn.szIdent, "RGB SENSOR");

    // Now no zero lies within the 48 words, so the length can only come out as 48 if the text is
    // ended without one from the line.
    for (int k = 0; k < 48; ++k)
        conn.szReadBuf[2 * k + 1] = static_cast<char>('A' + k % 26);
    conn.szReadBuf[2 * 48 + 1] = 'Z'; // beyond the 96-byte reply
    conn.GetRxBufIdent();
    EXPECT_EQ(std::strlen(conn.szIdent), 48u);
}

} // namespace
