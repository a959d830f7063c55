// Dragging the ePTZ window across the frame for 3 s, a mouse move every 8 ms, against a camera
// paced at 9600 baud: the positions that reach the wire against the most it can carry in that time,
// whether the last position reaches the camera, and the longest stall of the GUI event loop.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/mainwindow.h"
#include "benchevents.h"
#include "benchstats.h"
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "panes/paneeptz.h"
#include "panes/screenproxy.h"
#include "startuprig.h"
#include "style/kezdoublespinbox.h"

namespace {

constexpr int rounds = 3;
constexpr int dragMs = 3000;
constexpr int moveEveryMs = 8;
// One position: the 16-byte command, then the camera's acknowledge and completion of 3 bytes each,
// at ten bit times per byte.
constexpr double exchangeMs = (16 + 3 + 3) * wireByteMs;
constexpr double pi = 3.14159265358979323846;

struct Round {
    int sent = 0;
    double spanMs = 0;
    double stallMs = 0;
    bool reached = false;
    double ratio() const { return sent / (spanMs / exchangeMs); }
};

// ePTZ position commands the camera has received so far.
int positionsReceived(const QString& logPath) {
    const QByteArray position("\x81\x01\x7E\x06\x20", 5);
    const std::vector<LoggedPacket> packets = packetLogRead(logPath);
    return int(std::count_if(packets.begin(), packets.end(), [&position](const LoggedPacket& p) {
        return p.received && p.bytes.startsWith(position);
    }));
}

void mousePost(QWidget* widget, QEvent::Type type, const QPoint& pos) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QCoreApplication::postEvent(
        widget, new QMouseEvent(type, pos, widget->mapToGlobal(pos), button, held, Qt::NoModifier));
}

// The pointer's offset from the press, in screen pixels, t milliseconds into the drag: across most
// of the frame and back, ending away from where it started.
QPoint pathAt(int t) {
    return QPoint(int(std::lround(100 * std::sin(2 * pi * t / 1600.0))),
                  int(std::lround(50 * std::sin(2 * pi * t / 1100.0))));
}

Round dragRound(PaneEptz* pane, ScreenProxy* editor, DeviceInterface* device,
                const QString& logPath) {
    Round round;
    const int sentBefore = positionsReceived(logPath);
    const QRect roi = editor->roi();
    const double scale = double(editor->width()) / 3840;
    const QPoint press(int(std::lround((roi.x() + roi.width() / 2) * scale)),
                       int(std::lround((roi.y() + roi.height() / 2) * scale)));

    QElapsedTimer clock;
    clock.start();
    qint64 lastBeat = 0;
    qint64 longestGap = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastBeat);
        lastBeat = now;
    });

    int moves = 0;
    qint64 firstMoveNs = -1;
    QTimer mover;
    mover.setTimerType(Qt::PreciseTimer);
    QObject::connect(&mover, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (firstMoveNs < 0) {
            firstMoveNs = now;
        }
        const int t = int((now - firstMoveNs) / 1000000);
        ++moves;
        if (t >= dragMs) {
            mover.stop();
            mousePost(editor, QEvent::MouseButtonRelease, press + pathAt(dragMs));
            return;
        }
        mousePost(editor, QEvent::MouseMove, press + pathAt(t));
    });

    mousePost(editor, QEvent::MouseButtonPress, press);
    QCoreApplication::processEvents();
    lastBeat = clock.nsecsElapsed();
    heartbeat.start(1);
    mover.start(moveEveryMs);
    while (mover.isActive()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();
    heartbeat.stop();
    round.stallMs = std::max<qint64>(longestGap - 1000000, 0) / 1e6;

    const EptWords last = pane->eptPositionFromPixels(
        int(pane->findChild<KezDoubleSpinBox*>(QStringLiteral("xSpinBox"))->value()),
        int(pane->findChild<KezDoubleSpinBox*>(QStringLiteral("ySpinBox"))->value()));
    // The worker puts each position it has sent into the cache.
    int pan = -1;
    int tilt = -1;
    while (clock.elapsed() < dragMs + 5000) {
        viscaGet(device, visca_ept_position, pan, tilt, true);
        if ((pan & 0xFFFF) == last.pan && (tilt & 0xFFFF) == last.tilt) {
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
    round.spanMs = (clock.nsecsElapsed() - firstMoveNs) / 1e6;
    // What the camera itself reports now.
    pan = -1;
    tilt = -1;
    viscaGet(device, visca_ept_position, pan, tilt, false);
    round.reached = (pan & 0xFFFF) == last.pan && (tilt & 0xFFFF) == last.tilt;
    round.sent = positionsReceived(logPath) - sentBefore;
    std::printf(
        "drag: %d moves, %d positions sent in %.0f ms (the wire allows %.1f), longest stall "
        "%.1f ms, last position (%d, %d) %s\n",
        moves, round.sent, round.spanMs, round.spanMs / exchangeMs, round.stallMs, last.pan,
        last.tilt, round.reached ? "reached the camera" : "MISSING at the camera");
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    StartupRig::environmentPrepare();
    QApplication app(argc, argv);
    std::printf(
        "roi_drag: positions sent / the most the 9600-baud wire allows, higher is better "
        "(goal at least 0.90); longest event-loop stall, lower is better (goal under "
        "16 ms)\n");
    StartupRig rig(1);
    if (!rig.connectAll()) {
        return 1;
    }
    MainWindow* window = rig.window();
    window->slot_selectPaneEptz();
    auto* pane = window->findChild<PaneEptz*>();
    auto* editor = pane->findChild<ScreenProxy*>();
    pane->findChild<QPushButton*>(QStringLiteral("onOffButton"))->click();
    if (!editor->roiEditable) {
        std::fprintf(stderr, "roi_drag: ePTZ did not switch on\n");
        return 1;
    }
    // Showing the pane lets its zoom slider follow the lens for 2.4 s; the drags come after.
    eventsFor(2600);
    DeviceInterface* device = window->findChild<DeviceSet*>()->currentDevice();
    std::printf(
        "one position on the wire: %.2f ms (22 bytes); a mouse move every %d ms for %d ms\n",
        exchangeMs, moveEveryMs, dragMs);

    std::vector<double> ratios;
    std::vector<double> stalls;
    bool allReached = true;
    auto* centre = pane->findChild<QPushButton*>(QStringLiteral("navCenter"));
    for (int i = 0; i < rounds; ++i) {
        centre->click();
        eventsFor(300);
        const Round round = dragRound(pane, editor, device, rig.cameraLog(0));
        ratios.push_back(round.ratio());
        stalls.push_back(round.stallMs);
        allReached = allReached && round.reached;
    }
    std::printf(
        "median of %d drags: positions sent / wire allows %.3f, longest stall %.1f ms; "
        "last position reached the camera: %s\n",
        rounds, median(ratios), median(stalls), allReached ? "always" : "NOT always");
    std::printf("ratio %.2f\n", median(ratios));
    return allReached ? 0 : 1;
}
