#include "panes/statustexts.h"

#include "devices/cameramessages.h"
#include "panes/valueconversions.h"
#include "widgets/sliderkind.h"
#include "widgets/valuetext.h"

namespace {

const QString none = QStringLiteral("---");

struct FormatText {
    int format;
    const char* text;
    // With ePTZ on the camera sends the HD window, not the UHD frame.
    const char* eptzText;
};

constexpr FormatText formatTexts[] = {
    {1, "1080i29.97", nullptr},  {4, "1080i25", nullptr},         {6, "1080p29.97", nullptr},
    {8, "1080p25", nullptr},     {9, "720p59.94", nullptr},       {12, "720p50", nullptr},
    {19, "1080p59.94", nullptr}, {20, "1080p50", nullptr},        {27, "NTSC", nullptr},
    {28, "PAL", nullptr},        {29, "UHDp29.97", "1080p59.94"}, {30, "UHDp25", "1080p50"},
};

QString videoFormatText(int format, bool eptzOn) {
    for (const FormatText& entry : formatTexts) {
        if (entry.format == format) {
            return QString::fromLatin1(eptzOn && entry.eptzText ? entry.eptzText : entry.text);
        }
    }
    return QStringLiteral("-----");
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
