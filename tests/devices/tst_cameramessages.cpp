/*
 * Tests the message layer (viscaSet, viscaGet and the preset and value-count tables) against a
 * simulated camera, checking the exact packets sent, the value cache and failure reporting. init
 * starts a simulated camera with no restart silence and opens a DeviceInterface on it through the
 * open message. It then clears the camera's record, so each test sees only its own traffic.
 * cleanup destroys the device before the simulated camera. Most tests compare receivedHex with
 * expected packets, then read through the cache (viscaGet with true) to show what a set or get
 * stored without another exchange.
 */
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "logcapture.h"
#include "simfixture.h"
#include "vellcam-sim/simstate.h"
#include "wirehex.h"

#include <QTest>

using vellsim::SimCamera;

class TestCameraMessages : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void presetTable_data();
    void presetTable();
    void presetNameNotHandled();
    void valueCounts();
    void setsOnWire_data();
    void setsOnWire();
    void getsDecode_data();
    void getsDecode();
    void closedDevice();
    void temperatureSetCachesWithoutSending();
    void getWithoutInquiry();
    void cacheOrCamera();
    void failedExchangesKeepValues_data();
    void failedExchangesKeepValues();
    void refusedSetIsNotCached();
    void returnSkipsRepliesOfTheStall();
    void manualFocusOwedToAQuietCamera_data();
    void manualFocusOwedToAQuietCamera();
    void panWordHasOneForm_data();
    void panWordHasOneForm();

private:
    // Owns the simulated camera serving the port that the device opens.
    std::unique_ptr<SimCamera> sim;
    // Opened in init through viscaSet rather than serialOpen.
    std::unique_ptr<DeviceInterface> device;
};

void TestCameraMessages::init() {
    vellsim::Options options;
    // Zero so that the simulated camera adds no restart silence to these tests' exchanges.
    options.restartSilenceMs = 0;
    sim = startSim(options);
    QVERIFY(sim);
    device = std::make_unique<DeviceInterface>(nullptr, simPort(*sim));
    // The open is just another message to viscaSet: 0 means it worked, and 255 (seen elsewhere)
    // means it failed.
    QCOMPARE(viscaSet(device.get(), visca_msg_open, -1, -1), 0);
    QVERIFY(device->isOpen());
    // Drops the open's own packets so that each test compares only what it sent.
    sim->clearReceived();
}

void TestCameraMessages::cleanup() {
    // The device is reset before the simulated camera whose port it holds open.
    device.reset();
    sim.reset();
}

void TestCameraMessages::presetTable_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("included");
    // Ids from -4 to 60 are checked, and every id not listed must count as included. That covers
    // -2, -1 and 55 to 60, which have no preset name, hence the 0 to 54 guard on the name check
    // below.
    const QList<int> excluded = {-4, -3, 0,  8,  9,  10, 11, 12, 13, 15, 16, 17,
                                 29, 31, 32, 33, 34, 36, 41, 42, 45, 50, 51, 52};
    for (int id = -4; id <= 60; ++id)
        QTest::addRow("id %d", id) << id << !excluded.contains(id);
}

void TestCameraMessages::presetTable() {
    QFETCH(int, id);
    QFETCH(bool, included);
    QCOMPARE(viscaPresetIncluded(id), included);
    // Every message that a Global preset stores needs a name for its settings key.
    if (included && id >= 0 && id <= 54)
        QVERIFY(!viscaPresetName(id).isEmpty());
}

void TestCameraMessages::presetNameNotHandled() {
    LogCapture log;
    // Names come from the preset table, not from the identifier: visca_mem_reset shares the
    // visca_mem_set key.
    QCOMPARE(viscaPresetName(visca_zoom_value), QStringLiteral("visca_zoom_value"));
    QCOMPARE(viscaPresetName(visca_mem_reset), QStringLiteral("visca_mem_set"));
    QCOMPARE(viscaPresetName(visca_mem_recall), QStringLiteral("visca_mem_recall"));
    QCOMPARE(viscaPresetName(visca_exp_comp_value), QStringLiteral("visca_exp_comp_value"));
    // Each id without a name gives an empty string and exactly one log line; the comparison below
    // checks those lines in call order.
    for (int id : {15, 34, 36, -1, 55})
        QVERIFY2(viscaPresetName(id).isEmpty(), qPrintable(QString::number(id)));
    QCOMPARE(
        log.matching({"msg not handled"}),
        QStringList({"viscaPresetName msg not handled=15", "viscaPresetName msg not handled=34",
                     "viscaPresetName msg not handled=36", "viscaPresetName msg not handled=-1",
                     "viscaPresetName msg not handled=55"}));
}

