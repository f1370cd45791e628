// Table cells and labels. Cells hold unsigned 16-bit numbers that the
// operator edits in place.
#include "rte/registry.h"

#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>

namespace varnik::rte {

using namespace detail;

namespace {

QTableWidget *FindTable(int panel, int control) {
    Control *c = FindControl(panel, control);
    return c ? qobject_cast<QTableWidget *>(c->widget) : nullptr;
}

QTableWidgetItem *FindCell(int panel, int control, Point cell) {
    QTableWidget *t = FindTable(panel, control);
    return t ? t->item(cell.y - 1, cell.x - 1) : nullptr;
}

QTableWidgetItem *FindHeader(int panel, int control, Qt::Orientation o, int index) {
    QTableWidget *t = FindTable(panel, control);
    if (!t) return nullptr;
    const int count = o == Qt::Horizontal ? t->columnCount() : t->rowCount();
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

// Marks a cell whose value does not fit, with the reason as its tooltip.
void CheckCell(QTableWidgetItem *item, CellCheck check) {
    const char *reason =
        check ? check(item->column() + 1, item->data(Qt::EditRole).toInt()) : nullptr;
    item->setBackground(reason ? QBrush(ToQColor(MarkedCellColor)) : QBrush());
    item->setToolTip(reason ? QString::fromUtf8(reason) : QString());
}

} // namespace

Point MakePoint(int x, int y) {
    return Point{x, y};
}

int GetTableCellVal(int panel, int control, Point cell, uint16_t *value) {
    QTableWidgetItem *item = FindCell(panel, control, cell);
    if (!item) return ErrNoControl;
    *value = static_cast<uint16_t>(item->data(Qt::EditRole).toInt());
    return 0;
}

int SetTableCellVal(int panel, int control, Point cell, int value) {
    QTableWidgetItem *item = FindCell(panel, control, cell);
    if (!item) return ErrNoControl;
    item->setData(Qt::EditRole, std::clamp(value, 0, 0xFFFF));
    return 0;
}

int SetTableRowAttribute(int panel, int control, int row, int attr, int value) {
    QTableWidgetItem *header = FindHeader(panel, control, Qt::Vertical, row);
    if (!header) return ErrNoControl;
    if (attr != AttrLabelColor) return ErrBadAttribute;
    header->setForeground(ToQColor(value));
    header->setData(Qt::UserRole, value);
    return 0;
}

int GetTableRowAttribute(int panel, int control, int row, int attr, int *value) {
    QTableWidgetItem *header = FindHeader(panel, control, Qt::Vertical, row);
    if (!header) return ErrNoControl;
    if (attr != AttrLabelColor) return ErrBadAttribute;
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

int SetTableCellCheck(int panel, int control, CellCheck check) {
    QTableWidget *t = FindTable(panel, control);
    if (!t) return ErrNoControl;
    FindControl(panel, control)->cellCheck = check;
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            CheckCell(t->item(r, c), check);
    return 0;
}

namespace detail {

// Marking a cell changes other roles of it than its value, so it checks nothing again.
void WatchCells(int panel, int control, QTableWidget *table) {
    QObject::connect(table->model(), &QAbstractItemModel::dataChanged, table,
                     [=](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                         Control *c = FindControl(panel, control);
                         if (!c || !c->cellCheck) return;
                         if (!roles.isEmpty() && !roles.contains(Qt::EditRole)) return;
                         for (int r = from.row(); r <= to.row(); ++r)
                             for (int col = from.column(); col <= to.column(); ++col)
                                 CheckCell(table->item(r, col), c->cellCheck);
                     });
}

// Cells edit as numbers from 0 to 65535.
class U16Delegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override {
        auto *editor = new QSpinBox(parent);
        editor->setRange(0, 0xFFFF);
        editor->setButtonSymbols(QAbstractSpinBox::NoButtons);
        editor->setFrame(false);
        return editor;
    }
    void Confirm(QWidget *editor) {
        emit commitData(editor);
        emit closeEditor(editor);
    }
};

void MakeU16Table(QTableWidget *table) {
    table->setItemDelegate(new U16Delegate(table));
}

void ConfirmCellEditor(QWidget *editor) {
    QWidget *viewport = editor->parentWidget();
    auto *table = viewport ? qobject_cast<QTableWidget *>(viewport->parentWidget()) : nullptr;
    if (auto *delegate = table ? dynamic_cast<U16Delegate *>(table->itemDelegate()) : nullptr)
        delegate->Confirm(editor);
}

} // namespace detail

} // namespace varnik::rte
