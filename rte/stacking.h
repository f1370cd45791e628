// Controls that lie on top of each other, as two graphs in one place: which
// of them is seen.
#pragma once

namespace varnik::rte {

// Puts the control behind every other control of its panel (where it takes
// no keyboard focus), or in front of them all.
int SendToBack(int panel, int control);
int BringToFront(int panel, int control);

} // namespace varnik::rte
