#pragma once

#include <QList>
#include <QStandardItemModel>

// The model of a KezComboBox: rows are selectable and enabled unless given flags of their own.
class KezComboBoxModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int DefaultFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;

    explicit KezComboBoxModel(QObject* parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Rows keep their flags by position: rows inserted later do not move them.
    virtual void setRowFlags(int row, Qt::ItemFlags flags);

private:
    QList<Qt::ItemFlags> m_rowFlags;
};
