#pragma once

#include <QString>

// Zoom factor of a zoom position; kind 1 (super zoom) follows its own curve, every other kind the
// optical-plus-digital one.
double zoomMagnification(int position, int kind);

// Display text of a slider value of the given slider kind, as shown on the handle and in the
// status line.
QString valueText(int value, int kind);
