#pragma once

#include <QThread>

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
    friend class DeviceInterface;

    // Guarded by the device's queue lock.
    bool m_stop = false;
    DeviceInterface* m_device;
};
