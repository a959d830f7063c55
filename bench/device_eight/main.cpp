// Eight cameras installed together by the device set (open, read of all 55 messages, placement
// in their slots) against one camera alone; each camera has its own worker and port, so eight
// should take little longer than one. The simulated cameras pace every byte at 9600 baud.

#include "benchevents.h"
#include "benchstats.h"
#include "devices/deviceset.h"
#include "vellcam-sim/simcamera.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int rounds = 5;

// Milliseconds from the rescan until every camera sits in its slot; -1 when one is missing.
double installMs(int cameras) {
    std::vector<std::unique_ptr<vellsim::SimCamera>> sims;
    PortList ports;
    for (int i = 0; i < cameras; ++i) {
        vellsim::Options options;
        options.pace = true;
        options.camId = i;
        sims.push_back(std::make_unique<vellsim::SimCamera>(options));
        std::string error;
        if (!sims.back()->start(&error)) {
            std::fprintf(stderr, "device_eight: simulated camera: %s\n", error.c_str());
            return -1;
        }
        ports.append(PortDescription::fromPath(QString::fromStdString(sims.back()->portPath())));
    }
    DeviceSet set;
    QElapsedTimer timer;
    timer.start();
    set.deviceSetCreate(ports);
    while (set.installPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    return set.deviceCount() == cameras ? elapsed : -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    benchSetup();
    QCoreApplication app(argc, argv);

    std::vector<double> one;
    std::vector<double> eight;
    for (int round = 0; round < rounds; ++round) {
        one.push_back(installMs(1));
        eight.push_back(installMs(8));
        std::printf("round %d: one camera %.1f ms, eight cameras %.1f ms\n", round + 1, one.back(),
                    eight.back());
        if (one.back() < 0 || eight.back() < 0) {
            std::fprintf(stderr, "device_eight: a camera was not installed\n");
            return 1;
        }
    }
    std::printf("ratio %.2f\n", median(eight) / median(one));
    return 0;
}
