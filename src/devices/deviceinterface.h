#pragma once

#include "devices/cameramessages.h"
#include "devices/portdescription.h"
#include "devices/valuecache.h"
#include "devices/zoomdrive.h"
#include "visca/viscapacket.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

class QThread;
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

    // 255 when the set was dropped at once because the camera is known not to answer. An unsent
    // set of the same message queued since the last ordered entry takes the new values instead.
    int queueSet(int id, int val1, int val2);
    // A set sent in its turn, never merged and never dropped: a drive, a stop, a switch, a mode.
    // With latestWins, a value that two of the same already wait for at the end of the queue
    // replaces the last of them, so that a drag does not pile up sets behind the wire.
    void queueSend(int id, int val1, int val2, bool latestWins = false);
    // A camera value queued as the message table says: a continuous one with queueSet, anything
    // else with queueSend (latest wins for a value the camera can be asked for). 255 as queueSet.
    int queueValue(int id, int val1, int val2);
    // Work of several exchanges that the worker runs as one, in its turn with the sets, on its
    // own thread; it talks to the camera through viscaSet and viscaGet.
    void queueJob(std::function<void()> job);
    // A job that only reads (a pane's follow read, a controller's inquiry): a stop queued with
    // queueStop may pass it.
    void queueRead(std::function<void()> job);
    // A job that stops a movement: in its turn, but ahead of reads waiting at the end of the queue,
    // so that it reaches the wire within the exchange that runs when it comes.
    void queueStop(std::function<void()> job);
    int queueGet(int id, int argument);
    // Sets and gets waiting for the worker.
    int queueLength();
    // Nothing waits in either queue and the worker runs nothing of them.
    bool queueIdle();
    // A set of the message waits or is being sent; its values then (the last one queued).
    bool setWaiting(int id, int* val1 = nullptr, int* val2 = nullptr);

    // Exchanges started on this thread are a fault that stops the program: the window's thread
    // must never wait on the wire. Null allows every thread (the command-line client).
    static void exchangeThreadForbid(QThread* thread);

    int valueGet(int id, int& val1, bool fromCache);
    // The cached val1 without waiting for the device lock or the camera; 255 when not cached.
    int valueCached(int id, int& val1) const;
    int valueCached(int id, int& val1, int& val2) const;
    void cacheInvalidate();
    void cacheRefresh();

    QString deviceName(bool fromCache);
    // The same from the cached registers alone, never asking the camera; "Cam ?" while they are
    // not cached.
    QString deviceNameCached() const;
    void deviceNameSet(const QString& name);
    bool flipVState();
    void flipVSet(bool flipped);

    void devicePrefsLoad();
    // The zoom speed of the settings, 0 to 7; each camera starts with it.
    static int storedZoomSpeed();
    void devicePrefsSave();

    // Sends a packet that an IP controller composed (8x ... FF) now, on the worker, handing each of
    // its own replies to reply as it arrives. Fails at once without the wire while the camera is
    // quiet. A set the message table can read is noted as viscaSet notes it (cache, drive state).
    int relay(const uint8_t* bytes, uint32_t length, const ViscaReplySink& reply);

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

    // False from an exchange that got no answer at all, confirmed by a retry or an immediate probe
    // that got no byte either, until probes of the worker are answered again. Meanwhile exchanges
    // fail at once and queued sets are dropped: a value sent seconds late is worse than none, and
    // the window must not wait on a camera known to be quiet. A zoom drive that may still be
    // running is the exception: its stop is the first thing the camera hears when it is back, and
    // so is manual focus asked for meanwhile (a focus push let go).
    bool isAnswering() const { return m_answering; }
    // A focus push was let go while the camera is quiet: it is set to manual focus on its return
    // (unless a focus mode is asked for meanwhile), so that it does not refocus by itself.
    void manualFocusOwe();
    // zoomState, first set to none when the drive ended without the window: the camera was told
    // something that ends a drive (a memory recall, a lens initialisation, a zoom position,
    // standby), refused the drive, or stopped answering. Main thread only.
    int zoomDriveState() {
        if (zoomState != zoomdrive::none && m_zoomDriveEnded.exchange(false))
            zoomState = zoomdrive::none;
        return zoomState;
    }

    // zoomState for a drive just queued: an end the camera noted before it was of an earlier one.
    void zoomDriveQueued(int direction) {
        m_zoomDriveEnded = false;
        zoomState = direction;
    }

    // Chooses the deep port scan; loaded and stored with the device preferences.
    static bool deepScan;

    // The running zoom drive (zoomdrive.h) and its speed; main thread only.
    int zoomState = zoomdrive::none;
    int zoomSpeed = 0;

