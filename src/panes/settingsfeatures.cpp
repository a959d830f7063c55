/*
 * Builds the Features page and turns each user action into camera writes through operations(),
 * while pageShow puts cached camera values back into the controls for just the ids that changed.
 * Noise reduction is two camera values, a level and a 2D/3D pair, shown as one type list and one
 * amount slider: when the level equals nr2d3dLevel the pair carries the amount. Each white balance
 * button's group id is the camera's mode, so a click sends that id and a shown mode checks the
 * button with it. The red and blue gains each have a slider and a spin box that pairSend and
 * pairShow keep together, enabled only in manual mode.
 */
#include "panes/settingsfeatures.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "devices/deviceinterface.h"
#include "operations/cameraoperations.h"
#include "panes/panewidgets.h"
#include "style/kezcombobox.h"
#include "style/kezdoublespinbox.h"
#include "widgets/segmentslider.h"

namespace {

// Top of the amount slider's range and of the digit labels under it (0 to 5, six labels); nrShow
// clamps camera amounts into 0..nrLevelMax.
constexpr int nrLevelMax = 5;
// The camera's noise reduction level that hands the amount over to the 2D/3D pair.
constexpr int nr2d3dLevel = 127;
// These two equal the mode ids given to the one-push and manual buttons in wbButtons; wbShow
// enables the set button and the gain controls by them.
constexpr int wbOnePush = 3;
constexpr int wbManual = 5;
// Starting value of both gain sliders and spin boxes, and the value pairShow is given for the gain
// ids.
constexpr int gainCentre = 127;

const QString small = QStringLiteral("font: 13px;");
// A template: each button's copy has every "wb_awb" replaced by its own picture name, so only the
// auto button uses these images as written.
const QString wbSheet = QStringLiteral(
    "QPushButton{background-image: url(:/media/wb_awb_off.png);background-repeat: "
    "no-repeat;border:0;margin:0;padding:0;}QPushButton:!checked{background-image: "
    "url(:/media/wb_awb_off.png);}QPushButton:checked{background-image: "
    "url(:/media/wb_awb_on.png);}QPushButton:pressed{background-image: "
    "url(:/media/wb_awb_press.png);}QPushButton:disabled{background-image: "
    "url(:/media/wb_awb_off.png);}");

// mode is both the button's id in wbGroup and the visca_wb value sent when it is clicked; geometry
// is in the white balance box's coordinates.
struct WbButton {
    int mode;
    const char* name;
    QRect geometry;
    const char* picture;
    const char* tip;
};

// Listed in layout order, not mode order; no button has mode 6, so a camera reporting 6 finds no
// button in wbShow and the previous check stays.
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

SettingsFeatures::SettingsFeatures(DeviceSet* deviceSet, QWidget* parent)
    : QWidget(parent), CameraView(deviceSet) {
    setGeometry(settingsPageRect);
    QGroupBox* nrBox = groupBox(this, {17, -1, 241, 107});
    auto* nrLabel =
        paneLabel(nrBox, QStringLiteral("Noise Reduction"), {15, 33, 120, 16}, greySmallSheet());
    nrLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nrTypeList = new KezComboBox(nrBox);
    nrTypeList->setObjectName(QStringLiteral("nrTypeList"));
    nrTypeList->setGeometry(140, 30, 70, 16);
    nrTypeList->setToolTip(QStringLiteral("Noise reduction type\nStandard or Advanced 2D/3D"));
    nrTypeList->addItem(QStringLiteral("Std"), 0);
    nrTypeList->addItem(QStringLiteral("2D/3D"), 1);
    // The slider starts at 0 and covers 0..nrLevelMax; its value is sent as the level or as both
    // 2D/3D amounts depending on the type list.
    nrSlider = miniSlider(nrBox, QStringLiteral("nrSlider"), {30, 63, 178, 23}, 0, nrLevelMax, 0,
                          QStringLiteral("Noise reduction amount\nSelect zero value to disable"));
    // One digit per slider stop, 33 px apart from x 33: the label for 5 sits at x 198.
    for (int i = 0; i <= nrLevelMax; ++i) {
        paneLabel(nrBox, QStringLiteral("%1").arg(i), {33 + 33 * i, 84, 7, 16}, QString());
    }

    QGroupBox* wbBox = groupBox(this, {17, 100, 241, 169});
    auto* wbIcon = new QLabel(wbBox);
    wbIcon->setGeometry(10, 30, 52, 37);
    wbIcon->setPixmap(QPixmap(QStringLiteral(":/media/wb_icon.png")));
    wbIcon->setToolTip(QStringLiteral("White balance controls"));
    // Exclusive, so checking one mode's button unchecks the one checked before; wbShow relies on
    // this to show a single mode.
    wbGroup = new QButtonGroup(this);
    wbGroup->setExclusive(true);
    for (const WbButton& wb : wbButtons) {
        auto* button = new QPushButton(wbBox);
        button->setObjectName(QString::fromLatin1(wb.name));
        button->setGeometry(wb.geometry);
        button->setFlat(true);
        button->setCheckable(true);
        button->setAutoDefault(false);
        // The copy keeps the shared template unchanged for the next button.
        button->setStyleSheet(
            QString(wbSheet).replace(QStringLiteral("wb_awb"), QString::fromLatin1(wb.picture)));
        button->setToolTip(QString::fromLatin1(wb.tip));
        // The mode becomes the button's id, which slot_selectWb reads back through sender().
        wbGroup->addButton(button, wb.mode);
        connect(button, &QPushButton::clicked, this, &SettingsFeatures::slot_selectWb);
    }
    onePushSetButton =
        keyButton(wbBox, QStringLiteral("onePushSetButton"), {204, 54, 27, 15},
                  QStringLiteral("wb_set"), false, QStringLiteral("One push white balance set"));
    // Appended to every gain control's tooltip, since wbShow enables them only in manual mode.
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

    QGroupBox* colorBarBox = groupBox(this, {17, 263, 241, 55});
    paneLabel(colorBarBox, QStringLiteral("Color Bars"), {17, 26, 120, 18}, small);
    colorBarList = new KezComboBox(colorBarBox);
    colorBarList->setObjectName(QStringLiteral("colorBarList"));
    colorBarList->setGeometry(132, 25, 100, 16);
    colorBarList->setToolTip(QStringLiteral("Displays diagnostic color bars"));
    colorBarList->addItem(QStringLiteral("Off"), 0);
    colorBarList->addItem(QStringLiteral("8 Bar 100%"), 1);
    colorBarList->addItem(QStringLiteral("7 Bar 100%"), 2);
    colorBarList->addItem(QStringLiteral("Gray Scale"), 3);

    // button points at the member to fill, so the loop below both creates each switch and stores
    // it; slot is the member slot its toggles go to.
    struct Switch {
        QPushButton** button;
        const char* name;
        const char* label;
        int y;
        const char* tip;
        void (SettingsFeatures::*slot)(bool);
    };
    const Switch switches[] = {
        {&backLightSwitch, "backLightSwitch", "Back Light", 28, "Enables backlight mode",
         &SettingsFeatures::slot_togBackLight},
        {&irCutFilterSwitch, "irCutFilterSwitch", "IR Cut Filter", 69,
         "Increases brightness but reduces color", &SettingsFeatures::slot_togIrCutFilter},
        {&osdSwitch, "osdSwitch", "On Screen Display", 110, "Turns on text info in output display",
         &SettingsFeatures::slot_togOsd},
        {&flipVSwitch, "flipVSwitch", "V Flip Image", 151, "Vertically flips image",
         &SettingsFeatures::slot_togFlipV},
        {&flipHSwitch, "flipHSwitch", "H Flip Image", 192, "Horizontally flips image",
         &SettingsFeatures::slot_togFlipH},
        {&muteSwitch, "muteSwitch", "Video Mute", 233, "Blanks video output to blue",
         &SettingsFeatures::slot_togMute},
    };
    // Each row puts the label at x 288 and the switch at x 413 on the same y.
    for (const Switch& s : switches) {
        paneLabel(this, QString::fromLatin1(s.label), {288, s.y, 120, 18}, small);
        *s.button =
            switchButton(this, QString::fromLatin1(s.name), 413, s.y, QString::fromLatin1(s.tip));
        // toggled hands the new checked state straight to the slot, which turns it into on or off.
        connect(*s.button, &QPushButton::toggled, this, s.slot);
    }

    connect(nrTypeList, qOverload<int>(&KezComboBox::activated), this,
            &SettingsFeatures::slot_selectNrType);
    connect(nrSlider, &SegmentSlider::valueChanged, this, &SettingsFeatures::slot_selectNrValue);
    connect(colorBarList, qOverload<int>(&KezComboBox::activated), this,
            &SettingsFeatures::slot_selectColorBar);
    connect(onePushSetButton, &QPushButton::clicked, this, &SettingsFeatures::slot_clickOnePushSet);
    connect(rGainSlider, &SegmentSlider::valueChanged, this, &SettingsFeatures::slot_setRGainValue);
    connect(bGainSlider, &SegmentSlider::valueChanged, this, &SettingsFeatures::slot_setBGainValue);
    connect(rGainSpin, qOverload<double>(&KezDoubleSpinBox::valueChanged), this,
            &SettingsFeatures::slot_spinR);
    connect(bGainSpin, qOverload<double>(&KezDoubleSpinBox::valueChanged), this,
            &SettingsFeatures::slot_spinB);
    connect(rGainReset, &QPushButton::clicked, this, &SettingsFeatures::slot_resetRGain);
    connect(bGainReset, &QPushButton::clicked, this, &SettingsFeatures::slot_resetBGain);
}

// Every id the page shows; the one-push trigger and the gain reset ids are only written, so they
// are not part of it.
ViscaIds SettingsFeatures::pageIds() {
    ViscaIds ids = 0;
    for (int id :
         {visca_nr, visca_nr_2d3d, visca_wb, visca_wb_rgain, visca_wb_bgain, visca_colorbar,
          visca_backlight, visca_icr, visca_osd, visca_flipv, visca_fliph, visca_mute}) {
        ids |= viscaIdBit(id);
    }
    return ids;
}

void SettingsFeatures::pageShow(ViscaIds changed) {
    // Either noise reduction id redraws both controls, since nrShow needs the level and the pair
    // together.
    if (changed & (viscaIdBit(visca_nr) | viscaIdBit(visca_nr_2d3d))) {
        nrShow();
    }
    if (changed & viscaIdBit(visca_wb)) {
        wbShow();
    }
    if (changed & viscaIdBit(visca_wb_rgain)) {
        pairShow(visca_wb_rgain, gainCentre, rGainSlider, rGainSpin);
    }
    if (changed & viscaIdBit(visca_wb_bgain)) {
        pairShow(visca_wb_bgain, gainCentre, bGainSlider, bGainSpin);
    }
    // The list is redrawn only when the cache holds a shown value; cameraValue's 0 is the "Off"
    // entry.
    if ((changed & viscaIdBit(visca_colorbar)) && cameraShown(visca_colorbar)) {
        listShow(colorBarList, cameraValue(visca_colorbar, 0));
    }
    switchesShow(changed);
}

// val is the list index, equal to the item data (0 Std, 1 2D/3D). Std writes the slider amount as
// the level; 2D/3D writes the level nr2d3dLevel first and then the amount to both halves of the
// pair, so amount 3 gives level 127 and pair (3, 3).
void SettingsFeatures::slot_selectNrType(int val) {
    const int amount = nrSlider->value();
    if (val == 0) {
        operations()->valueSet(visca_nr, amount);
        return;
    }
    operations()->valueSet(visca_nr, nr2d3dLevel);
    operations()->valueSet(visca_nr_2d3d, amount, amount);
}

void SettingsFeatures::slot_selectNrValue(int val) {
    // Uses the list's index rather than the camera's level, so the amount goes where the shown
    // type says.
    if (nrTypeList->currentIndex() != 0) {
        operations()->valueSet(visca_nr_2d3d, val, val);
    } else {
        operations()->valueSet(visca_nr, val);
    }
}

// Returns without touching the controls unless both noise reduction values are shown in the cache.
void SettingsFeatures::nrShow() {
    if (!cameraShown(visca_nr) || !cameraShown(visca_nr_2d3d)) {
        return;
    }
    // Amounts start at 0 before the pair is read from the cache.
    int level = cameraValue(visca_nr, 0);
    int amount2d = 0;
    int amount3d = 0;
    device()->valueCached(visca_nr_2d3d, amount2d, amount3d);
    int shown = 0;
    int type = 0;
    if (level == nr2d3dLevel) {
        type = 1;
        shown = amount2d;
        // One amount drives both; a camera that holds two, or one out of range, gets the larger.
        if (amount2d > nrLevelMax || amount3d > nrLevelMax || amount2d != amount3d) {
            // Each amount is clamped to 0..5 and the larger taken: pair (2, 4) shows and writes
            // (4, 4); pair (7, 7) shows and writes (5, 5).
            shown = qMax(qBound(0, amount2d, nrLevelMax), qBound(0, amount3d, nrLevelMax));
            operations()->valueSet(visca_nr_2d3d, shown, shown);
        }
    } else {
        // A Std level outside 0..5 is clamped and written back: level 9 becomes 5, a negative
        // level becomes 0.
        if (level < 0 || level > nrLevelMax) {
            level = qBound(0, level, nrLevelMax);
            operations()->valueSet(visca_nr, level);
        }
        shown = level;
    }
    sliderSet(nrSlider, shown);
    listShow(nrTypeList, type);
}

void SettingsFeatures::switchesShow(ViscaIds changed) {
    // V Flip is left out of this table because it is shown from cameraFlipped() rather than by
    // comparing with viscaOn.
    const std::pair<int, QPushButton*> switches[] = {{visca_backlight, backLightSwitch},
                                                     {visca_icr, irCutFilterSwitch},
                                                     {visca_osd, osdSwitch},
                                                     {visca_fliph, flipHSwitch},
                                                     {visca_mute, muteSwitch}};
    for (const auto& [id, button] : switches) {
        if ((changed & viscaIdBit(id)) && cameraShown(id)) {
            // A switch is checked only when the camera's value equals viscaOn; a missing value
            // defaults to viscaOff, unchecked.
            checkedSet(button, cameraValue(id, viscaOff) == viscaOn);
        }
    }
    if ((changed & viscaIdBit(visca_flipv)) && cameraShown(visca_flipv)) {
        checkedSet(flipVSwitch, cameraFlipped());
    }
}

void SettingsFeatures::slot_togBackLight(bool val) {
    operations()->valueSet(visca_backlight, viscaOnOff(val));
}

void SettingsFeatures::slot_togIrCutFilter(bool val) {
    operations()->valueSet(visca_icr, viscaOnOff(val));
}

void SettingsFeatures::slot_togOsd(bool val) {
    operations()->valueSet(visca_osd, viscaOnOff(val));
}

void SettingsFeatures::slot_togFlipV(bool val) {
    // On is the camera's upright picture.
    operations()->valueSet(visca_flipv, viscaOnOff(!val));
    // Emitted after the write so the owner can resync what depends on the flip.
    emit sig_resync(ResyncFlip);
}

void SettingsFeatures::slot_togFlipH(bool val) {
    operations()->valueSet(visca_fliph, viscaOnOff(val));
}

void SettingsFeatures::slot_togMute(bool val) {
    operations()->valueSet(visca_mute, viscaOnOff(val));
}

void SettingsFeatures::slot_selectColorBar(int val) {
    // val is the list index, which equals the item data 0..3 for this list.
    operations()->valueSet(visca_colorbar, val);
}

void SettingsFeatures::slot_selectWb() {
    // id() gives -1 when the sender is not a button in the group, so such a call sends nothing.
    const int mode = wbGroup->id(qobject_cast<QAbstractButton*>(sender()));
    if (mode < 0) {
        return;
    }
    operations()->valueSet(visca_wb, mode);
}

void SettingsFeatures::wbShow() {
    if (!cameraShown(visca_wb)) {
        return;
    }
    const int mode = cameraValue(visca_wb, 0);
    // A mode with no button, such as 6, leaves the current check in place.
    if (QAbstractButton* button = wbGroup->button(mode)) {
        checkedSet(button, true);
    }
    // The set button works only in one-push mode and the six gain controls only in manual mode;
    // every other mode disables them.
    onePushSetButton->setEnabled(mode == wbOnePush);
    for (QWidget* gainControl :
         {static_cast<QWidget*>(rGainSlider), static_cast<QWidget*>(bGainSlider),
          static_cast<QWidget*>(rGainSpin), static_cast<QWidget*>(bGainSpin),
          static_cast<QWidget*>(rGainReset), static_cast<QWidget*>(bGainReset)}) {
        gainControl->setEnabled(mode == wbManual);
    }
}

void SettingsFeatures::slot_clickOnePushSet() {
    // Writes the trigger and, unlike the reset slots, reads nothing back.
    operations()->valueSet(visca_wb_trigger, -1, -1);
}

void SettingsFeatures::slot_setRGainValue(int val) {
    pairSend(visca_wb_rgain, val, rGainSlider, rGainSpin);
}

void SettingsFeatures::slot_setBGainValue(int val) {
    pairSend(visca_wb_bgain, val, bGainSlider, bGainSpin);
}

void SettingsFeatures::slot_spinR(double val) {
    // The spin box gives a double; wholeNumber turns it into the integer gain sent and shared with
    // the slider.
    pairSend(visca_wb_rgain, wholeNumber(val), rGainSlider, rGainSpin);
}

void SettingsFeatures::slot_spinB(double val) {
    pairSend(visca_wb_bgain, wholeNumber(val), bGainSlider, bGainSpin);
}

// The camera picks the gain a reset gives; it is read back after it.
void SettingsFeatures::slot_resetRGain() {
    operations()->valueSet(visca_reset_wb_rgain, -1, -1);
    // The read follows the reset write and asks only for this gain's id.
    operations()->read(viscaIdBit(visca_wb_rgain));
}

void SettingsFeatures::slot_resetBGain() {
    operations()->valueSet(visca_reset_wb_bgain, -1, -1);
    // Same order as for red: reset write, then read of the blue gain alone.
    operations()->read(viscaIdBit(visca_wb_bgain));
}
