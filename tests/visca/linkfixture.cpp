/*
 * Connects the link layer to a running simulated camera for tests, and forwards the link's log
 * lines into Qt's log. start must succeed before link is used. The destructor closes the port, and
 * takeReceived reads the camera's packet record and then clears it.
 */
#include "linkfixture.h"

#include <QDebug>

#include "visca/serialport.h"
#include "visca/viscalog.h"
#include "wirehex.h"

namespace {

void toQt(ViscaLogLevel level, const char* text) {
    // Only warnings go to qWarning; every other level goes to qDebug.
    if (level == ViscaLogWarning) {
        qWarning().noquote() << text;
    } else {
        qDebug().noquote() << text;
    }
}

}  // namespace

void viscaLogToQt() {
    viscaLogHookSet(toQt);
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
    const QStringList packets = receivedHex(m_sim);
    m_sim.clearReceived();
    return packets;
}

void LinkFixture::script(const QStringList& replies) {
    repliesScript(m_sim, replies);
}
