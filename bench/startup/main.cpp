// Time from the program's start to the connected look, against the time the 9600-baud link needs
// for the same exchanges. The first scan waits 500 ms by design; the ratio leaves that out.
#include <QApplication>
#include <cstdio>

#include "startuprig.h"

int main(int argc, char** argv) {
    StartupRig::environmentPrepare();
    QApplication app(argc, argv);
    double ratio = 0;
    for (int count : {1, 8}) {
        StartupRig rig(count);
        if (!rig.camerasStart()) {
            std::fprintf(stderr, "simulated cameras did not start\n");
            return 1;
        }
        const qint64 elapsed = rig.windowStartConnected(60000);
        if (elapsed < 0) {
            std::fprintf(stderr, "%d cameras: not connected within 60 s\n", count);
            return 1;
        }
        const double link = rig.linkMilliseconds();
        ratio = (elapsed - 500) / link;
        std::printf(
            "%d camera%s: start to connected %lld ms, link %.0f ms, ratio %.2f "
            "(%.2f counting the 500 ms scan delay)\n",
            count, count == 1 ? "" : "s", static_cast<long long>(elapsed), link, ratio,
            elapsed / link);
    }
    std::printf("ratio %.2f\n", ratio);
    return 0;
}
