#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "app/cameraquestion.h"
#include "app/scanprogressdialog.h"
#include "bridge/bridgeserver.h"
#include "devices/cameracondition.h"
#include "devices/deviceset.h"
#include "panes/panebase.h"
#include "presets/presetcamera.h"
#include "presets/presetgroup.h"
#include "presets/presetstore.h"
#include "remote/remotecontrol.h"

class ControlBase;
class ControlThread;
class DeviceInterface;
class PaneCamera;
class PaneEptz;
class PaneSettings;
class QGroupBox;
class QLabel;
class QMessageBox;
class QPushButton;
class UsbNotifier;

// Quits the program everywhere, whatever key bindings the desktop has.
inline const QKeySequence quitKey{Qt::CTRL | Qt::Key_Q};

// The program's only top-level window: camera slots, panes, status line, and the timers that keep
// them in line with the cameras.
class MainWindow : public QDialog {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    void selectPane(int index);
    void updateSlotButtons();
    void showConnectedUi(bool connected);
    void restartPnpTimer() { pnpTimer->start(500); }

    void uiSync(bool useCache);
    void rescan();
    // Shows the status window with a StatusText.
    void showStatusDialog(int type);
    void statusLineUpdate();
    void cmdZoom(int op);

    // Preset banks: index 0 to 15 of the current bank (presetType), carried out by the preset
    // group. A recall or store "InBank" works in any bank without changing the bank shown or
    // asking anything; false when nothing was recalled or stored, and a new preset stored with an
    // empty name is "untitled".
    void presetSet(int index) { presetGroup->presetSet(index); }
    void presetRecall(int index) { presetGroup->presetRecall(index); }
    void presetRefreshAll() { presetGroup->presetRefreshAll(); }
    bool presetRecallInBank(int type, int index, PresetGroup::Outcome done = {}) {
        return presetGroup->presetRecallInBank(type, index, std::move(done));
    }
    bool presetStoreInBank(int type, int index, const QString& name,
                           PresetGroup::Outcome done = {}) {
        return presetGroup->presetStoreInBank(type, index, name, std::move(done));
    }
    // Recalls a camera memory and reads the camera back; nothing without an open camera.
    bool cameraPresetRecall(int index) { return presetGroup->cameraPresetRecall(index); }
    // Snapshots the current camera into the preset on its worker; false without a camera.
    bool globalPresetStore(int index) { return presetGroup->globalPresetStore(index); }
    bool globalPresetRecall(int index) { return presetGroup->globalPresetRecall(index); }
    bool eptzPresetStore(int index) { return presetGroup->eptzPresetStore(index); }
    bool eptzPresetRecall(int index) { return presetGroup->eptzPresetRecall(index); }
    QString presetExportDir() const { return presetGroup->presetExportDir(); }
    void presetImport(const QString& path) { presetGroup->presetImport(path); }
    void presetExport(const QString& path) { presetGroup->presetExport(path); }

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Starts or stops the remote control as the settings say ("remote/enabled" and the rest),
    // and says so in the warning line.
    void remoteApply() { warningShow(remoteControl->apply()); }
    // Where the remote control listens; empty while it is off.
    QString remoteStatusText() const { return remoteControl->statusText(); }
    // Starts or stops VISCA over IP as the settings say ("bridge/enabled" and the rest), and says
    // so in the warning line.
    void bridgeApply() { warningShow(bridge->apply()); }
    BridgeServer* bridgeServer() const { return bridge; }

    // What the selected camera can do now; a camera still being installed or a rescan under way
    // counts as none.
    CameraCondition cameraCondition() const;
    // Selects a slot's camera as its button does; nothing for an empty slot.
    void cameraChoose(int slot);
    // The window reads its cameras back (a rescan, an install, a camera memory recall): until it
    // ends, a camera may be missing from its slot.
    bool camerasSettling() const;

    int selectedPane = 0;
    int presetType = 0;

signals:
    void sig_resync(ResyncType refreshType);
    void sig_usbRescan();
    // A preset of a bank (PresetType) was recalled on, or stored from, the selected camera.
    void sig_presetRecalled(int type, int index);
    void sig_presetStored(int type, int index);
    // A preset's button shows it anew from the store: its name or stored state may have changed.
    void sig_presetShown(int type, int index);
    // Another camera is the selected one.
    void sig_cameraSelected();

public slots:
    void slot_about();
    void slot_contextCamera(const QPoint& pt);
    void slot_contextPreset(const QPoint& pt) { presetGroup->slot_contextPreset(sender(), pt); }
    void slot_contextPresetLabel(const QPoint& pt) { presetGroup->slot_contextPresetLabel(pt); }
    void slot_contextMainWindow(const QPoint& pt);
    void slot_controlButtonClick(int vellOp);
    void slot_controlButtonPush(int vellOp, bool down);
    void slot_deviceChanged();
    void slot_answeringChanged();
    // A camera's cached values changed: the panes, the power button, the status line and the
    // slot buttons show what changed.
    void slot_valuesChanged(DeviceInterface* device, quint64 ids);
    void slot_openFail();
    void slot_pnpRescan();
    void slot_pnpReload();
    void slot_pnpReloadOne();
    void slot_power(bool on);
    void slot_postWarning(WarningType wtype);
    void slot_resync(ResyncType refreshType);
    void slot_selectPaneCamera() { selectPane(0); }
    void slot_selectPaneEptz() { selectPane(1); }
    void slot_selectPaneSettings() { selectPane(2); }
    void slot_selectCamera(bool on);
    void slot_presetSelect() { presetGroup->slot_presetSelect(sender()); }
    void slot_uiSyncTimer() { uiSync(false); }
    void slot_updateTimer();
    void slot_joystickS(double s, bool on, bool changed);
    void slot_joystickXY(double x, double y, bool on, bool changed);
    void slot_joystickZ(double z, bool on, bool changed);
    // Ends the program as closing the window does: geometry stored, then ports closed.
    void slot_quit() { close(); }

