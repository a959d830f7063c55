/*
 * Starts the simulated camera processes on private link paths and stores those paths as extra
 * ports in a cleared settings store. It then builds the main window and polls until every camera
 * shows as connected. camerasStart runs before windowStartConnected, so the ports are stored
 * before the window is built. linkMilliseconds reads the cameras' packet logs afterwards.
 */
#include "startuprig.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPushButton>
#include <QThread>

#include <cstdio>

#include "app/mainwindow.h"
#include "app/scanprogressdialog.h"
#include "benchevents.h"
#include "benchstats.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/settingsstore.h"

void StartupRig::environmentPrepare() {
    // A single directory for the whole run, kept until exit; both XDG variables point to it.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", config.path().toLocal8Bit());
    // A platform that is already set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The figures, not the program's chatter.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");
}

StartupRig::StartupRig(int cameraCount, const QStringList& cameraArguments)
    : cameraCount(cameraCount), cameraArguments(cameraArguments) {
    QCoreApplication::setOrganizationName(QStringLiteral("kez"));
    QCoreApplication::setApplicationName(QStringLiteral("KEZ Vell Control"));
}

StartupRig::~StartupRig() {
    // The window is destroyed first, while the cameras still run; each camera then gets up to 3 s
    // to end.
    mainWindow.reset();
    for (QProcess* camera : qAsConst(cameras)) {
        camera->terminate();
        camera->waitForFinished(3000);
        delete camera;
    }
}

bool StartupRig::camerasStart() {
    QStringList ports;
    for (int i = 0; i < cameraCount; ++i) {
        const QString link = work.filePath(QStringLiteral("cam%1").arg(i));
        auto* camera = new QProcess;
        // The simulator's standard error goes to the console; its standard output is used for the
        // readiness check below.
        camera->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        camera->start(QStringLiteral(VELLCAM_SIM),
                      QStringList{QStringLiteral("--link"), link, QStringLiteral("--name"),
                                  QStringLiteral("Cam%1").arg(i), QStringLiteral("--cam-id"),
                                  QString::number(i), QStringLiteral("--pace"),
                                  QStringLiteral("--log"), cameraLog(i)} +
                          cameraArguments);
        cameras << camera;
        ports << link;
    }
    for (int i = 0; i < cameraCount; ++i) {
        // A camera counts as ready once it writes to its standard output. One that stays silent
        // for 5 s fails the start, but the processes stay listed for the destructor.
        if (!cameras[i]->waitForReadyRead(5000)) {
            return false;
        }
    }
    SettingsStore settings;
    // Cleared so that only these link paths are stored as extra ports.
    settings.clear();
    settings.setValue(QStringLiteral("prefs/extraPorts"), ports);
    return true;
}

bool StartupRig::connectAll() {
    if (camerasStart() && windowStartConnected(60000) >= 0) {
        return true;
    }
    std::fprintf(stderr, "the %d simulated cameras did not connect\n", cameraCount);
    return false;
}

bool StartupRig::cameraUnplug(int i) {
    // value() gives null for an index out of range, so an unknown camera returns false.
    QProcess* camera = cameras.value(i);
    if (!camera) {
        return false;
    }
    camera->terminate();
    return true;
}

bool StartupRig::cameraReplug(int i) {
    QProcess* camera = cameras.value(i);
    if (!cameraUnplug(i) || !camera->waitForFinished(5000)) {
        return false;
    }
    // The same program and arguments: the same link path, name and camera ID.
    camera->start();
    return camera->waitForReadyRead(5000);
}

bool StartupRig::allConnected() const {
    auto* deviceSet = mainWindow->findChild<DeviceSet*>();
    // Not connected while a scan dialog exists, an install is pending, or the device count
    // differs; after that, every slot must hold an open device and the first camera button must be
    // visible.
    if (mainWindow->findChild<ScanProgressDialog*>() || deviceSet->installPending() ||
        deviceSet->deviceCount() != cameraCount) {
        return false;
    }
    for (int slot = 0; slot < cameraCount; ++slot) {
        if (!deviceSet->slotDevice(slot)->isOpen()) {
            return false;
        }
    }
    return mainWindow->findChild<QPushButton*>(QStringLiteral("cameraButton1"))->isVisible();
}

qint64 StartupRig::windowStartConnected(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    mainWindow = std::make_unique<MainWindow>();
    // The device set is given a system port source that always returns an empty list.
    mainWindow->findChild<DeviceSet*>()->setSystemPorts([] { return PortList(); });
    QDeadlineTimer deadline(timeoutMs);
    while (!allConnected()) {
        if (deadline.hasExpired()) {
            return -1;
        }
        // Handles events for up to 5 ms, then sleeps 1 ms; the time returned counts from before
        // the window was built.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return clock.elapsed();
}

double StartupRig::linkMilliseconds() const {
    double longest = 0;
    for (int i = 0; i < cameraCount; ++i) {
        qint64 bytes = 0;
        for (const LoggedPacket& packet : packetLogRead(cameraLog(i))) {
            bytes += packet.bytes.size();
        }
        // Bytes in both directions times wireByteMs, so 1200 bytes take 1250 ms; the largest
        // figure over all cameras is returned.
        longest = qMax(longest, bytes * wireByteMs);
    }
    return longest;
}