void TestCameraMessages::valueCounts() {
    // Each message's count follows from the form of its command, or of its inquiry when it is
    // only read.
    const QList<int> two = {1, 21, 38, 40};
    // Worked cases for the rule below: id 21 is in two, so 2; id 29 is in none, so 0; id 55 is
    // past 54, so 0; id 3 is in neither list, so 1.
    const QList<int> none = {12, 13, 15, 29, 34, 41, 42};
    for (int id = -4; id <= 56; ++id) {
        const int expected = id < 0 || id > 54 || none.contains(id) ? 0 : two.contains(id) ? 2 : 1;
        QVERIFY2(viscaValueCount(id) == expected, qPrintable(QString::number(id)));
    }
}

void TestCameraMessages::setsOnWire_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("val1");
    QTest::addColumn<int>("val2");
    QTest::addColumn<QString>("wire");
    // The row name joins the id and the wire, so the two rows for id 39 stay distinct.
    auto row = [](int id, int val1, int val2, const char* wire) {
        QTest::addRow("%d %s", id, wire) << id << val1 << val2 << QString::fromLatin1(wire);
    };
    row(0, 2, -1, "81 01 7E 06 00 02 FF");
    row(1, -16, 300, "81 01 7E 06 20 00 00 0F 0F 0F 00 00 01 02 0C FF");
    row(2, 4, -1, "81 01 04 06 04 FF");
    // Multi-byte values go one nibble per byte, high first: 0x4000 becomes 04 00 00 00.
    row(3, 0x4000, -1, "81 01 04 47 04 00 00 00 FF");
    row(4, 0x0A, -1, "81 01 04 4B 00 00 00 0A FF");
    row(5, 3, -1, "81 01 04 39 03 FF");
    row(6, 0x1234, -1, "81 01 04 48 01 02 03 04 FF");
    row(7, 3, -1, "81 01 04 38 03 FF");
    // These register messages carry two nibbles: 0x1E becomes 01 0E.
    row(8, 0x1E, -1, "81 01 04 24 72 01 0E FF");
    row(9, 1, -1, "81 01 04 24 60 00 01 FF");
    row(10, 0x25, -1, "81 01 04 24 00 02 05 FF");
    row(11, 1, -1, "81 01 04 24 75 00 01 FF");
    row(12, 0, -1, "81 01 04 19 03 FF");
    // Id 13 ignores its value and sends the same four bytes that start a link (addressSetHex in
    // the device interface tests).
    row(13, 0, -1, "88 30 01 FF");
    row(14, 0x15, -1, "81 01 04 4A 00 00 01 05 FF");
    row(15, 0, -1, "81 01 04 07 00 FF");
    row(16, 9, -1, "81 01 04 07 31 FF");
    row(17, 9, -1, "81 01 04 07 21 FF");
    row(18, 2, -1, "81 01 04 00 02 FF");
    row(19, 2, -1, "81 01 04 34 02 FF");
    row(20, 3, -1, "81 01 04 53 03 FF");
    row(21, 4, 5, "81 01 05 53 04 05 FF");
    row(22, 2, -1, "81 01 04 33 02 FF");
    row(23, 2, -1, "81 01 04 01 02 FF");
    row(24, 2, -1, "81 01 04 15 02 FF");
    row(25, 2, -1, "81 01 04 66 02 FF");
    row(26, 2, -1, "81 01 04 61 02 FF");
    row(27, 1, -1, "81 01 7E 04 7D 01 FF");
    row(28, 5, -1, "81 01 04 35 05 FF");
    row(29, 0, -1, "81 01 04 10 05 FF");
    row(30, 0x0C, -1, "81 01 04 4C 00 00 00 0C FF");
    row(31, 3, -1, "81 01 04 3F 00 03 FF");
    row(32, 3, -1, "81 01 04 3F 01 03 FF");
    row(33, 3, -1, "81 01 04 3F 02 03 FF");
    row(34, 0, -1, "81 01 04 19 01 FF");
    row(35, 2, -1, "81 01 04 75 02 FF");
    row(36, 5, -1, "81 01 04 22 00 00 00 05 FF");
    row(37, 2, -1, "81 01 05 08 02 FF");
    row(38, 0x1A, 7, "81 01 05 68 01 0A 00 07 FF");
    row(39, 2, -1, "81 01 04 59 02 FF");
    // Message 39 puts 03 on the wire for the value 1, as this second row pins, while 2 goes out as
    // 02.
    row(39, 1, -1, "81 01 04 59 03 FF");
    row(40, 3, 0x12, "81 01 04 29 00 03 01 02 FF");
    row(41, 0, -1, "81 01 04 03 00 FF");
    row(42, 0, -1, "81 01 04 04 00 FF");
    // 0x80 becomes 00 00 08 00.
    row(43, 0x80, -1, "81 01 04 43 00 00 08 00 FF");
    row(44, 0x7F, -1, "81 01 04 44 00 00 07 0F FF");
    row(46, 2, -1, "81 01 04 5B 02 FF");
    row(47, 0x123, -1, "81 01 05 5B 01 02 03 FF");
    // A negative value takes its own form on the wire; the cache check still expects -5 back.
    row(48, -5, -1, "81 01 04 1E 00 00 00 01 00 05 FF");
    row(49, 0x10, -1, "81 01 04 4D 00 00 01 00 FF");
    // 0x4241 fills the register as the four nibbles 04 02 04 01.
    row(50, 0x4241, -1, "81 01 04 23 00 04 02 04 01 FF");
    row(51, 0x314D, -1, "81 01 04 23 01 03 01 04 0D FF");
    row(52, 0x0543, -1, "81 01 04 23 02 00 05 04 03 FF");
    row(53, 2, -1, "81 01 04 3E 02 FF");
    row(54, 0x0A, -1, "81 01 04 4E 00 00 00 0A FF");
}

