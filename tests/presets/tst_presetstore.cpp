/*
 * Tests saving presets to a JSON file and loading them back into the application's
 * `SettingsStore`, along with the preset type names and availability flags. `init` empties the
 * store before every test, and `storeFill` seeds a known mix of full, partial and emptied presets.
 * Import tests then check key by key, or compare a text snapshot of the whole store taken before
 * and after. File failures are covered by bad content, a missing file or folder, a folder in place
 * of the file, and a file-size limit that cuts a write short.
 */
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <csignal>

#include "devices/cameramessages.h"
#include "devices/messagevalues.h"
#include "devices/settingsstore.h"
#include "presets/presetstore.h"

namespace {

// Every key of the settings store with its value as text, to show that nothing changed.
QMap<QString, QString> storeSnapshot() {
    // Values are compared as text, so a number stored as 1 and a string stored as "1" count as the
    // same.
    SettingsStore settings;
    QMap<QString, QString> snapshot;
    for (const QString& key : settings.allKeys()) {
        snapshot.insert(key, settings.value(key).toString());
    }
    return snapshot;
}

void storeSet(const QVariantMap& values) {
    SettingsStore settings;
    for (auto it = values.begin(); it != values.end(); ++it) {
        settings.setValue(it.key(), it.value());
    }
}

// The number nearest to wanted that value `which` of the message takes.
int takenNear(int id, int which, int wanted) {
    // Searches outward from `wanted`, trying the lower candidate first, so ties go down. Step 0
    // tries `wanted` twice. The loop has no end if the message takes no value at all.
    for (int step = 0;; ++step) {
        for (int candidate : {wanted - step, wanted + step}) {
            if (viscaValueAccepted(id, which, candidate)) {
                return candidate;
            }
        }
    }
}

// A complete Global preset 2, ePTZ preset 4, a Global 9 that holds only a zoom position and no
// name (as a camera that refused the rest leaves one), and an emptied Global 7 whose name stays.
void storeFill() {
    SettingsStore settings;
    int value = 1;
    // Fills every Global preset message of preset 2. `value` grows after each val1, so the first
    // message wants 1 and -2, the next 2 and -3, and so on. `takenNear` moves each to the nearest
    // value the message takes. The `storeSet` below then overwrites some of these keys.
    for (int id : globalPresetMessages()) {
        settings.setValue(QStringLiteral("Global2_%1_val1").arg(viscaPresetName(id)),
                          takenNear(id, 1, value++));
        settings.setValue(QStringLiteral("Global2_%1_val2").arg(viscaPresetName(id)),
                          takenNear(id, 2, -value));
    }
    // `prefs/presetIndex_selected` is not preset data. `importRules` checks that an import leaves
    // it at 3.
    storeSet({{"Global9_preset_available", 1},
              {"Global9_visca_zoom_value_val1", 4096},
              {"Global2_preset_available", 1},
              {"Global2_preset_name", "Stage left"},
              {"Global2_visca_video_format_val1", 19},
              {"Global2_visca_color_space_val1", 1},
              {"Global2_visca_delay_mode_val1", 1},
              {"Global2_zoom_speed_val1", 5},
              {"Eptz4_preset_available", 1},
              {"Eptz4_preset_name", "Lectern"},
              {"Eptz4_visca_ept_position_pan", -120},
              {"Eptz4_visca_ept_position_tilt", 65000},
              {"Global7_preset_available", 0},
              {"Global7_preset_name", "Old"},
              {"prefs/presetIndex_selected", 3}});
}

QString fileWith(const QTemporaryDir& dir, const QByteArray& content) {
    // Always the same name in `dir`, so a second call in one test replaces the file. On failure it
    // returns an empty path, which then makes the import fail.
    const QString path = dir.filePath(QStringLiteral("presets.vell"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        return QString();
    }
    return path;
}

QByteArray fileContent(const QString& path) {
    QFile file(path);
    // A marker text makes a failed read show up in a compare, instead of looking like an empty
    // file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

}  // namespace

class TestPresetStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void recordsAndTypeNames();
    void exportOfEmptyStoreHoldsTheAvailabilities();
    void exportWritesOnlyWhatPresetsHold();
    void importRules_data();
    void importRules();
    void roundTripLeavesTheStore();
    void refusedFileChangesNothing_data();
    void refusedFileChangesNothing();
    void failedExportKeepsTheOldFile_data();
    void failedExportKeepsTheOldFile();
};

void TestPresetStore::initTestCase() {
    // `initTestCase` runs once before any test slot, so these names are in place before the first
    // `SettingsStore` is made.
    QCoreApplication::setOrganizationName(QStringLiteral("kez"));
    QCoreApplication::setApplicationName(QStringLiteral("KEZ Vell Control"));
}

void TestPresetStore::init() {
    // Runs before each test slot, so no test sees keys that an earlier one wrote.
    SettingsStore().clear();
}

void TestPresetStore::recordsAndTypeNames() {
    QCOMPARE(presetTypeName(Eptz), QStringLiteral("Eptz"));
    QCOMPARE(presetTypeName(Global), QStringLiteral("Global"));
    QCOMPARE(presetTypeName(Camera), QStringLiteral("Camera"));
    // A type number outside the three known types gives a null string.
    QCOMPARE(presetTypeName(3), QString());
    QCOMPARE(globalPresetMessages().size(), 33);
    QCOMPARE(globalPresetMessages().first(), int(visca_ept_position));
    QCOMPARE(globalPresetMessages().last(), int(visca_exp_comp_value));

    QVERIFY(!presetAvailable(Global, 15));
    presetAvailableSet(Global, 15, true);
    QCOMPARE(SettingsStore().value("Global15_preset_available").toInt(), 1);
    QVERIFY(presetAvailable(Global, 15));
    // Stored as text by another tool, still a number.
    SettingsStore().setValue("Eptz3_preset_available", "7");
    QVERIFY(presetAvailable(Eptz, 3));
    presetAvailableSet(Eptz, 3, false);
    QVERIFY(!presetAvailable(Eptz, 3));
}

void TestPresetStore::exportOfEmptyStoreHoldsTheAvailabilities() {
    QJsonObject object;
    presetsToJson(object);
    // An empty store exports only 32 keys: availability 0 for numbers 0..15 of Global and of Eptz.
    // No values and no names are added.
    QCOMPARE(object.size(), 32);
    for (int n = 0; n < 16; ++n) {
        QCOMPARE(object.value(QStringLiteral("Global%1_preset_available").arg(n)), QJsonValue(0));
        QCOMPARE(object.value(QStringLiteral("Eptz%1_preset_available").arg(n)), QJsonValue(0));
    }
}

void TestPresetStore::exportWritesOnlyWhatPresetsHold() {
    storeSet({{"Global5_preset_available", 1},
              {"Global5_visca_zoom_value_val1", 4000},
              {"Eptz9_preset_available", 1}});
    QJsonObject object;
    presetsToJson(object);
    // A value, a name or a position the store lacks stays out rather than going out as 0, -1 or
    // "0", which an import would take as values and a recall would send.
    QCOMPARE(object.size(), 32 + 1);
    QCOMPARE(object.value("Global5_visca_zoom_value_val1"), QJsonValue(4000));
    QCOMPARE(object.value("Global5_preset_available"), QJsonValue(1));
    QCOMPARE(object.value("Eptz9_preset_available"), QJsonValue(1));
    // Numbers are whole: no fraction in the text.
    QVERIFY(!QJsonDocument(object).toJson().contains('.'));
}

void TestPresetStore::importRules_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QVariantMap>("expected");
    // Each row imports `json` over the `storeFill` contents. `expected` gives the text under each
    // key, and a null string means the key must be absent. The true row and the 0.5 row show that
    // an availability that is no whole number reads as 0, and that a preset imported as
    // unavailable keeps the name the store held, not the file's.
    QTest::newRow("true is no availability")
        << QByteArray(R"({"Global2_preset_available": true})")
        << QVariantMap{{"Global2_preset_available", "0"}, {"Global2_preset_name", "Stage left"}};
    // What the store held under the number belongs to another preset.
    QTest::newRow("a listed preset holds what the file holds, no more")
        << QByteArray(R"({"Eptz4_preset_available": 1, "Eptz4_visca_ept_position_pan": 9})")
        << QVariantMap{{"Eptz4_preset_available", "1"},
                       {"Eptz4_visca_ept_position_pan", "9"},
                       {"Eptz4_visca_ept_position_tilt", QString()},
                       {"Eptz4_preset_name", QString()}};
    // Availability 2 counts as available. 1.5, the string "2" and 1e12 are not values, so those
    // keys are dropped. The iris value from `storeFill` is removed because the file lists preset 2
    // without one.
    QTest::newRow("numbers that are no value are left out")
        << QByteArray(R"({"Global2_preset_available": 2, "Global2_visca_zoom_value_val1": 1.5,
                          "Global2_visca_power_val1": "2", "Global2_zoom_speed_val1": 1e12,
                          "Global2_visca_gain_val1": 5})")
        << QVariantMap{{"Global2_preset_available", "1"},
                       {"Global2_visca_zoom_value_val1", QString()},
                       {"Global2_visca_power_val1", QString()},
                       {"Global2_zoom_speed_val1", QString()},
                       {"Global2_visca_gain_val1", "5"},
                       {"Global2_visca_iris_value_val1", QString()}};
    // Older files filled every value a preset lacked with 0 (val1) or -1 (val2): a filler the
    // message cannot take means nothing; one it can take is read as the value it always was.
    QTest::newRow("fillers of an older file")
        << QByteArray(R"({"Global2_preset_available": 1, "Global2_preset_name": "0",
                          "Global2_visca_power_val1": 0, "Global2_visca_power_val2": -1,
                          "Global2_visca_focus_auto_val1": 0, "Global2_visca_nr_2d3d_val2": -1,
                          "Global2_visca_zoom_value_val1": 0, "Global2_visca_gamma_offset_val1": 0,
                          "Global2_visca_video_format_val1": 0, "Global2_zoom_speed_val1": 0})")
        << QVariantMap{{"Global2_preset_name", "0"},
                       {"Global2_visca_power_val1", QString()},
                       {"Global2_visca_power_val2", "-1"},
                       {"Global2_visca_focus_auto_val1", QString()},
                       {"Global2_visca_nr_2d3d_val2", QString()},
                       {"Global2_visca_zoom_value_val1", "0"},
                       {"Global2_visca_gamma_offset_val1", "0"},
                       {"Global2_visca_video_format_val1", QString()},
                       {"Global2_zoom_speed_val1", "0"}};
    // A name that is not text is stored as an empty string, not left absent.
    QTest::newRow("a name that is not text is empty")
        << QByteArray(R"({"Eptz4_preset_available": 1, "Eptz4_preset_name": 5})")
        << QVariantMap{{"Eptz4_preset_name", ""}};
    // A preset the file marks available takes the file's data. Presets the store held that the
    // file leaves unmentioned turn unavailable, but their values, such as the Eptz4 pan of -120,
    // stay in the store.
    QTest::newRow("an unlisted preset becomes empty, values stay")
        << QByteArray(R"({"Eptz0_preset_available": 1, "Eptz0_preset_name": "Door"})")
        << QVariantMap{{"Eptz0_preset_available", "1"},
                       {"Eptz0_preset_name", "Door"},
                       {"Eptz4_preset_available", "0"},
                       {"Eptz4_visca_ept_position_pan", "-120"},
                       {"Global2_preset_available", "0"}};
    // As the naming dialog cuts a typed name.
    QTest::newRow("a name is cut to 64 characters")
        << QByteArray(R"({"Global7_preset_available": 1, "Global7_preset_name": ")" +
                      QByteArray(60, 'n') + "abcdefgh" + R"("})")
        << QVariantMap{{"Global7_preset_name", QString(60, 'n') + "abcd"}};
    QTest::newRow("a fractional availability is none")
        << QByteArray(R"({"Global7_preset_available": 0.5, "Global7_preset_name": "New"})")
        << QVariantMap{{"Global7_preset_available", "0"}, {"Global7_preset_name", "Old"}};
}

