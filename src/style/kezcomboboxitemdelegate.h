#pragma once

#include <QStyledItemDelegate>

class KezComboBox;

// Paints the popup rows of a KezComboBox: separator lines, centred "-heading-" rows, and a check
// mark before the current entry.
class KezComboBoxItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KezComboBoxItemDelegate(KezComboBox* comboBox);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
