#include "panes/statustexts.h"

#include "devices/cameramessages.h"
#include "panes/valueconversions.h"
#include "widgets/valuetext.h"

namespace {

const QString none = QStringLiteral("---");

QString videoFormatText(int format, bool eptzOn) {
    switch (format) {
        case 1:
            return QStringLiteral("1080i29.97");
        case 4:
            return QStringLiteral("1080i25");
        case 6:
            return QStringLiteral("1080p29.97");
        case 8:
            return QStringLiteral("1080p25");
        case 9:
            return QStringLiteral("720p59.94");
        case 12:
            return QStringLiteral("720p50");
        case 19:
            return QStringLiteral("1080p59.94");
        case 20:
            return QStringLiteral("1080p50");
        case 27:
            return QStringLiteral("NTSC");
        case 28:
            return QStringLiteral("PAL");
        // With ePTZ on the camera sends the HD window, not the UHD frame.
        case 29:
            return eptzOn ? QStringLiteral("1080p59.94") : QStringLiteral("UHDp29.97");
        case 30:
            return eptzOn ? QStringLiteral("1080p50") : QStringLiteral("UHDp25");
        default:
            return QStringLiteral("-----");
    }
}

}  // namespace

StatusTexts statusTextsOf(const std::function<int(int id, int fallback)>& value) {
    StatusTexts texts;
    const int eptz = value(visca_ept_onoff, 3);
    texts.eptz = eptz == 2   ? QStringLiteral("EPTZ On")
                 : eptz == 3 ? QStringLiteral("EPTZ Off")
                             : QString();
    texts.format = videoFormatText(value(visca_video_format, 0), eptz == 2);

    const int colorSpace = value(visca_color_space, 2);
    texts.colorSpace = colorSpace == 0   ? QStringLiteral("YUV")
                       : colorSpace == 1 ? QStringLiteral("RGB")
                                         : none;

    const int dzoom = value(visca_dzoom, 3);
    const int zoomKind = dzoom == 2 ? 2 : dzoom == 4 ? 1 : 0;
    texts.zoom = valueText(value(visca_zoom_value, 0), zoomKind);
    texts.focus = valueText(focusPositionOf(value(visca_focus_value, 0)), 6) + QStringLiteral("mm");
    texts.shutter = shutterTextOf(value(visca_shutter_value, 0));

    // The bright value holds an F-number and the gain it adds ("1.8/9"); the gain register, not
    // followed in that mode, would show an older gain beside it.
    if (value(visca_auto_exp_mode, aeModeManual) == aeModeBright) {
        const QString brightText = valueText(brightIndexOf(value(visca_bright_value, 0)), 4);
        texts.fstopGain =
            brightText.contains(QLatin1Char('/')) ? brightText + QStringLiteral("dB") : brightText;
    } else {
        texts.fstopGain =
            QStringLiteral("%1/%2").arg(valueText(irisIndexOf(value(visca_iris_value, 0)), 3),
                                        valueText(gainIndexOf(value(visca_gain, 0)), 5));
    }
    return texts;
}

StatusTexts statusTextsNone(bool standby) {
    return {standby ? QStringLiteral("Standby") : none, none, none, none, none, none, none};
}
