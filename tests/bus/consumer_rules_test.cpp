// What a consumer of the bus makes of what comes: the numbers of one
// topic's messages, and text from the bus made safe for a terminal.
#include "bus/sequence_check.h"
#include "bus/state_text.h"

#include <gtest/gtest.h>

using namespace varnik::bus;

namespace {

struct SeqCase {
    const char *what;
    std::vector<Stamp> stamps;
    std::vector<SeqVerdict> verdicts; // of each stamp
    long long missed, repeated;
};

TEST(SequenceCheck, CountsHolesAndRepeatsWithinAnEpochAndTakesANewOne) {
    using V = SeqVerdict;
    constexpr uint64_t Wild = 1ull << 50;
    const SeqCase cases[] = {
        {"in order", {{1, 5}, {1, 6}, {1, 7}}, {V::First, V::InOrder, V::InOrder}, 0, 0},
        {"a hole", {{1, 5}, {1, 8}}, {V::First, V::InOrder}, 2, 0},
        {"a repeat",
         {{1, 5}, {1, 6}, {1, 6}, {1, 5}},
         {V::First, V::InOrder, V::Repeat, V::Repeat},
         0,
         2},
        {"late fills its hole",
         {{1, 5}, {1, 7}, {1, 6}, {1, 8}},
         {V::First, V::InOrder, V::Late, V::InOrder},
         0,
         0},
        // A restarted publisher whose first message was missed: its new
        // epoch is taken whatever its number.
        {"new epoch, lower seq", {{1, 90}, {2, 3}, {2, 4}}, {V::First, V::First, V::InOrder}, 0, 0},
        // One wild number neither hides what follows nor counts a hole.
        {"one wild seq",
         {{1, 5}, {1, Wild}, {1, 6}, {1, 7}},
         {V::First, V::Wild, V::InOrder, V::InOrder},
         0,
         0},
        // Two that follow on: the numbers really went on from there.
        {"a leap that holds",
         {{1, 5}, {1, Wild}, {1, Wild + 1}, {1, Wild + 2}},
         {V::First, V::Wild, V::InOrder, V::InOrder},
         0,
         0},
    };
    for (const SeqCase &c : cases) {
        SequenceCheck check;
        for (size_t i = 0; i < c.stamps.size(); ++i)
            EXPECT_EQ(check.Check(c.stamps[i]), c.verdicts[i]) << c.what << ", message " << i;
        EXPECT_EQ(check.Missed(), c.missed) << c.what;
        EXPECT_EQ(check.Repeated(), c.repeated) << c.what;
    }
}

TEST(StateText, EscapesEveryControlCharacter) {
    EXPECT_EQ(Printable("VARNIK\x1b[2J\nforged,1,2\r\t\x07\\ \xc2\x9b"
                        "31m ok \xc3\xa4"),
              "VARNIK\\e[2J\\nforged,1,2\\r\\t\\x07\\\\ \\u009b31m ok \xc3\xa4");
    BusState lost{SensorState::Lost, "ID\n", "/dev/x", std::nullopt, "no reply", false};
    EXPECT_EQ(StateText(lost), "sensor lost: no reply (ID\n on /dev/x)") << "escaped when printed";
    BusState will{SensorState::Offline, "ID", "/dev/x", std::nullopt, "", true};
    EXPECT_TRUE(StateText(will).starts_with("monitor dead")) << StateText(will);
}

} // namespace
