/*
 * Tests the pure conversions from camera values to slider positions and status-line text for iris,
 * bright, gain, focus and shutter, and between ePTZ pan and tilt words and pixel offsets in both
 * directions. Each `_data` slot fills a table of rows, and the slot of the same name runs once per
 * row, fetching the columns by name. Iris, bright, gain and focus share one three-column layout,
 * so they use a common helper that sets the columns and another that checks the rows. The
 * round-trip slots walk whole ranges instead of single rows, so a table or step size that drifts
 * anywhere in the range fails.
 */
#include "panes/valueconversions.h"
#include "widgets/valuetext.h"

#include <QTest>

#include <climits>

namespace {

// The names and order of these columns must match the `QFETCH` calls in `checkConversion` and the
// order in which each row streams its value, position and text.
void addConversionColumns() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
}

// The status line shows valueText(conversion(v), kind), so the text is checked along with it.
void checkConversion(int (*conversion)(int), int kind) {
    QFETCH(int, value);
    QFETCH(int, position);
    QFETCH(QString, text);
    QCOMPARE(conversion(value), position);
    QCOMPARE(valueText(conversion(value), kind), text);
}

}  // namespace

class TestValueConversions : public QObject {
    Q_OBJECT

private slots:
    // QTest calls `iris` once for each row that `iris_data` adds, so each checking slot has
    // exactly the columns its `_data` partner declares.
    void iris_data();
    void iris();
    void irisTableRoundTrips();
    void bright_data();
    void bright();
    void gain_data();
    void gain();
    void focus_data();
    void focus();
    void shutter_data();
    void shutter();
    void eptPixels_data();
    void eptPixels();
    void eptWords_data();
    void eptWords();
    void eptStepsRoundTrip();
};

void TestValueConversions::iris_data() {
    addConversionColumns();

    // Values clamp at both ends, and a value between two stops takes the higher one. For example,
    // 1 and 5 both land on position 1, and 6 is already position 2. The `INT_MIN` and `INT_MAX`
    // rows check that clamping holds at the limits of `int`.
    QTest::newRow("negative") << -3 << 0 << "Close";
    QTest::newRow("closed") << 0 << 0 << "Close";
    QTest::newRow("below the first stop") << 1 << 1 << "f14";
    QTest::newRow("first stop") << 5 << 1 << "f14";
    QTest::newRow("second stop") << 6 << 2 << "f11";
    QTest::newRow("f2.0") << 16 << 12 << "f2.0";
    QTest::newRow("fully open") << 17 << 13 << "f1.8";
    QTest::newRow("past fully open") << 40 << 13 << "f1.8";
    QTest::newRow("extreme low") << INT_MIN << 0 << "Close";
    QTest::newRow("extreme high") << INT_MAX << 13 << "f1.8";
}

void TestValueConversions::iris() {
    // The second argument picks which text `valueText` builds. These rows fix 3 as giving the
    // f-number texts.
    checkConversion(irisIndexOf, 3);
}

void TestValueConversions::irisTableRoundTrips() {
    // Giving each table entry to `irisIndexOf` must return that entry's own position. An entry out
    // of order, or repeated, would map to another position and fail here.
    for (int position = 0; position < int(irisTable.size()); ++position) {
        QCOMPARE(irisIndexOf(irisTable[position]), position);
    }
}

void TestValueConversions::bright_data() {
    addConversionColumns();

    // The rows show position equal to value minus 4, clamped to 0..28. Past position 13 the iris
    // stays at f1.8 and gain grows 3dB a step. For example, 20 gives 16, which is 3 steps past 13,
    // so 9dB. 32 gives 28, which is 15 steps, so 45dB.
    QTest::newRow("below the first step") << 3 << 0 << "Close";
    QTest::newRow("closed") << 4 << 0 << "Close";
    QTest::newRow("first step") << 5 << 1 << "f14/0dB";
    QTest::newRow("fully open") << 17 << 13 << "f1.8/0dB";
    QTest::newRow("gain added") << 20 << 16 << "f1.8/9dB";
    QTest::newRow("top") << 32 << 28 << "f1.8/45dB";
    QTest::newRow("past the top") << 40 << 28 << "f1.8/45dB";
    QTest::newRow("extreme low") << INT_MIN << 0 << "Close";
    QTest::newRow("extreme high") << INT_MAX << 28 << "f1.8/45dB";
}

void TestValueConversions::bright() {
    checkConversion(brightIndexOf, 4);
}

