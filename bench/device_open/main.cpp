// The time to open a camera and read all 55 messages through its worker, with the simulated
// camera pacing every byte at 9600 baud, against the time those bytes need on the wire.

#include "benchevents.h"
#include "benchstats.h"
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "vellcam-sim/simcamera.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// An odd count, so ratios[size / 2] after sorting is the middle of the five.
constexpr int rounds = 5;

// Bytes of every packet in and out that the camera's packet log recorded.
int wireBytes(const QString& logPath) {
    int bytes = 0;
    for (const LoggedPacket& packet : packetLogRead(logPath)) {
        bytes += int(packet.bytes.size());
    }
    return bytes;
}

}  // namespace

int main(int argc, char* argv[]) {
    benchSetup();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        vellsim::Options options;
        options.pace = true;
        // Each round logs to its own file, so wireBytes counts only that round's packets.
        options.logFile = dir.filePath(QStringLiteral("wire%1.log").arg(round)).toStdString();
        vellsim::SimCamera sim(options);
        std::string error;
        if (!sim.start(&error)) {
            std::fprintf(stderr, "device_open: simulated camera: %s\n", error.c_str());
            return 1;
        }
        DeviceInterface device(nullptr,
                               PortDescription::fromPath(QString::fromStdString(sim.portPath())));
        // Atomic because the direct connection runs the lambda on whichever thread emits the
        // notify, while the main thread polls the flag.
        std::atomic<bool> popped{false};
        QObject::connect(
            &device, &DeviceInterface::sig_popNotify, &device, [&popped](int) { popped = true; },
            Qt::DirectConnection);

        QElapsedTimer timer;
        timer.start();
        // The open goes first, then one read per message; the pop is queued after all of them, and
        // the clock stops when its notify arrives.
        device.queueSet(visca_msg_open, -1, -1);
        for (int id = 0; id < viscaMessageCount; ++id)
            device.queueGet(id, -1);
        device.queueGet(visca_msg_pop, device.deviceId());
        // Polling in 200 µs sleeps limits the measured time to about 0.2 ms resolution.
        while (!popped)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const double elapsedMs = timer.nsecsElapsed() / 1e6;
        // Checked after timing, so a failed open ends the run instead of reporting a ratio.
        if (!device.isOpen()) {
            std::fprintf(stderr, "device_open: the camera did not open\n");
            return 1;
        }
        const int bytes = wireBytes(QString::fromStdString(options.logFile));
        // The wire time counts only bytes at 9600 baud, not gaps between exchanges, so anything
        // above 1.00 is time spent outside the wire.
        const double wireMs = bytes * wireByteMs;
        std::printf("round %d: %d bytes, wire %.1f ms, open and read %.1f ms\n", round + 1, bytes,
                    wireMs, elapsedMs);
        // For example, 120 ms for opening and reading against 100 ms of wire time gives 1.20.
        ratios.push_back(elapsedMs / wireMs);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("ratio %.2f\n", ratios[ratios.size() / 2]);
    return 0;
}
