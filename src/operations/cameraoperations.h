#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "devices/cameramessages.h"
#include "presets/presetcamera.h"

class DeviceInterface;

// Everything an operator can do to one camera, without widgets: keys, the controller, the panes,
// the preset row, the remote interface and the command-line client all come here. Each operation
// becomes entries of the camera's worker queue, so the caller's thread never waits on the wire:
// continuous values coalesce with an unsent one (latest wins), everything else goes out in the
// order given, and an operation of several exchanges runs on the worker as one job. What changed
// comes back through the device's value cache (sig_valuesChanged); an outcome the caller asked for
// comes back as a call on the thread that made the operations (the window's).
class CameraOperations : public QObject {
    Q_OBJECT
public:
    // The camera's operations, made on first use; they go with the device.
    static CameraOperations* of(DeviceInterface* device);
    DeviceInterface* device() const { return m_device; }

    // One camera value, queued as the message table says: a continuous value coalesces, anything
    // else goes in its turn (a value with an inquiry keeps at most two of itself waiting).
    void valueSet(int id, int val1, int val2 = -1);
    // What the camera holds once the queue is sent: the last set waiting for it, else the cache.
    bool valueWanted(int id, int& val1, int& val2) const;
    // Reads the messages afresh, in identifier order; their values arrive through the cache. done
    // gets the messages whose read failed. A read of the same messages that has not run yet is not
    // queued again (a follow window asks on every tick).
    void read(ViscaIds ids, std::function<void(ViscaIds failed)> done = {});

    // The zoom drive, started in a direction (zoomdrive.h) at a speed, or stopped with none: a
    // drive reads the lens's position first, a stop reads it after.
    void zoomDrive(int direction, int speed);
    // The wide or tele button: the running direction stops; otherwise the zoom drives that way at
    // the camera's zoom speed, the other direction stopped first.
    void zoomToggle(int direction);
    // Ends a running drive (the slider was moved); nothing when none runs.
    void zoomStopIfDriving();
    // The speed of the buttons' drives; a running drive goes on at it.
    void zoomSpeedSet(int speed);
    // The zoom range, then the position it leaves.
    void zoomModeSet(int dzoom);
    // A position for the lens: a running drive is stopped first.
    void zoomPositionSet(int position);

    // The exposure mode. Towards bright, the camera goes through shutter priority unless it is
    // there (or its mode cannot be told: not cached, nothing waiting); then the values the mode
    // leaves to the camera are read.
    void exposureModeSet(int mode, bool viaShutterPriority);
    // Automatic focus on, or the camera's toggle towards manual focus; the toggle reads back which
    // way the camera went and, in manual focus, where the lens stands.
    void focusModeSet(bool automatic);
    // The hold-to-autofocus push: automatic focus while held, unless it was on already; the
    // release turns off only what its press turned on, on a quiet camera once it is back. False
    // when it changed nothing.
    bool focusPush(bool down);

    // The camera's name (1 to 5 characters, else "Cam ?") into its registers; done tells whether
    // the camera took it.
    void nameSet(const QString& name, std::function<void(bool stored)> done = {});
    // A preset of a bank recalled or stored through the functions of presetcamera.h. An ePTZ or
    // camera-memory recall queues its one set and reports at once; a Global recall (reads and
    // sets compared value by value) and every store run as one job, reported when done. The zoom
    // speed a Global recall carries is taken over on this thread.
    void presetRecall(int type, int index,
                      std::function<void(const PresetRecallResult&)> done = {});
    // whyNot is empty when stored, else what the operator is told.
    void presetStore(int type, int index, const QString& name,
                     std::function<void(const QString& whyNot)> done = {});

    // Any work of several exchanges, run on the worker in its turn; done then runs here with its
    // result.
    void job(std::function<int(DeviceInterface*)> work, std::function<void(int)> done = {});

    // A packet an IP controller composed (8x ... FF), sent in its turn with everything else; reply
    // gets each of the camera's replies to it here, as the camera gave them. A drive still waiting
    // gives its place to the next drive or stop of the same kind (whose replies its controller
    // gets); a stop is never dropped, passes only inquiries, and once it waits no drive of its
    // kind passes it. An inquiry
    // the camera answered within the last 100 ms is answered from that answer. A camera that cannot
    // take it (quiet, in standby) refuses it at once.
    using RelayReply = std::function<void(const QByteArray& reply)>;
    void relay(const QByteArray& packet, const RelayReply& reply);
    // The refusal of a camera that cannot carry out a message now ("not executable").
    static QByteArray notExecutable();
    // How many relayed inquiries were answered from a recent answer, and how many by the camera.
    int inquiriesAnsweredHere() const { return m_inquiriesHere; }
    int inquiriesAnsweredByCamera() const { return m_inquiriesByCamera; }

private:
    explicit CameraOperations(DeviceInterface* device);
    struct RelayWaiting;
    // Sends a relayed packet on the worker and hands its replies back here; a stop passes the
    // inquiries waiting at the end of the queue.
    void relayQueue(const std::shared_ptr<RelayWaiting>& waiting, bool inquiry, bool stop);
    // Runs fn on this object's thread, unless the operations are gone by then.
    void post(std::function<void()> fn);
    void driveSend(int direction, int speed, bool positionFirst);
    void stopSend(bool positionAfter);
    // The lens's position read afresh, in its turn.
    void positionRead();

    DeviceInterface* m_device;
    // Reads queued and not yet run, by the messages they read.
    QList<ViscaIds> m_readsWaiting;
    // Relayed drives not yet sent, by their kind (zoom, focus, pan and tilt).
    QHash<int, std::shared_ptr<RelayWaiting>> m_drivesWaiting;
    // The camera's latest answers to relayed inquiries, and when they came (clock milliseconds).
    QHash<QByteArray, QPair<QList<QByteArray>, quint64>> m_answers;
    int m_inquiriesHere = 0;
    int m_inquiriesByCamera = 0;
    // Automatic focus is on because a push holds it.
    bool m_focusPushed = false;
};
