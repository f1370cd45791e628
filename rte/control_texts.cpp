// Control attributes that are texts: tooltips, captions, labels, fonts.
#include "rte/registry.h"
#include "rte/strip_chart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

namespace varnik::rte {

using namespace detail;

// Tooltips and fonts work on any control, while the other attributes need a widget class that has
// such a text, else ErrBadAttribute comes back and nothing changes. A null value is taken as an
// empty text.
int SetCtrlAttribute(int panel, int control, int attr, const char *value) {
    Control *c = FindControl(panel, control);
    if (!c) return ErrNoControl;
    const QString text = QString::fromUtf8(value);
    if (attr == AttrTooltipText) {
        c->widget->setToolTip(text);
        return 0;
    }
    if (attr == AttrTopBandLabel) {
        auto *chart = qobject_cast<StripChart *>(c->widget);
        if (!chart) return ErrBadAttribute;
        chart->SetTopBand(text);
        return 0;
    }
    if (attr == AttrLabelText) {
        if (auto *button = qobject_cast<QAbstractButton *>(c->widget))
            button->setText(text);
        else if (auto *label = qobject_cast<QLabel *>(c->widget))
            label->setText(text);
        else
            return ErrBadAttribute;
        return 0;
    }
    if (attr != AttrTextFont) return ErrBadAttribute;
    QFont font = c->widget->font();
    // NIApp is a name for the application's own font family; any other name goes to Qt unchanged.
    // Only the family is replaced in the copied font, so size and weight stay as they were.
    font.setFamily(text == "NIApp" ? QApplication::font().family() : text);
    c->widget->setFont(font);
    return 0;
}

int GetCtrlAttribute(int panel, int control, int attr, std::string *value) {
    Control *c = FindControl(panel, control);
    if (!c) return ErrNoControl;
    // The three casts give null for a widget of another class, so an attribute it lacks falls
    // through to ErrBadAttribute with *value untouched. A font set as NIApp reads back as the
    // application's family name.
    auto *chart = qobject_cast<StripChart *>(c->widget);
    auto *button = qobject_cast<QAbstractButton *>(c->widget);
    auto *label = qobject_cast<QLabel *>(c->widget);
    if (attr == AttrTooltipText)
        *value = c->widget->toolTip().toStdString();
    else if (attr == AttrTopBandLabel && chart)
        *value = chart->TopBand().toStdString();
    else if (attr == AttrLabelText && button)
        *value = button->text().toStdString();
    else if (attr == AttrLabelText && label)
        *value = label->text().toStdString();
    else if (attr == AttrTextFont)
        *value = c->widget->font().family().toStdString();
    else
        return ErrBadAttribute;
    return 0;
}

} // namespace varnik::rte