void TestValueConversions::gain_data() {
    addConversionColumns();

    // Position is value minus 1, clamped to 0..11, and the text is 3dB per position. So 0 and 1
    // both give 0dB, and 12 gives 11, which is 33dB.
    QTest::newRow("zero") << 0 << 0 << "0dB";
    QTest::newRow("lowest gain") << 1 << 0 << "0dB";
    QTest::newRow("second step") << 2 << 1 << "3dB";
    QTest::newRow("highest gain") << 12 << 11 << "33dB";
    QTest::newRow("past the top") << 13 << 11 << "33dB";
    QTest::newRow("extreme low") << INT_MIN << 0 << "0dB";
    QTest::newRow("extreme high") << INT_MAX << 11 << "33dB";
}

void TestValueConversions::gain() {
    checkConversion(gainIndexOf, 5);
}

void TestValueConversions::focus_data() {
    addConversionColumns();

    // The camera value runs opposite to the position: position is 57344 minus value, clamped to
    // 0..57344. So 1000 gives 56344, shown as 1474mm. 0 and anything below it give the far end,
    // and 57344 or above give the near end.
    QTest::newRow("camera zero is the far end") << 0 << 57344 << "\u221E";
    QTest::newRow("camera top is the near end") << 57344 << 0 << "10mm";
    QTest::newRow("past the top") << 60000 << 0 << "10mm";
    QTest::newRow("negative") << -1 << 57344 << "\u221E";
    QTest::newRow("between") << 1000 << 56344 << "1474mm";
    QTest::newRow("extreme low") << INT_MIN << 57344 << "\u221E";
}

void TestValueConversions::focus() {
    checkConversion(focusPositionOf, 6);
}

void TestValueConversions::shutter_data() {
    // Shutter has no position column, so it sets its own columns instead of using
    // `addConversionColumns`. `shutterTextOf` takes the index directly and clamps it to 0..21.
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("negative") << -1 << "1/1";
    QTest::newRow("first") << 0 << "1/1";
    QTest::newRow("1/90") << 7 << "1/90";
    QTest::newRow("1/725") << 14 << "1/725";
    QTest::newRow("last") << 21 << "1/10000";
    QTest::newRow("past the last") << 99 << "1/10000";
    QTest::newRow("extreme low") << INT_MIN << "1/1";
}

void TestValueConversions::shutter() {
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(shutterTextOf(value), text);
}

void TestValueConversions::eptPixels_data() {
    // Words come either as sent (0..65535) or signed. 16383 is the left and bottom edge at
    // -960,-540, and 49153, which is the same word as -16383, is the right and top edge. Positive
    // words move left and down. `flipped` negates both axes.
    QTest::addColumn<int>("pan");
    QTest::addColumn<int>("tilt");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<QPoint>("pixels");

    QTest::newRow("centre") << 0 << 0 << false << QPoint(0, 0);
    QTest::newRow("centre flipped") << 0 << 0 << true << QPoint(0, 0);
    QTest::newRow("left and bottom edges") << 16383 << 16383 << false << QPoint(-960, -540);
    QTest::newRow("right and top edges") << 49153 << 49153 << false << QPoint(960, 540);
    QTest::newRow("right and top edges, signed") << -16383 << -16383 << false << QPoint(960, 540);
    QTest::newRow("edges flipped") << 16383 << 49153 << true << QPoint(960, -540);
    QTest::newRow("upper right quadrant") << 57344 << 57344 << false << QPoint(480, 270);
    QTest::newRow("upper left quadrant") << 8192 << -8192 << false << QPoint(-480, 270);
    QTest::newRow("lower left quadrant") << 8192 << 8192 << false << QPoint(-480, -270);
    QTest::newRow("lower right quadrant") << -8192 << 8192 << false << QPoint(480, -270);
    QTest::newRow("upper right quadrant flipped") << 57344 << 57344 << true << QPoint(-480, -270);
    QTest::newRow("lower left quadrant flipped") << 8192 << 8192 << true << QPoint(480, 270);
    // The first step off the centre is 6 pixels in pan and 4 in tilt. The rows show it at -102 pan
    // and at -126 or 137 tilt, depending on the side.
    QTest::newRow("first steps off the centre") << 65434 << 65410 << false << QPoint(6, 4);
    QTest::newRow("first steps, signed") << -102 << -126 << false << QPoint(6, 4);
    QTest::newRow("first steps flipped") << -102 << 65410 << true << QPoint(-6, -4);
    QTest::newRow("first steps the other side") << 102 << 137 << false << QPoint(-6, -4);
    // Words between the centre and the first step show at the nearer of the two.
    QTest::newRow("just off the centre, signed") << -60 << -70 << false << QPoint(6, 4);
    QTest::newRow("just off the centre, as sent") << 65476 << 65466 << false << QPoint(6, 4);
    QTest::newRow("just off the centre flipped") << -60 << 65466 << true << QPoint(-6, -4);
    QTest::newRow("just off the centre, positive") << 60 << 70 << false << QPoint(-6, -4);
    // Words nearer the centre than halfway to the first step show as 0. This holds for ±40, and
    // for -1, which is the same as 65535.
    QTest::newRow("nearer the centre") << -40 << 40 << false << QPoint(0, 0);
    QTest::newRow("one word off the centre") << -1 << 65535 << false << QPoint(0, 0);
    // Words past the edge words clamp to the edges. For example, 20000 pan gives -960 and -20000
    // gives 960.
    QTest::newRow("beyond the positive words") << 20000 << 30000 << false << QPoint(-960, -540);
    QTest::newRow("beyond the negative words") << 40000 << -20000 << false << QPoint(960, 540);
    // The rows show the words taken modulo 65536: 65536+57344 reads as 57344, which is 480, and
    // -65536 reads as 0.
    QTest::newRow("beyond 16 bits") << 65536 + 57344 << -65536 << false << QPoint(480, 0);
}

