/*
 * Reads the selected camera's state for the panes and sends their changes through that camera's
 * CameraOperations; every call looks up the current device afresh, so a change of selection takes
 * effect on the next call.
 */
#include "panes/cameraview.h"

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "operations/cameraoperations.h"
#include "panes/panewidgets.h"
#include "style/kezdoublespinbox.h"
#include "widgets/segmentslider.h"

// Asked on each call, never stored, so each call uses whichever device is currently selected.
DeviceInterface* CameraView::device() const {
    return deviceSet->currentDevice();
}

CameraOperations* CameraView::operations() const {
    return CameraOperations::of(device());
}

int CameraView::cameraValue(int id, int fallback) const {
    return cameraValueRead(id).value_or(fallback);
}

std::optional<int> CameraView::cameraValueRead(int id) const {
    int value = 0;
    int unused = 0;
    // valueWanted() fills value; its third output is not needed here. A false return means there
    // is no value to show.
    if (!operations()->valueWanted(id, value, unused)) {
        return std::nullopt;
    }
    return value;
}

bool CameraView::cameraShown(int id) const {
    // A set of the value still waiting for the device hides the cached value, which would
    // otherwise briefly show the old setting.
    return !device()->setWaiting(id);
}

bool CameraView::cameraFlipped() const {
    return cameraValue(visca_flipv, viscaOff) == viscaOff;
}

void CameraView::pairSend(int id, int value, SegmentSlider* slider, KezDoubleSpinBox* box) const {
    // The value is queued first, then both widgets show it, without waiting for the camera to
    // confirm it.
    operations()->valueSet(id, value);
    sliderSet(slider, value);
    spinBoxSetQuiet(box, value);
}

void CameraView::pairShow(int id, int fallback, SegmentSlider* slider,
                          KezDoubleSpinBox* box) const {
    // Both checks keep the control's value: while a set waits, or while the user drags the slider.
    if (!cameraShown(id) || slider->isSliderDown()) {
        return;
    }
    const int value = cameraValue(id, fallback);
    sliderSet(slider, value);
    spinBoxSetQuiet(box, value);
}
