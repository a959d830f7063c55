/*
 * Checks, against a simulated camera, the exact packet each command and inquiry function writes,
 * and how inquiries turn crafted replies into their output values. Each data row carries a plain
 * function pointer wrapped around the call under test, registered as a metatype so QTest can hold
 * it in a column. init builds a new LinkFixture for every row and cleanup destroys it, so each row
 * sees only its own packets and replies. replyDecoding first uses up one long scripted reply, so a
 * decoder that reads past the end of a short reply would pick up nonzero bytes.
 */
#include <QTest>

#include "linkfixture.h"
#include "visca/viscacommands.h"
#include "visca/viscainquiries.h"

using Call = uint32_t (*)(ViscaLink*, ViscaCamera*);
using Inquiry = uint32_t (*)(ViscaLink*, ViscaCamera*, int32_t*, int32_t*);
// QFETCH and addColumn need these pointer types registered with the meta-type system.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Inquiry)

class TestViscaCommands : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void wireBytes_data();
    void wireBytes();
    void replyDecoding_data();
    void replyDecoding();

private:
    // Rebuilt by init for each row. Resetting it in cleanup closes the port through the fixture's
    // destructor.
    std::unique_ptr<LinkFixture> m_fixture;
};

void TestViscaCommands::init() {
    vellsim::Options options;
    options.restartSilenceMs = 0;
    m_fixture = std::make_unique<LinkFixture>(options);
    QVERIFY2(m_fixture->start(), qPrintable(m_fixture->error()));
}

void TestViscaCommands::cleanup() {
    m_fixture.reset();
}

namespace {

void wire(const char* name, Call call, const char* bytes) {
    // A row holds the call and the single packet it must send, as hex text.
    QTest::newRow(name) << call << QString::fromLatin1(bytes);
}

}  // namespace

