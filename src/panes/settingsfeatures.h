#pragma once

#include <QWidget>

#include "devices/cameramessages.h"
#include "panes/cameraview.h"
#include "panes/panebase.h"

class KezComboBox;
class KezDoubleSpinBox;
class QButtonGroup;
class QPushButton;
class SegmentSlider;

// The Settings pane's Features page: noise reduction, white balance with its manual gains, colour
// bars and the picture's switches.
class SettingsFeatures : public QWidget, protected CameraView {
    Q_OBJECT
public:
    SettingsFeatures(DeviceSet* deviceSet, QWidget* parent);

    // The controls that show the changed values, from the cache (PaneBase::paneShow).
    void pageShow(ViscaIds changed);
    static ViscaIds pageIds();

public slots:
    void slot_selectNrType(int val);
    void slot_selectNrValue(int val);
    void slot_togBackLight(bool val);
    void slot_togIrCutFilter(bool val);
    void slot_togOsd(bool val);
    void slot_togFlipV(bool val);
    void slot_togFlipH(bool val);
    void slot_togMute(bool val);
    void slot_selectColorBar(int val);
    void slot_selectWb();
    void slot_clickOnePushSet();
    void slot_setRGainValue(int val);
    void slot_setBGainValue(int val);
    void slot_spinR(double val);
    void slot_spinB(double val);
    void slot_resetRGain();
    void slot_resetBGain();

signals:
    void sig_resync(ResyncType refreshType);

private:
    // The level and the 2D/3D pair shown as one type and amount; a camera that holds two amounts,
    // or one out of range, is given the one shown.
    void nrShow();
    void wbShow();
    void switchesShow(ViscaIds changed);

    KezComboBox* nrTypeList = nullptr;
    SegmentSlider* nrSlider = nullptr;
    QPushButton* backLightSwitch = nullptr;
    QPushButton* irCutFilterSwitch = nullptr;
    QPushButton* osdSwitch = nullptr;
    QPushButton* flipVSwitch = nullptr;
    QPushButton* flipHSwitch = nullptr;
    QPushButton* muteSwitch = nullptr;
    KezComboBox* colorBarList = nullptr;
    QButtonGroup* wbGroup = nullptr;
    QPushButton* onePushSetButton = nullptr;
    SegmentSlider* rGainSlider = nullptr;
    SegmentSlider* bGainSlider = nullptr;
    KezDoubleSpinBox* rGainSpin = nullptr;
    KezDoubleSpinBox* bGainSpin = nullptr;
    QPushButton* rGainReset = nullptr;
    QPushButton* bGainReset = nullptr;
};
