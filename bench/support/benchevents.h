#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// Common start of the device benchmarks: real-time scheduling where allowed, a settings store of
// their own, and a silent log.
void benchSetup();

// Runs the event loop for the time, idle between events.
void settle(int ms);
// Handles events every millisecond until the condition holds; false when the time runs out.
bool waitFor(const std::function<bool()>& condition, int ms);
// Handles events every millisecond for the time, as a busy program does.
void eventsFor(int ms);

// A packet of a simulated camera's packet log (its --log file).
struct LoggedPacket {
    bool received;  // by the camera
    QByteArray bytes;
};
// The packets of the log, oldest first; its notes are left out.
std::vector<LoggedPacket> packetLogRead(const QString& path);

// A simulated camera's packet log read as it grows.
class PacketLogTail {
public:
    explicit PacketLogTail(const QString& path) : file(path) {}
    // The packets logged since the last call, the first time every one so far.
    std::vector<LoggedPacket> fresh();

private:
    QFile file;
};

// A bare thread on each processor that only sleeps a millisecond at a time, above the program's
// own threads, and the times the machine itself held it longer (other programs of a shared
// machine, the host of a virtual one).
class MachineProbe {
public:
    MachineProbe();
    ~MachineProbe();
    MachineProbe(const MachineProbe&) = delete;
    MachineProbe& operator=(const MachineProbe&) = delete;

    // How long, of the span between two times of std::chrono::steady_clock, the bare thread of
    // the processor was held.
    qint64 heldNs(int cpu, qint64 fromNs, qint64 toNs) const;
    // The longest hold on any processor so far.
    double longestMs() const;

private:
    struct Held {
        qint64 fromNs;
        qint64 toNs;
    };
    void watch(int cpu);

    std::atomic<bool> stopping{false};
    std::vector<std::thread> threads;
    mutable std::mutex mutex;
    std::map<int, std::vector<Held>> held;
};

// The longest time the main thread's event loop went without coming back to its wait for events:
// how long the thread was held by one thing (handling events, or a call that blocks). Time spent
// in the wait itself is not a stall, however late the wait ends: input wakes it at once. With a
// machine probe, the time the machine held a bare thread on the same processor meanwhile does not
// count. Needs Qt's GLib event dispatcher, whose wait it observes.
class StallProbe {
public:
    explicit StallProbe(const MachineProbe* machine = nullptr);
    ~StallProbe();
    StallProbe(const StallProbe&) = delete;
    StallProbe& operator=(const StallProbe&) = delete;

    // Starts afresh, from the main thread.
    void start();
    // Counts a stall that ends only now.
    void stop();
    double longestMs() const { return longestNs / 1e6; }

private:
    friend struct StallPollHook;
    void busyEnds();

    const MachineProbe* machine;
    qint64 busySinceNs = 0;
    qint64 longestNs = 0;
};
