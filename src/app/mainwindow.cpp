/*
 * Builds the main window and runs its lifetime. The constructor creates the device set, then the
 * widgets and panes, restores preferences and shows the window. Only after that does it start
 * control, the USB notifier, the timers, the remote control and the bridge, since each of these
 * takes widgets or the device set built before it. Camera slot buttons select devices through
 * their toggled signal. updateSlotButtons and showConnectedUi redraw the slots and the connected
 * look, and controlsEnable derives what may be used from cameraCondition. The destructor stops the
 * servers, saves preferences, releases the control thread, then deletes the panes before the
 * device set they use.
 */
#include "app/mainwindow.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include "app/usbnotifier.h"
#include "app/windowface.h"
#include "control/controlthread.h"
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/settingsstore.h"
#include "panes/panecamera.h"
#include "panes/paneeptz.h"
#include "panes/panesettings.h"

MainWindow::MainWindow() : QDialog(nullptr) {
    updateTimer = new QTimer(this);
    pnpTimer = new QTimer(this);
    updateTimer->setObjectName(QStringLiteral("updateTimer"));
    pnpTimer->setObjectName(QStringLiteral("pnpTimer"));
    setWindowTitle(QStringLiteral("KEZ VellControl"));
    setWindowFlags(Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // Started here, so their first elapsed reading counts from window creation.
    rescanClock.start();
    // Single shot: each restartPnpTimer call restarts the 500 ms wait, so a burst of USB events
    // gives one rescan.
    pnpTimer->setSingleShot(true);
    warningClock.start();
    // Registered so these enum types can travel through queued signal connections.
    qRegisterMetaType<ResyncType>();
    qRegisterMetaType<WarningType>();
    // Filters events for the whole application, so eventFilter sees keys aimed at any widget of
    // the program.
    qApp->installEventFilter(this);

#ifndef NDEBUG
    // A debug build stops at an exchange on this thread, as the window tests do.
    DeviceInterface::exchangeThreadForbid(thread());
#endif
    // Created before widgetsBuild, because each pane takes the device set in its constructor.
    deviceSet = new DeviceSet(this);
    connect(deviceSet, &DeviceSet::sig_deviceChanged, this, &MainWindow::slot_deviceChanged);
    connect(deviceSet, &DeviceSet::sig_answeringChanged, this, &MainWindow::slot_answeringChanged);
    connect(deviceSet, &DeviceSet::sig_valuesChanged, this, &MainWindow::slot_valuesChanged);

    widgetsBuild();
    prefsRestore();

    // Shown and its pending events processed, so the window is on screen before controlStart runs.
    show();
    QCoreApplication::processEvents();

    controlStart();

    connect(pnpTimer, &QTimer::timeout, this, &MainWindow::slot_pnpRescan);
    usbNotifier = new UsbNotifier(this);
    connect(usbNotifier, &UsbNotifier::sig_usbDeviceChanged, this, &MainWindow::restartPnpTimer);
    // Starts the first rescan 500 ms after start-up without waiting for a USB event.
    restartPnpTimer();

    connect(updateTimer, &QTimer::timeout, this, &MainWindow::slot_updateTimer);
    updateTimer->start(100);

    // Needs presetGroup and paneCamera, which widgetsBuild created above.
    remoteControl = new RemoteControl(this, deviceSet, presetGroup, paneCamera);
    remoteApply();
    bridge = new BridgeServer(deviceSet, this);
    connect(bridge, &BridgeServer::sig_driven, this, &MainWindow::updateSlotButtons);
    bridgeApply();
}

MainWindow::~MainWindow() {
    // Requests still on their way find no server to answer them and no window to act on.
    remoteControl->stop();
    bridge->stop();
    // Saved while the device set still exists; it is deleted further down.
    deviceSet->currentDevice()->devicePrefsSave();
    for (PaneBase* pane : qAsConst(panes)) {
        pane->prefsWrite();
    }

    delete usbNotifier;
    usbNotifier = nullptr;

    // Released ahead of the panes and the device set; the control pointer is cleared with it so
    // nothing reaches it later.
    controlThread.reset();
    control = nullptr;

    // No pane may outlive the device set whose cameras it drives.
    qDeleteAll(panes);
    panes.clear();
    paneCamera = nullptr;
    paneEptz = nullptr;
    paneSettings = nullptr;
    delete deviceSet;
    deviceSet = nullptr;

    updateTimer->stop();
}

void MainWindow::widgetsBuild() {
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &MainWindow::customContextMenuRequested, this,
            &MainWindow::slot_contextMainWindow);
    connect(new QShortcut(quitKey, this), &QShortcut::activated, this, &MainWindow::slot_quit);
    setObjectName(QStringLiteral("MainWindow"));
    resize(windowWidth, windowHeight);
    // Fixed size, because the panes are placed at absolute positions derived from paneBox's size.
    setFixedSize(windowWidth, windowHeight);

    // Fills these member widgets; every connection below uses them, so this comes first.
    windowFaceBuild(this, {paneBox, powerButton, heroLabel, warningLabel, connectLabel, paneButtons,
                           presetTypeLabel, presetButtons, cameraButtons});
    connect(presetTypeLabel, &QLabel::customContextMenuRequested, this,
            &MainWindow::slot_contextPresetLabel);
    for (QPushButton* button : presetButtons) {
        connect(button, &QPushButton::clicked, this, &MainWindow::slot_presetSelect);
        connect(button, &QPushButton::customContextMenuRequested, this,
                &MainWindow::slot_contextPreset);
    }
    for (QPushButton* button : cameraButtons) {
        connect(button, &QPushButton::toggled, this, &MainWindow::slot_selectCamera);
        connect(button, &QPushButton::customContextMenuRequested, this,
                &MainWindow::slot_contextCamera);
    }

    paneCamera = new PaneCamera(deviceSet, paneBox);
    paneEptz = new PaneEptz(deviceSet, paneBox);
    paneSettings = new PaneSettings(deviceSet, paneBox);
    panes << paneCamera << paneEptz << paneSettings;
    for (PaneBase* pane : qAsConst(panes)) {
        // Each pane sits 16 pixels below paneBox's top and leaves 69 pixels free at the bottom: a
        // 400-pixel box gives panes 331 pixels.
        pane->setGeometry(0, 16, paneBox->width(), paneBox->height() - 69);
        pane->paneSetup();
    }

    presetGroupBuild();
    statusLabelsBuild();

    // Button order must match the order of panes (0 Camera, 1 EPTZ, 2 Settings), since selectPane
    // indexes both with one number.
    connect(paneButtons[0], &QPushButton::clicked, this, &MainWindow::slot_selectPaneCamera);
    connect(paneButtons[1], &QPushButton::clicked, this, &MainWindow::slot_selectPaneEptz);
    connect(paneButtons[2], &QPushButton::clicked, this, &MainWindow::slot_selectPaneSettings);
    connect(powerButton, &QPushButton::toggled, this, &MainWindow::slot_power);
    connect(this, &MainWindow::sig_resync, this, &MainWindow::slot_resync);
    for (PaneBase* pane : qAsConst(panes)) {
        connect(pane, &PaneBase::sig_resync, this, &MainWindow::slot_resync);
        connect(pane, &PaneBase::sig_postWarning, this, &MainWindow::slot_postWarning);
    }

    // Starts in the unconnected look: hero and connect labels shown, slot, pane and preset buttons
    // hidden.
    showConnectedUi(false);
}

