#pragma once

#include <QThread>

#include <mutex>

class DeviceInterface;

// The worker of one camera device: sends the device's queued sets, then its queued gets, and turns
// pop-notification markers into the device's sig_popNotify.
class ViscaQueueThread : public QThread {
    Q_OBJECT

public:
    explicit ViscaQueueThread(DeviceInterface* device);

protected:
    void run() override;

private:
    // After answered probes: a drive's owed stop, every value read again, then the window is told;
    // false when the camera went quiet again meanwhile. The queue lock is held on entry and exit
    // and given up for every exchange.
    bool reread(std::unique_lock<std::mutex>& lock);

    friend class DeviceInterface;

    // Guarded by the device's queue lock.
    bool m_stop = false;
    DeviceInterface* m_device;
};
