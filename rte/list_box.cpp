// List boxes: lines of text that the operator picks one of.
#include "rte/registry.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace varnik::rte {

using namespace detail;

namespace {

// Runs action on the control's list; the error code when it is none.
template <class Action> int WithList(int panel, int control, Action action) {
    Control *c = FindControl(panel, control);
    if (!c) return ErrNoControl;
    auto *list = qobject_cast<QListWidget *>(c->widget);
    if (!list) return ErrBadAttribute;
    // The list's own signals stay blocked until action has returned, so a change made by the
    // program does not reach slots connected to them as if the operator had picked a line.
    const QSignalBlocker quiet(list);
    return action(*list);
}

} // namespace

int InsertListItem(int panel, int control, int index, const char *label) {
    return WithList(panel, control, [&](QListWidget &list) {
        // With three items, -1 and 3 both append, 0 to 2 insert before that item, and 4 is
        // refused.
        if (!label || index < -1 || index > list.count()) return ErrBadAttribute;
        list.insertItem(index < 0 ? list.count() : index, QString::fromUtf8(label));
        return 0;
    });
}

int ClearListCtrl(int panel, int control) {
    return WithList(panel, control, [](QListWidget &list) {
        list.clear();
        return 0;
    });
}

int GetNumListItems(int panel, int control, int *count) {
    return WithList(panel, control, [&](QListWidget &list) {
        *count = list.count();
        return 0;
    });
}

int GetLabelFromIndex(int panel, int control, int index, std::string *label) {
    return WithList(panel, control, [&](QListWidget &list) {
        // item() gives null for an index outside the list, -1 included, so an empty list always
        // ends in the error and *label stays untouched.
        const QListWidgetItem *item = list.item(index);
        if (!item) return ErrBadAttribute;
        *label = item->text().toStdString();
        return 0;
    });
}

// Gives -1 with a return of 0 when no line is current, as in an empty list.
int GetCtrlIndex(int panel, int control, int *index) {
    return WithList(panel, control, [&](QListWidget &list) {
        *index = list.currentRow();
        return 0;
    });
}

int SetCtrlIndex(int panel, int control, int index) {
    return WithList(panel, control, [&](QListWidget &list) {
        if (index < -1 || index >= list.count()) return ErrBadAttribute;
        if (index < 0) {
            // Qt keeps the highlighted selection and the current row apart; GetCtrlIndex reads
            // only the latter, so both are reset.
            list.clearSelection();
            list.setCurrentRow(-1);
        } else {
            list.setCurrentRow(index);
        }
        return 0;
    });
}

} // namespace varnik::rte
