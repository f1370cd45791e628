// The telnet and COM-PORT-OPTION codec, byte string in, byte string out.
#include "rte/rfc2217.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace r = varnik::rte::rfc2217;

namespace {

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

// What the server says when it answers a setting: IAC SB 44 cmd+100 value IAC SE.
std::string Answer(int command, std::initializer_list<int> value) {
    return Bytes({r::Iac, r::Sb, r::ComPortOption, command + r::ServerOffset}) + Bytes(value) +
           Bytes({r::Iac, r::Se});
}

std::string AnswerLine() {
    return Answer(r::SetBaudrate, {0, 0, 0x4B, 0}) + Answer(r::SetDatasize, {8}) +
           Answer(r::SetParity, {r::ParityNone}) + Answer(r::SetStopsize, {r::StopOne}) +
           Answer(r::SetControl, {r::ControlNone});
}

} // namespace

TEST(Rfc2217Test, DataDoublesIacAndTheLineIsSetByFiveCommands) {
    EXPECT_EQ(r::Escape(Bytes({0x00, 0xFF, 0x55, 0xFF, 0xFF})),
              Bytes({0x00, 0xFF, 0xFF, 0x55, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(r::SetLine({}), Bytes({255, 250, 44, 1, 0, 0,   0x4B, 0x00, 255, 240, // 19200 baud
                                     255, 250, 44, 2, 8, 255, 240,                  // 8 data bits
                                     255, 250, 44, 3, 1, 255, 240,                  // no parity
                                     255, 250, 44, 4, 1, 255, 240,                  // 1 stop bit
                                     255, 250, 44, 5, 1, 255, 240})); // no flow control
    // A value byte 0xFF is doubled inside the subnegotiation too.
    EXPECT_EQ(r::SetLine({.baud = 0xFF00}).substr(0, 11),
              Bytes({255, 250, 44, 1, 0, 0, 0xFF, 0xFF, 0x00, 255, 240}));
    EXPECT_EQ(r::Offers(),
              Bytes({255, 251, 0, 255, 253, 0, 255, 251, 3, 255, 253, 3, 255, 251, 44}));
}

TEST(Rfc2217Test, DataComesOutWholeWhateverPiecesTheNetworkCutsItInto) {
    // Data with doubled IAC, a NOP and a notification between data bytes.
    const std::string stream = Bytes({0x01, 0xFF, 0xFF, 0x02, 0xFF, 0xF1, 0x03}) +
                               Answer(r::NotifyModemstate, {0x30}) + Bytes({0xFF, 0xFF});
    const std::string expected = Bytes({0x01, 0xFF, 0x02, 0x03, 0xFF});
    for (size_t piece = 1; piece <= stream.size(); ++piece) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        r::Decoder decoder;
        std::string data;
        for (size_t at = 0; at < stream.size(); at += piece)
            EXPECT_EQ(decoder.Take(std::string_view(stream).substr(at, piece), &data), "");
        EXPECT_EQ(data, expected);
        EXPECT_EQ(decoder.modemState, 0x30);
    }
}

TEST(Rfc2217Test, NegotiationAnswersOnlyWhatTheClientDidNotAsk) {
    struct Case {
        const char *what;
        std::string in;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"agreement to the client's offers", Bytes({255, 253, 0, 255, 251, 0, 255, 253, 44}), ""},
        {"an option the client does not do", Bytes({255, 253, 1}), Bytes({255, 252, 1})},
        {"an option the client does not want", Bytes({255, 251, 1}), Bytes({255, 254, 1})},
        {"a refusal of an offer", Bytes({255, 254, 3}), ""},
        {"an offer taken back after agreement", Bytes({255, 251, 0, 255, 252, 0}),
         Bytes({255, 254, 0})},
        {"the same request twice", Bytes({255, 253, 0, 255, 253, 0}), ""},
        {"a request again after a refusal", Bytes({255, 254, 3, 255, 253, 3}),
         Bytes({255, 251, 3})},
    };
    for (const Case &c : cases) {
        r::Decoder decoder;
        std::string data;
        EXPECT_EQ(decoder.Take(c.in, &data), c.reply) << c.what;
        EXPECT_EQ(data, "") << c.what;
    }
}

TEST(Rfc2217Test, ComPortAgreementAndTheServersAnswersAreNoted) {
    r::Decoder agreed;
    std::string data;
    agreed.Take(Bytes({255, 253, 44}), &data);
    EXPECT_TRUE(agreed.ComPortAgreed());
    EXPECT_FALSE(agreed.LineAnswered());
    agreed.Take(AnswerLine().substr(0, 30), &data);
    EXPECT_FALSE(agreed.LineAnswered()) << "the stop bits and flow control are still missing";
    agreed.Take(AnswerLine().substr(30), &data);
    ASSERT_TRUE(agreed.LineAnswered());
    EXPECT_EQ(agreed.AnsweredLine(), r::LineSettings{});
    EXPECT_EQ(data, "");

    // A baud rate holding 0xFF comes with it doubled; the server may set
    // another line than asked.
    agreed.Take(Answer(r::SetBaudrate, {0, 0, 0xFF, 0xFF, 0}) + Answer(r::SetParity, {3}), &data);
    EXPECT_EQ(agreed.AnsweredLine(), (r::LineSettings{.baud = 0xFF00, .parity = r::ParityEven}));

    agreed.Take(Answer(r::FlowcontrolSuspend, {}), &data);
    EXPECT_TRUE(agreed.suspended);
    agreed.Take(Answer(r::FlowcontrolResume, {}), &data);
    EXPECT_FALSE(agreed.suspended);

    r::Decoder refused;
    refused.Take(Bytes({255, 254, 44}), &data);
    EXPECT_TRUE(refused.ComPortRefused());
    EXPECT_FALSE(refused.ComPortAgreed());
}

TEST(Rfc2217Test, AnUnfinishedSubnegotiationDoesNotSwallowWhatFollows) {
    r::Decoder decoder;
    std::string data;
    // A subnegotiation cut off by IAC WILL: the command counts, data follows.
    decoder.Take(Bytes({255, 250, 44, 106, 1, 255, 251, 1, 0x41}), &data);
    EXPECT_EQ(data, "A");
    // An endless subnegotiation takes no more memory than its limit, and
    // ends with IAC SE.
    decoder.Take(Bytes({255, 250, 99}) + std::string(100000, 'x') + Bytes({255, 240, 0x42}), &data);
    EXPECT_EQ(data, "AB");
}
