/*
 * The Camera pane: exposure (aperture or bright level, shutter speed, gain and the exposure-mode
 * buttons), focus, and the zoom group it inherits. User changes go to CameraOperations as queued
 * sets, and the controls show them at once. paneShow() redraws only the controls whose ids changed
 * in the device cache. Where the chosen mode lets the camera pick values, or automatic focus is
 * on, a follow deadline makes paneUpdate() keep reading those values. Controller axes step the
 * sliders at a rate set by how far the axis is pushed, and paneCommand() handles keyboard exposure
 * steps. savedAeMode remembers the last non-automatic mode so that the auto switch can return to
 * it, and is stored through SettingsStore.
 */
#include "panes/panecamera.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/settingsstore.h"
#include "devices/zoomdrive.h"
#include "operations/cameraoperations.h"
#include "panes/panewidgets.h"
#include "panes/vellop.h"
#include "style/clock.h"
#include "style/kezcombobox.h"
#include "widgets/segmentslider.h"

namespace {

// Follow windows: 1200 ms after exposure changes, 2400 ms after turning on automatic focus, and
// 30000 ms while the focus push is held.
constexpr uint64_t exposureFollowMs = 1200;
constexpr uint64_t focusFollowMs = 2400;
constexpr uint64_t focusPushFollowMs = 30000;
// The highest aperture position; the aperture slider runs from 0 to 13.
constexpr int aperturePositionMax = 13;
constexpr int rowIconX = 28;
// The left edge and width shared by every row's slider and its end labels.
constexpr int sliderX = 111;
constexpr int sliderWidth = 441;

// The settings key under which savedAeMode is stored.
const QString savedAeModeKey = QStringLiteral("prefs/saved_aeMode");
// Each mode button swaps "apert_a" for its own letter in this sheet.
const QString modeButtonSheet = QStringLiteral(
    "QPushButton{background-image: url(:/media/apert_a_off.png);background-repeat: "
    "no-repeat;border:0;margin:0;padding:0;}QPushButton:!checked{background-image: "
    "url(:/media/apert_a_off.png);}QPushButton:checked{background-image: "
    "url(:/media/apert_a_on.png);}QPushButton:pressed{background-image: "
    "url(:/media/apert_a_press.png);}QPushButton:disabled{background-image: "
    "url(:/media/apert_a_press.png);}");

// Process-wide: the call counters that divide the controller's rate.
int apertVectorCalls = 0;
// Counted on every call, including those that change nothing, and shared by every PaneCamera.
int gainVectorCalls = 0;
int focusVectorCalls = 0;

// The modes in which the camera picks some exposure values itself; manual is the only mode of the
// five that is left out.
bool followsCamera(int mode) {
    return mode == aeModeFullAuto || mode == aeModeShutterPriority ||
           mode == aeModeAperturePriority || mode == aeModeBright;
}

// How many controller calls make one step, by the axis's deflection.
int stepDivider(double z) {
    const double a = std::abs(z);
    // For example, |z| = 0.5 gives one step every 5 calls and |z| = 1.0 one every 2; |z| up to 0.4
    // or above 1.1 gives one step every 10 calls.
    return a <= 0.4 ? 10 : a <= 0.7 ? 5 : a <= 0.9 ? 3 : a <= 1.1 ? 2 : 10;
}

QLabel* rowIcon(QWidget* parent, int y, const QString& picture, const QString& tip) {
    auto* label = new QLabel(parent);
    // Every row icon stands at the same x, with its top at the row's y.
    label->setGeometry(rowIconX, y, 60, 60);
    label->setPixmap(QPixmap(picture));
    label->setToolTip(tip);
    return label;
}

SegmentSlider* rowSlider(QWidget* parent, const QString& name, int y, int kind, int value,
                         const QString& tip) {
    // Every row slider is 60 px tall at sliderX; only y, kind and starting value differ.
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
    // Both end labels sit 48 px below the row's top, under the slider.
    auto* leftLabel = new QLabel(left, parent);
    leftLabel->setGeometry(sliderX, y + 48, 60, 16);
    leftLabel->setStyleSheet(greyTextSheet());
    auto* rightLabel = new QLabel(right, parent);
    rightLabel->setGeometry(rightEnd - 60, y + 48, 60, 16);
    rightLabel->setStyleSheet(greyTextSheet());
    rightLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QPushButton* autoButton(QWidget* parent, const QString& name, int x, int y, const QString& tip) {
    // A 65 by 25 picture switch that uses the "auto" pictures.
    return pictureSwitch(parent, name, {x, y, 65, 25}, QStringLiteral("auto"), tip);
}

}  // namespace

PaneCamera::PaneCamera(DeviceSet* deviceSet, QWidget* parent) : PaneBase(deviceSet, parent) {}

void PaneCamera::paneSetup() {
    // Rows are laid out 80 px apart: aperture at 16, gain at 96, focus at 176, then the zoom group
    // at 256.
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
    // Each row carries the shutter value as its data; shutterShow() finds a row by that value and
    // slot_apertShutterSpeed() reads shutterTable by row index.
    for (const ShutterEntry& entry : shutterTable) {
        shutterList->addItem(QString::fromLatin1(entry.text), entry.value);
    }

    auto* modeGroup = new QButtonGroup(this);
    // An exclusive group lets one mode button at a time be checked.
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
        // All four buttons share one slot, which tells them apart by sender().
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
    // The right text ends at 527, 4 px before the infinity icon, which starts at 111 + 441 - 21 =
    // 531.
    rowEndLabels(this, 176, QStringLiteral("10mm"), QStringLiteral("1500mm"), 527);
    auto* infinity = new QLabel(this);
    infinity->setGeometry(sliderX + sliderWidth - 21, 176 + 50, 21, 12);
    infinity->setPixmap(QPixmap(QStringLiteral(":/media/focus_infinity_icon.png")));
    infinity->setScaledContents(true);

    // The regular zoom group, with its buttons at x 28 like the row icons.
    zoomGroupCreate(28, 256, this, zoomGroupRegular);

    // On release only, so a drag does not restart the exposure follow on every step.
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
    // Each call moves the deadline to 1200 ms from now; it does not add to what is left.
    exposureFollowUntil = clockMilliseconds() + exposureFollowMs;
}

// Returns false for the five known modes. For any other value it returns true, so that callers
// show manual, and queues a set to manual.
bool PaneCamera::exposureModeMend(int mode) {
    if (mode == aeModeFullAuto || mode == aeModeManual || mode == aeModeShutterPriority ||
        mode == aeModeAperturePriority || mode == aeModeBright) {
        return false;
    }
    // Asked once: the set waits in the queue until the cache holds the manual mode.
    if (cameraShown(visca_auto_exp_mode)) {
        operations()->valueSet(visca_auto_exp_mode, aeModeManual);
    }
    return true;
}

void PaneCamera::aeModeApply(int mode) {
    if (exposureModeMend(mode)) {
        mode = aeModeManual;
    }
    // Only the priority and bright modes start a follow window here; full auto and manual do not.
    if (mode != aeModeFullAuto && mode != aeModeManual) {
        exposureFollow();
    }
    exposureModeShow(mode);
}

void PaneCamera::exposureModeShow(int mode) {
    QPushButton* modeButtons[] = {aperturePriorityButton, shutterPriorityButton, manualButton,
                                  brightButton};
    // Full auto disables the controls but still shows the camera's values in them, and keeps
    // savedAeMode untouched for the way back.
    if (mode == aeModeFullAuto) {
        apertureSlider->setEnabled(false);
        {
            // The slider is blocked so that the kind change cannot send an iris value through
            // slot_apertValue().
            const QSignalBlocker blocker(apertureSlider);
            apertureSlider->sliderKindSet(sliderkind::aperture);
        }
        shutterList->setEnabled(false);
        checkedSet(apertureAutoButton, true);
        for (QPushButton* button : modeButtons) {
            button->setEnabled(false);
        }
        // The camera's own choices, which the disabled controls show.
        shutterShow();
        apertureShow(mode);
        gainShow(mode);
        return;
    }
    // Any other mode is remembered, so that turning the auto switch off returns to it.
    savedAeMode = mode;
    QPushButton* checked = mode == aeModeManual             ? manualButton
                           : mode == aeModeShutterPriority  ? shutterPriorityButton
                           : mode == aeModeAperturePriority ? aperturePriorityButton
                                                            : brightButton;
    checkedSet(checked, true);
    // Under shutter priority the camera picks the aperture, so its slider is locked; the shutter
    // list is open only where the user sets the shutter.
    apertureSlider->setEnabled(mode != aeModeShutterPriority);
    shutterList->setEnabled(mode == aeModeManual || mode == aeModeShutterPriority);
    checkedSet(apertureAutoButton, false);
    for (QPushButton* button : modeButtons) {
        button->setEnabled(true);
    }
    shutterShow();
    apertureShow(mode);
    gainShow(mode);
}

void PaneCamera::apertureShow(int mode) {
    const bool bright = mode == aeModeBright;
    {
        const QSignalBlocker blocker(apertureSlider);
        // Bright mode gives the same slider a different kind and maps it to the bright value
        // instead of the iris value.
        apertureSlider->sliderKindSet(bright ? sliderkind::apertureBright : sliderkind::aperture);
    }
    const int id = bright ? visca_bright_value : visca_iris_value;
    if (!cameraShown(id) || apertureSlider->isSliderDown()) {
        return;
    }
    const std::optional<int> value = cameraValueRead(id);
    // The cached camera value is turned into a slider position; with nothing cached, sliderShow()
    // receives no value.
    sliderShow(
        apertureSlider,
        value ? std::optional(bright ? brightIndexOf(*value) : irisIndexOf(*value)) : std::nullopt);
}

void PaneCamera::gainShow(int mode) {
    // Gain is set by hand only in manual; in every other mode the slider just shows what the
    // camera chose.
    gainSlider->setEnabled(mode == aeModeManual);
    if (cameraShown(visca_gain) && !gainSlider->isSliderDown()) {
        const std::optional<int> gain = cameraValueRead(visca_gain);
        sliderShow(gainSlider, gain ? std::optional(gainIndexOf(*gain)) : std::nullopt);
    }
}

void PaneCamera::shutterShow() {
    if (!cameraShown(visca_shutter_value)) {
        return;
    }
    // No row for a value the camera did not give: the list shows its "---" then.
    const std::optional<int> value = cameraValueRead(visca_shutter_value);
    const QSignalBlocker blocker(shutterList);
    shutterList->setAllChecked(false);
    // indexOfData() gives -1 for a value with no row, which clears the selection just like a
    // missing value.
    const int row = value ? shutterList->indexOfData(*value) : -1;
    shutterList->setRowChecked(row, true);
    shutterList->setCurrentIndex(row);
}

void PaneCamera::focusShow() {
    if (cameraShown(visca_focus_value) && !focusSlider->isSliderDown()) {
        const std::optional<int> focus = cameraValueRead(visca_focus_value);
        sliderShow(focusSlider, focus ? std::optional(focusPositionOf(*focus)) : std::nullopt);
    }
}

void PaneCamera::focusAutoShow() {
    // Only an exact viscaOn counts as automatic; no cached value shows manual focus.
    const bool focusAuto = cameraValue(visca_focus_auto, 0) == viscaOn;
    focusSlider->setEnabled(!focusAuto);
    checkedSet(focusAutoButton, focusAuto);
}

ViscaIds PaneCamera::paneIds() const {
    // Adds the exposure and focus ids to the zoom ids of the base class.
    return PaneBase::paneIds() | viscaIdBit(visca_auto_exp_mode) | viscaIdBit(visca_iris_value) |
           viscaIdBit(visca_bright_value) | viscaIdBit(visca_gain) |
           viscaIdBit(visca_shutter_value) | viscaIdBit(visca_focus_value) |
           viscaIdBit(visca_focus_auto);
}

void PaneCamera::paneShow(ViscaIds changed) {
    PaneBase::paneShow(changed);
    const int mode = cameraValue(visca_auto_exp_mode, aeModeManual);
    // A mode change redraws the whole exposure block, which already includes aperture, gain and
    // shutter, so the individual checks are needed only when the mode did not change.
    if (changed & viscaIdBit(visca_auto_exp_mode)) {
        exposureModeShow(exposureModeMend(mode) ? int(aeModeManual) : mode);
    } else {
        if (changed & (viscaIdBit(visca_iris_value) | viscaIdBit(visca_bright_value))) {
            apertureShow(mode);
        }
        if (changed & viscaIdBit(visca_gain)) {
            gainShow(mode);
        }
        if (changed & viscaIdBit(visca_shutter_value)) {
            shutterShow();
        }
    }
    if (changed & viscaIdBit(visca_focus_auto)) {
        focusAutoShow();
    }
    if (changed & viscaIdBit(visca_focus_value)) {
        focusShow();
    }
}

void PaneCamera::paneRefresh(bool useCache) {
    PaneBase::paneRefresh(useCache);
    // With no cached mode, manual is assumed; a priority or bright mode also starts the exposure
    // follow.
    aeModeApply(cameraValue(visca_auto_exp_mode, aeModeManual));
}

void PaneCamera::paneResync(ResyncType type) {
    // A focus resync only redraws the focus slider from the cache, without a full refresh.
    if (type == ResyncFocus) {
        focusShow();
        return;
    }
    PaneBase::paneResync(type);
}

void PaneCamera::paneUpdate() {
    if (!isVisible()) {
        return;
    }
    const uint64_t now = clockMilliseconds();
    ViscaIds followed = 0;
    if (now < exposureFollowUntil) {
        // Reads the cached mode; -1 when nothing is cached, which matches none of the modes, so
        // nothing exposure-related is followed.
        const int mode = cameraValue(visca_auto_exp_mode, -1);
        // What is read depends on what the camera picks: aperture priority follows shutter, gain
        // and mode; shutter priority follows iris, gain and mode; full auto follows all of these;
        // manual and bright follow nothing.
        if (mode == aeModeAperturePriority || mode == aeModeFullAuto) {
            followed |= viscaIdBit(visca_shutter_value);
        }
        if (mode == aeModeShutterPriority || mode == aeModeFullAuto) {
            followed |= viscaIdBit(visca_auto_exp_mode) | viscaIdBit(visca_iris_value);
        }
        if (mode == aeModeShutterPriority || mode == aeModeAperturePriority ||
            mode == aeModeFullAuto) {
            followed |= viscaIdBit(visca_gain) | viscaIdBit(visca_auto_exp_mode);
        }
    }
    if (now < focusFollowUntil) {
        followed |= viscaIdBit(visca_focus_value);
    }
    if (followed != 0) {
        operations()->read(followed);
    }
    // The base class then follows the zoom drive and the lens position.
    PaneBase::paneUpdate();
}

void PaneCamera::prefsRead() {
    const int stored = SettingsStore().value(savedAeModeKey, int(aeModeManual)).toInt();
    // Only a mode the switch can go back to; anything else would be sent to the camera as is.
    savedAeMode = stored == aeModeShutterPriority || stored == aeModeAperturePriority ||
                          stored == aeModeBright
                      ? stored
                      : aeModeManual;
}

void PaneCamera::prefsWrite() {
    SettingsStore().setValue(savedAeModeKey, savedAeMode);
}

void PaneCamera::slot_apertAuto(bool val) {
    // Turning auto on selects full auto; turning it off returns to the remembered non-automatic
    // mode, which is manual by default.
    const int mode = val ? int(aeModeFullAuto) : savedAeMode;
    operations()->exposureModeSet(mode, false);
    aeModeApply(mode);
    // Restarts the follow window for the modes in which the camera picks values, full auto
    // included.
    if (followsCamera(mode)) {
        exposureFollow();
    }
}

void PaneCamera::slot_apertPriority() {
    const QObject* from = sender();
    // Any sender that is not one of the four mode buttons maps to -1 and is ignored.
    const int mode = from == manualButton             ? int(aeModeManual)
                     : from == aperturePriorityButton ? int(aeModeAperturePriority)
                     : from == shutterPriorityButton  ? int(aeModeShutterPriority)
                     : from == brightButton           ? int(aeModeBright)
                                                      : -1;
    if (mode < 0) {
        return;
    }
    // The camera reaches the bright mode from shutter priority.
    operations()->exposureModeSet(mode, true);
    aeModeApply(mode);
}

void PaneCamera::slot_apertValue(int val) {
    // With no cached mode, -1 selects the iris branch.
    if (cameraValue(visca_auto_exp_mode, -1) == aeModeBright) {
        operations()->valueSet(visca_bright_value, brightValueOf(val));
    } else {
        operations()->valueSet(visca_iris_value, irisValueOf(val));
    }
}

void PaneCamera::slot_apertReleased() {
    // After a release in aperture priority the camera picks a new shutter speed and gain, so they
    // are followed.
    if (cameraValue(visca_auto_exp_mode, -1) == aeModeAperturePriority) {
        exposureFollow();
    }
}

void PaneCamera::slot_apertShutterSpeed(int val) {
    // The row index is clamped to the table, so an index past either end sends the first or last
    // entry.
    operations()->valueSet(visca_shutter_value,
                           shutterTable[qBound(0, val, int(shutterTable.size()) - 1)].value);
    exposureFollow();
}

void PaneCamera::slot_gainValue(int val) {
    operations()->valueSet(visca_gain, gainValueOf(val));
}

// Sends a position in the units the mode uses, then moves the slider to it quietly.
void PaneCamera::apertureSend(int mode, int position) {
    if (mode == aeModeBright) {
        operations()->valueSet(visca_bright_value, brightValueOf(position));
    } else {
        operations()->valueSet(visca_iris_value, irisValueOf(position));
    }
    sliderSet(apertureSlider, position);
}

void PaneCamera::gainSend(int position) {
    operations()->valueSet(visca_gain, gainValueOf(position));
    sliderSet(gainSlider, position);
}

void PaneCamera::slot_apertVector(double z, bool on) {
    if (!on || z == 0.0) {
        return;
    }
    const int mode = cameraValue(visca_auto_exp_mode, aeModeManual);
    // Only modes in which the aperture slider is set by hand take the axis.
    if (mode != aeModeManual && mode != aeModeAperturePriority && mode != aeModeBright) {
        return;
    }
    // With z = 0.5 (divider 5), only calls whose shared count is a multiple of 5 step; the count
    // still advances on every call.
    if (apertVectorCalls++ % stepDivider(z) != 0) {
        return;
    }
    const int current = apertureSlider->value();
    // One step in the axis's direction, clamped to 0 to 13, or to brightPositionMax in bright
    // mode; at an end nothing is sent.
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
    // Gain steps only in manual, the same mode in which its slider is enabled.
    if (cameraValue(visca_auto_exp_mode, aeModeManual) != aeModeManual) {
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
    // Focus is refused while any zoom drive runs; the warning and the focus resync ask the window
    // to warn the user and put the focus slider back.
    if (device()->zoomDriveState() == zoomdrive::none) {
        return false;
    }
    emit sig_postWarning(WarningFocusAutoZoom);
    emit sig_resync(ResyncFocus);
    return true;
}

void PaneCamera::slot_focusValue(int val) {
    if (!focusRefused()) {
        operations()->valueSet(visca_focus_value, focusValueOf(val));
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
    operations()->valueSet(visca_focus_value, focusValueOf(position));
    sliderSet(focusSlider, position);
}

void PaneCamera::slot_focusAuto(bool val) {
    // The toggle code turns automatic focus on in a camera that was in manual focus already (set
    // elsewhere meanwhile): the camera's answer, read back, shows which way it went.
    operations()->focusModeSet(val);
    // The slider is locked as soon as the toggle is sent, before the camera confirms it.
    focusSlider->setEnabled(!val);
    if (val) {
        // Only turning automatic focus on starts a follow window, since only then does the camera
        // move the lens.
        focusFollowUntil = clockMilliseconds() + focusFollowMs;
    }
}

void PaneCamera::slot_focusAutoPush(bool down) {
    // The release goes to the camera the press went to, whichever is selected by then.
    CameraOperations* camera = down ? operations() : focusPushed.data();
    // A release with no recorded press, or a push the operations refuse, changes nothing.
    if (!camera || !camera->focusPush(down)) {
        return;
    }
    // The press records its camera so that the release reaches that camera; the release clears it.
    focusPushed = down ? camera : nullptr;
    // If another camera is now selected, its controls are not touched.
    if (camera != operations()) {
        return;
    }
    checkedSet(focusAutoButton, down);
    focusSlider->setEnabled(!down);
    // Held down, the slider follows for up to 30 s; the release ends the follow window at once.
    focusFollowUntil = down ? clockMilliseconds() + focusPushFollowMs : 0;
}

void PaneCamera::paneCommand(int op) {
    if (op == vellop::apertureAutoToggle) {
        // Toggling the button also fires slot_apertAuto() through the toggled signal.
        apertureAutoButton->toggle();
        return;
    }
    if (op != vellop::exposureDown && op != vellop::exposureUp) {
        return;
    }
    const bool up = op == vellop::exposureUp;
    const int a = apertureSlider->value();
    const int g = gainSlider->value();
    const int mode = cameraValue(visca_auto_exp_mode, aeModeManual);
    // In bright mode only the aperture slider moves, one step per command.
    if (mode == aeModeBright) {
        const int position = a + (up ? 1 : -1);
        operations()->valueSet(visca_bright_value, brightValueOf(position));
        sliderSet(apertureSlider, position);
        return;
    }
    // Full auto and shutter priority get a beep; they have no exposure step here.
    if (mode != aeModeManual && mode != aeModeAperturePriority) {
        QApplication::beep();
        return;
    }
    // Going up opens the aperture first; in manual the gain rises only once the aperture is at 13.
    // For example, a = 13 and g = 0 sends gain 1.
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
    // Going down in manual lowers the gain first, and closes the aperture once gain is 0. For
    // example, g = 3 sends gain 2, while g = 0 and a = 13 sends aperture 12. Aperture priority
    // always closes the aperture.
    const int lowered = qMax(g - 1, 0);
    if (mode == aeModeManual && lowered != g) {
        gainSend(lowered);
    } else {
        apertureSend(mode, qMax(a - 1, 0));
    }
}
