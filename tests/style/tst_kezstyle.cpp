/*
 * Exercises KezStyle in its slate theme and in the plain theme 0. It covers loading a style sheet
 * file with each kezslate_ token replaced by an rgb() colour, a few style hints, the suppressed
 * focus frame, the slate menu check mark at one and two device pixels per logical pixel, and the
 * MDI area background. Drawing checks paint into transparent images through blankImage and
 * drawnPrimitive and compare them exactly. Widget checks show real windows, activate them and grab
 * them, so they need a display.
 */
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>

#include "style/kezstyle.h"

namespace {

// Premultiplied ARGB filled with transparent, so any pixel a style paints shows up as a difference
// when the image is compared with a fresh blank one.
QImage blankImage(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Draws one primitive into a 40x24 logical-pixel image; with ratio 2 the buffer is 80x48 device
// pixels, but because the device pixel ratio is set, the style still works in logical coordinates.
// The state sets On and HasFocus so that checked and focused drawing paths are both reached.
QImage drawnPrimitive(const QStyle& style, QStyle::PrimitiveElement element, const QRect& rect,
                      int ratio = 1) {
    QImage image = blankImage(QSize(40, 24) * ratio);
    image.setDevicePixelRatio(ratio);
    QStyleOption option;
    option.rect = rect;
    option.state = QStyle::State_Enabled | QStyle::State_On | QStyle::State_HasFocus;
    option.palette = style.standardPalette();
    QPainter painter(&image);
    style.drawPrimitive(element, &option, &painter);
    return image;
}

}  // namespace

class TestKezStyle : public QObject {
    Q_OBJECT
private slots:
    // The rows pin down how tokens are matched: a token that is a prefix of a longer one must not
    // swallow the start of the longer one, every occurrence is replaced, matching is
    // case-sensitive, and the file is read only up to its first NUL byte.
    void tokensReplaced_data() {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short token")
            << QByteArray("a{color:kezslate_defaultTextColor;}") << "a{color:rgb(156,156,156);}";
        QTest::newRow("longer token sharing the prefix")
            << QByteArray("a{color:kezslate_defaultTextColorBright;}")
            << "a{color:rgb(183,183,183);}";
        QTest::newRow("longest token sharing the prefix")
            << QByteArray("a{color:kezslate_defaultTextColorRealBright;}")
            << "a{color:rgb(216,216,216);}";
        QTest::newRow("gradient stops")
            << QByteArray(
                   "stop:0 kezslate_disabledBackgroundGradientStop0, stop:1 "
                   "kezslate_disabledBackgroundGradientStop1_0, "
                   "kezslate_scrollBarHandleGradientStop1_0")
            << "stop:0 rgb(44,50,54), stop:1 rgb(45,51,55), rgb(48,54,58)";
        QTest::newRow("every occurrence")
            << QByteArray("kezslate_warningTextColor kezslate_warningTextColor")
            << "rgb(152,29,29) rgb(152,29,29)";
        QTest::newRow("case-sensitive")
            << QByteArray("KEZSLATE_defaultTextColor") << "KEZSLATE_defaultTextColor";
        // The explicit length 38 writes the NUL and the trailing b{} into the file, yet the
        // expected text stops before them.
        QTest::newRow("text ends at NUL")
            << QByteArray("a{color:kezslate_yellowTextColor;}\0b{}", 38)
            << "a{color:rgb(221,186,7);}";
    }

    void tokensReplaced() {
        QFETCH(QByteArray, sheet);
        QFETCH(QString, expected);
        // A real file is needed because styleSheetFromFile takes a path; QTemporaryDir deletes it
        // when the test returns.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("sheet.css"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sheet);
        file.close();
        QCOMPARE(KezStyle::styleSheetFromFile(file.fileName()), expected);
    }

    void missingSheetIsEmpty() {
        // A path that opens nothing yields an empty string rather than an error, and themes 0 and
        // 2 also yield an empty slate sheet.
        QVERIFY(KezStyle::styleSheetFromFile(QStringLiteral(":/no/such/sheet.css")).isEmpty());
        QVERIFY(KezStyle(0).slateStyleSheet().isEmpty());
        QVERIFY(KezStyle(2).slateStyleSheet().isEmpty());
    }

    void slateSheetHasNoTokenLeft() {
        const QString sheet = KezStyle(KezStyle::SlateTheme).slateStyleSheet();
        QVERIFY2(!sheet.isEmpty(), "the slate sheet resource is missing");
        QVERIFY(sheet.startsWith(QLatin1String("/*")));
        const QString header = sheet.left(sheet.indexOf(QLatin1String("*/")));
        QVERIFY(header.contains(QLatin1String("NAME=slate")));
        QVERIFY(header.contains(QLatin1String("**DON'T CHANGE TEXT ABOVE THIS POINT**")));
        // indexOf gives -1 when no token remains; otherwise the failure message shows 60
        // characters from the first leftover token.
        const int left = sheet.indexOf(QLatin1String("kezslate_"));
        QVERIFY2(left < 0, qPrintable("token left: " + sheet.mid(left, 60)));
        // Proves the tokens were replaced by colours rather than stripped, using the value the
        // first tokensReplaced row expects.
        QVERIFY(sheet.contains(QLatin1String("rgb(156,156,156)")));
    }

    void styleHints_data() {
        QTest::addColumn<int>("theme");
        QTest::newRow("slate") << int(KezStyle::SlateTheme);
        QTest::newRow("plain") << 0;
    }

