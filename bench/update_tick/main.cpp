// Time of one update tick (panes, warning expiry, status line) with the three panes built and
// eight connected cameras, against the 100 ms tick period; lower is better. Measured idle with
// the Camera pane and then the Settings pane shown, and with the Camera pane shown while a zoom
// drive runs, when each tick reads the lens position from the camera.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "app/mainwindow.h"
#include "benchevents.h"
#include "benchstats.h"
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
    if (!rig.connectAll()) {
        return 1;
    }
    MainWindow* window = rig.window();
    // The follow windows that the connection opened read the camera until they close.
    settle(3000);

    constexpr int ticks = 2000;
    const char* paneNames[] = {"Camera", "Settings"};
    const int paneIndexes[] = {0, 2};
    for (int i = 0; i < 2; ++i) {
        window->selectPane(paneIndexes[i]);
        // Showing a pane refreshes it, which opens its follow windows again.
        settle(3000);
        std::printf("update tick with 8 cameras, %s pane shown, idle: %.4f ms (%d ticks)\n",
                    paneNames[i], tickMilliseconds(window, ticks), ticks);
    }

    // Slowest drive: 12 s over the optical range, longer than the ticks below take.
    window->selectPane(0);
    window->findChild<PaneCamera*>()->slot_zoomStartTele();
    const double driveMs = tickMilliseconds(window, 100);
    window->findChild<PaneCamera*>()->slot_zoomStartTele();
    // One zoom position inquiry: 5 bytes out, 7 back.
    const double inquiryWireMs = 12 * wireByteMs;
    std::printf(
        "update tick during a zoom drive: %.3f ms (100 ticks); its one position read takes "
        "%.2f ms on the wire; period 100 ms\n",
        driveMs, inquiryWireMs);
    std::printf("ratio %.2f\n", driveMs / 100.0);
    return 0;
}
