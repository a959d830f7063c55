/*
 * Runs the built vellcam-cli tool as a child process against simulated cameras and checks its exit
 * status, standard output and standard error. Each test starts SimCamera instances and points the
 * tool at them, either with --port or through the extra-port list in the program's settings store.
 * It then compares the tool's text or JSON with the simulator's values and received packets.
 * init() empties the settings store before every test, so ports and presets written by one test
 * never reach the next. Bad input exits with 2, a port or camera failure with 1, and a command
 * accepted but not completed in time with 3.
 */
#include "devices/deviceinterface.h"
#include "simfixture.h"
#include "vellcam-sim/simstate.h"
#include "wirehex.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QTest>

#include <sys/resource.h>

using vellsim::SimCamera;

namespace {

// status stays -1 unless the process ends normally, so a crash or a timeout never looks like a
// real exit code.
struct CliResult {
    int status = -1;
    QString out;
    QString err;
};

// Runs the tool with the test's private settings store.
CliResult runCli(const QStringList& arguments) {
    // Waits up to 30 s. A tool that hangs is killed and reported in err with status -1, so the
    // test fails on its comparisons instead of blocking.
    QProcess process;
    process.start(QStringLiteral(VELLCAM_CLI), arguments);
    CliResult result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("did not finish");
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Parses stdout as JSON up to three times. An array document stays an array and anything else
// becomes its object, which is empty when stdout is not JSON, so comparisons fail instead of
// crashing.
QJsonValue jsonOf(const CliResult& result) {
    return QJsonDocument::fromJson(result.out.toUtf8()).isArray()
               ? QJsonValue(QJsonDocument::fromJson(result.out.toUtf8()).array())
               : QJsonValue(QJsonDocument::fromJson(result.out.toUtf8()).object());
}

QString pathOf(const SimCamera& sim) {
    return QString::fromStdString(sim.portPath());
}

// The settings store the tool reads: the program's own.
QSettings programSettings() {
    return QSettings(QStringLiteral("kez"), QStringLiteral("KEZ Vell Control"));
}

}  // namespace

class TestVellcamCli : public QObject {
    Q_OBJECT

private slots:
    void init();
    void valuesByPort();
    void setsReachTheCamera();
    void nameAndMemory();
    void scanListsSlots();
    void scanWaitsWithoutSpinning();
    void errors_data();
    void errors();
    void cameraFailures_data();
    void cameraFailures();
    void slowCommands_data();
    void slowCommands();
    void listLeavesCameraIds();
    void listNamesTheProgramHoldingAPort();
    void emptyScanFails();
    void presetsBackUpAndRestore();
    void presetFileRefused();
};

// QTest calls init() before each test function. Clearing the store here keeps extra ports and
// presets from leaking between tests; it is the same store that programSettings() opens.
void TestVellcamCli::init() {
    QSettings settings(QStringLiteral("kez"), QStringLiteral("KEZ Vell Control"));
    settings.clear();
}

void TestVellcamCli::valuesByPort() {
    auto sim = startSim();
    QVERIFY(sim);
    sim->setValue(vellsim::key::zoom, 0x1234);
    sim->setValue(vellsim::key::eptPan, -16);
    sim->setValue(vellsim::key::eptTilt, 300);

    const CliResult all = runCli({"--port", pathOf(*sim), "--json", "get", "all"});
    QCOMPARE(all.status, 0);
    QVERIFY2(all.err.isEmpty(), qPrintable(all.err));
    const QJsonObject values = jsonOf(all).toObject();
    // get all returns 43 messages here, and the EPT position comes back as a pan and tilt pair.
    QCOMPARE(values.size(), 43);
    QCOMPARE(values.value("visca_zoom_value").toInt(), 0x1234);
    QCOMPARE(values.value("visca_ept_position").toArray(), QJsonArray({-16, 300}));
    QCOMPARE(values.value("visca_temperature").toInt(), sim->value(vellsim::key::temperature));

    // A message can also be named by its number: 3 reads visca_zoom_value. Plain output is the
    // name and the decimal value, 0x1234 being 4660.
    const CliResult one = runCli({"--port", pathOf(*sim), "get", "3"});
    QCOMPARE(one.status, 0);
    QCOMPARE(one.out, QStringLiteral("visca_zoom_value 4660\n"));

    const CliResult info = runCli({"--port", pathOf(*sim), "--json", "info"});
    QCOMPARE(info.status, 0);
    const QJsonObject camera = jsonOf(info).toObject();
    QCOMPARE(camera.value("port").toString(), pathOf(*sim));
    // The simulator's default camera name is VELL, which the list tests also expect.
    QCOMPARE(camera.value("name").toString(), QStringLiteral("VELL"));
    QCOMPARE(camera.value("vendor").toInt(), sim->value(vellsim::key::infoVendor));
    QCOMPARE(camera.value("model").toInt(), sim->value(vellsim::key::infoModel));
}

void TestVellcamCli::setsReachTheCamera() {
    auto sim = startSim();
    QVERIFY(sim);
    const CliResult zoom = runCli({"--port", pathOf(*sim), "set", "visca_zoom_value", "0x2000"});
    QCOMPARE(zoom.status, 0);
    // A successful plain set prints nothing.
    QCOMPARE(zoom.out, QString());
    QCOMPARE(sim->value(vellsim::key::zoom), 0x2000);

    // Cleared so that the packet check below sees only the traffic of this set.
    sim->clearReceived();
    const CliResult position =
        runCli({"--port", pathOf(*sim), "--json", "set", "visca_ept_position", "-16", "300"});
    QCOMPARE(position.status, 0);
    QCOMPARE(
        jsonOf(position).toObject(),
        QJsonObject({{"message", "visca_ept_position"}, {"id", 1}, {"val1", -16}, {"val2", 300}}));
    // The JSON echo names the message, an id and both values, and the camera must have received
    // exactly this packet.
    QVERIFY(receivedHex(*sim).contains("81 01 7E 06 20 00 00 0F 0F 0F 00 00 01 02 0C FF"));

    // A message that takes no value is set without an argument.
    const CliResult stop = runCli({"--port", pathOf(*sim), "set", "visca_zoom_stop"});
    QCOMPARE(stop.status, 0);
    QVERIFY(receivedHex(*sim).contains("81 01 04 07 00 FF"));
}

void TestVellcamCli::nameAndMemory() {
    auto sim = startSim();
    QVERIFY(sim);
    const CliResult named = runCli({"--port", pathOf(*sim), "name", "CAM12"});
    QCOMPARE(named.status, 0);
    // Naming prints the new name on stdout, and name without an argument reads it back.
    QCOMPARE(named.out, QStringLiteral("CAM12\n"));
    QCOMPARE(QString::fromStdString(sim->name()), QStringLiteral("CAM12"));
    QCOMPARE(runCli({"--port", pathOf(*sim), "--json", "name"}).out,
             QStringLiteral("{\"name\":\"CAM12\"}\n"));

    sim->setValue(vellsim::key::zoom, 0x0800);
    // Memory 3 is stored at zoom 0x0800 and the zoom is then moved away, so a recall must bring it
    // back. QTRY_COMPARE polls because the zoom may settle after the tool has returned.
    QCOMPARE(runCli({"--port", pathOf(*sim), "memory", "set", "3"}).status, 0);
    QCOMPARE(sim->value(vellsim::memoryStoredKey(3)), 1);
    sim->setValue(vellsim::key::zoom, 0x3000);
    QCOMPARE(runCli({"--port", pathOf(*sim), "memory", "recall", "3"}).status, 0);
    QTRY_COMPARE(sim->value(vellsim::key::zoom), 0x0800);
    QCOMPARE(runCli({"--port", pathOf(*sim), "memory", "reset", "3"}).status, 0);
    QCOMPARE(sim->value(vellsim::memoryStoredKey(3)), 0);
}

void TestVellcamCli::scanListsSlots() {
    std::vector<std::unique_ptr<SimCamera>> sims;
    // Cameras with IDs 5 and 2, listed in that order in extraPorts.
    for (int camId : {5, 2}) {
        vellsim::Options options;
        options.camId = camId;
        sims.push_back(startSim(options));
        QVERIFY(sims.back());
    }
    programSettings().setValue("prefs/extraPorts",
                               QStringList({pathOf(*sims[0]), pathOf(*sims[1])}));

    const CliResult list = runCli({"--scan", "--json", "list"});
    QCOMPARE(list.status, 0);
    // A slot is the camera ID plus one, so ID 2 takes slot 3 and ID 5 takes slot 6. The list is
    // ordered by slot, not by the order of extraPorts.
    const QJsonArray expected = {
        QJsonObject({{"slot", 3},
                     {"port", pathOf(*sims[1])},
                     {"name", "VELL"},
                     {"cameraId", 2},
                     {"open", true}}),
        QJsonObject({{"slot", 6},
                     {"port", pathOf(*sims[0])},
                     {"name", "VELL"},
                     {"cameraId", 5},
                     {"open", true}}),
    };
    QCOMPARE(jsonOf(list).toArray(), expected);

    // Plain listing scans without --scan and prints slot, port, name and camera ID separated by
    // two spaces.
    const CliResult human = runCli({"list"});
    QCOMPARE(
        human.out,
        QStringLiteral("3  %1  VELL  2\n6  %2  VELL  5\n").arg(pathOf(*sims[1]), pathOf(*sims[0])));
    // Slots count from 1 as on the window's buttons; the camera ID stays the camera's own value.
    QCOMPARE(runCli({"--slot", "6", "get", "visca_cam_id"}).out,
             QStringLiteral("visca_cam_id 5\n"));
    // With neither --port nor --slot, the tool reaches the camera in the lowest slot, here ID 2.
    QCOMPARE(runCli({"get", "visca_cam_id"}).out, QStringLiteral("visca_cam_id 2\n"));
    // --deep-scan must find the same cameras and print the same listing.
    QCOMPARE(runCli({"--deep-scan", "list"}).out, human.out);
}

void TestVellcamCli::scanWaitsWithoutSpinning() {
    // The install is a second of camera traffic; waiting for it must leave the processor alone.
    vellsim::Options slow;
    // At 20 ms per reply the scan lasts long enough for a busy wait to show up in processor time.
    slow.replyDelayMs = 20;
    auto sim = startSim(slow);
    QVERIFY(sim);
    programSettings().setValue("prefs/extraPorts", QStringList({pathOf(*sim)}));

    // RUSAGE_CHILDREN sums only children that have ended and been waited for, so the difference
    // between the two readings covers this one run of the tool.
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    QElapsedTimer wall;
    wall.start();
    const CliResult list = runCli({"list"});
    const qint64 wallMs = wall.elapsed();
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    QCOMPARE(list.status, 0);
    auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    const qint64 cpuMs =
        ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) - ms(before.ru_stime);
    // User plus system time must stay under half the wall time; for example, a 1000 ms run allows
    // at most 499 ms of processor time.
    QVERIFY2(cpuMs < wallMs / 2,
             qPrintable(QStringLiteral("%1 ms of processor time in %2 ms").arg(cpuMs).arg(wallMs)));
}

