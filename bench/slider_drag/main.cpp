// A user drags the zoom slider across its range for 3 s, a move every 8 ms, against a camera paced
// at 9600 baud. Better is higher: the zoom positions sent against the most the wire can carry in
// that time. Also reported: whether the camera ends on the slider's last position, and the longest
// stall of the window's event loop during the drag.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "app/mainwindow.h"
#include "benchevents.h"
#include "benchstats.h"
#include "panes/panecamera.h"
#include "startuprig.h"
#include "widgets/segmentslider.h"

namespace {

constexpr int dragMs = 3000;
constexpr int moveEveryMs = 8;
// A zoom position command (9 bytes) with its acknowledge and completion (3 bytes each).
constexpr double exchangeMs = (9 + 3 + 3) * wireByteMs;

// The zoom positions the camera received, in order, from its packet log.
QList<int> positionsReceived(const QString& logPath) {
    QList<int> positions;
    const QByteArray zoomDirect("\x81\x01\x04\x47", 4);
    for (const LoggedPacket& packet : packetLogRead(logPath)) {
        // 81 01 04 47 0p 0q 0r 0s FF
        if (packet.received && packet.bytes.size() == 9 && packet.bytes.startsWith(zoomDirect)) {
            int value = 0;
            for (int i = 4; i < 8; ++i) {
                value = value * 16 + (packet.bytes[i] & 0x0F);
            }
            positions << value;
        }
    }
    return positions;
}

}  // namespace

int main(int argc, char** argv) {
    StartupRig::environmentPrepare();
    // Before the cameras start, so that their processes share the policy.
    realtimeSchedulingRequest();
    QApplication app(argc, argv);
    StartupRig rig(1);
    if (!rig.connectAll()) {
        return 1;
    }
    auto* slider = rig.window()->findChild<PaneCamera*>()->findChild<SegmentSlider*>(
        QStringLiteral("zoomSlider"));
    const int before = positionsReceived(rig.cameraLog(0)).size();

    // The heartbeat sees every wait of the event loop.
    QElapsedTimer sinceBeat;
    qint64 longestStallMs = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longestStallMs = qMax(longestStallMs, sinceBeat.elapsed());
        sinceBeat.restart();
    });

    QElapsedTimer drag;
    QEventLoop loop;
    QTimer mover;
    mover.setTimerType(Qt::PreciseTimer);
    int moves = 0;
    QObject::connect(&mover, &QTimer::timeout, [&] {
        const qint64 t = drag.elapsed();
        if (t >= dragMs) {
            mover.stop();
            slider->setSliderDown(false);
            loop.quit();
            return;
        }
        // There and back across the range, as a hand sweeps it.
        const double phase = double(t) / dragMs;
        const double sweep = phase < 0.5 ? phase * 2 : 2 - phase * 2;
        slider->setValue(int(sweep * slider->maximum() * 0.97) + 7);
        ++moves;
    });
    slider->setSliderDown(true);
    drag.start();
    sinceBeat.start();
    heartbeat.start(1);
    mover.start(moveEveryMs);
    loop.exec();
    heartbeat.stop();
    const qint64 dragEnd = drag.elapsed();
    const int finalValue = slider->value();

    // Let the last position reach the camera.
    settle(500);
    const QList<int> positions = positionsReceived(rig.cameraLog(0)).mid(before);

    const double wireMost = dragEnd / exchangeMs;
    const double share = positions.size() / wireMost;
    std::printf(
        "slider moves: %d in %lld ms; zoom positions sent: %d; the wire carries at most "
        "%.1f (%.2f ms each)\n",
        moves, dragEnd, int(positions.size()), wireMost, exchangeMs);
    std::printf("last position sent: %d, slider's final value: %d: %s\n",
                positions.isEmpty() ? -1 : positions.last(), finalValue,
                !positions.isEmpty() && positions.last() == finalValue ? "same" : "DIFFERENT");
    std::printf("longest event-loop stall during the drag: %lld ms (goal under 16 ms)\n",
                longestStallMs);
    std::printf("ratio %.2f\n", share);
    return !positions.isEmpty() && positions.last() == finalValue ? 0 : 1;
}
