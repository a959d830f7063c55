#include "app/mainwindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

#include "app/usbnotifier.h"
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "panes/panecamera.h"
#include "panes/paneeptz.h"
#include "panes/panesettings.h"
#include "remote/remoteserver.h"
#include "style/kezstyle.h"

namespace {

constexpr int windowWidth = 762;
constexpr int windowHeight = 572;

const QString helpTip = QStringLiteral(
    "Make sure VellRx is powered and its USB cable\nis connected to host computer. Check that\nthe "
    "HDbaseT cable is connected to the VellCam.");

const QString powerSheet = QStringLiteral(
    "QPushButton{color:rgb(0,0,0);background-image: url(:/media/power_off.png);background-repeat: "
    "no-repeat;border:0;margin:0;padding:0;padding-bottom:2;}QPushButton:!checked{background-image:"
    " "
    "url(:/media/power_off.png);}QPushButton:checked{background-image: "
    "url(:/media/power_on.png);}QPushButton:pressed{background-image: "
    "url(:/media/power_press.png);}QPushButton:disabled{background-image: "
    "url(:/media/power_disabled.png);}");

QLabel* pictureLabel(QWidget* parent, const QRect& geometry, const QString& picture) {
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setPixmap(QPixmap(picture));
    label->setScaledContents(true);
    return label;
}

QPushButton* flatCheckableButton(QWidget* parent, const QString& name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCheckable(true);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

MainWindow::MainWindow() : QDialog(nullptr) {
    updateTimer = new QTimer(this);
    pnpTimer = new QTimer(this);
    updateTimer->setObjectName(QStringLiteral("updateTimer"));
    pnpTimer->setObjectName(QStringLiteral("pnpTimer"));
    setWindowTitle(QStringLiteral("KEZ VellControl"));
    setWindowFlags(Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    rescanClock.start();
    pnpTimer->setSingleShot(true);
    warningClock.start();
    qRegisterMetaType<ResyncType>();
    qRegisterMetaType<WarningType>();
    qApp->installEventFilter(this);

    deviceSet = new DeviceSet(this);
    connect(deviceSet, &DeviceSet::sig_deviceChanged, this, &MainWindow::slot_deviceChanged);
    connect(deviceSet, &DeviceSet::sig_answeringChanged, this, &MainWindow::slot_answeringChanged);

    widgetsBuild();
    prefsRestore();

    show();
    QCoreApplication::processEvents();

    controlStart();

    connect(pnpTimer, &QTimer::timeout, this, &MainWindow::slot_pnpRescan);
    usbNotifier = new UsbNotifier(this);
    connect(usbNotifier, &UsbNotifier::sig_usbDeviceChanged, this, &MainWindow::restartPnpTimer);
    restartPnpTimer();

    connect(updateTimer, &QTimer::timeout, this, &MainWindow::slot_updateTimer);
    updateTimer->start(100);

    remoteApply();
}

MainWindow::~MainWindow() {
    // Requests still on their way find no server to answer them and no window to act on.
    delete remoteServer;
    remoteServer = nullptr;
    deviceSet->currentDevice()->devicePrefsSave();
    for (PaneBase* pane : qAsConst(panes)) {
        pane->prefsWrite();
    }
    QSettings().sync();

    delete usbNotifier;
    usbNotifier = nullptr;

    controlStop();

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
    setFixedSize(windowWidth, windowHeight);

    paneBox = new QGroupBox(this);
    paneBox->setObjectName(QStringLiteral("paneBox"));
    paneBox->setGeometry(50, 50, 662, 462);

    powerButton = flatCheckableButton(this, QStringLiteral("powerButton"));
    powerButton->setGeometry(725, 10, 26, 28);
    powerButton->setStyleSheet(powerSheet);
    powerButton->setToolTip(
        QStringLiteral("Camera power: switch the camera on, or put it in standby"));

    heroLabel = pictureLabel(this, {68, 80, 625, 412}, QStringLiteral(":/media/vellcam_hero.png"));
    heroLabel->setObjectName(QStringLiteral("heroLabel"));
    heroLabel->setToolTip(helpTip);

    warningLabel = new QLabel(QStringLiteral("Test informational warning here..."), this);
    warningLabel->setObjectName(QStringLiteral("warningLabel"));
    warningLabel->setGeometry(7, 2, 650, 20);
    warningLabel->setStyleSheet(QStringLiteral("color: rgb(67,149,194);"));
    warningLabel->hide();

    connectLabel = new QLabel(QStringLiteral("Waiting for VellCam connection..."), this);
    connectLabel->setObjectName(QStringLiteral("connectLabel"));
    connectLabel->setGeometry(68, 452, 625, 20);
    connectLabel->setAlignment(Qt::AlignCenter);
    connectLabel->setToolTip(helpTip);

    pictureLabel(this, {332, 531, 97, 22}, QStringLiteral(":/media/kez_logo.png"));

    auto* paneGroup = new QButtonGroup(this);
    paneGroup->setExclusive(true);
    const QSize paneButtonSize = QPixmap(QStringLiteral(":/media/b_nonactive_camera.png")).size();
    const QString cameraPaneSheet = QStringLiteral(
        "QPushButton{background-image: "
        "url(:/media/b_active_camera.png);border:0;margin:0;padding:0;}QPushButton:!checked{"
        "background-image: url(:/media/b_nonactive_camera.png);}QPushButton:checked{background-"
        "image: url(:/media/b_active_camera.png);}");
    const QString eptzPaneSheet =
        QString(cameraPaneSheet)
            .replace(QStringLiteral("active_camera"), QStringLiteral("active_eptz"));
    const QString settingsPaneSheet =
        QString(eptzPaneSheet)
            .replace(QStringLiteral("active_eptz"), QStringLiteral("active_settings"));
    const QString paneSheets[3] = {cameraPaneSheet, eptzPaneSheet, settingsPaneSheet};
    for (int i = 0; i < 3; ++i) {
        QPushButton* button = flatCheckableButton(this, QStringLiteral("paneButton%1").arg(i));
        button->setGeometry(60 + i * (10 + paneButtonSize.width()), 65 - paneButtonSize.height(),
                            paneButtonSize.width(), paneButtonSize.height());
        button->setStyleSheet(paneSheets[i]);
        paneGroup->addButton(button);
        paneButtons.append(button);
    }

    const QString presetSheet =
        QString(powerSheet).replace(QStringLiteral("power"), QStringLiteral("preset"));
    auto* presetGroup = new QButtonGroup(this);
    presetGroup->setExclusive(true);
    presetTypeLabel =
        pictureLabel(this, {95, 422, 25, 25}, QStringLiteral(":/media/preset_eptz.png"));
    presetTypeLabel->setObjectName(QStringLiteral("presetTypeLabel"));
    presetTypeLabel->setToolTip(QStringLiteral("Presets Control Group\nRight click for options."));
    presetTypeLabel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(presetTypeLabel, &QLabel::customContextMenuRequested, this,
            &MainWindow::slot_contextPresetLabel);
    for (int k = 1; k <= 16; ++k) {
        QPushButton* button = flatCheckableButton(this, QStringLiteral("presetButton%1").arg(k));
        button->setText(QString::number(k));
        button->setGeometry(95 + qRound(k * (windowWidth - 215) / 16.0), 427, 25, 21);
        button->setStyleSheet(presetSheet);
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        presetGroup->addButton(button);
        connect(button, &QPushButton::clicked, this, &MainWindow::slot_presetSelect);
        connect(button, &QPushButton::customContextMenuRequested, this,
                &MainWindow::slot_contextPreset);
        presetButtons[k - 1] = button;
    }

    // A camera that does not answer keeps its slot, in the warning colour.
    const QString cameraSheet =
        QString(presetSheet).replace(QStringLiteral("preset"), QStringLiteral("camera")) +
        KezStyle::tokensReplaced(
            QStringLiteral("QPushButton[quiet=\"true\"]{color: kezslate_warningTextColor;}"));
    auto* cameraGroup = new QButtonGroup(this);
    cameraGroup->setExclusive(true);
    for (int k = 1; k <= 8; ++k) {
        QPushButton* button = flatCheckableButton(this, QStringLiteral("cameraButton%1").arg(k));
        const int left = 93 + qRound((k - 1) * (windowWidth - 241) / 7.0);
        button->setGeometry(left, 460, 55, 36);
        button->setStyleSheet(cameraSheet);
        button->setToolTip(QStringLiteral("Select Camera %1").arg(k));
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        cameraGroup->addButton(button);
        connect(button, &QPushButton::toggled, this, &MainWindow::slot_selectCamera);
        connect(button, &QPushButton::customContextMenuRequested, this,
                &MainWindow::slot_contextCamera);
        cameraButtons[k - 1] = button;
    }

    paneCamera = new PaneCamera(deviceSet, paneBox);
    paneEptz = new PaneEptz(deviceSet, paneBox);
    paneSettings = new PaneSettings(deviceSet, paneBox);
    panes << paneCamera << paneEptz << paneSettings;
    for (PaneBase* pane : qAsConst(panes)) {
        pane->setGeometry(0, 16, paneBox->width(), paneBox->height() - 69);
        pane->paneSetup();
    }

    statusLabelsBuild();

    connect(paneButtons[0], &QPushButton::clicked, this, &MainWindow::slot_selectPaneCamera);
    connect(paneButtons[1], &QPushButton::clicked, this, &MainWindow::slot_selectPaneEptz);
    connect(paneButtons[2], &QPushButton::clicked, this, &MainWindow::slot_selectPaneSettings);
    connect(powerButton, &QPushButton::toggled, this, &MainWindow::slot_power);
    connect(this, &MainWindow::sig_resync, this, &MainWindow::slot_resync);
    for (PaneBase* pane : qAsConst(panes)) {
        connect(pane, &PaneBase::sig_resync, this, &MainWindow::slot_resync);
        connect(pane, &PaneBase::sig_postWarning, this, &MainWindow::slot_postWarning);
    }

    showConnectedUi(false);
}

void MainWindow::statusLabelsBuild() {
    struct Spec {
        QLabel** label;
        const char* name;
        int x;
        int width;
        const char* text;
        const char* tip;
    };
    const int left = 50;
    const int right = 711;
    const Spec specs[] = {
        {&formatLabel, "formatLabel", left + 9, 78, "1080p59.94", "Output video format"},
        {&colorSpaceLabel, "colorSpaceLabel", left + 92, 36, "YUV", "Output video colorspace"},
        {&eptzLabel, "eptzLabel", left + 133, 56, "EPTZ On", "EPTZ enable state"},
        {&joystickLabel, "joystickLabel", left + 194, 65, "", "Joystick controller attached"},
        {&fstopGainLabel, "fstopGainLabel", right - 231, 63, "F5.6/12db", "F-Stop/Gain values"},
        {&shutterLabel, "shutterLabel", right - 163, 54, "1/10000", "Shutter speed"},
        {&focusLabel, "focusLabel", right - 104, 54, "1500mm", "Focus value"},
        {&zoomLabel, "zoomLabel", right - 45, 36, "400x", "Zoom multiplier"},
    };
    for (const Spec& spec : specs) {
        auto* label = new QLabel(QString::fromLatin1(spec.text), this);
        label->setObjectName(QString::fromLatin1(spec.name));
        label->setGeometry(spec.x, 513, spec.width, 20);
        label->setStyleSheet(QStringLiteral("color: rgb(121,121,121);"));
        label->setAlignment(Qt::AlignCenter);
        label->setToolTip(QString::fromLatin1(spec.tip));
        *spec.label = label;
    }
    joystickLabel->hide();
}

void MainWindow::prefsRestore() {
    QSettings settings;
    const QByteArray geometry = settings.value(QStringLiteral("mainWindow/geometry")).toByteArray();
    if (!geometry.isEmpty()) {
        restoreGeometry(geometry);
    }
    presetSelectionRestore();
    deviceSet->currentDevice()->devicePrefsLoad();
    for (PaneBase* pane : qAsConst(panes)) {
        pane->prefsRead();
    }
    selectPane(settings.value(QStringLiteral("prefs/selected_pane"), 0).toInt());
    // The last recalled camera memory wins over the last selected preset, whatever the bank.
    const int savedPreset = settings.value(QStringLiteral("prefs/saved_preset"), -1).toInt();
    if (savedPreset >= 0 && savedPreset < 16) {
        presetButtonCheckQuiet(savedPreset);
    }
}

void MainWindow::selectPane(int index) {
    // A stored index from elsewhere may be out of range; show the Camera pane then.
    if (index < 0 || index >= panes.size()) {
        index = 0;
    }
    for (int j = 0; j < panes.size(); ++j) {
        panes[j]->setVisible(j == index);
        if (j == index && deviceSet->currentDevice()->isOpen()) {
            panes[j]->paneRefresh(true);
        }
    }
    paneButtons[index]->setChecked(true);
    selectedPane = index;
    QSettings().setValue(QStringLiteral("prefs/selected_pane"), index);
}

void MainWindow::slot_selectPaneCamera() {
    selectPane(0);
}

void MainWindow::slot_selectPaneEptz() {
    selectPane(1);
}

void MainWindow::slot_selectPaneSettings() {
    selectPane(2);
}

void MainWindow::slot_selectCamera(bool on) {
    if (!on) {
        return;
    }
    int k = 0;
    while (k < 8 && cameraButtons[k] != sender()) {
        ++k;
    }
    if (k == 8) {
        return;
    }
    // Left running on the camera being left, a stick zoom would carry its lens to the end.
    joystickZoomRelease();
    deviceSet->deviceSelect(k);
    if (deviceSet->currentDevice()->isOpen()) {
        uiSync(true);
    } else {
        QTimer::singleShot(100, this, &MainWindow::slot_openFail);
    }
}

void MainWindow::updateSlotButtons() {
    for (int k = 1; k <= 8; ++k) {
        QPushButton* button = cameraButtons[k - 1];
        DeviceInterface* device = deviceSet->slotDevice(k - 1);
        const bool quiet = device && device->isOpen() && !device->isAnswering();
        if (device) {
            const QString name = device->deviceName(true);
            button->setText(name);
            button->setToolTip(
                quiet ? QStringLiteral("%1 is not answering").arg(name)
                : device->isOpen()
                    ? QStringLiteral("Slot %1: Select Camera \"%2\"").arg(k).arg(name)
                    : QStringLiteral(
                          "Slot %1: Camera Connection Error\nCheck camera data and power "
                          "cables.\nWhen ready, select \"Rescan\"")
                          .arg(k));
            button->setEnabled(true);
        } else {
            button->setText(QString());
            button->setToolTip(QStringLiteral("Slot %1: No camera connected").arg(k));
            button->setEnabled(false);
        }
        if (button->property("quiet").toBool() != quiet) {
            button->setProperty("quiet", quiet);
            button->style()->unpolish(button);
            button->style()->polish(button);
        }
    }
    const int selected = deviceSet->selectedSlot();
    if (deviceSet->deviceCount() > 0 && selected >= 0 && selected < 8) {
        const QSignalBlocker blocker(cameraButtons[selected]);
        cameraButtons[selected]->setChecked(true);
    }
}

MainWindow::CameraCondition MainWindow::cameraCondition() const {
    if (rescanActive || deviceSet->installPending()) {
        return CameraCondition::Missing;
    }
    return deviceCondition(deviceSet->currentDevice());
}

MainWindow::CameraCondition MainWindow::deviceCondition(DeviceInterface* device) {
    if (!device || !device->isOpen()) {
        return CameraCondition::Missing;
    }
    if (!device->isAnswering()) {
        return CameraCondition::Quiet;
    }
    int power = 2;
    device->valueCached(visca_power, power);
    return power == 3 ? CameraCondition::Standby : CameraCondition::Ready;
}

void MainWindow::controlsEnable(CameraCondition condition) {
    const bool ready = condition == CameraCondition::Ready;
    // Without a camera the panes would show values no camera gave.
    paneBox->setVisible(connectedLook && condition != CameraCondition::Missing);
    paneBox->setEnabled(ready);
    for (QPushButton* button : presetButtons) {
        button->setEnabled(ready);
    }
    powerButton->setEnabled(connectedLook && (ready || condition == CameraCondition::Standby));
}

void MainWindow::showConnectedUi(bool connected) {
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

void MainWindow::restartPnpTimer() {
    pnpTimer->stop();
    pnpTimer->start(500);
}

void MainWindow::done(int result) {
    QSettings().setValue(QStringLiteral("mainWindow/geometry"), saveGeometry());
    QDialog::done(result);
}