void TestVellcamCli::errors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("cameraUntouched");
    // PORT stands for the simulated camera's port, PID for this test's process. Bad input exits
    // with 2, a port or camera failure with 1.
    auto row = [](const char* name, const QStringList& arguments, const char* message,
                  int status = 2, bool untouched = true) {
        QTest::newRow(name) << arguments << QString::fromLatin1(message) << status << untouched;
    };
    // Rows default to status 2 with the camera untouched. A missing port instead fails with 1,
    // before any camera traffic.
    row("missing port", {"--port", "/dev/vell-no-such-port", "info"},
        "port /dev/vell-no-such-port does not exist", 1);
    // The window holds the port: every way to the camera says so, none that it does not answer.
    // HELD has the port held without naming it.
    row("busy port", {"--port", "BUSY", "info"},
        "port BUSY is in use by another program: PID PID (tst_vellcamcli)", 1);
    // HELD only tells errors() to open the port in the holder and is removed from the arguments,
    // so the scan still reaches the held port through extraPorts.
    row("busy port on a scan", {"HELD", "info"},
        "port BUSY is in use by another program: PID PID (tst_vellcamcli)", 1);
    row("busy port in its slot", {"HELD", "--slot", "1", "get", "visca_zoom_value"},
        "port BUSY is in use by another program: PID PID (tst_vellcamcli)", 1);
    row("silent camera", {"--port", "SILENT", "get", "visca_zoom_value"}, "no camera answers on", 1,
        false);
    row("unknown message", {"--port", "PORT", "get", "visca_zoom"}, "unknown message visca_zoom");
    row("message number out of range", {"--port", "PORT", "set", "55", "1"}, "unknown message 55");
    row("malformed value", {"--port", "PORT", "set", "visca_zoom_value", "12x"},
        "malformed value 12x");
    // A value that does not fit in 32 bits is reported as malformed, not as out of range.
    row("value beyond 32 bits", {"--port", "PORT", "set", "visca_zoom_value", "99999999999"},
        "malformed value");
    // Range errors name the message, the values it accepts and the value given. A message that
    // takes a set of values lists them, as the exposure-mode row shows.
    row("zoom beyond its range", {"--port", "PORT", "set", "visca_zoom_value", "99999"},
        "visca_zoom_value takes 0 to 31424, not 99999");
    row("iris beyond its range", {"--port", "PORT", "set", "visca_iris_value", "500"},
        "visca_iris_value takes 0 to 17, not 500");
    row("exposure mode the camera lacks", {"--port", "PORT", "set", "visca_auto_exp_mode", "4"},
        "visca_auto_exp_mode takes 0, 3, 10, 11 or 13, not 4");
    row("switch neither on nor off", {"--port", "PORT", "set", "visca_flipv", "1"},
        "visca_flipv takes 2 or 3, not 1");
    row("negative gain", {"--port", "PORT", "set", "visca_gain", "-1"},
        "visca_gain takes 1 to 12, not -1");
    row("second value beyond its range", {"--port", "PORT", "set", "visca_spot_ae_pos", "3", "16"},
        "visca_spot_ae_pos takes 0 to 15 as VAL2, not 16");
    row("second value missing", {"--port", "PORT", "set", "visca_ept_position", "5"},
        "takes 2 value(s)");
    row("value missing", {"--port", "PORT", "set", "visca_iris_value"}, "takes 1 value(s)");
    row("temperature cannot be set", {"--port", "PORT", "set", "visca_temperature", "30"},
        "cannot be set");
    row("no inquiry", {"--port", "PORT", "get", "visca_zoom_stop"}, "cannot be read");
    // Names must be 1 to 5 printable characters, so a space and a sixth character are both
    // refused.
    row("name with a space", {"--port", "PORT", "name", "A B"}, "1 to 5 printable characters");
    row("name too long", {"--port", "PORT", "name", "CAMERA"}, "1 to 5 printable characters");
    row("memory operation", {"--port", "PORT", "memory", "store", "1"},
        "memory takes set, recall or reset");
    row("memory number", {"--port", "PORT", "memory", "set", "200"},
        "memory number 200 is out of range (0..127)");
    row("malformed memory number", {"--port", "PORT", "memory", "set", "2x"},
        "malformed memory number 2x");
    row("unknown command", {"--port", "PORT", "zoom"}, "unknown command zoom");
    row("no command", {"--port", "PORT"}, "no command given");
    row("unknown option", {"--pot", "PORT", "info"}, "unknown option --pot");
    row("slot 9", {"--slot", "9", "info"}, "--slot needs a slot number from 1 to 8");
    row("slot 0", {"--slot", "0", "info"}, "--slot needs a slot number from 1 to 8");
    // Slot 4 is empty because the only extra-port camera keeps the default ID 0 and therefore sits
    // in slot 1. Finding this out takes a scan, so the row exits with 1 and the camera check is
    // off.
    row("empty slot", {"--slot", "4", "info"}, "camera slot 4 is empty", 1, false);
    row("presets operation", {"presets", "save", "x.vell"},
        "presets takes export, import, list, recall or store, not save");
    row("preset bank", {"--port", "PORT", "presets", "recall", "studio", "1"},
        "presets recall takes a bank camera, global or eptz, not studio");
    row("preset number", {"--port", "PORT", "presets", "store", "global", "17"},
        "preset number 17 is out of range (1..16)");
    row("name of a camera memory",
        {"--port", "PORT", "presets", "store", "camera", "2", "--name", "A"},
        "camera memories have no name");
    row("name without a store", {"--port", "PORT", "--name", "A", "presets", "recall", "eptz", "2"},
        "--name goes with presets store");
    // An empty preset exits with 2 like bad input, but the camera check is off for this row.
    row("empty preset", {"--port", "PORT", "presets", "recall", "global", "4"},
        "Global preset 4 is empty", 2, false);
    row("preset file missing", {"presets", "export"}, "wrong number of arguments for presets");
    // The folder is never created.
    row("export folder missing", {"presets", "export", "/tmp/vell-no-such-folder/x.vell"},
        "The folder /tmp/vell-no-such-folder does not exist.");
}

