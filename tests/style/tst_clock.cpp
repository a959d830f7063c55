/*
 * Checks the clock helpers from style/clock.h. The free microsecond and millisecond readings must
 * never go backwards across many back-to-back reads. A KEZTimer stopwatch must read zero before
 * start(), and after a 300 ms sleep it must report elapsed time in the unit its constructor
 * argument selects, compared against a QElapsedTimer started just after it.
 */
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include "style/clock.h"

class TestClock : public QObject {
    Q_OBJECT
private slots:
    void readingsNeverDecrease() {
        uint64_t lastUs = clockMicroseconds();
        uint64_t lastMs = clockMilliseconds();
        for (int i = 0; i < 200000; ++i) {
            const uint64_t us = clockMicroseconds();
            const uint64_t ms = clockMilliseconds();
            QVERIFY2(us >= lastUs, "microsecond clock went backwards");
            QVERIFY2(ms >= lastMs, "millisecond clock went backwards");
            lastUs = us;
            lastMs = ms;
        }
    }

    void stopwatchBeforeStartIsZero() {
        QCOMPARE(KEZTimer(0).elapsed(), 0u);
        QCOMPARE(KEZTimer(1).elapsed(), 0u);
    }

    void stopwatchUnits_data() {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("perMillisecond");
        QTest::newRow("milliseconds") << 0 << 1.0;
        QTest::newRow("microseconds") << 1 << 1000.0;
    }

    void stopwatchUnits() {
        QFETCH(int, unit);
        QFETCH(double, perMillisecond);
        KEZTimer timer(unit);
        QElapsedTimer reference;
        timer.start();
        reference.start();
        QThread::msleep(300);
        // Dividing by the row's ticks per millisecond brings both units to milliseconds; for
        // example, a microsecond stopwatch reading 300400 becomes 300.4.
        const double measured = timer.elapsed() / perMillisecond;
        const double expected = reference.elapsed();
        // The reference is read after the stopwatch, so it may only be the larger of the two.
        QVERIFY2(
            measured >= 300 && measured <= expected + 1,
            qPrintable(QString("measured %1 ms, reference %2 ms").arg(measured).arg(expected)));
    }
};

QTEST_APPLESS_MAIN(TestClock)
#include "tst_clock.moc"
