// KEEP GOING: whether GO rides out a lost sensor (the connection's `reconnect`), kept
// across starts; and what the line beside the status says while it does.
#include "command/buttons.h"
#include "command/observers.h"
#include "panel/connection.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/settings.h"
#include "rte/state_reset.h"
#include "rte/utility.h"
#include "view/transfer_line.h"

#include <chrono>
#include <cstdio>

namespace varnik::command {

using namespace rte;
using link::LinkEvent;
namespace id = panel::id;

namespace {

constexpr char KeepGoingSetting[] = "polling/keep_going";

std::string lostAt; // the clock time the sensor was lost, hh:mm:ss

// " after 3.6 s"; nothing when the time is not known.
std::string After(double seconds) {
    if (seconds <= 0) return "";
    char text[32];
    std::snprintf(text, sizeof text, " after %.1f s", seconds);
    return text;
}

// Another sensor on the port: the panel holds the parameters of the one before.
void WarnOfOtherSensor(const link::LinkNote &note) {
    const std::string text = " ATTENTION! \n \n ANOTHER SENSOR ANSWERED \n before: " + note.text +
                             " \n now: " + note.outcome +
                             " \n GO stopped: the panel holds the parameters of the sensor before. "
                             "\n GET reads this sensor's. ";
    MessagePopup(panel::WarningTitle, text.c_str());
}

} // namespace

int CBF_KeepGoing(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoKeepGoing);
    if (event != EventCommit) return 0;
    int on = 0;
    GetCtrlVal(panel::panel, id::KeepGoing, &on);
    panel::conn.reconnect = on != 0;
    SaveSetting(KeepGoingSetting, on ? "1" : "0");
    return 0;
}

void LoadKeepGoing() {
    panel::conn.reconnect = LoadSetting(KeepGoingSetting) == "1";
    SetCtrlVal(panel::panel, id::KeepGoing, panel::conn.reconnect);
}

void ShowLostSensor(const link::LinkNote &note) {
    switch (note.event) {
    case LinkEvent::SensorLost:
        lostAt = ClockTime(std::chrono::system_clock::to_time_t(
            note.when - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            std::chrono::duration<double>(note.seconds))));
        break;
    case LinkEvent::Reconnecting:
        view::ShowTransferNote("sensor lost " + lostAt + ": reconnecting (" +
                               std::to_string(note.count) + ")");
        break;
    case LinkEvent::Reconnected:
        view::ShowTransferNote("reconnected " + ClockTime() + After(note.seconds));
        break;
    case LinkEvent::ReconnectEnded:
        view::ShowTransferNote("sensor lost " + lostAt + ": not reconnected");
        break;
    case LinkEvent::OtherSensor:
        view::ShowTransferNote("another sensor answered " + ClockTime());
        WarnOfOtherSensor(note);
        break;
    default: break;
    }
}

namespace {

void ResetLostSensorState() {
    lostAt.clear();
}

const StateReset resetLostSensorStateRegistration(ResetLostSensorState);

} // namespace

} // namespace varnik::command
