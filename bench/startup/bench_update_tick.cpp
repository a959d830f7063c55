// Time of one update tick (panes, warning expiry, status line) with eight connected cameras,
// against the 100 ms tick period.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "app/mainwindow.h"
#include "startuprig.h"

int main(int argc, char** argv) {
    StartupRig::environmentPrepare();
    QApplication app(argc, argv);
    StartupRig rig(8);
    if (!rig.camerasStart() || rig.windowStartConnected(60000) < 0) {
        std::fprintf(stderr, "eight cameras did not connect\n");
        return 1;
    }
    constexpr int ticks = 2000;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < ticks; ++i) {
        rig.window()->slot_updateTimer();
    }
    const double tickMs = clock.nsecsElapsed() / 1e6 / ticks;
    std::printf("update tick with 8 cameras: %.4f ms (%d ticks), period 100 ms\n", tickMs, ticks);
    std::printf("ratio %.2f\n", tickMs / 100.0);
    return 0;
}
