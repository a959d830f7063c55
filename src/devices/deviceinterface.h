#pragma once

#include "devices/portdescription.h"
#include "devices/valuecache.h"
#include "visca/viscapacket.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

class ViscaQueueThread;

// One camera: its port, VISCA link, value cache and the two command queues that its own worker
// thread serves. The placeholder device of the device set has an empty port and is never opened.
class DeviceInterface : public QObject {
    Q_OBJECT

public:
    DeviceInterface(QObject* parent, const PortDescription& port);
    ~DeviceInterface() override;

    bool serialOpen();
    void serialClose();
    bool isOpen() const;
    QString portName() const;
    bool samePort(const PortDescription& other) const;

    int queueSet(int id, int val1, int val2);
    int queueGet(int id, int argument);
    // Sets and gets waiting for the worker.
    int queueLength();

    int valueGet(int id, int& val1, bool fromCache);
    // The cached val1 without waiting for the device lock or the camera; 255 when not cached.
    int valueCached(int id, int& val1) const;
    void cacheInvalidate();
    void cacheRefresh();

    QString deviceName(bool fromCache);
    void deviceNameSet(const QString& name);
    bool flipVState();
    void flipVSet(bool flipped);

    void devicePrefsLoad();
    // The zoom speed of the settings, 0 to 7; each camera starts with it.
    static int storedZoomSpeed();
    void devicePrefsSave();

    int deviceId() const { return m_deviceId; }
    // A copy of the camera record taken under the device lock.
    ViscaCamera cameraInfo() const;
    // How the link's last exchange went wrong (a ViscaFailure; ViscaFailureErrorReply also for a
    // refused set that counted as done), with the camera's code of an error reply.
    int lastFailure(int& errorCode) const;

    // Chooses the deep port scan; loaded and stored with the device preferences.
    static bool deepScan;

    // The running zoom drive (0 none, 1 wide, 2 tele) and its speed; main thread only.
    int zoomState = 0;
    int zoomSpeed = 0;

signals:
    void sig_popNotify(int cookie);

private:
    friend class ViscaQueueThread;
    friend int viscaSet(DeviceInterface*, int, int, int);
    friend int viscaGet(DeviceInterface*, int, int&, int&, bool);

    struct QueueEntry {
        int id;
        int val1;
        int val2;
    };

    void resetState();

    mutable std::recursive_mutex m_deviceLock;
    ViscaLink m_link{};
    ViscaCamera m_camera{};
    ValueCache m_cache;
    // Mirrors whether the link holds a handle, so callers can ask without the device lock.
    std::atomic<bool> m_open{false};
    PortDescription m_port;
    ViscaQueueThread* m_worker = nullptr;
    std::deque<QueueEntry> m_setQueue;
    std::deque<QueueEntry> m_getQueue;
    std::condition_variable m_queueCondition;
    std::mutex m_queueLock;
    int m_deviceId;
};
