// How much the camera link adds to the time the 9600-baud wire itself needs: inquiries and
// commands against the simulated camera with its bytes paced at wire speed, answered at once.

#include <sched.h>

#include <cstdio>
#include <string>

#include "style/clock.h"
#include "vellcam-sim/simcamera.h"
#include "visca/viscacommands.h"
#include "visca/viscainquiries.h"

namespace {

constexpr int kInquiries = 400;
constexpr int kCommands = 400;
// A serial byte is a start bit, 8 data bits and a stop bit.
constexpr double kWireUsPerByte = 10.0 * 1000000.0 / 9600.0;
// Acknowledge and completion packets of a command are three bytes each.
constexpr int kCommandReplyBytes = 6;

struct Run {
    uint64_t microseconds = 0;
    uint64_t wireBytes = 0;
};

uint64_t sentBytes(vellsim::SimCamera& sim) {
    uint64_t bytes = 0;
    for (const std::vector<uint8_t>& packet : sim.received()) {
        bytes += packet.size();
    }
    sim.clearReceived();
    return bytes;
}

bool runInquiries(vellsim::SimCamera& sim, ViscaLink* link, ViscaCamera* camera, Run* run) {
    sim.clearReceived();
    uint64_t replyBytes = 0;
    const uint64_t start = clockMicroseconds();
    for (int i = 0; i < kInquiries; ++i) {
        int32_t zoom = 0;
        if (inqZoomPosition(link, camera, &zoom) != 0) {
            return false;
        }
        replyBytes += static_cast<uint64_t>(link->inputLength);
    }
    run->microseconds = clockMicroseconds() - start;
    run->wireBytes = sentBytes(sim) + replyBytes;
    return true;
}

bool runCommands(vellsim::SimCamera& sim, ViscaLink* link, ViscaCamera* camera, Run* run) {
    sim.clearReceived();
    const uint64_t start = clockMicroseconds();
    for (int i = 0; i < kCommands; ++i) {
        if (setZoomPosition(link, camera, static_cast<uint32_t>(i * 37 % 16384)) != 0) {
            return false;
        }
    }
    run->microseconds = clockMicroseconds() - start;
    run->wireBytes = sentBytes(sim) + uint64_t{kCommands} * kCommandReplyBytes;
    return true;
}

void report(const char* what, int exchanges, const Run& run) {
    const double wireUs = run.wireBytes * kWireUsPerByte;
    std::printf("%-10s %4d exchanges  %8.3f ms each  wire %8.3f ms each  ratio %.3f\n", what,
                exchanges, run.microseconds / 1000.0 / exchanges, wireUs / 1000.0 / exchanges,
                run.microseconds / wireUs);
}

}  // namespace

int main() {
    // On a shared machine other processes delay every wake-up of the camera thread and of the
    // link by milliseconds; a real-time policy, where allowed, keeps that run-queue latency out
    // of the figure. The threads of the simulated camera inherit it.
    sched_param priority{};
    priority.sched_priority = 10;
    const bool realtime = sched_setscheduler(0, SCHED_FIFO, &priority) == 0;
    std::printf("scheduling: %s\n", realtime ? "real-time (FIFO)" : "normal (shared CPU)");

    vellsim::Options options;
    options.pace = true;
    vellsim::SimCamera sim(options);
    std::string error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "simulated camera did not start: %s\n", error.c_str());
        return 1;
    }
    ViscaLink link{};
    ViscaCamera camera{};
    if (!linkStart(&link, &camera, sim.portPath().c_str())) {
        std::fprintf(stderr, "link did not start on %s\n", sim.portPath().c_str());
        return 1;
    }

    Run inquiries;
    Run commands;
    bool ok = runInquiries(sim, &link, &camera, &inquiries) &&
              runCommands(sim, &link, &camera, &commands);
    // Without pacing, what remains is the cost of the link and the simulated camera themselves.
    sim.setPace(false);
    Run unpaced;
    ok = ok && runInquiries(sim, &link, &camera, &unpaced);
    portClose(&link);
    if (!ok) {
        std::fprintf(stderr, "an exchange failed\n");
        return 1;
    }
    std::printf("unpaced   %4d exchanges  %8.3f ms each\n", kInquiries,
                unpaced.microseconds / 1000.0 / kInquiries);
    report("inquiries", kInquiries, inquiries);
    report("commands", kCommands, commands);
    const double total = inquiries.microseconds + commands.microseconds;
    const double wire = (inquiries.wireBytes + commands.wireBytes) * kWireUsPerByte;
    std::printf("ratio %.2f\n", total / wire);
    return 0;
}
