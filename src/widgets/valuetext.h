#pragma once

#include <QString>

#include "widgets/sliderkind.h"

// Zoom factor of a zoom position; the super zoom kind follows its own curve, every other kind the
// optical-plus-digital one.
double zoomMagnification(int position, int kind);

// Display text of a slider value of the given slider kind, as shown on the handle and in the
// status line.
QString valueText(int value, int kind);
