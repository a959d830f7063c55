/*
 * Base of the control panes, holding their refresh hooks and the optional zoom group: wide and
 * tele buttons, a position slider, a jog strip and labels. Clicks, slider moves and jog or
 * controller input turn into CameraOperations calls, and each call redraws the buttons and jog
 * strip from the device's drive state. zoomFollowUntil opens a time window in which paneUpdate()
 * keeps asking the worker for the lens position. The answers feed zoomEndCheck(), which ends a
 * drive at the slider's ends. Widget signals that would resend a value are blocked while code only
 * shows that value.
 */
#include "panes/panebase.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/zoomdrive.h"
#include "operations/cameraoperations.h"
#include "panes/panewidgets.h"
#include "panes/valueconversions.h"
#include "style/clock.h"
#include "style/kezmenu.h"
#include "visca/viscaresult.h"
#include "widgets/jogcontroller.h"
#include "widgets/segmentslider.h"

namespace {

// The handle's place before the camera reports a position.
constexpr int zoomCentre = 8192;
// How long the position keeps being read after a refresh or after the camera ends a drive (2400
// ms); a jog stop gets 600 ms.
constexpr uint64_t refreshFollowMs = 2400;
constexpr uint64_t stopFollowMs = 600;

// The wide button's sheet; the compact variant swaps ".png" for "_sm.png", and the tele button
// swaps "zoom_wide" for "zoom_tele".
const QString wideSheet = QStringLiteral(
    "QPushButton{background-image: url(:/media/zoom_wide_icon.png);border:0;margin:0;padding:0;}"
    "QPushButton:!checked{background-image: url(:/media/zoom_wide_icon.png);}"
    "QPushButton:checked{background-image: url(:/media/zoom_wide_icon_press.png);}"
    "QPushButton:pressed{background-image: url(:/media/zoom_wide_icon_hover.png);}");

// The controller axis's last (speed, state, on), one for the whole program.
struct ZoomVector {
    // Speed 0 to 7 as slot_zoomVector() computes it from the axis value.
    int speed = 0;
    int state = zoomdrive::none;
    bool on = false;
};
// Shared by every pane, so a value already forwarded by one pane is not forwarded again by
// another.
ZoomVector lastZoomVector;

// A fixed 60 by 16 grey label; callers set alignment and object names.
QLabel* zoomLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, 60, 16);
    label->setStyleSheet(greyTextSheet());
    return label;
}

}  // namespace

PaneBase::PaneBase(DeviceSet* deviceSet, QWidget* parent)
    : QWidget(parent), CameraView(deviceSet) {}

void PaneBase::paneSetup() {
    setContentsMargins(0, 0, 0, 0);
    setAttribute(Qt::WA_TranslucentBackground);
}

ViscaIds PaneBase::paneIds() const {
    // A pane without a zoom group asks for no values.
    return zoomVariant == zoomGroupNone ? 0
                                        : viscaIdBit(visca_dzoom) | viscaIdBit(visca_zoom_value);
}

void PaneBase::paneRefresh(bool useCache) {
    if (!useCache) {
        // The read is only queued here; the paneShow() below shows what the cache holds now, and
        // fresh values arrive later.
        operations()->read(paneIds());
    }
    paneShow(viscaAllIds);
    if (zoomVariant != zoomGroupNone && isVisible()) {
        // Keeps paneUpdate() reading the lens position for 2400 ms, so the slider follows the
        // camera.
        zoomFollowUntil = clockMilliseconds() + refreshFollowMs;
    }
}

void PaneBase::paneShow(ViscaIds changed) {
    if (zoomVariant == zoomGroupNone) {
        return;
    }
    if (changed & viscaIdBit(visca_dzoom)) {
        // The mode is applied only when dzoom changed; zoomOptical is used until the camera has
        // reported a mode.
        zoomModeApply(cameraValue(visca_dzoom, zoomModeOptical));
    }
    // The drive state comes from the device, not the cache, so it is shown on every call.
    zoomStateShow();
    if (changed & (viscaIdBit(visca_dzoom) | viscaIdBit(visca_zoom_value))) {
        zoomPositionShow();
    }
}

void PaneBase::paneResync(ResyncType type) {
    if (type == ResyncAll) {
        paneRefresh(false);
    }
}

void PaneBase::zoomPositionShow() {
    // Leaves the handle alone while a new position waits to be sent or the user holds it.
    if (!cameraShown(visca_zoom_value) || zoomSlider->isSliderDown()) {
        return;
    }
    // A position never read leaves the handle where it was, without a value.
    sliderShow(zoomSlider, cameraValueRead(visca_zoom_value));
    zoomEndCheck();
}

