/*
 * Builds a combo box on its own model, list view and painting delegate, and keeps the check mark
 * on the current row only: every change of current index unchecks all rows, then checks the new
 * one. Rows are looked up by their Qt::UserRole data.
 */
#include "style/kezcombobox.h"

#include <QListView>
#include <QStandardItem>
#include <QWheelEvent>

#include "style/kezcomboboxitemdelegate.h"
#include "style/kezcomboboxmodel.h"
#include "style/wheelinside.h"

KezComboBox::KezComboBox(QWidget* parent) : QComboBox(parent) {
    setModel(new KezComboBoxModel(this));
    setView(new QListView(this));
    setItemDelegate(new KezComboBoxItemDelegate(this));
    setMaxVisibleItems(100);
    setFocusPolicy(Qt::NoFocus);
    // qOverload picks the int form of the overloaded currentIndexChanged signal.
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &KezComboBox::indexHasChanged);
}

void KezComboBox::insertSeparatorRow(int index) {
    // A separator is an empty row whose user data is SeparatorData; the delegate draws it as a
    // line because of that value.
    insertItem(index, QString(), SeparatorData);
}

int KezComboBox::indexOfData(const QVariant& value) const {
    return findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void KezComboBox::selectData(const QVariant& value) {
    setCurrentIndex(indexOfData(value));
}

void KezComboBox::setAllChecked(bool on) {
    for (int row = 0; row < count(); ++row) {
        setRowChecked(row, on);
    }
}

void KezComboBox::setRowChecked(int row, bool on) {
    // Rows are reached through QStandardItemModel; with another model, or a row out of range such
    // as -1, item is null and nothing changes.
    auto* items = qobject_cast<QStandardItemModel*>(model());
    QStandardItem* item = items ? items->item(row) : nullptr;
    if (!item) {
        return;
    }
    item->setCheckable(on);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void KezComboBox::indexHasChanged(int index) {
    // Clearing every row first means an index of -1 leaves no row checked.
    setAllChecked(false);
    setRowChecked(index, true);
}

void KezComboBox::wheelEvent(QWheelEvent* event) {
    // When wheelInside is false the event is accepted without changing the value, so it is not
    // passed on to the parent widget.
    if (wheelInside(this, event)) {
        QComboBox::wheelEvent(event);
    } else {
        event->accept();
    }
}