    // Every way the dialog closes ends here, so each stores the window geometry.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Why the camera entries of the window menu cannot act on the selected camera; empty when
    // they can.
    QString cameraNotReadyText() const;
    // Keys and controller buttons act on the camera only when it is ready, as the controls do.
    bool cameraReady() const { return cameraCondition() == CameraCondition::Ready; }
    // Enables what the selected camera's condition allows; the status line says the rest.
    void controlsEnable(CameraCondition condition);
    // The power button as the selected camera's cached power is.
    void powerShow();
    void widgetsBuild();
    void statusLabelsBuild();
    void prefsRestore();
    void presetGroupBuild();
    // Shows a text for a few seconds on the line at the top of the window; nothing for an empty
    // one.
    void warningShow(const QString& status);
    // Questions before an action that changes a live camera: the camera asked about when the user
    // goes ahead and it is still the selected, open one; null when not, also when a rescan
    // replaced or deleted it while the question was open. The action goes to this camera alone.
    DeviceInterface* cameraActionConfirmed(CameraQuestion question);
    // Puts the power button back on when the user keeps the camera on.
    DeviceInterface* standbyConfirmed();
    void controlStart();
    PaneBase* zoomTargetPane() const;
    // Stops a zoom the Z axis drives; the axis's next reading starts one where it points then.
    void joystickZoomRelease();
    // Ends the automatic focus that a held Space started, as its release would.
    void spaceRelease();

    DeviceSet* deviceSet = nullptr;
    ScanProgressDialog* statusDialog = nullptr;
    QMessageBox* openFailBox = nullptr;
    QLabel* formatLabel = nullptr;
    QLabel* colorSpaceLabel = nullptr;
    QLabel* eptzLabel = nullptr;
    QLabel* joystickLabel = nullptr;
    QLabel* fstopGainLabel = nullptr;
    QLabel* shutterLabel = nullptr;
    QLabel* focusLabel = nullptr;
    QLabel* zoomLabel = nullptr;
    QLabel* heroLabel = nullptr;
    QLabel* connectLabel = nullptr;
    QLabel* warningLabel = nullptr;
    QElapsedTimer warningClock;
    QGroupBox* paneBox = nullptr;
    QList<PaneBase*> panes;
    PaneCamera* paneCamera = nullptr;
    PaneEptz* paneEptz = nullptr;
    PaneSettings* paneSettings = nullptr;
    QList<QPushButton*> paneButtons;
    QPushButton* powerButton = nullptr;
    QPushButton* cameraButtons[DeviceSet::slotCount] = {};
    QPushButton* presetButtons[presetCount] = {};
    QLabel* presetTypeLabel = nullptr;
    PresetGroup* presetGroup = nullptr;
    QTimer* updateTimer = nullptr;
    // The camera whose factory default waits for its reload to be seen: it gets the upright flip.
    QPointer<DeviceInterface> factoryDefaultPending;
    // The camera that a recall or restart reads back when slot_pnpReloadOne comes.
    QPointer<DeviceInterface> reloadCamera;
    QTimer* pnpTimer = nullptr;
    bool rescanActive = false;
    bool rescanAgain = false;
    QElapsedTimer rescanClock;
    bool connectedLook = false;
    // A camera was shown in the selected slot: from then on the selection moves only when asked.
    bool selectionShown = false;
    UsbNotifier* usbNotifier = nullptr;

    std::unique_ptr<ControlThread> controlThread;
    ControlBase* control = nullptr;
    // Controller buttons held down.
    bool holdAperture = false;
    bool holdFocus = false;
    bool holdCameraRecall = false;
    bool holdPresetSet = false;
    // Space is held down: its press reached the Camera pane, its release not yet.
    bool spaceHeld = false;
    // The pane whose zoom the Z axis drove at its last signal; none while it drove aperture or
    // focus.
    PaneBase* zAxisZoomPane = nullptr;

    RemoteControl* remoteControl = nullptr;
    BridgeServer* bridge = nullptr;
};