void PaneBase::zoomEndCheck() {
    int position = 0;
    // Uses the raw cached position; with nothing cached, no end is enforced.
    if (device()->valueCached(visca_zoom_value, position) != kViscaOk) {
        return;
    }
    // A camera may report a position past the end; the drive must stop there too.
    const int state = device()->zoomDriveState();
    // For example, a wide drive with a cached position of 0 against a slider minimum of 0 toggles
    // that direction again and unchecks the wide button.
    if ((state == zoomdrive::wide && position <= zoomSlider->minimum()) ||
        (state == zoomdrive::tele && position >= zoomSlider->maximum())) {
        zoomStart(state);
        checkedSet(zoomButton(state), false);
    }
}

void PaneBase::zoomFollowRead() {
    CameraOperations* camera = operations();
    // The callback receives the ids that failed to read; zero means every id was read.
    camera->read(viscaIdBit(visca_zoom_value), [this, camera](ViscaIds failed) {
        // If the selected camera changed while the read waited, the result belongs to another
        // camera and is dropped.
        if (camera != operations()) {
            return;
        }
        // A lens that cannot be read cannot be stopped at its end: the drive ends here.
        if (failed) {
            camera->zoomStopIfDriving();
            zoomStateShow();
        } else {
            zoomEndCheck();
        }
    });
}

void PaneBase::paneUpdate() {
    if (!isVisible() || zoomVariant == zoomGroupNone) {
        return;
    }
    // zoomState is read before zoomDriveState(), so that a drive ended by the camera shows up as a
    // difference between the two.
    const int before = device()->zoomState;
    const int state = device()->zoomDriveState();
    if (state != before) {
        // The camera ended the drive; the lens may still settle.
        zoomFollowUntil = clockMilliseconds() + refreshFollowMs;
    }
    // Also a drive that the keys of another pane or the remote interface started or ended.
    zoomStateShow();
    // Reads go on while a drive runs and, after it ends, until the follow window closes.
    if (state != zoomdrive::none || clockMilliseconds() < zoomFollowUntil) {
        zoomFollowRead();
    }
}

void PaneBase::prefsRead() {}

void PaneBase::prefsWrite() {}

void PaneBase::paneCommand(int) {}

