#pragma once

#include <QDoubleSpinBox>

// A numeric field that steps on the wheel only while the pointer is over it.
class KezDoubleSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit KezDoubleSpinBox(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// Shows a camera value without sending it back: signals are blocked for the write, and a box that
// was already blocked stays blocked.
void spinBoxSetQuiet(QDoubleSpinBox* box, double value);
