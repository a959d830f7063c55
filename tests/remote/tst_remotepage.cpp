#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "devices/settingsstore.h"
#include "remoteclient.h"
#include "windowrig.h"

// The remote page in Debian's chromium against the real window: what its buttons do is checked on
// the simulated camera's wire.
class TestRemotePage : public WindowTest {
    Q_OBJECT

private slots:
    void presetButtonAndZoomRocker();
};

void TestRemotePage::presetButtonAndZoomRocker() {
    const int port = freePort();
    SettingsStore settings;
    settings.setValue("remote/enabled", true);
    settings.setValue("remote/port", port);
    // What the page shows on a phone: a name as long as a name may be, and a preset cleared since
    // it was named.
    settings.setValue("Global0_preset_available", 1);
    settings.setValue("Global0_preset_name", QString(64, QLatin1Char('W')));
    settings.setValue("Global1_preset_available", 0);
    settings.setValue("Global1_preset_name", "Old name");
    QVERIFY(rig->cameraStart());

    QProcess browser;
    browser.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CHROMIUM", VELL_CHROMIUM);
    browser.setProcessEnvironment(environment);
    QSignalSpy finished(&browser, qOverload<int, QProcess::ExitStatus>(&QProcess::finished));
    browser.start(VELL_NODE, {VELL_PAGE_SCRIPT, QString::number(port), VELL_SCREENSHOT});
    QVERIFY2(browser.waitForStarted(), qPrintable(browser.errorString()));
    // The window answers the page's requests on this thread meanwhile.
    QVERIFY(finished.wait(90000));
    QCOMPARE(browser.exitStatus(), QProcess::NormalExit);
    QCOMPARE(browser.exitCode(), 0);

    // Camera preset 3 is the camera's memory 2, queued for the camera's worker.
    QTRY_COMPARE(commandsOf(rig->commands(), "04 3F 02 "), QStringList{"02"});
    // Held at speed 3 and let go; the jog strip echoes both, as for the window's own keys.
    QCOMPARE(zoomDrives(rig->commands()), QStringList({"23", "00"}));
}

QTEST_MAIN(TestRemotePage)
#include "tst_remotepage.moc"
