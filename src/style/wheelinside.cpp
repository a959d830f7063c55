/*
 * Tests the event's widget-local position against the widget's own rect().
 */
#include "style/wheelinside.h"

#include <QWheelEvent>
#include <QWidget>

bool wheelInside(const QWidget* widget, const QWheelEvent* event) {
    return widget->rect().contains(event->position().toPoint());
}
