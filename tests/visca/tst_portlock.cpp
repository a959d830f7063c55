/*
 * Tests the lock files that portOpen keeps in the directory named by VELL_LOCK_DIR. init points
 * that variable at a fresh temporary directory, and cleanup restores it and kills any forked child
 * still running. The tests open the simulated camera's port with different lock files already in
 * place, then check the return code, the log, and the lock file's content and removal. Forked
 * children stand in for other programs that hold or once held the port.
 */
#include <QTest>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "linkfixture.h"
#include "logcapture.h"
#include "visca/portlock.h"
#include "visca/serialport.h"
#include "visca/viscacommands.h"

namespace {

// The content a lock file of this PID has: ten right-aligned digits and a newline.
QByteArray lockText(pid_t pid) {
    // Width 10 pads the PID on the left with spaces: PID 4321 gives six spaces, "4321" and a
    // newline, eleven bytes in all.
    return QStringLiteral("%1\n").arg(pid, 10).toLatin1();
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as empty, which never equals a lock text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestPortLock : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { viscaLogToQt(); }
    void init();
    void cleanup();
    void existingLock_data();
    void existingLock();
    void linkSharesTheDeviceLock();
    void failedOpenLeavesNoLock_data();
    void failedOpenLeavesNoLock();
    void unwritableDirectoryOpensWithoutLock();

private:
    // The lock file of the simulated camera's port in the test's lock directory.
    QString lockPathOf(const vellsim::SimCamera& sim) const;

    // A new directory for each test, so lock files from one test never reach the next.
    std::unique_ptr<QTemporaryDir> m_lockDir;
    // The variable's value before init, put back by cleanup.
    QByteArray m_savedLockDir;
    // A forked child that is still running, or -1 when there is none.
    pid_t m_child = -1;
};

void TestPortLock::init() {
    m_lockDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_lockDir->isValid());
    m_savedLockDir = qgetenv("VELL_LOCK_DIR");
    // The lock files the tests expect appear in the directory this variable names.
    qputenv("VELL_LOCK_DIR", m_lockDir->path().toLocal8Bit());
}

void TestPortLock::cleanup() {
    if (m_child > 0) {
        // SIGKILL ends even a paused child, and waitpid reaps it so it does not stay behind as a
        // zombie.
        kill(m_child, SIGKILL);
        waitpid(m_child, nullptr, 0);
        m_child = -1;
    }
    qputenv("VELL_LOCK_DIR", m_savedLockDir);
    m_lockDir.reset();
}

QString TestPortLock::lockPathOf(const vellsim::SimCamera& sim) const {
    // canonicalFilePath follows symbolic links, so the lock is named after the real device: a port
    // at /dev/pts/3 gives LCK..3.
    const QString device = QFileInfo(QString::fromStdString(sim.portPath())).canonicalFilePath();
    return m_lockDir->filePath(QStringLiteral("LCK..") + QFileInfo(device).fileName());
}

void TestPortLock::existingLock_data() {
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("logged");

    // holder chooses what lies in the lock file before the open. logged is text the log must
    // contain, and the empty text matches any log.
    QTest::newRow("no lock file") << "none" << true << "";
    QTest::newRow("another program holds the port") << "live" << false
                                                    << "is in use by another "
                                                       "program: PID ";
    QTest::newRow("stale lock of a process that is gone") << "dead" << true << "stale lock file";
    QTest::newRow("lock file naming no process") << "garbage" << false << "names no process";
}