// One set, one packet exactly as given. A cached read then returns both values as passed, -1
// included for single-value messages, and adds no packet, so the count stays at 1.
void TestCameraMessages::setsOnWire() {
    QFETCH(int, id);
    QFETCH(int, val1);
    QFETCH(int, val2);
    QFETCH(QString, wire);
    QCOMPARE(viscaSet(device.get(), id, val1, val2), 0);
    QCOMPARE(receivedHex(*sim), QStringList({wire}));
    int cached1 = 0;
    int cached2 = 0;
    QCOMPARE(viscaGet(device.get(), id, cached1, cached2, true), 0);
    QCOMPARE(cached1, val1);
    QCOMPARE(cached2, val2);
    QCOMPARE(receivedHex(*sim).size(), 1);
}

void TestCameraMessages::getsDecode_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("key2");
    QTest::addColumn<int>("value2");
    QTest::newRow("ePTZ position, negative pan")
        << 1 << "visca_ept_position" << -16 << "visca_ept_position_val2" << 300;
    QTest::newRow("zoom") << 3 << "visca_zoom_value" << 0x3A5F << "" << -1;
    QTest::newRow("video format register") << 8 << "visca_video_format" << 0x1E << "" << -1;
    QTest::newRow("delay mode register") << 11 << "visca_delay_mode" << 1 << "" << -1;
    QTest::newRow("noise reduction pair")
        << 21 << "visca_nr_2d3d" << 4 << "visca_nr_2d3d_val2" << 1;
    QTest::newRow("camera ID") << 36 << "visca_cam_id" << 6 << "" << -1;
    QTest::newRow("spot focus position")
        << 38 << "visca_spot_focus_pos" << 12 << "visca_spot_focus_pos_val2" << 3;
    QTest::newRow("spot exposure position")
        << 40 << "visca_spot_ae_pos" << 2 << "visca_spot_ae_pos_val2" << 15;
    QTest::newRow("red gain") << 43 << "visca_wb_rgain" << 200 << "" << -1;
    QTest::newRow("temperature") << 45 << "visca_temperature" << 57 << "" << -1;
    QTest::newRow("gamma pattern") << 47 << "visca_gamma_pattern" << 0x1FF << "" << -1;
    QTest::newRow("negative gamma offset") << 48 << "visca_gamma_offset" << -5 << "" << -1;
    QTest::newRow("name register") << 52 << "visca_user_reg_2" << 0x0543 << "" << -1;
    QTest::newRow("exposure compensation") << 54 << "visca_exp_comp_value" << 14 << "" << -1;
}

