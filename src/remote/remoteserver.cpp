#include "remote/remoteserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>

#include "remote/remotetarget.h"
#include "style/clock.h"

RemoteServer::RemoteServer(RemoteTarget* target, RemoteAccess access, QObject* parent)
    : QObject(parent), m_target(target), m_access(std::move(access)) {
    // The page's resource lives in a static library; this keeps the linker from dropping it.
    Q_INIT_RESOURCE(remote);
    QFile page(QStringLiteral(":/remote/remote.html"));
    if (page.open(QIODevice::ReadOnly)) {
        m_page = page.readAll();
    }
}

RemoteServer::~RemoteServer() {
    stop();
}

bool RemoteServer::start(const QString& address, int port, QString* problem) {
    stop();
    m_network =
        std::make_unique<RemoteNetwork>(static_cast<RemoteNetwork::Host*>(this), m_access, m_page);
    if (!m_network->start(address, port, problem)) {
        m_network.reset();
        return false;
    }
    m_port = port;
    qCInfo(lcRemote).noquote()
        << QStringLiteral("remote control listening on %1:%2").arg(address).arg(port);
    return true;
}

void RemoteServer::stop() {
    if (!m_network) {
        return;
    }
    m_network.reset();
    m_lives.clear();
    m_clientCount = 0;
    qCInfo(lcRemote) << "remote control stopped";
}

void RemoteServer::broadcast(const QByteArray& text) {
    if (m_network && m_clientCount > 0) {
        m_network->broadcast(text);
    }
}

qint64 RemoteServer::silenceMs(int connection) const {
    const auto found = m_lives.find(connection);
    if (found == m_lives.end() || !found->second->open) {
        return -1;
    }
    return qint64(clockMilliseconds()) - found->second->heardMs;
}

void RemoteServer::exchangeStart(std::shared_ptr<RemoteExchange> exchange,
                                 std::function<void()> done) {
    QMetaObject::invokeMethod(
        this,
        [this, exchange, done] {
            // A request of a network that was stopped, or one answered 503 already, never runs.
            if (!m_network || !exchange->claim()) {
                return;
            }
            const RemoteRequest& request = exchange->request;
            if (request.life) {
                m_lives[request.connection] = request.life;
            }
            QElapsedTimer handled;
            handled.start();
            // A preset is answered once the camera's worker has carried it out.
            remoteHandle(request, *m_target, [exchange, done](const RemoteReply& reply) {
                exchange->reply = reply;
                done();
            });
            // What a request costs the window, for anyone who wonders why it is slow.
            qCDebug(lcRemote).noquote()
                << QStringLiteral("%1 %2 handled in %3 us")
                       .arg(QString::fromLatin1(request.method), request.path)
                       .arg(handled.nsecsElapsed() / 1000);
        },
        Qt::QueuedConnection);
}

void RemoteServer::socketsCounted(int count) {
    m_clientCount = count;
    emit sig_clientsChanged(count);
}

void RemoteServer::socketClosed(int connection) {
    QMetaObject::invokeMethod(
        this,
        [this, connection] {
            m_lives.erase(connection);
            m_target->connectionClosed(connection);
        },
        Qt::QueuedConnection);
}
