// Where two taught colours meet: the rule that the automatic adjustment grows
// the circles by and that the check of the table reports on.
#pragma once

#include <cstdint>

namespace varnik::teach {

// A teach table row: X, Y, CTO, INT, ITO.
using RowCells = const uint16_t *;

// The whole part of the distance between the taught points of two rows,
// worked out from the signed differences and truncated toward zero.
int32_t PointDistance(RowCells a, RowCells b);

// The intensity bands INT - ITO .. INT + ITO share at least one value (a band
// sharing only its end with the other counts).
bool BandsOverlap(RowCells a, RowCells b);

// The circles meet (touching counts) and, unless the circles alone decide as
// in the X/Y mode, the intensity bands overlap: a colour may match both rows.
bool RegionsMeet(RowCells a, RowCells b, bool circlesAlone);

} // namespace varnik::teach