void TestPortLock::existingLock() {
    QFETCH(QString, holder);
    QFETCH(bool, opens);
    QFETCH(QString, logged);
    vellsim::SimCamera sim;
    QVERIFY(sim.start());
    const QString lockPath = lockPathOf(sim);

    QByteArray before;
    if (holder == QLatin1String("live") || holder == QLatin1String("dead")) {
        // The child stands for another program: for live it pauses until cleanup kills it, and for
        // dead it exits at once.
        m_child = fork();
        QVERIFY(m_child >= 0);
        if (m_child == 0) {
            if (holder == QLatin1String("live"))
                pause();
            _exit(0);
        }
        // The lock names the child's PID. For dead the child is reaped next, so by the time the
        // port opens the lock names a process that has ended.
        before = lockText(m_child);
        if (holder == QLatin1String("dead")) {
            QCOMPARE(waitpid(m_child, nullptr, 0), m_child);
            // Cleared so that cleanup does not signal a PID that no longer belongs to a child of
            // this test.
            m_child = -1;
        }
    } else if (holder == QLatin1String("garbage")) {
        before = "not a pid\n";
    }
    // The none row leaves before empty, so no lock file is written.
    if (!before.isEmpty()) {
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }

    ViscaLink link{};
    const LogCapture log;
    const uint32_t result = portOpen(&link, sim.portPath().c_str());
    // errno is read at once, before the comparisons and log reads below can overwrite it.
    const int error = errno;
    // Here 0 marks success and 255 failure.
    QCOMPARE(result, opens ? 0u : 255u);
    QVERIFY2(log.text().contains(logged), qPrintable(log.text()));
    if (!opens) {
        QCOMPARE(error, EBUSY);
        if (holder == QLatin1String("live"))
            QVERIFY2(log.text().contains(QString::number(m_child)), qPrintable(log.text()));
        // A refused open leaves the existing lock byte for byte as it was.
        QCOMPARE(contentOf(lockPath), before);
        return;
    }
    // A successful open, including one over a stale lock, leaves a lock that names this process.
    QCOMPARE(contentOf(lockPath), lockText(getpid()));
    ViscaLink second{};
    // A second link in the same process is refused while the first holds the lock, and the lock
    // stays unchanged.
    QCOMPARE(portOpen(&second, sim.portPath().c_str()), 255u);
    QCOMPARE(contentOf(lockPath), lockText(getpid()));
    QCOMPARE(portClose(&link), 0u);
    QVERIFY(!QFile::exists(lockPath));
}

void TestPortLock::linkSharesTheDeviceLock() {
    // A symbolic link to a port (a by-id name, the simulated camera's --link) is the same port.
    vellsim::Options options;
    // The symbolic link sits inside the temporary directory, so it is removed along with it.
    options.linkPath = m_lockDir->filePath(QStringLiteral("cam0")).toStdString();
    vellsim::SimCamera sim(options);
    QVERIFY(sim.start());
    ViscaLink link{};
    QCOMPARE(portOpen(&link, options.linkPath.c_str()), 0u);
    QCOMPARE(contentOf(lockPathOf(sim)), lockText(getpid()));
    QVERIFY(!QFile::exists(m_lockDir->filePath(QStringLiteral("LCK..cam0"))));
    const ViscaCamera camera{1, 0, 0, 0, 0};
    // An exchange through the link opened by its symbolic name shows that the port really works.
    QCOMPARE(interfaceClear(&link, &camera), 0u);
    QCOMPARE(portClose(&link), 0u);
    QVERIFY(!QFile::exists(lockPathOf(sim)));
}

void TestPortLock::failedOpenLeavesNoLock_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("not a terminal") << "/dev/null";
    QTest::newRow("no such port") << "/dev/vell-no-such-port";
}

void TestPortLock::failedOpenLeavesNoLock() {
    QFETCH(QString, path);
    ViscaLink link{};
    QCOMPARE(portOpen(&link, path.toLocal8Bit().constData()), 255u);
    // After either failure the lock directory holds no file at all.
    QCOMPARE(QDir(m_lockDir->path()).entryList(QDir::Files), QStringList());
}

void TestPortLock::unwritableDirectoryOpensWithoutLock() {
    // A user outside the lock group still gets the port, with flock and TIOCEXCL; said once.
    const QString missing = m_lockDir->filePath(QStringLiteral("missing"));
    qputenv("VELL_LOCK_DIR", missing.toLocal8Bit());
    LinkFixture fixture;
    const LogCapture log;
    QVERIFY2(fixture.start(), qPrintable(fixture.error()));
    // Closing and reopening makes a second open, so the count below shows that the warning is
    // given once across both opens.
    QCOMPARE(portClose(&fixture.link), 0u);
    QCOMPARE(portOpen(&fixture.link, fixture.sim().portPath().c_str()), 0u);
    QCOMPARE(
        log.text().count(QStringLiteral("serial lock directory %1 is not writable").arg(missing)),
        1);
    ViscaLink second{};
    // No lock file could be written, yet the second opener is still refused.
    QCOMPARE(portOpen(&second, fixture.sim().portPath().c_str()), 255u);
}

QTEST_GUILESS_MAIN(TestPortLock)
#include "tst_portlock.moc"