void TestVellcamCli::errors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(int, status);
    QFETCH(bool, cameraUntouched);
    // Every row gets a working simulator, a silent one, and a DeviceInterface on the working one's
    // port. The holder opens that port only for rows that mention HELD or BUSY.
    auto sim = startSim();
    QVERIFY(sim);
    vellsim::Options silentOptions;
    silentOptions.silent = true;
    auto silent = startSim(silentOptions);
    QVERIFY(silent);
    DeviceInterface holder(nullptr, simPort(*sim));
    programSettings().setValue("prefs/extraPorts", QStringList({pathOf(*sim)}));

    // A placeholder is replaced only when it fills a whole argument, as the anchored patterns
    // require.
    arguments.replaceInStrings(QRegularExpression("^PORT$"), pathOf(*sim));
    arguments.replaceInStrings(QRegularExpression("^SILENT$"), pathOf(*silent));
    // The expected message gets this process's PID, since the holder lives in this process. BUSY
    // becomes the held port's path in the message for every row.
    message.replace(QStringLiteral("PID PID"),
                    QStringLiteral("PID %1").arg(QCoreApplication::applicationPid()));
    message.replace(QStringLiteral("BUSY"), pathOf(*sim));
    // removeAll drops the HELD marker. The received packets are cleared after the open so that the
    // holder's own traffic does not count as the tool's.
    if (arguments.removeAll("HELD") > 0 || arguments.contains("BUSY")) {
        QVERIFY(holder.serialOpen());
        sim->clearReceived();
        arguments.replaceInStrings(QRegularExpression("^BUSY$"), pathOf(*sim));
    }
    const CliResult result = runCli(arguments);
    // Each failure is exactly one line on stderr, prefixed with the tool's name, with nothing on
    // stdout.
    QVERIFY2(result.err.startsWith("vellcam-cli: ") && result.err.contains(message),
             qPrintable(result.err));
    QCOMPARE(result.status, status);
    QCOMPARE(result.err.count('\n'), 1);
    QCOMPARE(result.out, QString());
    if (cameraUntouched)
        QCOMPARE(receivedHex(*sim), QStringList());
    // No row, including the export into a missing folder, may create that folder.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/vell-no-such-folder")));
}