void TestPresetStore::importRules() {
    QFETCH(QByteArray, json);
    QFETCH(QVariantMap, expected);
    storeFill();
    QTemporaryDir dir;
    QString problem;
    // If `fileWith` failed, the empty path makes the import fail, and `problem` says why.
    QVERIFY2(presetFileImport(fileWith(dir, json), &problem), qPrintable(problem));
    SettingsStore settings;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // A null text: the store holds nothing under the key.
        if (it.value().toString().isNull()) {
            QVERIFY2(!settings.contains(it.key()), qPrintable(it.key()));
        } else {
            QCOMPARE(settings.value(it.key()).toString(), it.value().toString());
        }
    }
    // The selected preset index is outside the preset keys, so no import touches it.
    QCOMPARE(settings.value("prefs/presetIndex_selected").toInt(), 3);
}

void TestPresetStore::roundTripLeavesTheStore() {
    storeFill();
    const QMap<QString, QString> before = storeSnapshot();
    QTemporaryDir dir;
    // A folder that is not there is an error; none is created.
    QString problem;
    // Exporting to a folder that does not exist fails with a message naming that folder, and
    // creates nothing on the way.
    QVERIFY(!presetFileExport(dir.filePath(QStringLiteral("sub/folder/presets.vell")), &problem));
    QCOMPARE(problem, QStringLiteral("The folder %1/sub/folder does not exist.").arg(dir.path()));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("sub"))));
    const QString path = dir.filePath(QStringLiteral("presets.vell"));
    QVERIFY2(presetFileExport(path, &problem), qPrintable(problem));
    const QJsonObject written = QJsonDocument::fromJson(fileContent(path)).object();
    // Global7 is unavailable, so its name is not exported, even though the store holds it.
    QCOMPARE(written.size(), 32 + 71 + 3 + 1);
    QCOMPARE(written.value("Global2_preset_name"), QJsonValue("Stage left"));
    QVERIFY(!written.contains("Global7_preset_name"));

    // Only what the export leaves out is put back, the Global7 name and the selection. After the
    // import, the store should match `before`.
    SettingsStore().clear();
    storeSet({{"Global7_preset_name", "Old"}, {"prefs/presetIndex_selected", 3}});
    QVERIFY2(presetFileImport(path, &problem), qPrintable(problem));
    QMap<QString, QString> after = storeSnapshot();
    // The availabilities of the 28 presets that never existed in the store are now written as 0.
    for (const QString& key : after.keys()) {
        if (!before.contains(key) && key.endsWith(QLatin1String("_preset_available")) &&
            after.value(key) == QLatin1String("0")) {
            after.remove(key);
        }
    }
    QCOMPARE(after, before);
}

