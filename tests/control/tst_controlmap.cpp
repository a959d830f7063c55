/*
 * Checks ControlMap's tables without SDL: the operation and mapped flag for each button, the
 * function and inversion for each axis, the 4096 dead zone, and the 400 to 406 range of push
 * operations. mapSetup fills the map for a kind, where 1 is VM and every other value is generic. A
 * refill must drop the entries left by the previous kind.
 */
#include <QTest>

#include "control/controlmap.h"

class TestControlMap : public QObject {
    Q_OBJECT

private slots:
    void buttons_data();
    void buttons();
    void axes_data();
    void axes();
    void refillLeavesNoEntryOfTheOtherKind();
    void pushRange_data();
    void pushRange();
};

void TestControlMap::buttons_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("op");
    QTest::addColumn<bool>("mapped");

    // An unmapped button reads operation 0; the generic table stops at 15 and the VM table at 28.
    QTest::newRow("generic 0: camera-recall modifier") << 0 << 0 << 404 << true;
    QTest::newRow("generic 1: none") << 0 << 1 << 0 << false;
    QTest::newRow("generic 2: none") << 0 << 2 << 0 << false;
    QTest::newRow("generic 7: aperture modifier") << 0 << 7 << 401 << true;
    QTest::newRow("generic 15: camera slot 1") << 0 << 15 << 200 << true;
    QTest::newRow("generic 16: beyond the table") << 0 << 16 << 0 << false;
    QTest::newRow("VM 0: preset 2") << 1 << 0 << 101 << true;
    QTest::newRow("VM 12: preset 1") << 1 << 12 << 100 << true;
    QTest::newRow("VM 25: exposure down") << 1 << 25 << 306 << true;
    QTest::newRow("VM 27: exposure down again") << 1 << 27 << 306 << true;
    QTest::newRow("VM 26: exposure up") << 1 << 26 << 307 << true;
    QTest::newRow("VM 28: exposure up again") << 1 << 28 << 307 << true;
    QTest::newRow("VM 29: beyond the table") << 1 << 29 << 0 << false;
    // Any kind other than 1 uses the generic table, but mapType still returns the number given.
    QTest::newRow("kind 7 is generic") << 7 << 0 << 404 << true;
    QTest::newRow("kind -1 is generic") << -1 << 3 << 301 << true;
}

void TestControlMap::buttons() {
    QFETCH(int, kind);
    QFETCH(int, button);
    QFETCH(int, op);
    QFETCH(bool, mapped);

    ControlMap map;
    map.mapSetup(kind);
    QCOMPARE(map.mapType(), kind);
    QCOMPARE(map.buttonOperation(button), op);
    QCOMPARE(map.buttonMapped(button), mapped);
}

void TestControlMap::axes_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("axis");
    QTest::addColumn<int>("function");
    QTest::addColumn<bool>("inverted");

    // X, Y, Z and S read 1000 to 1003, only Y is inverted, and S exists only in the VM map.
    QTest::newRow("generic X") << 0 << 0 << 1000 << false;
    QTest::newRow("generic Y inverted") << 0 << 1 << 1001 << true;
    QTest::newRow("generic Z") << 0 << 2 << 1002 << false;
    QTest::newRow("generic 3: none") << 0 << 3 << 0 << false;
    QTest::newRow("generic 4: none") << 0 << 4 << 0 << false;
    QTest::newRow("VM Y inverted") << 1 << 1 << 1001 << true;
    QTest::newRow("VM S") << 1 << 3 << 1003 << false;
    QTest::newRow("VM 4: none") << 1 << 4 << 0 << false;
}

void TestControlMap::axes() {
    QFETCH(int, kind);
    QFETCH(int, axis);
    QFETCH(int, function);
    QFETCH(bool, inverted);

    ControlMap map;
    map.mapSetup(kind);
    QCOMPARE(map.axisFunction(axis), function);
    QCOMPARE(map.axisInverted(axis), inverted);
    QCOMPARE(map.axisDeadZone(), 4096);
}

void TestControlMap::refillLeavesNoEntryOfTheOtherKind() {
    // A map that was never set up has no buttons and no axis functions.
    ControlMap map;
    QVERIFY(!map.buttonMapped(0));
    QCOMPARE(map.axisFunction(0), 0);

    map.mapSetup(0);
    // VM after generic, then generic again: VM button 16 and axis 3 must read 0 afterwards,
    // showing that the refill cleared them.
    map.mapSetup(1);
    QCOMPARE(map.buttonOperation(0), 101);
    map.mapSetup(0);
    QCOMPARE(map.buttonOperation(16), 0);
    QCOMPARE(map.axisFunction(3), 0);
}

void TestControlMap::pushRange_data() {
    QTest::addColumn<int>("op");
    QTest::addColumn<bool>("push");

    // Push operations are exactly 400 to 406; both ends and one past each end are checked.
    QTest::newRow("399") << 399 << false;
    QTest::newRow("400") << 400 << true;
    QTest::newRow("404") << 404 << true;
    QTest::newRow("406") << 406 << true;
    QTest::newRow("407") << 407 << false;
    QTest::newRow("303") << 303 << false;
}

void TestControlMap::pushRange() {
    QFETCH(int, op);
    QFETCH(bool, push);

    QCOMPARE(ControlMap().isPushOperation(op), push);
}

QTEST_APPLESS_MAIN(TestControlMap)
#include "tst_controlmap.moc"
