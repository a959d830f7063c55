/*
 * Exercises the serial port layer's open, read, close and sleep calls against the simulated camera
 * and against bare pseudo-terminals, checking both return codes and log text. A failure is
 * expected as 255, with the link's handle left at 0. Timing checks measure with QElapsedTimer and
 * accept a window rather than an exact value. Cases that need another user fork a child, then
 * collect its verdict through the exit status and its log lines through a pipe.
 */
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "linkfixture.h"
#include "logcapture.h"
#include "visca/serialport.h"
#include "visca/viscacommands.h"
#include "visca/viscalog.h"
#include "wirehex.h"

class TestSerialPort : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { viscaLogToQt(); }
    void openFails_data();
    void openFails();
    void permissionDeniedSaysSo();
    void heldPortRefused();
    void closeTwice();
    void openDiscardsStaleBytes();
    void readTimesOut();
    void unpluggedLineFailsAtOnce();
    void hangupDuringExchangeFailsAtOnce();
    void microSleepRounding_data();
    void microSleepRounding();
};

void TestSerialPort::openFails_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("logged");

    // Each failure's log must at least name the path it tried.
    QTest::newRow("no such port") << "/dev/vell-no-such-port"
                                  << "/dev/vell-no-such-port";
    QTest::newRow("not a terminal") << "/dev/null"
                                    << "/dev/null";
    QTest::newRow("directory") << "/dev"
                               << "/dev";
}

void TestSerialPort::openFails() {
    QFETCH(QString, path);
    QFETCH(QString, logged);

    ViscaLink link{};
    const LogCapture log;
    QCOMPARE(portOpen(&link, path.toUtf8().constData()), 255u);
    // A failed open leaves the handle at 0, the same value closeTwice treats as not open.
    QCOMPARE(link.handle, ViscaPortHandle{0});
    QVERIFY2(log.text().contains(logged), qPrintable(log.text()));
}

namespace {

// The pipe's write end in the forked child. It is a global because a log hook is a plain function
// that takes no context argument.
int logPipe = -1;

void logToPipe(ViscaLogLevel, const char* text) {
    // A short or failed write only shortens the text the parent checks, so the result is ignored.
    const ssize_t written = write(logPipe, text, std::strlen(text));
    (void)written;
}

}  // namespace

void TestSerialPort::permissionDeniedSaysSo() {
    // A terminal owned by root and closed to others; a child that gives up root tries it.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    const QByteArray path = ptsname(master);
    // Mode 0600 gives access to the owner alone.
    QVERIFY(chmod(path.constData(), 0600) == 0);
    int pipeEnds[2];
    // The child's log lines reach the parent through this pipe.
    QVERIFY(pipe(pipeEnds) == 0);

    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        close(pipeEnds[0]);
        logPipe = pipeEnds[1];
        // The group is set before the user because, once the user ID is dropped, the process may
        // no longer change its group. Exit code 2 marks that step failing.
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(2);
        }
        viscaLogHookSet(logToPipe);
        ViscaLink link{};
        // A probe only looks: its refusal is not the user's to mend, so it gives no hint.
        const bool quietFailed = portOpenQuiet(&link, path.constData()) == 255;
        // The marker splits the log into what the quiet open wrote and what the full open wrote.
        logToPipe(ViscaLogDebug, "-- quiet above --");
        // Exit 0 only when both opens failed and the handle stayed 0; any other outcome exits 1.
        _exit(quietFailed && portOpen(&link, path.constData()) == 255 && link.handle == 0 ? 0 : 1);
    }
    // The parent must close its copy of the write end, otherwise read below never sees end of file
    // and the loop never ends.
    close(pipeEnds[1]);
    QByteArray logged;
    char buffer[256];
    // Reads until end of file, which comes once the child has exited and its write end is closed.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        logged.append(buffer, static_cast<int>(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    close(master);
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the open did not fail cleanly");
    const int marker = logged.indexOf("-- quiet above --");
    QVERIFY2(marker >= 0, logged.constData());
    // The quiet part ends before the marker, and the loud part starts at it.
    const QByteArray quiet = logged.left(marker);
    const QByteArray loud = logged.mid(marker);
    QVERIFY2(!quiet.contains("dialout") && !quiet.contains("permission denied"),
             logged.constData());
    QVERIFY2(loud.contains("permission denied") && loud.contains("dialout group") &&
                 loud.contains("udev rule") && loud.contains(path),
             logged.constData());
}

void TestSerialPort::heldPortRefused() {
    LinkFixture fixture;
    QVERIFY2(fixture.start(), qPrintable(fixture.error()));
    const std::string path = fixture.sim().portPath();

    // Tests run as root, which TIOCEXCL lets through: the lock must refuse the second opener.
    ViscaLink second{};
    {
        const LogCapture log;
        QCOMPARE(portOpen(&second, path.c_str()), 255u);
        QCOMPARE(second.handle, ViscaPortHandle{0});
        // The refused open names its reason in the log.
        QVERIFY2(log.text().contains("in use by another program"), qPrintable(log.text()));
    }

    // Once the first link lets go, the port opens again and works.
    QCOMPARE(portClose(&fixture.link), 0u);
    // The same link struct, reused after its refused open, now opens the port.
    QCOMPARE(portOpen(&second, path.c_str()), 0u);
    QCOMPARE(interfaceClear(&second, &fixture.camera), 0u);
    QCOMPARE(portClose(&second), 0u);
}

