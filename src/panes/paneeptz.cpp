/*
 * Drives the camera's electronic pan-tilt window: a preview shows a 1920 by 1080 window inside a
 * 3840 by 2160 frame, which the user moves by dragging, by typing X and Y, or with nine nudge
 * buttons, next to an on/off switch and the compact zoom group. Every path works in pane pixels, x
 * to the right and y upward from the centre, and ends in positionSend, which converts them for the
 * camera's flip state, sends them and remembers them. Camera state comes back through paneShow and
 * paneResync into eptzPositionCached and eptzStateShow.
 */
#include "panes/paneeptz.h"

#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>
#include <cstdlib>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "operations/cameraoperations.h"
#include "panes/screenproxy.h"
#include "panes/valueconversions.h"
#include "style/kezdoublespinbox.h"
#include "widgets/navbutton.h"

namespace {

constexpr int frameWidth = 3840;
constexpr int frameHeight = 2160;
constexpr int windowWidth = 1920;
constexpr int windowHeight = 1080;
// Half the spare frame on each side: (3840 - 1920) / 2 = 960, so the window's left edge runs from
// 0 to 1920 in frame pixels while x runs from -960 to 960.
constexpr int xMax = 960;
// (2160 - 1080) / 2 = 540, the tilt range in pixels either side of the centre.
constexpr int yMax = 540;
// Assumed when the camera gives no format: a failed read must not lock the operator out, and the
// state read back after the switch shows what the camera did.
constexpr int uhdFormat = 29;
// Pixels one horizontal nudge moves the window.
constexpr int panStep = 6;

const QString navSheet = QStringLiteral(
    "QPushButton{background-color: transparent;background-image: "
    "url(:/media/nav_top.png);background-repeat: none;border: none;margin: 0;padding: "
    "0;}QPushButton:pressed{background-image: "
    "url(:/media/nav_top_press.png);}QPushButton:!pressed{background-image: "
    "url(:/media/nav_top.png);}QPushButton:disabled{background-image: "
    "url(:/media/nav_top_disabled.png);}");

// The nudge buttons in the order of the pane's list, with the directions each moves the window
// in (x to the right, y upwards).
struct NavEntry {
    // Object name given to the button.
    const char* name;
    // Image stem: the button uses ":/media/nav_<image>.png", and its style sheet uses the same
    // stem for its pressed and disabled images.
    const char* image;
    // Top-left corner of the button in the pane.
    int x;
    int y;
    int horizontal;
    int vertical;
    const char* tip;
};

// slot_nav finds a button's entry by its index in navButtons, so this order and the order the
// buttons are created in must stay the same.
constexpr NavEntry navEntries[] = {
    {"navUp", "top", 543, 76, 0, 1, "Nudge/tilt camera view up"},
    {"navRight", "right", 581, 108, 1, 0, "Nudge/pan camera view right"},
    {"navLeft", "left", 511, 108, -1, 0, "Nudge/pan camera view left"},
    {"navDown", "bottom", 543, 146, 0, -1, "Nudge/tilt camera view down"},
    {"navCenter", "center", 549, 114, 0, 0, "Center camera view in frame"},
    {"navUpLeft", "lefttop", 536, 101, -1, 1, "Nudge camera view diagonal up and left"},
    {"navUpRight", "righttop", 573, 100, 1, 1, "Nudge camera view diagonal up and right"},
    {"navDownLeft", "leftbottom", 536, 138, -1, -1, "Nudge camera view diagonal down and left"},
    {"navDownRight", "rightbottom", 573, 138, 1, -1, "Nudge camera view diagonal down and right"},
};
// Index of the "navCenter" entry above; it must change if that entry moves.
constexpr int navCenterIndex = 4;

// A step that would cross the centre line ends on it.
int stepped(int from, int step) {
    const int to = from + step;
    // Example: from -3 with a step of 6 gives 3, which crosses zero, so the result is 0. From 0
    // nothing is crossed, so the result is 6.
    return (from < 0 && to > 0) || (from > 0 && to < 0) ? 0 : to;
}

// Tilt steps are 4.5 pixels, so nudges alternate between 5 and 4 along the camera's positions;
// toward the centre line a nudge takes 4.
int verticalStep(int y, int direction) {
    if (direction == 0) {
        return 0;
    }
    const bool towardCentre = (direction > 0 && y < 0) || (direction < 0 && y > 0);
    // Moving up from 0 gives 0, 5 (5 % 9 is odd, so the next step is 4), 9 (9 % 9 is 0, so 5), 14,
    // 18: these stay within a pixel of the multiples of 4.5.
    const int size = towardCentre || std::abs(y) % 9 % 2 == 1 ? 4 : 5;
    return direction * size;
}

}  // namespace

