/*
 * Turns a camera's cached message values into the texts of the status line. statusTextsOf asks the
 * given lookup for each value it needs and fills one text per label, leaving "---" where the
 * lookup gives nothing. The format text depends on the ePTZ state, the zoom text on the zoom
 * range, and the aperture-and-gain text on the exposure mode, so those values are read together.
 */
#include "panes/statustexts.h"

#include "devices/cameramessages.h"
#include "devices/videoformat.h"
#include "panes/valueconversions.h"
#include "widgets/sliderkind.h"
#include "widgets/valuetext.h"

namespace {

const QString none = QStringLiteral("---");

// An unknown format code shows five dashes, unlike the three of a missing value. A format's own
// ePTZ text is used only while ePTZ is on.
QString videoFormatText(int code, bool eptzOn) {
    const VideoFormat* format = videoFormatOf(code);
    if (!format) {
        return QStringLiteral("-----");
    }
    return QString::fromLatin1(eptzOn && format->eptzStatusText ? format->eptzStatusText
                                                                : format->statusText);
}

}  // namespace

StatusTexts statusTextsOf(const std::function<std::optional<int>(int id)>& value) {
    StatusTexts texts{none, none, none, none, none, none, none};
    const std::optional<int> eptz = value(visca_ept_onoff);
    if (eptz) {
        // A value that is neither on nor off leaves the label empty rather than "---".
        texts.eptz = *eptz == viscaOn    ? QStringLiteral("EPTZ On")
                     : *eptz == viscaOff ? QStringLiteral("EPTZ Off")
                                         : QString();
    }
    if (const std::optional<int> format = value(visca_video_format)) {
        // Comparing the optional with viscaOn is false when ePTZ is not cached, so the plain
        // format text is used.
        texts.format = videoFormatText(*format, eptz == viscaOn);
    }
    if (const std::optional<int> colorSpace = value(visca_color_space)) {
        texts.colorSpace = *colorSpace == 0   ? QStringLiteral("YUV")
                           : *colorSpace == 1 ? QStringLiteral("RGB")
                                              : none;
    }
    if (const std::optional<int> zoom = value(visca_zoom_value)) {
        // Without a cached zoom range, the zoom reads as optical.
        texts.zoom = valueText(*zoom, zoomKindOf(value(visca_dzoom).value_or(zoomModeOptical)));
    }
    if (const std::optional<int> focus = value(visca_focus_value)) {
        texts.focus = valueText(focusPositionOf(*focus), sliderkind::focus);
    }
    if (const std::optional<int> shutter = value(visca_shutter_value)) {
        texts.shutter = shutterTextOf(*shutter);
    }

    // The bright value holds an F-number and the gain it adds ("f1.8/9dB"); the gain register,
    // not followed in that mode, would show an older gain beside it.
    const std::optional<int> mode = value(visca_auto_exp_mode);
    if (mode == aeModeBright) {
        if (const std::optional<int> bright = value(visca_bright_value)) {
            texts.fstopGain = valueText(brightIndexOf(*bright), sliderkind::apertureBright);
        }
    } else if (mode) {
        const std::optional<int> iris = value(visca_iris_value);
        const std::optional<int> gain = value(visca_gain);
        if (iris && gain) {
            texts.fstopGain =
                QStringLiteral("%1/%2").arg(valueText(irisIndexOf(*iris), sliderkind::aperture),
                                            valueText(gainIndexOf(*gain), sliderkind::gain));
        }
    }
    return texts;
}

StatusTexts statusTextsNone(bool standby) {
    return {standby ? QStringLiteral("Standby") : none, none, none, none, none, none, none};
}
