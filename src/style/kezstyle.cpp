/*
 * Builds the application style on QCommonStyle. polish gives MDI areas a slate background,
 * drawPrimitive drops focus rectangles and draws a picture check mark in menus, and styleHint
 * overrides two hints. The slate style sheet is read from a compiled-in resource and cut at its
 * first NUL byte, then each colour token in it becomes an rgb() value, in table order. The theme
 * passed to the constructor decides whether the slate-only behaviour applies. Every other request
 * falls through to QCommonStyle.
 */
#include "style/kezstyle.h"

#include <QFile>
#include <QMdiArea>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is called from this file-scope
// function.
static void initStyleResources() {
    Q_INIT_RESOURCE(styles);
}

namespace {

// One sheet token and the colour that replaces it; each channel is written into rgb() as given.
struct ColourToken {
    const char* name;
    int red;
    int green;
    int blue;
};

// Longer tokens come before their prefixes: replacement works on plain substrings.
constexpr ColourToken slateTokens[] = {
    {"kezslate_defaultTextColorRealBright", 216, 216, 216},
    {"kezslate_defaultTextColorBright", 183, 183, 183},
    {"kezslate_defaultTextColor", 156, 156, 156},
    {"kezslate_disabledTextColor", 87, 87, 87},
    {"kezslate_yellowTextColor", 221, 186, 7},
    {"kezslate_warningTextColor", 152, 29, 29},
    {"kezslate_brightestTextColor", 255, 255, 255},
    {"kezslate_defaultSelectionTextColor", 255, 255, 255},
    {"kezslate_defaultSelectionBackgroundColor", 96, 96, 96},
    {"kezslate_alternateSelectionTextColor", 101, 73, 13},
    {"kezslate_alternateSelectionBackgroundColor", 164, 122, 33},
    {"kezslate_lineEditColor", 206, 206, 206},
    {"kezslate_lineEditDisabledColor", 98, 98, 98},
    {"kezslate_comboBoxColor", 206, 206, 206},
    {"kezslate_comboBoxDisabledColor", 98, 98, 98},
    {"kezslate_scrollBarHandleBackground", 55, 55, 55},
    {"kezslate_scrollBarHandleBorder", 63, 63, 63},
    {"kezslate_scrollBarLineBackground", 30, 35, 40},
    {"kezslate_scrollBarHandleGradientStop1_0", 48, 54, 58},
    {"kezslate_scrollBarHandleLeftRightBorder", 64, 72, 77},
    {"kezslate_scrollBarHandleBottomBorder", 59, 66, 71},
    {"kezslate_disabledBackgroundGradientStop0", 44, 50, 54},
    {"kezslate_disabledBackgroundGradientStop1_0", 45, 51, 55},
};

// The ":/" paths read Qt resources compiled into the program, which initStyleResources registers.
const QString slateSheetPath = QStringLiteral(":/kezapp/styles/slate.css");
const QString slateCheckMarkPath = QStringLiteral(":/kezapp/media/slate/checkmark.png");
const QString slateCheckMarkLargePath = QStringLiteral(":/kezapp/media/slate/checkmark@2x.png");

// On a scaled screen the double-size picture keeps the mark as sharp as the text beside it.
QPixmap slateCheckMark(qreal deviceRatio) {
    // Any ratio above 1, such as 1.25, takes the double-size picture. Its device pixel ratio of 2
    // makes it paint at the same logical size as the plain one. If the large picture is missing,
    // the plain one is used.
    if (deviceRatio > 1.0) {
        QPixmap large(slateCheckMarkLargePath);
        if (!large.isNull()) {
            large.setDevicePixelRatio(2.0);
            return large;
        }
    }
    return QPixmap(slateCheckMarkPath);
}

}  // namespace

KezStyle::KezStyle(int theme) : m_theme(theme) {
    // Naming the sheet's resource keeps a static link from dropping it; executables link the
    // pictures' resources directly.
    initStyleResources();
}

KezStyle::~KezStyle() = default;

// The base polish runs for every theme; only slate changes the MDI area's background.
void KezStyle::polish(QWidget* widget) {
    QCommonStyle::polish(widget);
    if (m_theme != SlateTheme) {
        return;
    }
    if (auto* area = qobject_cast<QMdiArea*>(widget)) {
        area->setBackground(QColor(50, 57, 60));
    }
}

void KezStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                             QPainter* painter, const QWidget* widget) const {
    // Returning without drawing removes focus rectangles for every theme, not only slate.
    if (element == PE_FrameFocusRect) {
        return;
    }
    // The picture is placed at a fixed offset of 5 by 2 from the option rectangle's top-left
    // corner, not centred in it.
    if (element == PE_IndicatorMenuCheckMark && m_theme == SlateTheme) {
        painter->drawPixmap(option->rect.left() + 5, option->rect.top() + 2,
                            slateCheckMark(painter->device()->devicePixelRatioF()));
        return;
    }
    QCommonStyle::drawPrimitive(element, option, painter, widget);
}

int KezStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
    switch (hint) {
        // 0 draws disabled text flat, without an etched shadow; returning 1 for SH_ComboBox_Popup
        // shows combo lists as popup menus.
        case SH_EtchDisabledText:
            return 0;
        case SH_ComboBox_Popup:
            return 1;
        default:
            return QCommonStyle::styleHint(hint, option, widget, returnData);
    }
}

QString KezStyle::slateStyleSheet() const {
    if (m_theme != SlateTheme) {
        return QString();
    }
    return styleSheetFromFile(slateSheetPath);
}

QString KezStyle::styleSheetFromFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened yields an empty sheet, and nothing is logged.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QString();
    }
    QByteArray data = file.readAll();
    // Only the bytes before the first NUL are decoded as UTF-8; for example, a 100-byte file with
    // a NUL at offset 60 gives a 60-byte sheet.
    const int nul = data.indexOf('\0');
    if (nul >= 0) {
        data.truncate(nul);
    }
    return tokensReplaced(QString::fromUtf8(data));
}

// Works on its own copy of the sheet. Tokens are matched case-sensitively as plain substrings, so
// kezslate_defaultTextColorBright becomes rgb(183,183,183) before the shorter
// kezslate_defaultTextColor pass could leave "rgb(156,156,156)Bright".
QString KezStyle::tokensReplaced(QString sheet) {
    for (const ColourToken& token : slateTokens) {
        sheet.replace(
            QLatin1String(token.name),
            QStringLiteral("rgb(%1,%2,%3)").arg(token.red).arg(token.green).arg(token.blue),
            Qt::CaseSensitive);
    }
    return sheet;
}
