#pragma once

#include <QString>
#include <QVector>

class DeviceInterface;

// The camera side of the three preset banks, over one camera and the settings store. The window,
// vellcam-cli and the remote interface all recall and store through these, so a preset sends the
// same bytes whoever asks for it.

// How an ePTZ or camera-memory recall reaches the camera. Queued: from the window's thread, which
// never waits on the wire; the current position comes from the cache and the one set goes to the
// camera's queue. Now: on a thread that may wait (the camera's worker, a script), read and sent at
// once. The bytes on the wire are the same. Everything else here talks to the camera on the
// calling thread: the window runs it as a job on the camera's worker (CameraOperations).
enum class PresetSend { Queued, Now };

// What a recall did, for the window to show.
struct PresetRecallResult {
    // The preset held something and it went to the camera (a queued send counts as gone).
    bool recalled = false;
    // Global: the exposure mode the recall set, which the Camera pane then follows.
    bool exposureModeSet = false;
    int exposureMode = 0;
    // ePTZ: the position sent; an unchanged position sends nothing.
    bool eptzMoved = false;
    int pan = 0;
    int tilt = 0;
    // Global: the zoom speed the preset holds for the camera's drives; -1 when it holds none.
    int zoomSpeed = -1;
};

// Recalls preset index (0 to 15) of a bank (PresetType) on the camera.
PresetRecallResult presetRecallOn(DeviceInterface* device, int type, int index, PresetSend send);

// Stores the camera into preset index of a bank without asking anything: a Global snapshot, the
// ePTZ position or a camera memory. An empty name keeps a stored preset's name and gives a new one
// "untitled"; camera memories have no name. False, with the stored preset unchanged, when the
// camera gave nothing to store or did not take the memory. A Global snapshot keeps the zoom speed
// of the camera's drives with it.
bool presetStoreOn(DeviceInterface* device, int type, int index, const QString& name,
                   int zoomSpeed);
// Why a store of preset index of a bank on the camera did not happen, for the operator:
// "Global preset 3 not stored: the camera did not answer".
QString presetNotStoredText(DeviceInterface* device, int type, int index);

// Reads every value of a Global preset from the camera, then makes them Global preset index,
// marked stored; a value the camera refuses is left out. False, storing nothing, when the camera
// was lost before the end or refused every value.
bool presetGlobalSnapshot(DeviceInterface* device, int index, int zoomSpeed);

// The values the camera moves by itself in the modes its cache says it is in: the cache holds
// where they were when last read, the camera (and a client that reads it) where they are now.
QVector<int> selfMovedValues(DeviceInterface* device);

// The camera's ePTZ position, for a store; false when it cannot be read.
bool presetEptzPositionRead(DeviceInterface* device, int& pan, int& tilt);
// Stores an ePTZ position into preset index and marks it stored.
void presetEptzPositionStore(int index, int pan, int tilt);

// Names preset index of a bank and marks it stored; an empty name is stored as "untitled", a
// long one cut to the longest name kept.
void presetNameStore(int type, int index, const QString& name);
