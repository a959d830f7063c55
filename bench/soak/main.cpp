// The program under load for a given number of minutes: eight paced cameras, the zoom slider
// dragged, the cameras selected in turn, and one camera unplugged and plugged in again every
// minute, Global and ePTZ presets recalled, and a virtual joystick moving the stick and zooming.
// Every 10 s it samples resident memory, open descriptors, threads and the cameras' queues, one
// line each; at the end it fails when any of them grew beyond noise.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/mainwindow.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/settingsstore.h"
#include "panes/panecamera.h"
#include "startuprig.h"
#include "virtualjoystick.h"
#include "widgets/segmentslider.h"

namespace {

constexpr int cameraCount = 8;
constexpr int sampleEveryMs = 10000;

struct Sample {
    double minutes;
    double rssMiB;
    int descriptors;
    int threads;
    int queued;
};

QByteArray statusField(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return {};
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name)) {
            return line.mid(int(qstrlen(name))).trimmed().split(' ').value(0);
        }
    }
    return {};
}

Sample sampleTake(double minutes, DeviceSet* deviceSet) {
    int queued = 0;
    for (int slot = 0; slot < cameraCount; ++slot) {
        if (DeviceInterface* device = deviceSet->slotDevice(slot)) {
            queued += device->queueLength();
        }
    }
    return {minutes, statusField("VmRSS:").toDouble() / 1024.0,
            int(QDir(QStringLiteral("/proc/self/fd"))
                    .entryList(QDir::NoDotAndDotDot | QDir::System)
                    .size()),
            statusField("Threads:").toInt(), queued};
}

}  // namespace