void TestPresetStore::refusedFileChangesNothing_data() {
    QTest::addColumn<QByteArray>("content");
    // Every row must make the import fail with a message and leave the store as it was. "-" is not
    // content: it stands for a file that is not there.
    QTest::newRow("not JSON") << QByteArray("<presets><Global2/></presets>");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("truncated") << QByteArray(R"({"Global2_preset_available": 1, "Glo)");
    QTest::newRow("an array") << QByteArray(R"([{"Global2_preset_available": 1}])");
    QTest::newRow("a number") << QByteArray("12");
    // These rows are valid JSON objects and are still refused.
    QTest::newRow("an empty object") << QByteArray("{}");
    QTest::newRow("another program's JSON")
        << QByteArray(R"({"name": "vell", "version": 3, "Global2_preset_name": "x"})");
    QTest::newRow("missing file") << QByteArray("-");
}

void TestPresetStore::refusedFileChangesNothing() {
    QFETCH(QByteArray, content);
    storeFill();
    const QMap<QString, QString> before = storeSnapshot();
    QTemporaryDir dir;
    const QString path =
        content == "-" ? dir.filePath(QStringLiteral("none.vell")) : fileWith(dir, content);
    QString problem;
    QVERIFY(!presetFileImport(path, &problem));
    QVERIFY(!problem.isEmpty());
    QCOMPARE(storeSnapshot(), before);
}

