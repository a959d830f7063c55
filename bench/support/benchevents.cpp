#include "benchevents.h"

#include <pthread.h>
#include <sched.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include "benchstats.h"

void benchSetup() {
    realtimeSchedulingRequest();
    QCoreApplication::setOrganizationName(QStringLiteral("kez-bench"));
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
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::msleep(1);
    }
    return true;
}

void eventsFor(int ms) {
    waitFor([] { return false; }, ms);
}

std::vector<LoggedPacket> packetLogRead(const QString& path) {
    return PacketLogTail(path).fresh();
}

std::vector<LoggedPacket> PacketLogTail::fresh() {
    std::vector<LoggedPacket> packets;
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
        if (fields.size() < 4 || (fields[2] != "in" && fields[2] != "out")) {
            continue;
        }
        LoggedPacket packet{fields[2] == "in", {}};
        for (int i = 3; i < fields.size(); ++i) {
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
    qint64 last = steadyNs();
    while (!stopping) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(beatNs));
        const qint64 now = steadyNs();
        if (now - last > heldAfterNs) {
            std::lock_guard<std::mutex> lock(mutex);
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

StallProbe::StallProbe(const MachineProbe* machine) : machine(machine) {
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [this] { beat(); });
}

void StallProbe::beat() {
    const qint64 now = steadyNs();
    // A thread held up resumes on the processor where it waited, as a rule.
    const qint64 held = machine ? machine->heldNs(sched_getcpu(), lastBeatNs, now) : 0;
    longestNs = std::max(longestNs, now - lastBeatNs - beatNs - held);
    lastBeatNs = now;
}

void StallProbe::stop() {
    beat();
    heartbeat.stop();
}

void StallProbe::start() {
    longestNs = 0;
    lastBeatNs = steadyNs();
    heartbeat.start(1);
}
