#pragma once

#include <optional>

class CameraOperations;
class DeviceInterface;
class DeviceSet;
class KezDoubleSpinBox;
class SegmentSlider;

// The selected camera as a pane or a page of one sees it: its cached values, and its operations
// for anything sent. Nothing here waits on the wire.
class CameraView {
public:
    explicit CameraView(DeviceSet* deviceSet) : deviceSet(deviceSet) {}

    DeviceInterface* device() const;
    CameraOperations* operations() const;
    // The value the camera holds once what waits for it is sent: the last set queued, else the
    // cached value, else the fallback.
    int cameraValue(int id, int fallback) const;
    // The same, or nothing when the camera never gave the value and none waits to be sent.
    std::optional<int> cameraValueRead(int id) const;
    // Whether a control may show the cached value of the message: not while a newer value of it
    // waits to be sent.
    bool cameraShown(int id) const;
    // The camera's vertical flip as the cache holds it; flipped when nothing was read, as the
    // device reads it.
    bool cameraFlipped() const;

    // A slider and its number box show one camera value: a change of either is sent as the
    // message table says and shown in both; the cached value shows in both unless the user holds
    // the slider or a newer value waits to be sent.
    void pairSend(int id, int value, SegmentSlider* slider, KezDoubleSpinBox* box) const;
    void pairShow(int id, int fallback, SegmentSlider* slider, KezDoubleSpinBox* box) const;

    DeviceSet* deviceSet;
};
