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
#include "panes/panewidgets.h"
#include "panes/valueconversions.h"
#include "style/clock.h"
#include "style/kezmenu.h"
#include "visca/viscaresult.h"
#include "widgets/jogcontroller.h"
#include "widgets/segmentslider.h"

namespace {

constexpr int zoomCentre = 8192;
constexpr uint64_t refreshFollowMs = 2400;
constexpr uint64_t stopFollowMs = 600;

const QString wideSheet = QStringLiteral(
    "QPushButton{background-image: url(:/media/zoom_wide_icon.png);border:0;margin:0;padding:0;}"
    "QPushButton:!checked{background-image: url(:/media/zoom_wide_icon.png);}"
    "QPushButton:checked{background-image: url(:/media/zoom_wide_icon_press.png);}"
    "QPushButton:pressed{background-image: url(:/media/zoom_wide_icon_hover.png);}");

// The controller axis's last (speed, state, on), one for the whole program.
struct ZoomVector {
    int speed = 0;
    int state = zoomdrive::none;
    bool on = false;
};
ZoomVector lastZoomVector;

QLabel* zoomLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, 60, 16);
    label->setStyleSheet(greyTextSheet());
    return label;
}

}  // namespace

PaneBase::PaneBase(DeviceSet* deviceSet, QWidget* parent) : QWidget(parent), deviceSet(deviceSet) {}

DeviceInterface* PaneBase::device() const {
    return deviceSet->currentDevice();
}

int PaneBase::cameraValue(int id, int fallback, bool useCache) const {
    return cameraValueRead(id, useCache).value_or(fallback);
}

std::optional<int> PaneBase::cameraValueRead(int id, bool useCache) const {
    int value = 0;
    if (device()->valueGet(id, value, useCache) != kViscaOk) {
        return std::nullopt;
    }
    return value;
}

void PaneBase::paneSetup() {
    setContentsMargins(0, 0, 0, 0);
    setAttribute(Qt::WA_TranslucentBackground);
}

void PaneBase::paneRefresh(bool useCache) {
    if (zoomVariant == zoomGroupNone) {
        return;
    }
    zoomModeApply(cameraValue(visca_dzoom, zoomModeOptical, useCache));
    zoomPositionRefresh(useCache);
    zoomStateShow();
    if (isVisible()) {
        zoomFollowUntil = clockMilliseconds() + refreshFollowMs;
    }
}

void PaneBase::paneResync(ResyncType type) {
    if (type == ResyncAll) {
        paneRefresh(false);
    }
}

void PaneBase::paneUpdate() {
    if (!isVisible() || zoomVariant == zoomGroupNone) {
        return;
    }
    const int before = device()->zoomState;
    const int state = device()->zoomDriveState();
    if (state != before) {
        // The camera ended the drive; the lens may still settle.
        zoomStateShow();
        zoomFollowUntil = clockMilliseconds() + refreshFollowMs;
    }
    if (state != zoomdrive::none) {
        int position = zoomCentre;
        // A lens that cannot be read cannot be stopped at its end: the drive ends here.
        if (device()->valueGet(visca_zoom_value, position, false) != kViscaOk) {
            zoomAutoStop();
            return;
        }
        sliderSet(zoomSlider, position);
        // A camera may report a position past the end; the drive must stop there too.
        if (state == zoomdrive::wide && position <= zoomSlider->minimum()) {
            slot_zoomStartWide();
            checkedSet(wideButton, false);
        } else if (state == zoomdrive::tele && position >= zoomSlider->maximum()) {
            slot_zoomStartTele();
            checkedSet(teleButton, false);
        }
        return;
    }
    if (clockMilliseconds() < zoomFollowUntil) {
        zoomPositionRefresh(false);
    }
}

void PaneBase::prefsRead() {}

void PaneBase::prefsWrite() {}

void PaneBase::paneCommand(int) {}