void TestCameraMessages::getsDecode() {
    QFETCH(int, id);
    QFETCH(QString, key);
    QFETCH(int, value);
    QFETCH(QString, key2);
    QFETCH(int, value2);
    // The sim is set up before the get, so the value read can only come from the camera's reply.
    sim->setValue(key.toStdString(), value);
    if (!key2.isEmpty())
        sim->setValue(key2.toStdString(), value2);
    // -7 is a value no row expects, so a get that wrote nothing would fail the comparison.
    int val1 = -7;
    // Single-value rows expect -1 here afterwards.
    int val2 = -1;
    QCOMPARE(viscaGet(device.get(), id, val1, val2, false), 0);
    // A get with false sends exactly one inquiry.
    QCOMPARE(receivedHex(*sim), QStringList({inquiryHex(id)}));
    QCOMPARE(val1, value);
    QCOMPARE(val2, value2);
    int cached = 0;
    // valueCached reads only the cache; 0 means a value is held, and the get stored the decoded
    // first value.
    QCOMPARE(device->valueCached(id, cached), 0);
    QCOMPARE(cached, value);
}

void TestCameraMessages::closedDevice() {
    device->serialClose();
    QVERIFY(!device->isOpen());
    // With the port closed a set still returns 0 but sends nothing, while get and valueCached
    // return 255 and leave val1 at its earlier 8192.
    QCOMPARE(viscaSet(device.get(), visca_zoom_value, 100, -1), 0);
    int val1 = 8192;
    int val2 = -1;
    QCOMPARE(viscaGet(device.get(), visca_zoom_value, val1, val2, false), 255);
    QCOMPARE(val1, 8192);
    QCOMPARE(device->valueCached(visca_zoom_value, val1), 255);
    QVERIFY(receivedHex(*sim).isEmpty());
}

void TestCameraMessages::temperatureSetCachesWithoutSending() {
    LogCapture log;
    // Message 45 is only read: viscaSet logs it as not handled, yet still returns 0 and caches 30
    // without sending. An unknown id such as 77 is logged the same way.
    QCOMPARE(viscaSet(device.get(), visca_temperature, 30, -1), 0);
    QCOMPARE(viscaSet(device.get(), 77, 1, 2), 0);
    QCOMPARE(log.matching({"msg not handled"}),
             QStringList({"** viscaSet - msg not handled error - msg=45 val1=30 val2=-1",
                          "** viscaSet - msg not handled error - msg=77 val1=1 val2=2"}));
    QVERIFY(receivedHex(*sim).isEmpty());
    int val1 = 0;
    QCOMPARE(device->valueCached(visca_temperature, val1), 0);
    QCOMPARE(val1, 30);
}

void TestCameraMessages::getWithoutInquiry() {
    // None of these ids has an inquiry: the get returns 0 without touching the wire, and the
    // cached read that follows hands back the 5 and 6 that the get was given.
    for (int id : {12, 13, 15, 16, 17, 29, 31, 32, 33, 34, 41, 42}) {
        int val1 = 5;
        int val2 = 6;
        QCOMPARE(viscaGet(device.get(), id, val1, val2, false), 0);
        int cached1 = 0;
        int cached2 = 0;
        QVERIFY2(
            viscaGet(device.get(), id, cached1, cached2, true) == 0 && cached1 == 5 && cached2 == 6,
            qPrintable(QString::number(id)));
    }
    QVERIFY(receivedHex(*sim).isEmpty());
}

