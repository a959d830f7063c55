/*
 * Builds the Features controls in a container and handles them: the noise reduction type and
 * amount, the white balance mode buttons with their one-push trigger and red/blue gain pairs, the
 * colour bar list and six switches. User input is sent with viscaSet, and the refresh methods read
 * camera values, either cached or fresh, back into the widgets. The camera keeps noise reduction
 * either as one level or, at a special level, as a separate 2D/3D pair; the page folds both into
 * one 0–5 amount plus a type. The white balance mode decides which extra controls are enabled.
 * Vertical flip goes through the device's own flip state and a resync, not through viscaSet.
 */
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "panes/panesettings.h"
#include "panes/panewidgets.h"
#include "style/kezcombobox.h"
#include "style/kezdoublespinbox.h"
#include "widgets/segmentslider.h"

namespace {

// Upper end of the noise reduction amount; the slider and its 0–5 labels use it.
constexpr int nrLevelMax = 5;
// The camera's noise reduction level that hands the amount over to the 2D/3D pair.
constexpr int nr2d3dLevel = 127;
// White balance modes that unlock extra controls: one-push enables the Set button, and manual
// enables the six gain controls.
constexpr int wbOnePush = 3;
constexpr int wbManual = 5;
// Default for both gain sliders and spin boxes, and the centre of their 0–255 range.
constexpr int gainCentre = 127;

const QString small = QStringLiteral("font: 13px;");
// Each button gets a copy with "wb_awb" replaced by its picture name, so, for example, the
// daylight button uses wb_daylight_off.png, wb_daylight_on.png and wb_daylight_press.png; a
// disabled button shows its off picture.
const QString wbSheet = QStringLiteral(
    "QPushButton{background-image: url(:/media/wb_awb_off.png);background-repeat: "
    "no-repeat;border:0;margin:0;padding:0;}QPushButton:!checked{background-image: "
    "url(:/media/wb_awb_off.png);}QPushButton:checked{background-image: "
    "url(:/media/wb_awb_on.png);}QPushButton:pressed{background-image: "
    "url(:/media/wb_awb_press.png);}QPushButton:disabled{background-image: "
    "url(:/media/wb_awb_off.png);}");

// mode is both the button's id in wbGroup and the value sent as visca_wb.
struct WbButton {
    int mode;
    const char* name;
    QRect geometry;
    const char* picture;
    const char* tip;
};

// Listed in layout order, not mode order. No button has mode 6, so a camera reporting 6 leaves the
// checked button unchanged in wbRefresh.
const WbButton wbButtons[] = {
    {0, "wbAutoButton", {89, 32, 28, 11}, "wb_awb", "Auto White Balance\nSingle environment auto"},
    {2, "wbDaylightButton", {133, 30, 16, 16}, "wb_daylight", "Daylight White Balance"},
    {1, "wbIndoorButton", {171, 31, 16, 14}, "wb_indoor", "Indoor White Balance"},
    {3, "wbOnePushButton", {209, 31, 16, 14}, "wb_custom", "One push white balance"},
    {4,
     "wbAutoTraceButton",
     {92, 54, 22, 15},
     "wb_shade",
     "Auto Trace White Balance\nDynamic Multi-Environment Auto"},
    {7, "wbSodiumButton", {134, 55, 15, 14}, "wb_sodium", "Sodium White Balance"},
    {5,
     "wbManualButton",
     {173, 55, 13, 13},
     "wb_m",
     "Full Manual\nEnables R-Gain and B-Gain controls"},
};

QGroupBox* groupBox(QWidget* parent, const QRect& geometry) {
    auto* box = new QGroupBox(parent);
    box->setGeometry(geometry);
    return box;
}

}  // namespace

