// The check window's counts: a bar and a percentage for each colour number.
#include "check/help_texts.h"
#include "check/ids.h"
#include "check/live_counts.h"
#include "check/window.h"
#include "panel/help.h"
#include "rte/panel.h"

#include <cmath>
#include <string>

namespace varnik::check {

using namespace rte;

namespace {

// Finer than the percentage beside it: 1 of 8 sets the bar to 125, while the text rounds to 13%.
constexpr int BarFull = 1000; // a bar's value at 100 %

// The share in whole percent; a share that is neither none nor all never
// reads as 0 % or 100 %.
std::string ShareText(int64_t count, int64_t total) {
    // No measurements give a blank rather than 0%, and the division below is never reached with a
    // total of 0.
    if (total == 0) return "";
    if (count == 0) return "0%";
    if (count == total) return "100%";
    // Rounding can reach both ends, which the next two checks catch: 1 of 300 rounds to 0 and
    // reads <1%, 299 of 300 rounds to 100 and reads >99%.
    const long percent = std::lround(100.0 * double(count) / double(total));
    if (percent == 0) return "<1%";
    if (percent == 100) return ">99%";
    return std::to_string(percent) + "%";
}

int BarValue(int64_t count, int64_t total) {
    // An empty total gives an empty bar and avoids dividing by zero.
    return total == 0 ? 0 : static_cast<int>(std::lround(double(BarFull) * count / total));
}

std::string Readings(int64_t n) {
    return std::to_string(n) + (n == 1 ? " reading" : " readings");
}

void ShowShare(int bar, int share, int64_t count, int64_t total) {
    SetCtrlVal(check_panel, bar, BarValue(count, total));
    SetCtrlVal(check_panel, share, ShareText(count, total).c_str());
}

} // namespace

// Rewrites every bar, share and heading from the shared counts and keeps nothing itself, so it can
// be called after any change. The controls belong to check_panel, so the window has to be open
// first; OpenCheck sees to that order. Shares are rounded one by one and need not add up to 100.
void ShowCounts() {
    const LiveCounts &c = SensorCounts();
    for (int slot = 0; slot < ColourSlots; ++slot) {
        ShowShare(id::RecentBar(slot), id::RecentShare(slot), c.RecentCount(slot), c.RecentTotal());
        ShowShare(id::SinceGoBar(slot), id::SinceGoShare(slot), c.SinceGoCount(slot),
                  c.SinceGoTotal());
    }
    SetCtrlVal(check_panel, id::CheckRecent, ("LAST 100: " + Readings(c.RecentTotal())).c_str());
    // The heading and the line about "none" use the same word, so they agree on where the counting
    // began.
    const std::string since = c.SinceReset() ? "RESET" : "GO";
    SetCtrlVal(check_panel, id::CheckSinceGo,
               ("SINCE " + since + ": " + Readings(c.SinceGoTotal())).c_str());
    // The empty total is tested first, because the longest run is 0 then too and would claim that
    // no "none" was seen among readings that do not exist.
    const std::string run =
        c.SinceGoTotal() == 0     ? "no readings since " + since + ": press GO in the main window"
        : c.LongestNoneRun() == 0 ? "no reading of none since " + since
                                  : "longest run of none since " + since + ": " +
                                        Readings(c.LongestNoneRun()) + " in a row";
    SetCtrlVal(check_panel, id::CheckNoneRun, run.c_str());
}

int CBF_CheckReset(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoCheckReset);
    if (event != EventCommit) return 0;
    // Reset before showing: it also sets the flag that turns the headings to SINCE RESET.
    SensorCounts().Reset();
    ShowCounts();
    return 0;
}

int CBF_CheckCounts(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoCheckCounts);
    return 0;
}

} // namespace varnik::check