void MainWindow::statusLabelsBuild() {
    statusLabelsCreate(this, {&formatLabel, &colorSpaceLabel, &eptzLabel, &joystickLabel,
                              &fstopGainLabel, &shutterLabel, &focusLabel, &zoomLabel});
    joystickLabel->hide();
}

void MainWindow::prefsRestore() {
    SettingsStore settings;
    // An empty stored geometry, as on a first start, keeps the size set in widgetsBuild.
    const QByteArray geometry = settings.value(QStringLiteral("mainWindow/geometry")).toByteArray();
    if (!geometry.isEmpty()) {
        restoreGeometry(geometry);
    }
    presetGroup->presetSelectionRestore();
    deviceSet->currentDevice()->devicePrefsLoad();
    for (PaneBase* pane : qAsConst(panes)) {
        pane->prefsRead();
    }
    // Defaults to 0, the Camera pane; selectPane writes the value back.
    selectPane(settings.value(QStringLiteral("prefs/selected_pane"), 0).toInt());
    // The last recalled camera memory wins over the last selected preset, whatever the bank.
    const int savedPreset = settings.value(QStringLiteral("prefs/saved_preset"), -1).toInt();
    // The default of -1 means nothing was saved; only 0 to presetCount-1 is applied.
    if (savedPreset >= 0 && savedPreset < presetCount) {
        presetGroup->presetButtonCheckQuiet(savedPreset);
    }
}

void MainWindow::selectPane(int index) {
    // A stored index from elsewhere may be out of range; show the Camera pane then.
    if (index < 0 || index >= panes.size()) {
        index = 0;
    }
    for (int j = 0; j < panes.size(); ++j) {
        panes[j]->setVisible(j == index);
        // Only the visible pane is refreshed, and only while the current camera is open.
        if (j == index && deviceSet->currentDevice()->isOpen()) {
            panes[j]->paneRefresh(true);
        }
    }
    paneButtons[index]->setChecked(true);
    selectedPane = index;
    // Stored at once, so prefsRestore reopens this pane at the next start.
    SettingsStore().setValue(QStringLiteral("prefs/selected_pane"), index);
}