void PaneSettings::featuresBuild(QWidget* container) {
    QGroupBox* nrBox = groupBox(container, {17, -1, 241, 107});
    auto* nrLabel =
        paneLabel(nrBox, QStringLiteral("Noise Reduction"), {15, 33, 120, 16}, greySmallSheet());
    nrLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nrTypeList = new KezComboBox(nrBox);
    nrTypeList->setObjectName(QStringLiteral("nrTypeList"));
    nrTypeList->setGeometry(140, 30, 70, 16);
    nrTypeList->setToolTip(QStringLiteral("Noise reduction type\nStandard or Advanced 2D/3D"));
    nrTypeList->addItem(QStringLiteral("Std"), 0);
    nrTypeList->addItem(QStringLiteral("2D/3D"), 1);
    // Range 0 to nrLevelMax, starting at 0; zero switches noise reduction off.
    nrSlider = miniSlider(nrBox, QStringLiteral("nrSlider"), {30, 63, 178, 23}, 0, nrLevelMax, 0,
                          QStringLiteral("Noise reduction amount\nSelect zero value to disable"));
    // One label under each slider step; x runs 33, 66, … up to 198 for the label "5".
    for (int i = 0; i <= nrLevelMax; ++i) {
        paneLabel(nrBox, QStringLiteral("%1").arg(i), {33 + 33 * i, 84, 7, 16}, QString());
    }

    QGroupBox* wbBox = groupBox(container, {17, 100, 241, 169});
    auto* wbIcon = new QLabel(wbBox);
    wbIcon->setGeometry(10, 30, 52, 37);
    wbIcon->setPixmap(QPixmap(QStringLiteral(":/media/wb_icon.png")));
    wbIcon->setToolTip(QStringLiteral("White balance controls"));
    // Exclusive, so checking one mode unchecks the others; the group is owned by the pane, not by
    // the box.
    wbGroup = new QButtonGroup(this);
    wbGroup->setExclusive(true);
    for (const WbButton& wb : wbButtons) {
        auto* button = new QPushButton(wbBox);
        button->setObjectName(QString::fromLatin1(wb.name));
        button->setGeometry(wb.geometry);
        button->setFlat(true);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setStyleSheet(
            QString(wbSheet).replace(QStringLiteral("wb_awb"), QString::fromLatin1(wb.picture)));
        button->setToolTip(QString::fromLatin1(wb.tip));
        // The id doubles as the mode value that slot_selectWb reads back through sender().
        wbGroup->addButton(button, wb.mode);
        // Every button goes to one slot, which finds the mode from the sender instead of using one
        // slot per button.
        connect(button, &QPushButton::clicked, this, &PaneSettings::slot_selectWb);
    }
    onePushSetButton =
        keyButton(wbBox, QStringLiteral("onePushSetButton"), {204, 54, 27, 15},
                  QStringLiteral("wb_set"), false, QStringLiteral("One push white balance set"));
    // Appended to each gain control's tooltip, because those controls stay disabled unless the
    // mode is manual.
    const QString manualOnly = QStringLiteral("\n(M)anual must be enabled to use this control");
    rGainSlider = miniSlider(wbBox, QStringLiteral("rGainSlider"), {10, 97, 164, 23}, 0, 255,
                             gainCentre, QStringLiteral("Red Gain") + manualOnly);
    bGainSlider = miniSlider(wbBox, QStringLiteral("bGainSlider"), {10, 138, 164, 23}, 0, 255,
                             gainCentre, QStringLiteral("Blue Gain") + manualOnly);
    rGainSpin = numberBox(wbBox, QStringLiteral("rGainSpin"), {180, 96, 51, 24}, 0, 255, gainCentre,
                          QStringLiteral("Type in red gain value [0, 255]") + manualOnly);
    bGainSpin =
        numberBox(wbBox, QStringLiteral("bGainSpin"), {180, 137, 51, 24}, 0, 255, gainCentre,
                  QStringLiteral("Type in blue gain value [0, 255]") + manualOnly);
    rGainReset =
        keyButton(wbBox, QStringLiteral("rGainReset"), {64, 83, 51, 24}, QStringLiteral("wb_reset"),
                  true, QStringLiteral("Reset R-Gain") + manualOnly);
    bGainReset =
        keyButton(wbBox, QStringLiteral("bGainReset"), {64, 124, 51, 24},
                  QStringLiteral("wb_reset"), true, QStringLiteral("Reset B-Gain") + manualOnly);
    paneLabel(wbBox, QStringLiteral("R-Gain"), {10, 83, 50, 18}, small);
    paneLabel(wbBox, QStringLiteral("B-Gain"), {10, 124, 50, 18}, small);

    QGroupBox* colorBarBox = groupBox(container, {17, 263, 241, 55});
    paneLabel(colorBarBox, QStringLiteral("Color Bars"), {17, 26, 120, 18}, small);
    colorBarList = new KezComboBox(colorBarBox);
    colorBarList->setObjectName(QStringLiteral("colorBarList"));
    colorBarList->setGeometry(132, 25, 100, 16);
    colorBarList->setToolTip(QStringLiteral("Displays diagnostic color bars"));
    colorBarList->addItem(QStringLiteral("Off"), 0);
    colorBarList->addItem(QStringLiteral("8 Bar 100%"), 1);
    colorBarList->addItem(QStringLiteral("7 Bar 100%"), 2);
    colorBarList->addItem(QStringLiteral("Gray Scale"), 3);

    // Describes one switch: where to store the created button, its labels, its row and the member
    // slot that receives its toggled state.
    struct Switch {
        QPushButton** button;
        const char* name;
        const char* label;
        int y;
        const char* tip;
        void (PaneSettings::*slot)(bool);
    };
    // Rows sit 41 pixels apart, from 28 to 233, at a fixed x of 413.
    const Switch switches[] = {
        {&backLightSwitch, "backLightSwitch", "Back Light", 28, "Enables backlight mode",
         &PaneSettings::slot_togBackLight},
        {&irCutFilterSwitch, "irCutFilterSwitch", "IR Cut Filter", 69,
         "Increases brightness but reduces color", &PaneSettings::slot_togIrCutFilter},
        {&osdSwitch, "osdSwitch", "On Screen Display", 110, "Turns on text info in output display",
         &PaneSettings::slot_togOsd},
        {&flipVSwitch, "flipVSwitch", "V Flip Image", 151, "Vertically flips image",
         &PaneSettings::slot_togFlipV},
        {&flipHSwitch, "flipHSwitch", "H Flip Image", 192, "Horizontally flips image",
         &PaneSettings::slot_togFlipH},
        {&muteSwitch, "muteSwitch", "Video Mute", 233, "Blanks video output to blue",
         &PaneSettings::slot_togMute},
    };
    for (const Switch& s : switches) {
        paneLabel(container, QString::fromLatin1(s.label), {288, s.y, 120, 18}, small);
        *s.button = switchButton(container, QString::fromLatin1(s.name), 413, s.y,
                                 QString::fromLatin1(s.tip));
        connect(*s.button, &QPushButton::toggled, this, s.slot);
    }

    connect(nrTypeList, qOverload<int>(&KezComboBox::activated), this,
            &PaneSettings::slot_selectNrType);
    connect(nrSlider, &SegmentSlider::valueChanged, this, &PaneSettings::slot_selectNrValue);
    connect(colorBarList, qOverload<int>(&KezComboBox::activated), this,
            &PaneSettings::slot_selectColorBar);
    connect(onePushSetButton, &QPushButton::clicked, this, &PaneSettings::slot_clickOnePushSet);
    connect(rGainSlider, &SegmentSlider::valueChanged, this, &PaneSettings::slot_setRGainValue);
    connect(bGainSlider, &SegmentSlider::valueChanged, this, &PaneSettings::slot_setBGainValue);
    connect(rGainSpin, qOverload<double>(&KezDoubleSpinBox::valueChanged), this,
            &PaneSettings::slot_spinR);
    connect(bGainSpin, qOverload<double>(&KezDoubleSpinBox::valueChanged), this,
            &PaneSettings::slot_spinB);
    connect(rGainReset, &QPushButton::clicked, this, &PaneSettings::slot_resetRGain);
    connect(bGainReset, &QPushButton::clicked, this, &PaneSettings::slot_resetBGain);
}

