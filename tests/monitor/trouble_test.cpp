// Trouble as the operator hears it: once an episode, not once a failed
// message, and at a priority that `journalctl -p warning` shows.
#include "bus/access.h"
#include "monitor/event_gate.h"
#include "monitor/journal.h"

#include <gtest/gtest.h>

using namespace varnik;
using namespace varnik::monitor;
using namespace std::chrono;

namespace {

// A sink whose files are on a full disk fails to keep each event it is told,
// and tells that as one more event: handed to it again, at once.
TEST(TroubleGate, AFailureToKeepAnEventIsToldOnceAnEpisode) {
    std::vector<std::string> heard;
    TroubleGate::Clock::time_point now{};
    std::unique_ptr<TroubleGate> gate;
    gate = std::make_unique<TroubleGate>("line1", [&](const std::string &e, const std::string &) {
        heard.push_back(e);
        if (heard.size() < 100) gate->Tell("disk-full", "cannot keep an events message", now);
    });
    gate->Tell("disk-full", "cannot keep a readings message", now);
    EXPECT_EQ(heard, std::vector<std::string>{"disk-full"});

    // Still full: a failure a second for a while is the same episode; other
    // events pass.
    for (int s = 1; s <= 120; ++s) {
        now += seconds(1);
        gate->Tell("disk-full", "cannot keep a readings message", now);
    }
    gate->Tell("bus", "connected to mqtt://localhost:1883", now);
    gate->Tell("write-failed", "cannot keep a readings message: Too many open files", now);
    EXPECT_EQ(heard, (std::vector<std::string>{"disk-full", "bus", "write-failed"}));

    // After a quiet minute each is a new episode: told once more.
    now += EpisodeGap;
    gate->Tell("write-failed", "cannot keep a readings message: Too many open files", now);
    gate->Tell("write-failed", "cannot keep a readings message: Too many open files", now);
    EXPECT_EQ(heard, (std::vector<std::string>{"disk-full", "bus", "write-failed", "write-failed",
                                               "disk-full"}));
}

TEST(Journal, TroubleIsAWarningOrAnError) {
    bus::BusAccess access;
    access.url = {.tls = false, .host = "localhost", .port = 1883, .topic = ""};
    access.user = "line1";
    const struct {
        std::string event, detail;
        Priority priority;
    } cases[] = {
        {"started", "/dev/ttyUSB0, VIRTUAL RGB COLOUR SENSOR  SIM 1.0", PriorityInfo},
        {"started", "/dev/ttyUSB0, no sensor answers: no byte within 2.0 s", PriorityWarning},
        {"returned", "after 3.0 s, /dev/ttyUSB0, no sensor answers: x", PriorityWarning},
        {"returned", "after 3.0 s, /dev/ttyUSB0, SENSOR", PriorityNotice},
        {"lost", "no byte within 2.0 s", PriorityWarning},
        {"bus", "connected to mqtt://localhost:1883", PriorityInfo},
        {"bus", bus::ConnectFailureText(access, -1, "Failure"), PriorityWarning},
        {"bus", bus::ConnectFailureText(access, 5, "not authorized"), PriorityError},
        {"bus", "lost the broker mqtt://localhost:1883; trying again", PriorityWarning},
        {"disk-full", "cannot keep a readings message in /x: No space left on device",
         PriorityWarning},
        {"disk-full", "91 rows dropped in 10.0 s from 12:00:00: No space left on device",
         PriorityNotice},
        {"dropped", "spool of 100 MB full: the oldest readings go first", PriorityWarning},
        {"parameters", "unchanged", PriorityInfo},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EventPriority(c.event, c.detail), c.priority) << c.event << ": " << c.detail;
}

} // namespace
