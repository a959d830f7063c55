#pragma once

#include <QJsonObject>
#include <QString>
#include <QVector>

#include <functional>

// What became of an operation on a camera slot; the interface turns it into a status and a text.
enum class RemoteOutcome {
    Done,
    // Nothing was changed: no camera in the slot, one that does not answer, or one in standby.
    NoCamera,
    Quiet,
    Standby,
    // The preset holds nothing to recall.
    PresetEmpty,
    // The camera was asked but did not do it.
    Failed,
    // The operation is one of the window's controls, which act on the selected camera only.
    NotSelected,
};

// The window's automatic switches: AUTO focus, AUTO exposure, and automatic focus while a push
// is held (the Space key's).
enum class RemoteSwitch { FocusAuto, ExposureAuto, FocusPush };

// A camera value as the interface checked it: the message and its one or two values.
struct RemoteValue {
    int id;
    int val1;
    int val2;
};

// The window's side of the remote interface: the operations a request may run, each already
// checked for form and range. Runs on the window's thread only.
class RemoteTarget {
public:
    // An outcome that comes once the camera's worker has run what was asked.
    using Done = std::function<void(RemoteOutcome)>;

    virtual ~RemoteTarget() = default;

    virtual QJsonObject state() = 0;
    virtual RemoteOutcome select(int slot) = 0;
    // direction 0 stops, 1 wide, 2 tele; speed -1 is the camera's own zoom speed. A drive that a
    // connection started ends when that connection closes (connection 0: plain HTTP, never).
    virtual RemoteOutcome zoomDrive(int slot, int direction, int speed, int connection) = 0;
    virtual RemoteOutcome zoomPosition(int slot, int position) = 0;
    // A held push ends, as a drive does, when its connection closes.
    virtual RemoteOutcome switchSet(int slot, RemoteSwitch which, bool on, int connection) = 0;
    virtual RemoteOutcome values(int slot, QJsonObject* values) = 0;
    virtual RemoteOutcome valuesSet(int slot, const QVector<RemoteValue>& values) = 0;
    // type is a preset bank (Eptz, Global, Camera), index 0 to 15; slot 0 keeps the selection.
    // done comes at once when the preset is only queued or refused, else once it was carried out.
    virtual void presetRecall(int type, int index, int slot, Done done) = 0;
    virtual void presetStore(int type, int index, int slot, const QString& name, Done done) = 0;
    virtual void connectionClosed(int connection) = 0;
    // The window is reading its cameras back (after a camera memory recall, during a rescan): a
    // request run now would find no camera, so it waits until this ends.
    virtual bool settling() const { return false; }
};
