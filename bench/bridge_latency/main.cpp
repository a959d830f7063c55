// The same zoom drive started from the window's key (L), from a VISCA over IP datagram and from a
// plain VISCA packet over TCP, with the window and a camera paced at 9600 baud. Lower is better:
// the time from the packet (or key) to the first byte of the drive on the camera's wire, as a
// ratio of the slower controller's median to the key's (goal at most 1.10).
#include <QApplication>
#include <QKeyEvent>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/mainwindow.h"
#include "benchevents.h"
#include "benchstats.h"
#include "bridgebench.h"
#include "packettimes.h"
#include "startuprig.h"

namespace {

constexpr int roundsDefault = 40;
const QString teleDrive = QStringLiteral("81 01 04 07 20 FF");
const QByteArray teleBytes("\x81\x01\x04\x07\x20\xFF", 6);

}  // namespace

int main(int argc, char** argv) {
    std::printf("bridge latency: lower is better\n");
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : roundsDefault;
    StartupRig::environmentPrepare();
    realtimeSchedulingRequest();
    QApplication app(argc, argv);
    StartupRig rig(1);
    const BridgePorts ports = bridgeWindowStart(rig);
    if (ports.udp == 0) {
        return 1;
    }
    QUdpSocket udp;
    udp.bind(QHostAddress(QHostAddress::LocalHost), 0);
    QTcpSocket tcp;
    tcp.connectToHost(QHostAddress::LocalHost, ports.tcp);
    if (!tcp.waitForConnected(5000)) {
        std::fprintf(stderr, "no TCP connection\n");
        return 1;
    }
    // Replies are read and dropped as they come.
    QObject::connect(&udp, &QUdpSocket::readyRead, [&udp] {
        while (udp.hasPendingDatagrams()) {
            udp.receiveDatagram();
        }
    });
    QObject::connect(&tcp, &QTcpSocket::readyRead, [&tcp] { tcp.readAll(); });
    const auto key = [&rig](int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(rig.window(), &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
        QApplication::sendEvent(rig.window(), &release);
    };
    quint32 sequence = 0;
    const std::vector<LatencyWay> ways = {
        {"window key L", [&] { key(Qt::Key_L); }},
        {"UDP datagram",
         [&] {
             udp.writeDatagram(bridgeDatagram(teleBytes, ++sequence), QHostAddress::LocalHost,
                               ports.udp);
         }},
        {"TCP packet", [&] { tcp.write(teleBytes); }},
    };
    settle(3000);
    std::vector<double> medians;
    const bool measured = latencyRounds(
        ways, rounds, rig.cameraLog(0), teleDrive,
        [&] {
            // Stopped by the key, outside the time, then left to settle.
            key(Qt::Key_K);
            settle(250);
        },
        &medians);
    if (!measured) {
        return 1;
    }
    const double keyMedian = medians[0];
    std::printf("UDP / key %.2f, TCP / key %.2f (goal at most 1.10)\n", medians[1] / keyMedian,
                medians[2] / keyMedian);
    std::printf("ratio %.2f\n", std::max(medians[1], medians[2]) / keyMedian);
    return 0;
}
