// Control values and attributes by id.
#include "rte/graph_widget.h"
#include "rte/registry.h"
#include "rte/scaling.h"
#include "rte/strip_chart.h"
#include "rte/utility.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

namespace varnik::rte {

using namespace detail;

namespace detail {

// Takes red from bits 16 to 23, green from 8 to 15 and blue from the lowest eight: 0xFF8000 gives
// 255, 128, 0. Higher bits are dropped, so SetBackground tests for Transparent before it converts.
QColor ToQColor(int rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace detail

namespace {

// A ring gives the data of its current item, not the index, and 0 when no item is current. For a
// widget of none of these classes *value is left as it was.
bool ReadNumber(QWidget *w, int *value) {
    if (auto *spin = qobject_cast<QSpinBox *>(w))
        *value = spin->value();
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        *value = combo->currentData().toInt();
    else if (auto *button = qobject_cast<QAbstractButton *>(w))
        *value = button->isChecked();
    else if (auto *slider = qobject_cast<QAbstractSlider *>(w))
        *value = slider->value();
    else if (auto *bar = qobject_cast<QProgressBar *>(w))
        *value = bar->value();
    else
        return false;
    return true;
}

// Rings, number fields and sliders keep every value (kept_values.cpp); a
// bar clamps to its range.
bool WriteNumber(QWidget *w, int value) {
    // Blocks the widget's signals until the function returns. Number fields, rings and sliders
    // match no branch below, so SetCtrlVal must offer the value to WriteKept first.
    const QSignalBlocker quiet(w);
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        button->setChecked(value != 0);
    else if (auto *bar = qobject_cast<QProgressBar *>(w))
        bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(QString::number(value));
    else if (auto *label = qobject_cast<QLabel *>(w))
        label->setText(QString::number(value));
    else
        return false;
    return true;
}

// Positions, sizes and point sizes are the panel's, whatever the scale at
// which the window shows it.
PanelScaling &Scaling(int panel) {
    // The lookup is not tested for null, so call this only once FindControl has found a control on
    // that panel.
    return *FindPanel(panel)->scaling;
}

void SetTextColorRole(QWidget *w, int rgb) {
    QPalette pal = w->palette();
    const QColor color = ToQColor(rgb);
    // Edits paint with Text, labels with WindowText and buttons with ButtonText, so setting all
    // three serves any of them. The colour goes into each state group, so it holds for a dimmed
    // control too.
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(role, color);
    w->setPalette(pal);
}

void SetBackground(QWidget *w, int rgb, bool text) {
    QPalette pal = w->palette();
    const bool transparent = rgb == Transparent;
    const QColor color = transparent ? QColor(Qt::transparent) : ToQColor(rgb);
    pal.setColor(QPalette::Window, color);
    if (text) pal.setColor(QPalette::Base, color);
    w->setPalette(pal);
    // Without the fill the parent shows through; an opaque colour set later turns it back on.
    w->setAutoFillBackground(!transparent);
}

// Draws a control in light greys, as a dimmed one looks, while it still takes
// events: text and colours stay legible but no longer pass for current.
class GreyEffect : public QGraphicsEffect {
  public:
    using QGraphicsEffect::QGraphicsEffect;

  protected:
    void draw(QPainter *painter) override {
        QPoint offset;
        // Format_ARGB32 holds colours not multiplied by alpha, so the loop can replace them and
        // keep each pixel's alpha unchanged.
        QImage image = sourcePixmap(Qt::DeviceCoordinates, &offset)
                           .toImage()
                           .convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grey = 128 + qGray(line[x]) / 2; // black 128, white 255
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
            }
        }
        // The pixmap is already in device coordinates, so the painter's transform is reset, or
        // position and scale would be applied twice.
        painter->setWorldTransform(QTransform());
        painter->drawImage(offset, image);
    }
};

// A graph greys only its cursor: its plots do not age with the measurements.
void SetGreyed(QWidget *w, bool greyed) {
    if (auto *graph = qobject_cast<GraphWidget *>(w)) return graph->SetCursorGreyed(greyed);
    // The presence of an effect is itself the greyed state, so a repeated call changes nothing.
    // setGraphicsEffect deletes the old effect, also when given null.
    if (greyed == (w->graphicsEffect() != nullptr)) return;
    w->setGraphicsEffect(greyed ? new GreyEffect(w) : nullptr);
}

} // namespace

int GetCtrlVal(int panel, int control, int *value) {
    Control *c = FindControl(panel, control);
    if (!c) return ErrNoControl;
    if (ReadKept(*c, value)) return 0;
    return ReadNumber(c->widget, value) ? 0 : ErrBadAttribute;
}

int GetCtrlVal(int panel, int control, uint16_t *value) {
    int v = 0;
    const int result = GetCtrlVal(panel, control, &v);
    // Keeps the low 16 bits, so 65536 reads as 0 and -1 as 65535; on an error *value stays
    // untouched.
    if (result == 0) *value = static_cast<uint16_t>(v);
    return result;
}

// Texts in controls are bytes, one character each (Latin-1), as the sensor
// sends them. A text box holds the program's own lines, in UTF-8.
int GetCtrlVal(int panel, int control, std::string *value) {
    Control *c = FindControl(panel, control);
    if (!c) return ErrNoControl;
    if (auto *box = qobject_cast<QPlainTextEdit *>(c->widget)) {
        *value = box->toPlainText().toStdString();
        return 0;
    }
    QString text;
    if (auto *edit = qobject_cast<QLineEdit *>(c->widget))
        text = edit->text();
    else if (auto *label = qobject_cast<QLabel *>(c->widget))
        text = label->text();
    else
        return ErrBadAttribute;
    *value = text.toLatin1().toStdString();
    return 0;
}

int SetCtrlVal(int panel, int control, int value) {
    Control *c = FindControl(panel, control);
    if (!c) return ErrNoControl;
    // Limits the value before either writer sees it, so a kept one fits 16 bits too: 70000 becomes
    // 65535 and -5 becomes 0.
    if (c->u16) value = std::clamp(value, 0, 0xFFFF);
    if (WriteKept(*c, value)) return 0;
    return WriteNumber(c->widget, value) ? 0 : ErrBadAttribute;
}

// The new text is on the screen when the call returns: the program often
// writes a status and then blocks in a wait.
int SetCtrlVal(int panel, int control, const char *value) {
    Control *c = FindControl(panel, control);
    if (!c) return ErrNoControl;
    const QString text = QString::fromLatin1(value);
    if (auto *box = qobject_cast<QPlainTextEdit *>(c->widget)) {
        box->setPlainText(QString::fromUtf8(value));
    } else if (auto *edit = qobject_cast<QLineEdit *>(c->widget)) {
        edit->setText(text);
        // setText leaves the cursor at the end, which would scroll a long text to its tail; this
        // shows its beginning.
        edit->setCursorPosition(0);
    } else if (auto *label = qobject_cast<QLabel *>(c->widget)) {
        label->setText(text);
        Scaling(panel).FitText(label);
    } else
        return ErrBadAttribute;
    if (c->widget->isVisible()) c->widget->repaint();
    return 0;
}

int SetCtrlAttribute(int panel, int control, int attr, int value) {
    Control *c = FindControl(panel, control);
    if (!c) return ErrNoControl;
    QWidget *w = c->widget;
    switch (attr) {
    case AttrVisible:
        // Must come before hiding, since YieldFocus acts only while the control holds the focus,
        // and Qt moves it elsewhere on hiding.
        if (value == 0) YieldFocus(w);
        w->setVisible(value != 0);
        break;
    case AttrDimmed: w->setEnabled(value == 0); break;
    case AttrGreyed: SetGreyed(w, value != 0); break;
    // Move takes both coordinates, so the one not being set is read back in panel units from
    // Design.
    case AttrTop: Scaling(panel).Move(w, Scaling(panel).Design(w).x(), value); break;
    case AttrLeft: Scaling(panel).Move(w, value, Scaling(panel).Design(w).y()); break;
    case AttrZPlanePosition:
        c->zplane = value;
        // Only 0 raises; any other value puts the control below all its siblings, whatever the
        // number. After 3 on one control and then 1 on another, the second lies lowest.
        if (value == 0)
            w->raise();
        else
            w->lower();
        // FocusGuard reads zplane as well, and turns away keys from this plane on.
        if (value >= BackPlane) YieldFocus(w);
        break;
    case AttrColor:
        // Kept as given, because the palette could not give Transparent back. AttrTextBgColor
        // paints the same Window role, so the later of the two calls decides what is seen there,
        // while both numbers read back unchanged.
        c->color = value;
        SetBackground(w, value, false);
        break;
    case AttrTextColor:
        c->textColor = value;
        SetTextColorRole(w, value);
        break;
    case AttrTextBgColor:
        c->textBgColor = value;
        SetBackground(w, value, true);
        break;
    case AttrTextPointSize:
        Scaling(panel).SetPointSize(w, value);
        Scaling(panel).FitText(w);
        break;
    case AttrPointsPerScreen: {
        auto *chart = qobject_cast<StripChart *>(w);
        if (!chart || !chart->SetPointsPerScreen(value)) return ErrBadAttribute;
        break;
    }
    default: return ErrBadAttribute;
    }
    return 0;
}

int GetCtrlAttribute(int panel, int control, int attr, int *value) {
    Control *c = FindControl(panel, control);
    if (!c) return ErrNoControl;
    QWidget *w = c->widget;
    switch (attr) {
    // Asks relative to the parent, so controls of a panel not on the screen still report their own
    // setting; AttrDimmed does the same.
    case AttrVisible: *value = w->isVisibleTo(w->parentWidget()); break;
    case AttrDimmed: *value = !w->isEnabledTo(w->parentWidget()); break;
    case AttrGreyed: {
        auto *graph = qobject_cast<GraphWidget *>(w);
        *value = graph ? graph->CursorGreyed() : w->graphicsEffect() != nullptr;
        break;
    }
    case AttrTop: *value = Scaling(panel).Design(w).y(); break;
    case AttrLeft: *value = Scaling(panel).Design(w).x(); break;
    case AttrZPlanePosition: *value = c->zplane; break;
    case AttrColor: *value = c->color; break;
    case AttrTextColor: *value = c->textColor; break;
    case AttrTextBgColor: *value = c->textBgColor; break;
    case AttrTextPointSize: *value = int(std::lround(Scaling(panel).PointSize(w))); break;
    case AttrPointsPerScreen: {
        auto *chart = qobject_cast<StripChart *>(w);
        if (!chart) return ErrBadAttribute;
        *value = chart->PointsPerScreen();
        break;
    }
    default: return ErrBadAttribute;
    }
    return 0;
}

// Returns the new control's id, or an error code. The window owns the label as its parent, and the
// id comes from the panel's counter, so no two labels made here on one panel share it.
int NewCtrl(int panel, int style, const char *label, int top, int left) {
    Panel *p = FindPanel(panel);
    if (!p) return ErrNoPanel;
    if (style != CtrlTextMsg) return ErrBadAttribute;
    auto *text = new QLabel(QString::fromUtf8(label), p->window.get());
    text->move(left, top);
    p->scaling->Add(text);
    p->scaling->FitText(text);
    text->show();
    text->raise();
    const int id = p->nextNewId++;
    p->controls[id].widget = text;
    return id;
}

int DisplayImageFile(int panel, int control, const char *fileName) {
    Control *c = FindControl(panel, control);
    if (!c) return ErrNoControl;
    auto *picture = qobject_cast<QLabel *>(c->widget);
    if (!picture) return ErrBadAttribute;
    const std::string path = FindDataFile(fileName);
    QPixmap image;
    // A file not found or not readable as an image leaves the old picture in place.
    if (path.empty() || !image.load(QString::fromStdString(path))) return ErrBadAttribute;
    picture->setPixmap(image);
    picture->setScaledContents(true); // smooth at any scale of the panel
    Scaling(panel).Resize(picture, image.size());
    return 0;
}

int ClipboardPutText(const std::string &text) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
    return 0;
}

} // namespace varnik::rte