// Standard type sends the amount as the level itself. 2D/3D first sets the level to nr2d3dLevel
// and then sets both halves of the pair; for example, amount 3 gives visca_nr 127 followed by
// visca_nr_2d3d (3, 3).
void PaneSettings::slot_selectNrType(int val) {
    const int amount = nrSlider->value();
    if (val == 0) {
        viscaSet(device(), visca_nr, amount, -1);
        return;
    }
    viscaSet(device(), visca_nr, nr2d3dLevel, -1);
    viscaSet(device(), visca_nr_2d3d, amount, amount);
}

void PaneSettings::slot_selectNrValue(int val) {
    // Follows the type currently shown, so the same slider sends either the pair or the level.
    if (nrTypeList->currentIndex() != 0) {
        viscaSet(device(), visca_nr_2d3d, val, val);
    } else {
        viscaSet(device(), visca_nr, val, -1);
    }
}

// Example: level 127 with 2D 2 and 3D 7 gives bounds 2 and 5, so 5 is shown and (5, 5) is sent
// back. A standard level of 9 is bounded to 5, sent, and shown.
void PaneSettings::nrRefresh(bool useCache) {
    DeviceInterface* camera = device();
    int level = cameraValue(visca_nr, 0, useCache);
    int amount2d = 0;
    int amount3d = 0;
    viscaGet(camera, visca_nr_2d3d, amount2d, amount3d, useCache);
    int shown = 0;
    int type = 0;
    if (level == nr2d3dLevel) {
        type = 1;
        shown = amount2d;
        // One amount drives both; a camera that holds two, or one out of range, gets the larger.
        if (amount2d > nrLevelMax || amount3d > nrLevelMax || amount2d != amount3d) {
            shown = qMax(qBound(0, amount2d, nrLevelMax), qBound(0, amount3d, nrLevelMax));
            viscaSet(camera, visca_nr_2d3d, shown, shown);
        }
    } else {
        if (level < 0 || level > nrLevelMax) {
            level = qBound(0, level, nrLevelMax);
            viscaSet(camera, visca_nr, level, -1);
        }
        shown = level;
    }
    sliderSet(nrSlider, shown);
    listShow(nrTypeList, type);
}

