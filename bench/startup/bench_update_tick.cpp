// Time of one update tick (panes, warning expiry, status line) with the three panes built and
// eight connected cameras, with the Camera pane and then the Settings pane shown, against the
// 100 ms tick period. Lower is better.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "app/mainwindow.h"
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
    std::printf("update tick time against its period; lower is better\n");
    constexpr int ticks = 2000;
    const char* paneNames[] = {"Camera", "Settings"};
    const int paneIndexes[] = {0, 2};
    double tickMs = 0;
    for (int i = 0; i < 2; ++i) {
        rig.window()->selectPane(paneIndexes[i]);
        tickMs = tickMilliseconds(rig.window(), ticks);
        std::printf(
            "update tick with 8 cameras, %s pane shown: %.4f ms (%d ticks), period 100 ms\n",
            paneNames[i], tickMs, ticks);
    }
    std::printf("ratio %.2f\n", tickMs / 100.0);
    return 0;
}
