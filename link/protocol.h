// The sensor's protocol, written down once. Every request is a frame of
// FrameBytes: the sync word, the order code as a big-endian word, then the
// 90-word parameter image. Replies carry no header and no checksum: they are
// bare big-endian words, known only by their length. Includes nothing, so
// the window, varnik-ctl and the virtual sensor share it as it is.
#pragma once

namespace varnik::link {

// Order codes; there is no 6.
enum class Order : unsigned char {
    StoreRam = 1,    // no reply
    StoreEeprom = 2, // no reply
    ReadRam = 3,     // parameter reply
    ReadEeprom = 4,  // parameter reply
    Measure = 5,     // measurement reply
    Ident = 7,       // identification reply
};

inline constexpr int ImageWords = 90; // the parameter image
inline constexpr int DataWords = 7;   // a measurement: R, G, B, X, Y, INT, C-No
inline constexpr int IdentChars = 48; // the identification text, one a word's low byte
inline constexpr int SyncWord = 85;   // 0x00 0x55 at the head of every frame

inline constexpr int FrameBytes = 4 + 2 * ImageWords;
inline constexpr int ParaReplyBytes = 2 * ImageWords;
inline constexpr int DataReplyBytes = 2 * DataWords;
inline constexpr int IdentReplyBytes = 2 * IdentChars;

// The image: the nine settings, six spare words, then the teach table of 15
// rows of X, Y, CTO, INT, ITO.
inline constexpr int SettingWords = 9;
inline constexpr int TableWord = 15; // the first word of the teach table
inline constexpr int TableRows = 15;
inline constexpr int TableColumns = 5;

// Image words of the settings the sensor's evaluation depends on.
inline constexpr int PowerWord = 0, EvalmodeWord = 3, IntlimWord = 5, MaxcolnoWord = 6;

// Colour numbers of a measurement: a table row, or none.
inline constexpr int LastColourNo = TableRows - 1;
inline constexpr int NoColourNo = 255;

// Evaluation modes: the value of the setting evalmode.
enum EvalMode : unsigned short {
    ColourMode = 0,
    XYMode = 1,
    ContrastR = 2, // contrast modes: row 0 holds UL and LL of one raw channel
    ContrastG = 3,
    ContrastB = 4,
    FixedTriggerMode = 5,
};

inline constexpr bool IsContrastMode(unsigned mode) {
    return mode >= ContrastR && mode <= ContrastB;
}

// The line: 19200 baud, a byte in 10 bits (start, 8 data, stop).
inline constexpr long LineBaud = 19200;
inline constexpr double ByteSeconds = 10.0 / LineBaud;
// Measurement cycles a second the line allows: a request frame and its reply.
inline constexpr double LineCycleRate = 1.0 / ((FrameBytes + DataReplyBytes) * ByteSeconds);

// Seconds: how long a reply may take, and how long after a transfer began
// the next may start (the sensor reads, or stores in RAM or EEPROM).
inline constexpr double ReplyLimit = 2.0;
inline constexpr double StartPacing = 0.1;
inline constexpr double ReadPacing = 0.2;
inline constexpr double RamStorePacing = 0.2;
inline constexpr double EepromStorePacing = 0.3;

} // namespace varnik::link
