/*
 * Feeds each hex packet of a table to viscaCommandDecode and checks the returned flag and the id
 * and two values it leaves in a DecodedSet. decode_data names each row by its wire text. decode
 * turns that text into bytes with wireBytes, decodes them into a fresh set and compares. Rows that
 * must not decode expect visca_msg_none with -1 in both values, so after a refused packet the set
 * must read that way and the call must return false.
 */
#include "devices/cameramessages.h"
#include "devices/messagedecode.h"
#include "wirehex.h"

#include <QtTest>

// Packets composed by IP controllers, read back into the messages the cache keeps.
class TestMessageDecode : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
};

void TestMessageDecode::decode_data() {
    QTest::addColumn<QString>("wire");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("val1");
    QTest::addColumn<int>("val2");
    // The wire text is passed as an argument to "%s", not used as the format, so the packet itself
    // names a failing row.
    auto row = [](const char* wire, int id, int val1, int val2) {
        QTest::addRow("%s", wire) << QString::fromLatin1(wire) << id << val1 << val2;
    };
    // Rows with -1 in val2 expect the second value to stay unset.
    row("81 01 7E 06 00 02 FF", visca_ept_onoff, 2, -1);
    row("81 01 7E 06 20 00 00 0F 0F 0F 00 00 01 02 0C FF", visca_ept_position, 0xFFF0, 300);
    row("81 01 04 47 04 00 00 00 FF", visca_zoom_value, 0x4000, -1);
    row("81 01 04 38 10 FF", visca_focus_auto, viscaFocusToggle, -1);
    row("81 01 04 24 72 01 0E FF", visca_video_format, 0x1E, -1);
    row("81 01 04 24 00 02 05 FF", visca_baud_rate, 0x25, -1);
    row("81 01 04 19 03 FF", visca_reset, 0, -1);
    row("81 01 04 07 00 FF", visca_zoom_stop, 0, -1);
    row("81 01 04 07 37 FF", visca_zoom_wide_speed, 7, -1);
    row("81 01 04 07 21 FF", visca_zoom_tele_speed, 1, -1);
    row("81 01 05 53 04 05 FF", visca_nr_2d3d, 4, 5);
    row("81 01 04 3F 02 03 FF", visca_mem_recall, 3, -1);
    row("81 01 05 68 01 0A 00 07 FF", visca_spot_focus_pos, 0x1A, 7);
    row("81 01 05 5B 01 02 03 FF", visca_gamma_pattern, 0x123, -1);
    // A negative val1 is expected, so the decoded values are compared as signed ints.
    row("81 01 04 1E 00 00 00 01 00 05 FF", visca_gamma_offset, -5, -1);
    row("81 01 04 23 02 00 05 04 03 FF", visca_user_reg_2, 0x0543, -1);
    // Another address is still the camera's command.
    row("82 01 04 00 03 FF", visca_power, 3, -1);
    // Not a command of the table, or a value out of its form: nothing is noted.
    row("81 01 04 07 02 FF", visca_msg_none, -1, -1);
    row("81 01 06 01 05 05 03 03 FF", visca_msg_none, -1, -1);
    row("81 01 04 47 14 00 00 00 FF", visca_msg_none, -1, -1);
    row("81 01 04 47 00 00 00 FF", visca_msg_none, -1, -1);
    row("81 09 04 47 FF", visca_msg_none, -1, -1);
    row("88 30 01 FF", visca_msg_none, -1, -1);
    // A packet without the closing FF is refused as well.
    row("81 01 04 00 02", visca_msg_none, -1, -1);
}

void TestMessageDecode::decode() {
    QFETCH(QString, wire);
    QFETCH(int, id);
    QFETCH(int, val1);
    QFETCH(int, val2);
    const QByteArray bytes = wireBytes(wire);
    DecodedSet set;
    // The QByteArray's chars go in as raw bytes with their count, and bytes outlives the call.
    const bool decoded = viscaCommandDecode(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                            size_t(bytes.size()), &set);
    QCOMPARE(decoded, id != visca_msg_none);
    QCOMPARE(set.id, id);
    QCOMPARE(set.val1, val1);
    QCOMPARE(set.val2, val2);
}

QTEST_GUILESS_MAIN(TestMessageDecode)
#include "tst_messagedecode.moc"
