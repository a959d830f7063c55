#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QList>
#include <QPointer>

#include "app/cameraquestion.h"
#include "devices/deviceset.h"
#include "panes/panebase.h"
#include "presets/presetstore.h"

class ControlBase;
class DeviceInterface;
class PaneCamera;
class PaneEptz;
class PaneSettings;
class QGroupBox;
class QLabel;
class QMessageBox;
class QPushButton;
class QThread;
class QTimer;
class RemoteServer;
class RemoteWindowTarget;
class ScanProgressDialog;
class UsbNotifier;

// What the status dialog says (showStatusDialog).
enum StatusText {
    StatusScanning = 0,
    StatusReading = 1,
    StatusRestarting = 2,
    StatusAbout = 3,
};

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
    void restartPnpTimer();

    void uiSync(bool useCache);
    void rescan();
    void showStatusDialog(int type);
    void statusLineUpdate();
    void cmdZoom(int op);

    // Preset banks: index 0 to 15 of the current bank (presetType).
    void presetSet(int index);
    void presetRecall(int index);
    void presetRefreshAll();
    bool presetRename(int index, bool isNew);
    void presetTooltipUpdate(int type, int index);
    void presetLabelColor(QWidget* button, bool stored);
    // A recall or store in any bank, as the preset row does it in its own bank, without
    // changing the bank shown or asking anything; false when nothing was recalled or stored.
    // A new preset stored with an empty name is "untitled".
    bool presetRecallInBank(int type, int index);
    bool presetStoreInBank(int type, int index, const QString& name);
    // Recalls a camera memory and reads the camera back; nothing without an open camera.
    bool cameraPresetRecall(int index);
    // The bank's store as the row does it: a new preset is named first. True once stored.
    bool globalPresetSet(int index);
    // Snapshots the current camera into the preset; false, storing nothing, when no value of it
    // could be read.
    bool globalPresetStore(int index);
    bool globalPresetRecall(int index);
    void globalPresetReplay(int index);
    bool eptzPresetStore(int index);
    bool eptzPresetRecall(int index);
    QString presetExportDir() const;
    void presetImport(const QString& path);
    void presetExport(const QString& path);
    void presetClearAll();

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Starts or stops the remote control as the settings say ("remote/enabled" and the rest).
    void remoteApply();
    // Where the remote control listens, and its token when one is needed; empty while it is off.
    QString remoteStatusText() const;

    int selectedPane = 0;
    int presetType = 0;

signals:
    void sig_resync(ResyncType refreshType);
    void sig_usbRescan();
    // A preset of a bank (PresetType) was recalled on, or stored from, the selected camera.
    void sig_presetRecalled(int type, int index);
    void sig_presetStored(int type, int index);

public slots:
    void slot_about();
    void slot_contextCamera(const QPoint& pt);
    void slot_contextPreset(const QPoint& pt);
    void slot_contextPresetLabel(const QPoint& pt);
    void slot_contextMainWindow(const QPoint& pt);
    void slot_controlButtonClick(int vellOp);
    void slot_controlButtonPush(int vellOp, bool down);
    void slot_deviceChanged();
    void slot_answeringChanged();
    void slot_openFail();
    void slot_pnpRescan();
    void slot_pnpReload();
    void slot_pnpReloadOne();
    void slot_power(bool on);
    void slot_presetFileRead();
    void slot_presetFileWrite();
    void slot_postWarning(WarningType wtype);
    void slot_resync(ResyncType refreshType);
    void slot_selectPaneCamera();
    void slot_selectPaneEptz();
    void slot_selectPaneSettings();
    void slot_selectCamera(bool on);
    void slot_presetSelect();
    void slot_uiSyncTimer();
    void slot_updateTimer();
    void slot_joystickS(double s, bool on, bool changed);
    void slot_joystickXY(double x, double y, bool on, bool changed);
    void slot_joystickZ(double z, bool on, bool changed);
    // Ends the program as closing the window does: geometry stored, then ports closed.
    void slot_quit();
    void slot_remoteToggle();

    // Every way the dialog closes ends here, so each stores the window geometry.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class RemoteWindowTarget;

    // What the selected camera can do now; anything but ready disables the pane controls.
    enum class CameraCondition { Ready, Standby, Quiet, Missing };
    CameraCondition cameraCondition() const;
    // The same for any slot's camera (null: none).
    static CameraCondition deviceCondition(DeviceInterface* device);
    // Keys and controller buttons act on the camera only when it is ready, as the controls do.
    bool cameraReady() const { return cameraCondition() == CameraCondition::Ready; }
    // Enables what the selected camera's condition allows; the status line says the rest.
    void controlsEnable(CameraCondition condition);
    void widgetsBuild();
    void statusLabelsBuild();
    void prefsRestore();
    void presetSelectionRestore();
    void presetButtonCheckQuiet(int index);
    // After a recall by key or controller: the button lights only when its preset held something
    // to recall (a Camera preset always may).
    void presetButtonShowRecalled(int index);
    // The index of a preset button, or -1 for any other object.
    int presetButtonIndex(const QObject* object) const;
    void presetClear(int index);
    // Whether the camera a store began with is still the current, open one after its dialog.
    bool presetCameraKept(const QPointer<DeviceInterface>& device) const;
    // A store that did not happen puts the availability back as it was before its dialog.
    void presetAvailabilityRestore(int type, int index, bool available);
    // Questions before an action that changes a live camera; true only when the user goes ahead
    // and the camera asked about is still the selected one.
    bool cameraActionConfirmed(CameraQuestion question);
    // Puts the power button back on when the user keeps the camera on.
    bool standbyConfirmed();
    void controlStart();
    void controlStop();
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
    UsbNotifier* usbNotifier = nullptr;

    QThread* controlThread = nullptr;
    QTimer* pollTimer = nullptr;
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

    RemoteWindowTarget* remoteTarget = nullptr;
    RemoteServer* remoteServer = nullptr;
};