void TestVellcamCli::cameraFailures_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QString>("message");
    // The camera's answers to what follows the open; none scripted: it answers as it would.
    QTest::newRow("memory the camera does not have")
        << QStringList({"memory", "set", "100"}) << QStringList()
        << "the camera refused visca_mem_set: syntax error (error 0x02)";
    // The scripted reply makes the camera refuse the set, and the error code it carries appears in
    // the tool's message.
    QTest::newRow("refused set") << QStringList({"set", "visca_zoom_value", "100"})
                                 << QStringList({"90 41 FF 90 61 41 FF"})
                                 << "the camera refused visca_zoom_value: command not executable "
                                    "(error 0x41)";
    // The name is written over four exchanges, and the refusal comes in the last one.
    QTest::newRow("refused name")
        << QStringList({"name", "AB"})
        << QStringList({"90 50 00 00 00 00 FF", "90 50 00 00 00 00 FF", "90 50 00 00 00 00 FF",
                        "90 60 41 FF"})
        << "the camera refused the name AB: command not executable (error 0x41)";
    // A get can be refused too, with the camera's error code named in the message.
    QTest::newRow("refused get")
        << QStringList({"get", "visca_iris_value"}) << QStringList({"90 60 02 FF"})
        << "the camera refused visca_iris_value: syntax error (error 0x02)";
    // A reply missed once is asked for again; these cameras miss twice.
    QTest::newRow("unanswered get")
        << QStringList({"get", "visca_iris_value"}) << QStringList({"", ""})
        << "no answer from the camera for visca_iris_value";
    // A malformed answer is also asked for twice before the tool gives up.
    QTest::newRow("malformed answer to get")
        << QStringList({"get", "visca_iris_value"}) << QStringList({"90 50 01 FF", "90 50 01 FF"})
        << "the camera's answer for visca_iris_value was malformed";
}