void TestPresetStore::failedExportKeepsTheOldFile_data() {
    QTest::addColumn<bool>("sizeLimited");
    QTest::addColumn<QString>("problemStart");
    // `problemStart` is the prefix the message must begin with. A size-limited write fails after
    // the file opens, and a folder at the path fails to open.
    QTest::newRow("the disk takes only part of the file") << true << "Couldn't write save file";
    QTest::newRow("the path is a folder") << false << "Couldn't open save file ";
}

void TestPresetStore::failedExportKeepsTheOldFile() {
    QFETCH(bool, sizeLimited);
    QFETCH(QString, problemStart);
    storeFill();
    QTemporaryDir dir;
    const QByteArray old = R"({"Eptz0_preset_available": 1})";
    QString path = dir.filePath(QStringLiteral("folder.vell"));
    // In the size-limited case the path is an existing file holding `old`. Otherwise a folder
    // takes the file's name, so the export cannot open it.
    if (sizeLimited) {
        path = fileWith(dir, old);
    } else {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.vell")));
    }
    QString problem;
    bool written = true;
    if (sizeLimited) {
        // A full disk: writes beyond 1 KiB fail with EFBIG instead of ending the process.
        rlimit saved{};
        // The limit and the signal handler are restored right after the export, so the rest of the
        // run writes without the 1 KiB cap.
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        written = presetFileExport(path, &problem);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    } else {
        written = presetFileExport(path, &problem);
    }
    QVERIFY(!written);
    QVERIFY2(problem.startsWith(problemStart), qPrintable(problem));
    if (sizeLimited) {
        // A write cut short must leave the earlier file whole.
        QCOMPARE(fileContent(path), old);
    }
    // No half-written file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

// The GUI-less main creates a `QCoreApplication`, on which `initTestCase` sets the organisation
// and application names.
QTEST_GUILESS_MAIN(TestPresetStore)
#include "tst_presetstore.moc"
