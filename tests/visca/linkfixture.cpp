#include "linkfixture.h"

#include <mutex>

#include "visca/serialport.h"
#include "visca/viscalog.h"

QString hexOf(const uint8_t* bytes, size_t count) {
    QStringList parts;
    for (size_t i = 0; i < count; ++i) {
        parts << QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    }
    return parts.join(QLatin1Char(' '));
}

std::vector<uint8_t> bytesOf(const QString& hex) {
    std::vector<uint8_t> bytes;
    const QStringList parts = hex.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bytes.push_back(static_cast<uint8_t>(part.toUInt(nullptr, 16)));
    }
    return bytes;
}

LinkFixture::LinkFixture(vellsim::Options options) : m_sim(options) {}

LinkFixture::~LinkFixture() {
    portClose(&link);
}

bool LinkFixture::start() {
    std::string error;
    if (!m_sim.start(&error)) {
        m_error = QStringLiteral("simulated camera did not start: %1").arg(error.c_str());
        return false;
    }
    if (portOpen(&link, m_sim.portPath().c_str()) != 0) {
        m_error = QStringLiteral("cannot open %1").arg(m_sim.portPath().c_str());
        return false;
    }
    camera.address = 1;
    return true;
}

QStringList LinkFixture::takeReceived() {
    QStringList packets;
    for (const std::vector<uint8_t>& packet : m_sim.received()) {
        packets << hexOf(packet.data(), packet.size());
    }
    m_sim.clearReceived();
    return packets;
}

void LinkFixture::script(const QStringList& replies) {
    std::vector<std::vector<uint8_t>> raw;
    for (const QString& reply : replies) {
        raw.push_back(bytesOf(reply));
    }
    m_sim.scriptReplies(raw);
}

namespace {

std::mutex logMutex;
QStringList logLines;

void collect(ViscaLogLevel, const char* text) {
    std::lock_guard<std::mutex> lock(logMutex);
    logLines << QString::fromUtf8(text);
}

}  // namespace

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(logMutex);
    logLines.clear();
    viscaLogHookSet(collect);
}

LogCapture::~LogCapture() {
    viscaLogHookSet(nullptr);
}

QString LogCapture::text() const {
    std::lock_guard<std::mutex> lock(logMutex);
    return logLines.join(QLatin1Char('\n'));
}
