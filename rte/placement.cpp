#include "rte/placement.h"

#include "rte/scaling.h"

#include <algorithm>
#include <vector>

namespace varnik::rte::detail {

namespace {

// A part of the screen beside an anchor, and the side of it that touches the anchor.
struct Area {
    QRect rect;
    Qt::Edge touching;
};

// The screen's parts right of, left of, below and above the anchor.
std::vector<Area> AreasBeside(QRect anchor, QRect available) {
    return {
        {QRect(QPoint(anchor.right() + 1, available.top()), available.bottomRight()), Qt::LeftEdge},
        {QRect(available.topLeft(), QPoint(anchor.left() - 1, available.bottom())), Qt::RightEdge},
        {QRect(QPoint(available.left(), anchor.bottom() + 1), available.bottomRight()),
         Qt::TopEdge},
        {QRect(available.topLeft(), QPoint(available.right(), anchor.top() - 1)), Qt::BottomEdge},
    };
}

QSize Room(const Area &area) {
    return area.rect.isValid() ? area.rect.size().shrunkBy(FrameAllowance) : QSize();
}

// The scale the panel is shown at in the largest window the area holds; 0 for none.
double ScaleIn(QSize panel, const Area &area) {
    const QSize room = Room(area);
    return room.isEmpty() ? 0.0 : std::min(1.0, FitScale(panel, room));
}

// The first of the areas in which the panel is shown largest.
Area Roomiest(QSize panel, const std::vector<Area> &areas) {
    return *std::max_element(areas.begin(), areas.end(), [&](const Area &a, const Area &b) {
        return ScaleIn(panel, a) < ScaleIn(panel, b);
    });
}

// A window of size framed in the area, against its touching side, at `main`'s
// height or left edge as far as the area allows.
QPoint Corner(const Area &area, QSize framed, QRect main) {
    const QRect &r = area.rect;
    const int x =
        std::clamp(main.left(), r.left(), std::max(r.left(), r.right() + 1 - framed.width()));
    const int y =
        std::clamp(main.top(), r.top(), std::max(r.top(), r.bottom() + 1 - framed.height()));
    switch (area.touching) {
    case Qt::LeftEdge: return {r.left(), y};
    case Qt::RightEdge: return {r.right() + 1 - framed.width(), y};
    case Qt::TopEdge: return {x, r.top()};
    default: return {x, r.bottom() + 1 - framed.height()};
    }
}

} // namespace

Placement Centred(QSize panel, QRect available) {
    const QSize size = StartSize(panel, available.size().shrunkBy(FrameAllowance));
    const QSize framed = size.grownBy(FrameAllowance);
    return {{available.x() + std::max(0, (available.width() - framed.width()) / 2),
             available.y() + std::max(0, (available.height() - framed.height()) / 2)},
            size};
}

Placement PlaceBeside(QSize panel, QRect available, QRect main, QRect keep) {
    const std::vector<Area> besideMain = AreasBeside(main, available);
    const auto whole = std::find_if(besideMain.begin(), besideMain.end(),
                                    [&](const Area &a) { return ScaleIn(panel, a) >= 1.0; });
    const Area chosen =
        whole != besideMain.end() ? *whole : Roomiest(panel, AreasBeside(keep, available));
    if (ScaleIn(panel, chosen) <= 0.0) return Centred(panel, available);
    const QSize size = StartSize(panel, Room(chosen));
    return {Corner(chosen, size.grownBy(FrameAllowance), main), size};
}

} // namespace varnik::rte::detail
