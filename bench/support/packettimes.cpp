#include "packettimes.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

#include <algorithm>

#include "benchstats.h"

std::vector<qint64> packetTimes(const QString& path, const QString& hex, int* linesSeen) {
    QFile file(path);
    std::vector<qint64> times;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return times;
    }
    // "yyyy-MM-dd HH:mm:ss.zzz in 81 01 ...", logged as the last byte arrives.
    const QRegularExpression logged(
        QStringLiteral("^(\\S+ \\S+) in %1$").arg(QRegularExpression::escape(hex)));
    const double packetMs = double(hex.split(QLatin1Char(' ')).size()) * wireByteMs;
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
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
