#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// The wall-clock time (ms since the epoch) of the first byte of each packet a simulated camera
// received that reads as hex ("81 01 04 07 20 FF"), from its packet log (--log) at the given line
// on; linesSeen moves past the lines read.
std::vector<qint64> packetTimes(const QString& path, const QString& hex, int* linesSeen);
// The same, read every millisecond while the event loop runs, until one comes or ms ran out.
std::vector<qint64> packetTimesAwait(const QString& path, const QString& hex, int* linesSeen,
                                     int ms = 2000);