void PaneBase::zoomGroupCreate(int x, int y, QWidget* parent, int variant) {
    zoomVariant = variant;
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

    const int sliderLeft = x + (regular ? 83 : 66);
    zoomSlider = new SegmentSlider(Qt::Horizontal, parent);
    zoomSlider->setObjectName(QStringLiteral("zoomSlider"));
    zoomSlider->sliderKindSet(sliderkind::zoomOptical);
    zoomSlider->setValue(zoomCentre);
    zoomSlider->setContextMenuPolicy(Qt::CustomContextMenu);
    zoomSlider->setToolTip(QStringLiteral("Manual zoom control"));
    zoomSlider->setGeometry(sliderLeft, y, 441, size);

    teleButton = zoomButtonMake(
        QStringLiteral("teleButton"), sliderLeft + (regular ? 464 : 459),
        QString(sheet).replace(QStringLiteral("zoom_wide"), QStringLiteral("zoom_tele")));

    const int labelTop = y + (regular ? 48 : 45);
    zoomLabel(parent, QStringLiteral("Wide"), sliderLeft, labelTop);
    teleLabel = zoomLabel(parent, QStringLiteral("Tele"), sliderLeft + 381, labelTop);
    teleLabel->setObjectName(QStringLiteral("teleLabel"));
    teleLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
    jogController->setVisible(regular);

    connect(zoomSlider, &SegmentSlider::valueChanged, this, &PaneBase::slot_zoomValue);
    connect(teleButton, &QPushButton::clicked, this, &PaneBase::slot_zoomStartTele);
    connect(wideButton, &QPushButton::clicked, this, &PaneBase::slot_zoomStartWide);
    connect(jogController, &JogController::jogStateChanged, this, &PaneBase::slot_zoomState);
    for (QWidget* widget : {static_cast<QWidget*>(wideButton), static_cast<QWidget*>(teleButton),
                            static_cast<QWidget*>(zoomSlider)}) {
        connect(widget, &QWidget::customContextMenuRequested, this,
                &PaneBase::slot_zoomContextMenu);
    }
}

void PaneBase::zoomModeApply(int dzoom) {
    const int kind = zoomKindOf(dzoom);
    {
        const QSignalBlocker blocker(zoomSlider);
        zoomSlider->sliderKindSet(kind);
    }
    digitalLabel->setVisible(kind != sliderkind::zoomOptical);
    digitalRampIcon->setVisible(kind != sliderkind::zoomOptical);
    teleLabel->setVisible(kind == sliderkind::zoomOptical);
}

int PaneBase::zoomPositionRefresh(bool useCache) {
    // A camera that does not answer leaves the last position where it was, without a value.
    sliderShow(zoomSlider, cameraValueRead(visca_zoom_value, useCache));
    return zoomSlider->value();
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
    DeviceInterface* camera = device();
    const int state = camera->zoomState;
    if (state != zoomdrive::wide && state != zoomdrive::tele) {
        return;
    }
    camera->zoomState = zoomdrive::none;
    jogShow(zoomdrive::none);
    viscaSet(camera, visca_zoom_stop, 0, -1);
    checkedSet(zoomButton(state), false);
}

QPushButton* PaneBase::zoomButton(int direction) const {
    return direction == zoomdrive::wide ? wideButton : teleButton;
}

void PaneBase::slot_zoomValue(int val) {
    if (device()->zoomState != zoomdrive::none) {
        zoomAutoStop();
    }
    // The slider stops following the lens while the user holds it.
    zoomFollowUntil = 0;
    device()->queueSet(visca_zoom_value, val, -1);
}

void PaneBase::slot_dZoomMode(int bVal) {
    viscaSet(device(), visca_dzoom, bVal, -1);
    zoomPositionRefresh(false);
}

void PaneBase::slot_zoomSpeed(int val) {
    DeviceInterface* camera = device();
    camera->zoomSpeed = qBound(0, val, zoomdrive::speedMax);
    if (camera->zoomState == zoomdrive::wide) {
        viscaSet(camera, visca_zoom_wide_speed, camera->zoomSpeed, -1);
    } else if (camera->zoomState == zoomdrive::tele) {
        viscaSet(camera, visca_zoom_tele_speed, camera->zoomSpeed, -1);
    }
}

void PaneBase::zoomStart(int direction) {
    DeviceInterface* camera = device();
    const int speed = camera->zoomSpeed;
    if (camera->zoomState == direction) {
        camera->zoomState = zoomdrive::none;
        jogShow(zoomdrive::none);
        viscaSet(camera, visca_zoom_stop, 0, -1);
        zoomPositionRefresh(false);
        return;
    }
    if (camera->zoomState == zoomdrive::none) {
        zoomPositionRefresh(false);
    } else {
        zoomAutoStop();
    }
    viscaSet(camera, direction == zoomdrive::wide ? visca_zoom_wide_speed : visca_zoom_tele_speed,
             speed, -1);
    camera->zoomState = direction;
    jogShow(direction);
}

