#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

// The wall-clock time (ms since the epoch) of the first byte of each packet a simulated camera
// received that reads as hex ("81 01 04 07 20 FF"), from its packet log (--log) at the given line
// on; linesSeen moves past the lines read.
std::vector<qint64> packetTimes(const QString& path, const QString& hex, int* linesSeen);
// The same, read every millisecond while the event loop runs, until one comes or ms ran out.
std::vector<qint64> packetTimesAwait(const QString& path, const QString& hex, int* linesSeen,
                                     int ms = 2000);

// One way of starting the packet (a key, a request, a datagram).
struct LatencyWay {
    const char* name;
    std::function<void()> start;
};
// Starts each way in turn, rounds times, each followed by between (which ends what it started):
// per way, the milliseconds from its start to the first byte of the packet on the camera's wire,
// printed as medians. False, said on standard error, when a way's packet reached the camera in
// fewer than half the rounds.
bool latencyRounds(const std::vector<LatencyWay>& ways, int rounds, const QString& path,
                   const QString& hex, const std::function<void()>& between,
                   std::vector<double>* medians);
