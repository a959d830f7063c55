/*
 * Finds when a simulated camera received a given packet by reading its log, and times how long
 * each of several ways of sending that packet takes to reach the camera. packetTimes rereads the
 * whole log on each call and advances a line cursor. packetTimesAwait polls it on a 1 ms timer in
 * a local event loop. latencyRounds drives the rounds and prints medians.
 */
#include "packettimes.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "benchevents.h"
#include "benchstats.h"

std::vector<qint64> packetTimes(const QString& path, const QString& hex, int* linesSeen) {
    QFile file(path);
    std::vector<qint64> times;
    // An unreadable log gives no times and leaves linesSeen unchanged.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return times;
    }
    // "yyyy-MM-dd HH:mm:ss.zzz in 81 01 ...", logged as the last byte arrives.
    const QRegularExpression logged(
        QStringLiteral("^(\\S+ \\S+) in %1$").arg(QRegularExpression::escape(hex)));
    // The log time marks the last byte, so the wire time is subtracted: "81 01 04 07 20 FF" is 6
    // bytes, 6 × 1.0417 = 6.25 ms, rounded to 6.
    const double packetMs = double(hex.split(QLatin1Char(' ')).size()) * wireByteMs;
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    // The last element follows the final newline and may be a line still being written, so it is
    // left for a later call.
    for (int i = *linesSeen; i < lines.size() - 1; ++i) {
        const QRegularExpressionMatch match = logged.match(lines[i].simplified());
        if (match.hasMatch()) {
            const QDateTime at =
                QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            times.push_back(at.toMSecsSinceEpoch() - qint64(packetMs + 0.5));
        }
    }
    *linesSeen = std::max(0, int(lines.size()) - 1);
    return times;
}

std::vector<qint64> packetTimesAwait(const QString& path, const QString& hex, int* linesSeen,
                                     int ms) {
    std::vector<qint64> times;
    QEventLoop loop;
    QTimer poll;
    // The loop ends at the first match, or when ms runs out with an empty list.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        times = packetTimes(path, hex, linesSeen);
        if (!times.empty()) {
            loop.quit();
        }
    });
    poll.start(1);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return times;
}

bool latencyRounds(const std::vector<LatencyWay>& ways, int rounds, const QString& path,
                   const QString& hex, const std::function<void()>& between,
                   std::vector<double>* medians) {
    int linesSeen = 0;
    // Skips everything already logged, so only packets sent after a start are counted.
    packetTimes(path, hex, &linesSeen);
    std::vector<std::vector<double>> latency(ways.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t way = 0; way < ways.size(); ++way) {
            // Wall-clock time, to compare with the log's timestamps.
            const qint64 start = QDateTime::currentMSecsSinceEpoch();
            ways[way].start();
            const std::vector<qint64> times = packetTimesAwait(path, hex, &linesSeen);
            if (!times.empty()) {
                latency[way].push_back(double(times.front() - start));
            }
            between();
            // Out of step with the idle camera's check every 600 ms, which no way should keep
            // meeting.
            settle(QRandomGenerator::global()->bounded(200));
            // Drops matches logged during between and the pause, so they are not taken for the
            // next way's packet.
            packetTimes(path, hex, &linesSeen);
        }
    }
    medians->clear();
    for (size_t way = 0; way < ways.size(); ++way) {
        // Integer half: with 5 rounds, 2 arrivals are enough.
        if (int(latency[way].size()) < rounds / 2) {
            std::fprintf(stderr, "%s: only %d of %d packets reached the camera\n", ways[way].name,
                         int(latency[way].size()), rounds);
            return false;
        }
        medians->push_back(median(latency[way]));
        std::printf("%s -> first byte of %s: median %.1f ms over %d rounds\n", ways[way].name,
                    qPrintable(hex), medians->back(), int(latency[way].size()));
    }
    return true;
}
