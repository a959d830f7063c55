// CPU time of the idle program with two connected cameras over 30 s; target under 1% of one core.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

#include "startuprig.h"

namespace {

// RUSAGE_SELF covers user and system time of the whole process, worker threads included.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // For example, 1 s 200000 µs of user time and 0 s 900000 µs of system time give 2.1 s.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    StartupRig::environmentPrepare();
    QApplication app(argc, argv);
    StartupRig rig(2);
    if (!rig.connectAll()) {
        return 1;
    }
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 30;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = cpuSeconds() - cpuBefore;
    // For example, 0.15 s of CPU over 30 s of wall time gives 0.5 %.
    const double share = 100.0 * cpu / (wall.elapsed() / 1000.0);
    std::printf("idle with 2 cameras: %.3f s CPU in %.1f s, %.3f%% of one core (target 1%%)\n", cpu,
                wall.elapsed() / 1000.0, share);
    // Dividing by the 1 % target makes 1.00 mean exactly at target.
    std::printf("ratio %.2f\n", share / 1.0);
    return 0;
}
