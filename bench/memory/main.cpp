// Resident memory of the program with eight connected cameras against the same program waiting
// for its first camera; lower is better (goal at most 1.15). The cameras run in processes of
// their own, so only the program's own memory counts.
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "app/mainwindow.h"
#include "benchevents.h"
#include "startuprig.h"

namespace {

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return 0;
    }
    // A file of /proc has no size, so it is read whole rather than line by line.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    StartupRig::environmentPrepare();
    QApplication app(argc, argv);
    double waiting = 0;
    {
        // No ports at all: the waiting look, after its first scan.
        StartupRig none(0);
        none.camerasStart();
        MainWindow window;
        settle(3000);
        waiting = residentMiB();
    }
    StartupRig rig(8);
    if (!rig.connectAll()) {
        return 1;
    }
    settle(3000);
    const double eight = residentMiB();
    std::printf("resident memory: %.1f MiB waiting for a camera, %.1f MiB with 8 cameras\n",
                waiting, eight);
    std::printf("ratio %.2f\n", eight / waiting);
    return 0;
}