void TestVellcamCli::cameraFailures() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, replies);
    QFETCH(QString, message);
    auto sim = startSim();
    QVERIFY(sim);
    // Rows without replies, such as memory 100, leave the simulator answering on its own.
    if (!replies.isEmpty()) {
        // The open's address set, interface clear and camera information first, as usual.
        QStringList script = {"88 30 02 FF", "90 50 FF", "90 50 00 20 06 17 01 10 02 FF"};
        // The row's replies follow the three opening ones, one for each request the command makes.
        script += replies;
        repliesScript(*sim, script);
    }
    const CliResult result = runCli(QStringList({"--port", pathOf(*sim)}) + arguments);
    // Camera failures exit with 1, and the whole of stderr is the single message line.
    QCOMPARE(result.status, 1);
    QCOMPARE(result.err, QStringLiteral("vellcam-cli: %1\n").arg(message));
    QCOMPARE(result.out, QString());
}

void TestVellcamCli::slowCommands_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("late");  // the simulated camera's late completion
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("key");  // a camera value the command sets, and its value after
    QTest::addColumn<int>("value");
    const QStringList recall = {"memory", "recall", "3"};
    const QStringList lensInit = {"set", "visca_lens_init"};
    const QString zoom = vellsim::key::zoom;
    const QString lensInits = vellsim::key::lensInitCount;
    // lateCompletionParse turns the string into a completion the simulator sends the given number
    // of milliseconds late. The refused row shows that a suffix after a colon makes it an error
    // with that code instead.
    QTest::newRow("memory recall completed after 0.5 s")
        << recall << "01043F02=500" << 0 << "" << zoom << 0x0800;
    QTest::newRow("memory recall completed after 2.5 s")
        << recall << "01043F02=2500" << 0 << "" << zoom << 0x0800;
    QTest::newRow("memory recall completed after 4 s")
        << recall << "01043F02=4000" << 0 << "" << zoom << 0x0800;
    // A recall that takes 10.8 s outlasts the tool's 10 s wait, so the exit is 3, yet the camera
    // still finishes and the zoom ends at 0x0800.
    QTest::newRow("memory recall completed after the lens time")
        << recall << "01043F02=10800" << 3
        << "visca_mem_recall: accepted, not completed within 10 s" << zoom << 0x0800;
    // Camera preset 4 brings back the zoom stored in memory 3, so camera presets count from 1
    // where memories count from 0.
    QTest::newRow("camera preset recalled, completed after 4 s")
        << QStringList{"presets", "recall", "camera", "4"} << "01043F02=4000" << 0 << "" << zoom
        << 0x0800;
    QTest::newRow("lens initialisation completed after 2.5 s")
        << lensInit << "01041901=2500" << 0 << "" << lensInits << 1;
    QTest::newRow("lens initialisation refused after 2.5 s")
        << lensInit << "01041901=2500:41" << 1
        << "the camera refused visca_lens_init: command not executable (error 0x41)" << lensInits
        << 0;
    // The zoom position is waited for 2.05 s. A completion at 3 s makes the tool give up with 3,
    // though the zoom still reaches 100.
    QTest::newRow("zoom position completed after the reply time")
        << QStringList{"set", "visca_zoom_value", "100"} << "010447=3000" << 3
        << "visca_zoom_value: accepted, not completed within 2.05 s" << zoom << 100;
}

