/*
 * Builds the Output page, whose three lists only stage choices in the pending fields; nothing
 * reaches the camera until Apply. applyStateUpdate compares the pending values with the camera's
 * cached ones to enable Apply and show the restart note. Choosing a non-UHD format while ePTZ is
 * on shows a warning, and Apply then turns ePTZ off before sending the format. Choosing a
 * different delay mode shows a warning naming the features it affects. Apply sends only the values
 * that differ and then requests a restart resync once.
 */
#include <QLabel>
#include <QMessageBox>

#include "devices/cameramessages.h"
#include "panes/panesettings.h"
#include "panes/panewidgets.h"
#include "panes/valueconversions.h"
#include "style/kezcombobox.h"
#include "style/kezpushbutton.h"

namespace {

// text is what the list shows; value is stored as the item's data and is what gets sent.
struct Choice {
    const char* text;
    int value;
};

// Display order only; the slots read the value from item data, not from the index.
const Choice videoFormats[] = {
    {"3840x2160 29.97p", 29}, {"3840x2160 25p", 30},   {"1920x1080 59.94p", 19},
    {"1920x1080 50p", 20},    {"1920x1080 29.97i", 1}, {"1920x1080 25i", 4},
    {"1280x720 59.94p", 9},   {"1280x720 50p", 12},    {"720x480 59.94p", 27},
    {"720x576 50p", 28},
};
const Choice colorSpaces[] = {{"YUV", 0}, {"RGB", 1}};
const Choice delayModes[] = {{"Normal", 0}, {"Low Delay", 1}};

// n is deduced from the array, so each list gets exactly its table's entries.
template <size_t n>
KezComboBox* choiceList(QWidget* parent, const QString& name, int y, const Choice (&choices)[n],
                        const QString& tip) {
    auto* list = new KezComboBox(parent);
    list->setObjectName(name);
    list->setGeometry(228, y, 148, 16);
    for (const Choice& choice : choices) {
        list->addItem(QString::fromLatin1(choice.text), choice.value);
    }
    list->setToolTip(tip);
    return list;
}

// true gives "Turning on … will DISABLE" and false gives "Turning off … will ENABLE", followed by
// the same list of features.
QString delayWarning(bool lowDelay) {
    return QStringLiteral(
               "<b><big>Turning %1 \"Low Delay\" mode will %2 the following features:</big></b>"
               "<ul type=\"disc\"><li>Digital Zoom</li><li>Distortion Correction</li><li>Image "
               "Stabilizer</li><li>StableZoom</li></ul>")
        .arg(lowDelay ? QStringLiteral("on") : QStringLiteral("off"),
             lowDelay ? QStringLiteral("DISABLE") : QStringLiteral("ENABLE"));
}

}  // namespace

void PaneSettings::outputBuild(QWidget* container) {
    const QString grey = greySmallSheet();
    paneLabel(container, QStringLiteral("Video Format"), {47, 26, 120, 16}, grey);
    paneLabel(container, QStringLiteral("Color Space"), {47, 81, 120, 16}, grey);
    paneLabel(container, QStringLiteral("Low Delay Mode"), {47, 136, 120, 16}, grey);
    videoFormatList = choiceList(container, QStringLiteral("videoFormatList"), 23, videoFormats,
                                 QStringLiteral("Changes output video format\nRequires restart\n"));
    colorSpaceList =
        choiceList(container, QStringLiteral("colorSpaceList"), 78, colorSpaces,
                   QStringLiteral("Changes output video color space\nRequires restart\n"));
    delayModeList = choiceList(
        container, QStringLiteral("delayModeList"), 133, delayModes,
        QStringLiteral("Disables processing that cause\nvideo frame delay\nRequires restart\n"));

    applyButton = new KezPushButton(container);
    applyButton->setObjectName(QStringLiteral("applyButton"));
    applyButton->setText(QStringLiteral("Apply"));
    applyButton->setGeometry(44, 243, 110, 24);
    applyButton->setEnabled(false);
    restartNote =
        paneLabel(container, QStringLiteral("Camera must restart for changes to take effect."),
                  {160, 246, 280, 24}, QStringLiteral("color: rgb(67,149,194);"));
    restartNote->setObjectName(QStringLiteral("restartNote"));
    restartNote->hide();

    connect(videoFormatList, qOverload<int>(&KezComboBox::activated), this,
            &PaneSettings::slot_selectVideoFormat);
    connect(colorSpaceList, qOverload<int>(&KezComboBox::activated), this,
            &PaneSettings::slot_selectColorSpace);
    connect(delayModeList, qOverload<int>(&KezComboBox::activated), this,
            &PaneSettings::slot_selectDelayMode);
    connect(applyButton, &KezPushButton::clicked, this, &PaneSettings::slot_clickResetButton);
}

