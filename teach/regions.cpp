/*
 * Decides whether two table rows can claim the same colour, from their circles and intensity
 * bands.
 */
#include "teach/regions.h"

#include "teach/teach_table.h"

#include <cmath>

namespace varnik::teach {

int32_t PointDistance(RowCells a, RowCells b) {
    const double dx = int32_t{a[X]} - int32_t{b[X]};
    const double dy = int32_t{a[Y]} - int32_t{b[Y]};
    // Truncation favours meeting: a distance of 50.9 becomes 50, so two radii of 25 touch.
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
}

bool BandsOverlap(RowCells a, RowCells b) {
    // Signed arithmetic lets a band start below zero: 10 - 50 is -40, not a wrapped value.
    const int32_t lowA = int32_t{a[INT]} - a[ITO];
    const int32_t highA = int32_t{a[INT]} + a[ITO];
    const int32_t lowB = int32_t{b[INT]} - b[ITO];
    const int32_t highB = int32_t{b[INT]} + b[ITO];
    return (lowA <= lowB && lowB <= highA) || (lowB <= lowA && lowA <= highB);
}

bool RegionsMeet(RowCells a, RowCells b, bool circlesAlone) {
    return PointDistance(a, b) <= int32_t{a[CTO]} + b[CTO] && (circlesAlone || BandsOverlap(a, b));
}

} // namespace varnik::teach