void TestVellcamCli::slowCommands() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, late);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QString, key);
    QFETCH(int, value);
    auto sim = startSim();
    QVERIFY(sim);
    const QStringList port = {"--port", pathOf(*sim)};
    // Memory 3 holds zoom 0x0800 and the zoom is then moved to 0x3000, so a completed recall shows
    // as 0x0800.
    sim->setValue(vellsim::key::zoom, 0x0800);
    QCOMPARE(runCli(port + QStringList{"memory", "set", "3"}).status, 0);
    sim->setValue(vellsim::key::zoom, 0x3000);
    const auto completion = vellsim::lateCompletionParse(late.toStdString());
    QVERIFY(completion);
    sim->setLateCompletions({*completion});

    QElapsedTimer clock;
    clock.start();
    const CliResult slow = runCli(port + arguments);
    const qint64 tookMs = clock.elapsed();
    // Success prints nothing on stderr; a failure prints one prefixed line.
    QCOMPARE(slow.err, message.isEmpty() ? QString() : "vellcam-cli: " + message + "\n");
    QCOMPARE(slow.status, status);
    QCOMPARE(sim->value(key.toStdString()), value);
    // Done as soon as the camera answers; given up no sooner than the time the message names.
    if (status == 3) {
        // The wait is the word before the unit: "within 10 s" gives 10, so at least 10000 ms must
        // pass, and "2.05 s" gives 2050 ms.
        const QString waited = message.section(' ', -2, -2);
        QVERIFY2(tookMs >= waited.toDouble() * 1000, qPrintable(QString::number(tookMs)));
    } else {
        // Otherwise the tool ends after the camera's delay and less than 2 s past it; a 2500 ms
        // row must take from 2500 to 4499 ms.
        QVERIFY2(tookMs >= completion->delayMs && tookMs < completion->delayMs + 2000,
                 qPrintable(QString::number(tookMs)));
    }

    // The next command, in a new process, reads the camera while a completion still owed comes;
    // slow replies keep it on the line long enough.
    const bool owed = sim->completionsPending() > 0;
    if (owed)
        sim->setReplyDelayMs(40);
    QProcess next;
    next.start(QStringLiteral(VELLCAM_CLI), port + QStringList{"--json", "get", "all"});
    if (owed) {
        // The owed completion must arrive while the next tool is still running, so that its
        // reading of all values crosses it.
        QTRY_COMPARE(sim->completionsPending(), 0);
        QVERIFY2(next.state() == QProcess::Running, "the next command ended before the completion");
    }
    QVERIFY(next.waitForFinished(30000));
    QCOMPARE(next.exitCode(), 0);
    const QJsonObject values = QJsonDocument::fromJson(next.readAllStandardOutput()).object();
    QCOMPARE(values.size(), 43);
    // Every value the next tool read must equal the simulator's. A pair is compared with the key
    // and with the key plus _val2.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const std::string name = it.key().toStdString();
        const QJsonValue shown = it.value();
        const QJsonValue camera =
            shown.isArray() ? QJsonValue(QJsonArray{sim->value(name), sim->value(name + "_val2")})
                            : QJsonValue(sim->value(name));
        QVERIFY2(shown == camera, qPrintable(it.key()));
    }
}

