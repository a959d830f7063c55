/*
 * Tests SegmentSlider with Qt Test: how picking a kind sets the range and clamps the value, that
 * each kind's style sheet names pictures that exist as resources, how mouse presses on the groove
 * jump and go on as a drag, and how the handle text is worded, sized and coloured. ProbeSlider
 * asks the slider's own style where the handle is, so the widget tests place clicks and work out
 * expected values from the real geometry and not from fixed pixel numbers. showSlider gives each
 * widget test a shown, exposed slider 441 pixels wide. In every data table a Range whose min
 * equals its max means "keep the range the kind set".
 */
#include "widgets/segmentslider.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>

#include <cstdlib>

namespace {

// Sees the handle where the slider's own style puts it.
class ProbeSlider : public SegmentSlider {
public:
    ProbeSlider() : SegmentSlider(Qt::Horizontal) {}

    // Fills a style option from the slider's current state and asks the style for the handle
    // sub-control, so the rectangle follows whatever style sheet the chosen kind installed.
    QRect handleRect() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    }

    // Moves the value to v only long enough to read where the handle centre lands, then puts the
    // old value back, so probing leaves the slider as it was. A v outside the range is clamped by
    // setValue, so it gives the centre at that end.
    int handleCentreAt(int v) {
        // Blocks valueChanged during the probe so spies and anything connected to the slider see
        // none of these temporary moves.
        const QSignalBlocker blocker(this);
        const int kept = value();
        setValue(v);
        const int centre = handleRect().center().x();
        setValue(kept);
        return centre;
    }
};

// Equal min and max, as in {0, 0}, is the marker for leaving the range alone.
struct Range {
    int min;
    int max;
};

}  // namespace

// Needed so Range can be a QTest column and be read back with QFETCH.
Q_DECLARE_METATYPE(Range)

class TestSegmentSlider : public QObject {
    Q_OBJECT

private slots:
    void kindSetsRange_data();
    void kindSetsRange();
    void kindPicturesExist_data();
    void kindPicturesExist();
    void leftClickOnGrooveJumps_data();
    void leftClickOnGrooveJumps();
    void clickThatDoesNotJump_data();
    void clickThatDoesNotJump();
    void grooveClickContinuesAsDrag();
    void handleText_data();
    void handleText();

private:
    void showSlider(ProbeSlider& slider, int kind, const Range& range, int width);
};

// The kind is set first because it installs its own range, and an explicit range is applied after
// it only when one was given. Waiting for exposure makes sure the layout and the style geometry
// are final before clicks or grabs.
void TestSegmentSlider::showSlider(ProbeSlider& slider, int kind, const Range& range, int width) {
    slider.sliderKindSet(kind);
    if (range.min != range.max) {
        slider.setRange(range.min, range.max);
    }
    slider.resize(width, 23);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
}

// Each row starts from one kind, with an optional range and a value, then switches to toKind and
// gives the range and value expected afterwards. For example, digital zoom (kind 2) at 30000
// becomes optical (kind 0) with range 0..16384, so the value clamps to 16384.
void TestSegmentSlider::kindSetsRange_data() {
    QTest::addColumn<int>("fromKind");
    QTest::addColumn<Range>("fromRange");
    QTest::addColumn<int>("fromValue");
    QTest::addColumn<int>("toKind");
    QTest::addColumn<Range>("range");
    QTest::addColumn<int>("value");

    const Range keep{0, 0};
    QTest::newRow("digital zoom to optical clamps")
        << 2 << keep << 30000 << 0 << Range{0, 16384} << 16384;
    QTest::newRow("optical to digital keeps the value")
        << 0 << keep << 9000 << 2 << Range{0, 31424} << 9000;
    QTest::newRow("super zoom") << 0 << keep << 100 << 1 << Range{0, 22976} << 100;
    QTest::newRow("bright aperture to plain clamps") << 4 << keep << 28 << 3 << Range{0, 13} << 13;
    QTest::newRow("bright aperture") << 3 << keep << 13 << 4 << Range{0, 28} << 13;
    // -1 is the kind a new slider starts with, as the test checks before setting anything.
    QTest::newRow("no kind to gain") << -1 << keep << 50 << 5 << Range{0, 11} << 11;
    QTest::newRow("focus") << -1 << keep << 50 << 6 << Range{0, 57344} << 50;
    // From -64..64 at -10, kind 7 sets 0..5, so the value clamps up to 0 and one valueChanged is
    // expected.
    QTest::newRow("negative range to mini") << -1 << Range{-64, 64} << -10 << 7 << Range{0, 5} << 0;
    // Setting the kind the slider already has must keep a range set after it (1..512), and must
    // not rebuild the style sheet.
    QTest::newRow("same kind keeps a range the pane set")
        << 7 << Range{1, 512} << 400 << 7 << Range{1, 512} << 400;
    // Kind 9 has no range of its own, so both the range and the value stay.
    QTest::newRow("unknown kind keeps the range")
        << 7 << Range{-64, 64} << -10 << 9 << Range{-64, 64} << -10;
}