void PaneSettings::outputRefresh(bool useCache) {
    // If the camera has no value, each pending field keeps its previous value as the default.
    pendingVideoFormat = cameraValue(visca_video_format, pendingVideoFormat, useCache);
    pendingColorSpace = cameraValue(visca_color_space, pendingColorSpace, useCache);
    // The delay mode is always read fresh, whatever useCache says.
    pendingDelayMode = cameraValue(visca_delay_mode, pendingDelayMode, false);
    listShow(videoFormatList, pendingVideoFormat);
    listShow(colorSpaceList, pendingColorSpace);
    listShow(delayModeList, pendingDelayMode);
    applyStateUpdate();
}

void PaneSettings::applyStateUpdate() {
    // Any pending value that differs from the cached camera value enables Apply and shows the
    // note.
    const bool pending = pendingVideoFormat != cameraValue(visca_video_format, 0, true) ||
                         pendingColorSpace != cameraValue(visca_color_space, 0, true) ||
                         pendingDelayMode != cameraValue(visca_delay_mode, 0, true);
    applyButton->setEnabled(pending);
    restartNote->setVisible(pending);
}

void PaneSettings::slot_selectVideoFormat(int val) {
    // Converts the row index into the value stored with that row.
    pendingVideoFormat = videoFormatList->itemData(val).toInt();
    const int current = cameraValue(visca_video_format, pendingVideoFormat, true);
    // Warns only when the format actually changes, the target is not UHD and ePTZ is on; nothing
    // is sent here.
    if (current != pendingVideoFormat && !videoFormatIsUhd(pendingVideoFormat) &&
        cameraValue(visca_ept_onoff, viscaOff, true) == viscaOn) {
        QMessageBox::warning(this, QString(),
                             QStringLiteral("ePTZ is currently enabled and requires the video "
                                            "format be set to a UHD format. Changing to the "
                                            "selected format will disable ePTZ."));
    }
    applyStateUpdate();
}

void PaneSettings::slot_selectColorSpace(int val) {
    pendingColorSpace = colorSpaceList->itemData(val).toInt();
    applyStateUpdate();
}

void PaneSettings::slot_selectDelayMode(int val) {
    pendingDelayMode = delayModeList->itemData(val).toInt();
    // Warns only when the choice differs from the camera's cached mode.
    if (cameraValue(visca_delay_mode, pendingDelayMode, true) != pendingDelayMode) {
        const bool lowDelay = pendingDelayMode == 1;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Low Delay Warning"),
                        delayWarning(lowDelay), QMessageBox::NoButton, this);
        box.setInformativeText(
            lowDelay ? QStringLiteral("Normal Latency:\t ~2 frames delay\nLow Latency:\t ~1 frame "
                                      "delay\n")
                     : QStringLiteral("Some control setting may need to be re-enabled\nwhen "
                                      "returning to \"Normal\" mode\n"));
        // The single OK button only acknowledges the warning; the pending choice stays either way.
        box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
        box.exec();
    }
    applyStateUpdate();
}

void PaneSettings::slot_clickResetButton() {
    // Cleared before the comparison, so the button and note are also hidden when nothing differs.
    applyButton->setEnabled(false);
    restartNote->hide();
    const int format = cameraValue(visca_video_format, 0, true);
    const int colorSpace = cameraValue(visca_color_space, 0, true);
    const int delayMode = cameraValue(visca_delay_mode, 0, true);
    if (format == pendingVideoFormat && colorSpace == pendingColorSpace &&
        delayMode == pendingDelayMode) {
        return;
    }
    // ePTZ is switched off, with its own resync, before the non-UHD format is sent.
    if (format != pendingVideoFormat && !videoFormatIsUhd(pendingVideoFormat) &&
        cameraValue(visca_ept_onoff, viscaOff, true) == viscaOn) {
        viscaSet(device(), visca_ept_onoff, viscaOff, -1);
        emit sig_resync(ResyncEptz);
    }
    if (format != pendingVideoFormat) {
        viscaSet(device(), visca_video_format, pendingVideoFormat, 1);
    }
    if (colorSpace != pendingColorSpace) {
        viscaSet(device(), visca_color_space, pendingColorSpace, 1);
    }
    if (delayMode != pendingDelayMode) {
        viscaSet(device(), visca_delay_mode, pendingDelayMode, 1);
    }
    // Emitted once, after all the differing values have been sent.
    emit sig_resync(ResyncRestart);
}
