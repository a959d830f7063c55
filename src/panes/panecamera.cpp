#include "panes/panecamera.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>

#include <cmath>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/zoomdrive.h"
#include "panes/panewidgets.h"
#include "panes/vellop.h"
#include "style/clock.h"
#include "style/kezcombobox.h"
#include "widgets/segmentslider.h"

namespace {

constexpr uint64_t exposureFollowMs = 1200;
constexpr uint64_t focusFollowMs = 2400;
constexpr uint64_t focusPushFollowMs = 30000;
constexpr int focusCentre = 28672;
constexpr int aperturePositionMax = 13;
constexpr int rowIconX = 28;
constexpr int sliderX = 111;
constexpr int sliderWidth = 441;

const QString savedAeModeKey = QStringLiteral("prefs/saved_aeMode");
const QString modeButtonSheet = QStringLiteral(
    "QPushButton{background-image: url(:/media/apert_a_off.png);background-repeat: "
    "no-repeat;border:0;margin:0;padding:0;}QPushButton:!checked{background-image: "
    "url(:/media/apert_a_off.png);}QPushButton:checked{background-image: "
    "url(:/media/apert_a_on.png);}QPushButton:pressed{background-image: "
    "url(:/media/apert_a_press.png);}QPushButton:disabled{background-image: "
    "url(:/media/apert_a_press.png);}");

// Process-wide: whether automatic focus is on because the hold-to-autofocus action is held, and
// the call counters that divide the controller's rate.
bool focusPushActive = false;
int apertVectorCalls = 0;
int gainVectorCalls = 0;
int focusVectorCalls = 0;

bool followsCamera(int mode) {
    return mode == aeModeFullAuto || mode == aeModeShutterPriority ||
           mode == aeModeAperturePriority || mode == aeModeBright;
}

// How many controller calls make one step, by the axis's deflection.
int stepDivider(double z) {
    const double a = std::abs(z);
    return a <= 0.4 ? 10 : a <= 0.7 ? 5 : a <= 0.9 ? 3 : a <= 1.1 ? 2 : 10;
}

QLabel* rowIcon(QWidget* parent, int y, const QString& picture, const QString& tip) {
    auto* label = new QLabel(parent);
    label->setGeometry(rowIconX, y, 60, 60);
    label->setPixmap(QPixmap(picture));
    label->setToolTip(tip);
    return label;
}

SegmentSlider* rowSlider(QWidget* parent, const QString& name, int y, int kind, int value,
                         const QString& tip) {
    auto* slider = new SegmentSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setGeometry(sliderX, y, sliderWidth, 60);
    slider->sliderKindSet(kind);
    slider->setValue(value);
    slider->setToolTip(tip);
    return slider;
}

// The grey texts under the two ends of a row's slider; the right one ends at rightEnd.
void rowEndLabels(QWidget* parent, int y, const QString& left, const QString& right,
                  int rightEnd = sliderX + sliderWidth) {
    auto* leftLabel = new QLabel(left, parent);
    leftLabel->setGeometry(sliderX, y + 48, 60, 16);
    leftLabel->setStyleSheet(greyTextSheet());
    auto* rightLabel = new QLabel(right, parent);
    rightLabel->setGeometry(rightEnd - 60, y + 48, 60, 16);
    rightLabel->setStyleSheet(greyTextSheet());
    rightLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QPushButton* autoButton(QWidget* parent, const QString& name, int x, int y, const QString& tip) {
    return pictureSwitch(parent, name, {x, y, 65, 25}, QStringLiteral("auto"), tip);
}

}  // namespace

PaneCamera::PaneCamera(DeviceSet* deviceSet, QWidget* parent) : PaneBase(deviceSet, parent) {}

void PaneCamera::paneSetup() {
    PaneBase::paneSetup();

    rowIcon(this, 16, QStringLiteral(":/media/aperature_icon.png"),
            QStringLiteral("Aperture control group"));
    apertureSlider = rowSlider(this, QStringLiteral("apertureSlider"), 16, sliderkind::aperture, 6,
                               QStringLiteral("Manual aperture control"));
    rowEndLabels(this, 16, QStringLiteral("f14"), QStringLiteral("f1.8"));
    apertureAutoButton = autoButton(this, QStringLiteral("apertureAutoButton"), 571, 35,
                                    QStringLiteral("Toggle automatic/manual aperture control"));

    auto* shutterIcon = new QLabel(this);
    shutterIcon->setGeometry(178, 67, 144, 24);
    shutterIcon->setPixmap(QPixmap(QStringLiteral(":/media/shutter_speed_icon.png")));
    shutterList = new KezComboBox(this);
    shutterList->setObjectName(QStringLiteral("shutterList"));
    shutterList->setGeometry(331, 70, 80, 28);
    shutterList->setToolTip(QStringLiteral("Manual shutter speed"));
    shutterList->setPlaceholderText(QStringLiteral("---"));
    for (const ShutterEntry& entry : shutterTable) {
        shutterList->addItem(QString::fromLatin1(entry.text), entry.value);
    }

    auto* modeGroup = new QButtonGroup(this);
    modeGroup->setExclusive(true);
    auto modeButton = [&](const QString& name, const char* letter, int x, int y,
                          const QString& tip) {
        auto* button = new QPushButton(this);
        button->setObjectName(name);
        button->setGeometry(x, y, 29, 18);
        button->setFlat(true);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setStyleSheet(QString(modeButtonSheet)
                                  .replace(QStringLiteral("apert_a"),
                                           QStringLiteral("apert_") + QLatin1String(letter)));
        button->setToolTip(tip);
        modeGroup->addButton(button);
        connect(button, &QPushButton::clicked, this, &PaneCamera::slot_apertPriority);
        return button;
    };
    aperturePriorityButton = modeButton(
        QStringLiteral("aperturePriorityButton"), "a", 572, 67,
        QStringLiteral("Aperture Priority:\nAllows manaul selection of aperture setting.\nShutter "
                       "speed is chosen automatically."));
    shutterPriorityButton = modeButton(
        QStringLiteral("shutterPriorityButton"), "s", 606, 67,
        QStringLiteral("Shutter Priority:\nAllows manually selection of shutter\nspeed. Aperture "
                       "is chosen automatically."));
    manualButton = modeButton(QStringLiteral("manualButton"), "m", 572, 90,
                              QStringLiteral("Full Manual:\nAllows manual selection of shutter "
                                             "speed\naperture and gain settings."));
    brightButton = modeButton(
        QStringLiteral("brightButton"), "b", 606, 90,
        QStringLiteral("Bright:\nCombines aperture and digital gain.\nBest results when \"Shutter "
                       "Priority\" is selected first"));

    rowIcon(this, 96, QStringLiteral(":/media/gain_icon.png"),
            QStringLiteral("Gain control group\nRequires Aperture control set to Manual"));
    gainSlider =
        rowSlider(this, QStringLiteral("gainSlider"), 96, sliderkind::gain, 5,
                  QStringLiteral("Manual gain control\nRequires Aperture control set to Manual"));
    rowEndLabels(this, 96, QStringLiteral("0dB"), QStringLiteral("33dB"));

    rowIcon(this, 176, QStringLiteral(":/media/focus_icon_off.png"),
            QStringLiteral("Focus control group"));
    focusSlider = rowSlider(this, QStringLiteral("focusSlider"), 176, sliderkind::focus, 0x7000,
                            QStringLiteral("Manual focus control"));
    focusAutoButton = autoButton(this, QStringLiteral("focusAutoButton"), 571, 195,
                                 QStringLiteral("Toggle automatic/manual focus control"));
    rowEndLabels(this, 176, QStringLiteral("10mm"), QStringLiteral("1500mm"), 527);
    auto* infinity = new QLabel(this);
    infinity->setGeometry(sliderX + sliderWidth - 21, 176 + 50, 21, 12);
    infinity->setPixmap(QPixmap(QStringLiteral(":/media/focus_infinity_icon.png")));
    infinity->setScaledContents(true);

    zoomGroupCreate(28, 256, this, zoomGroupRegular);

    connect(apertureSlider, &SegmentSlider::sliderReleased, this, &PaneCamera::slot_apertReleased);
    connect(apertureSlider, &SegmentSlider::valueChanged, this, &PaneCamera::slot_apertValue);
    connect(apertureAutoButton, &QPushButton::toggled, this, &PaneCamera::slot_apertAuto);
    connect(shutterList, qOverload<int>(&KezComboBox::activated), this,
            &PaneCamera::slot_apertShutterSpeed);
    connect(gainSlider, &SegmentSlider::valueChanged, this, &PaneCamera::slot_gainValue);
    connect(focusSlider, &SegmentSlider::valueChanged, this, &PaneCamera::slot_focusValue);
    connect(focusAutoButton, &QPushButton::toggled, this, &PaneCamera::slot_focusAuto);
}

void PaneCamera::exposureFollow() {
    exposureFollowUntil = clockMilliseconds() + exposureFollowMs;
}

void PaneCamera::aeModeApply(int mode) {
    QPushButton* modeButtons[] = {aperturePriorityButton, shutterPriorityButton, manualButton,
                                  brightButton};
    if (mode == aeModeFullAuto) {
        apertureSlider->setEnabled(false);
        {
            const QSignalBlocker blocker(apertureSlider);
            apertureSlider->sliderKindSet(sliderkind::aperture);
        }
        shutterList->setEnabled(false);
        checkedSet(apertureAutoButton, true);
        for (QPushButton* button : modeButtons) {
            button->setEnabled(false);
        }
        return;
    }
    if (mode != aeModeManual && mode != aeModeShutterPriority && mode != aeModeAperturePriority &&
        mode != aeModeBright) {
        viscaSet(device(), visca_auto_exp_mode, aeModeManual, -1);
        mode = aeModeManual;
    }
    savedAeMode = mode;
    if (mode != aeModeManual) {
        exposureFollow();
    }
    QPushButton* checked = mode == aeModeManual             ? manualButton
                           : mode == aeModeShutterPriority  ? shutterPriorityButton
                           : mode == aeModeAperturePriority ? aperturePriorityButton
                                                            : brightButton;
    checkedSet(checked, true);
    apertureSlider->setEnabled(mode != aeModeShutterPriority);
    {
        const QSignalBlocker blocker(apertureSlider);
        apertureSlider->sliderKindSet(mode == aeModeBright ? sliderkind::apertureBright
                                                           : sliderkind::aperture);
    }
    shutterList->setEnabled(mode == aeModeManual || mode == aeModeShutterPriority);
    checkedSet(apertureAutoButton, false);
    for (QPushButton* button : modeButtons) {
        button->setEnabled(true);
    }
    shutterRefresh(false);
    apertureRefresh(false);
}

void PaneCamera::apertureRefresh(bool useCache) {
    const bool bright = cameraValue(visca_auto_exp_mode, aeModeManual, useCache) == aeModeBright;
    {
        const QSignalBlocker blocker(apertureSlider);
        apertureSlider->sliderKindSet(bright ? sliderkind::apertureBright : sliderkind::aperture);
    }
    const std::optional<int> value =
        cameraValueRead(bright ? visca_bright_value : visca_iris_value, useCache);
    sliderShow(
        apertureSlider,
        value ? std::optional(bright ? brightIndexOf(*value) : irisIndexOf(*value)) : std::nullopt);
}

void PaneCamera::gainRefresh(bool useCache) {
    const std::optional<int> gain = cameraValueRead(visca_gain, useCache);
    sliderShow(gainSlider, gain ? std::optional(gainIndexOf(*gain)) : std::nullopt);
    gainSlider->setEnabled(cameraValue(visca_auto_exp_mode, aeModeManual, useCache) ==
                           aeModeManual);
}

void PaneCamera::shutterRefresh(bool useCache) {
    // No row for a value the camera did not give: the list shows its "---" then.
    const std::optional<int> value = cameraValueRead(visca_shutter_value, useCache);
    const QSignalBlocker blocker(shutterList);
    shutterList->setAllChecked(false);
    const int row = value ? shutterList->indexOfData(*value) : -1;
    shutterList->setRowChecked(row, true);
    shutterList->setCurrentIndex(row);
}

void PaneCamera::focusRefresh(bool useCache) {
    const std::optional<int> focus = cameraValueRead(visca_focus_value, useCache);
    sliderShow(focusSlider, focus ? std::optional(focusPositionOf(*focus)) : std::nullopt);
}

void PaneCamera::paneRefresh(bool useCache) {
    PaneBase::paneRefresh(useCache);
    aeModeApply(cameraValue(visca_auto_exp_mode, aeModeManual, useCache));
    const bool focusAuto = cameraValue(visca_focus_auto, 0, useCache) == viscaOn;
    focusSlider->setEnabled(!focusAuto);
    checkedSet(focusAutoButton, focusAuto);
    gainRefresh(useCache);
    shutterRefresh(useCache);
    focusRefresh(useCache);
    apertureRefresh(useCache);
}

void PaneCamera::paneResync(ResyncType type) {
    if (type == ResyncFocus) {
        focusRefresh(true);
        return;
    }
    PaneBase::paneResync(type);
}

void PaneCamera::paneUpdate() {
    if (!isVisible()) {
        return;
    }
    const uint64_t now = clockMilliseconds();
    if (now < exposureFollowUntil) {
        const int mode = cameraValue(visca_auto_exp_mode, -1, true);
        if (mode == aeModeAperturePriority || mode == aeModeFullAuto) {
            shutterRefresh(false);
        }
        if (mode == aeModeShutterPriority || mode == aeModeFullAuto) {
            apertureRefresh(false);
        }
        if (mode == aeModeShutterPriority || mode == aeModeAperturePriority ||
            mode == aeModeFullAuto) {
            gainRefresh(false);
        }
    }
    if (now < focusFollowUntil) {
        focusRefresh(false);
    }
    PaneBase::paneUpdate();
}

void PaneCamera::prefsRead() {
    const int stored = QSettings().value(savedAeModeKey, int(aeModeManual)).toInt();
    // Only a mode the switch can go back to; anything else would be sent to the camera as is.
    savedAeMode = stored == aeModeShutterPriority || stored == aeModeAperturePriority ||
                          stored == aeModeBright
                      ? stored
                      : aeModeManual;
}

void PaneCamera::prefsWrite() {
    QSettings().setValue(savedAeModeKey, savedAeMode);
}

void PaneCamera::slot_apertAuto(bool val) {
    const int mode = val ? int(aeModeFullAuto) : savedAeMode;
    viscaSet(device(), visca_auto_exp_mode, mode, -1);
    aeModeApply(mode);
    gainRefresh(false);
    if (followsCamera(mode)) {
        exposureFollow();
    }
}

void PaneCamera::slot_apertPriority() {
    const QObject* from = sender();
    const int mode = from == manualButton             ? int(aeModeManual)
                     : from == aperturePriorityButton ? int(aeModeAperturePriority)
                     : from == shutterPriorityButton  ? int(aeModeShutterPriority)
                     : from == brightButton           ? int(aeModeBright)
                                                      : -1;
    if (mode < 0) {
        return;
    }
    // The camera reaches the bright mode from shutter priority.
    if (mode == aeModeBright) {
        const int current = cameraValue(visca_auto_exp_mode, -1, true);
        if (current != aeModeShutterPriority && current != -1) {
            viscaSet(device(), visca_auto_exp_mode, aeModeShutterPriority, -1);
        }
    }
    viscaSet(device(), visca_auto_exp_mode, mode, -1);
    aeModeApply(mode);
    gainRefresh(false);
    if (followsCamera(mode)) {
        exposureFollow();
    }
}

void PaneCamera::slot_apertValue(int val) {
    if (cameraValue(visca_auto_exp_mode, -1, true) == aeModeBright) {
        device()->queueSet(visca_bright_value, brightValueOf(val), -1);
    } else {
        device()->queueSet(visca_iris_value, irisValueOf(val), -1);
    }
}

void PaneCamera::slot_apertReleased() {
    if (cameraValue(visca_auto_exp_mode, -1, true) == aeModeAperturePriority) {
        exposureFollow();
    }
}

void PaneCamera::slot_apertShutterSpeed(int val) {
    device()->queueSet(visca_shutter_value,
                       shutterTable[qBound(0, val, int(shutterTable.size()) - 1)].value, -1);
    exposureFollow();
}

void PaneCamera::slot_gainValue(int val) {
    device()->queueSet(visca_gain, gainValueOf(val), -1);
}

void PaneCamera::apertureSend(int mode, int position) {
    if (mode == aeModeBright) {
        device()->queueSet(visca_bright_value, brightValueOf(position), -1);
    } else {
        device()->queueSet(visca_iris_value, irisValueOf(position), -1);
    }
    sliderSet(apertureSlider, position);
}

void PaneCamera::gainSend(int position) {
    device()->queueSet(visca_gain, gainValueOf(position), -1);
    sliderSet(gainSlider, position);
}

void PaneCamera::slot_apertVector(double z, bool on) {
    if (!on || z == 0.0) {
        return;
    }
    const int mode = cameraValue(visca_auto_exp_mode, aeModeManual, true);
    if (mode != aeModeManual && mode != aeModeAperturePriority && mode != aeModeBright) {
        return;
    }
    if (apertVectorCalls++ % stepDivider(z) != 0) {
        return;
    }
    const int current = apertureSlider->value();
    const int position = qBound(0, current + (z < 0 ? -1 : 1),
                                mode == aeModeBright ? brightPositionMax : aperturePositionMax);
    if (position != current) {
        apertureSend(mode, position);
    }
}

void PaneCamera::slot_gainVector(double z, bool on) {
    if (!on || z == 0.0) {
        return;
    }
    if (cameraValue(visca_auto_exp_mode, aeModeManual, true) != aeModeManual) {
        return;
    }
    if (gainVectorCalls++ % stepDivider(z) != 0) {
        return;
    }
    const int current = gainSlider->value();
    const int position = qBound(0, current + (z < 0 ? -1 : 1), gainPositionMax);
    if (position != current) {
        gainSend(position);
    }
}

bool PaneCamera::focusRefused() {
    if (device()->zoomDriveState() == zoomdrive::none) {
        return false;
    }
    emit sig_postWarning(WarningFocusAutoZoom);
    emit sig_resync(ResyncFocus);
    return true;
}

void PaneCamera::slot_focusValue(int val) {
    if (!focusRefused()) {
        device()->queueSet(visca_focus_value, focusValueOf(val), -1);
    }
}

void PaneCamera::slot_focusVector(double val, bool on) {
    if (!on || focusRefused()) {
        return;
    }
    // Two calls out of every four act.
    if ((focusVectorCalls++ & 2) != 0) {
        return;
    }
    const int position =
        qBound(0, focusSlider->value() - int(std::trunc(val * -2293.76)), focusPositionMax);
    device()->queueSet(visca_focus_value, focusValueOf(position), -1);
    sliderSet(focusSlider, position);
}

void PaneCamera::slot_focusAuto(bool val) {
    viscaSet(device(), visca_focus_auto, val ? viscaOn : viscaFocusToggle, -1);
    bool focusAuto = val;
    if (!val) {
        // The toggle code turns automatic focus on in a camera that was in manual focus already
        // (set elsewhere meanwhile): the camera tells which way it went, and the pane shows that.
        focusAuto = cameraValue(visca_focus_auto, viscaSetState(visca_focus_auto, viscaFocusToggle),
                                false) == viscaOn;
        checkedSet(focusAutoButton, focusAuto);
    }
    focusSlider->setEnabled(!focusAuto);
    if (focusAuto) {
        focusFollowUntil = clockMilliseconds() + focusFollowMs;
    } else {
        sliderSet(focusSlider, focusPositionOf(cameraValue(visca_focus_value, focusCentre, false)));
    }
}

void PaneCamera::slot_focusAutoPush(bool down) {
    if (down && focusAutoButton->isChecked()) {
        focusPushActive = false;
        return;
    }
    if (!focusPushActive && !down) {
        return;
    }
    if (down) {
        focusPushActive = true;
        focusAutoButton->setChecked(true);
        focusFollowUntil = clockMilliseconds() + focusPushFollowMs;
        return;
    }
    if (focusAutoButton->isChecked()) {
        focusPushActive = false;
        focusAutoButton->setChecked(false);
        focusFollowUntil = 0;
        if (DeviceInterface* camera = device())
            camera->manualFocusOwe();
    }
}

void PaneCamera::paneCommand(int op) {
    if (op == vellop::apertureAutoToggle) {
        apertureAutoButton->toggle();
        return;
    }
    if (op != vellop::exposureDown && op != vellop::exposureUp) {
        return;
    }
    const bool up = op == vellop::exposureUp;
    const int a = apertureSlider->value();
    const int g = gainSlider->value();
    const int mode = cameraValue(visca_auto_exp_mode, aeModeManual, true);
    if (mode == aeModeBright) {
        const int position = a + (up ? 1 : -1);
        device()->queueSet(visca_bright_value, brightValueOf(position), -1);
        sliderSet(apertureSlider, position);
        return;
    }
    if (mode != aeModeManual && mode != aeModeAperturePriority) {
        QApplication::beep();
        return;
    }
    if (up) {
        const int opened = qMin(a + 1, aperturePositionMax);
        if (opened != a) {
            apertureSend(mode, opened);
        } else if (mode == aeModeManual) {
            // Fully open: more light can only come from the gain.
            gainSend(qMin(g + 1, gainPositionMax));
        }
        return;
    }
    const int lowered = qMax(g - 1, 0);
    if (mode == aeModeManual && lowered != g) {
        gainSend(lowered);
    } else {
        apertureSend(mode, qMax(a - 1, 0));
    }
}
