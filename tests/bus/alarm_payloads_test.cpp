// The alarms and baseline messages: what a monitor writes, a board reads back
// whole, and a message that is not whole is refused or left out entry by entry.
#include "bus/alarm_payloads.h"

#include <gtest/gtest.h>

using namespace varnik::bus;
using namespace std::chrono;

namespace {

// The odd 125 ms make the round trip below fail if the payload's time text drops its milliseconds.
const Clock::time_point T0 = Clock::time_point(milliseconds(1709643000125));

TEST(AlarmPayloads, AlarmsAndBaselineComeBackAsWritten) {
    // Every field gets a value other than its neighbours', so a parser that swaps two of them is
    // caught.
    AlarmStatus status{T0, RulesState::Stale, "line1.baseline", {"row 2 CTO"}, {}};
    // 1342.5, 1290.25 and 1335.75 are exact in binary, so the doubles can be compared with
    // EXPECT_EQ after going through text.
    status.active = {{"X", "beyond 3 sigma", T0 - minutes(3), 1342.5, 1290.25, 1335.75},
                     {"CNo", "share of none", T0 - minutes(1), 0.25, 0, 0.05}};
    const auto alarms = ParseAlarmsPayload(AlarmsPayload({7, 3}, status));
    ASSERT_TRUE(alarms);
    EXPECT_EQ(alarms->stamp.epoch, 7u);
    EXPECT_EQ(alarms->stamp.seq, 3u);
    EXPECT_EQ(alarms->status.time, T0);
    EXPECT_EQ(alarms->status.rules, RulesState::Stale);
    EXPECT_EQ(alarms->status.baseline, "line1.baseline");
    EXPECT_EQ(alarms->status.changed, std::vector<std::string>{"row 2 CTO"});
    ASSERT_EQ(alarms->status.active.size(), 2u);
    const Alarm &x = alarms->status.active[0];
    EXPECT_EQ(x.channel, "X");
    EXPECT_EQ(x.rule, "beyond 3 sigma");
    EXPECT_EQ(x.since, T0 - minutes(3));
    EXPECT_EQ(x.value, 1342.5);
    EXPECT_EQ(x.low, 1290.25);
    EXPECT_EQ(x.high, 1335.75);

    // Quotes, line ends and a two-byte UTF-8 letter all need care inside a JSON string; the text
    // must come back byte for byte.
    const std::string text = "varnik-baseline 1\nident \"A \\\"B\\\"\"\n\xc3\xa9\n";
    const auto baseline = ParseBaselinePayload(BaselinePayload({{7, 4}, T0, "l.baseline", text}));
    ASSERT_TRUE(baseline);
    EXPECT_EQ(baseline->stamp.seq, 4u);
    EXPECT_EQ(baseline->file, "l.baseline");
    EXPECT_EQ(baseline->text, text);
}

TEST(AlarmPayloads, WhatIsNotWholeIsRefusedOrLeftOut) {
    // In turn: a seq of 0, a time that is no timestamp, an unknown rules word, and an array where
    // an object is due.
    const char *refused[] = {
        R"({"epoch":1,"seq":0,"time":"2024-03-05T13:07:09.125Z","rules":"none"})",
        R"({"epoch":1,"seq":1,"time":"yesterday","rules":"none"})",
        R"({"epoch":1,"seq":1,"time":"2024-03-05T13:07:09.125Z","rules":"maybe"})",
        R"([1,2,3])",
    };
    for (const char *payload : refused)
        EXPECT_FALSE(ParseAlarmsPayload(payload)) << payload;
    EXPECT_FALSE(ParseAlarmsPayload(std::string(MaxMessageBytes + 1, ' ')));
    // The stamp and time are good here, but file and text are absent.
    EXPECT_FALSE(ParseBaselinePayload(R"({"epoch":1,"seq":1,"time":"2024-03-05T13:07:09.125Z"})"));

    // Of the three entries only X is complete: Y has no since, low or high, and 7 is no object.
    // The bad two are dropped one by one and the message itself still parses, so one alarm is
    // left.
    const auto partly = ParseAlarmsPayload(
        R"({"epoch":1,"seq":2,"time":"2024-03-05T13:07:09.125Z","rules":"checking",)"
        R"("active":[{"channel":"X","rule":"run of 8","since":"2024-03-05T13:00:00.000Z",)"
        R"("value":1,"low":0,"high":2},{"channel":"Y","rule":"run of 8","value":1},7]})");
    ASSERT_TRUE(partly);
    ASSERT_EQ(partly->status.active.size(), 1u);
    EXPECT_EQ(partly->status.active[0].channel, "X");
}

} // namespace
