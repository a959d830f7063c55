/*
 * Tests JogController, a 364 by 27 pixel zoom strip with its dead zone in the middle, wide arrows
 * to the left and tele arrows to the right. Positions map to a (speed, state) pair, where state 0
 * is stop, 1 is wide and 2 is tele. A short click latches a direction, while a hold lasts until
 * release. Drags emit one jogStateChanged per change, setters clamp the speed, and only the left
 * button drives. A release that is lost ends the motion as a hold would. Painting is checked by
 * comparing grabs against an unlit strip.
 */
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "widgets/jogcontroller.h"

using Hit = QPair<int, int>;
// Lets the pair be used as a QTest data column.
Q_DECLARE_METATYPE(Hit)

class TestJogController : public QObject {
    Q_OBJECT

private slots:
    void hitTest_data();
    void hitTest();
    void clickLatchesHoldIsMomentary();
    void holdOverDeadZoneStillSignalsStop();
    void dragAcrossSignalsEachChangeOnce();
    void outsideSetsClampAndSignal();
    void onlyTheLeftButtonDrives();
    void lostReleaseEndsAsAHold_data();
    void lostReleaseEndsAsAHold();
    void paintingLightsArrowsUpToTheSpeed_data();
    void paintingLightsArrowsUpToTheSpeed();

private:
    // Every pixel position in the tests assumes this size, which puts the centre at x 182.
    static void strip(JogController& jog) { jog.resize(364, 27); }
};

void TestJogController::hitTest_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<Hit>("hit");
    // Dead zone at x 175 and x 193. Tele starts at 194, its first arrow runs to 205, and 206 is
    // speed 1. Wide starts at 169, and 156 is speed 1.
    QTest::newRow("left of centre, dead zone") << 175 << Hit(0, 0);
    QTest::newRow("right of centre, dead zone") << 193 << Hit(0, 0);
    QTest::newRow("first tele") << 194 << Hit(0, 2);
    QTest::newRow("end of first tele arrow") << 205 << Hit(0, 2);
    QTest::newRow("second tele arrow") << 206 << Hit(1, 2);
    QTest::newRow("first wide") << 169 << Hit(0, 1);
    QTest::newRow("second wide") << 156 << Hit(1, 1);
    QTest::newRow("far right") << 363 << Hit(7, 2);
    QTest::newRow("far left") << 0 << Hit(7, 1);
}

void TestJogController::hitTest() {
    QFETCH(int, x);
    QFETCH(Hit, hit);
    JogController jog;
    strip(jog);
    QCOMPARE(jog.hitTest(x), hit);
}

void TestJogController::clickLatchesHoldIsMomentary() {
    JogController jog;
    strip(jog);
    QSignalSpy changes(&jog, &JogController::jogStateChanged);
    QTest::mousePress(&jog, Qt::LeftButton, {}, QPoint(360, 10));
    QTest::mouseRelease(&jog, Qt::LeftButton, {}, QPoint(360, 10));
    // A quick click emits once, (7, 2), and the release leaves the state latched at 2.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0), QVariantList({7, 2}));
    QCOMPARE(jog.jogState(), 2);

    changes.clear();
    QTest::mousePress(&jog, Qt::LeftButton, {}, QPoint(5, 10));
    // A quarter of a second makes a hold, whatever the machine's load.
    QTest::qWait(300);
    QTest::mouseRelease(&jog, Qt::LeftButton, {}, QPoint(5, 10));
    // A hold emits the press's (7, 1) and then the release's stop.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.at(0), QVariantList({7, 1}));
    QCOMPARE(changes.at(1), QVariantList({0, 0}));
    QCOMPARE(jog.jogState(), 0);
    QCOMPARE(jog.jogSpeed(), 0);
}

void TestJogController::holdOverDeadZoneStillSignalsStop() {
    JogController jog;
    strip(jog);
    QSignalSpy changes(&jog, &JogController::jogStateChanged);
    // Pressing in the dead zone changes nothing, yet the release after a hold still emits one
    // stop.
    QTest::mousePress(&jog, Qt::LeftButton, {}, QPoint(182, 10));
    QTest::qWait(300);
    QTest::mouseRelease(&jog, Qt::LeftButton, {}, QPoint(182, 10));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0), QVariantList({0, 0}));
}

void TestJogController::dragAcrossSignalsEachChangeOnce() {
    JogController jog;
    strip(jog);
    QSignalSpy changes(&jog, &JogController::jogStateChanged);
    QTest::mousePress(&jog, Qt::LeftButton, {}, QPoint(0, 10));
    for (int x = 1; x < 364; ++x) {
        // The move carries LeftButton among its held buttons, so the strip treats it as a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 10), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&jog, &move);
    }
    // Wide 7 down to 0, the dead zone, then tele 0 up to 7.
    QCOMPARE(changes.count(), 17);
    for (int i = 1; i < changes.count(); ++i) {
        QVERIFY2(changes.at(i) != changes.at(i - 1), qPrintable(QString::number(i)));
    }
    QCOMPARE(changes.at(8), QVariantList({0, 0}));
    QCOMPARE(changes.last(), QVariantList({7, 2}));
}

