#pragma once

#include <QPointer>

#include "operations/cameraoperations.h"
#include "panes/panebase.h"
#include "panes/valueconversions.h"

class KezComboBox;
class QPushButton;

// Exposure (five modes, aperture or brightness, shutter, gain), focus (automatic, manual,
// hold-to-autofocus) and the regular zoom group.
class PaneCamera : public PaneBase {
    Q_OBJECT
public:
    PaneCamera(DeviceSet* deviceSet, QWidget* parent);

    void paneSetup() override;
    void paneRefresh(bool useCache) override;
    void paneShow(ViscaIds changed) override;
    ViscaIds paneIds() const override;
    void paneResync(ResyncType type) override;
    void paneUpdate() override;
    void prefsRead() override;
    void prefsWrite() override;
    void paneCommand(int op) override;

    // The exposure controls as the mode has them, the camera's values followed for a while in a
    // mode where it chooses some itself; a mode the pane does not know is set to manual.
    void aeModeApply(int mode);

public slots:
    void slot_apertReleased();
    void slot_apertValue(int val);
    void slot_apertVector(double z, bool on);
    void slot_apertAuto(bool val);
    void slot_apertPriority();
    void slot_apertShutterSpeed(int val);
    void slot_gainValue(int val);
    void slot_gainVector(double z, bool on);
    void slot_focusValue(int val);
    void slot_focusAutoPush(bool down);
    void slot_focusAuto(bool val);
    void slot_focusVector(double val, bool on);

private:
    void exposureFollow();
    // The controls from the cache; the aperture and gain as the mode given has them.
    void exposureModeShow(int mode);
    void apertureShow(int mode);
    void gainShow(int mode);
    void shutterShow();
    void focusShow();
    void focusAutoShow();
    // An exposure mode the pane does not know goes to manual; true when it was one.
    bool exposureModeMend(int mode);
    // Sends the aperture (or, in the bright mode, brightness) of a slider position and shows it.
    void apertureSend(int mode, int position);
    void gainSend(int position);
    bool focusRefused();

    SegmentSlider* apertureSlider = nullptr;
    QPushButton* apertureAutoButton = nullptr;
    KezComboBox* shutterList = nullptr;
    QPushButton* aperturePriorityButton = nullptr;
    QPushButton* shutterPriorityButton = nullptr;
    QPushButton* manualButton = nullptr;
    QPushButton* brightButton = nullptr;
    SegmentSlider* gainSlider = nullptr;
    SegmentSlider* focusSlider = nullptr;
    QPushButton* focusAutoButton = nullptr;
    int savedAeMode = aeModeManual;
    uint64_t exposureFollowUntil = 0;
    uint64_t focusFollowUntil = 0;
    // The camera whose automatic focus a held push turned on.
    QPointer<CameraOperations> focusPushed;
};
