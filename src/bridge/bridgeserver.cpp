/*
 * Owns the VISCA over IP listeners and the rules around them. apply() reads the settings each
 * time, builds a new access list and one listener per slot, and reports any problem as text for
 * the window; every start begins with stop(). handle() is the path every packet from a listener
 * takes. A few packets are answered here, malformed ones get a syntax error, and the rest are
 * relayed through the slot camera's operations. handle() also records when each camera was last
 * driven, which drivenText and sig_driven pass on to the slot buttons.
 */
#include "bridge/bridgeserver.h"

#include "bridge/bridgeaccess.h"
#include "bridge/bridgelistener.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/messagedecode.h"
#include "devices/settingsstore.h"
#include "style/clock.h"
#include "style/kezmenu.h"

#include <QHostAddress>

namespace {

const QString enabledKey = QStringLiteral("bridge/enabled");
const QString addressKey = QStringLiteral("bridge/address");
const QString udpPortKey = QStringLiteral("bridge/udpPort");
const QString tcpPortKey = QStringLiteral("bridge/tcpPort");
const QString allowKey = QStringLiteral("bridge/allow");
constexpr int defaultUdpPort = 52381;
constexpr int defaultTcpPort = 5678;
// How long a slot button says that a controller drove its camera.
constexpr quint64 drivenShownMs = 10000;

// Builds a packet from literal byte values.
QByteArray wire(std::initializer_list<uint8_t> bytes) {
    QByteArray packet;
    for (uint8_t byte : bytes) {
        packet.append(char(byte));
    }
    return packet;
}

// Answers for what would cut the window's line: the broadcasts that number and reset the cameras
// on it, an interface clear that would cancel the window's commands, and the baud rate.
QList<QByteArray> answeredHere(const QByteArray& packet) {
    if (packet == wire({0x88, 0x30, 0x01, 0xFF})) {
        // One camera on this line, at address 1.
        return {wire({0x88, 0x30, 0x02, 0xFF})};
    }
    // Echoed back unchanged.
    if (packet == wire({0x88, 0x01, 0x00, 0x01, 0xFF})) {
        return {packet};
    }
    // Any first byte followed by this tail gets the same fixed answer.
    if (packet.size() == 5 && packet.mid(1) == wire({0x01, 0x00, 0x01, 0xFF})) {
        return {wire({0x90, 0x50, 0xFF})};
    }
    // Decoding here serves only to recognise the baud-rate command; any other packet falls
    // through.
    DecodedSet set;
    if (viscaCommandDecode(reinterpret_cast<const uint8_t*>(packet.constData()),
                           size_t(packet.size()), &set) &&
        set.id == visca_baud_rate) {
        return {wire({0x90, 0x41, 0xFF}), wire({0x90, 0x51, 0xFF})};
    }
    // An empty list means the packet is not answered here and goes on to the camera.
    return {};
}

// 8x ... FF addressed to one camera, its terminator only at its end.
bool wellFormed(const QByteArray& packet) {
    constexpr int longest = 16;
    const auto first = uint8_t(packet.at(0));
    // The packet must be 3 to 16 bytes long, start with a byte from 0x81 to 0x87, and have its
    // only FF as the last byte. For example, 81 01 FF passes, while 81 FF 01 FF fails because its
    // first FF is at index 1.
    return packet.size() >= 3 && packet.size() <= longest && first >= 0x81 && first <= 0x87 &&
           packet.indexOf(char(0xFF)) == packet.size() - 1;
}

}  // namespace

BridgeServer::BridgeServer(DeviceSet* devices, QObject* parent)
    : QObject(parent), m_devices(devices) {
    m_drivenTimer.setSingleShot(true);
    // Fires 100 ms after the last command's 10 seconds have run out, when drivenText already
    // returns empty, so sig_driven lets the buttons drop the text.
    m_drivenTimer.setInterval(int(drivenShownMs) + 100);
    connect(&m_drivenTimer, &QTimer::timeout, this, &BridgeServer::sig_driven);
}

BridgeServer::~BridgeServer() = default;