void PaneBase::zoomGroupCreate(int x, int y, QWidget* parent, int variant) {
    zoomVariant = variant;
    // The regular variant uses 60 px buttons, shows the jog strip and places the tele button 464
    // px after the slider; the compact variant uses 48 px and 459 px.
    const bool regular = variant == zoomGroupRegular;
    const int size = regular ? 60 : 48;
    QString sheet = wideSheet;
    if (!regular) {
        sheet.replace(QStringLiteral(".png"), QStringLiteral("_sm.png"));
    }

    auto zoomButtonMake = [&](const QString& name, int left, const QString& buttonSheet) {
        auto* button = new QPushButton(parent);
        button->setObjectName(name);
        button->setGeometry(left, y, size, size);
        button->setCheckable(true);
        // In the window (a dialog) an auto-default button would take Return as a click.
        button->setAutoDefault(false);
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        button->setToolTip(QStringLiteral("Zoom control group\nClick to toggle auto-zoom."));
        button->setStyleSheet(buttonSheet);
        return button;
    };
    wideButton = zoomButtonMake(QStringLiteral("wideButton"), x, sheet);

    // With x = 28 in the regular variant, the slider starts at 111 and the tele button at 575.
    const int sliderLeft = x + (regular ? 83 : 66);
    zoomSlider = new SegmentSlider(Qt::Horizontal, parent);
    zoomSlider->setObjectName(QStringLiteral("zoomSlider"));
    zoomSlider->sliderKindSet(sliderkind::zoomOptical);
    // Set before any signal is connected, so it sends nothing.
    zoomSlider->setValue(zoomCentre);
    zoomSlider->setContextMenuPolicy(Qt::CustomContextMenu);
    zoomSlider->setToolTip(QStringLiteral("Manual zoom control"));
    zoomSlider->setGeometry(sliderLeft, y, 441, size);

    teleButton = zoomButtonMake(
        QStringLiteral("teleButton"), sliderLeft + (regular ? 464 : 459),
        QString(sheet).replace(QStringLiteral("zoom_wide"), QStringLiteral("zoom_tele")));

    // Labels sit below the buttons, 48 px down in the regular variant and 45 px in the compact
    // one.
    const int labelTop = y + (regular ? 48 : 45);
    zoomLabel(parent, QStringLiteral("Wide"), sliderLeft, labelTop);
    teleLabel = zoomLabel(parent, QStringLiteral("Tele"), sliderLeft + 381, labelTop);
    teleLabel->setObjectName(QStringLiteral("teleLabel"));
    teleLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digital sits 40 px left of Tele; zoomModeApply() shows one of the two depending on the zoom
    // mode.
    digitalLabel = zoomLabel(parent, QStringLiteral("Digital"), sliderLeft + 341, labelTop);
    digitalLabel->setObjectName(QStringLiteral("digitalLabel"));
    digitalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    digitalLabel->hide();
    digitalRampIcon = new QLabel(parent);
    digitalRampIcon->setGeometry(sliderLeft + 406, labelTop + 2, 35, 10);
    digitalRampIcon->setPixmap(QPixmap(QStringLiteral(":/media/digital_ramp_icon.png")));
    digitalRampIcon->setScaledContents(true);
    digitalRampIcon->hide();

    jogController = new JogController(parent);
    jogController->setObjectName(QStringLiteral("jogController"));
    jogController->setGeometry(sliderLeft + 38, y + 3, 364, 27);
    jogController->setToolTip(QStringLiteral(
        "Auto-zoom jog controller:\nClick or Drag to control zoom speed and direction"));
    // The jog strip exists in both variants but is visible only in the regular one.
    jogController->setVisible(regular);

    connect(zoomSlider, &SegmentSlider::valueChanged, this, &PaneBase::slot_zoomValue);
    connect(teleButton, &QPushButton::clicked, this, &PaneBase::slot_zoomStartTele);
    connect(wideButton, &QPushButton::clicked, this, &PaneBase::slot_zoomStartWide);
    connect(jogController, &JogController::jogStateChanged, this, &PaneBase::slot_zoomState);
    // All three widgets share one context menu, which is placed by the sender of each request.
    for (QWidget* widget : {static_cast<QWidget*>(wideButton), static_cast<QWidget*>(teleButton),
                            static_cast<QWidget*>(zoomSlider)}) {
        connect(widget, &QWidget::customContextMenuRequested, this,
                &PaneBase::slot_zoomContextMenu);
    }
}

void PaneBase::zoomModeApply(int dzoom) {
    const int kind = zoomKindOf(dzoom);
    {
        // Changing the slider kind could emit valueChanged, which would send a position through
        // slot_zoomValue(); the blocker prevents that.
        const QSignalBlocker blocker(zoomSlider);
        zoomSlider->sliderKindSet(kind);
    }
    // The digital texts replace Tele for any kind other than optical.
    digitalLabel->setVisible(kind != sliderkind::zoomOptical);
    digitalRampIcon->setVisible(kind != sliderkind::zoomOptical);
    teleLabel->setVisible(kind == sliderkind::zoomOptical);
}

void PaneBase::zoomStateShow() {
    const int state = device()->zoomDriveState();
    checkedSet(wideButton, state == zoomdrive::wide);
    checkedSet(teleButton, state == zoomdrive::tele);
    jogShow(state);
}

void PaneBase::jogShow(int state) {
    // The jog strip reports its own changes as drives; this one was sent already.
    const QSignalBlocker blocker(jogController);
    jogController->jogStateSet(state);
}

void PaneBase::zoomAutoStop() {
    operations()->zoomStopIfDriving();
    zoomStateShow();
}

QPushButton* PaneBase::zoomButton(int direction) const {
    return direction == zoomdrive::wide ? wideButton : teleButton;
}

void PaneBase::slot_zoomValue(int val) {
    // Every value change is sent, dragged or not.
    operations()->zoomPositionSet(val);
    zoomStateShow();
    // The slider stops following the lens while the user holds it.
    zoomFollowUntil = 0;
}

void PaneBase::slot_dZoomMode(int bVal) {
    operations()->zoomModeSet(bVal);
}

void PaneBase::slot_zoomSpeed(int val) {
    operations()->zoomSpeedSet(val);
}

void PaneBase::zoomStart(int direction) {
    operations()->zoomToggle(direction);
    zoomStateShow();
}

void PaneBase::slot_zoomStartTele() {
    zoomStart(zoomdrive::tele);
}

void PaneBase::slot_zoomStartWide() {
    zoomStart(zoomdrive::wide);
}