int main(int argc, char** argv) {
    StartupRig::environmentPrepare();
    QApplication app(argc, argv);
    const double minutes = argc > 1 ? QByteArray(argv[1]).toDouble() : 30;
    virtualjoystick::install();
    virtualjoystick::plug(virtualjoystick::Device());
    StartupRig rig(cameraCount);
    if (!rig.camerasStart()) {
        std::fprintf(stderr, "soak: the cameras did not start\n");
        return 1;
    }
    {
        // Two Global presets at either end of the zoom, and an ePTZ position.
        SettingsStore settings;
        for (int index = 0; index < 2; ++index) {
            const QString prefix = QStringLiteral("Global%1_").arg(index);
            settings.setValue(prefix + QStringLiteral("preset_available"), 1);
            settings.setValue(prefix + QStringLiteral("visca_zoom_value_val1"), index * 12000);
            settings.setValue(prefix + QStringLiteral("visca_zoom_value_val2"), 0);
        }
        settings.setValue(QStringLiteral("Eptz2_preset_available"), 1);
        settings.setValue(QStringLiteral("Eptz2_visca_ept_position_pan"), -800);
        settings.setValue(QStringLiteral("Eptz2_visca_ept_position_tilt"), 600);
    }
    if (rig.windowStartConnected(60000) < 0) {
        std::fprintf(stderr, "soak: the cameras did not connect\n");
        return 1;
    }
    MainWindow* window = rig.window();
    auto* deviceSet = window->findChild<DeviceSet*>();
    auto* slider =
        window->findChild<PaneCamera*>()->findChild<SegmentSlider*>(QStringLiteral("zoomSlider"));

    QElapsedTimer clock;
    clock.start();
    int step = 0;
    QTimer drag;
    QObject::connect(&drag, &QTimer::timeout, [&] {
        // Three seconds of dragging in every ten, a sweep back and forth.
        const qint64 t = clock.elapsed() % sampleEveryMs;
        if (t < 3000) {
            const double phase = t / 3000.0;
            slider->setValue(int((phase < 0.5 ? phase * 2 : 2 - phase * 2) * slider->maximum()));
        }
    });
    drag.start(8);

    QTimer stick;
    QObject::connect(&stick, &QTimer::timeout, [&] {
        // After the drag: the stick circles for three seconds, then Z zooms for one.
        const qint64 t = clock.elapsed() % sampleEveryMs;
        const double angle = t / 500.0;
        const bool circling = t >= 3000 && t < 6000;
        virtualjoystick::axisSet(0, circling ? int(20000 * std::cos(angle)) : 0);
        virtualjoystick::axisSet(1, circling ? int(20000 * std::sin(angle)) : 0);
        virtualjoystick::axisSet(2, t >= 6000 && t < 7000 ? 24000 : 0);
    });
    stick.start(20);

    QTimer recall;
    int recalls = 0;
    QObject::connect(&recall, &QTimer::timeout, [&] {
        // Outside the drags: Global 1, Global 2, then the ePTZ preset, in turn.
        window->presetType = recalls % 3 == 2 ? 0 : 1;
        window->presetRecall(recalls % 3 == 2 ? 2 : recalls % 3);
        ++recalls;
    });
    QTimer::singleShot(5000, [&recall] { recall.start(sampleEveryMs); });

    QTimer select;
    QObject::connect(&select, &QTimer::timeout, [&] {
        auto* button =
            window->findChild<QPushButton*>(QStringLiteral("cameraButton%1").arg(step % 3 + 1));
        if (button && button->isEnabled()) {
            button->click();
        }
        ++step;
    });
    select.start(7000);

    QTimer replug;
    int replugs = 0;
    QObject::connect(&replug, &QTimer::timeout, [&] {
        if (!rig.cameraReplug(replugs % cameraCount)) {
            std::fprintf(stderr, "soak: camera %d did not start again\n", replugs % cameraCount);
        }
        ++replugs;
    });
    replug.start(60000);

    QList<Sample> samples;
    QEventLoop loop;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const Sample s = sampleTake(clock.elapsed() / 60000.0, deviceSet);
        samples << s;
        std::printf("%6.2f min  rss %7.1f MiB  fds %4d  threads %3d  queued %3d  cameras %d\n",
                    s.minutes, s.rssMiB, s.descriptors, s.threads, s.queued,
                    deviceSet->deviceCount());
        std::fflush(stdout);
        if (s.minutes >= minutes) {
            loop.quit();
        }
    });
    sampler.start(sampleEveryMs);
    loop.exec();
    drag.stop();
    replug.stop();
    select.stop();
    recall.stop();
    stick.stop();

    // Let the last replug finish, then compare with the start: after the first sample the
    // program holds all it needs, so the end may differ only by noise.
    QElapsedTimer settle;
    settle.start();
    while (!rig.allConnected() && settle.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const Sample end = sampleTake(clock.elapsed() / 60000.0, deviceSet);
    if (samples.size() < 3) {
        std::printf("soak: too short to judge\n");
        return 0;
    }
    const Sample start = samples[1];
    double rssPeakLate = 0;
    for (int i = samples.size() * 2 / 3; i < samples.size(); ++i) {
        rssPeakLate = std::max(rssPeakLate, samples[i].rssMiB);
    }
    double rssPeakEarly = 0;
    for (int i = 1; i <= std::max(1, int(samples.size()) / 3); ++i) {
        rssPeakEarly = std::max(rssPeakEarly, samples[i].rssMiB);
    }
    const bool rssFlat = rssPeakLate <= rssPeakEarly + std::max(2.0, rssPeakEarly * 0.05);
    const bool fdsFlat = end.descriptors <= start.descriptors + 2;
    const bool threadsFlat = end.threads <= start.threads;
    const bool queuesFlat = end.queued <= cameraCount;
    std::printf(
        "soak %.1f min, %s, %d replugs, %d preset recalls: rss %.1f -> %.1f MiB (peaks %.1f "
        "early, %.1f late) %s; fds %d -> %d %s; threads %d -> %d %s; queued %d at the end %s\n",
        end.minutes,
        qPrintable(window->findChild<QLabel*>(QStringLiteral("joystickLabel"))->text()), replugs,
        recalls, start.rssMiB, end.rssMiB, rssPeakEarly, rssPeakLate, rssFlat ? "flat" : "GROWS",
        start.descriptors, end.descriptors, fdsFlat ? "flat" : "GROWS", start.threads, end.threads,
        threadsFlat ? "flat" : "GROWS", end.queued, queuesFlat ? "ok" : "BACKED UP");
    return rssFlat && fdsFlat && threadsFlat && queuesFlat ? 0 : 1;
}
