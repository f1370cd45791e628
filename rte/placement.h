// Where a window goes on its first showing. Not for use outside rte.
#pragma once

#include <QMargins>
#include <QRect>

namespace varnik::rte::detail {

// Room for the window manager's frame and title bar, which are known only
// once the window is shown.
inline const QMargins FrameAllowance(8, 40, 8, 8);

// A window's first place: the top left corner of its frame, and its size
// without the frame.
struct Placement {
    QPoint at;
    QSize size;
};

// The start size for the screen's available area, centred in it.
Placement Centred(QSize panel, QRect available);

// Beside the window whose frame is `main`, in the screen's available area:
// whole at the panel's size where there is room for that right of, left of,
// below or above `main` (in that order), else as large as fits right of, left
// of, below or above `keep` (the part of `main` that must stay in view), in
// the first of those with the most room. Against the side it is placed
// beside, at the height (or the left edge) of `main` as far as it can.
Placement PlaceBeside(QSize panel, QRect available, QRect main, QRect keep);

} // namespace varnik::rte::detail
