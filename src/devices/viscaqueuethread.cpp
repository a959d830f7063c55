#include "devices/viscaqueuethread.h"

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/devicelog.h"
#include "style/clock.h"
#include "visca/serialport.h"

#include <QVector>

#include <chrono>

namespace {
// From one probe of a quiet camera to the next.
constexpr std::chrono::seconds probeInterval{1};
// An idle camera is asked whether it is there this often, so that a pulled cable shows untouched.
constexpr uint64_t idleAskMs = 600;
// A camera that goes quiet again this soon after it came back must answer several probes in a row
// before it counts as answering, so that a flapping line does not cost a time-out per flap.
constexpr uint64_t flapWindowMs = 30000;
constexpr int flappingProbes = 3;
}  // namespace

ViscaQueueThread::ViscaQueueThread(DeviceInterface* device) : QThread(device), m_device(device) {}

void ViscaQueueThread::run() {
    DeviceInterface* device = m_device;
    device->m_waitBreaker.applyToThisThread();
    std::unique_lock<std::mutex> lock(device->m_queueLock);
    std::chrono::steady_clock::time_point nextProbe;
    bool quietSeen = false;
    int probesNeeded = 1;
    int answeredInRow = 0;
    uint64_t returnedMs = 0;
    while (!m_stop) {
        if (qobject_cast<ViscaQueueThread*>(QThread::currentThread()) != this) {
            lock.unlock();
            logStandardOutput(QStringLiteral("Bad thread - exit"));
            microSleep(50000);
            lock.lock();
            continue;
        }
        const bool open = device->isOpen();
        const bool quiet = open && !device->isAnswering();
        if (quiet && !quietSeen) {
            nextProbe = std::chrono::steady_clock::now() + probeInterval;
            const bool flapping =
                returnedMs != 0 && clockMilliseconds() - returnedMs < flapWindowMs;
            probesNeeded = flapping ? flappingProbes : 1;
            answeredInRow = 0;
        }
        quietSeen = quiet;
        if (device->m_setQueue.empty() && device->m_getQueue.empty()) {
            const uint64_t lastMs = device->m_lastExchangeMs;
            const uint64_t idleMs = clockMilliseconds() - lastMs;
            if (quiet)
                device->m_queueCondition.wait_until(lock, nextProbe);
            else if (open && idleMs < idleAskMs)
                device->m_queueCondition.wait_for(lock,
                                                  std::chrono::milliseconds(idleAskMs - idleMs));
            else if (!open)
                device->m_queueCondition.wait(lock);
        }

        while (!device->m_setQueue.empty()) {
            DeviceInterface::QueueEntry entry = std::move(device->m_setQueue.front());
            device->m_setQueue.pop_front();
            device->m_running = {entry.job ? int(visca_msg_none) : entry.id, entry.val1,
                                 entry.val2};
            device->m_workerBusy = true;
            lock.unlock();
            if (entry.job)
                entry.job();
            else if (entry.id != visca_msg_none)
                viscaSet(device, entry.id, entry.val1, entry.val2);
            lock.lock();
            device->m_running = {visca_msg_none, 0, 0};
            device->m_workerBusy = false;
            device->valuesTell();
        }
        while (!device->m_getQueue.empty()) {
            const DeviceInterface::QueueEntry entry = device->m_getQueue.front();
            device->m_getQueue.pop_front();
            device->m_workerBusy = true;
            lock.unlock();
            if (entry.job) {
                entry.job();
            } else if (entry.id == visca_msg_pop) {
                emit device->sig_popNotify(entry.val1);
            } else if (entry.id != visca_msg_none) {
                int val1 = 0;
                int val2 = 0;
                viscaGet(device, entry.id, val1, val2, false);
            }
            lock.lock();
            device->m_workerBusy = false;
            device->valuesTell();
        }
        if (m_stop)
            break;
        if (quiet && std::chrono::steady_clock::now() >= nextProbe) {
            nextProbe = std::chrono::steady_clock::now() + probeInterval;
            lock.unlock();
            const bool answered = device->probe();
            lock.lock();
            answeredInRow = answered ? answeredInRow + 1 : 0;
            if (answeredInRow >= probesNeeded && reread(lock))
                returnedMs = clockMilliseconds();
        } else if (open && !quiet && device->m_setQueue.empty() && device->m_getQueue.empty() &&
                   clockMilliseconds() >= device->m_lastExchangeMs + idleAskMs) {
            lock.unlock();
            device->idleAsk(idleAskMs);
            lock.lock();
        }
        // What the probes, the re-read after them and the idle check found.
        device->valuesTell();
    }
}

bool ViscaQueueThread::reread(std::unique_lock<std::mutex>& lock) {
    DeviceInterface* device = m_device;
    lock.unlock();
    device->returnStart();
    lock.lock();
    // A value that still fails keeps its last known value and is read again once the camera is
    // back, instead of starting the return over.
    QVector<int> failed;
    for (int id = 0; id < viscaMessageCount; ++id) {
        // The camera went quiet again, or the device is going.
        if (m_stop || !device->m_rereading)
            return false;
        lock.unlock();
        int val1 = 0;
        int val2 = 0;
        if (viscaHasInquiry(id) && viscaGet(device, id, val1, val2, false) != 0)
            failed.append(id);
        lock.lock();
    }
    if (m_stop || !device->m_rereading)
        return false;
    device->m_answering = true;
    device->m_rereading = false;
    lock.unlock();
    qCInfo(lcDevices).noquote() << "camera on" << device->portName() << "is answering again";
    emit device->sig_answeringChanged(true);
    for (int id : failed)
        device->queueGet(id, -1);
    lock.lock();
    return true;
}
