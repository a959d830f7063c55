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
    return qBound(4, v, 32) - 4;
}

int focusPositionOf(int v) {
    return focusPositionMax - qBound(0, v, focusPositionMax);
}

int gainIndexOf(int v) {
    return qBound(1, v, 12) - 1;
}

QString shutterTextOf(int v) {
    return QString::fromLatin1(shutterTable[qBound(0, v, int(shutterTable.size()) - 1)].text);
}
