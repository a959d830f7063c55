#pragma once

#include <QWidget>

#include "devices/cameramessages.h"
#include "panes/cameraview.h"

class KezComboBox;
class KezDoubleSpinBox;
class QPushButton;
class ScreenProxyIcon;
class SegmentSlider;

// The Settings pane's Spot page: spot focus and spot exposure, each a switch and a region on the
// picture, and the gamma detail (mode, pattern, offset).
class SettingsSpot : public QWidget, protected CameraView {
    Q_OBJECT
public:
    SettingsSpot(DeviceSet* deviceSet, QWidget* parent);

    // The controls that show the changed values, from the cache (PaneBase::paneShow).
    void pageShow(ViscaIds changed);
    static ViscaIds pageIds();

public slots:
    void slot_togSpotFocus(bool on);
    void slot_togSpotAE(bool on);
    void slot_setFocusPosition(const QRect& r);
    void slot_setAePosition(const QRect& r);
    void slot_spotContextMenu(QPoint pt);
    void slot_selectGammaMode(int val);
    void slot_setGammaPattern(int val);
    void slot_setGammaOffset(int val);
    void slot_spinGammaPattern(double val);
    void slot_spinGammaOffset(double val);
    void slot_resetPGamma();
    void slot_resetOGamma();

private:
    void spotShow(int id, ScreenProxyIcon* editor, QPushButton* spotSwitch);
    void spotPositionShow(int id, ScreenProxyIcon* editor);
    // Sends a region's grid cell, once per cell a drag enters.
    void spotPositionSend(int id, const QRect& r);
    void gammaModeShow();
    void gammaPatternEnable(bool on);

    ScreenProxyIcon* spotFocusEditor = nullptr;
    ScreenProxyIcon* spotAeEditor = nullptr;
    QPushButton* spotFocusSwitch = nullptr;
    QPushButton* spotAeSwitch = nullptr;
    KezComboBox* gammaModeList = nullptr;
    SegmentSlider* gammaPatternSlider = nullptr;
    SegmentSlider* gammaOffsetSlider = nullptr;
    KezDoubleSpinBox* gammaPatternSpin = nullptr;
    KezDoubleSpinBox* gammaOffsetSpin = nullptr;
    QPushButton* gammaPatternReset = nullptr;
    QPushButton* gammaOffsetReset = nullptr;
};