void TestSerialPort::openDiscardsStaleBytes() {
    // A reply left over from an earlier session must not answer the first packet of this one.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    const QByteArray path = ptsname(master);
    // Bytes written to the master before the slave is opened wait in the terminal's input queue.
    const uint8_t stale[] = {0x90, 0x60, 0x41, 0xFF};
    QCOMPARE(write(master, stale, sizeof stale), ssize_t(sizeof stale));

    ViscaLink link{};
    QCOMPARE(portOpen(&link, path.constData()), 0u);
    const uint8_t fresh[] = {0x90, 0x51, 0xFF};
    QCOMPARE(write(master, fresh, sizeof fresh), ssize_t(sizeof fresh));
    QByteArray read;
    // Starting at 0 makes the loop run at least once; it then reads one byte at a time until the
    // terminator FF.
    for (uint8_t byte = 0; byte != 0xFF;) {
        QCOMPARE(portRead(link.handle, &byte), 0u);
        read.append(char(byte));
    }
    // Only the fresh packet arrives, so the four stale bytes were dropped during portOpen.
    QCOMPARE(wireHex(read), QStringLiteral("90 51 FF"));
    QCOMPARE(portClose(&link), 0u);
    close(master);
}

void TestSerialPort::closeTwice() {
    LinkFixture fixture;
    QVERIFY2(fixture.start(), qPrintable(fixture.error()));
    const ViscaPortHandle handle = fixture.link.handle;

    QCOMPARE(portClose(&fixture.link), 0u);
    // Closing resets the handle to 0, so the second close below has nothing to close and returns
    // 255.
    QCOMPARE(fixture.link.handle, ViscaPortHandle{0});
    QCOMPARE(portClose(&fixture.link), 255u);
    // The descriptor really went away: the old handle no longer reaches a port.
    uint8_t byte = 0;
    // The old descriptor number is closed, so a read through it fails.
    QCOMPARE(portRead(handle, &byte), 255u);

    ViscaLink never{};
    // A link that was never opened has handle 0 and is refused the same way.
    QCOMPARE(portClose(&never), 255u);
}

void TestSerialPort::readTimesOut() {
    vellsim::Options options;
    // A silent camera never answers, so the read can end only by timing out.
    options.silent = true;
    LinkFixture fixture(options);
    QVERIFY2(fixture.start(), qPrintable(fixture.error()));

    QElapsedTimer timer;
    timer.start();
    uint8_t byte = 0;
    QCOMPARE(portRead(fixture.link.handle, &byte), 255u);
    const qint64 elapsed = timer.elapsed();
    // The window takes a timeout a little above two seconds plus scheduling delay, and rejects a
    // wait of three seconds or more.
    QVERIFY2(elapsed >= 2050 && elapsed < 3000, qPrintable(QString::number(elapsed)));
}

void TestSerialPort::unpluggedLineFailsAtOnce() {
    LinkFixture fixture;
    QVERIFY2(fixture.start(), qPrintable(fixture.error()));
    // After unplugging, a raw read and a full command must both fail well inside the read timeout
    // measured in readTimesOut.
    fixture.sim().unplug();

    QElapsedTimer timer;
    timer.start();
    uint8_t byte = 0;
    QCOMPARE(portRead(fixture.link.handle, &byte), 255u);
    QCOMPARE(doZoomStop(&fixture.link, &fixture.camera), 255u);
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
}

void TestSerialPort::hangupDuringExchangeFailsAtOnce() {
    vellsim::Options options;
    options.hangupAfter = 1;
    options.replyDelayMs = 200;
    LinkFixture fixture(options);
    QVERIFY2(fixture.start(), qPrintable(fixture.error()));
    // The camera acknowledges late and then drops the line while the link waits for completion.
    fixture.script({QStringLiteral("90 41 FF")});

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(doZoomStop(&fixture.link, &fixture.camera), 255u);
    // 0x40 is the acknowledge byte 41 without its socket number 1, so the acknowledge had arrived
    // before the line dropped.
    QCOMPARE(fixture.link.replyType, 0x40);
    // Far below the read timeout, so the hang-up was noticed without waiting the timeout out.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
}

void TestSerialPort::microSleepRounding_data() {
    QTest::addColumn<uint32_t>("microseconds");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<qint64>("atLeastUs");
    QTest::addColumn<qint64>("belowUs");

    // Whole milliseconds only: 999 us rounds down to no sleep at all.
    QTest::newRow("999 us is no sleep") << 999u << 100 << qint64(0) << qint64(99900);
    // 20 sleeps of 1999 us must take at least 20000 us, one millisecond each, and under 39980 us,
    // the unrounded total.
    QTest::newRow("1999 us is 1 ms") << 1999u << 20 << qint64(20000) << qint64(39980);
    // One long sleep must last at least 500 ms and less than a second.
    QTest::newRow("500 ms") << 500000u << 1 << qint64(500000) << qint64(1000000);
}

void TestSerialPort::microSleepRounding() {
    QFETCH(uint32_t, microseconds);
    QFETCH(int, repeat);
    QFETCH(qint64, atLeastUs);
    QFETCH(qint64, belowUs);

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeat; ++i) {
        microSleep(microseconds);
    }
    // Nanoseconds divided by 1000 give microseconds, the unit of the row bounds.
    const qint64 elapsed = timer.nsecsElapsed() / 1000;
    QVERIFY2(elapsed >= atLeastUs && elapsed < belowUs, qPrintable(QString::number(elapsed)));
}

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