void TestSegmentSlider::kindSetsRange() {
    QFETCH(int, fromKind);
    QFETCH(Range, fromRange);
    QFETCH(int, fromValue);
    QFETCH(int, toKind);
    QFETCH(Range, range);
    QFETCH(int, value);

    SegmentSlider slider(Qt::Horizontal);
    QCOMPARE(slider.sliderKind(), -1);
    slider.sliderKindSet(fromKind);
    if (fromRange.min != fromRange.max) {
        slider.setRange(fromRange.min, fromRange.max);
    }
    // The start value is set before the spy is made, so only a change caused by the kind switch is
    // counted.
    slider.setValue(fromValue);
    const QString sheetBefore = slider.styleSheet();
    QSignalSpy changed(&slider, &QSlider::valueChanged);

    slider.sliderKindSet(toKind);

    QCOMPARE(slider.sliderKind(), toKind);
    QCOMPARE(slider.minimum(), range.min);
    QCOMPARE(slider.maximum(), range.max);
    QCOMPARE(slider.value(), value);
    // Exactly one valueChanged when the switch had to clamp the value, and none when the value
    // survived.
    QCOMPARE(changed.count(), value == fromValue ? 0 : 1);
    if (fromKind == toKind) {
        QCOMPARE(slider.styleSheet(), sheetBefore);
    }
}

// One row for each kind from 0 through 8.
void TestSegmentSlider::kindPicturesExist_data() {
    QTest::addColumn<int>("kind");
    for (int kind = 0; kind <= 8; ++kind) {
        QTest::addRow("kind %d", kind) << kind;
    }
}

// A misspelt picture name leaves the slider drawn without groove or handle.
void TestSegmentSlider::kindPicturesExist() {
    QFETCH(int, kind);
    SegmentSlider slider(Qt::Horizontal);
    slider.sliderKindSet(kind);
    const QString sheet = slider.styleSheet();
    QVERIFY(!sheet.isEmpty());
    // Captures the argument of every url(...) that points under :/media/. Any other url form is
    // not matched and not checked.
    const QRegularExpression url(QStringLiteral("url\\((:/media/[^)]+)\\)"));
    int pictures = 0;
    // pictures counts the matches, so the check after the loop fails a sheet that names no picture
    // at all.
    for (auto it = url.globalMatch(sheet); it.hasNext(); ++pictures) {
        const QString path = it.next().captured(1);
        // A path starting with ":" is looked up in Qt's resource system, so this checks that the
        // picture was compiled in.
        QVERIFY2(QFile::exists(path), qPrintable(path + " is not among the resources"));
    }
    QVERIFY(pictures > 0);
}

// where is a fraction of the slider width. expected -1000 asks the test to find, from the real
// handle geometry, the value whose handle centre is nearest the click.
void TestSegmentSlider::leftClickOnGrooveJumps_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<Range>("range");
    QTest::addColumn<int>("startValue");
    QTest::addColumn<double>("where");  // click position as a fraction of the slider's width
    QTest::addColumn<int>("expected");  // -1000: the step whose handle centre is nearest

    const Range keep{0, 0};
    // 1.0 is clamped to the last pixel column, and the start value puts the handle at the opposite
    // end so the click misses it.
    QTest::newRow("gain, far right end") << 5 << keep << 0 << 1.0 << 11;
    QTest::newRow("gain, far left end") << 5 << keep << 11 << 0.0 << 0;
    QTest::newRow("gain, inside") << 5 << keep << 0 << 0.62 << -1000;
    QTest::newRow("zoom, middle") << 0 << keep << 0 << 0.5 << -1000;
    QTest::newRow("bright aperture") << 4 << keep << 0 << 0.81 << -1000;
    QTest::newRow("mini, right end") << 7 << keep << 0 << 1.0 << 5;
    // The negative-range rows check that jumping also works when the minimum is below zero, on
    // both sides of zero.
    QTest::newRow("negative range, left of zero") << 7 << Range{-5, 5} << 5 << 0.21 << -1000;
    QTest::newRow("negative range, near zero") << 7 << Range{-5, 5} << 5 << 0.43 << -1000;
    QTest::newRow("negative range, right of zero") << 7 << Range{-5, 5} << -5 << 0.66 << -1000;
}

