/*
 * Turns the findings about a teach table into the sentences of the check list, each with the rows
 * a click on it should highlight. SeparationLines starts with what is evaluated and then branches:
 * the contrast modes get their limits from AddContrast, the others get pairs, untaught rows,
 * margins and spreads. The numbers come from the separation functions; only the wording and the
 * order are decided here. The window compares these texts to see whether its list has to be
 * refilled.
 */
#include "check/separation_lines.h"

#include "link/protocol.h"

#include <cstdio>

namespace varnik::check {

namespace {

using std::to_string;

// A mode without a name is shown by its number, so the first line still tells what the panel
// holds.
std::string ModeName(unsigned mode) {
    switch (mode) {
    case link::ColourMode: return "COLOR";
    case link::XYMode: return "X/Y";
    case link::ContrastR: return "CONTRAST R";
    case link::ContrastG: return "CONTRAST G";
    case link::ContrastB: return "CONTRAST B";
    case link::FixedTriggerMode: return "COLOR FIXED TRIGGER";
    default: return "EVALMODE " + to_string(mode);
    }
}

// Everything but red and green reads as BLUE, so call this only in a contrast mode, as AddContrast
// does.
const char *ChannelName(unsigned mode) {
    return mode == link::ContrastR ? "RED" : mode == link::ContrastG ? "GREEN" : "BLUE";
}

std::string Row(int row) {
    return "row " + to_string(row);
}

std::string OneDecimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// "CTO 100 ≥ 3 × spread 7.3", or below it with what follows.
std::string SpreadText(const char *what, const SpreadCheck &c) {
    // The spread is printed as measured, not multiplied by three; Enough() makes the comparison.
    return std::string(what) + " " + to_string(c.tolerance) + (c.Enough() ? " ≥ " : " < ") +
           "3 × spread " + OneDecimal(c.spread);
}

std::string Evaluated(const TableState &t) {
    const int active = ActiveRows(t);
    // The head shows MAXCOL-No. as entered, while the rows follow the clamped count: 3 reads "rows
    // 0 to 2 are evaluated".
    const std::string head = ModeName(t.evalmode) + ", MAXCOL-No. " + to_string(t.maxcolno) + ": ";
    std::string rows = active == 0   ? "no row is evaluated"
                       : active == 1 ? "row 0 is evaluated"
                                     : "rows 0 to " + to_string(active - 1) + " are evaluated";
    if (t.evalmode == link::XYMode && active > 0) rows += "; the circles alone tell colours apart";
    return head + rows;
}

void AddUntaught(const TableState &t, std::vector<CheckLine> *lines) {
    for (int row : UntaughtRows(t)) {
        // UntaughtRows leaves out the taught rows, so a row that is not all 0 is all 1 here.
        const bool zero = LooksUntaught(t.rows[row]) == Untaught::AllZero;
        lines->push_back({Row(row) + " looks untaught: all cells " +
                              (zero ? "0" : "1, as RESET TABLE leaves them"),
                          row});
    }
}

std::string MarginText(const TableState &t, const Margin &m) {
    // Has to come first: without a neighbour the gap keeps its default 0 and would read as
    // touching circles.
    if (m.nearest < 0)
        return Row(m.row) + (t.evalmode == link::XYMode
                                 ? ": no other active row"
                                 : ": no other active row shares its INT band");
    std::string text = Row(m.row) + ": margin " + to_string(m.gap) + " to " + Row(m.nearest);
    if (m.gap == 0) text += ": the circles touch";
    // The sign is turned for the wording: a gap of -5 reads "margin -5" and "overlap by 5".
    if (m.gap < 0) text += ": the circles overlap by " + to_string(-m.gap);
    return text;
}

// The row's tolerances against the spread of its readings; empty without one.
std::string SpreadLine(const TableState &t, int row) {
    const std::optional<SpreadCheck> circle = CircleSpread(t, row);
    const std::optional<SpreadCheck> band = BandSpread(t, row);
    // Callers take the empty text as "add no line". With a spread, the colour modes show both
    // parts, the X/Y mode only CTO and the contrast modes only the half window.
    if (!circle && !band) return {};
    std::string text = Row(row) + ": ";
    if (circle) text += SpreadText("CTO", *circle);
    if (circle && band) text += ", ";
    if (band) text += SpreadText(link::IsContrastMode(t.evalmode) ? "half window" : "ITO", *band);
    // One tolerance that is too small is enough for the warning, even if the other covers its
    // spread.
    if ((circle && !circle->Enough()) || (band && !band->Enough()))
        text += ": parts of this colour will be missed";
    return text;
}

void AddContrast(const TableState &t, std::vector<CheckLine> *lines) {
    AddUntaught(t, lines);
    // Without an active or taught row 0 there are no limits worth showing; the untaught line is
    // already in the list.
    if (ActiveRows(t) == 0 || !UntaughtRows(t).empty()) return;
    const ContrastLimits l = Limits(t);
    const std::string channel = ChannelName(t.evalmode);
    lines->push_back(
        {Row(0) + ": " + channel + " from LL " + to_string(l.ll) + " to UL " + to_string(l.ul), 0});
    // Equal limits do not count as reversed and get no such line.
    if (l.ul < l.ll)
        lines->push_back({Row(0) + ": UL is below LL: no " + channel + " value matches", 0});
    if (std::string spread = SpreadLine(t, 0); !spread.empty()) lines->push_back({spread, 0});
}

} // namespace

std::vector<CheckLine> SeparationLines(const TableState &t) {
    std::vector<CheckLine> lines{{Evaluated(t)}};
    if (link::IsContrastMode(t.evalmode)) {
        AddContrast(t, &lines);
        return lines;
    }
    const std::vector<RowPair> pairs = OverlapPairs(t);
    for (const RowPair &p : pairs)
        lines.push_back({"rows " + to_string(p.a) + " and " + to_string(p.b) +
                             (CircleGap(t.rows[p.a], t.rows[p.b]) == 0 ? " touch" : " overlap") +
                             ": a colour between them can match either",
                         p.a, p.b});
    const std::vector<Margin> margins = Margins(t);
    // There is one margin per active taught row, so this line appears only if at least two rows
    // were compared.
    if (pairs.empty() && margins.size() > 1) lines.push_back({"no two active rows overlap"});
    AddUntaught(t, &lines);
    // Without a neighbour, nearest is -1, which CheckLine also uses for "no row", so the click
    // highlights one circle.
    for (const Margin &m : margins)
        lines.push_back({MarginText(t, m), m.row, m.nearest});
    // A loop of its own keeps all margins together above the spreads. Untaught rows have no margin
    // and so get no spread line.
    for (const Margin &m : margins)
        if (std::string spread = SpreadLine(t, m.row); !spread.empty())
            lines.push_back({spread, m.row});
    return lines;
}

} // namespace varnik::check
