/*
 * Tests the application shell: the style-sheet rewrite of KezApplication::programStyleSheet on
 * literal sheets and on the compiled-in slate sheet, the form of the scanning status dialog, the
 * rotating log installed by AppLog, and the program's ending on quit signals. The last test runs
 * the built program as a child process against a simulated camera. Its configuration, data and
 * lock directories are redirected into a temporary directory, so the ending can be judged from the
 * lock files and saved settings left behind. The log test puts back the message handler it found.
 */
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "app/applog.h"
#include "app/kezapplication.h"
#include "app/scanprogressdialog.h"
#include "style/kezstyle.h"
#include "vellcam-sim/simcamera.h"

namespace {

// These are the rules programStyleSheet adds after every sheet, even an empty one, so each
// expected result ends with this text.
const QString appendedRules = QStringLiteral(
    "QGroupBox {background: rgb(38,38,38); margin: 17px 0px 0px 0px;}"
    "QStackedWidget {border-image: none; background-color: transparent;}"
    "QMessageBox QLabel {min-width: 0px;}");

// Collects the messages seen by the handler installed before AppLog, which shows whether AppLog
// passes messages on.
QStringList earlierLines;

void earlierHandler(QtMsgType, const QMessageLogContext&, const QString& message) {
    earlierLines << message;
}

}  // namespace

class TestAppShell : public QObject {
    Q_OBJECT

private slots:
    void programStyleSheet_data();
    void programStyleSheet();
    void slateSheetLosesPlainRules();
    void statusDialogForm();
    void logWritesFileAndKeepsEarlierHandler();
    void quitSignalsEndLikeAClose_data();
    void quitSignalsEndLikeAClose();
};

void TestAppShell::programStyleSheet_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << appendedRules;
    // The listed Q-prefixed names are renamed even as prefixes of longer names (QSliderX becomes
    // KezSliderX). Names that only contain part of them, such as QStackedWidget or KezPushButton,
    // stay unchanged.
    QTest::newRow("class names")
        << "QSlider{a} QPushButton, KezPushButton{b} QWidget{c} QStackedWidget{d} QTabWidget{e}"
        << "KezSlider{a} QTempPushButton, KezPushButton{b} QTempWidget{c} QStackedWidget{d} "
           "QTabWidget{e}" +
               appendedRules;
    // Replacement is case-sensitive: lower-case qslider and verdana are left alone, and only the
    // exact font family is swapped.
    QTest::newRow("font, case-sensitive")
        << "* {font-family: Verdana;} qslider{} verdana"
        << "* {font-family: Myriad Pro Regular;} qslider{} verdana" + appendedRules;
    QTest::newRow("longer names") << "QSliderX QPushButtonY"
                                  << "KezSliderX QTempPushButtonY" + appendedRules;
}

void TestAppShell::programStyleSheet() {
    QFETCH(QString, sheet);
    QFETCH(QString, expected);
    QCOMPARE(KezApplication::programStyleSheet(sheet), expected);
}

void TestAppShell::slateSheetLosesPlainRules() {
    const QString slate = KezStyle(1).slateStyleSheet();
    QVERIFY2(!slate.isEmpty(), "the slate sheet is compiled in");
    const QString sheet = KezApplication::programStyleSheet(slate);
    for (const char* gone : {"QSlider", "QPushButton", "QWidget", "Verdana"}) {
        QVERIFY2(!sheet.left(slate.size()).contains(QLatin1String(gone)), gone);
    }
    // The appended rules hold exactly one QStackedWidget, so any other count means the rewrite
    // touched QStackedWidget inside the slate sheet.
    QCOMPARE(sheet.count(QStringLiteral("QStackedWidget")),
             slate.count(QStringLiteral("QStackedWidget")) + 1);
    QVERIFY(sheet.endsWith(appendedRules));
}

void TestAppShell::statusDialogForm() {
    ScanProgressDialog dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("VellControl Status"));
    QCOMPARE(dialog.objectName(), QStringLiteral("ScanProgressDialog"));
    // The dialog must not carry the context-help button in its title bar.
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    const auto labels = dialog.findChildren<QLabel*>(QStringLiteral("textLabel"));
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels[0]->text(), QStringLiteral("Scanning for VellCam Devices..."));
    QCOMPARE(labels[0]->geometry(), QRect(100, 20, 221, 51));
}