void TestJogController::outsideSetsClampAndSignal() {
    JogController jog;
    QSignalSpy changes(&jog, &JogController::jogStateChanged);
    jog.jogSpeedSet(12);
    QCOMPARE(jog.jogSpeed(), 7);
    jog.jogSpeedSet(-3);
    QCOMPARE(jog.jogSpeed(), 0);
    jog.jogSpeedSet(0);
    jog.jogStateSet(1);
    jog.jogStateSet(1);
    // 12 is clamped to 7 and -3 to 0, one signal each. Setting 0 again changes nothing, the first
    // state 1 emits, and the repeat does not.
    QCOMPARE(changes.count(), 3);
    QCOMPARE(changes.last(), QVariantList({0, 1}));
}

void TestJogController::onlyTheLeftButtonDrives() {
    JogController jog;
    strip(jog);
    QSignalSpy changes(&jog, &JogController::jogStateChanged);
    // A press with the right or middle button at a tele position must neither latch nor start a
    // hold.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(&jog, button, {}, QPoint(360, 10));
        // The menu the right button opens takes the release; the pointer moves on.
        QMouseEvent move(QEvent::MouseMove, QPointF(300, 10), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&jog, &move);
        QTest::mouseRelease(&jog, button, {}, QPoint(300, 10));
    }
    QVERIFY(changes.isEmpty());
    QCOMPARE(jog.jogState(), 0);
}

void TestJogController::lostReleaseEndsAsAHold_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("move without a button") << "move";
    QTest::newRow("window deactivated") << "deactivate";
    QTest::newRow("strip hidden") << "hide";
}

void TestJogController::lostReleaseEndsAsAHold() {
    QFETCH(QString, how);
    QWidget window;
    window.resize(400, 60);
    auto* jog = new JogController(&window);
    strip(*jog);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy changes(jog, &JogController::jogStateChanged);
    // A quick click would latch; here the release never comes.
    QTest::mousePress(jog, Qt::LeftButton, {}, QPoint(360, 10));
    QCOMPARE(jog->jogState(), 2);
    if (how == "move") {
        // A move with no button held shows the button was released elsewhere.
        QMouseEvent move(QEvent::MouseMove, QPointF(300, 10), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(jog, &move);
    } else if (how == "deactivate") {
        QWidget dialog;
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    } else {
        jog->hide();
    }
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.last(), QVariantList({0, 0}));
    QCOMPARE(jog->jogState(), 0);
    // The release that comes late, or never, changes nothing more.
    QTest::mouseRelease(jog, Qt::LeftButton, {}, QPoint(360, 10));
    QCOMPARE(changes.count(), 2);
}

void TestJogController::paintingLightsArrowsUpToTheSpeed_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("speed");
    QTest::newRow("stopped") << 0 << 3;
    QTest::newRow("tele 0") << 2 << 0;
    QTest::newRow("tele 7") << 2 << 7;
    QTest::newRow("wide 3") << 1 << 3;
}

void TestJogController::paintingLightsArrowsUpToTheSpeed() {
    QFETCH(int, state);
    QFETCH(int, speed);
    JogController jog;
    strip(jog);
    jog.jogSpeedSet(speed);
    jog.jogStateSet(state);
    JogController dark;
    strip(dark);
    const QImage shown = jog.grab().toImage();
    const QImage unlit = dark.grab().toImage();
    // A picture is lit where the strip differs from one with every picture off.
    auto lit = [&](int left, int top, int width, int height) {
        return shown.copy(left, top, width, height) != unlit.copy(left, top, width, height);
    };
    const int arrowW = QImage(QStringLiteral(":/media/zoom_arrow_left_off.png")).width();
    const int centreW = QImage(QStringLiteral(":/media/zoom_arrow_icon_off.png")).width();
    for (int i = 0; i < 8; ++i) {
        // Tele arrow i starts at x 182 + 11 + 13·i, so arrow 0 starts at 193. Wide arrow i ends 13
        // + 13·i left of centre. Arrows 0 through speed light in the active direction, so speed 0
        // still lights one arrow.
        QCOMPARE(lit(182 + 11 + 13 * i, 5, arrowW, 17), state == 2 && i <= speed);
        QCOMPARE(lit(182 - 13 - 13 * i - arrowW, 5, arrowW, 17), state == 1 && i <= speed);
    }
    // The centre picture lights whenever the strip is not stopped.
    QCOMPARE(lit((364 - centreW) / 2, 0, centreW, 27), state != 0);
}

// Widgets need a full GUI application.
QTEST_MAIN(TestJogController)
#include "tst_jogcontroller.moc"
