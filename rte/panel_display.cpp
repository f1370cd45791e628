// Showing and hiding panels, and where a window first opens.
#include "rte/registry.h"
#include "rte/scaling.h"

#include <QGuiApplication>
#include <QScreen>

namespace varnik::rte {

using namespace detail;

// The panel opens with the focus on itself: a control takes keys and wheel
// turns only once the operator has picked it.
int DisplayPanel(int panel) {
    Panel *p = FindPanel(panel);
    if (!p) return ErrNoPanel;
    p->scaling->PlaceOnScreen();
    p->window->show();
    p->window->setFocus(Qt::OtherFocusReason);
    p->window->raise();
    p->window->activateWindow();
    return 0;
}

// The main window's frame and the control, in screen coordinates, decide
// where the panel goes the first time.
int DisplayPanelBeside(int panel, int mainPanel, int keepInView) {
    Panel *p = FindPanel(panel), *m = FindPanel(mainPanel);
    const Control *keep = FindControl(mainPanel, keepInView);
    if (!p) return ErrNoPanel;
    if (m && keep && m->window->isVisible()) {
        const QRect main = m->window->frameGeometry();
        const QRect kept(keep->widget->mapToGlobal(QPoint()), keep->widget->size());
        if (QScreen *screen = QGuiApplication::screenAt(main.center()))
            p->scaling->PlaceOnScreen(
                PlaceBeside(p->scaling->PanelSize(), screen->availableGeometry(), main, kept));
    }
    return DisplayPanel(panel);
}

int HidePanel(int panel) {
    Panel *p = FindPanel(panel);
    if (!p) return ErrNoPanel;
    ConfirmPendingEdit(p->window.get());
    p->window->hide();
    return 0;
}

int GetPanelAttribute(int panel, int attribute, int *value) {
    const Panel *p = FindPanel(panel);
    if (!p) return ErrNoPanel;
    if (attribute != AttrVisible) return ErrBadAttribute;
    *value = p->window->isVisible();
    return 0;
}

} // namespace varnik::rte
