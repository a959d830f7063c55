/*
 * Lets the wheel step the value only when wheelInside allows it, and writes values without
 * emitting signals.
 */
#include "style/kezdoublespinbox.h"

#include <QWheelEvent>

#include "style/wheelinside.h"

KezDoubleSpinBox::KezDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {}

void KezDoubleSpinBox::wheelEvent(QWheelEvent* event) {
    if (wheelInside(this, event)) {
        QDoubleSpinBox::wheelEvent(event);
    } else {
        event->accept();
    }
}

void spinBoxSetQuiet(QDoubleSpinBox* box, double value) {
    // blockSignals returns the earlier state, which is put back afterwards rather than simply
    // unblocking.
    const bool wasBlocked = box->blockSignals(true);
    box->setValue(value);
    box->blockSignals(wasBlocked);
}