void TestValueConversions::eptPixels() {
    QFETCH(int, pan);
    QFETCH(int, tilt);
    QFETCH(bool, flipped);
    QFETCH(QPoint, pixels);
    QCOMPARE(eptPixelsOf(pan, tilt, flipped), pixels);
}

void TestValueConversions::eptWords_data() {
    // In the other direction the words always come back unsigned. 480 gives 57345, not the 57344
    // that `eptPixelsOf` maps to 480, because a pixel lands inside a step and is rounded to a
    // word.
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<int>("pan");
    QTest::addColumn<int>("tilt");

    QTest::newRow("centre") << QPoint(0, 0) << false << 0 << 0;
    QTest::newRow("centre flipped") << QPoint(0, 0) << true << 0 << 0;
    QTest::newRow("left and bottom edges") << QPoint(-960, -540) << false << 16383 << 16383;
    QTest::newRow("right and top edges") << QPoint(960, 540) << false << 49153 << 49153;
    QTest::newRow("right and top edges flipped") << QPoint(960, 540) << true << 16383 << 16383;
    QTest::newRow("upper right quadrant") << QPoint(480, 270) << false << 57345 << 57350;
    QTest::newRow("lower left quadrant") << QPoint(-480, -270) << false << 8192 << 8192;
    QTest::newRow("upper left quadrant flipped") << QPoint(-480, 270) << true << 57345 << 8192;
    QTest::newRow("first steps") << QPoint(6, 4) << false << 65434 << 65410;
    // 3 pixels is half of a 6-pixel pan step, so it goes to the first step's word 65434. -4 tilt
    // goes to the first step on the other side, 137.
    QTest::newRow("half a step rounds away from the centre")
        << QPoint(3, -4) << false << 65434 << 137;
    QTest::newRow("first steps flipped") << QPoint(6, 4) << true << 102 << 137;
}

void TestValueConversions::eptWords() {
    QFETCH(QPoint, pixels);
    QFETCH(bool, flipped);
    QFETCH(int, pan);
    QFETCH(int, tilt);
    const EptWords words = eptWordsOf(pixels.x(), pixels.y(), flipped);
    QCOMPARE(words.pan, pan);
    QCOMPARE(words.tilt, tilt);
}

// Every position the camera can take comes back to the same pixels, from the word as sent and
// from the signed word its reply decodes to.
void TestValueConversions::eptStepsRoundTrip() {
    // x covers every pan step from -960 to 960, and y covers 120 tilt steps each way. `int(step *
    // 4.5)` truncates toward zero, so step 1 gives 4, -1 gives -4 and 3 gives 13. The second
    // compare in each loop turns a word above 32767 into its signed form, for example 65434 into
    // -102.
    for (bool flipped : {false, true}) {
        for (int step = -160; step <= 160; ++step) {
            const int x = step * 6;
            const int pan = eptWordsOf(x, 0, flipped).pan;
            QCOMPARE(eptPixelsOf(pan, 0, flipped).x(), x);
            QCOMPARE(eptPixelsOf(pan - (pan > 32767 ? 65536 : 0), 0, flipped).x(), x);
        }
        for (int step = -120; step <= 120; ++step) {
            const int y = int(step * 4.5);
            const int tilt = eptWordsOf(0, y, flipped).tilt;
            QCOMPARE(eptPixelsOf(0, tilt, flipped).y(), y);
            QCOMPARE(eptPixelsOf(0, tilt - (tilt > 32767 ? 65536 : 0), flipped).y(), y);
        }
    }
}

// The appless main creates no application object, so the conversions under test must work without
// one.
QTEST_APPLESS_MAIN(TestValueConversions)
#include "tst_valueconversions.moc"