void PaneSettings::switchesRefresh(bool useCache) {
    // Each switch is on only when the camera reports viscaOn; a missing value counts as viscaOff.
    checkedSet(backLightSwitch, cameraValue(visca_backlight, viscaOff, useCache) == viscaOn);
    checkedSet(irCutFilterSwitch, cameraValue(visca_icr, viscaOff, useCache) == viscaOn);
    checkedSet(osdSwitch, cameraValue(visca_osd, viscaOff, useCache) == viscaOn);
    // Vertical flip is read from the device's own flip state, not from a VISCA value.
    checkedSet(flipVSwitch, device()->flipVState());
    checkedSet(flipHSwitch, cameraValue(visca_fliph, viscaOff, useCache) == viscaOn);
    checkedSet(muteSwitch, cameraValue(visca_mute, viscaOff, useCache) == viscaOn);
}

void PaneSettings::slot_togBackLight(bool val) {
    viscaSet(device(), visca_backlight, viscaOnOff(val), -1);
}

void PaneSettings::slot_togIrCutFilter(bool val) {
    viscaSet(device(), visca_icr, viscaOnOff(val), -1);
}

void PaneSettings::slot_togOsd(bool val) {
    viscaSet(device(), visca_osd, viscaOnOff(val), -1);
}

// The resync lets the flip-dependent pages and other panes redraw for the turned image.
void PaneSettings::slot_togFlipV(bool val) {
    device()->flipVSet(val);
    emit sig_resync(ResyncFlip);
}

void PaneSettings::slot_togFlipH(bool val) {
    viscaSet(device(), visca_fliph, viscaOnOff(val), -1);
}

void PaneSettings::slot_togMute(bool val) {
    viscaSet(device(), visca_mute, viscaOnOff(val), -1);
}

// Runs after a flip change so the switch matches the device and both spot positions are read
// again.
void PaneSettings::flipFollow() {
    checkedSet(flipVSwitch, device()->flipVState());
    // The camera keeps its spot positions; in a turned picture they sit elsewhere.
    spotFocusPositionRefresh(true);
    spotAePositionRefresh(true);
}

void PaneSettings::slot_selectColorBar(int val) {
    viscaSet(device(), visca_colorbar, val, -1);
}

void PaneSettings::slot_selectWb() {
    // Yields -1 when the sender is not a button in wbGroup; nothing is sent in that case.
    const int mode = wbGroup->id(qobject_cast<QAbstractButton*>(sender()));
    if (mode < 0) {
        return;
    }
    viscaSet(device(), visca_wb, mode, -1);
    // A fresh read, not the cache, decides which controls the new mode enables.
    wbRefresh(false);
}

void PaneSettings::wbRefresh(bool useCache) {
    const int mode = cameraValue(visca_wb, 0, useCache);
    // A mode with no button leaves the current check in place.
    if (QAbstractButton* button = wbGroup->button(mode)) {
        checkedSet(button, true);
    }
    onePushSetButton->setEnabled(mode == wbOnePush);
    for (QWidget* gainControl :
         {static_cast<QWidget*>(rGainSlider), static_cast<QWidget*>(bGainSlider),
          static_cast<QWidget*>(rGainSpin), static_cast<QWidget*>(bGainSpin),
          static_cast<QWidget*>(rGainReset), static_cast<QWidget*>(bGainReset)}) {
        gainControl->setEnabled(mode == wbManual);
    }
}

void PaneSettings::slot_clickOnePushSet() {
    // The one-push trigger carries no values.
    viscaSet(device(), visca_wb_trigger, -1, -1);
}

void PaneSettings::slot_setRGainValue(int val) {
    // The matching spin box is passed along with the slider's value.
    sliderSend(visca_wb_rgain, val, rGainSpin, false);
}

void PaneSettings::slot_setBGainValue(int val) {
    sliderSend(visca_wb_bgain, val, bGainSpin, false);
}

void PaneSettings::slot_spinR(double val) {
    // The matching slider is passed along with the spin box's value.
    numberSend(visca_wb_rgain, val, rGainSlider, false);
}

void PaneSettings::slot_spinB(double val) {
    numberSend(visca_wb_bgain, val, bGainSlider, false);
}

void PaneSettings::slot_resetRGain() {
    // After the reset the gain is read fresh, so the slider and spin box show the camera's new
    // value.
    viscaSet(device(), visca_reset_wb_rgain, -1, -1);
    rGainRefresh(false);
}

void PaneSettings::slot_resetBGain() {
    viscaSet(device(), visca_reset_wb_bgain, -1, -1);
    bGainRefresh(false);
}

void PaneSettings::rGainRefresh(bool useCache) {
    pairRefresh(visca_wb_rgain, gainCentre, rGainSlider, rGainSpin, useCache);
}

void PaneSettings::bGainRefresh(bool useCache) {
    pairRefresh(visca_wb_bgain, gainCentre, bGainSlider, bGainSpin, useCache);
}
