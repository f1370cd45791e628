/*
 * Moves a control in its panel's stacking order by setting one attribute, and returns whatever
 * code SetCtrlAttribute gives.
 */
#include "rte/stacking.h"

#include "rte/panel.h"
#include "rte/registry.h"

namespace varnik::rte {

int SendToBack(int panel, int control) {
    return SetCtrlAttribute(panel, control, AttrZPlanePosition, detail::BackPlane);
}

int BringToFront(int panel, int control) {
    return SetCtrlAttribute(panel, control, AttrZPlanePosition, 0);
}

} // namespace varnik::rte
