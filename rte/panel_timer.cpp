// A panel's timer: a tick at a fixed interval, gone with the panel.
#include "rte/registry.h"

#include <QTimer>
#include <cmath>

namespace varnik::rte {

int InstallPanelTimer(int panel, double interval, void (*tick)()) {
    detail::Panel *p = detail::FindPanel(panel);
    if (!p) return ErrNoPanel;
    if (!(interval > 0) || interval > 86400) return ErrBadAttribute;
    auto *timer = new QTimer(p->window.get());
    QObject::connect(timer, &QTimer::timeout, timer, tick);
    timer->start(static_cast<int>(std::lround(interval * 1000)));
    return 0;
}

} // namespace varnik::rte
