/*
 * Tests valueText, which turns a slider position and kind into the handle and status text, and
 * zoomMagnification, the zoom curves behind it. Kinds 0 to 2 are zoom, 3 iris, 4 bright, 5 gain, 6
 * focus and 7 the mini slider with no text. Kinds outside these, and values past a table, print
 * the bare number. The curve tests check that each curve passes through its fixed points and rises
 * smoothly at every integer position.
 */
#include "widgets/valuetext.h"

#include <QTest>

#include <climits>
#include <cmath>

class TestValueText : public QObject {
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void curvesMeetTheirPoints_data();
    void curvesMeetTheirPoints();
    void curvesRiseSteadily_data();
    void curvesRiseSteadily();
};

void TestValueText::text_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zoom wide end") << 0 << 0 << "1.0x";
    QTest::newRow("zoom 2x") << 5656 << 0 << "2.0x";
    QTest::newRow("zoom between points") << 8192 << 0 << "3.2x";
    QTest::newRow("zoom optical end") << 16384 << 0 << "12.0x";
    // From 100x upward the decimal is dropped: 28737 gives 99.9x, but 28741 gives 100x.
    QTest::newRow("digital zoom end, no decimal") << 31424 << 2 << "144x";
    // Kind 0 past its optical end follows the digital curve, giving the same text as kind 2.
    QTest::newRow("optical kind shares the digital curve") << 31424 << 0 << "144x";
    QTest::newRow("digital zoom 90x") << 28000 << 2 << "90.4x";
    QTest::newRow("just below 100x keeps a decimal") << 28737 << 2 << "99.9x";
    QTest::newRow("just above 100x is whole") << 28741 << 2 << "100x";
    // Past the last curve point the magnification keeps growing: 40000 gives 431x.
    QTest::newRow("beyond the last point") << 40000 << 0 << "431x";
    QTest::newRow("super zoom end") << 22976 << 1 << "20.0x";
    QTest::newRow("super zoom own curve") << 8192 << 1 << "3.8x";

    QTest::newRow("iris closed") << 0 << 3 << "Close";
    QTest::newRow("iris f14") << 1 << 3 << "f14";
    QTest::newRow("iris f9.6") << 3 << 3 << "f9.6";
    QTest::newRow("iris fully open") << 13 << 3 << "f1.8";
    // Past the iris table, and for negative values, the raw position is printed.
    QTest::newRow("iris past the table") << 14 << 3 << "14";
    QTest::newRow("iris negative") << -1 << 3 << "-1";

    QTest::newRow("bright closed") << 0 << 4 << "Close";
    QTest::newRow("bright 14") << 1 << 4 << "f14/0dB";
    QTest::newRow("bright 2.0") << 12 << 4 << "f2.0/0dB";
    QTest::newRow("bright fully open") << 13 << 4 << "f1.8/0dB";
    QTest::newRow("bright first added gain") << 14 << 4 << "f1.8/3dB";
    QTest::newRow("bright end") << 28 << 4 << "f1.8/45dB";

    QTest::newRow("gain 0") << 0 << 5 << "0dB";
    QTest::newRow("gain 18") << 6 << 5 << "18dB";
    QTest::newRow("gain end") << 11 << 5 << "33dB";
    QTest::newRow("gain past the table") << 12 << 5 << "12";
    QTest::newRow("gain negative") << -1 << 5 << "-1";

    QTest::newRow("focus near end") << 0 << 6 << "10mm";
    QTest::newRow("focus middle") << 28672 << 6 << "755mm";
    QTest::newRow("focus just short of infinity") << 57343 << 6 << "1500mm";
    // Only the very top position reads as infinity (U+221E); one step below still reads 1500mm.
    QTest::newRow("focus at infinity") << 57344 << 6 << "\u221E";

    QTest::newRow("mini slider has no text") << 3 << 7 << "";
    QTest::newRow("no kind yet") << 5 << -1 << "5";
    QTest::newRow("kind above the table") << 5 << 9 << "5";
    // An unknown kind prints the number as it is, even INT_MIN.
    QTest::newRow("unknown kind, extreme value") << INT_MIN << 8 << QString::number(INT_MIN);
}

void TestValueText::text() {
    QFETCH(int, value);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    QCOMPARE(valueText(value, kind), expected);
}

// Kinds 0, 1 and 2 share the points 1x, 2x and 12x at 0, 5656 and 16384. After that the first
// curve ends at 144x and the second at 20x. Past its end each curve is the bare power of two:
// 40000 * 0.000218809 = 8.752, and 2^8.752 is about 431.2, which matches the "431x" text row.
void TestValueText::curvesMeetTheirPoints_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("factor");

    for (int kind : {0, 1, 2}) {
        QTest::addRow("kind %d at 0", kind) << 0 << kind << 1.0;
        QTest::addRow("kind %d at 5656", kind) << 5656 << kind << 2.0;
        QTest::addRow("kind %d at 16384", kind) << 16384 << kind << 12.0;
    }
    QTest::newRow("first curve end") << 31424 << 0 << 144.0;
    QTest::newRow("other kinds take the first curve") << 31424 << 6 << 144.0;
    QTest::newRow("second curve end") << 22976 << 1 << 20.0;
    QTest::newRow("first curve past its end is the bare power")
        << 40000 << 2 << std::exp2(40000 * 0.000218809);
    // 30000 * 0.0001758597 = 5.276, and 2^5.276 is about 38.7.
    QTest::newRow("second curve past its end is the bare power")
        << 30000 << 1 << std::exp2(30000 * 0.0001758597);
}

void TestValueText::curvesMeetTheirPoints() {
    QFETCH(int, position);
    QFETCH(int, kind);
    QFETCH(double, factor);
    const double m = zoomMagnification(position, kind);
    // The tolerance is 1e-9, so a failure prints both values to 15 significant digits.
    QVERIFY2(
        std::abs(m - factor) < 1e-9,
        qPrintable(QStringLiteral("got %1, want %2").arg(m, 0, 'g', 15).arg(factor, 0, 'g', 15)));
}

// Each curve is walked from 0 to its last point: kind 2 to 31424, kind 1 to 22976.
void TestValueText::curvesRiseSteadily_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("end");
    QTest::newRow("first curve") << 2 << 31424;
    QTest::newRow("second curve") << 1 << 22976;
}

// A wrong correction between two points shows as a jump or a dip somewhere along the travel.
void TestValueText::curvesRiseSteadily() {
    QFETCH(int, kind);
    QFETCH(int, end);
    double previous = zoomMagnification(0, kind);
    // At every integer position the magnification must be strictly above the one before, and by
    // less than 0.05.
    for (int x = 1; x <= end; ++x) {
        const double m = zoomMagnification(x, kind);
        QVERIFY2(m > previous && m - previous < 0.05,
                 qPrintable(QStringLiteral("at %1: %2 after %3").arg(x).arg(m).arg(previous)));
        previous = m;
    }
}

// Only free functions are tested, so no application object is needed.
QTEST_APPLESS_MAIN(TestValueText)
#include "tst_valuetext.moc"
