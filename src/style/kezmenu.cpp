/*
 * Adds checkable actions carrying integer data, and separators, to the menu, recording each under
 * a running index so callers can find actions and check them by their data.
 */
#include "style/kezmenu.h"

KezMenu::KezMenu(QWidget* parent) : QMenu(parent) {}

KezMenu::~KezMenu() {
    // The records are emptied before clear() removes the actions, so m_items holds no pointer to
    // an action that is gone.
    m_items.clear();
    clear();
}

QAction* KezMenu::addItem(const QString& text, int data) {
    QAction* action = addAction(text);
    action->setCheckable(true);
    action->setData(data);
    return record(action);
}

QAction* KezMenu::addSeparatorItem() {
    return record(addSeparator());
}

QList<int> KezMenu::itemIndexesOfData(int data) const {
    QList<int> indexes;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (holds(it.value(), data)) {
            indexes.append(it.key());
        }
    }
    return indexes;
}

void KezMenu::setCheckedByData(int data, bool checked, bool all) {
    // With all false, only the first matching action found changes.
    for (QAction* action : qAsConst(m_items)) {
        if (holds(action, data)) {
            action->setChecked(checked);
            if (!all) {
                return;
            }
        }
    }
}

QAction* KezMenu::record(QAction* action) {
    m_items.insert(m_nextIndex++, action);
    return action;
}

bool KezMenu::holds(const QAction* action, int data) {
    const QVariant value = action->data();
    // An action without data, such as a separator, never matches, not even data 0, which an
    // invalid QVariant's toInt would otherwise give.
    return value.isValid() && value.toInt() == data;
}
