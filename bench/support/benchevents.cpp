/*
 * Helpers for the benchmarks that run the Qt event loop for a time or until a condition holds,
 * read a simulated camera's packet log line by line, and measure main-thread stalls. MachineProbe
 * runs one pinned sleeper thread per processor and records each late wake-up as a span the machine
 * held that processor. StallProbe, once started on the main thread, puts a hook in place of GLib's
 * poll function. Each wait then ends a busy span and each return starts the next, less any time
 * the MachineProbe recorded as held on that processor.
 */
#include "benchevents.h"

#include <pthread.h>
#include <sched.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <glib.h>

#include "benchstats.h"

void benchSetup() {
    realtimeSchedulingRequest();
    QCoreApplication::setOrganizationName(QStringLiteral("kez-bench"));
    // Every Qt message is dropped, so the output holds only the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& condition, int ms) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        // Handles events for up to 2 ms, then sleeps 1 ms; the deadline is checked only between
        // these passes.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::msleep(1);
    }
    return true;
}

void eventsFor(int ms) {
    // The condition never holds, so this always runs the full time.
    waitFor([] { return false; }, ms);
}

std::vector<LoggedPacket> packetLogRead(const QString& path) {
    return PacketLogTail(path).fresh();
}

std::vector<LoggedPacket> PacketLogTail::fresh() {
    std::vector<LoggedPacket> packets;
    // The file is opened once and stays open, so each call resumes where the last complete line
    // ended; an unreadable file gives no packets.
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return packets;
    }
    for (;;) {
        const qint64 lineStart = file.pos();
        const QByteArray line = file.readLine();
        // A line still being written is read again next time.
        if (!line.endsWith('\n')) {
            file.seek(lineStart);
            return packets;
        }
        // "date time direction XX XX ..."; notes have "--" for a direction.
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Notes and lines with no bytes after the direction are skipped.
        if (fields.size() < 4 || (fields[2] != "in" && fields[2] != "out")) {
            continue;
        }
        LoggedPacket packet{fields[2] == "in", {}};
        for (int i = 3; i < fields.size(); ++i) {
            // A field that does not parse as hex becomes a zero byte.
            packet.bytes.append(char(fields[i].toInt(nullptr, 16)));
        }
        packets.push_back(packet);
    }
}

namespace {

constexpr qint64 beatNs = 1000000;
// A bare thread's wake-up later than this counts as held by the machine.
constexpr qint64 heldAfterNs = 2000000;

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

MachineProbe::MachineProbe() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) {
        return;
    }
    // One watcher for each processor this process may run on; none when the mask cannot be read.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &cpus)) {
            threads.emplace_back([this, cpu] { watch(cpu); });
        }
    }
}

MachineProbe::~MachineProbe() {
    stopping = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
}

void MachineProbe::watch(int cpu) {
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(cpu, &only);
    pthread_setaffinity_np(pthread_self(), sizeof only, &only);
    // Above the program's real-time threads: a window's thread busy on this processor would
    // otherwise hold it too, and its own stall would pass for the machine's.
    int policy = 0;
    sched_param priority{};
    // The thread is raised only when it already runs under FIFO, which threads inherit from a
    // process that got real-time scheduling; the raise is capped at the policy's maximum.
    if (pthread_getschedparam(pthread_self(), &policy, &priority) == 0 && policy == SCHED_FIFO) {
        priority.sched_priority =
            std::min(priority.sched_priority + 1, sched_get_priority_max(SCHED_FIFO));
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
    }
    qint64 last = steadyNs();
    while (!stopping) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(beatNs));
        const qint64 now = steadyNs();
        if (now - last > heldAfterNs) {
            std::lock_guard<std::mutex> lock(mutex);
            // The hold runs from when the thread should have woken to when it did: last = 0 and
            // now = 5 ms give a hold from 1 to 5 ms.
            held[cpu].push_back({last + beatNs, now});
        }
        last = now;
    }
}

qint64 MachineProbe::heldNs(int cpu, qint64 fromNs, qint64 toNs) const {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = held.find(cpu);
    if (found == held.end()) {
        return 0;
    }
    qint64 total = 0;
    // Each processor's holds are appended in time order, so the walk from the newest stops at the
    // first that ended by fromNs; each overlap is clipped to the span.
    for (auto h = found->second.rbegin(); h != found->second.rend() && h->toNs > fromNs; ++h) {
        total += std::max<qint64>(0, std::min(toNs, h->toNs) - std::max(fromNs, h->fromNs));
    }
    return total;
}

double MachineProbe::longestMs() const {
    std::lock_guard<std::mutex> lock(mutex);
    qint64 longest = 0;
    for (const auto& [cpu, holds] : held) {
        for (const Held& h : holds) {
            longest = std::max(longest, h.toNs - h.fromNs);
        }
    }
    return longest / 1e6;
}

// Hands the main thread's event-loop waits to the probe that runs, if any.
struct StallPollHook {
    static gint poll(GPollFD* fds, guint count, gint timeoutMs) {
        // Only waits on the thread that installed the hook count; waits on other threads go
        // straight to the saved poll function.
        StallProbe* probe = pthread_equal(pthread_self(), mainThread) ? running : nullptr;
        if (probe) {
            // Entering the wait ends the busy span that began when the previous wait returned.
            probe->busyEnds();
        }
        const gint result = waitDefault(fds, count, timeoutMs);
        if (probe && probe == running) {
            probe->busySinceNs = steadyNs();
        }
        return result;
    }

    static void install(StallProbe* probe) {
        if (!QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib")) {
            std::fprintf(stderr,
                         "the stall probe needs Qt's GLib event dispatcher (QT_NO_GLIB set?)\n");
            std::exit(1);
        }
        GMainContext* context = g_main_context_default();
        // The hook is installed once; later probes only become the running one, and the saved
        // original poll function is kept.
        if (g_main_context_get_poll_func(context) != &poll) {
            waitDefault = g_main_context_get_poll_func(context);
            mainThread = pthread_self();
            g_main_context_set_poll_func(context, &poll);
        }
        running = probe;
    }

    static inline GPollFunc waitDefault = nullptr;
    static inline pthread_t mainThread{};
    static inline StallProbe* running = nullptr;
};

StallProbe::StallProbe(const MachineProbe* machine) : machine(machine) {}

StallProbe::~StallProbe() {
    // Clearing running stops the hook from calling a destroyed probe.
    if (StallPollHook::running == this) {
        StallPollHook::running = nullptr;
    }
}

void StallProbe::busyEnds() {
    const qint64 now = steadyNs();
    // A thread held up resumes on the processor where it waited, as a rule.
    const qint64 held = machine ? machine->heldNs(sched_getcpu(), busySinceNs, now) : 0;
    // A 30 ms busy span in which the machine held this processor's bare thread for 12 ms counts as
    // 18 ms.
    longestNs = std::max(longestNs, now - busySinceNs - held);
}

void StallProbe::stop() {
    busyEnds();
    StallPollHook::running = nullptr;
}

void StallProbe::start() {
    longestNs = 0;
    // The time up to the first wait after start counts as busy.
    busySinceNs = steadyNs();
    StallPollHook::install(this);
}
