// Panels: loading from a panel file, discarding, and the event loop.
#include "rte/build_info.h"
#include "rte/elided_label.h"
#include "rte/graph.h"
#include "rte/port_ring.h"
#include "rte/registry.h"
#include "rte/scaling.h"
#include "rte/tile_board.h"
#include "rte/utility.h"
#include "rte/value_slider.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QStyleFactory>
#include <QTableWidget>
#include <QUiLoader>
#include <cstdio>
#include <string>

namespace varnik::rte {

namespace detail {
namespace {

std::map<int, Panel> panels;
std::map<std::string, CallbackEntry> callbacks;
int nextPanel = 1;
QEventLoop *mainLoop = nullptr;
bool quitPending = false;
int quitCode = 0;
std::unique_ptr<QApplication> ownApplication;
int starts = 0; // InitCVIRTEEx calls not yet ended by CloseCVIRTE
constexpr const char *ProgramName = "varnik-scope";

// Creates our graph classes, the port ring, the value slider and the tile
// board where the panel file names them.
class PanelLoader : public QUiLoader {
  public:
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override {
        QWidget *w = CreateGraphWidget(className, parent);
        if (!w && className == "PortRing") w = new PortRing(parent);
        if (!w && className == "ValueSlider") w = new ValueSlider(parent);
        if (!w && className == "ElidedLabel") w = new ElidedLabel(parent);
        if (!w && className == "TileBoard") w = new TileBoard(parent);
        if (!w) return QUiLoader::createWidget(className, parent, name);
        w->setObjectName(name);
        return w;
    }
};

// Turns a close request of the window into the panel's close event; the
// panel callback decides whether the program ends. What the operator was
// typing counts as entered, so the callback sees it.
class CloseFilter : public QObject {
  public:
    CloseFilter(int panel, QObject *parent) : QObject(parent), panel_(panel) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Close) return false;
        event->ignore();
        ConfirmPendingEdit(static_cast<QWidget *>(watched));
        if (Panel *p = FindPanel(panel_); p && p->callback)
            p->callback(panel_, EventClose, nullptr, 0, 0);
        return true;
    }

  private:
    int panel_;
};

// Every table cell holds a number; cells the panel file leaves empty hold 0.
// All rows and columns share the table's area, so the whole table is in view.
void FillTable(int panel, int control, QTableWidget *table) {
    MakeU16Table(panel, control, table);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            if (!table->item(r, c)) {
                auto *item = new QTableWidgetItem;
                item->setData(Qt::EditRole, 0);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table->setItem(r, c, item);
            }
    for (int r = 0; r < table->rowCount(); ++r)
        if (!table->verticalHeaderItem(r))
            table->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r)));
    // Row labels are bold; their size follows the table's font.
    QFont bold;
    bold.setBold(true);
    table->verticalHeader()->setFont(bold);
}

// A ring's items carry the values listed in its "itemValues" property, in
// item order; items without one keep their index as value. A ring may name in
// "anyOtherValue" the item that also stands for every value not listed.
void ApplyItemValues(QComboBox *ring) {
    const QStringList values = ring->property("itemValues").toString().split(',');
    for (int i = 0; i < ring->count(); ++i)
        ring->setItemData(i, i < values.size() ? values[i].trimmed().toInt() : i);
}

// Registers every widget that carries a control id; false when a callback
// name is unknown.
bool RegisterControls(int handle, Panel &p) {
    const auto widgets = p.window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        const QVariant id = w->property("ctrlId");
        if (!id.isValid()) continue;
        Control c;
        c.widget = w;
        c.u16 = w->property("dataType").toString() == "u16";
        const QString cbName = w->property("callback").toString();
        if (!cbName.isEmpty()) {
            auto it = callbacks.find(cbName.toStdString());
            if (it == callbacks.end() || !it->second.control) {
                qWarning("panel file: unknown callback %s", qPrintable(cbName));
                return false;
            }
            c.callback = it->second.control;
        }
        if (auto *table = qobject_cast<QTableWidget *>(w)) {
            FillTable(handle, id.toInt(), table);
            WatchCells(handle, id.toInt(), table);
        }
        if (auto *ring = qobject_cast<QComboBox *>(w)) ApplyItemValues(ring);
        NoteUsualRange(c);
        p.controls[id.toInt()] = c;
        ConnectEvents(handle, id.toInt(), w);
        GuardFocus(handle, id.toInt(), w);
    }
    return true;
}

} // namespace