void PaneBase::zoomDrive(int speed, int direction) {
    // The jog speed is set only when it differs, under a blocker so that it does not emit a jog
    // change of its own.
    if (jogController->jogSpeed() != speed) {
        const QSignalBlocker blocker(jogController);
        jogController->jogSpeedSet(speed);
    }
    operations()->zoomDrive(direction, speed);
    zoomStateShow();
}

void PaneBase::slot_zoomState(int val, int zoomState) {
    // Wide and tele drive at the given speed; a state that is neither these nor none is ignored.
    if (zoomState == zoomdrive::wide || zoomState == zoomdrive::tele) {
        zoomDrive(val, zoomState);
        return;
    }
    if (zoomState != zoomdrive::none) {
        return;
    }
    DeviceInterface* camera = device();
    // On a stop the jog strip goes back to the device's zoomSpeed, without emitting a change.
    if (jogController->jogSpeed() != camera->zoomSpeed) {
        const QSignalBlocker blocker(jogController);
        jogController->jogSpeedSet(camera->zoomSpeed);
    }
    operations()->zoomDrive(zoomdrive::none, 0);
    zoomStateShow();
    if (isVisible()) {
        // A short follow window after a jog stop lets the slider catch the lens where it settled.
        zoomFollowUntil = clockMilliseconds() + stopFollowMs;
    }
}

void PaneBase::slot_zoomVector(double val, bool on) {
    // The speed scales as |val| times 7.99, truncated: val -0.5 gives 3 toward wide, and val 1.0
    // gives 7, so |val| <= 1 gives 0 to 7.
    const int speed = std::abs(int(std::trunc(val * 7.99)));
    const int state = !on ? zoomdrive::none : val >= 0 ? zoomdrive::tele : zoomdrive::wide;
    // Repeats of the same vector are dropped; any change of speed, direction or on is forwarded.
    if (speed != lastZoomVector.speed || state != lastZoomVector.state || on != lastZoomVector.on) {
        slot_zoomState(speed, state);
    }
    // Stored even when nothing changed.
    lastZoomVector = {speed, state, on};
}

void PaneBase::zoomToggle(int direction) {
    if (zoomVariant == zoomGroupNone) {
        return;
    }
    zoomStart(direction);
}

void PaneBase::zoomToggleTele() {
    zoomToggle(zoomdrive::tele);
}

void PaneBase::zoomToggleWide() {
    zoomToggle(zoomdrive::wide);
}

void PaneBase::slot_zoomContextMenu(QPoint pt) {
    auto* from = qobject_cast<QWidget*>(sender());
    // Without a sending widget, for example on a direct call, the point is mapped from the pane
    // itself.
    const QPoint global = (from ? from : this)->mapToGlobal(pt);

    KezMenu menu(this);
    menu.addItem(QStringLiteral("Zoom Optical (12x)"), sliderkind::zoomOptical);
    menu.addItem(QStringLiteral("Zoom Super (20x)"), sliderkind::zoomSuper);
    menu.addItem(QStringLiteral("Zoom Optical+Digital (144x)"), sliderkind::zoomDigital);
    menu.addSeparatorItem();
    // 256 lies outside the slider kinds that index dzoomOfItem, so the stabilizer entry cannot be
    // mistaken for a zoom mode.
    QAction* stabilizer = menu.addItem(QStringLiteral("Image Stabilizer"), 256);
    menu.setCheckedByData(zoomSlider->sliderKind(), true);
    const bool stabilizerOn = cameraValue(visca_cam_stabilizer, viscaOff) == viscaOn;
    stabilizer->setChecked(stabilizerOn);

    // The menu opens 10 px up and left of the click, so its first entry lies under the pointer.
    const QAction* chosen = menu.exec(global - QPoint(10, 10));
    if (!chosen) {
        return;
    }
    // By the slider kind each entry carries.
    static constexpr int dzoomOfItem[3] = {zoomModeOptical, zoomModeSuper, zoomModeDigital};
    const int item = chosen->data().toInt();
    // Any item outside 0 to 2 that is not 256 is ignored.
    if (item >= 0 && item < 3) {
        slot_dZoomMode(dzoomOfItem[item]);
        // The slider and labels change right away, without waiting for the camera to report the
        // new mode.
        zoomModeApply(dzoomOfItem[item]);
    } else if (item == 256) {
        // The sent value is the opposite of the value cameraValue() gave for the tick mark.
        operations()->valueSet(visca_cam_stabilizer, viscaOnOff(!stabilizerOn));
    }
}
