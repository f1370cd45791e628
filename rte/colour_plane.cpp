// The colours of the X/Y colour plane, painted under the boundary line so an
// operator sees where a colour lies.
#include "rte/plot_frame.h"

#include <algorithm>
#include <vector>

namespace varnik::rte::detail {

namespace {

constexpr double FullScale = 4095.0;
// The colour range of HSL at the plane's lightness and full saturation.
constexpr double Chroma = 2.0 * (1.0 - PlaneLightness);

// The colour of the red share r and the green share g (blue has the rest):
// their hue and saturation at HSL lightness PlaneLightness. The largest
// share's channel lies half the chroma above the lightness, the smallest's as
// far below, so equal shares give the grey of the lightness itself. The shares
// sum to 1, so the largest is at least a third.
QRgb ShareColour(double r, double g) {
    const double b = 1.0 - r - g;
    const double most = std::max(r, std::max(g, b));
    const double least = std::min(r, std::min(g, b));
    const double scale = Chroma * 255.0 / most;
    const double base = PlaneLightness * 255.0 - scale * (most + least) / 2 + 0.5;
    return qRgb(static_cast<int>(base + scale * r), static_cast<int>(base + scale * g),
                static_cast<int>(base + scale * b));
}

} // namespace

QRgb PlaneColour(double x, double y) {
    return ShareColour(x / FullScale, y / FullScale);
}

// Worked out row by row, with each column's red share computed once, since
// every zoom step asks for a new image. Each device pixel gets the colour of
// the point it shows, so the plane is as sharp as the screen.
QImage ColourPlane(const AxisMap &map, double ratio) {
    const QRect area = map.Area();
    if (area.isEmpty()) return {};
    const QSize pixels = (QSizeF(area.size()) * ratio).toSize();
    QImage image(pixels, QImage::Format_RGB32); // opaque: a plain copy onto the frame
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    std::vector<double> red(static_cast<size_t>(pixels.width()));
    for (int col = 0; col < pixels.width(); ++col)
        red[static_cast<size_t>(col)] =
            map.ToAxis(QPointF(area.left() + col / ratio, 0)).x() / FullScale;
    for (int row = 0; row < pixels.height(); ++row) {
        const double green = map.ToAxis(QPointF(0, area.top() + row / ratio)).y() / FullScale;
        if (green < 0 || green > 1) continue;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (int col = 0; col < pixels.width(); ++col) {
            const double r = red[static_cast<size_t>(col)];
            if (r + green > 1) break; // above the boundary line from here on
            if (r >= 0) line[col] = ShareColour(r, green);
        }
    }
    return image;
}

} // namespace varnik::rte::detail
