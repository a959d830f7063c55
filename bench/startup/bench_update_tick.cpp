// Time of one update tick (panes, warning expiry, status line) with eight connected cameras,
// against the 100 ms tick period; lower is better. Measured idle, and with the Camera pane
// visible while a zoom drive runs, when each tick reads the lens position from the camera.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

#include "app/mainwindow.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "panes/panecamera.h"
#include "startuprig.h"

namespace {

double tickMilliseconds(MainWindow* window, int ticks) {
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < ticks; ++i) {
        window->slot_updateTimer();
    }
    return clock.nsecsElapsed() / 1e6 / ticks;
}

}  // namespace

int main(int argc, char** argv) {
    StartupRig::environmentPrepare();
    QApplication app(argc, argv);
    StartupRig rig(8);
    if (!rig.camerasStart() || rig.windowStartConnected(60000) < 0) {
        std::fprintf(stderr, "eight cameras did not connect\n");
        return 1;
    }
    MainWindow* window = rig.window();
    window->selectPane(0);
    // The follow windows that the connection opened read the camera until they close.
    QEventLoop settle;
    QTimer::singleShot(3000, &settle, &QEventLoop::quit);
    settle.exec();
    const double idleMs = tickMilliseconds(window, 2000);
    std::printf("update tick with 8 cameras, Camera pane visible, idle: %.4f ms (2000 ticks)\n",
                idleMs);

    // Slowest drive: 12 s over the optical range, longer than the ticks below take.
    window->findChild<PaneCamera*>()->slot_zoomStartTele();
    const double driveMs = tickMilliseconds(window, 100);
    window->findChild<PaneCamera*>()->slot_zoomStartTele();
    // One zoom position inquiry: 5 bytes out, 7 back.
    const double inquiryWireMs = 12 * 10 * 1000.0 / 9600.0;
    std::printf(
        "update tick during a zoom drive: %.3f ms (100 ticks); its one position read "
        "takes %.2f ms on the wire; period 100 ms\n",
        driveMs, inquiryWireMs);
    std::printf("ratio %.2f\n", driveMs / 100.0);
    return 0;
}
