#pragma once

#include "devices/portdescription.h"
#include "devices/valuecache.h"
#include "devices/zoomdrive.h"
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
    int valueCached(int id, int& val1, int& val2) const;
    void cacheInvalidate();
    void cacheRefresh();
    // Grows whenever a cached value changes; equal counts mean equal cached values.
    unsigned cacheChangeCount() const { return m_cache.changeCount(); }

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
    // The last exchange was a command that the camera acknowledged and did not complete within the
    // link's reply time-out: a lens that travels for seconds, not a quiet camera.
    bool commandPending() const;
    // Then waits up to timeoutMs more for that command's completion or error; kViscaOk when one
    // came (lastFailure tells an error), else the command is still pending.
    int commandCompletionWait(uint32_t timeoutMs);

    // False from the first exchange that got no answer at all until a probe of the worker is
    // answered again. Meanwhile exchanges fail at once and queued sets are dropped: a value sent
    // seconds late is worse than none, and the window must not wait on a camera known to be quiet.
    bool isAnswering() const { return m_answering; }
    // zoomState, first set to none when the drive ended without the window: the camera was told
    // something that ends a drive (a memory recall, a lens initialisation, a zoom position,
    // standby), refused the drive, or stopped answering. Main thread only.
    int zoomDriveState() {
        if (zoomState != zoomdrive::none && m_zoomDriveEnded.exchange(false))
            zoomState = zoomdrive::none;
        return zoomState;
    }

    // Chooses the deep port scan; loaded and stored with the device preferences.
    static bool deepScan;

    // The running zoom drive (zoomdrive.h) and its speed; main thread only.
    int zoomState = zoomdrive::none;
    int zoomSpeed = 0;

signals:
    void sig_popNotify(int cookie);
    // From whichever thread saw the change; answering again comes after the values were re-read.
    void sig_answeringChanged(bool answering);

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
    // The exchange gate of viscaSet and viscaGet: false when the message must fail at once because
    // the camera is known not to answer.
    bool exchangeAllowed(int id) const;
    // After an exchange under the device lock: notes a camera that gave no answer at all (an
    // acknowledged command that timed out is slow, not quiet). True when it has just gone quiet.
    bool exchangeEnded(uint32_t result);
    // After a set: notes a zoom drive that the message ended, or that was not done (refused, no
    // answer, or not sent to a quiet camera).
    void zoomDriveNote(int id, int val1, bool done);
    // Outside the device lock: drops the queued sets and tells the window.
    void answeringLost();
    // The worker's probe while the camera is quiet: one short inquiry. True when it was answered;
    // the worker then reads every value again before the device counts as answering.
    bool probe();

    mutable std::recursive_mutex m_deviceLock;
    ViscaLink m_link{};
    ViscaCamera m_camera{};
    ValueCache m_cache;
    // Mirrors whether the link holds a handle, so callers can ask without the device lock.
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_answering{true};
    // Between an answered probe and the end of the worker's re-read, which alone may talk.
    std::atomic<bool> m_rereading{false};
    std::atomic<bool> m_zoomDriveEnded{false};
    PortDescription m_port;
    ViscaQueueThread* m_worker = nullptr;
    std::deque<QueueEntry> m_setQueue;
    std::deque<QueueEntry> m_getQueue;
    std::condition_variable m_queueCondition;
    std::mutex m_queueLock;
    int m_deviceId;
};
