#include "benchevents.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include "benchstats.h"

void benchSetup() {
    realtimeSchedulingRequest();
    QCoreApplication::setOrganizationName(QStringLiteral("kez-bench"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& condition, int ms) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::msleep(1);
    }
    return true;
}

void eventsFor(int ms) {
    waitFor([] { return false; }, ms);
}

std::vector<LoggedPacket> packetLogRead(const QString& path) {
    std::vector<LoggedPacket> packets;
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return packets;
    }
    while (!log.atEnd()) {
        // "date time direction XX XX ..."; notes have "--" for a direction.
        const QList<QByteArray> fields = log.readLine().simplified().split(' ');
        if (fields.size() < 4 || (fields[2] != "in" && fields[2] != "out")) {
            continue;
        }
        LoggedPacket packet{fields[2] == "in", {}};
        for (int i = 3; i < fields.size(); ++i) {
            packet.bytes.append(char(fields[i].toInt(nullptr, 16)));
        }
        packets.push_back(packet);
    }
    return packets;
}
