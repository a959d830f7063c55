#pragma once

#include <QList>
#include <QMap>
#include <QMenu>

// A menu whose checkable items carry integer data and are found by it.
class KezMenu : public QMenu {
    Q_OBJECT
public:
    explicit KezMenu(QWidget* parent = nullptr);
    ~KezMenu() override;

    QAction* addItem(const QString& text, int data);
    QAction* addSeparatorItem();

    // Indexes in increasing order; separators carry no data and never match.
    QList<int> itemIndexesOfData(int data) const;
    // Checks or unchecks the first item holding the data, or every such item when all is true.
    void setCheckedByData(int data, bool checked, bool all = false);

signals:
    void currentIndexChanged(int index);

private:
    QAction* record(QAction* action);
    static bool holds(const QAction* action, int data);

    QMap<int, QAction*> m_items;
    int m_nextIndex = 0;
};
