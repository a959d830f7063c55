#include "panes/valueconversions.h"

#include <QtGlobal>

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
