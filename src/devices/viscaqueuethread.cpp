#include "devices/viscaqueuethread.h"

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/devicelog.h"
#include "visca/serialport.h"

#include <chrono>

namespace {
// From one probe of a quiet camera to the next.
constexpr std::chrono::seconds probeInterval{1};
}  // namespace

ViscaQueueThread::ViscaQueueThread(DeviceInterface* device) : QThread(device), m_device(device) {}

void ViscaQueueThread::run() {
    DeviceInterface* device = m_device;
    std::unique_lock<std::mutex> lock(device->m_queueLock);
    std::chrono::steady_clock::time_point nextProbe;
    bool quietSeen = false;
    while (!m_stop) {
        if (qobject_cast<ViscaQueueThread*>(QThread::currentThread()) != this) {
            lock.unlock();
            logStandardOutput(QStringLiteral("Bad thread - exit"));
            microSleep(50000);
            lock.lock();
            continue;
        }
        const bool quiet = device->isOpen() && !device->isAnswering();
        if (quiet && !quietSeen)
            nextProbe = std::chrono::steady_clock::now() + probeInterval;
        quietSeen = quiet;
        if (device->m_setQueue.empty() && device->m_getQueue.empty()) {
            if (quiet)
                device->m_queueCondition.wait_until(lock, nextProbe);
            else
                device->m_queueCondition.wait(lock);
        }

        while (!device->m_setQueue.empty()) {
            const DeviceInterface::QueueEntry entry = device->m_setQueue.front();
            device->m_setQueue.pop_front();
            lock.unlock();
            if (entry.id != visca_msg_none)
                viscaSet(device, entry.id, entry.val1, entry.val2);
            lock.lock();
        }
        while (!device->m_getQueue.empty()) {
            const DeviceInterface::QueueEntry entry = device->m_getQueue.front();
            device->m_getQueue.pop_front();
            lock.unlock();
            if (entry.id == visca_msg_pop) {
                emit device->sig_popNotify(entry.val1);
            } else if (entry.id != visca_msg_none) {
                int val1 = 0;
                int val2 = 0;
                viscaGet(device, entry.id, val1, val2, false);
            }
            lock.lock();
        }
        if (quiet && !m_stop && std::chrono::steady_clock::now() >= nextProbe) {
            nextProbe = std::chrono::steady_clock::now() + probeInterval;
            lock.unlock();
            const bool answered = device->probe();
            lock.lock();
            if (answered)
                reread(lock);
        }
    }
}

void ViscaQueueThread::reread(std::unique_lock<std::mutex>& lock) {
    DeviceInterface* device = m_device;
    for (int id = 0; id < viscaMessageCount; ++id) {
        // The camera went quiet again, or the device is going.
        if (m_stop || !device->m_rereading)
            return;
        lock.unlock();
        int val1 = 0;
        int val2 = 0;
        viscaGet(device, id, val1, val2, false);
        lock.lock();
    }
    if (m_stop || !device->m_rereading)
        return;
    device->m_answering = true;
    device->m_rereading = false;
    lock.unlock();
    qCInfo(lcDevices).noquote() << "camera on" << device->portName() << "is answering again";
    emit device->sig_answeringChanged(true);
    lock.lock();
}
