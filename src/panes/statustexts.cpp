#include "panes/statustexts.h"

#include "devices/cameramessages.h"
#include "devices/videoformat.h"
#include "panes/valueconversions.h"
#include "widgets/sliderkind.h"
#include "widgets/valuetext.h"

namespace {

const QString none = QStringLiteral("---");

QString videoFormatText(int code, bool eptzOn) {
    const VideoFormat* format = videoFormatOf(code);
    if (!format) {
        return QStringLiteral("-----");
    }
    return QString::fromLatin1(eptzOn && format->eptzStatusText ? format->eptzStatusText
                                                                : format->statusText);
}

}  // namespace

StatusTexts statusTextsOf(const std::function<int(int id, int fallback)>& value) {
    StatusTexts texts;
    const int eptz = value(visca_ept_onoff, viscaOff);
    texts.eptz = eptz == viscaOn    ? QStringLiteral("EPTZ On")
                 : eptz == viscaOff ? QStringLiteral("EPTZ Off")
                                    : QString();
    texts.format = videoFormatText(value(visca_video_format, 0), eptz == viscaOn);

    const int colorSpace = value(visca_color_space, 2);
    texts.colorSpace = colorSpace == 0   ? QStringLiteral("YUV")
                       : colorSpace == 1 ? QStringLiteral("RGB")
                                         : none;

    const int zoomKind = zoomKindOf(value(visca_dzoom, zoomModeOptical));
    texts.zoom = valueText(value(visca_zoom_value, 0), zoomKind);
    texts.focus = valueText(focusPositionOf(value(visca_focus_value, 0)), sliderkind::focus) +
                  QStringLiteral("mm");
    texts.shutter = shutterTextOf(value(visca_shutter_value, 0));

    // The bright value holds an F-number and the gain it adds ("1.8/9"); the gain register, not
    // followed in that mode, would show an older gain beside it.
    if (value(visca_auto_exp_mode, aeModeManual) == aeModeBright) {
        const QString brightText =
            valueText(brightIndexOf(value(visca_bright_value, 0)), sliderkind::apertureBright);
        texts.fstopGain =
            brightText.contains(QLatin1Char('/')) ? brightText + QStringLiteral("dB") : brightText;
    } else {
        texts.fstopGain = QStringLiteral("%1/%2").arg(
            valueText(irisIndexOf(value(visca_iris_value, 0)), sliderkind::aperture),
            valueText(gainIndexOf(value(visca_gain, 0)), sliderkind::gain));
    }
    return texts;
}

StatusTexts statusTextsNone(bool standby) {
    return {standby ? QStringLiteral("Standby") : none, none, none, none, none, none, none};
}