Panel *FindPanel(int panel) {
    auto it = panels.find(panel);
    return it == panels.end() ? nullptr : &it->second;
}

Control *FindControl(int panel, int control) {
    Panel *p = FindPanel(panel);
    if (!p) return nullptr;
    auto it = p->controls.find(control);
    return it == p->controls.end() || !it->second.widget ? nullptr : &it->second;
}

void RaiseCtrlEvent(int panel, int control, int event, int eventData1, int eventData2) {
    if (Control *c = FindControl(panel, control); c && c->callback)
        c->callback(panel, control, event, nullptr, eventData1, eventData2);
    if (event != EventCommit) return;
    if (Panel *p = FindPanel(panel); p && p->callback)
        p->callback(panel, EventCommit, nullptr, control, 0);
}

void RaiseWidgetEvent(QWidget *widget, int event, int eventData1, int eventData2) {
    for (auto &[handle, p] : panels)
        for (auto &[id, c] : p.controls)
            if (c.widget == widget)
                return RaiseCtrlEvent(handle, id, event, eventData1, eventData2);
}

} // namespace detail

using namespace detail;

void RegisterCallbacks(std::span<const CallbackEntry> table) {
    for (const CallbackEntry &e : table)
        callbacks[e.name] = e;
}

// Fails with one line on standard error where no window can be shown.
int InitCVIRTEEx(int &argc, char **argv) {
    if (!QApplication::instance()) {
        if (const std::string why = DisplayProblem(argc, argv); !why.empty()) {
            std::fprintf(stderr, "%s: %s\n", ProgramName, why.c_str());
            return 0;
        }
        ownApplication = std::make_unique<QApplication>(argc, argv);
    }
    ++starts;
    QApplication::setStyle(new PanelStyle(QStyleFactory::create("Fusion")));
    QApplication::setApplicationName(ProgramName);
    QApplication::setOrganizationName("VARNIK");
    QGuiApplication::setDesktopFileName(VARNIK_APP_ID);
    QIcon icon = QIcon::fromTheme(VARNIK_APP_ID);
    if (icon.isNull()) icon = QIcon(QString::fromStdString(FindDataFile(VARNIK_APP_ID "-256.png")));
    QApplication::setWindowIcon(icon);
    return 1;
}

void CloseCVIRTE() {
    if (starts == 0 || --starts > 0) return;
    panels.clear();
    ownApplication.reset();
}

int LoadPanel(int /*parent*/, const char *fileName, int /*resourceId*/) {
    const std::string path = FindDataFile(fileName);
    if (path.empty()) return ErrNoPanel;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return ErrNoPanel;
    PanelLoader loader;
    std::unique_ptr<QWidget> window(loader.load(&file));
    if (!window) return ErrNoPanel;

    const int handle = nextPanel++;
    Panel &p = panels[handle];
    p.window = std::move(window);
    const QString cbName = p.window->property("callback").toString();
    if (auto it = callbacks.find(cbName.toStdString()); it != callbacks.end())
        p.callback = it->second.panel;
    if (!RegisterControls(handle, p)) {
        panels.erase(handle);
        return ErrNoPanel;
    }
    p.window->installEventFilter(new CloseFilter(handle, p.window.get()));
    p.scaling = new PanelScaling(p.window.get());
    return handle;
}

int DiscardPanel(int panel) {
    return panels.erase(panel) ? 0 : ErrNoPanel;
}

int RunUserInterface() {
    if (quitPending) {
        quitPending = false;
        return quitCode;
    }
    QEventLoop loop;
    mainLoop = &loop;
    const int code = loop.exec();
    mainLoop = nullptr;
    quitPending = false;
    return code;
}

// The loop returns once control is back in it, that is after the callback
// that asked to quit (and any callback it runs inside) has returned.
int QuitUserInterface(int returnCode) {
    quitCode = returnCode;
    if (mainLoop)
        mainLoop->exit(returnCode);
    else
        quitPending = true;
    return 0;
}

int ProcessSystemEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}

QWidget *PanelWidget(int panel) {
    Panel *p = FindPanel(panel);
    return p ? p->window.get() : nullptr;
}

QWidget *CtrlWidget(int panel, int control) {
    Control *c = FindControl(panel, control);
    return c ? c->widget.data() : nullptr;
}

} // namespace varnik::rte