    void styleHints() {
        QFETCH(int, theme);
        KezStyle style(theme);
        // Both rows expect the same answers, so these two hints must not depend on the theme.
        QCOMPARE(style.styleHint(QStyle::SH_EtchDisabledText), 0);
        QCOMPARE(style.styleHint(QStyle::SH_ComboBox_Popup), 1);
    }

    // Reuses the theme column and rows from styleHints.
    void focusRectangleNeverDrawn_data() { styleHints_data(); }

    void focusRectangleNeverDrawn() {
        QFETCH(int, theme);
        KezStyle style(theme);
        const QImage image = drawnPrimitive(style, QStyle::PE_FrameFocusRect, QRect(2, 2, 30, 18));
        // A focus frame primitive must leave every pixel transparent, whatever the theme.
        QCOMPARE(image, blankImage(image.size()));
    }

    void focusedWidgetsLookUnfocused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("check box") << "check";
        QTest::newRow("radio button") << "radio";
        QTest::newRow("push button") << "push";
    }

    void focusedWidgetsLookUnfocused() {
        QFETCH(QString, kind);
        QCommonStyle common;
        KezStyle slate(KezStyle::SlateTheme);
        // The common style draws a focus frame here, so an equal picture shows that ours does not.
        QVERIFY2(focusChangesLook(kind, &common), "the common style drew no focus frame");
        QVERIFY2(!focusChangesLook(kind, &slate), "a focus frame was drawn");
    }

    void menuCheckMark_data() {
        QTest::addColumn<int>("ratio");
        QTest::addColumn<QString>("picture");
        QTest::newRow("plain screen") << 1 << ":/kezapp/media/slate/checkmark.png";
        QTest::newRow("scaled screen") << 2 << ":/kezapp/media/slate/checkmark@2x.png";
    }

    // The expected picture is built by hand: the checkmark image drawn at the rect's top-left plus
    // 5 across and 2 down, scaled by ratio, so with ratio 2 and rect (3,1) it lands at device
    // pixel (16,6).
    void menuCheckMark() {
        QFETCH(int, ratio);
        QFETCH(QString, picture);
        QImage expected = blankImage(QSize(40, 24) * ratio);
        QImage mark(picture);
        QVERIFY2(!mark.isNull(), qPrintable(picture + " is missing from the resources"));
        // With ratio 1 the loaded mark is drawn one to one into the device-pixel buffer instead of
        // being scaled by the ratio QImage may give an @2x file.
        mark.setDevicePixelRatio(1);
        {
            QPainter painter(&expected);
            painter.drawImage((3 + 5) * ratio, (1 + 2) * ratio, mark);
        }
        const QRect rect(3, 1, 16, 16);
        KezStyle slate(KezStyle::SlateTheme);
        QImage drawn = drawnPrimitive(slate, QStyle::PE_IndicatorMenuCheckMark, rect, ratio);
        drawn.setDevicePixelRatio(1);
        QCOMPARE(drawn, expected);

        // Theme 0 must still draw some check mark, but not the slate picture.
        KezStyle plain(0);
        const QImage common = drawnPrimitive(plain, QStyle::PE_IndicatorMenuCheckMark, rect, ratio);
        QVERIFY2(common != blankImage(common.size()), "no check mark with the plain theme");
        QVERIFY2(common != expected, "the plain theme drew the slate check mark");
    }

    void mdiAreaBackground_data() {
        QTest::addColumn<int>("theme");
        QTest::addColumn<bool>("slate");
        QTest::newRow("slate") << int(KezStyle::SlateTheme) << true;
        QTest::newRow("plain") << 0 << false;
    }

    void mdiAreaBackground() {
        QFETCH(int, theme);
        QFETCH(bool, slate);
        KezStyle style(theme);
        QMdiArea area;
        area.setStyle(&style);
        area.ensurePolished();
        // ensurePolished lets the style polish the area; only the slate theme may give it the
        // background colour (50,57,60).
        QCOMPARE(area.background().color() == QColor(50, 57, 60), slate);
    }

private:
    // Shows the button next to a second push button, moves focus from that one onto the button and
    // compares the two grabs. Returns false when the window cannot be activated or the button does
    // not take focus.
    static bool focusChangesLook(const QString& kind, QStyle* style) {
        QWidget window;
        window.setStyle(style);
        QAbstractButton* button = nullptr;
        if (kind == QLatin1String("check")) {
            button = new QCheckBox(QStringLiteral("Flip"), &window);
        } else if (kind == QLatin1String("radio")) {
            button = new QRadioButton(QStringLiteral("Flip"), &window);
        } else {
            button = new QPushButton(QStringLiteral("Flip"), &window);
        }
        // QWidget::setStyle does not pass on to children, so the button needs the style set
        // directly.
        button->setStyle(style);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setGeometry(10, 10, 100, 30);
        auto* other = new QPushButton(QStringLiteral("Other"), &window);
        other->setGeometry(10, 50, 100, 30);
        window.resize(130, 90);
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window)) {
            return false;
        }
        // Focus is parked on the other button first, so the unfocused grab is taken while the
        // window is active but the button is not focused.
        other->setFocus();
        const QImage unfocused = button->grab().toImage();
        button->setFocus();
        if (!button->hasFocus()) {
            return false;
        }
        return button->grab().toImage() != unfocused;
    }
};

QTEST_MAIN(TestKezStyle)
#include "tst_kezstyle.moc"
