/*
 * Converts between wire bytes and the spaced upper-case hex text the tests compare, and carries
 * that text to and from the simulated camera: received packets come out as hex, and scripted
 * replies go in as bytes.
 */
#include "wirehex.h"

#include "vellcam-sim/simcamera.h"

QString wireHex(const uint8_t* bytes, size_t count) {
    return wireHex(QByteArray(reinterpret_cast<const char*>(bytes), int(count)));
}

QString wireHex(const std::vector<uint8_t>& bytes) {
    return wireHex(bytes.data(), bytes.size());
}

QString wireHex(const QByteArray& bytes) {
    // toHex(' ') puts a space between byte pairs, so the bytes 0x81 0xff give "81 FF".
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QByteArray wireBytes(const QString& hex) {
    return QByteArray::fromHex(hex.toLatin1());
}

QStringList receivedHex(const vellsim::SimCamera& sim) {
    QStringList packets;
    for (const auto& packet : sim.received()) {
        packets << wireHex(packet);
    }
    return packets;
}

void repliesScript(vellsim::SimCamera& sim, const QStringList& replies) {
    std::vector<std::vector<uint8_t>> raw;
    for (const QString& reply : replies) {
        const QByteArray bytes = wireBytes(reply);
        raw.emplace_back(bytes.begin(), bytes.end());
    }
    sim.scriptReplies(raw);
}