void TestCameraMessages::cacheOrCamera() {
    sim->setValue(vellsim::key::zoom, 1000);
    int val1 = 0;
    int val2 = -1;
    // Even with true, the first read asks the camera because nothing is cached yet: 1000, one
    // packet.
    QCOMPARE(viscaGet(device.get(), visca_zoom_value, val1, val2, true), 0);
    QCOMPARE(val1, 1000);
    sim->setValue(vellsim::key::zoom, 2000);
    // Now cached, so it returns 1000 although the sim holds 2000, and sends nothing.
    QCOMPARE(viscaGet(device.get(), visca_zoom_value, val1, val2, true), 0);
    QCOMPARE(val1, 1000);
    QCOMPARE(receivedHex(*sim).size(), 1);
    // False asks again, giving 2000 and a second packet.
    QCOMPARE(viscaGet(device.get(), visca_zoom_value, val1, val2, false), 0);
    QCOMPARE(val1, 2000);
    QCOMPARE(receivedHex(*sim).size(), 2);
}

void TestCameraMessages::failedExchangesKeepValues_data() {
    QTest::addColumn<bool>("isSet");
    QTest::addColumn<int>("misses");  // replies of an unknown type before the camera's own
    QTest::newRow("get missed once") << false << 1;
    QTest::newRow("set missed once") << true << 1;
    QTest::newRow("get missed twice") << false << 2;
    QTest::newRow("set missed twice") << true << 2;
}

// One missed reply is asked for again and costs nothing; a second one fails the exchange and
// leaves the cache as it was.
void TestCameraMessages::failedExchangesKeepValues() {
    QFETCH(bool, isSet);
    QFETCH(int, misses);
    QCOMPARE(viscaSet(device.get(), visca_zoom_value, 300, -1), 0);
    sim->setValue(vellsim::key::zoom, 400);
    // Queues misses copies of a reply the device does not take as the camera's answer, ahead of
    // the sim's own reply.
    sim->scriptReplies(std::vector<std::vector<uint8_t>>(size_t(misses), {0x90, 0x20, 0xFF}));
    const bool answered = misses == 1;
    int val1 = 8192;
    int val2 = -1;
    if (isSet)
        QCOMPARE(viscaSet(device.get(), visca_zoom_value, 400, -1), answered ? 0 : 255);
    else
        QCOMPARE(viscaGet(device.get(), visca_zoom_value, val1, val2, false), answered ? 0 : 255);
    // Only an answered get writes val1; a set never does, and a failed get leaves 8192.
    QCOMPARE(val1, answered && !isSet ? 400 : 8192);
    QCOMPARE(device->valueCached(visca_zoom_value, val1), 0);
    // A failed exchange leaves the 300 from the first set; an answered one caches 400.
    QCOMPARE(val1, answered ? 400 : 300);
    // The camera answered something each time: it is not quiet.
    QVERIFY(device->isAnswering());
}

// A camera that stalled answers what it was sent meanwhile when it comes back: those late replies
// must not pass for the values read on its return.
void TestCameraMessages::returnSkipsRepliesOfTheStall() {
    sim->setValue(vellsim::key::eptOnOff, viscaOff);
    sim->setSilent(true);
    int value = 0;
    // Straight to valueGet with the camera silent: 255, and the device marks the camera as not
    // answering.
    QCOMPARE(device->valueGet(visca_zoom_value, value, false), 255);
    QVERIFY(!device->isAnswering());
    // The probe's answer, and after it, at the wire's pace, the power reply of a probe sent during
    // the stall, which has the length of the ePTZ switch's reply, the first value read again.
    sim->setPace(true);
    sim->scriptReplies({{0x90, 0x50, 0x02, 0xFF, 0x90, 0x50, 0x02, 0xFF}});
    sim->setSilent(false);
    // The device's own probing brings it back, with no call from the test; up to 10 s is allowed.
    QTRY_VERIFY_WITH_TIMEOUT(device->isAnswering(), 10000);
    QCOMPARE(device->valueCached(visca_ept_onoff, value), 0);
    // The cached switch must be the sim's viscaOff, not a value taken from the scripted late
    // reply.
    QCOMPARE(value, viscaOff);
}

void TestCameraMessages::manualFocusOwedToAQuietCamera_data() {
    QTest::addColumn<int>("modeOnReturn");
    QTest::addColumn<bool>("autoAskedMeanwhile");
    QTest::addColumn<int>("modeAfter");
    // The push turned automatic focus on; its release found the camera quiet.
    QTest::newRow("back in automatic focus") << viscaOn << false << viscaOff;
    // The toggle code would turn automatic focus on again: nothing is sent.
    QTest::newRow("back in manual focus") << viscaOff << false << viscaOff;
    QTest::newRow("automatic focus asked for since") << viscaOn << true << viscaOn;
}