void PaneBase::slot_zoomStartTele() {
    zoomStart(zoomdrive::tele);
}

void PaneBase::slot_zoomStartWide() {
    zoomStart(zoomdrive::wide);
}

void PaneBase::zoomDrive(int speed, int direction) {
    DeviceInterface* camera = device();
    if (jogController->jogSpeed() != speed) {
        const QSignalBlocker blocker(jogController);
        jogController->jogSpeedSet(speed);
    }
    checkedSet(zoomButton(direction), true);
    checkedSet(zoomButton(direction == zoomdrive::wide ? zoomdrive::tele : zoomdrive::wide), false);
    zoomPositionRefresh(false);
    viscaSet(camera, direction == zoomdrive::wide ? visca_zoom_wide_speed : visca_zoom_tele_speed,
             speed, -1);
    camera->zoomState = direction;
    jogShow(direction);
}

void PaneBase::slot_zoomState(int val, int zoomState) {
    if (zoomState == zoomdrive::wide || zoomState == zoomdrive::tele) {
        zoomDrive(val, zoomState);
        return;
    }
    if (zoomState != zoomdrive::none) {
        return;
    }
    DeviceInterface* camera = device();
    if (jogController->jogSpeed() != camera->zoomSpeed) {
        const QSignalBlocker blocker(jogController);
        jogController->jogSpeedSet(camera->zoomSpeed);
    }
    checkedSet(wideButton, false);
    checkedSet(teleButton, false);
    camera->zoomState = zoomdrive::none;
    jogShow(zoomdrive::none);
    viscaSet(camera, visca_zoom_stop, 0, -1);
    zoomPositionRefresh(false);
    if (isVisible()) {
        zoomFollowUntil = clockMilliseconds() + stopFollowMs;
    }
}

void PaneBase::slot_zoomVector(double val, bool on) {
    const int speed = std::abs(int(std::trunc(val * 7.99)));
    const int state = !on ? zoomdrive::none : val >= 0 ? zoomdrive::tele : zoomdrive::wide;
    if (speed != lastZoomVector.speed || state != lastZoomVector.state || on != lastZoomVector.on) {
        slot_zoomState(speed, state);
    }
    lastZoomVector = {speed, state, on};
}

void PaneBase::zoomToggle(int direction) {
    if (zoomVariant == zoomGroupNone) {
        return;
    }
    zoomStart(direction);
    checkedSet(zoomButton(direction), device()->zoomState == direction);
}

void PaneBase::zoomToggleTele() {
    zoomToggle(zoomdrive::tele);
}

void PaneBase::zoomToggleWide() {
    zoomToggle(zoomdrive::wide);
}

void PaneBase::slot_zoomContextMenu(QPoint pt) {
    auto* from = qobject_cast<QWidget*>(sender());
    const QPoint global = (from ? from : this)->mapToGlobal(pt);

    KezMenu menu(this);
    menu.addItem(QStringLiteral("Zoom Optical (12x)"), sliderkind::zoomOptical);
    menu.addItem(QStringLiteral("Zoom Super (20x)"), sliderkind::zoomSuper);
    menu.addItem(QStringLiteral("Zoom Optical+Digital (144x)"), sliderkind::zoomDigital);
    menu.addSeparatorItem();
    QAction* stabilizer = menu.addItem(QStringLiteral("Image Stabilizer"), 256);
    menu.setCheckedByData(zoomSlider->sliderKind(), true);
    const bool stabilizerOn = cameraValue(visca_cam_stabilizer, viscaOff, true) == viscaOn;
    stabilizer->setChecked(stabilizerOn);

    const QAction* chosen = menu.exec(global - QPoint(10, 10));
    if (!chosen) {
        return;
    }
    // By the slider kind each entry carries.
    static constexpr int dzoomOfItem[3] = {zoomModeOptical, zoomModeSuper, zoomModeDigital};
    const int item = chosen->data().toInt();
    if (item >= 0 && item < 3) {
        slot_dZoomMode(dzoomOfItem[item]);
        zoomModeApply(dzoomOfItem[item]);
    } else if (item == 256) {
        viscaSet(device(), visca_cam_stabilizer, viscaOnOff(!stabilizerOn), -1);
    }
}
