#include "devices/viscaqueuethread.h"

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/devicelog.h"
#include "visca/serialport.h"

ViscaQueueThread::ViscaQueueThread(DeviceInterface* device) : QThread(device), m_device(device) {}

void ViscaQueueThread::run() {
    DeviceInterface* device = m_device;
    std::unique_lock<std::mutex> lock(device->m_queueLock);
    while (!m_stop) {
        if (qobject_cast<ViscaQueueThread*>(QThread::currentThread()) != this) {
            lock.unlock();
            logStandardOutput(QStringLiteral("Bad thread - exit"));
            microSleep(50000);
            lock.lock();
            continue;
        }
        if (device->m_setQueue.empty() && device->m_getQueue.empty())
            device->m_queueCondition.wait(lock);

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
    }
}