void TestViscaCommands::wireBytes_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("expected");
    using L = ViscaLink*;
    using C = ViscaCamera*;

    // Every expected packet starts with 81, for camera 1, the fixture's address, and ends with FF.
    // The byte 01 after the header marks a command and 09 an inquiry.
    wire(
        "setEptzMode", [](L l, C c) { return setEptzMode(l, c, 2); }, "81 01 7E 06 00 02 FF");
    wire(
        "setEptzPosition -16 300",
        [](L l, C c) { return setEptzPosition(l, c, static_cast<uint32_t>(-16), 300); },
        "81 01 7E 06 20 00 00 0F 0F 0F 00 00 01 02 0C FF");
    wire(
        "setDZoomMode", [](L l, C c) { return setDZoomMode(l, c, 4); }, "81 01 04 06 04 FF");
    wire(
        "setZoomPosition", [](L l, C c) { return setZoomPosition(l, c, 0x4000); },
        "81 01 04 47 04 00 00 00 FF");
    wire(
        "setZoomPosition keeps 16 bits", [](L l, C c) { return setZoomPosition(l, c, 0x12345); },
        "81 01 04 47 02 03 04 05 FF");
    wire(
        "setIrisPosition", [](L l, C c) { return setIrisPosition(l, c, 11); },
        "81 01 04 4B 00 00 00 0B FF");
    wire(
        "setAeMode", [](L l, C c) { return setAeMode(l, c, 3); }, "81 01 04 39 03 FF");
    wire(
        "setFocusPosition", [](L l, C c) { return setFocusPosition(l, c, 0xA1B2); },
        "81 01 04 48 0A 01 0B 02 FF");
    wire(
        "setFocusMode", [](L l, C c) { return setFocusMode(l, c, 3); }, "81 01 04 38 03 FF");
    wire(
        "setRegister 72", [](L l, C c) { return setRegister(l, c, 0x72, 0x1D); },
        "81 01 04 24 72 01 0D FF");
    wire(
        "doCameraReset", [](L l, C c) { return doCameraReset(l, c); }, "81 01 04 19 03 FF");
    wire(
        "setShutterPosition", [](L l, C c) { return setShutterPosition(l, c, 0x15); },
        "81 01 04 4A 00 00 01 05 FF");
    wire(
        "doZoomStop", [](L l, C c) { return doZoomStop(l, c); }, "81 01 04 07 00 FF");
    wire(
        "doZoomWide 5", [](L l, C c) { return doZoomWide(l, c, 5); }, "81 01 04 07 35 FF");
    wire(
        "doZoomTele 9", [](L l, C c) { return doZoomTele(l, c, 9); }, "81 01 04 07 21 FF");
    wire(
        "setPower keeps 8 bits", [](L l, C c) { return setPower(l, c, 0x103); },
        "81 01 04 00 03 FF");
    wire(
        "setStabilizer", [](L l, C c) { return setStabilizer(l, c, 2); }, "81 01 04 34 02 FF");
    wire(
        "setNrLevel", [](L l, C c) { return setNrLevel(l, c, 0x7F); }, "81 01 04 53 7F FF");
    wire(
        "setNr2d3d", [](L l, C c) { return setNr2d3d(l, c, 3, 4); }, "81 01 05 53 03 04 FF");
    wire(
        "setBacklight", [](L l, C c) { return setBacklight(l, c, 2); }, "81 01 04 33 02 FF");
    wire(
        "setIcr", [](L l, C c) { return setIcr(l, c, 2); }, "81 01 04 01 02 FF");
    wire(
        "setDisplay", [](L l, C c) { return setDisplay(l, c, 2); }, "81 01 04 15 02 FF");
    wire(
        "setPictureFlip", [](L l, C c) { return setPictureFlip(l, c, 2); }, "81 01 04 66 02 FF");
    wire(
        "setMirror", [](L l, C c) { return setMirror(l, c, 2); }, "81 01 04 61 02 FF");
    wire(
        "setColorBar", [](L l, C c) { return setColorBar(l, c, 1); }, "81 01 7E 04 7D 01 FF");
    wire(
        "setWbMode", [](L l, C c) { return setWbMode(l, c, 5); }, "81 01 04 35 05 FF");
    wire(
        "doWbOnePush", [](L l, C c) { return doWbOnePush(l, c); }, "81 01 04 10 05 FF");
    wire(
        "setGainPosition", [](L l, C c) { return setGainPosition(l, c, 12); },
        "81 01 04 4C 00 00 00 0C FF");
    wire(
        "doMemoryReset", [](L l, C c) { return doMemoryReset(l, c, 15); }, "81 01 04 3F 00 0F FF");
    wire(
        "doMemorySet", [](L l, C c) { return doMemorySet(l, c, 3); }, "81 01 04 3F 01 03 FF");
    wire(
        "doMemoryRecall", [](L l, C c) { return doMemoryRecall(l, c, 7); }, "81 01 04 3F 02 07 FF");
    wire(
        "doLensInit", [](L l, C c) { return doLensInit(l, c); }, "81 01 04 19 01 FF");
    wire(
        "setMute", [](L l, C c) { return setMute(l, c, 2); }, "81 01 04 75 02 FF");
    wire(
        "setCameraId", [](L l, C c) { return setCameraId(l, c, 5); }, "81 01 04 22 00 00 00 05 FF");
    wire(
        "setSpotFocusMode", [](L l, C c) { return setSpotFocusMode(l, c, 2); },
        "81 01 05 08 02 FF");
    wire(
        "setSpotFocusPosition", [](L l, C c) { return setSpotFocusPosition(l, c, 0x1C, 3); },
        "81 01 05 68 01 0C 00 03 FF");
    wire(
        "setSpotAeMode 2", [](L l, C c) { return setSpotAeMode(l, c, 2); }, "81 01 04 59 02 FF");
    wire(
        "setSpotAeMode 3", [](L l, C c) { return setSpotAeMode(l, c, 3); }, "81 01 04 59 03 FF");
    // Only 2 sends 02; the rows for 3, 0 and 7 all send 03.
    wire(
        "setSpotAeMode 0", [](L l, C c) { return setSpotAeMode(l, c, 0); }, "81 01 04 59 03 FF");
    wire(
        "setSpotAeMode 7", [](L l, C c) { return setSpotAeMode(l, c, 7); }, "81 01 04 59 03 FF");
    wire(
        "setSpotAePosition", [](L l, C c) { return setSpotAePosition(l, c, 0xAB, 5); },
        "81 01 04 29 0A 0B 00 05 FF");
    wire(
        "doRGainReset", [](L l, C c) { return doRGainReset(l, c); }, "81 01 04 03 00 FF");
    wire(
        "doBGainReset", [](L l, C c) { return doBGainReset(l, c); }, "81 01 04 04 00 FF");
    wire(
        "setRGainPosition", [](L l, C c) { return setRGainPosition(l, c, 0xC8); },
        "81 01 04 43 00 00 0C 08 FF");
    wire(
        "setBGainPosition", [](L l, C c) { return setBGainPosition(l, c, 0x80); },
        "81 01 04 44 00 00 08 00 FF");
    wire(
        "setGammaMode", [](L l, C c) { return setGammaMode(l, c, 2); }, "81 01 04 5B 02 FF");
    wire(
        "setGammaPattern", [](L l, C c) { return setGammaPattern(l, c, 0x1A2); },
        "81 01 05 5B 01 0A 02 FF");
    wire(
        "setGammaOffset -5",
        [](L l, C c) { return setGammaOffset(l, c, static_cast<uint32_t>(-5)); },
        "81 01 04 1E 00 00 00 01 00 05 FF");
    wire(
        "setGammaOffset 5", [](L l, C c) { return setGammaOffset(l, c, 5); },
        "81 01 04 1E 00 00 00 00 00 05 FF");
    wire(
        "setGammaOffset -64 as 16 bits", [](L l, C c) { return setGammaOffset(l, c, 0xFFC0); },
        "81 01 04 1E 00 00 00 01 04 00 FF");
    wire(
        "setBrightPosition", [](L l, C c) { return setBrightPosition(l, c, 0x11); },
        "81 01 04 4D 00 00 01 01 FF");
    wire(
        "setUserRegister 2", [](L l, C c) { return setUserRegister(l, c, 2, 0x0543); },
        "81 01 04 23 02 00 05 04 03 FF");
    wire(
        "setExpCompMode", [](L l, C c) { return setExpCompMode(l, c, 2); }, "81 01 04 3E 02 FF");
    wire(
        "setExpCompPosition", [](L l, C c) { return setExpCompPosition(l, c, 14); },
        "81 01 04 4E 00 00 00 0E FF");

    // Inquiries; what they decode is checked against crafted replies below.
    static int32_t a;
    static int32_t b;
    wire(
        "inqEptzMode", [](L l, C c) { return inqEptzMode(l, c, &a); }, "81 09 7E 06 00 FF");
    wire(
        "inqEptzPosition", [](L l, C c) { return inqEptzPosition(l, c, &a, &b); },
        "81 09 7E 06 20 FF");
    wire(
        "inqDZoomMode", [](L l, C c) { return inqDZoomMode(l, c, &a); }, "81 09 04 06 FF");
    wire(
        "inqZoomPosition", [](L l, C c) { return inqZoomPosition(l, c, &a); }, "81 09 04 47 FF");
    wire(
        "inqIrisPosition", [](L l, C c) { return inqIrisPosition(l, c, &a); }, "81 09 04 4B FF");
    wire(
        "inqAeMode", [](L l, C c) { return inqAeMode(l, c, &a); }, "81 09 04 39 FF");
    wire(
        "inqFocusPosition", [](L l, C c) { return inqFocusPosition(l, c, &a); }, "81 09 04 48 FF");
    wire(
        "inqFocusMode", [](L l, C c) { return inqFocusMode(l, c, &a); }, "81 09 04 38 FF");
    wire(
        "inqRegister 75", [](L l, C c) { return inqRegister(l, c, 0x75, &a); },
        "81 09 04 24 75 FF");
    wire(
        "inqShutterPosition", [](L l, C c) { return inqShutterPosition(l, c, &a); },
        "81 09 04 4A FF");
    wire(
        "inqPower", [](L l, C c) { return inqPower(l, c, &a); }, "81 09 04 00 FF");
    wire(
        "inqStabilizer", [](L l, C c) { return inqStabilizer(l, c, &a); }, "81 09 04 34 FF");
    wire(
        "inqNrLevel", [](L l, C c) { return inqNrLevel(l, c, &a); }, "81 09 04 53 FF");
    wire(
        "inqNr2d3d", [](L l, C c) { return inqNr2d3d(l, c, &a, &b); }, "81 09 05 53 FF");
    wire(
        "inqBacklight", [](L l, C c) { return inqBacklight(l, c, &a); }, "81 09 04 33 FF");
    wire(
        "inqIcr", [](L l, C c) { return inqIcr(l, c, &a); }, "81 09 04 01 FF");
    wire(
        "inqDisplay", [](L l, C c) { return inqDisplay(l, c, &a); }, "81 09 04 15 FF");
    wire(
        "inqPictureFlip", [](L l, C c) { return inqPictureFlip(l, c, &a); }, "81 09 04 66 FF");
    wire(
        "inqMirror", [](L l, C c) { return inqMirror(l, c, &a); }, "81 09 04 61 FF");
    wire(
        "inqColorBar", [](L l, C c) { return inqColorBar(l, c, &a); }, "81 09 7E 04 7D FF");
    wire(
        "inqWbMode", [](L l, C c) { return inqWbMode(l, c, &a); }, "81 09 04 35 FF");
    wire(
        "inqGainPosition", [](L l, C c) { return inqGainPosition(l, c, &a); }, "81 09 04 4C FF");
    wire(
        "inqMute", [](L l, C c) { return inqMute(l, c, &a); }, "81 09 04 75 FF");
    wire(
        "inqCameraId", [](L l, C c) { return inqCameraId(l, c, &a); }, "81 09 04 22 FF");
    wire(
        "inqSpotFocusMode", [](L l, C c) { return inqSpotFocusMode(l, c, &a); }, "81 09 05 08 FF");
    wire(
        "inqSpotFocusPosition", [](L l, C c) { return inqSpotFocusPosition(l, c, &a, &b); },
        "81 09 05 68 FF");
    wire(
        "inqSpotAeMode", [](L l, C c) { return inqSpotAeMode(l, c, &a); }, "81 09 04 59 FF");
    wire(
        "inqSpotAePosition", [](L l, C c) { return inqSpotAePosition(l, c, &a, &b); },
        "81 09 04 29 FF");
    wire(
        "inqRGainPosition", [](L l, C c) { return inqRGainPosition(l, c, &a); }, "81 09 04 43 FF");
    wire(
        "inqBGainPosition", [](L l, C c) { return inqBGainPosition(l, c, &a); }, "81 09 04 44 FF");
    wire(
        "inqTemperature", [](L l, C c) { return inqTemperature(l, c, &a); }, "81 09 04 68 FF");
    wire(
        "inqGammaMode", [](L l, C c) { return inqGammaMode(l, c, &a); }, "81 09 04 5B FF");
    wire(
        "inqGammaPattern", [](L l, C c) { return inqGammaPattern(l, c, &a); }, "81 09 05 5B FF");
    wire(
        "inqGammaOffset", [](L l, C c) { return inqGammaOffset(l, c, &a); }, "81 09 04 1E FF");
    wire(
        "inqBrightPosition", [](L l, C c) { return inqBrightPosition(l, c, &a); },
        "81 09 04 4D FF");
    wire(
        "inqUserRegister 1", [](L l, C c) { return inqUserRegister(l, c, 1, &a); },
        "81 09 04 23 01 FF");
    wire(
        "inqExpCompMode", [](L l, C c) { return inqExpCompMode(l, c, &a); }, "81 09 04 3E FF");
    wire(
        "inqExpCompPosition", [](L l, C c) { return inqExpCompPosition(l, c, &a); },
        "81 09 04 4E FF");
}

