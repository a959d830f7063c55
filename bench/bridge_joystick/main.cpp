// An IP joystick on one camera: zoom drives at 50 Hz for 10 s (direction and speed changing as a
// hand moves), each tick also asking the lens's position as such controllers poll it, then a stop;
// the window and a camera paced at 9600 baud. Lower is better: the time from the stop's datagram
// to its first byte on the wire against one exchange on the wire (a drive with its two replies),
// and the window's longest stall against one 60 Hz frame; the ratio is the larger of the two
// (goal at most 1.00). Also reported: the most entries the camera's queue held, the drives that
// reached the wire, and how many position inquiries the camera answered and how many were
// answered from its answer of the last 100 ms.
#include <QApplication>
#include <QDateTime>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>

#include "app/mainwindow.h"
#include "benchevents.h"
#include "benchstats.h"
#include "bridgebench.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "operations/cameraoperations.h"
#include "packettimes.h"
#include "startuprig.h"

namespace {

constexpr int tickMs = 20;
constexpr int driveForMs = 10000;
constexpr double frameMs = 1000.0 / 60;
// A drive or stop (6 bytes) with its acknowledgement and completion (3 bytes each).
constexpr double exchangeMs = 12 * wireByteMs;
const QString stopHex = QStringLiteral("81 01 04 07 00 FF");
const QByteArray positionInquiry("\x81\x09\x04\x47\xFF", 5);

}  // namespace

int main(int argc, char** argv) {
    std::printf("bridge joystick: lower is better\n");
    StartupRig::environmentPrepare();
    realtimeSchedulingRequest();
    QApplication app(argc, argv);
    StartupRig rig(1);
    const BridgePorts ports = bridgeWindowStart(rig);
    if (ports.udp == 0) {
        return 1;
    }
    DeviceInterface* device = rig.window()->findChild<DeviceSet*>()->slotDevice(0);
    if (!device) {
        std::fprintf(stderr, "no camera in slot 1\n");
        return 1;
    }
    QUdpSocket udp;
    udp.bind(QHostAddress(QHostAddress::LocalHost), 0);
    int replies = 0;
    QObject::connect(&udp, &QUdpSocket::readyRead, [&] {
        while (udp.hasPendingDatagrams()) {
            udp.receiveDatagram();
            ++replies;
        }
    });
    quint32 sequence = 0;
    const auto send = [&](const QByteArray& visca) {
        udp.writeDatagram(bridgeDatagram(visca, ++sequence), QHostAddress::LocalHost, ports.udp);
    };
    settle(3000);
    int linesSeen = 0;
    packetTimes(rig.cameraLog(0), stopHex, &linesSeen);
    const int logStart = int(packetLogRead(rig.cameraLog(0)).size());

    MachineProbe machine;
    StallProbe stall(&machine);
    stall.start();
    int drivesSent = 0;
    int longestQueue = 0;
    QTimer joystick;
    joystick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&joystick, &QTimer::timeout, [&] {
        // Tele for a second, then wide, at a speed that keeps changing.
        const int direction = (drivesSent * tickMs / 1000) % 2 == 0 ? 0x20 : 0x30;
        const char drive[] = {'\x81', '\x01', '\x04', '\x07', char(direction | (drivesSent % 8)),
                              '\xFF'};
        send(QByteArray(drive, 6));
        send(positionInquiry);
        ++drivesSent;
        longestQueue = std::max(longestQueue, device->queueLength());
    });
    joystick.start(tickMs);
    eventsFor(driveForMs);
    joystick.stop();
    const qint64 stopSent = QDateTime::currentMSecsSinceEpoch();
    send(QByteArray::fromHex("8101040700FF"));
    // The window's own stops come as it sees the lens reach an end; the joystick's is the last.
    eventsFor(1000);
    stall.stop();
    const std::vector<qint64> stops = packetTimes(rig.cameraLog(0), stopHex, &linesSeen);
    if (stops.empty() || stops.back() < stopSent - 10) {
        std::fprintf(stderr, "the stop never reached the camera\n");
        return 1;
    }
    const double stopMs = double(stops.back() - stopSent);
    int drivesOnWire = 0;
    const std::vector<LoggedPacket> packets = packetLogRead(rig.cameraLog(0));
    for (size_t k = size_t(logStart); k < packets.size(); ++k) {
        const QByteArray& bytes = packets[k].bytes;
        drivesOnWire +=
            packets[k].received && bytes.size() == 6 && bytes.at(3) == 0x07 && bytes.at(4) != 0x00;
    }
    const CameraOperations* operations = CameraOperations::of(device);
    std::printf("%d drives sent at %d Hz, %d reached the wire; queue held at most %d entries\n",
                drivesSent, 1000 / tickMs, drivesOnWire, longestQueue);
    std::printf("position inquiries: %d answered by the camera, %d from its last answer\n",
                operations->inquiriesAnsweredByCamera(), operations->inquiriesAnsweredHere());
    std::printf("%d replies came back; %d stops on the wire while driving\n", replies,
                int(stops.size()) - 1);
    std::printf("stop -> first byte on the wire %.1f ms, one exchange %.1f ms: %.2f\n", stopMs,
                exchangeMs, stopMs / exchangeMs);
    std::printf("window's longest stall %.1f ms, one frame %.1f ms: %.2f\n", stall.longestMs(),
                frameMs, stall.longestMs() / frameMs);
    std::printf("ratio %.2f\n", std::max(stopMs / exchangeMs, stall.longestMs() / frameMs));
    return 0;
}
