// A virtual joystick's Z axis deflected fully, held, then let go, many times, with the main window
// and a camera paced at 9600 baud. Lower is better: the time from the axis change to the first
// byte of the zoom drive on the wire, against the poll period plus the wire time of the position
// read the zoom group makes before the drive. Also reported: the time to the stop after the
// release, and whether every release ended with a stop and no drive after it.
#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "benchevents.h"
#include "benchstats.h"
#include "control/sdljoystick.h"
#include "startuprig.h"
#include "virtualjoystick.h"

namespace {

constexpr int rounds = 60;
constexpr int zAxis = 2;
constexpr double pollMs = 50;
// The zoom position inquiry before a drive: 5 bytes out, 7 back.
constexpr double positionReadMs = 12 * wireByteMs;
// A zoom drive or stop command: 81 01 04 07 xx FF.
constexpr double driveBytes = 6;

// Zoom drive commands the camera received, with the wall-clock time of their first byte.
struct Drive {
    qint64 firstByteMs;
    bool stop;
};

class CameraLog {
public:
    explicit CameraLog(const QString& path) : file(path) {}

    // The drives logged since the last call.
    std::vector<Drive> fresh() {
        std::vector<Drive> drives;
        if (!file.isOpen() && !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            return drives;
        }
        for (;;) {
            const qint64 lineStart = file.pos();
            const QByteArray line = file.readLine();
            // A line still being written is read again next time.
            if (!line.endsWith('\n')) {
                file.seek(lineStart);
                break;
            }
            // "yyyy-MM-dd HH:mm:ss.zzz in 81 01 04 07 xx FF", logged as the last byte arrives.
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() != 9 || f[2] != "in" || f[3] != "81" || f[4] != "01" || f[5] != "04" ||
                f[6] != "07") {
                continue;
            }
            const QDateTime at = QDateTime::fromString(QString::fromLatin1(f[0] + ' ' + f[1]),
                                                       QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            drives.push_back(
                {at.toMSecsSinceEpoch() - qint64(driveBytes * wireByteMs + 0.5), f[7] == "00"});
        }
        return drives;
    }

private:
    QFile file;
};

// Moves the Z axis and waits for the first zoom drives the camera receives after it.
std::vector<Drive> axisMove(CameraLog& log, int value, qint64& movedAt) {
    movedAt = QDateTime::currentMSecsSinceEpoch();
    virtualjoystick::axisSet(zAxis, value);
    std::vector<Drive> drives;
    waitFor(
        [&] {
            for (const Drive& d : log.fresh()) {
                drives.push_back(d);
            }
            return !drives.empty();
        },
        2000);
    return drives;
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("joystick latency: lower is better\n");
    StartupRig::environmentPrepare();
    realtimeSchedulingRequest();
    QApplication app(argc, argv);
    virtualjoystick::install();
    virtualjoystick::plug(virtualjoystick::Device());
    StartupRig rig(1);
    if (!rig.connectAll()) {
        return 1;
    }
    // The window's first rescan starts SDL2 again; then the start-up's centred readings pass.
    if (!waitFor([] { return virtualjoystick::starts() >= 2; }, 5000)) {
        std::fprintf(stderr, "the joystick was not found\n");
        return 1;
    }
    while (sdlJoystickEventCount() <= 10) {
        const int before = sdlJoystickEventCount();
        virtualjoystick::eventPush();
        if (!waitFor([before] { return sdlJoystickEventCount() > before; }, 5000)) {
            std::fprintf(stderr, "the joystick is not polled\n");
            return 1;
        }
    }

    CameraLog log(rig.cameraLog(0));
    // Settle: the follow windows of the connection read the camera for a while.
    eventsFor(3000);
    log.fresh();
    std::vector<double> driveLatency;
    std::vector<double> stopLatency;
    int releasesStopped = 0;
    for (int round = 0; round < rounds; ++round) {
        // Out of step with the poll timer, and past the follow window of the last stop.
        eventsFor(800 + int(QRandomGenerator::global()->bounded(50)));
        log.fresh();

        qint64 deflected = 0;
        std::vector<Drive> drives = axisMove(log, 32767, deflected);
        if (!drives.empty() && !drives.front().stop) {
            driveLatency.push_back(double(drives.front().firstByteMs - deflected));
        }
        eventsFor(300);
        log.fresh();

        qint64 released = 0;
        drives = axisMove(log, 0, released);
        // Whatever follows within the settle time must not start the lens again.
        eventsFor(300);
        for (const Drive& d : log.fresh()) {
            drives.push_back(d);
        }
        if (!drives.empty() && drives.front().stop) {
            stopLatency.push_back(double(drives.front().firstByteMs - released));
        }
        if (!drives.empty() && drives.back().stop) {
            ++releasesStopped;
        }
    }
    if (driveLatency.empty() || stopLatency.empty()) {
        std::fprintf(stderr, "no zoom drive reached the camera\n");
        return 1;
    }

    const double bound = pollMs + positionReadMs;
    const double p95 = percentile(driveLatency, 0.95);
    std::printf(
        "Z axis deflected -> first byte of the zoom drive: median %.1f ms, 95th percentile "
        "%.1f ms over %d rounds; bound %.1f ms (poll period %.0f ms + position read %.1f ms on "
        "the wire)\n",
        percentile(driveLatency, 0.5), p95, int(driveLatency.size()), bound, pollMs,
        positionReadMs);
    std::printf(
        "Z axis released -> first byte of the zoom stop: median %.1f ms, 95th percentile %.1f ms "
        "(poll period %.0f ms)\n",
        percentile(stopLatency, 0.5), percentile(stopLatency, 0.95), pollMs);
    std::printf("releases that ended with a zoom stop on the wire: %d of %d\n", releasesStopped,
                rounds);
    std::printf("ratio %.2f\n", p95 / bound);
    return releasesStopped == rounds ? 0 : 1;
}