void MainWindow::slot_selectCamera(bool on) {
    if (!on) {
        return;
    }
    int k = 0;
    // Finds the slot whose button sent the toggle; a sender not in the array leaves k at slotCount
    // and nothing happens.
    while (k < DeviceSet::slotCount && cameraButtons[k] != sender()) {
        ++k;
    }
    if (k == DeviceSet::slotCount) {
        return;
    }
    // Left running on the camera being left, a stick zoom would carry its lens to the end.
    joystickZoomRelease();
    deviceSet->deviceSelect(k);
    emit sig_cameraSelected();
    // A slot left empty by its camera was lit only while selected.
    updateSlotButtons();
    if (deviceSet->currentDevice()->isOpen()) {
        uiSync(true);
    } else {
        // An unopened camera is reported 100 ms later by slot_openFail, outside this toggle
        // handler.
        QTimer::singleShot(100, this, &MainWindow::slot_openFail);
    }
}

void MainWindow::cameraChoose(int slot) {
    // The button's toggled signal selects the camera; an empty slot's button is disabled.
    if (slot >= 0 && slot < DeviceSet::slotCount && cameraButtons[slot]->isEnabled()) {
        cameraButtons[slot]->setChecked(true);
    }
}

void MainWindow::updateSlotButtons() {
    for (int slot = 0; slot < DeviceSet::slotCount; ++slot) {
        DeviceInterface* device = deviceSet->slotDevice(slot);
        slotButtonShow(cameraButtons[slot], slot, device);
        // The bridge's text for a driven camera becomes an extra tooltip line after the one
        // slotButtonShow set.
        const QString driven = device ? bridge->drivenText(device) : QString();
        if (!driven.isEmpty()) {
            cameraButtons[slot]->setToolTip(cameraButtons[slot]->toolTip() + '\n' + driven);
        }
    }
    const int selected = deviceSet->selectedSlot();
    if (deviceSet->deviceCount() > 0 && selected >= 0 && selected < DeviceSet::slotCount) {
        // Signals blocked so checking the button does not run slot_selectCamera again.
        const QSignalBlocker blocker(cameraButtons[selected]);
        cameraButtons[selected]->setChecked(true);
        // A selected slot whose camera left stays lit, so the operator sees where keys would go.
        cameraButtons[selected]->setEnabled(true);
    }
}

CameraCondition MainWindow::cameraCondition() const {
    // Other cameras installing leave the selected one as it is.
    if (rescanActive || deviceSet->slotPending(deviceSet->selectedSlot())) {
        // A running rescan or a pending selected slot counts as Missing, which hides the panes in
        // controlsEnable.
        return CameraCondition::Missing;
    }
    return cameraConditionOf(deviceSet->currentDevice());
}

void MainWindow::controlsEnable(CameraCondition condition) {
    const bool ready = condition == CameraCondition::Ready;
    // Without a camera the panes would show values no camera gave.
    paneBox->setVisible(connectedLook && condition != CameraCondition::Missing);
    paneBox->setEnabled(ready);
    for (QPushButton* button : presetButtons) {
        button->setEnabled(ready);
    }
    // Power also stays usable in Standby, so the camera can be switched back on; Quiet and Missing
    // disable it.
    powerButton->setEnabled(connectedLook && (ready || condition == CameraCondition::Standby));
}

void MainWindow::showConnectedUi(bool connected) {
    // Stored first, because controlsEnable at the end reads connectedLook.
    connectedLook = connected;
    for (QPushButton* button : qAsConst(paneButtons)) {
        button->setVisible(connected);
    }
    for (QPushButton* button : cameraButtons) {
        button->setVisible(connected);
    }
    for (QPushButton* button : presetButtons) {
        button->setVisible(connected);
    }
    presetTypeLabel->setVisible(connected);
    for (QLabel* label : {formatLabel, colorSpaceLabel, eptzLabel, joystickLabel, fstopGainLabel,
                          shutterLabel, focusLabel, zoomLabel}) {
        label->setVisible(connected);
    }
    heroLabel->setVisible(!connected);
    connectLabel->setVisible(!connected);
    controlsEnable(cameraCondition());
}

void MainWindow::done(int result) {
    SettingsStore().setValue(QStringLiteral("mainWindow/geometry"), saveGeometry());
    QDialog::done(result);
}
