/*
 * Checks stickSpeed's curve against fixed points: nothing up to 0.1 deflection, a flat 6 just past
 * it, then growth to 384 at full deflection. At every row the vertical value is 0.75 of the
 * horizontal one, the sign follows the deflection, and anything beyond ±1 reads as full.
 */
#include <QTest>

#include "control/stickspeed.h"

class TestStickSpeed : public QObject {
    Q_OBJECT

private slots:
    void curve_data();
    void curve();
};

void TestStickSpeed::curve_data() {
    QTest::addColumn<double>("deflection");
    QTest::addColumn<double>("horizontal");
    QTest::addColumn<double>("vertical");

    QTest::newRow("centre") << 0.0 << 0.0 << 0.0;
    QTest::newRow("0.05: below the step") << 0.05 << 0.0 << 0.0;
    QTest::newRow("0.1: at the step") << 0.1 << 0.0 << 0.0;
    QTest::newRow("just past the step") << 0.1000001 << 6.0 << 4.5;
    QTest::newRow("0.2: flat") << 0.2 << 6.0 << 4.5;
    QTest::newRow("0.35") << 0.35 << 9.0 << 6.75;
    QTest::newRow("0.5") << 0.5 << 18.0 << 13.5;
    QTest::newRow("0.9") << 0.9 << 240.0 << 180.0;
    QTest::newRow("full") << 1.0 << 384.0 << 288.0;
    QTest::newRow("-1.0 keeps the sign") << -1.0 << -384.0 << -288.0;
    QTest::newRow("-0.5") << -0.5 << -18.0 << -13.5;
    QTest::newRow("beyond full counts as full") << 1.7 << 384.0 << 288.0;
    QTest::newRow("beyond full negative") << -3.0 << -384.0 << -288.0;
}

void TestStickSpeed::curve() {
    QFETCH(double, deflection);
    QFETCH(double, horizontal);
    QFETCH(double, vertical);

    // QCOMPARE on doubles is fuzzy, so for example 0.35 must give 9.0 horizontally and 6.75
    // vertically to within that tolerance.
    QCOMPARE(stickSpeed(deflection, true), horizontal);
    QCOMPARE(stickSpeed(deflection, false), vertical);
}

QTEST_APPLESS_MAIN(TestStickSpeed)
#include "tst_stickspeed.moc"
