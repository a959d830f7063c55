#include "panes/valueconversions.h"

#include <QtGlobal>

#include <cmath>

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