// The toggle sent into silence fails with 255, and manualFocusOwe records the release as still
// owed. When the camera answers again, the rows expect: from automatic focus it ends in manual;
// from manual nothing changes; and a later request for automatic focus, even a failed one, leaves
// it automatic.
void TestCameraMessages::manualFocusOwedToAQuietCamera() {
    QFETCH(int, modeOnReturn);
    QFETCH(bool, autoAskedMeanwhile);
    QFETCH(int, modeAfter);
    QCOMPARE(viscaSet(device.get(), visca_focus_auto, viscaOn, -1), 0);
    sim->setSilent(true);
    // The push's release, as the Camera pane sends it.
    QCOMPARE(viscaSet(device.get(), visca_focus_auto, viscaFocusToggle, -1), 255);
    QVERIFY(!device->isAnswering());
    device->manualFocusOwe();
    if (autoAskedMeanwhile)
        QCOMPARE(viscaSet(device.get(), visca_focus_auto, viscaOn, -1), 255);
    sim->setValue(vellsim::key::focusAuto, modeOnReturn);
    sim->clearReceived();
    sim->setSilent(false);
    QTRY_VERIFY_WITH_TIMEOUT(device->isAnswering(), 10000);
    // Checks the sim's own state after the return.
    QCOMPARE(sim->value(vellsim::key::focusAuto), modeAfter);
}

void TestCameraMessages::refusedSetIsNotCached() {
    QCOMPARE(viscaSet(device.get(), visca_zoom_value, 300, -1), 0);
    // One error reply, whose code 0x41 lastFailure reports below.
    sim->scriptReplies({{0x90, 0x60, 0x41, 0xFF}});
    // Done as far as callers go, but the camera kept its own value: the next read asks for it.
    QCOMPARE(viscaSet(device.get(), visca_zoom_value, 400, -1), 0);
    int errorCode = 0;
    QCOMPARE(device->lastFailure(errorCode), int(ViscaFailureErrorReply));
    QCOMPARE(errorCode, 0x41);
    int val1 = -1;
    int val2 = -1;
    // Neither the refused 400 nor the earlier 300 is left in the cache.
    QCOMPARE(device->valueCached(visca_zoom_value, val1), 255);
    sim->clearReceived();
    // With the cache empty, even a read with true asks the camera, which kept 300.
    QCOMPARE(viscaGet(device.get(), visca_zoom_value, val1, val2, true), 0);
    QCOMPARE(val1, 300);
    QCOMPARE(receivedHex(*sim), QStringList({inquiryHex(visca_zoom_value)}));
}

void TestCameraMessages::panWordHasOneForm_data() {
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("held");
    QTest::newRow("one step right, as the ePTZ pane sends it") << 65434 << -102;
    QTest::newRow("one step right, signed") << -102 << -102;
    QTest::newRow("left of centre") << 8192 << 8192;
    QTest::newRow("right edge") << 49153 << -16383;
}

// A pan word held as its signed 16-bit value: 65434 − 65536 = −102, and 49153 − 65536 = −16383,
// while 8192 stays as it is. The cache and a fresh camera read give the same form, and the tilt
// 137 passes unchanged.
void TestCameraMessages::panWordHasOneForm() {
    QFETCH(int, sent);
    QFETCH(int, held);
    QCOMPARE(viscaSet(device.get(), visca_ept_position, sent, 137), 0);
    int pan = 0;
    int tilt = 0;
    QCOMPARE(viscaGet(device.get(), visca_ept_position, pan, tilt, true), 0);
    QCOMPARE(pan, held);
    // Read back from the camera, the same position comes in the same form.
    QCOMPARE(viscaGet(device.get(), visca_ept_position, pan, tilt, false), 0);
    QCOMPARE(pan, held);
    QCOMPARE(tilt, 137);
}

QTEST_GUILESS_MAIN(TestCameraMessages)
#include "tst_cameramessages.moc"
