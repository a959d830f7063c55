#pragma once

#include "panes/panebase.h"

class KezComboBox;
class KezDoubleSpinBox;
class KezPushButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class ScreenProxyIcon;

// The camera's remaining settings, in four sub-panes chosen from a list: Features (noise
// reduction, white balance, colour bars, switches), Spot (spot focus and exposure, gamma), Output
// (format, colour space and delay, applied together with a restart) and Info (name, slot, port,
// temperature). Each sub-pane is built and driven in a source of its own.
class PaneSettings : public PaneBase {
    Q_OBJECT
public:
    PaneSettings(DeviceSet* deviceSet, QWidget* parent);

    void paneSetup() override;
    void paneRefresh(bool useCache) override;
    void paneResync(ResyncType type) override;
    void prefsRead() override;

    void nrRefresh(bool useCache);
    void wbRefresh(bool useCache);
    void rGainRefresh(bool useCache);
    void bGainRefresh(bool useCache);

    void spotFocusRefresh(bool useCache);
    void spotAeRefresh(bool useCache);
    void spotFocusPositionRefresh(bool useCache);
    void spotAePositionRefresh(bool useCache);
    void gammaModeRefresh(bool useCache);
    void gammaOffsetRefresh(bool useCache);
    void gammaPatternRefresh(bool useCache);

    void applyStateUpdate();
    void infoRefresh(bool useCache);

public slots:
    void slot_selectSettingsPane(int val);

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

    void slot_selectVideoFormat(int val);
    void slot_selectColorSpace(int val);
    void slot_selectDelayMode(int val);
    void slot_clickResetButton();
    void slot_nameChanged();
    void slot_idValueChanged(int val);

private:
    void featuresBuild(QWidget* container);
    void spotBuild(QWidget* container);
    void outputBuild(QWidget* container);
    void infoBuild(QWidget* container);

    void outputRefresh(bool useCache);
    void switchesRefresh(bool useCache);
    // The vertical flip switch and the spot editors, whose pictures turn with the camera's image.
    void flipFollow();
    // A slider and its number box show one camera value; a change of either is sent, at once or
    // through the coalescing queue, and shown in the other.
    void sliderSend(int id, int value, KezDoubleSpinBox* box, bool queued);
    void numberSend(int id, double value, SegmentSlider* slider, bool queued);
    void pairRefresh(int id, int fallback, SegmentSlider* slider, KezDoubleSpinBox* box,
                     bool useCache);
    void spotRefresh(int id, ScreenProxyIcon* editor, QPushButton* spotSwitch, bool useCache);
    void spotPositionRefresh(int id, ScreenProxyIcon* editor, bool useCache);
    void spotPositionSend(int id, const QRect& r);
    void gammaPatternEnable(bool on);

    int settingsPane = 0;
    QListWidget* settingsList = nullptr;
    QWidget* containers[4] = {};

    KezComboBox* videoFormatList = nullptr;
    KezComboBox* colorSpaceList = nullptr;
    KezComboBox* delayModeList = nullptr;
    KezPushButton* applyButton = nullptr;
    QLabel* restartNote = nullptr;
    int pendingVideoFormat = 0;
    int pendingColorSpace = 0;
    int pendingDelayMode = 0;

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

    QLineEdit* nameEditor = nullptr;
    QLineEdit* portField = nullptr;
    QLineEdit* temperatureField = nullptr;
    KezComboBox* slotList = nullptr;
};