void TestSegmentSlider::leftClickOnGrooveJumps() {
    QFETCH(int, kind);
    QFETCH(Range, range);
    QFETCH(int, startValue);
    QFETCH(double, where);
    QFETCH(int, expected);

    ProbeSlider slider;
    showSlider(slider, kind, range, 441);
    slider.setValue(startValue);
    // qBound keeps 1.0 inside the widget: 1.0 * 441 = 441 becomes 440. The click is at mid-height,
    // on the groove.
    const QPoint click(qBound(0, int(where * slider.width()), slider.width() - 1),
                       slider.height() / 2);
    // A click on the handle does not jump (see clickThatDoesNotJump), so a row whose click lands
    // on the handle would test the wrong case.
    QVERIFY2(!slider.handleRect().contains(click), "the click must miss the handle");

    if (expected == -1000) {
        // Scans every value in the range. The strict comparison keeps the lowest of values whose
        // centres are equally near, and each probe puts the value back.
        int nearest = slider.minimum();
        for (int v = slider.minimum(); v <= slider.maximum(); ++v) {
            if (std::abs(slider.handleCentreAt(v) - click.x()) <
                std::abs(slider.handleCentreAt(nearest) - click.x())) {
                nearest = v;
            }
        }
        expected = nearest;
    }

    // A press followed by a release at the same point.
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, click);
    // Within one pixel of a tie either neighbour is right.
    const int miss = std::abs(slider.handleCentreAt(slider.value()) - click.x());
    const int best = std::abs(slider.handleCentreAt(expected) - click.x());
    QVERIFY2(slider.value() == expected || miss <= best + 1,
             qPrintable(QStringLiteral("click at x=%1 gave %2, want %3")
                            .arg(click.x())
                            .arg(slider.value())
                            .arg(expected)));
}

// A right click at the groove's far end, and a left click 2 pixels in from the handle's left edge,
// so it is on the handle but off its centre.
void TestSegmentSlider::clickThatDoesNotJump_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("onHandle");
    QTest::newRow("right click on the groove") << int(Qt::RightButton) << false;
    QTest::newRow("left click on the handle, off its centre") << int(Qt::LeftButton) << true;
}

void TestSegmentSlider::clickThatDoesNotJump() {
    QFETCH(int, button);
    QFETCH(bool, onHandle);

    ProbeSlider slider;
    // Gain (kind 5, range 0..11) at value 5 puts the handle mid-groove, far from the right edge
    // where the groove click goes.
    showSlider(slider, 5, Range{0, 0}, 441);
    slider.setValue(5);
    const QRect handle = slider.handleRect();
    const QPoint click = onHandle ? QPoint(handle.left() + 2, handle.center().y())
                                  : QPoint(slider.width() - 1, slider.height() / 2);
    QTest::mouseClick(&slider, Qt::MouseButton(button), Qt::NoModifier, click);
    // Neither click may move the value from 5.
    QCOMPARE(slider.value(), 5);
}

void TestSegmentSlider::grooveClickContinuesAsDrag() {
    ProbeSlider slider;
    showSlider(slider, 5, Range{0, 0}, 441);
    // Both points are worked out before the press, and each probe puts the value back.
    const QPoint press(slider.handleCentreAt(4), slider.height() / 2);
    const QPoint drag(slider.handleCentreAt(9), slider.height() / 2);

    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, press);
    QCOMPARE(slider.value(), 4);
    // The slider must count as down after the groove press, or the move that follows would not
    // drag the handle.
    QVERIFY(slider.isSliderDown());
    // QTest::mouseMove carries no button state for widgets, so the move goes in as an event.
    QMouseEvent move(QEvent::MouseMove, drag, slider.mapToGlobal(drag), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the move at once, before the release is sent.
    QApplication::sendEvent(&slider, &move);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, drag);
    QCOMPARE(slider.value(), 9);
}

