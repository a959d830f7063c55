/*
 * Builds the Settings pane's Spot page and links its controls both ways with the camera. User
 * actions from the switches, region drags, gamma list, sliders, spin boxes and reset buttons go
 * out through operations()->valueSet. pageShow takes a mask of changed message ids and redraws
 * only the controls for those ids from the device's cache. Region positions pass through
 * spotPositionToCamera and spotPositionFromCamera, which map a region's corner in a 3840 by 2160
 * frame to the camera's 16 by 16 grid and back, turned when cameraFlipped() is true. The pattern
 * slider, spin box and reset button are enabled only while the gamma mode is the 512 pattern.
 */
#include "panes/settingsspot.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "devices/deviceinterface.h"
#include "operations/cameraoperations.h"
#include "panes/panewidgets.h"
#include "panes/screenproxyicon.h"
#include "panes/valueconversions.h"
#include "style/kezcombobox.h"
#include "style/kezdoublespinbox.h"
#include "style/kezmenu.h"
#include "widgets/segmentslider.h"

namespace {

// Item data of the "512 Pattern" entry; only this mode enables the pattern controls.
constexpr int gammaPatternMode = 2;
// Value the pattern reset sends, inside the pattern's 1 to 512 range.
constexpr int gammaPatternDefault = 256;
// Grid cell that spotPositionShow starts from, for both column and row.
constexpr int spotGridCentre = 7;
// Region corner that centres a 960 by 675 region in the 3840 by 2160 frame: 1440 is half of 3840 -
// 960, and 742 is half of 2160 - 675 rounded down. Unflipped, spotPositionToCamera turns it into
// grid cell (8, 8).
const QPoint spotCentre(1440, 742);
// Editor backgrounds for a spot switched on and off; spotEditor starts each editor with the on
// colour until spotShow sets it from the camera.
const QColor spotOnBackground(54, 54, 54);
const QColor spotOffBackground(39, 39, 39);

const QString patternTip = QStringLiteral(
    "Gamma detail pattern setting [1 to 512]\n512 Pattern mode must be enabled to use this");
const QString offsetTip = QStringLiteral("Gamma detail offset setting [-64 to 64]");

QLabel* picture(QWidget* parent, const QString& path, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setPixmap(QPixmap(path));
    return label;
}

// Each editor models the whole 3840 by 2160 frame with a 960 by 675 region starting at spotCentre.
// The frame and region text colours have zero alpha, so any such text is invisible. The custom
// context menu policy is what lets customContextMenuRequested reach slot_spotContextMenu.
ScreenProxyIcon* spotEditor(QWidget* parent, const QString& name, const QRect& placement,
                            const QString& tip) {
    auto* editor = new ScreenProxyIcon(parent, placement);
    editor->setObjectName(name);
    editor->frameSizeSet(3840, 2160);
    editor->roiSet(spotCentre.x(), spotCentre.y(), 960, 675);
    editor->dragModeSet(ScreenProxy::MoveOnly, 0, 0);
    editor->roiColor = QColor(67, 149, 194);
    editor->backgroundColor = spotOnBackground;
    editor->frameTextColor = QColor(0, 0, 0, 0);
    editor->roiTextColor = QColor(0, 0, 0, 0);
    editor->roiEditable = true;
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    editor->setToolTip(tip);
    return editor;
}

// The label is right-aligned in a 70-pixel box starting at x -5, so its text ends at x 65, left of
// the sliders at x 75.
QLabel* gammaLabel(QWidget* parent, const QString& text, int y) {
    QLabel* label = paneLabel(parent, text, {-5, y, 70, 18}, QStringLiteral("font: 13px;"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

SettingsSpot::SettingsSpot(DeviceSet* deviceSet, QWidget* parent)
    : QWidget(parent), CameraView(deviceSet) {
    setGeometry(settingsPageRect);
    picture(this, QStringLiteral(":/media/spot_focus_icon.png"), {51, 20, 224, 31});
    picture(this, QStringLiteral(":/media/spot_ae_icon.png"), {315, 20, 224, 31});
    spotFocusSwitch = switchButton(this, QStringLiteral("spotFocusSwitch"), 179, 26,
                                   QStringLiteral("Enables spot focus control"));
    spotAeSwitch = switchButton(this, QStringLiteral("spotAeSwitch"), 417, 26,
                                QStringLiteral("Enables spot exposure control"));
    spotFocusEditor =
        spotEditor(this, QStringLiteral("spotFocusEditor"), QRect(QPoint(3, 54), QPoint(226, 179)),
                   QStringLiteral("Adjust location of spot focus control."));
    spotAeEditor =
        spotEditor(this, QStringLiteral("spotAeEditor"), QRect(QPoint(241, 54), QPoint(464, 179)),
                   QStringLiteral("Adjust location of spot exposure control."));

    // Children of the box use box coordinates. The heading picture and the mode list are children
    // of the page at y 197 and 198, so they overlap the box's top edge at 210.
    auto* gammaBox = new QGroupBox(this);
    gammaBox->setGeometry(3, 210, 461, 107);
    picture(this, QStringLiteral(":/media/spot_gamma_detail.png"), {201, 197, 152, 22});
    gammaModeList = new KezComboBox(this);
    gammaModeList->setObjectName(QStringLiteral("gammaModeList"));
    gammaModeList->setGeometry(361, 198, 100, 16);
    // The camera's gamma mode value is the item data, not the index; slot_selectGammaMode reads it
    // back with itemData.
    gammaModeList->addItem(QStringLiteral("Standard"), 0);
    gammaModeList->addItem(QStringLiteral("Straight"), 1);
    gammaModeList->addItem(QStringLiteral("512 Pattern"), gammaPatternMode);
    listShow(gammaModeList, 0);
    gammaModeList->setToolTip(
        QStringLiteral("Gamma mode options:\nUsed to optimize gain in dark environments\n"));

    // Slider, number and RESET picture (51 pixels) all within the box, 461 pixels wide.
    gammaOffsetSlider = miniSlider(gammaBox, QStringLiteral("gammaOffsetSlider"), {75, 32, 244, 23},
                                   -64, 64, 0, offsetTip);
    gammaPatternSlider = miniSlider(gammaBox, QStringLiteral("gammaPatternSlider"),
                                    {75, 67, 244, 23}, 1, 512, 1, patternTip);
    gammaOffsetSpin = numberBox(gammaBox, QStringLiteral("gammaOffsetSpin"), {329, 32, 60, 24}, -64,
                                64, 0, offsetTip);
    gammaPatternSpin = numberBox(gammaBox, QStringLiteral("gammaPatternSpin"), {329, 67, 60, 24}, 1,
                                 512, 1, patternTip);
    gammaOffsetReset = keyButton(gammaBox, QStringLiteral("gammaOffsetReset"), {399, 35, 51, 24},
                                 QStringLiteral("wb_reset"), true,
                                 QStringLiteral("Reset Gamma Offset to default value"));
    gammaPatternReset = keyButton(
        gammaBox, QStringLiteral("gammaPatternReset"), {399, 70, 51, 24},
        QStringLiteral("wb_reset"), true,
        QStringLiteral("Reset Gamma Pattern to default value\n512 Pattern mode must be enabled to "
                       "use this"));
    gammaLabel(gammaBox, QStringLiteral("Offset"), 34);
    gammaLabel(gammaBox, QStringLiteral("Pattern"), 69);

    connect(spotFocusSwitch, &QPushButton::toggled, this, &SettingsSpot::slot_togSpotFocus);
    connect(spotAeSwitch, &QPushButton::toggled, this, &SettingsSpot::slot_togSpotAE);
    connect(spotFocusEditor, &ScreenProxy::RoiChanged, this, &SettingsSpot::slot_setFocusPosition);
    connect(spotAeEditor, &ScreenProxy::RoiChanged, this, &SettingsSpot::slot_setAePosition);
    for (ScreenProxyIcon* editor : {spotFocusEditor, spotAeEditor}) {
        connect(editor, &QWidget::customContextMenuRequested, this,
                &SettingsSpot::slot_spotContextMenu);
    }
    connect(gammaModeList, qOverload<int>(&KezComboBox::activated), this,
            &SettingsSpot::slot_selectGammaMode);
    // A slider and the spin box for the same value both reach pairSend with both widgets,
    // whichever of them moved; the spin box's double is first turned into a whole number.
    connect(gammaPatternSlider, &SegmentSlider::valueChanged, this,
            &SettingsSpot::slot_setGammaPattern);
    connect(gammaOffsetSlider, &SegmentSlider::valueChanged, this,
            &SettingsSpot::slot_setGammaOffset);
    connect(gammaPatternSpin, qOverload<double>(&KezDoubleSpinBox::valueChanged), this,
            &SettingsSpot::slot_spinGammaPattern);
    connect(gammaOffsetSpin, qOverload<double>(&KezDoubleSpinBox::valueChanged), this,
            &SettingsSpot::slot_spinGammaOffset);
    connect(gammaPatternReset, &QPushButton::clicked, this, &SettingsSpot::slot_resetPGamma);
    connect(gammaOffsetReset, &QPushButton::clicked, this, &SettingsSpot::slot_resetOGamma);
}

// Mask of the seven messages this page shows, one viscaIdBit per id.
ViscaIds SettingsSpot::pageIds() {
    ViscaIds ids = 0;
    for (int id : {visca_spot_focus_on, visca_spot_focus_pos, visca_spot_ae_on, visca_spot_ae_pos,
                   visca_gamma_mode, visca_gamma_pattern, visca_gamma_offset}) {
        ids |= viscaIdBit(id);
    }
    return ids;
}

void SettingsSpot::pageShow(ViscaIds changed) {
    // A turned picture shows the camera's spots at the other end.
    const ViscaIds flip = viscaIdBit(visca_flipv);
    // A switch change goes through spotShow, which redraws the position too, so the position
    // branch runs only when the switch did not change. A flip change alone still repositions both
    // regions, because the corner-to-grid mapping depends on cameraFlipped().
    if (changed & viscaIdBit(visca_spot_focus_on)) {
        spotShow(visca_spot_focus_on, spotFocusEditor, spotFocusSwitch);
    } else if (changed & (viscaIdBit(visca_spot_focus_pos) | flip)) {
        spotPositionShow(visca_spot_focus_pos, spotFocusEditor);
    }
    if (changed & viscaIdBit(visca_spot_ae_on)) {
        spotShow(visca_spot_ae_on, spotAeEditor, spotAeSwitch);
    } else if (changed & (viscaIdBit(visca_spot_ae_pos) | flip)) {
        spotPositionShow(visca_spot_ae_pos, spotAeEditor);
    }
    if (changed & viscaIdBit(visca_gamma_mode)) {
        gammaModeShow();
    }
    // The 1 and 0 passed here are the values the pattern and offset controls were built with.
    if (changed & viscaIdBit(visca_gamma_pattern)) {
        pairShow(visca_gamma_pattern, 1, gammaPatternSlider, gammaPatternSpin);
    }
    if (changed & viscaIdBit(visca_gamma_offset)) {
        pairShow(visca_gamma_offset, 0, gammaOffsetSlider, gammaOffsetSpin);
    }
}

// The region's top-left corner, not its centre, maps to the grid. Unflipped, corner (0, 0) gives
// cell (15, 15) and corner (2880, 1485) gives cell (0, 0).
void SettingsSpot::spotPositionSend(int id, const QRect& r) {
    const QPoint grid = spotPositionToCamera(r.left(), r.top(), cameraFlipped());
    // A drag moves many times within one cell of the grid: the camera gets each cell once.
    int column = -1;
    int row = -1;
    // valueWanted reports the cell last asked for, and the send is skipped only when that equals
    // this cell; a failed lookup or a different cell sends.
    if (operations()->valueWanted(id, column, row) && QPoint(column, row) == grid) {
        return;
    }
    operations()->valueSet(id, grid.x(), grid.y());
}

void SettingsSpot::slot_setFocusPosition(const QRect& r) {
    spotPositionSend(visca_spot_focus_pos, r);
}

void SettingsSpot::slot_setAePosition(const QRect& r) {
    spotPositionSend(visca_spot_ae_pos, r);
}

// Skipped while the user drags the region, so a value that arrives mid-drag does not pull the
// region from under the cursor. The region keeps its size and only its corner moves.
void SettingsSpot::spotPositionShow(int id, ScreenProxyIcon* editor) {
    if (!cameraShown(id) || editor->dragging) {
        return;
    }
    // Column and row start at grid centre 7. If they are left unchanged and the camera is
    // unflipped, they place the corner at (1536, 792), from trunc(8 / 15 * 2880 + 0.5) and trunc(8
    // / 15 * 1485 + 0.5).
    int column = spotGridCentre;
    int row = spotGridCentre;
    device()->valueCached(id, column, row);
    const QPoint corner = spotPositionFromCamera(column, row, cameraFlipped());
    const QRect region = editor->roi();
    editor->roiSet(corner.x(), corner.y(), region.width(), region.height());
}

void SettingsSpot::spotShow(int id, ScreenProxyIcon* editor, QPushButton* spotSwitch) {
    if (!cameraShown(id)) {
        return;
    }
    // Any value other than viscaOn, the viscaOff fallback included, shows the spot as off: switch
    // unchecked, region not editable, darker background.
    const bool on = cameraValue(id, viscaOff) == viscaOn;
    checkedSet(spotSwitch, on);
    editor->image = QPixmap(on ? QStringLiteral(":/media/spot_focus_icon_on.png")
                               : QStringLiteral(":/media/spot_focus_icon_off.png"));
    editor->backgroundColor = on ? spotOnBackground : spotOffBackground;
    // While roiEditable is false, slot_spotContextMenu also refuses this editor's menu.
    editor->roiEditable = on;
    // The position message is chosen from the switch's id, so this one routine serves both focus
    // and exposure.
    spotPositionShow(id == visca_spot_focus_on ? visca_spot_focus_pos : visca_spot_ae_pos, editor);
    editor->update();
}

void SettingsSpot::slot_togSpotFocus(bool on) {
    operations()->valueSet(visca_spot_focus_on, viscaOnOff(on));
}

void SettingsSpot::slot_togSpotAE(bool on) {
    operations()->valueSet(visca_spot_ae_on, viscaOnOff(on));
}

// Both editors share this slot, and sender() tells which one asked. The menu opens only while that
// editor's region is editable.
void SettingsSpot::slot_spotContextMenu(QPoint pt) {
    auto* editor = qobject_cast<ScreenProxyIcon*>(sender());
    if (!editor || !editor->roiEditable) {
        return;
    }
    KezMenu menu(this);
    menu.addItem(QStringLiteral("Move to Center"), 256);
    const QAction* chosen = menu.exec(editor->mapToGlobal(pt) - QPoint(10, 10));
    // Any chosen action moves the region's corner to spotCentre; closing the menu without a choice
    // leaves the region where it is.
    if (chosen) {
        editor->roiPositionSet(spotCentre.x(), spotCentre.y());
    }
}

// The pattern slider, spin box and reset button change together, so the reset cannot send a
// pattern while the mode does not use one.
void SettingsSpot::gammaPatternEnable(bool on) {
    gammaPatternSlider->setEnabled(on);
    gammaPatternSpin->setEnabled(on);
    gammaPatternReset->setEnabled(on);
}

// val is the list index, and the item data turns it into the camera's mode value (0, 1 or 2). The
// pattern controls follow at once instead of waiting for the camera's reply.
void SettingsSpot::slot_selectGammaMode(int val) {
    const int mode = gammaModeList->itemData(val).toInt();
    operations()->valueSet(visca_gamma_mode, mode);
    gammaPatternEnable(mode == gammaPatternMode);
}

// Enables the pattern controls the same way slot_selectGammaMode does, but from the cached mode.
void SettingsSpot::gammaModeShow() {
    if (!cameraShown(visca_gamma_mode)) {
        return;
    }
    const int mode = cameraValue(visca_gamma_mode, 0);
    listShow(gammaModeList, mode);
    gammaPatternEnable(mode == gammaPatternMode);
}

void SettingsSpot::slot_setGammaPattern(int val) {
    pairSend(visca_gamma_pattern, val, gammaPatternSlider, gammaPatternSpin);
}

void SettingsSpot::slot_setGammaOffset(int val) {
    pairSend(visca_gamma_offset, val, gammaOffsetSlider, gammaOffsetSpin);
}

void SettingsSpot::slot_spinGammaPattern(double val) {
    pairSend(visca_gamma_pattern, wholeNumber(val), gammaPatternSlider, gammaPatternSpin);
}

void SettingsSpot::slot_spinGammaOffset(double val) {
    pairSend(visca_gamma_offset, wholeNumber(val), gammaOffsetSlider, gammaOffsetSpin);
}

// A reset sends only the value; the slider and spin box show it when pageShow next receives that
// changed id.
void SettingsSpot::slot_resetPGamma() {
    operations()->valueSet(visca_gamma_pattern, gammaPatternDefault);
}

void SettingsSpot::slot_resetOGamma() {
    operations()->valueSet(visca_gamma_offset, 0);
}