QString BridgeServer::apply() {
    // Stopping first means a disabled or failing configuration leaves nothing listening from the
    // previous start.
    stop();
    SettingsStore settings;
    if (!settings.value(enabledKey, false).toBool()) {
        return QString();
    }
    const QString addressText = settings.value(addressKey, QStringLiteral("127.0.0.1")).toString();
    const QHostAddress address(addressText);
    m_access = std::make_unique<BridgeAccess>(address, settings.value(allowKey).toStringList());
    // When the access list has a problem, the loop below never runs and the method reports that
    // problem.
    QString problem = m_access->problem();
    const int udpBase = settings.value(udpPortKey, defaultUdpPort).toInt();
    const int tcpBase = settings.value(tcpPortKey, defaultTcpPort).toInt();
    // Each listener is added to the list before it tries to listen, so stop() still deletes one
    // that failed. The loop ends at the first failure.
    for (int slot = 0; slot < DeviceSet::slotCount && problem.isEmpty(); ++slot) {
        auto* listener = new BridgeListener(this, slot);
        m_listeners.append(listener);
        // Slot indexes start at 0. With the defaults, the third slot (index 2) gets UDP 52383 and
        // TCP 5680.
        listener->listen(address, quint16(udpBase + slot), quint16(tcpBase + slot), &problem);
    }
    if (!problem.isEmpty()) {
        qCWarning(lcBridge).noquote() << "VISCA over IP not started:" << problem;
        // All listeners made so far are deleted, so a failure leaves no slot listening and
        // running() returns false.
        stop();
        return QStringLiteral("VISCA over IP not started: %1").arg(problem);
    }
    qCInfo(lcBridge).noquote() << "VISCA over IP on" << addressText;
    // The bridge runs, but the window is told that it is reachable from other machines.
    if (m_access->beyondThisMachine()) {
        return QStringLiteral(
                   "VISCA over IP listens beyond this machine on %1 without a password: only "
                   "the controllers of \"bridge/allow\" are served")
            .arg(addressText);
    }
    return QString();
}

QString BridgeServer::toggle() {
    // The stored value is the opposite of running(), not of the stored setting. An enabled bridge
    // that failed to start is therefore switched on again and retried.
    SettingsStore().setValue(enabledKey, !running());
    return apply();
}

void BridgeServer::stop() {
    qDeleteAll(m_listeners);
    m_listeners.clear();
    // A controller's zoom drive would otherwise run to the end of the lens.
    for (int slot = 0; slot < DeviceSet::slotCount && !m_drivenAt.isEmpty(); ++slot) {
        DeviceInterface* device = m_devices->slotDevice(slot);
        if (device && m_drivenAt.contains(device)) {
            CameraOperations::of(device)->zoomStopIfDriving();
        }
    }
    m_drivenAt.clear();
}

// Reads the settings rather than the listeners, so it shows the configured ports even while the
// bridge is stopped.
QString BridgeServer::portsText() {
    SettingsStore settings;
    const int udpBase = settings.value(udpPortKey, defaultUdpPort).toInt();
    const int tcpBase = settings.value(tcpPortKey, defaultTcpPort).toInt();
    QStringList lines;
    for (int slot = 0; slot < DeviceSet::slotCount; ++slot) {
        lines.append(QStringLiteral("Slot %1: UDP %2, TCP %3")
                         .arg(slot + 1)
                         .arg(udpBase + slot)
                         .arg(tcpBase + slot));
    }
    return lines.join('\n');
}

void BridgeServer::menuAdd(KezMenu* menu) const {
    menu->addItem(QStringLiteral("VISCA over IP"), menuBridge)->setToolTip(portsText());
    menu->setToolTipsVisible(true);
    menu->setCheckedByData(menuBridge, running());
}

QString BridgeServer::drivenText(DeviceInterface* device) const {
    const auto driven = m_drivenAt.constFind(device);
    // For example, with a command at 1000 ms the text still shows at 11000 ms (a difference of
    // exactly 10000) and is gone at 11001 ms.
    if (driven == m_drivenAt.constEnd() || clockMilliseconds() - *driven > drivenShownMs) {
        return QString();
    }
    return QStringLiteral("Driven by a VISCA over IP controller");
}

void BridgeServer::handle(int slot, const QByteArray& packet,
                          const CameraOperations::RelayReply& reply) {
    const QList<QByteArray> local = answeredHere(packet);
    // Packets answered here never reach the camera and never mark it as driven. The baud-rate case
    // sends two answers.
    if (!local.isEmpty()) {
        for (const QByteArray& answer : local) {
            reply(answer);
        }
        return;
    }
    if (!wellFormed(packet)) {
        // A syntax error of socket 0.
        reply(wire({0x90, 0x60, 0x02, 0xFF}));
        return;
    }
    DeviceInterface* device = m_devices->slotDevice(slot);
    // An empty slot answers "not executable" instead of silently dropping the packet.
    if (!device) {
        reply(CameraOperations::notExecutable());
        return;
    }
    // Packets whose second byte is 0x09 do not mark the camera as driven. Every other packet
    // restarts the timer, and sig_driven is emitted at once only when the text was not showing
    // yet.
    if (uint8_t(packet.at(1)) != 0x09) {
        const bool first = drivenText(device).isEmpty();
        m_drivenAt.insert(device, clockMilliseconds());
        m_drivenTimer.start();
        if (first) {
            emit sig_driven();
        }
    }
    // The packet joins the camera's queue, in order with the window's own operations, and reply is
    // called with the camera's answer.
    CameraOperations::of(device)->relay(packet, reply);
}
