/*
 * Paints each popup row by hand in one of three ways, chosen from the row's data: a line at
 * mid-height for separator data, centred dimmed text for a disabled row written as -text-, or
 * left-aligned text with a check mark before it when the row is checked. The colour of a normal
 * row depends on whether it is highlighted and enabled, and the painter's state is saved and
 * restored around all of it.
 */
#include "style/kezcomboboxitemdelegate.h"

#include <QApplication>
#include <QPainter>

#include "style/kezcombobox.h"

KezComboBoxItemDelegate::KezComboBoxItemDelegate(KezComboBox* comboBox)
    : QStyledItemDelegate(comboBox) {}

void KezComboBoxItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const QRect r = option.rect;
    const Qt::ItemFlags flags = index.model()->flags(index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const int data = index.data(Qt::UserRole).toInt();
    const bool enabled = flags.testFlag(Qt::ItemIsEnabled);

    painter->save();
    if (data == KezComboBox::SeparatorData) {
        // Midpoint of the row: top 40 and bottom 59 give y 49.
        const int y = (r.top() + r.bottom()) / 2;
        painter->setPen(QColor(55, 60, 64));
        painter->drawLine(r.left(), y, r.right(), y);
    } else if (!enabled && text.startsWith(QLatin1Char('-')) && text.endsWith(QLatin1Char('-'))) {
        painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
        painter->drawText(r, Qt::AlignCenter, text);
    } else {
        QColor colour;
        // The highlight is filled only when the row is both selected and under the pointer.
        if (option.state.testFlag(QStyle::State_Selected) &&
            option.state.testFlag(QStyle::State_MouseOver)) {
            painter->fillRect(r, option.palette.highlight());
            colour = option.palette.color(QPalette::HighlightedText);
        } else if (enabled) {
            colour = option.palette.color(QPalette::Text);
        } else {
            colour = option.palette.color(QPalette::Disabled, QPalette::Text);
        }
        if (checked) {
            QStyleOption mark;
            // The mark's box ends at x 20 and the text starts at x 22, so the two never overlap.
            mark.rect = QRect(QPoint(r.left(), r.top()), QPoint(20, r.bottom()));
            mark.state = option.state | QStyle::State_On;
            mark.palette = option.palette;
            // The mark takes the row's text colour through the Text brush of its own copy of the
            // palette.
            mark.palette.setBrush(QPalette::Text, colour);
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &mark, painter);
        }
        painter->setPen(colour);
        painter->drawText(QRect(QPoint(22, r.top()), QPoint(r.right(), r.bottom())),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    painter->restore();
}