void TestVellcamCli::listLeavesCameraIds() {
    // Two cameras that both say ID 0: the window would renumber one, a listing must not.
    std::vector<std::unique_ptr<SimCamera>> sims;
    QStringList paths;
    for (int i = 0; i < 2; ++i) {
        sims.push_back(startSim());
        QVERIFY(sims.back());
        paths.append(pathOf(*sims.back()));
    }
    programSettings().setValue("prefs/extraPorts", paths);

    const CliResult list = runCli({"--json", "list"});
    QCOMPARE(list.status, 0);
    const QJsonArray cameras = jsonOf(list).toArray();
    QCOMPARE(cameras.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // Tied IDs take slots 1 and 2, and each camera keeps ID 0 both in the listing and in the
        // simulator.
        QCOMPARE(cameras[i].toObject().value("slot").toInt(), i + 1);
        QCOMPARE(cameras[i].toObject().value("cameraId").toInt(), 0);
        QCOMPARE(sims[size_t(i)]->value(vellsim::key::camId), 0);
        for (const QString& packet : receivedHex(*sims[size_t(i)]))
            QVERIFY2(!packet.startsWith("81 01 04 22"), qPrintable(packet));
    }
}

void TestVellcamCli::listNamesTheProgramHoldingAPort() {
    auto held = startSim();
    auto silent = startSim([] {
        vellsim::Options options;
        options.silent = true;
        return options;
    }());
    QVERIFY(held && silent);
    DeviceInterface holder(nullptr, simPort(*held));
    QVERIFY(holder.serialOpen());
    programSettings().setValue("prefs/extraPorts", QStringList({pathOf(*held), pathOf(*silent)}));

    const CliResult list = runCli({"list"});
    // Listing still succeeds when every port has a problem; each such line shows - for slot and
    // ID, with the reason in parentheses.
    QCOMPARE(list.status, 0);
    // A port that gave no camera gets no slot: no camera ID was read to place it.
    QCOMPARE(
        list.out,
        QStringLiteral("-  %1  (port is in use by another program: PID %2 (tst_vellcamcli))  -\n"
                       "-  %3  (no answer)  -\n")
            .arg(pathOf(*held))
            .arg(QCoreApplication::applicationPid())
            .arg(pathOf(*silent)));
    const QJsonArray json = jsonOf(runCli({"--json", "list"})).toArray();
    // In JSON, a held port has a problem string and a silent one has none, and neither gets a
    // slot.
    QVERIFY2(json[0].toObject().value("problem").toString().startsWith("is in use by another"),
             qPrintable(QJsonDocument(json).toJson()));
    QVERIFY(!json[1].toObject().contains("problem"));
    QVERIFY(json[0].toObject().value("slot").isNull());
    QVERIFY(json[1].toObject().value("slot").isNull());
}