PaneEptz::PaneEptz(DeviceSet* deviceSet, QWidget* parent) : PaneBase(deviceSet, parent) {}

void PaneEptz::paneSetup() {
    PaneBase::paneSetup();

    roiContainer = new QWidget(this);
    roiContainer->setObjectName(QStringLiteral("roiContainer"));
    // The preview sits one pixel inside this container, which leaves room for a border.
    roiContainer->setGeometry(44, 34, 417, 236);
    screenProxy = new ScreenProxy(roiContainer, QRect(1, 1, 415, 234));
    screenProxy->setObjectName(QStringLiteral("screenProxy"));
    screenProxy->frameSizeSet(frameWidth, frameHeight);
    // Starts the window centred: its top-left corner at (960, 540) in the frame, which is pane
    // position (0, 0).
    screenProxy->roiSet(xMax, yMax, windowWidth, windowHeight);
    // The user can move the window but not resize it, because the camera's window has a fixed
    // size.
    screenProxy->dragModeSet(ScreenProxy::MoveOnly, 0, 0);
    screenProxy->roiColor = QColor(67, 149, 194);
    screenProxy->backgroundColor = QColor(54, 54, 54);
    // Alpha 0 hides the text labels of the frame and the window.
    screenProxy->frameTextColor = QColor(0, 0, 0, 0);
    screenProxy->roiTextColor = QColor(0, 0, 0, 0);
    screenProxy->roiEditable = true;

    onOffButton = new QPushButton(this);
    onOffButton->setObjectName(QStringLiteral("onOffButton"));
    onOffButton->setGeometry(535, 34, 65, 25);
    QIcon switchIcon;
    switchIcon.addFile(QStringLiteral(":/media/switch_big_off.png"), QSize(65, 25), QIcon::Normal,
                       QIcon::Off);
    switchIcon.addFile(QStringLiteral(":/media/switch_big_on.png"), QSize(65, 25), QIcon::Normal,
                       QIcon::On);
    onOffButton->setIcon(switchIcon);
    onOffButton->setIconSize(QSize(65, 25));
    onOffButton->setCheckable(true);
    onOffButton->setFlat(true);
    onOffButton->setAutoDefault(false);
    onOffButton->setStyleSheet(QStringLiteral(
        "QPushButton{background:none;border:0;margin:0;padding:0;border-image:none;}"));
    onOffButton->setToolTip(QStringLiteral("Turn on/off ePTZ mode"));

    for (const NavEntry& entry : navEntries) {
        const QString picture = QStringLiteral("nav_") + QLatin1String(entry.image);
        auto* button = new NavButton(QStringLiteral(":/media/%1.png").arg(picture), this);
        button->setObjectName(QLatin1String(entry.name));
        button->setGeometry(QRect(QPoint(entry.x, entry.y), button->imageSize()));
        button->setFlat(true);
        button->setAutoDefault(false);
        // Swaps every "nav_top" in the shared sheet for this button's stem, so "nav_top_press.png"
        // becomes, for example, "nav_lefttop_press.png".
        button->setStyleSheet(QString(navSheet).replace(QStringLiteral("nav_top"), picture));
        button->setToolTip(QLatin1String(entry.tip));
        navButtons << button;
        connect(button, &NavButton::clicked, this, &PaneEptz::slot_nav);
    }

    auto spinBox = [this](const char* name, const QString& label, int y, int range,
                          const QString& tip) {
        auto* caption = new QLabel(label, this);
        caption->setGeometry(492, y, 30, 24);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* box = new KezDoubleSpinBox(this);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(527, y, 84, 24);
        // Same bounds as the pixel range, for example ±960 for X, so typed values cannot go past
        // the frame.
        box->setRange(-range, range);
        box->setDecimals(0);
        box->setSingleStep(1);
        box->setValue(0);
        // A typed number goes out once finished ("-480" is not -4 and -48 first); the arrows
        // and the wheel still move the window step by step.
        box->setKeyboardTracking(false);
        box->setToolTip(tip);
        return box;
    };
    xSpinBox = spinBox("xSpinBox", QStringLiteral("X:"), 201, xMax,
                       QStringLiteral("Type in pan value [-960, 960]"));
    ySpinBox = spinBox("ySpinBox", QStringLiteral("Y:"), 233, yMax,
                       QStringLiteral("Type in tilt value [-540, 540]"));

    // Places the compact zoom group under the preview, at the preview's left edge.
    zoomGroupCreate(44, 284, this, zoomGroupCompact);

    connect(onOffButton, &QPushButton::toggled, this, &PaneEptz::slot_onOff);
    connect(screenProxy, &ScreenProxy::RoiChanged, this, &PaneEptz::slot_eptPosition);
    connect(xSpinBox, qOverload<double>(&KezDoubleSpinBox::valueChanged), this,
            &PaneEptz::slot_spinX);
    connect(ySpinBox, qOverload<double>(&KezDoubleSpinBox::valueChanged), this,
            &PaneEptz::slot_spinY);
}

