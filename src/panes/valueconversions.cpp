#include "panes/valueconversions.h"
#include "widgets/sliderkind.h"

#include <QtGlobal>

#include <cmath>
#include <cstdint>

namespace {

// The camera's range on either side of the centre, in words.
constexpr int eptWordMax = 16383;
// The first step off the centre on the negative side, in words.
constexpr int eptPanFirstNegative = -102;
constexpr int eptTiltFirstNegative = -126;
constexpr int eptPanSteps = 160;
constexpr int eptTiltSteps = 120;
constexpr double eptPanStepPixels = 6.0;
constexpr double eptTiltStepPixels = 4.5;

// Pixels of one camera word. Negative words count their steps from the side's first step, so a
// word between that step and the centre shows at the centre or one step off it, whichever is
// nearer.
int eptPixelsOfWord(int word, int firstNegative, int steps, double stepPixels) {
    const int signedWord = qBound(-eptWordMax, int(int16_t(uint16_t(word))), eptWordMax);
    if (signedWord < 0) {
        const double c = double(firstNegative - signedWord) / (eptWordMax + firstNegative);
        return int(nearest(1 + (steps - 1) * c) * stepPixels);
    }
    return int(nearest(-steps * double(signedWord) / eptWordMax) * stepPixels);
}

// The camera word of a pixel offset, as the camera is sent it: the 16-bit form.
int eptWordOfPixels(int pixels, int firstNegative, int steps, double stepPixels) {
    const int step = nearest(pixels / stepPixels);
    if (step <= 0) {
        return nearest(double(eptWordMax) * step / -steps);
    }
    const double g = double(step - 1) / (steps - 1);
    return nearest((65536 + firstNegative) * (1 - g) + (65536 - eptWordMax) * g);
}

}  // namespace

int zoomKindOf(int zoomMode) {
    return zoomMode == zoomModeDigital ? sliderkind::zoomDigital
           : zoomMode == zoomModeSuper ? sliderkind::zoomSuper
                                       : sliderkind::zoomOptical;
}

int irisIndexOf(int v) {
    const int wanted = qBound(0, v, irisTable.back());
    for (int position = 0; position < int(irisTable.size()); ++position) {
        if (irisTable[position] >= wanted) {
            return position;
        }
    }
    return 0;
}

int brightIndexOf(int v) {
    return qBound(4, v, brightPositionMax + 4) - 4;
}

int focusPositionOf(int v) {
    return focusPositionMax - qBound(0, v, focusPositionMax);
}

int gainIndexOf(int v) {
    return qBound(1, v, gainPositionMax + 1) - 1;
}

QString shutterTextOf(int v) {
    return QString::fromLatin1(shutterTable[qBound(0, v, int(shutterTable.size()) - 1)].text);
}

int irisValueOf(int position) {
    return irisTable[qBound(0, position, int(irisTable.size()) - 1)];
}

int brightValueOf(int position) {
    const int p = qBound(0, position, brightPositionMax);
    return p == 0 ? 0 : p + 4;
}

int gainValueOf(int position) {
    return qBound(0, position, gainPositionMax) + 1;
}

int focusValueOf(int position) {
    return focusPositionMax - qBound(0, position, focusPositionMax);
}

QPoint spotPositionToCamera(int left, int top, bool flipped) {
    if (flipped) {
        left = spotLeftMax - left;
        top = spotTopMax - top;
    }
    const int column = int(std::trunc((1.0 - double(left) / spotLeftMax) * spotGridMax + 0.5));
    const int row = int(std::trunc((1.0 - double(top) / spotTopMax) * spotGridMax + 0.5));
    // A region resized with Shift held can put its corner beyond the grid's reach.
    return QPoint(qBound(0, column, spotGridMax), qBound(0, row, spotGridMax));
}

QPoint spotPositionFromCamera(int column, int row, bool flipped) {
    column = qBound(0, column, spotGridMax);
    row = qBound(0, row, spotGridMax);
    int left = int(std::trunc(double(spotGridMax - column) / spotGridMax * spotLeftMax + 0.5));
    int top = int(std::trunc(double(spotGridMax - row) / spotGridMax * spotTopMax + 0.5));
    if (flipped) {
        left = spotLeftMax - left;
        top = spotTopMax - top;
    }
    return QPoint(left, top);
}

QPoint eptPixelsOf(int pan, int tilt, bool flipped) {
    const QPoint pixels(
        eptPixelsOfWord(pan, eptPanFirstNegative, eptPanSteps, eptPanStepPixels),
        eptPixelsOfWord(tilt, eptTiltFirstNegative, eptTiltSteps, eptTiltStepPixels));
    return flipped ? -pixels : pixels;
}

EptWords eptWordsOf(int x, int y, bool flipped) {
    const int sign = flipped ? -1 : 1;
    return {eptWordOfPixels(sign * x, eptPanFirstNegative, eptPanSteps, eptPanStepPixels),
            eptWordOfPixels(sign * y, eptTiltFirstNegative, eptTiltSteps, eptTiltStepPixels)};
}

int nearest(double v) {
    return int(std::lround(v));
}