// A scan that finds nothing fails and says where it looked, as the manual page promises.
void TestVellcamCli::emptyScanFails() {
    // An empty extraPorts list leaves only the USB adapters, which the test expects to hold no
    // camera. Plain and JSON listing then fail alike with status 1 and name the store's file.
    programSettings().setValue("prefs/extraPorts", QStringList());
    for (const QStringList& arguments : {QStringList{"list"}, QStringList{"--json", "list"}}) {
        const CliResult result = runCli(arguments);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err,
                 QStringLiteral("vellcam-cli: no camera found on the USB adapters or the extra "
                                "ports of %1\n")
                     .arg(programSettings().fileName()));
    }
}

void TestVellcamCli::presetsBackUpAndRestore() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("backup.vell"));
    // With a cleared store, plain listing prints nothing and JSON listing prints an empty array.
    QCOMPARE(runCli({"presets", "list"}).out, QString());
    QCOMPARE(runCli({"--json", "presets", "list"}).out, QStringLiteral("[]\n"));
    {
        QSettings settings = programSettings();
        settings.setValue("Eptz2_preset_available", 1);
        settings.setValue("Eptz2_preset_name", "Door");
        settings.setValue("Eptz2_visca_ept_position_pan", -5);
        settings.setValue("Eptz2_visca_ept_position_tilt", 9);
        settings.setValue("Global0_preset_available", 1);
        settings.setValue("Global0_preset_name", "Wide");
        settings.setValue("Global0_visca_zoom_value_val1", 4096);
        // Global1 has a name but no availability, so it is neither listed nor counted in the
        // export.
        settings.setValue("Global1_preset_name", "Cleared");
    }
    // Numbered as the buttons are, and as presets recall takes them.
    const QString listed = QStringLiteral("Eptz 3 \"Door\" pan -5 tilt 9\nGlobal 1 \"Wide\"\n");
    QCOMPARE(runCli({"presets", "list"}).out, listed);
    QCOMPARE(jsonOf(runCli({"--json", "presets", "list"})).toArray(),
             QJsonArray(
                 {QJsonObject{
                      {"type", "Eptz"}, {"preset", 3}, {"name", "Door"}, {"pan", -5}, {"tilt", 9}},
                  QJsonObject{{"type", "Global"}, {"preset", 1}, {"name", "Wide"}}}));

    const CliResult exported = runCli({"presets", "export", file});
    QCOMPARE(exported.status, 0);
    QVERIFY2(exported.err.isEmpty(), qPrintable(exported.err));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QJsonObject object = QJsonDocument::fromJson(written.readAll()).object();
    // The availabilities, and what the two stored presets hold.
    QCOMPARE(object.size(), 32 + 2 + 3);
    QCOMPARE(object.value("Global0_visca_zoom_value_val1").toInt(), 4096);

    // The store is emptied so that the listing after the import can come only from the file.
    programSettings().clear();
    const CliResult imported = runCli({"presets", "import", file});
    QCOMPARE(imported.status, 0);
    QCOMPARE(runCli({"presets", "list"}).out, listed);
}

void TestVellcamCli::presetFileRefused() {
    QTemporaryDir dir;
    // A Global preset that is available but has no name is listed as untitled under number 5.
    programSettings().setValue("Global4_preset_available", 1);
    QFile foreign(dir.filePath(QStringLiteral("settings.json")));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write(R"({"window": {"width": 800}})");
    foreign.close();
    // A JSON file that holds no preset is refused with 2, and the stored preset stays as it was.
    const CliResult refused = runCli({"presets", "import", foreign.fileName()});
    QCOMPARE(refused.status, 2);
    QVERIFY2(refused.err.contains("it lists no ePTZ or Global preset"), qPrintable(refused.err));
    QCOMPARE(runCli({"presets", "list"}).out, QStringLiteral("Global 5 \"untitled\"\n"));

    // A file that cannot be opened is also bad input and exits with 2.
    const CliResult unreadable = runCli({"presets", "import", dir.filePath("none.vell")});
    QCOMPARE(unreadable.status, 2);
    QVERIFY2(unreadable.err.contains("Couldn't open selected file " + dir.filePath("none.vell")),
             qPrintable(unreadable.err));
}

QTEST_GUILESS_MAIN(TestVellcamCli)
#include "tst_vellcamcli.moc"
