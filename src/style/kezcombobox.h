#pragma once

#include <QComboBox>
#include <QVariant>

// A drop-down list that marks its current row with a check mark, can hold separator rows, never
// takes keyboard focus and turns on the wheel only while the pointer is over it.
class KezComboBox : public QComboBox {
    Q_OBJECT
    // For style sheet selectors only.
    Q_PROPERTY(bool cloaked READ cloaked WRITE setCloaked)
public:
    // User data (Qt::UserRole) that marks a separator row.
    static constexpr int SeparatorData = 4242;

    explicit KezComboBox(QWidget* parent = nullptr);

    virtual void insertSeparatorRow(int index);
    // First row whose user data equals the value exactly, or -1.
    int indexOfData(const QVariant& value) const;
    // Makes the row holding the value current; a value no row holds clears the selection.
    void selectData(const QVariant& value);
    void setAllChecked(bool on);
    // A row outside the list is ignored.
    void setRowChecked(int row, bool on);

    bool cloaked() const { return m_cloaked; }
    void setCloaked(bool cloaked) { m_cloaked = cloaked; }

public slots:
    void indexHasChanged(int index);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_cloaked = false;
};
