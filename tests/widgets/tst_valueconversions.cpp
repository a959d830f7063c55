/*
 * Checks the pane's conversions from camera values to slider positions for iris, bright, gain and
 * focus, and the shutter text, including clamping at both ends and at INT_MIN and INT_MAX.
 * checkConversion also passes each position through valueText for its kind, since that is the text
 * shown for it. The functions need no widgets, so the tests run without an application object.
 */
#include "panes/valueconversions.h"
#include "widgets/valuetext.h"

#include <QtTest>

#include <climits>

namespace {

void addConversionColumns() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
}

// The status line shows valueText(conversion(v), kind), so the text is checked along with it.
void checkConversion(int (*conversion)(int), int kind) {
    // Reads the current row of whichever test calls it, so that test's data function must have
    // called addConversionColumns.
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
};

void TestValueConversions::iris_data() {
    addConversionColumns();

    // Camera values up to 5 map to position 1 and 6 maps to position 2. From 17 upward everything
    // maps to 13 (f1.8), and anything at or below 0 maps to 0 ("Close").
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
    checkConversion(irisIndexOf, 3);
}

// Every camera value stored in irisTable must map back to its own index, so table entries and
// their lookup cannot drift apart.
void TestValueConversions::irisTableRoundTrips() {
    for (int position = 0; position < int(irisTable.size()); ++position) {
        QCOMPARE(irisIndexOf(irisTable[position]), position);
    }
}

void TestValueConversions::bright_data() {
    addConversionColumns();

    // Position is the camera value less 4, clamped to 0..28: 5 gives 1, 17 gives 13, 20 gives 16,
    // and 32 and above give 28.
    QTest::newRow("below the first step") << 3 << 0 << "Close";
    QTest::newRow("closed") << 4 << 0 << "Close";
    QTest::newRow("first step") << 5 << 1 << "14/0";
    QTest::newRow("fully open") << 17 << 13 << "1.8/0";
    QTest::newRow("gain added") << 20 << 16 << "1.8/9";
    QTest::newRow("top") << 32 << 28 << "1.8/45";
    QTest::newRow("past the top") << 40 << 28 << "1.8/45";
    QTest::newRow("extreme low") << INT_MIN << 0 << "Close";
    QTest::newRow("extreme high") << INT_MAX << 28 << "1.8/45";
}

void TestValueConversions::bright() {
    checkConversion(brightIndexOf, 4);
}

void TestValueConversions::gain_data() {
    addConversionColumns();

    // Camera value 1 is the lowest gain, so the position is the value less 1, clamped to 0..11; 0
    // also gives 0.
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

    // The direction is reversed: position is 57344 minus the camera value, clamped, so 1000 gives
    // 56344.
    QTest::newRow("camera zero is the far end") << 0 << 57344 << "1500";
    QTest::newRow("camera top is the near end") << 57344 << 0 << "10";
    QTest::newRow("past the top") << 60000 << 0 << "10";
    QTest::newRow("negative") << -1 << 57344 << "1500";
    QTest::newRow("between") << 1000 << 56344 << "1474";
    QTest::newRow("extreme low") << INT_MIN << 57344 << "1500";
}

void TestValueConversions::focus() {
    checkConversion(focusPositionOf, 6);
}

void TestValueConversions::shutter_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    // The shutter text comes straight from the camera value, clamped to the first entry (0) and
    // the last (21).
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

QTEST_APPLESS_MAIN(TestValueConversions)
#include "tst_valueconversions.moc"
