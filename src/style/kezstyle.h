#pragma once

#include <QCommonStyle>
#include <QString>

// The application style: no focus rectangles, flat disabled text, popup combo lists, and with
// theme 1 the slate look (a check mark picture for menus and the slate style sheet).
class KezStyle : public QCommonStyle {
    Q_OBJECT
public:
    static constexpr int SlateTheme = 1;

    explicit KezStyle(int theme);
    ~KezStyle() override;

    using QCommonStyle::polish;
    void polish(QWidget* widget) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // The slate sheet with its colour tokens replaced; empty for any other theme.
    QString slateStyleSheet() const;

    // Reads a sheet (up to its first NUL byte) and replaces the colour tokens; empty when the
    // file cannot be read.
    static QString styleSheetFromFile(const QString& path);
    // The sheet with the slate colour tokens replaced by their colours.
    static QString tokensReplaced(QString sheet);

private:
    int m_theme;
};
