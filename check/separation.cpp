/*
 * Judges how well the rows of a teach table can be told apart, working only on the TableState
 * passed in. TaughtRows picks the rows worth comparing, and OverlapPairs and Margins then compare
 * those rows with each other. CircleSpread and BandSpread set a row's tolerances against its
 * measured spread. The evaluation mode decides throughout which cells count: circles and bands,
 * circles alone, or just the two limits in row 0.
 */
#include "check/separation.h"

#include "link/protocol.h"
#include "teach/regions.h"

#include <algorithm>

namespace varnik::check {

using teach::CTO;
using teach::ITO;

namespace {

bool CirclesAlone(const TableState &t) {
    return t.evalmode == link::XYMode;
}

// The active rows taking part in the comparisons: every one that looks taught.
std::vector<int> TaughtRows(const TableState &t) {
    std::vector<int> rows;
    // The empty list is what leaves OverlapPairs and Margins without results in the contrast
    // modes, where the cells are not circles.
    if (link::IsContrastMode(t.evalmode)) return rows;
    for (int row = 0; row < ActiveRows(t); ++row)
        if (LooksUntaught(t.rows[row]) == Untaught::No) rows.push_back(row);
    return rows;
}

} // namespace

int ActiveRows(const TableState &t) {
    // The clamp also keeps every loop up to this value inside t.rows, whatever number the panel
    // holds.
    return std::clamp(t.maxcolno, 0, TableRows);
}

Untaught LooksUntaught(const RowCells &row) {
    const auto all = [&](uint16_t v) {
        return std::ranges::all_of(row, [v](uint16_t c) { return c == v; });
    };
    if (all(0)) return Untaught::AllZero;
    if (all(1)) return Untaught::AllOne;
    return Untaught::No;
}

std::vector<int> UntaughtRows(const TableState &t) {
    std::vector<int> rows;
    // In the contrast modes only row 0 matters, as it holds the limits; with no active row the
    // minimum stays 0.
    const int active =
        link::IsContrastMode(t.evalmode) ? std::min(ActiveRows(t), 1) : ActiveRows(t);
    for (int row = 0; row < active; ++row)
        if (LooksUntaught(t.rows[row]) != Untaught::No) rows.push_back(row);
    return rows;
}

std::vector<RowPair> OverlapPairs(const TableState &t) {
    std::vector<RowPair> pairs;
    const std::vector<int> rows = TaughtRows(t);
    // The rows are in ascending order and j starts after i, so each pair comes once, with a < b.
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j)
            if (teach::RegionsMeet(t.rows[rows[i]].data(), t.rows[rows[j]].data(), CirclesAlone(t)))
                pairs.push_back({rows[i], rows[j]});
    return pairs;
}

int32_t CircleGap(const RowCells &a, const RowCells &b) {
    // Centres 50 apart with CTO 30 and 25 give -5: the circles overlap by 5.
    return teach::PointDistance(a.data(), b.data()) - a[CTO] - b[CTO];
}

std::vector<Margin> Margins(const TableState &t) {
    std::vector<Margin> margins;
    const std::vector<int> rows = TaughtRows(t);
    for (int row : rows) {
        Margin m{row};
        const uint16_t *a = t.rows[row].data();
        for (int other : rows) {
            const uint16_t *b = t.rows[other].data();
            if (other == row || (!CirclesAlone(t) && !teach::BandsOverlap(a, b))) continue;
            const int32_t gap = CircleGap(t.rows[row], t.rows[other]);
            // A gap may be 0 or negative, so nearest < 0 marks that nothing was found yet. The
            // strict comparison keeps the lower row on a tie.
            if (m.nearest < 0 || gap < m.gap) m = {row, other, teach::PointDistance(a, b), gap};
        }
        margins.push_back(m);
    }
    return margins;
}

std::optional<SpreadCheck> CircleSpread(const TableState &t, int row) {
    const std::optional<teach::RowSpread> &s = t.spreads[row];
    if (!s || link::IsContrastMode(t.evalmode)) return std::nullopt;
    return SpreadCheck{t.rows[row][CTO], s->xy};
}

std::optional<SpreadCheck> BandSpread(const TableState &t, int row) {
    const std::optional<teach::RowSpread> &s = t.spreads[row];
    // The X/Y mode ignores the bands, so ITO has nothing to prove there.
    if (!s || CirclesAlone(t)) return std::nullopt;
    if (!link::IsContrastMode(t.evalmode)) return SpreadCheck{t.rows[row][ITO], s->intensity};
    const ContrastLimits limits = Limits(t);
    // Whole-number division drops the half: UL 801 and LL 600 give a tolerance of 100.
    return SpreadCheck{(limits.ul - limits.ll) / 2, s->contrast};
}

ContrastLimits Limits(const TableState &t) {
    // These are the same two cells that hold X and Y in the colour modes, so the result means
    // something only in a contrast mode.
    return {t.rows[0][0], t.rows[0][1]};
}

} // namespace varnik::check
