// The settings store: changes seen at once on every thread, written to the file in order by a
// thread of its own, while whoever changed them goes on without waiting for the file.

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QtTest>

#include <thread>

#include "devices/settingsstore.h"

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void changesReachTheFileInOrder();
    void takesInWhatOthersWrote();
    void changesNeverWaitForTheFile();
    void ownerOnlyFile();
};

namespace {

// What the file holds, read as another program would.
QMap<QString, QString> fileHolds() {
    QSettings file(SettingsStore().fileName(), QSettings::IniFormat);
    QMap<QString, QString> held;
    for (const QString& key : file.allKeys()) {
        held.insert(key, file.value(key).toString());
    }
    return held;
}

}  // namespace

void TestSettingsStore::initTestCase() {
    QCoreApplication::setOrganizationName(QStringLiteral("kez"));
    QCoreApplication::setApplicationName(QStringLiteral("KEZ Vell Control"));
}

void TestSettingsStore::init() {
    SettingsStore().clear();
    SettingsStore().sync();
}

void TestSettingsStore::changesReachTheFileInOrder() {
    SettingsStore settings;
    settings.setValue("Eptz1_preset_name", "Door");
    settings.setValue("Eptz1_preset_available", 1);
    settings.setValue("prefs/deepScan", true);
    settings.setValue("prefs/extraPorts", QStringList{"/dev/ttyUSB7", "/dev/ttyUSB8"});
    settings.setValue("prefs/a/b", 2);
    settings.setValue("prefs/abc", 3);
    // A group goes with everything below it, and only that; a key set again after stays.
    settings.remove("prefs/a");
    settings.setValue("Eptz1_preset_name", "Stage");
    settings.remove("Eptz1_preset_available");
    const QMap<QString, QString> expected{
        {"Eptz1_preset_name", "Stage"}, {"prefs/deepScan", "true"}, {"prefs/abc", "3"}};
    QCOMPARE(settings.allKeys(),
             QStringList({"Eptz1_preset_name", "prefs/abc", "prefs/deepScan", "prefs/extraPorts"}));
    QCOMPARE(settings.value("Eptz1_preset_name").toString(), QStringLiteral("Stage"));
    QVERIFY(!settings.contains("prefs/a/b"));
    QCOMPARE(settings.value("prefs/a/b", 9).toInt(), 9);
    settings.sync();
    QMap<QString, QString> held = fileHolds();
    QCOMPARE(QSettings(settings.fileName(), QSettings::IniFormat)
                 .value("prefs/extraPorts")
                 .toStringList(),
             QStringList({"/dev/ttyUSB7", "/dev/ttyUSB8"}));
    held.remove("prefs/extraPorts");
    QCOMPARE(held, expected);
    // Values read back from the file read as the ones written.
    QCOMPARE(settings.value("prefs/deepScan").toBool(), true);
    QCOMPARE(settings.value("prefs/abc").toInt(), 3);

    settings.clear();
    settings.setValue("prefs/after", 1);
    settings.sync();
    QCOMPARE(fileHolds(), (QMap<QString, QString>{{"prefs/after", "1"}}));
}

// What another program writes to the file (vellcam-cli importing presets while the window runs)
// is taken in without asking, and a change of this program's own made meanwhile is kept.
void TestSettingsStore::takesInWhatOthersWrote() {
    SettingsStore settings;
    settings.setValue("prefs/mine", 1);
    settings.sync();
    {
        QSettings other(settings.fileName(), QSettings::IniFormat);
        other.setValue("prefs/theirs", "from the client");
        other.setValue("Eptz3_preset_available", 1);
    }
    settings.setValue("prefs/mine", 2);
    QTRY_COMPARE(settings.value("prefs/theirs").toString(), QStringLiteral("from the client"));
    QCOMPARE(settings.value("Eptz3_preset_available").toInt(), 1);
    QCOMPARE(settings.value("prefs/mine").toInt(), 2);
    QTRY_COMPARE(fileHolds().value("prefs/mine"), QStringLiteral("2"));
    QCOMPARE(fileHolds().value("prefs/theirs"), QStringLiteral("from the client"));

    // Asked to look, it has it at once.
    QSettings(settings.fileName(), QSettings::IniFormat).setValue("prefs/theirs", "again");
    settings.sync();
    QCOMPARE(settings.value("prefs/theirs").toString(), QStringLiteral("again"));
}

// While another holds the file's lock, the writer waits; whoever changes the settings does not,
// and sees the change at once.
void TestSettingsStore::changesNeverWaitForTheFile() {
    SettingsStore settings;
    settings.setValue("prefs/selected_pane", 0);
    settings.sync();
    QLockFile lock(settings.fileName() + QStringLiteral(".lock"));
    QVERIFY(lock.tryLock());
    QElapsedTimer changing;
    changing.start();
    for (int pane = 1; pane <= 50; ++pane) {
        settings.setValue("prefs/selected_pane", pane);
        QCOMPARE(settings.value("prefs/selected_pane").toInt(), pane);
    }
    // Another thread sees it too.
    int seen = -1;
    std::thread([&seen] { seen = SettingsStore().value("prefs/selected_pane").toInt(); }).join();
    QCOMPARE(seen, 50);
    const qint64 took = changing.elapsed();
    QTest::qWait(300);
    // Read as text: a QSettings here would wait for the writer as the window once did.
    QFile file(settings.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("selected_pane=0\n"));
    QVERIFY2(took < 250, qPrintable(QString::number(took)));
    lock.unlock();
    settings.sync();
    QCOMPARE(fileHolds().value("prefs/selected_pane"), QStringLiteral("50"));
}

void TestSettingsStore::ownerOnlyFile() {
    SettingsStore settings;
    settings.setValue("prefs/anything", 1);
    settings.sync();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadOther);
    // Asked for with nothing new to write, the file already there is closed to others.
    settings.ownerOnly();
    settings.sync();
    QCOMPARE(QFileInfo(settings.fileName()).permissions() & others, QFileDevice::Permissions());
    settings.setValue("remote/token", "secret");
    settings.sync();
    QCOMPARE(QFileInfo(settings.fileName()).permissions() & others, QFileDevice::Permissions());
    QCOMPARE(fileHolds().value("remote/token"), QStringLiteral("secret"));
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
