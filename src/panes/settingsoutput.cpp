/*
 * Keeps pending choices for video format, colour space and delay mode apart from the camera's
 * values until Apply is clicked. Each list's activation stores its item data as the pending value
 * and calls applyStateUpdate, which enables Apply and shows the restart note while any pending
 * value differs from the camera's. pageShow re-reads the camera into the lists only when nothing
 * is pending, so choices not yet applied survive a refresh. Apply writes only the values that
 * differ, turning ePTZ off first when a non-UHD format is chosen, and then asks the owner for a
 * restart resync.
 */
#include "panes/settingsoutput.h"

#include <QLabel>
#include <QMessageBox>

#include <algorithm>
#include <vector>

#include "devices/videoformat.h"
#include "operations/cameraoperations.h"
#include "panes/panewidgets.h"
#include "style/kezcombobox.h"
#include "style/kezpushbutton.h"

namespace {

// value is stored as the list item's data; the slots read it back with itemData rather than using
// the index.
struct Choice {
    const char* text;
    int value;
};

const Choice colorSpaces[] = {{"YUV", 0}, {"RGB", 1}};
const Choice delayModes[] = {{"Normal", 0}, {"Low Delay", 1}};

// The formats the list offers, in its order.
std::vector<Choice> formatChoices() {
    std::vector<const VideoFormat*> offered;
    for (const VideoFormat& format : videoFormats) {
        // A negative listOrder keeps a format out of the list.
        if (format.listOrder >= 0) {
            offered.push_back(&format);
        }
    }
    // std::sort is not stable, so formats sharing a listOrder come out in no fixed order.
    std::sort(offered.begin(), offered.end(), [](const VideoFormat* a, const VideoFormat* b) {
        return a->listOrder < b->listOrder;
    });
    std::vector<Choice> choices;
    for (const VideoFormat* format : offered) {
        choices.push_back({format->choiceText, format->code});
    }
    return choices;
}

// Takes either a fixed array or the vector from formatChoices, as long as its elements are Choice.
template <typename Choices>
KezComboBox* choiceList(QWidget* parent, const QString& name, int y, const Choices& choices,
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

// For lowDelay true the text reads "Turning on ... will DISABLE"; for false "Turning off ... will
// ENABLE".
QString delayWarning(bool lowDelay) {
    return QStringLiteral(
               "<b><big>Turning %1 \"Low Delay\" mode will %2 the following features:</big></b>"
               "<ul type=\"disc\"><li>Digital Zoom</li><li>Distortion Correction</li><li>Image "
               "Stabilizer</li><li>StableZoom</li></ul>")
        .arg(lowDelay ? QStringLiteral("on") : QStringLiteral("off"),
             lowDelay ? QStringLiteral("DISABLE") : QStringLiteral("ENABLE"));
}

}  // namespace

SettingsOutput::SettingsOutput(DeviceSet* deviceSet, QWidget* parent)
    : QWidget(parent), CameraView(deviceSet) {
    setGeometry(settingsPageRect);
    const QString grey = greySmallSheet();
    paneLabel(this, QStringLiteral("Video Format"), {47, 26, 120, 16}, grey);
    paneLabel(this, QStringLiteral("Color Space"), {47, 81, 120, 16}, grey);
    paneLabel(this, QStringLiteral("Low Delay Mode"), {47, 136, 120, 16}, grey);
    videoFormatList = choiceList(this, QStringLiteral("videoFormatList"), 23, formatChoices(),
                                 QStringLiteral("Changes output video format\nRequires restart\n"));
    colorSpaceList =
        choiceList(this, QStringLiteral("colorSpaceList"), 78, colorSpaces,
                   QStringLiteral("Changes output video color space\nRequires restart\n"));
    delayModeList = choiceList(
        this, QStringLiteral("delayModeList"), 133, delayModes,
        QStringLiteral("Disables processing that cause\nvideo frame delay\nRequires restart\n"));

    applyButton = new KezPushButton(this);
    applyButton->setObjectName(QStringLiteral("applyButton"));
    applyButton->setText(QStringLiteral("Apply"));
    applyButton->setGeometry(44, 243, 110, 24);
    // Starts disabled; applyStateUpdate enables it only while a pending value differs from the
    // camera.
    applyButton->setEnabled(false);
    // Shown and hidden together with the Apply button's enabled state.
    restartNote = paneLabel(this, QStringLiteral("Camera must restart for changes to take effect."),
                            {160, 246, 280, 24}, QStringLiteral("color: rgb(67,149,194);"));
    restartNote->setObjectName(QStringLiteral("restartNote"));
    restartNote->hide();

    connect(videoFormatList, qOverload<int>(&KezComboBox::activated), this,
            &SettingsOutput::slot_selectVideoFormat);
    connect(colorSpaceList, qOverload<int>(&KezComboBox::activated), this,
            &SettingsOutput::slot_selectColorSpace);
    connect(delayModeList, qOverload<int>(&KezComboBox::activated), this,
            &SettingsOutput::slot_selectDelayMode);
    connect(applyButton, &KezPushButton::clicked, this, &SettingsOutput::slot_clickResetButton);
}

ViscaIds SettingsOutput::pageIds() {
    return viscaIdBit(visca_video_format) | viscaIdBit(visca_color_space) |
           viscaIdBit(visca_delay_mode);
}

void SettingsOutput::pageShow(ViscaIds changed) {
    // Ignores changes to ids outside the page.
    if (!(changed & pageIds())) {
        return;
    }
    // While a change is pending only the Apply state is re-evaluated, so the user's picks are not
    // overwritten by the camera's values.
    if (applyButton->isEnabled()) {
        applyStateUpdate();
    } else {
        outputRefresh();
    }
}

void SettingsOutput::outputRefresh() {
    // The previous pending value is the fallback when the cache has none, so pending starts at its
    // initial value on a camera never read.
    pendingVideoFormat = cameraValue(visca_video_format, pendingVideoFormat);
    pendingColorSpace = cameraValue(visca_color_space, pendingColorSpace);
    pendingDelayMode = cameraValue(visca_delay_mode, pendingDelayMode);
    listShow(videoFormatList, pendingVideoFormat);
    listShow(colorSpaceList, pendingColorSpace);
    listShow(delayModeList, pendingDelayMode);
    // After the pending values are copied from the camera this normally disables Apply and hides
    // the note.
    applyStateUpdate();
}

void SettingsOutput::applyStateUpdate() {
    // A missing camera value counts as 0, so a pending 0 against an unread value shows nothing to
    // apply.
    const bool pending = pendingVideoFormat != cameraValue(visca_video_format, 0) ||
                         pendingColorSpace != cameraValue(visca_color_space, 0) ||
                         pendingDelayMode != cameraValue(visca_delay_mode, 0);
    applyButton->setEnabled(pending);
    restartNote->setVisible(pending);
}

void SettingsOutput::slot_selectVideoFormat(int val) {
    pendingVideoFormat = videoFormatList->itemData(val).toInt();
    const int current = cameraValue(visca_video_format, pendingVideoFormat);
    // Only warns; the choice stays pending, and ePTZ is actually turned off by Apply.
    if (current != pendingVideoFormat && !videoFormatIsUhd(pendingVideoFormat) &&
        cameraValue(visca_ept_onoff, viscaOff) == viscaOn) {
        QMessageBox::warning(this, QString(),
                             QStringLiteral("ePTZ is currently enabled and requires the video "
                                            "format be set to a UHD format. Changing to the "
                                            "selected format will disable ePTZ."));
    }
    applyStateUpdate();
}

void SettingsOutput::slot_selectColorSpace(int val) {
    pendingColorSpace = colorSpaceList->itemData(val).toInt();
    applyStateUpdate();
}

void SettingsOutput::slot_selectDelayMode(int val) {
    pendingDelayMode = delayModeList->itemData(val).toInt();
    // Warns only when the pick differs from the camera's mode; picking the current mode shows no
    // box.
    if (cameraValue(visca_delay_mode, pendingDelayMode) != pendingDelayMode) {
        const bool lowDelay = pendingDelayMode == 1;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Low Delay Warning"),
                        delayWarning(lowDelay), QMessageBox::NoButton, this);
        box.setInformativeText(
            lowDelay ? QStringLiteral("Normal Latency:\t ~2 frames delay\nLow Latency:\t ~1 frame "
                                      "delay\n")
                     : QStringLiteral("Some control setting may need to be re-enabled\nwhen "
                                      "returning to \"Normal\" mode\n"));
        // The box has a single OK button and is modal, so applyStateUpdate runs after it closes.
        box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
        box.exec();
    }
    applyStateUpdate();
}

