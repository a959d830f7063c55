/*
 * Keeps flags per row position in a list and falls back to selectable and enabled for any row
 * never given flags.
 */
#include "style/kezcomboboxmodel.h"

KezComboBoxModel::KezComboBoxModel(QObject* parent) : QStandardItemModel(parent) {}

Qt::ItemFlags KezComboBoxModel::flags(const QModelIndex& index) const {
    const int row = index.row();
    if (row >= 0 && row < m_rowFlags.size()) {
        return m_rowFlags.at(row);
    }
    return Qt::ItemFlags(DefaultFlags);
}

void KezComboBoxModel::setRowFlags(int row, Qt::ItemFlags flags) {
    // Pads with defaults, so setting row 5 on an empty list adds rows 0 to 5; a negative row adds
    // nothing.
    while (m_rowFlags.size() <= row) {
        m_rowFlags.append(Qt::ItemFlags(DefaultFlags));
    }
    if (row >= 0) {
        m_rowFlags[row] = flags;
    }
}