// colour is the expected pen: white normally, amber for digital zoom past the optical end (16384),
// yellow for super zoom past it, and dark when the slider is disabled. A row with known false
// expects "---".
void TestSegmentSlider::handleText_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("known");

    const QColor white(Qt::white);
    const QColor amber(240, 151, 1);
    const QColor yellow(255, 205, 1);
    const QColor dark(19, 19, 19);
    // known defaults to true, so only the "no value" row passes it.
    auto row = [](const char* name, int kind, int value, bool enabled, const char* text,
                  const QColor& colour, bool known = true) {
        QTest::newRow(name) << kind << value << enabled << QString::fromUtf8(text) << colour
                            << known;
    };
    row("digital zoom, optical range", 2, 16384, true, "12.0x", white);
    // 16385 is the first step past the optical end. The text still rounds to 12.0x, but the colour
    // changes to amber.
    row("digital zoom, digital range", 2, 16385, true, "12.0x", amber);
    row("super zoom, optical range", 1, 16384, true, "12.0x", white);
    row("super zoom, super range", 1, 16385, true, "12.0x", yellow);
    // Super zoom at 20000 follows its own curve and gives 15.5x.
    row("super zoom, own curve", 1, 20000, true, "15.5x", yellow);
    row("optical zoom", 0, 8192, true, "3.2x", white);
    row("aperture", 3, 13, true, "f1.8", white);
    row("gain", 5, 11, true, "33dB", white);
    row("focus", 6, 28672, true, "755mm", white);
    // Kind 7 has no text, so the pixel check only looks for stray text pixels.
    row("mini slider has none", 7, 3, true, "", white);
    row("disabled digital range", 2, 20000, false, "27.2x", dark);
    row("disabled gain", 5, 3, false, "9dB", dark);
    row("no value from the camera", 3, 13, true, "---", white, false);
}

// Only the text's fully covered pixels carry the exact pen colour, and they are the same whatever
// lies beneath, so they are compared with the expected text drawn alone.
void TestSegmentSlider::handleText() {
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(bool, enabled);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(bool, known);

    ProbeSlider slider;
    showSlider(slider, kind, Range{0, 0}, 441);
    // Value, enabled state and known flag are set after the slider is shown, so the grab reflects
    // all three.
    slider.setValue(value);
    slider.setEnabled(enabled);
    slider.valueKnownSet(known);
    // The string is checked first, and the same string is then drawn as the pixel reference.
    QCOMPARE(slider.handleText(), text);
    // Converted to ARGB32 so that pixel() gives values comparable with the reference image and
    // with QColor::rgb().
    const QImage image = slider.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect handle = slider.handleRect();

    // At the widget's resolution, so that the font comes out the same size.
    QImage expected(image.size(), QImage::Format_ARGB32);
    // Dots per inch divided by 0.0254 metres per inch: 96 dpi gives qRound(3779.5) = 3780.
    expected.setDotsPerMeterX(qRound(slider.logicalDpiX() / 0.0254));
    expected.setDotsPerMeterY(qRound(slider.logicalDpiY() / 0.0254));
    // Transparent, so the only pixels exactly equal to the pen colour are fully covered text
    // pixels.
    expected.fill(Qt::transparent);
    {
        // A text wider than the handle is drawn at the largest size that keeps it 2 pixels
        // inside the handle's edges.
        QFont fitted = slider.font();
        // Fixing a pixel size first makes each step of the loop below one pixel, even if the font
        // was given in points.
        fitted.setPixelSize(QFontInfo(fitted).pixelSize());
        // For example, a handle 60 pixels wide leaves 56 for the text. Empty text has zero
        // advance, so the loop never runs for it.
        while (QFontMetrics(fitted).horizontalAdvance(text) > handle.width() - 4) {
            fitted.setPixelSize(fitted.pixelSize() - 1);
        }
        QPainter painter(&expected);
        painter.setFont(fitted);
        painter.setPen(colour);
        painter.drawText(handle, Qt::AlignCenter, text);
    }

    // All four text colours. Finding any of them outside the reference text counts as stray text.
    const QList<QRgb> textColours = {QColor(Qt::white).rgb(), qRgb(240, 151, 1), qRgb(255, 205, 1),
                                     qRgb(19, 19, 19)};
    int ink = 0;
    // The handle reaches past the slider's top and bottom; only what shows is compared.
    const QRect shown = handle & image.rect();
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        for (int x = shown.left(); x <= shown.right(); ++x) {
            const QRgb drawn = image.pixel(x, y);
            const QString where =
                QStringLiteral("(%1, %2): %3").arg(x).arg(y).arg(QColor(drawn).name());
            // A reference pixel equal to the pen colour is fully covered text, so the grab must
            // have exactly that colour there.
            if (expected.pixel(x, y) == colour.rgb()) {
                ++ink;
                QVERIFY2(drawn == colour.rgb(), qPrintable("text missing at " + where));
            } else if (enabled || drawn != colour.rgb()) {
                // The disabled handle's picture itself holds the dark text colour.
                QVERIFY2(!textColours.contains(drawn), qPrintable("stray text at " + where));
            }
        }
    }
    // A non-empty text must have at least one fully covered pixel, so text missing from the grab
    // cannot pass with nothing compared.
    QVERIFY(text.isEmpty() || ink > 0);
}

// QTEST_MAIN builds a full QApplication because these tests show widgets.
QTEST_MAIN(TestSegmentSlider)
#include "tst_segmentslider.moc"