void SettingsOutput::slot_clickResetButton() {
    // Apply and the note are cleared first, so they stay cleared even when nothing turns out to
    // differ.
    applyButton->setEnabled(false);
    restartNote->hide();
    const int format = cameraValue(visca_video_format, 0);
    const int colorSpace = cameraValue(visca_color_space, 0);
    const int delayMode = cameraValue(visca_delay_mode, 0);
    // Nothing differs from the camera: no writes and no resync.
    if (format == pendingVideoFormat && colorSpace == pendingColorSpace &&
        delayMode == pendingDelayMode) {
        return;
    }
    // ePTZ is turned off before the format is written, with its own resync, when the new format is
    // not UHD.
    if (format != pendingVideoFormat && !videoFormatIsUhd(pendingVideoFormat) &&
        cameraValue(visca_ept_onoff, viscaOff) == viscaOn) {
        operations()->valueSet(visca_ept_onoff, viscaOff);
        emit sig_resync(ResyncEptz);
    }
    if (format != pendingVideoFormat) {
        operations()->valueSet(visca_video_format, pendingVideoFormat, 1);
    }
    if (colorSpace != pendingColorSpace) {
        operations()->valueSet(visca_color_space, pendingColorSpace, 1);
    }
    if (delayMode != pendingDelayMode) {
        operations()->valueSet(visca_delay_mode, pendingDelayMode, 1);
    }
    // One restart resync after all the writes, whichever of them were sent.
    emit sig_resync(ResyncRestart);
}
