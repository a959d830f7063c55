/*
 * Reads the allow list once, at construction, and then judges each peer address against it. An
 * entry without a slash is kept as one exact address, marked by a prefix length of −1. An entry
 * that does not parse is kept as text for problem() to report. admits() is not const because it
 * records each refused address, so each one is warned about only once.
 */
#include "bridge/bridgeaccess.h"

Q_LOGGING_CATEGORY(lcBridge, "vell.bridge")

BridgeAccess::BridgeAccess(const QHostAddress& listenAddress, const QStringList& allowed)
    : m_listen(listenAddress) {
    // Surrounding spaces are dropped, and empty entries are skipped rather than reported as
    // unreadable.
    for (const QString& entry : allowed) {
        const QString text = entry.trimmed();
        if (text.isEmpty())
            continue;
        QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(text);
        if (!text.contains('/'))
            subnet = {QHostAddress(text), -1};
        if (subnet.first.isNull())
            m_unreadable.append(text);
        else
            m_allowed.append(subnet);
    }
}

bool BridgeAccess::beyondThisMachine() const {
    return !m_listen.isLoopback();
}

QString BridgeAccess::problem() const {
    if (m_listen.isNull())
        return QStringLiteral("The VISCA over IP address is not an IP address.");
    if (!m_unreadable.isEmpty())
        return QStringLiteral("These controller addresses cannot be read: %1.")
            .arg(m_unreadable.join(QStringLiteral(", ")));
    if (beyondThisMachine() && m_allowed.isEmpty())
        return QStringLiteral(
            "VISCA over IP has no password: to listen beyond this machine, name the controllers "
            "that may drive the cameras in \"bridge/allow\".");
    return {};
}

bool BridgeAccess::admits(const QHostAddress& peer) {
    // An IPv4 controller may arrive as an IPv4-mapped IPv6 address on a dual-stack socket.
    bool mapped = false;
    const QHostAddress plain(peer.toIPv4Address(&mapped));
    const QHostAddress address = mapped ? plain : peer;
    // This machine is always admitted, whatever the list says.
    if (address.isLoopback())
        return true;
    for (const auto& subnet : m_allowed) {
        if (subnet.second < 0 ? address.isEqual(subnet.first) : address.isInSubnet(subnet))
            return true;
    }
    const QString text = address.toString();
    // The set grows by one entry for each distinct refused address, and only the first refusal is
    // logged.
    if (!m_refusedLogged.contains(text)) {
        m_refusedLogged.insert(text);
        qCWarning(lcBridge).noquote()
            << "VISCA over IP: ignoring" << text << "(not in \"bridge/allow\")";
    }
    return false;
}
