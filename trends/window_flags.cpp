// The list of flagged subgroups: each with its time, channel and rules; a
// click zooms the chart there.
#include "panel/help.h"
#include "rte/panel.h"
#include "rte/trend.h"
#include "rte/trend_chart.h"
#include "spc/text.h"
#include "trends/help_texts.h"
#include "trends/ids.h"
#include "trends/trends_window.h"
#include "trends/window.h"

#include <algorithm>

namespace varnik::trends {

using namespace rte;
using namespace spc;

namespace {

constexpr int MaxListed = 1000;       // lines; the rest are counted
constexpr int64_t ZoomSubgroups = 15; // shown on either side of a flagged one

// "14:10:00", with the date in front when the rows span more than a day.
std::string When(int64_t time, bool days) {
    // Position 11 is where the time starts, position 5 where month and day do, so the year is left
    // out in either case.
    const std::string text = DateTime(time);
    return days ? text.substr(5) : text.substr(11);
}

} // namespace

void TrendsWindow::ListLine(const std::string &text, int64_t subgroup) {
    InsertListItem(trends_panel, id::TrendsFlags, -1, text.c_str());
    // flagLines_ runs parallel to the list: entry n is the subgroup of line n, or -1 for a line
    // that is only text. Adding a line anywhere else would send clicks to the wrong subgroup.
    flagLines_.push_back(subgroup);
}

void TrendsWindow::ListFlags() {
    ClearListCtrl(trends_panel, id::TrendsFlags);
    flagLines_.clear();
    const ControlCharts &c = charts_;
    if (!c.subgroups) return ListLine("Choose a SUBGROUP to apply the rules.", -1);
    if (!c.HasBaseline()) return ListLine("Press BASELINE to apply the rules.", -1);
    const Subgroups &s = *c.subgroups;
    // Times are in milliseconds, and the check on Count() keeps an empty table from being asked
    // for row -1.
    const bool days = s.Count() > 0 && s.Start(s.Count() - 1) - s.Start(0) >= 24 * 3600 * 1000;
    int64_t flagged = 0;
    for (int64_t i = 0; i < s.Count(); ++i)
        for (int channel = 0; channel < ChartChannels; ++channel) {
            const unsigned rules = c.flags[channel][i];
            // Counting goes on past the limit: 1200 flags give 1000 lines and "... and 200 more".
            // A subgroup flagged in two channels counts twice.
            if (rules == 0 || ++flagged > MaxListed) continue;
            ListLine(When(s.Start(i), days) + "  " + LaneName(channel) + "  " + RuleNames(rules),
                     i);
        }
    if (flagged == 0) ListLine("No subgroup flagged.", -1);
    if (flagged > MaxListed) ListLine("... and " + Grouped(flagged - MaxListed) + " more", -1);
}

void TrendsWindow::ZoomToFlag(int line) {
    const std::vector<int64_t> &lines = flagLines_;
    // Drops clicks with no line chosen and those on text lines, so charts_.subgroups is reached
    // only for a listed subgroup.
    if (line < 0 || line >= static_cast<int>(lines.size()) || lines[line] < 0) return;
    const Subgroups &s = *charts_.subgroups;
    // Subgroups of 60000 ms give 15 * 60000 = 900000 ms, a quarter of an hour on either side,
    // unless MinimumSpan is larger.
    const int64_t half = std::max(ZoomSubgroups * s.Widest(), TrendChart::MinimumSpan);
    const int64_t at = s.Time(lines[line]);
    SetTrendView(trends_panel, id::TrendChart, at - half, at + half);
    ShowStatistics();
}

int CBF_TrendsFlags(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsFlags);
    if (event != EventCommit) return 0;
    int line = -1;
    GetCtrlIndex(trends_panel, id::TrendsFlags, &line);
    TheWindow().ZoomToFlag(line);
    return 0;
}

} // namespace varnik::trends