void TestViscaCommands::wireBytes() {
    QFETCH(Call, call);
    QFETCH(QString, expected);

    QCOMPARE(call(&m_fixture->link, &m_fixture->camera), 0u);
    // The row must produce exactly one packet, and its bytes must match.
    QCOMPARE(m_fixture->takeReceived(), QStringList{expected});
}

namespace {

void decode(const char* name, Inquiry inquiry, const char* reply, uint32_t result, int32_t first,
            int32_t second) {
    // A row holds the inquiry, the scripted reply, the expected result and the values expected in
    // both outputs.
    QTest::newRow(name) << inquiry << QString::fromLatin1(reply) << result << first << second;
}

// What an inquiry leaves in its outputs when it fails.
constexpr int32_t kUntouched = 12345;
// Prefills the second output. Inquiries with one output never touch it, and failing inquiries
// leave it as well.
constexpr int32_t kNoSecond = -1;

}  // namespace

void TestViscaCommands::replyDecoding_data() {
    QTest::addColumn<Inquiry>("inquiry");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<uint32_t>("result");
    QTest::addColumn<int32_t>("first");
    QTest::addColumn<int32_t>("second");
    using L = ViscaLink*;
    using C = ViscaCamera*;
    using I = int32_t*;
    // Wrappers fit one-output inquiries to the two-output Inquiry type, and the ignored pointer
    // keeps kNoSecond.
    const Inquiry power = [](L l, C c, I a, I) { return inqPower(l, c, a); };
    const Inquiry zoom = [](L l, C c, I a, I) { return inqZoomPosition(l, c, a); };
    const Inquiry eptz = [](L l, C c, I a, I b) { return inqEptzPosition(l, c, a, b); };
    const Inquiry gammaOffset = [](L l, C c, I a, I) { return inqGammaOffset(l, c, a); };
    const Inquiry reg72 = [](L l, C c, I a, I) { return inqRegister(l, c, 0x72, a); };

    // 90 is a reply from camera 1, 50 a completion on socket 0, and 02 the single value byte.
    decode("B", power, "90 50 02 FF", 0, 2, kNoSecond);
    // Inquiries are answered on socket 0 only: this is a command's late acknowledge and completion.
    decode("B of another socket", power, "90 41 FF 90 51 03 FF", 255, kUntouched, kNoSecond);
    // Two value bytes fill both outputs, with 3 and 4.
    decode(
        "B2", [](L l, C c, I a, I b) { return inqNr2d3d(l, c, a, b); }, "90 50 03 04 FF", 0, 3, 4);
    // Four nibbles, high first: 04 00 00 00 gives 0x4000.
    decode("N4", zoom, "90 50 04 00 00 00 FF", 0, 0x4000, kNoSecond);
    // The top byte 1F lies outside 0 to 0F, yet the result is 0xF001, the same as it would be for
    // 0F.
    decode("N4 adds malformed bytes whole", zoom, "90 50 1F 00 00 01 FF", 0, 0xF001, kNoSecond);
    // Only the low nibbles count here: F5 04 03 02 gives 0x5432, with the F dropped.
    decode(
        "N4L", [](L l, C c, I a, I) { return inqUserRegister(l, c, 0, a); }, "90 50 F5 04 03 02 FF",
        0, 0x5432, kNoSecond);
    // Three low nibbles, from 31 4A 52, give 0x1A2.
    decode(
        "N3L", [](L l, C c, I a, I) { return inqGammaPattern(l, c, a); }, "90 50 31 4A 52 FF", 0,
        0x1A2, kNoSecond);
    // Two nibbles: 01 0E gives 0x1E.
    decode("R2", reg72, "90 50 01 0E FF", 0, 0x1E, kNoSecond);
    // 11 0E would make 0x11E if the first byte counted whole; the result keeps 8 bits, which is
    // 0x1E.
    decode("R2 wraps at 8 bits", reg72, "90 50 11 0E FF", 0, 0x1E, kNoSecond);
    // Each value is built from two low nibbles: 01 3C gives 0x1C, and 00 03 gives 3.
    decode(
        "P2", [](L l, C c, I a, I b) { return inqSpotAePosition(l, c, a, b); },
        "90 50 01 3C 00 03 FF", 0, 0x1C, 3);
    decode(
        "P2 spot focus", [](L l, C c, I a, I b) { return inqSpotFocusPosition(l, c, a, b); },
        "90 50 00 07 00 0F FF", 0, 7, 15);
    // Two nibbles form one byte: 02 0A gives 0x2A, which is 42.
    decode(
        "T", [](L l, C c, I a, I) { return inqTemperature(l, c, a); }, "90 50 00 00 02 0A FF", 0,
        42, kNoSecond);
    // 0F 0B gives the byte 0xFB, which read as signed is -5.
    decode(
        "T below zero", [](L l, C c, I a, I) { return inqTemperature(l, c, a); },
        "90 50 00 00 0F 0B FF", 0, -5, kNoSecond);
    // A sign nibble comes before the magnitude: 01 with 00 05 gives -5, and 00 with 00 05 gives 5.
    decode("S negative", gammaOffset, "90 50 00 00 00 01 00 05 FF", 0, -5, kNoSecond);
    decode("S positive", gammaOffset, "90 50 00 00 00 00 00 05 FF", 0, 5, kNoSecond);
    // The magnitude takes the low nibbles only: 43 2F gives 0x3F, so the value is -63.
    decode("S magnitude from low nibbles", gammaOffset, "90 50 00 00 00 01 43 2F FF", 0, -63,
           kNoSecond);
    // After the sign byte 01, the nibbles 0 F F F 0 form 0xFFF0, which is 65520, and with the sign
    // this becomes -16. Tilt 00 01 02 0C gives 0x12C, which is 300.
    decode("E pan left", eptz, "90 50 01 00 0F 0F 0F 00 00 01 02 0C FF", 0, -16, 300);
    // With sign 00 the same nibbles stay 65520.
    decode("E pan word", eptz, "90 50 00 00 0F 0F 0F 00 00 01 02 0C FF", 0, 65520, 300);
    // 60 is an error reply, so the call fails and leaves the output as it was.
    decode("error reply is no value", power, "90 60 02 FF", 255, kUntouched, kNoSecond);
    // A completion with one value byte where four are needed fails.
    decode("completion too short", zoom, "90 50 04 FF", 255, kUntouched, kNoSecond);
    decode("E too short", eptz, "90 50 01 00 0F 0F FF", 255, kUntouched, kNoSecond);
    // Reply type 20 is not one the inquiry accepts, so it fails.
    decode("unexpected reply type", power, "90 20 FF", 255, kUntouched, kNoSecond);
}

void TestViscaCommands::replyDecoding() {
    QFETCH(Inquiry, inquiry);
    QFETCH(QString, reply);
    QFETCH(uint32_t, result);
    QFETCH(int32_t, first);
    QFETCH(int32_t, second);

    // A completion with every data byte set, so that a decoding which reads past the reply's end
    // picks up stale bytes instead of zeros.
    m_fixture->script({QStringLiteral("90 50 7F 7F 7F 7F 7F 7F 7F 7F 7F 7F FF"), reply});
    int32_t stale = 0;
    // Both replies are queued at once. This call takes the first one and must succeed; its values
    // are thrown away, so both outputs share one variable.
    QCOMPARE(inqEptzPosition(&m_fixture->link, &m_fixture->camera, &stale, &stale), 0u);

    int32_t a = kUntouched;
    int32_t b = kNoSecond;
    // The row's reply, queued second, answers this call.
    QCOMPARE(inquiry(&m_fixture->link, &m_fixture->camera, &a, &b), result);
    QCOMPARE(a, first);
    QCOMPARE(b, second);
}

QTEST_GUILESS_MAIN(TestViscaCommands)
#include "tst_viscacommands.moc"
