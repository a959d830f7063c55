#pragma once

class QWheelEvent;
class QWidget;

// True when the wheel event's position, rounded to whole pixels, lies inside the widget. A wheel
// turned elsewhere (a scrolled parent dragging a field under a still pointer) must change nothing.
bool wheelInside(const QWidget* widget, const QWheelEvent* event);
