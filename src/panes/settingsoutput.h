#pragma once

#include <QWidget>

#include "devices/cameramessages.h"
#include "panes/cameraview.h"
#include "panes/panebase.h"

class KezComboBox;
class KezPushButton;
class QLabel;

// The Settings pane's Output page: video format, colour space and delay mode, chosen first and
// applied together, since the camera restarts to take them.
class SettingsOutput : public QWidget, protected CameraView {
    Q_OBJECT
public:
    SettingsOutput(DeviceSet* deviceSet, QWidget* parent);

    // The choices back to what the camera has, from the cache.
    void outputRefresh();
    // A change of the camera's output values shows when no choice of the user waits.
    void pageShow(ViscaIds changed);
    static ViscaIds pageIds();
    void applyStateUpdate();

public slots:
    void slot_selectVideoFormat(int val);
    void slot_selectColorSpace(int val);
    void slot_selectDelayMode(int val);
    void slot_clickResetButton();

signals:
    void sig_resync(ResyncType refreshType);

private:
    KezComboBox* videoFormatList = nullptr;
    KezComboBox* colorSpaceList = nullptr;
    KezComboBox* delayModeList = nullptr;
    KezPushButton* applyButton = nullptr;
    QLabel* restartNote = nullptr;
    int pendingVideoFormat = 0;
    int pendingColorSpace = 0;
    int pendingDelayMode = 0;
};