void TestAppShell::logWritesFileAndKeepsEarlierHandler() {
    QTemporaryDir dir;
    // The earlier handler goes in first so that AppLog has it to pass messages on to; before keeps
    // whatever was installed so it can be put back at the end.
    const QtMessageHandler before = qInstallMessageHandler(earlierHandler);
    // With a 400-byte limit, twenty lines overflow the file, so a rolled-over ".1" file must exist
    // by the end.
    AppLog::install(dir.path(), 400);
    // Information, which the log keeps; debug lines are off unless asked for.
    for (int i = 0; i < 20; ++i) {
        qCInfo(lcApp).noquote() << "line" << i;
    }
    // Debug output must reach neither the file nor the earlier handler, which is why exactly 20
    // lines are expected.
    qCDebug(lcApp) << "not kept";
    // Restoring before the checks keeps later test output away from AppLog and earlierHandler.
    qInstallMessageHandler(before);

    QCOMPARE(earlierLines.size(), 20);
    QCOMPARE(earlierLines.last(), QStringLiteral("line 19"));
    QFile current(AppLog::filePath());
    QFile previous(AppLog::filePath() + QStringLiteral(".1"));
    QVERIFY(current.open(QIODevice::ReadOnly));
    QVERIFY(previous.open(QIODevice::ReadOnly));
    // The current file stays within the limit, while the rolled-over one may run up to 100 bytes
    // past it.
    QVERIFY2(
        current.size() <= 400 && previous.size() <= 500,
        qPrintable(QStringLiteral("sizes %1 and %2").arg(current.size()).arg(previous.size())));
    const QByteArray text = current.readAll();
    // The newest record ends with the category name followed by the message.
    QVERIFY2(text.trimmed().endsWith("vell.app: line 19"), text.constData());
}

void TestAppShell::quitSignalsEndLikeAClose_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT, a Ctrl-C in the terminal") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP, a logout") << int(SIGHUP);
}

// The program itself, with a simulated camera open: a signal closes the port and its lock file
// and stores the geometry, as closing the window does.
void TestAppShell::quitSignalsEndLikeAClose() {
    QFETCH(int, signal);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    vellsim::Options options;
    options.name = "CamA";
    // The simulated camera's link lies in the temporary directory, and the settings file written
    // below names it as an extra port for the program.
    options.linkPath = dir.filePath(QStringLiteral("cam0")).toStdString();
    vellsim::SimCamera camera(options);
    std::string error;
    QVERIFY2(camera.start(&error), error.c_str());

    const QString config = dir.filePath(QStringLiteral("config"));
    const QString locks = dir.filePath(QStringLiteral("locks"));
    QVERIFY(QDir().mkpath(config + QStringLiteral("/kez")) && QDir().mkpath(locks));
    // The program takes its settings from this path under XDG_CONFIG_HOME, and the last check
    // reads the stored geometry back from the same file.
    const QString settingsPath = config + QStringLiteral("/kez/KEZ Vell Control.conf");
    QFile settingsFile(settingsPath);
    QVERIFY(settingsFile.open(QIODevice::WriteOnly));
    settingsFile.write("[prefs]\nextraPorts=" + QByteArray::fromStdString(options.linkPath) + "\n");
    settingsFile.close();

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("VELL_LOCK_DIR"), locks);
    // The offscreen platform lets the window run without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The macro VELLCONTROL names the executable under test.
    program.start(QStringLiteral(VELLCONTROL), QStringList());
    QVERIFY(program.waitForStarted());
    // A file appears in the lock directory once the program holds the camera's port, and only then
    // is the signal sent; the wait lasts up to 20 s.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(locks).entryList(QDir::Files).isEmpty(), 20000);

    // kill returns 0 when the signal was delivered.
    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(10000));
    // A normal exit with code 0 means the program handled the signal and went through its own
    // shutdown rather than being ended by the signal.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // No lock file may be left behind.
    QCOMPARE(QDir(locks).entryList(QDir::Files), QStringList());
    QVERIFY(QSettings(settingsPath, QSettings::IniFormat)
                .contains(QStringLiteral("mainWindow/geometry")));
}

QTEST_MAIN(TestAppShell)
#include "tst_appshell.moc"
