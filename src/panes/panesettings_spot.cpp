/*
 * Builds and drives the Settings pane's spot page: an on/off switch and a region editor for spot
 * focus and for spot exposure, plus a gamma detail group with a mode list and offset and pattern
 * rows of slider, number box and reset key. spotBuild creates the widgets and connects them. The
 * slots write user changes to the camera. The ...Refresh methods read camera values back through
 * checkedSet, listShow and roiSet, none of which emits a change signal, so a refresh sends nothing
 * back. Editor positions travel as frame rectangles, converted to and from a camera grid by
 * spotPositionToCamera and spotPositionFromCamera with the vertical flip state.
 */
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "panes/panesettings.h"
#include "panes/panewidgets.h"
#include "panes/screenproxyicon.h"
#include "panes/valueconversions.h"
#include "style/kezcombobox.h"
#include "style/kezdoublespinbox.h"
#include "style/kezmenu.h"
#include "visca/viscaresult.h"
#include "widgets/segmentslider.h"

namespace {

// The mode value held as item data by the list's third row; only this mode enables the pattern
// row, while 0 and 1 leave it disabled.
constexpr int gammaPatternMode = 2;
// Value the pattern reset key writes, inside the 1 to 512 range of the pattern slider and number
// box.
constexpr int gammaPatternDefault = 256;
// Column and row a position read starts from, so the region still gets a corner if nothing is read
// into them.
constexpr int spotGridCentre = 7;
// Top-left corner in frame units for the starting region and for Move to Center. With the 960 by
// 675 size set in spotEditor, the region spans 1440 to 2400 across, centred on 1920, and 742 to
// 1417 down.
const QPoint spotCentre(1440, 742);
// Editor backgrounds while the spot function is on and off; spotRefresh swaps them with the switch
// state.
const QColor spotOnBackground(54, 54, 54);
const QColor spotOffBackground(39, 39, 39);

const QString patternTip = QStringLiteral(
    "Gamma detail pattern setting [1 to 512]\n512 Pattern mode must be enabled to use this");
const QString offsetTip = QStringLiteral("Gamma detail offset setting [-64 to 64]");

// Places a fixed resource picture as a plain label owned by parent.
QLabel* picture(QWidget* parent, const QString& path, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setPixmap(QPixmap(path));
    return label;
}

// Makes a move-only editor over a 3840 by 2160 frame, so a drag never changes the region's size.
// frameSizeSet comes first so the region is scaled into the placement, and roiSet comes before
// dragModeSet because that call takes the region's size as its aspect. Both text colours have zero
// alpha, so the size captions are drawn invisibly. The custom menu policy makes a right click emit
// customContextMenuRequested.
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

// Right-aligned row caption ending at x 65 inside the gamma box, just left of the sliders that
// start at 75.
QLabel* gammaLabel(QWidget* parent, const QString& text, int y) {
    QLabel* label = paneLabel(parent, text, {-5, y, 70, 18}, QStringLiteral("font: 13px;"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

// Gamma row widgets are children of gammaBox and use its coordinates. The group's title picture
// and mode list are children of container, sitting on the box's top edge at y 210. listShow
// selects Standard at the start without sending anything to the camera.
void PaneSettings::spotBuild(QWidget* container) {
    picture(container, QStringLiteral(":/media/spot_focus_icon.png"), {51, 20, 224, 31});
    picture(container, QStringLiteral(":/media/spot_ae_icon.png"), {315, 20, 224, 31});
    spotFocusSwitch = switchButton(container, QStringLiteral("spotFocusSwitch"), 179, 26,
                                   QStringLiteral("Enables spot focus control"));
    spotAeSwitch = switchButton(container, QStringLiteral("spotAeSwitch"), 417, 26,
                                QStringLiteral("Enables spot exposure control"));
    // Each placement is 224 by 126 pixels, the same 16:9 shape as the frame, so the editor fills
    // it exactly.
    spotFocusEditor = spotEditor(container, QStringLiteral("spotFocusEditor"),
                                 QRect(QPoint(3, 54), QPoint(226, 179)),
                                 QStringLiteral("Adjust location of spot focus control."));
    spotAeEditor = spotEditor(container, QStringLiteral("spotAeEditor"),
                              QRect(QPoint(241, 54), QPoint(464, 179)),
                              QStringLiteral("Adjust location of spot exposure control."));

    auto* gammaBox = new QGroupBox(container);
    gammaBox->setGeometry(3, 210, 461, 107);
    picture(container, QStringLiteral(":/media/spot_gamma_detail.png"), {201, 197, 152, 22});
    gammaModeList = new KezComboBox(container);
    gammaModeList->setObjectName(QStringLiteral("gammaModeList"));
    gammaModeList->setGeometry(361, 198, 100, 16);
    gammaModeList->addItem(QStringLiteral("Standard"), 0);
    gammaModeList->addItem(QStringLiteral("Straight"), 1);
    gammaModeList->addItem(QStringLiteral("512 Pattern"), gammaPatternMode);
    listShow(gammaModeList, 0);
    gammaModeList->setToolTip(
        QStringLiteral("Gamma mode options:\nUsed to optimize gain in dark environments\n"));

    // Slider, number and RESET picture (51 pixels) all within the box, 461 pixels wide.
    gammaOffsetSlider = miniSlider(gammaBox, QStringLiteral("gammaOffsetSlider"), {75, 32, 244, 23},
                                   -64, 64, 0, offsetTip);
    // The pattern controls start at 1, their minimum; gammaModeRefresh enables them only in
    // pattern mode.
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

    // Toggles come only from the user, because checkedSet blocks them when a refresh sets the
    // switch.
    connect(spotFocusSwitch, &QPushButton::toggled, this, &PaneSettings::slot_togSpotFocus);
    connect(spotAeSwitch, &QPushButton::toggled, this, &PaneSettings::slot_togSpotAE);
    // RoiChanged fires on every drag step, arrow key and Move to Center; spotPositionSend drops
    // repeats within one grid cell.
    connect(spotFocusEditor, &ScreenProxy::RoiChanged, this, &PaneSettings::slot_setFocusPosition);
    connect(spotAeEditor, &ScreenProxy::RoiChanged, this, &PaneSettings::slot_setAePosition);
    // Both editors share one menu slot, which finds its editor through sender().
    for (ScreenProxyIcon* editor : {spotFocusEditor, spotAeEditor}) {
        connect(editor, &QWidget::customContextMenuRequested, this,
                &PaneSettings::slot_spotContextMenu);
    }
    // activated carries the row index, which the slot maps to a mode through the item data.
    connect(gammaModeList, qOverload<int>(&KezComboBox::activated), this,
            &PaneSettings::slot_selectGammaMode);
    // Each slider is paired with the number box on its row, and each box with the slider, and both
    // sides use the same camera item.
    connect(gammaPatternSlider, &SegmentSlider::valueChanged, this,
            &PaneSettings::slot_setGammaPattern);
    connect(gammaOffsetSlider, &SegmentSlider::valueChanged, this,
            &PaneSettings::slot_setGammaOffset);
    connect(gammaPatternSpin, qOverload<double>(&KezDoubleSpinBox::valueChanged), this,
            &PaneSettings::slot_spinGammaPattern);
    connect(gammaOffsetSpin, qOverload<double>(&KezDoubleSpinBox::valueChanged), this,
            &PaneSettings::slot_spinGammaOffset);
    // Each reset writes its default and then rereads the camera rather than the cache.
    connect(gammaPatternReset, &QPushButton::clicked, this, &PaneSettings::slot_resetPGamma);
    connect(gammaOffsetReset, &QPushButton::clicked, this, &PaneSettings::slot_resetOGamma);
}

// Converts the region's top-left corner to a grid cell and writes it only when it differs from the
// cached reading. If the cached read fails, the cell is sent anyway.
void PaneSettings::spotPositionSend(int id, const QRect& r) {
    const QPoint grid = spotPositionToCamera(r.left(), r.top(), device()->flipVState());
    // A drag moves many times within one cell of the grid; each set would hold the window.
    int column = -1;
    int row = -1;
    if (viscaGet(device(), id, column, row, true) == kViscaOk && QPoint(column, row) == grid) {
        return;
    }
    viscaSet(device(), id, grid.x(), grid.y());
}

// Both position slots receive the inclusive rectangle from emitRoiChanged; only its corner is
// used.
void PaneSettings::slot_setFocusPosition(const QRect& r) {
    spotPositionSend(visca_spot_focus_pos, r);
}

void PaneSettings::slot_setAePosition(const QRect& r) {
    spotPositionSend(visca_spot_ae_pos, r);
}

// Moves the editor's region to the camera's position while keeping its width and height. roiSet
// emits nothing, so the move does not come back through spotPositionSend.
void PaneSettings::spotPositionRefresh(int id, ScreenProxyIcon* editor, bool useCache) {
    int column = spotGridCentre;
    int row = spotGridCentre;
    viscaGet(device(), id, column, row, useCache);
    const QPoint corner = spotPositionFromCamera(column, row, device()->flipVState());
    const QRect region = editor->roi();
    editor->roiSet(corner.x(), corner.y(), region.width(), region.height());
}

void PaneSettings::spotFocusPositionRefresh(bool useCache) {
    spotPositionRefresh(visca_spot_focus_pos, spotFocusEditor, useCache);
}

void PaneSettings::spotAePositionRefresh(bool useCache) {
    spotPositionRefresh(visca_spot_ae_pos, spotAeEditor, useCache);
}

// id is the on/off item, and the position item is chosen from it, with anything other than the
// focus switch treated as exposure. The switch is set without emitting, then the picture,
// background, editability and position follow.
void PaneSettings::spotRefresh(int id, ScreenProxyIcon* editor, QPushButton* spotSwitch,
                               bool useCache) {
    // Any reading other than viscaOn, including the viscaOff default, counts as off.
    const bool on = cameraValue(id, viscaOff, useCache) == viscaOn;
    checkedSet(spotSwitch, on);
    editor->image = QPixmap(on ? QStringLiteral(":/media/spot_focus_icon_on.png")
                               : QStringLiteral(":/media/spot_focus_icon_off.png"));
    editor->backgroundColor = on ? spotOnBackground : spotOffBackground;
    // An editor that is off also ignores the context menu, since slot_spotContextMenu checks this
    // flag.
    editor->roiEditable = on;
    spotPositionRefresh(id == visca_spot_focus_on ? visca_spot_focus_pos : visca_spot_ae_pos,
                        editor, useCache);
    // The picture and colours are plain fields, so assigning them does not repaint by itself.
    editor->update();
}

void PaneSettings::spotFocusRefresh(bool useCache) {
    spotRefresh(visca_spot_focus_on, spotFocusEditor, spotFocusSwitch, useCache);
}

void PaneSettings::spotAeRefresh(bool useCache) {
    spotRefresh(visca_spot_ae_on, spotAeEditor, spotAeSwitch, useCache);
}

// Writes the new state, then redraws the switch and editor, letting the refresh use cached values.
void PaneSettings::slot_togSpotFocus(bool on) {
    viscaSet(device(), visca_spot_focus_on, viscaOnOff(on), -1);
    spotFocusRefresh(true);
}

void PaneSettings::slot_togSpotAE(bool on) {
    viscaSet(device(), visca_spot_ae_on, viscaOnOff(on), -1);
    spotAeRefresh(true);
}

// Shows a one-item menu at the clicked point, shifted 10 pixels up and left. Any choice moves the
// region to spotCentre through roiPositionSet, which emits RoiChanged and so sends the position. A
// dismissed menu returns null and changes nothing.
void PaneSettings::slot_spotContextMenu(QPoint pt) {
    auto* editor = qobject_cast<ScreenProxyIcon*>(sender());
    if (!editor || !editor->roiEditable) {
        return;
    }
    KezMenu menu(this);
    menu.addItem(QStringLiteral("Move to Center"), 256);
    const QAction* chosen = menu.exec(editor->mapToGlobal(pt) - QPoint(10, 10));
    if (chosen) {
        editor->roiPositionSet(spotCentre.x(), spotCentre.y());
    }
}

// The pattern slider, number box and reset key are enabled or disabled together.
void PaneSettings::gammaPatternEnable(bool on) {
    gammaPatternSlider->setEnabled(on);
    gammaPatternSpin->setEnabled(on);
    gammaPatternReset->setEnabled(on);
}

// val is the chosen row; rows 0, 1 and 2 carry modes 0, 1 and 2.
void PaneSettings::slot_selectGammaMode(int val) {
    const int mode = gammaModeList->itemData(val).toInt();
    device()->queueSet(visca_gamma_mode, mode, -1);
    gammaPatternEnable(mode == gammaPatternMode);
}

// cameraValue is given 0, the Standard mode, as its default.
void PaneSettings::gammaModeRefresh(bool useCache) {
    const int mode = cameraValue(visca_gamma_mode, 0, useCache);
    listShow(gammaModeList, mode);
    gammaPatternEnable(mode == gammaPatternMode);
}

void PaneSettings::slot_setGammaPattern(int val) {
    sliderSend(visca_gamma_pattern, val, gammaPatternSpin, true);
}

void PaneSettings::slot_setGammaOffset(int val) {
    sliderSend(visca_gamma_offset, val, gammaOffsetSpin, true);
}

void PaneSettings::slot_spinGammaPattern(double val) {
    numberSend(visca_gamma_pattern, val, gammaPatternSlider, true);
}

void PaneSettings::slot_spinGammaOffset(double val) {
    numberSend(visca_gamma_offset, val, gammaOffsetSlider, true);
}

// Writes 256, then rereads with useCache false so the row shows what the camera holds.
void PaneSettings::slot_resetPGamma() {
    viscaSet(device(), visca_gamma_pattern, gammaPatternDefault, -1);
    gammaPatternRefresh(false);
}

void PaneSettings::slot_resetOGamma() {
    viscaSet(device(), visca_gamma_offset, 0, -1);
    gammaOffsetRefresh(false);
}

// Each row is given its starting value, 1 for pattern and 0 for offset, the same values the
// controls are built with.
void PaneSettings::gammaPatternRefresh(bool useCache) {
    pairRefresh(visca_gamma_pattern, 1, gammaPatternSlider, gammaPatternSpin, useCache);
}

void PaneSettings::gammaOffsetRefresh(bool useCache) {
    pairRefresh(visca_gamma_offset, 0, gammaOffsetSlider, gammaOffsetSpin, useCache);
}
