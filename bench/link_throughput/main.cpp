// How much the camera link adds to the time the 9600-baud wire itself needs: inquiries and
// commands against the simulated camera with its bytes paced at wire speed, answered at once.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "benchstats.h"
#include "style/clock.h"
#include "vellcam-sim/simcamera.h"
#include "visca/viscacommands.h"
#include "visca/viscainquiries.h"

namespace {

constexpr int kExchanges = 400;
// Acknowledge and completion of a command are three bytes each.
constexpr uint64_t kCommandReplyBytes = 6;

struct Run {
    std::vector<double> periods;  // microseconds from the end of one exchange to the next
    uint64_t wireBytes = 0;
    double mean() const {
        double sum = 0;
        for (double period : periods) {
            sum += period;
        }
        return sum / periods.size();
    }
    double median() const { return ::median(periods); }
    double wirePerExchange() const { return wireBytes * wireByteMs * 1000 / periods.size(); }
};

uint64_t sentBytes(vellsim::SimCamera& sim) {
    uint64_t bytes = 0;
    for (const std::vector<uint8_t>& packet : sim.received()) {
        bytes += packet.size();
    }
    sim.clearReceived();
    return bytes;
}

// Runs kExchanges exchanges; exchange(i) returns the reply bytes it read, or 0 on failure.
template <typename Exchange>
bool measure(vellsim::SimCamera& sim, Exchange exchange, Run* run) {
    sim.clearReceived();
    uint64_t replyBytes = 0;
    uint64_t last = clockMicroseconds();
    for (int i = 0; i < kExchanges; ++i) {
        const uint64_t bytes = exchange(i);
        if (bytes == 0) {
            return false;
        }
        const uint64_t now = clockMicroseconds();
        run->periods.push_back(static_cast<double>(now - last));
        last = now;
        replyBytes += bytes;
    }
    run->wireBytes = sentBytes(sim) + replyBytes;
    return true;
}

void report(const char* what, const Run& run) {
    std::printf("%-10s %d exchanges: mean %.3f ms, median %.3f ms; wire %.3f ms; ratio %.3f\n",
                what, kExchanges, run.mean() / 1000, run.median() / 1000,
                run.wirePerExchange() / 1000, run.median() / run.wirePerExchange());
}

}  // namespace

int main() {
    realtimeSchedulingRequest();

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

    const auto inquiry = [&](int) -> uint64_t {
        int32_t zoom = 0;
        return inqZoomPosition(&link, &camera, &zoom) == 0 ? link.inputLength : 0;
    };
    const auto command = [&](int i) -> uint64_t {
        const uint32_t position = static_cast<uint32_t>(i * 37 % 16384);
        return setZoomPosition(&link, &camera, position) == 0 ? kCommandReplyBytes : 0;
    };
    Run inquiries;
    Run commands;
    bool ok = measure(sim, inquiry, &inquiries) && measure(sim, command, &commands);
    // Without pacing, what remains is the cost of the link and the simulated camera themselves.
    sim.setPace(false);
    Run unpaced;
    ok = ok && measure(sim, inquiry, &unpaced);
    portClose(&link);
    if (!ok) {
        std::fprintf(stderr, "an exchange failed\n");
        return 1;
    }
    std::printf("unpaced    %d inquiries: median %.3f ms (link and simulated camera alone)\n",
                kExchanges, unpaced.median() / 1000);
    report("inquiries", inquiries);
    report("commands", commands);
    // The median keeps the odd multi-millisecond stall of a loaded machine out of the figure; the
    // mean above shows how large those stalls were.
    const double measured = inquiries.median() + commands.median();
    const double wire = inquiries.wirePerExchange() + commands.wirePerExchange();
    std::printf("ratio %.2f\n", measured / wire);
    return 0;
}