QPoint PaneEptz::eptPositionToPixels(int pan, int tilt) {
    return eptPixelsOf(pan, tilt, cameraFlipped());
}

EptWords PaneEptz::eptPositionFromPixels(int x, int y) {
    return eptWordsOf(x, y, cameraFlipped());
}

void PaneEptz::positionSend(int x, int y) {
    const EptWords words = eptPositionFromPixels(x, y);
    operations()->valueSet(visca_ept_position, words.pan, words.tilt);
    // Kept so that eptzPositionCached can recognise the camera's echo of this send.
    sentWords = words;
    sent = true;
}

void PaneEptz::roiShow(int x, int y) {
    const QRect roi = screenProxy->roi();
    // Converts pane pixels back to the window's top-left corner in the frame and keeps the
    // window's size; x = 40, y = 40 gives (1000, 500).
    screenProxy->roiSet(x + xMax, yMax - y, roi.width(), roi.height());
}

void PaneEptz::spinBoxesShow(int x, int y) {
    spinBoxSetQuiet(xSpinBox, x);
    spinBoxSetQuiet(ySpinBox, y);
}

void PaneEptz::eptzPositionCached() {
    // A drag's positions wait in the queue: the window stays where the user put it.
    if (!cameraShown(visca_ept_position) || screenProxy->dragging) {
        return;
    }
    int pan = 0;
    int tilt = 0;
    device()->valueCached(visca_ept_position, pan, tilt);
    // When the cache holds only what this pane sent last, redrawing would undo any local move made
    // since that send, so nothing is shown.
    if (sent && viscaSetState(visca_ept_position, sentWords.pan) == pan && sentWords.tilt == tilt) {
        return;
    }
    eptzPositionShow(pan, tilt);
}

void PaneEptz::eptzPositionShow(int pan, int tilt) {
    // After this, cached values always redraw until the next send.
    sent = false;
    const QPoint pixels = eptPositionToPixels(pan, tilt);
    roiShow(pixels.x(), pixels.y());
    spinBoxesShow(pixels.x(), pixels.y());
}

void PaneEptz::eptzStateShow(bool on) {
    {
        // Blocked so that setting the switch from camera state does not reach slot_onOff and send
        // the state back.
        const QSignalBlocker blocker(onOffButton);
        onOffButton->setChecked(on);
    }
    // When off, the window takes the background colour and the frame is darkened, so the preview
    // looks inactive.
    screenProxy->roiColor = on ? QColor(67, 149, 194) : QColor(54, 54, 54);
    screenProxy->backgroundColor = on ? QColor(54, 54, 54) : QColor(39, 39, 39);
    screenProxy->roiEditable = on;
    xSpinBox->setEnabled(on);
    ySpinBox->setEnabled(on);
    for (NavButton* button : qAsConst(navButtons)) {
        button->setEnabled(on);
    }
    screenProxy->update();
}

void PaneEptz::paneRefresh(bool useCache) {
    // Another camera, or the same one read anew: its position is shown as the camera has it.
    sent = false;
    PaneBase::paneRefresh(useCache);
}

ViscaIds PaneEptz::paneIds() const {
    // Adds the two ePTZ values, so paneShow is called when either of them changes.
    return PaneBase::paneIds() | viscaIdBit(visca_ept_onoff) | viscaIdBit(visca_ept_position);
}

void PaneEptz::paneShow(ViscaIds changed) {
    PaneBase::paneShow(changed);
    if (changed & viscaIdBit(visca_ept_onoff)) {
        // With no cached value the pane treats ePTZ as off.
        eptzStateShow(cameraValue(visca_ept_onoff, viscaOff) == viscaOn);
    }
    // The camera keeps its window when its picture turns; the pixels showing it turn with it.
    if (changed & (viscaIdBit(visca_ept_position) | viscaIdBit(visca_flipv))) {
        eptzPositionCached();
    }
}