signals:
    void sig_popNotify(int cookie);
    // Which cached values changed (ViscaIds), delivered on the device's own thread; the changes of
    // several exchanges come as one.
    void sig_valuesChanged(quint64 ids);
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
        // Sent in its turn: nothing merges with it or moves past it (but a stop past a read).
        bool ordered = false;
        std::function<void()> job = {};
        bool readOnly = false;
    };

    void resetState();
    // The name the three user registers hold, or "Cam ?".
    static QString nameOf(int r0, int r1, int r2);
    // Stores a value in the cache and, when it changed, has the change told: at once from any
    // thread but the worker, which tells after the entry it runs (valuesTell), so that a value is
    // never told while its set still counts as being sent.
    void cacheStore(int id, int val1, int val2);
    void valuesTell();
    void valuesDeliver();
    // Stops the program when the calling thread may not start an exchange.
    static void exchangeThreadCheck();
    // Runs one exchange under the device lock. A reply that went missing is asked for again once
    // (retryable: inquiries and absolute sets) or, for a relative command, the camera is probed at
    // once; only when that gets no byte either is the camera quiet, and *wentQuiet tells whether
    // it has just become so (answeringLost is then due, outside the lock).
    uint32_t exchangeRun(const std::function<uint32_t()>& exchange, bool retryable,
                         bool* wentQuiet);
    // How long a retry or confirming probe waits: a few of this camera's recent reply times.
    uint32_t confirmTimeoutMs() const;
    // The exchange gate of viscaSet and viscaGet: false when the message must fail at once because
    // the camera is known not to answer.
    bool exchangeAllowed(int id) const;
    // Under the device lock: the camera gave no answer at all. True when it has just gone quiet.
    bool quietMark();
    // After a set: notes a zoom drive that the message ended, or that was not done (refused, no
    // answer, or not sent to a quiet camera), and forgets an owed manual focus once the focus mode
    // was set or automatic focus asked for.
    void driveNote(int id, int val1, bool done);
    // Under the device lock, after a set went out: the drive state, and the cache (a refused set
    // leaves a value only a read can tell).
    void setNote(int id, int val1, int val2, uint32_t result, bool refused);
    // Outside the device lock: drops the queued sets and tells the window.
    void answeringLost();
    // The worker's probe while the camera is quiet: one inquiry, waited for as any exchange. True
    // when it was answered. A probe that fails at once met a line that is gone (hung up, unplugged
    // and replaced on the same path): the port is opened afresh for the next one.
    bool probe();
    // The worker's check of an answering camera that nothing has talked to for idleMs: one light
    // inquiry, so that a camera that went quiet untouched is noticed.
    void idleAsk(uint64_t idleMs);
    // After the probes: the stop a drive may still need and an owed return to manual focus, then
    // the worker reads every value again.
    void returnStart();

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
    // A zoom drive went to the wire and no stop or drive-ending command has been answered since.
    std::atomic<bool> m_zoomDriving{false};
    // A focus push was let go while the camera was quiet: manual focus is sent once it is back.
    std::atomic<bool> m_manualFocusOwed{false};
    // When the last exchange ended (clock milliseconds); the worker asks an idle camera.
    std::atomic<uint64_t> m_lastExchangeMs{0};
    // The camera's recent reply time in milliseconds, decaying; guarded by the device lock.
    uint32_t m_replyMs = 0;
    PortDescription m_port;
    ViscaQueueThread* m_worker = nullptr;
    // Ends the worker's waits on the port when the device goes away; broken() tells it is going.
    PortWaitBreaker m_waitBreaker;
    std::deque<QueueEntry> m_setQueue;
    std::deque<QueueEntry> m_getQueue;
    // The entry the worker runs now (id visca_msg_none for a job or nothing); queue lock.
    QueueEntry m_running{visca_msg_none, 0, 0};
    bool m_workerBusy = false;
    // Changed cache entries not yet told, and whether their delivery is on its way.
    std::atomic<ViscaIds> m_changedIds{0};
    std::atomic<bool> m_tellPosted{false};
    std::condition_variable m_queueCondition;
    std::mutex m_queueLock;
    int m_deviceId;
};
