#pragma once

#include <QHostAddress>
#include <QList>
#include <QLoggingCategory>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

Q_DECLARE_LOGGING_CATEGORY(lcBridge)

// Who may drive the cameras over VISCA over IP, which has no authentication of its own: this
// machine, and the controllers named in "bridge/allow" (addresses or subnets such as
// 192.168.1.0/24). Listening beyond this machine without such a list is refused.
class BridgeAccess {
public:
    BridgeAccess(const QHostAddress& listenAddress, const QStringList& allowed);

    // Empty when the bridge may listen, else why not, in words for the operator.
    QString problem() const;
    // Whether a controller at this address is served; the first refusal of an address is logged.
    bool admits(const QHostAddress& peer);
    // True when controllers on other machines can reach the bridge.
    bool beyondThisMachine() const;

private:
    QHostAddress m_listen;
    QList<QPair<QHostAddress, int>> m_allowed;
    QStringList m_unreadable;
    QSet<QString> m_refusedLogged;
};