void PaneEptz::paneResync(ResyncType type) {
    if (type == ResyncEptz) {
        // Reads everything from the camera again instead of from the cache.
        paneRefresh(false);
        return;
    }
    // The camera kept its window; its pixels, which the stick and the boxes move from, turned.
    if (type == ResyncFlip || type == ResyncFactoryDefault) {
        eptzPositionCached();
        return;
    }
    PaneBase::paneResync(type);
}

void PaneEptz::slot_onOff(bool on) {
    // The cached video format, or the UHD default when there is none.
    const int format = cameraValue(visca_video_format, uhdFormat);
    // Turning on outside UHD is refused: nothing is sent, and the switch goes back to off without
    // a signal, so this slot does not run again.
    if (on && !videoFormatIsUhd(format)) {
        QMessageBox box(this);
        box.setWindowTitle(QStringLiteral("ePTZ Warning"));
        box.setText(
            QStringLiteral("ePTZ mode requires that the camera to be first set to a UHD format. "
                           "<b>Note:</b> Output will switch back to HD when ePTZ is turned on.\n"));
        box.setInformativeText(
            QStringLiteral("Go to \"Settings:Output\" pane to change to UHD format.\n"));
        box.setIcon(QMessageBox::Warning);
        box.setDefaultButton(box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole));
        box.exec();
        const QSignalBlocker blocker(onOffButton);
        onOffButton->setChecked(false);
        return;
    }
    operations()->valueSet(visca_ept_onoff, viscaOnOff(on));
    // Shown at once, without waiting for the camera to report back.
    eptzStateShow(on);
}

void PaneEptz::slot_eptPosition(QRect r) {
    // Frame coordinates to pane coordinates: a window whose top-left corner is at (1000, 500)
    // gives x = 40, y = 40. The preview already shows the window there, so only the boxes are
    // updated.
    const int x = r.left() - xMax;
    const int y = yMax - r.top();
    positionSend(x, y);
    spinBoxesShow(x, y);
}

void PaneEptz::slot_spinX(double x) {
    const int newX = int(std::lround(x));
    // The other axis comes from its box, which always holds the last shown position.
    const int y = int(std::lround(ySpinBox->value()));
    roiShow(newX, y);
    positionSend(newX, y);
}

void PaneEptz::slot_spinY(double y) {
    const int x = int(std::lround(xSpinBox->value()));
    const int newY = int(std::lround(y));
    roiShow(x, newY);
    positionSend(x, newY);
}

void PaneEptz::slot_deltaXY(double dx, double dy) {
    // Clamped because the deltas are not limited: x = 955 with dx = 10 gives 960.
    const int x = qBound(-xMax, int(std::lround(xSpinBox->value() + dx)), xMax);
    const int y = qBound(-yMax, int(std::lround(ySpinBox->value() + dy)), yMax);
    spinBoxesShow(x, y);
    roiShow(x, y);
    positionSend(x, y);
}

void PaneEptz::slot_nav() {
    // The sender's place in navButtons is also its entry in navEntries; a sender that is not one
    // of the buttons is ignored.
    const int index = navButtons.indexOf(qobject_cast<NavButton*>(sender()));
    if (index < 0) {
        return;
    }
    if (index == navCenterIndex) {
        // Each emits RoiChanged, so the position goes out through the editor's own path.
        screenProxy->roiXSet(xMax);
        screenProxy->roiYSet(yMax);
        return;
    }
    // From the position last asked for: quick nudges add up before the camera has the first.
    int pan = 0;
    int tilt = 0;
    // Pan and tilt come back as camera words and are turned into pixels with the current flip, so
    // the step is applied in the same frame the user sees.
    operations()->valueWanted(visca_ept_position, pan, tilt);
    const QPoint from = eptPositionToPixels(pan, tilt);
    const NavEntry& entry = navEntries[index];
    // Steps that cross the centre stop at 0, and every result is clamped to the frame; a pan of
    // 957 nudged right by 6 ends at 960.
    const int x = qBound(-xMax, stepped(from.x(), entry.horizontal * panStep), xMax);
    const int y = qBound(-yMax, stepped(from.y(), verticalStep(from.y(), entry.vertical)), yMax);
    positionSend(x, y);
    roiShow(x, y);
    spinBoxesShow(x, y);
}
