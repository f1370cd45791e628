// Table cells and labels. Cells hold unsigned 16-bit numbers that the
// operator edits in place.
#include "rte/registry.h"

#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <vector>

namespace varnik::rte {

using namespace detail;

namespace {

// Null both for an unknown control and for one that is not a table; callers answer either with
// ErrNoControl.
QTableWidget *FindTable(int panel, int control) {
    Control *c = FindControl(panel, control);
    return c ? qobject_cast<QTableWidget *>(c->widget) : nullptr;
}

// Cells are named by column x and row y from 1, while Qt takes the row first and counts from 0:
// {3, 2} becomes item(1, 2). Null when the cell is out of range or has no item.
QTableWidgetItem *FindCell(int panel, int control, Point cell) {
    QTableWidget *t = FindTable(panel, control);
    return t ? t->item(cell.y - 1, cell.x - 1) : nullptr;
}

// Finds the header item of a row or column counted from 1, and makes it when Qt has none yet. The
// getters can therefore create an item as well.
QTableWidgetItem *FindHeader(int panel, int control, Qt::Orientation o, int index) {
    QTableWidget *t = FindTable(panel, control);
    if (!t) return nullptr;
    const int count = o == Qt::Horizontal ? t->columnCount() : t->rowCount();
    // Checked before an item is made, because the table takes ownership only of items set at a
    // valid index.
    if (index < 1 || index > count) return nullptr;
    auto item =
        o == Qt::Horizontal ? t->horizontalHeaderItem(index - 1) : t->verticalHeaderItem(index - 1);
    if (!item) {
        item = new QTableWidgetItem;
        if (o == Qt::Horizontal)
            t->setHorizontalHeaderItem(index - 1, item);
        else
            t->setVerticalHeaderItem(index - 1, item);
    }
    return item;
}

// The values of a table row, columns from 1 at index 0.
std::vector<uint16_t> RowValues(QTableWidget *table, int row) {
    // Starts as zeros, so a cell without an item counts as 0 and the columns keep their places.
    std::vector<uint16_t> values(static_cast<size_t>(table->columnCount()));
    for (int c = 0; c < table->columnCount(); ++c)
        if (const QTableWidgetItem *item = table->item(row, c))
            values[static_cast<size_t>(c)] =
                static_cast<uint16_t>(item->data(Qt::EditRole).toInt());
    return values;
}

// Tints the cells of a row that the check marks, and gives each its note as tooltip.
void CheckRow(QTableWidget *table, int row, CellCheck check) {
    const std::vector<uint16_t> values = RowValues(table, row);
    for (int c = 0; c < table->columnCount(); ++c) {
        QTableWidgetItem *item = table->item(row, c);
        if (!item) continue;
        // The check gets the whole row, so it can judge a cell by its neighbours; the cell's own
        // value is values[column - 1]. Without a check, a default note replaces what the last
        // check left.
        const CellNote note = check ? check(c + 1, row + 1, values) : CellNote{};
        item->setBackground(note.marked ? QBrush(ToQColor(MarkedCellColor)) : QBrush());
        item->setToolTip(QString::fromUtf8(note.text.c_str()));
    }
}

void CheckAllRows(QTableWidget *table, CellCheck check) {
    for (int r = 0; r < table->rowCount(); ++r)
        CheckRow(table, r, check);
}

} // namespace

Point MakePoint(int x, int y) {
    return Point{x, y};
}

// On failure *value is left untouched.
int GetTableCellVal(int panel, int control, Point cell, uint16_t *value) {
    QTableWidgetItem *item = FindCell(panel, control, cell);
    if (!item) return ErrNoControl;
    *value = static_cast<uint16_t>(item->data(Qt::EditRole).toInt());
    return 0;
}

int SetTableCellVal(int panel, int control, Point cell, int value) {
    QTableWidgetItem *item = FindCell(panel, control, cell);
    if (!item) return ErrNoControl;
    // Numbers out of range are pulled to the nearest end: -5 is stored as 0 and 70000 as 65535. A
    // changed value has its row checked again through WatchCells, but raises no commit event.
    item->setData(Qt::EditRole, std::clamp(value, 0, 0xFFFF));
    return 0;
}

int SetTableRowAttribute(int panel, int control, int row, int attr, int value) {
    QTableWidgetItem *header = FindHeader(panel, control, Qt::Vertical, row);
    if (!header) return ErrNoControl;
    if (attr != AttrLabelColor) return ErrBadAttribute;
    header->setForeground(ToQColor(value));
    // The number is kept beside the brush so that GetTableRowAttribute can hand back exactly what
    // was set.
    header->setData(Qt::UserRole, value);
    return 0;
}

int GetTableRowAttribute(int panel, int control, int row, int attr, int *value) {
    QTableWidgetItem *header = FindHeader(panel, control, Qt::Vertical, row);
    if (!header) return ErrNoControl;
    if (attr != AttrLabelColor) return ErrBadAttribute;
    // A row whose color was never set has no stored number and reads as 0.
    const QVariant v = header->data(Qt::UserRole);
    *value = v.isValid() ? v.toInt() : 0;
    return 0;
}

int SetTableColumnAttribute(int panel, int control, int column, int attr, const char *value) {
    QTableWidgetItem *header = FindHeader(panel, control, Qt::Horizontal, column);
    if (!header) return ErrNoControl;
    if (attr != AttrLabelText) return ErrBadAttribute;
    header->setText(QString::fromUtf8(value));
    return 0;
}

int GetTableColumnAttribute(int panel, int control, int column, int attr, std::string *value) {
    QTableWidgetItem *header = FindHeader(panel, control, Qt::Horizontal, column);
    if (!header) return ErrNoControl;
    if (attr != AttrLabelText) return ErrBadAttribute;
    *value = header->text().toStdString();
    return 0;
}

// Replaces the earlier check and applies the new one to every row at once; a null check takes the
// marks' rule away.
int SetTableCellCheck(int panel, int control, CellCheck check) {
    QTableWidget *t = FindTable(panel, control);
    if (!t) return ErrNoControl;
    // FindTable has just found this control, so the second lookup cannot be null.
    FindControl(panel, control)->cellCheck = check;
    CheckAllRows(t, check);
    return 0;
}

// For a check whose answer depends on more than the cells: such a change sends no dataChanged, so
// nothing else would run it again.
int RecheckTableCells(int panel, int control) {
    QTableWidget *t = FindTable(panel, control);
    if (!t) return ErrNoControl;
    CheckAllRows(t, FindControl(panel, control)->cellCheck);
    return 0;
}

namespace detail {

// Marking a cell changes other roles of it than its value, so it checks nothing again.
void WatchCells(int panel, int control, QTableWidget *table) {
    // The table is the context object, so the connection ends with it. The control is looked up by
    // its numbers at each change, which also picks up the check that is set at that moment.
    QObject::connect(table->model(), &QAbstractItemModel::dataChanged, table,
                     [=](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                         Control *c = FindControl(panel, control);
                         if (!c || !c->cellCheck) return;
                         // Qt sends an empty list of roles when anything may have changed, so that
                         // counts as a change of value.
                         if (!roles.isEmpty() && !roles.contains(Qt::EditRole)) return;
                         // Whole rows are checked, not just the changed columns, since one value
                         // can alter the marks of its neighbours.
                         for (int r = from.row(); r <= to.row(); ++r)
                             CheckRow(table, r, c->cellCheck);
                     });
}

// Cells edit as numbers from 0 to 65535. A value the operator enters raises
// the table's commit event, with the cell's row and column (from 1).
class U16Delegate : public QStyledItemDelegate {
  public:
    U16Delegate(int panel, int control, QObject *parent)
        : QStyledItemDelegate(parent), panel_(panel), control_(control) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override {
        auto *editor = new QSpinBox(parent);
        editor->setRange(0, 0xFFFF);
        editor->setButtonSymbols(QAbstractSpinBox::NoButtons);
        editor->setFrame(false);
        return editor;
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override {
        // The value is stored before the event is raised, so a handler that reads the cell gets
        // the new number. The event comes even when the operator confirms the same number.
        QStyledItemDelegate::setModelData(editor, model, index);
        RaiseCtrlEvent(panel_, control_, EventCommit, index.row() + 1, index.column() + 1);
    }
    // The order matters: the view answers commitData by calling setModelData, which still needs
    // the editor, and closeEditor then ends the edit.
    void Confirm(QWidget *editor) {
        emit commitData(editor);
        emit closeEditor(editor);
    }

  private:
    int panel_, control_;
};

void MakeU16Table(int panel, int control, QTableWidget *table) {
    // A view does not own its delegate; the table is given as parent so that the delegate is
    // deleted with it.
    table->setItemDelegate(new U16Delegate(panel, control, table));
}

void ConfirmCellEditor(QWidget *editor) {
    // A cell editor is a child of the table's viewport, so the table is two parents up. A widget
    // placed elsewhere is ignored.
    QWidget *viewport = editor->parentWidget();
    auto *table = viewport ? qobject_cast<QTableWidget *>(viewport->parentWidget()) : nullptr;
    // The delegate class has no Q_OBJECT, so qobject_cast could not tell it apart.
    if (auto *delegate = table ? dynamic_cast<U16Delegate *>(table->itemDelegate()) : nullptr)
        delegate->Confirm(editor);
}

} // namespace detail

} // namespace varnik::rte
