#include "remote/remoteserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>

#include "remote/remotetarget.h"
#include "style/clock.h"

namespace {

// How often waiting requests look whether the window has settled, and how long they wait at most:
// a camera read back at 9600 baud takes about a second.
constexpr int settledCheckMs = 20;
constexpr qint64 settleLimitMs = 5000;

// A sign of life never waits: a held drive's socket would seem silent.
bool waitsWhileSettling(const RemoteRequest& request) {
    return request.path != QLatin1String("/api/v1/alive");
}

}  // namespace

RemoteServer::RemoteServer(RemoteTarget* target, RemoteAccess access, QObject* parent)
    : QObject(parent), m_target(target), m_access(std::move(access)) {
    m_waitingTimer.setInterval(settledCheckMs);
    connect(&m_waitingTimer, &QTimer::timeout, this, &RemoteServer::waitingRun);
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
    m_waiting.clear();
    m_waitingTimer.stop();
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
            Waiting waiting{exchange, done, {}};
            waiting.since.start();
            exchangeTake(std::move(waiting));
        },
        Qt::QueuedConnection);
}

void RemoteServer::exchangeTake(Waiting waiting) {
    if (!m_network) {
        return;
    }
    if (waitsWhileSettling(waiting.exchange->request) &&
        (!m_waiting.empty() || m_target->settling())) {
        m_waiting.push_back(std::move(waiting));
        m_waitingTimer.start();
        return;
    }
    exchangeRun(waiting);
}

void RemoteServer::waitingRun() {
    while (!m_waiting.empty() &&
           (!m_target->settling() || m_waiting.front().since.elapsed() > settleLimitMs)) {
        const Waiting waiting = std::move(m_waiting.front());
        m_waiting.pop_front();
        exchangeRun(waiting);
        // A request may stop the server, or start a settling of its own for those behind it.
        if (!m_network) {
            return;
        }
    }
    if (m_waiting.empty()) {
        m_waitingTimer.stop();
    }
}

void RemoteServer::exchangeRun(const Waiting& waiting) {
    const std::shared_ptr<RemoteExchange>& exchange = waiting.exchange;
    // A request answered 503 already never runs.
    if (!exchange->claim()) {
        return;
    }
    const RemoteRequest& request = exchange->request;
    if (request.life) {
        m_lives[request.connection] = request.life;
    }
    QElapsedTimer handled;
    handled.start();
    // A preset is answered once the camera's worker has carried it out.
    remoteHandle(request, *m_target, [exchange, done = waiting.done](const RemoteReply& reply) {
        exchange->reply = reply;
        done();
    });
    // What a request costs the window, for anyone who wonders why it is slow.
    qCDebug(lcRemote).noquote() << QStringLiteral("%1 %2 handled in %3 us")
                                       .arg(QString::fromLatin1(request.method), request.path)
                                       .arg(handled.nsecsElapsed() / 1000);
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
