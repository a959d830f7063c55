#include "remote/remoteserver.h"

#include <civetweb.h>

#include <QFile>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QMetaObject>

#include <chrono>

#include "remote/remotetarget.h"
#include "style/clock.h"

Q_LOGGING_CATEGORY(lcRemote, "vell.remote")

namespace {

// Beyond this the window is taken to be stuck; the client gets 503 instead of waiting on.
constexpr auto answerTimeLimit = std::chrono::seconds(10);
// WebSockets hold a server thread each; the rest serve plain requests.
constexpr int serverThreads = 64;
constexpr int socketsMax = 56;
// Events waiting for the sender; a client that cannot keep up loses the oldest.
constexpr size_t outboxMax = 4096;

const char* const eventsUri = "/api/v1/events";

QString headerOf(const mg_connection* conn, const char* name) {
    const char* value = mg_get_header(conn, name);
    return value ? QString::fromUtf8(value) : QString();
}

RemoteRequest requestOf(const mg_connection* conn) {
    const mg_request_info* info = mg_get_request_info(conn);
    RemoteRequest request;
    request.method = QByteArray(info->request_method);
    request.path = QString::fromUtf8(info->local_uri ? info->local_uri : "");
    request.query = QString::fromUtf8(info->query_string ? info->query_string : "");
    request.host = headerOf(conn, "Host");
    request.origin = headerOf(conn, "Origin");
    request.authorization = headerOf(conn, "Authorization");
    return request;
}

// Reads at most one byte beyond the limit, which is enough to refuse the body.
QByteArray bodyRead(mg_connection* conn) {
    QByteArray body;
    char buffer[4096];
    while (body.size() <= remoteBodyLimit) {
        const int n = mg_read(conn, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        body.append(buffer, n);
    }
    return body;
}

void respond(mg_connection* conn, int status, const QByteArray& body, const char* type) {
    mg_response_header_start(conn, status);
    mg_response_header_add(conn, "Content-Type", type, -1);
    mg_response_header_add(conn, "Content-Length", QByteArray::number(body.size()).constData(), -1);
    mg_response_header_add(conn, "Cache-Control", "no-store", -1);
    mg_response_header_add(conn, "X-Content-Type-Options", "nosniff", -1);
    mg_response_header_add(conn, "X-Frame-Options", "DENY", -1);
    mg_response_header_add(conn, "Content-Security-Policy",
                           "default-src 'none'; script-src 'unsafe-inline'; style-src "
                           "'unsafe-inline'; connect-src 'self'; img-src 'self' data:; "
                           "frame-ancestors 'none'",
                           -1);
    mg_response_header_send(conn);
    mg_write(conn, body.constData(), size_t(body.size()));
}

}  // namespace

// A WebSocket's own record: its number, the request that opened it, and when it last sent a
// message (CivetWeb answers the pings itself and never shows us a pong).
struct RemoteServer::Socket {
    RemoteRequest opening;
    std::atomic<qint64> heardMs{0};
};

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
    const QHostAddress host(address);
    if (host.protocol() != QAbstractSocket::IPv4Protocol) {
        *problem = QStringLiteral("\"%1\" is not an IPv4 address").arg(address);
        return false;
    }
    if (port < 1 || port > 65535) {
        *problem = QStringLiteral("%1 is not a port number").arg(port);
        return false;
    }
    const QByteArray listen = QStringLiteral("%1:%2").arg(host.toString()).arg(port).toLatin1();
    const QByteArray threads = QByteArray::number(serverThreads);
    // An idle socket is pinged every five seconds, and one that leaves six pings unanswered is
    // closed: that only frees what a vanished client held. A held zoom needs no ping; its socket's
    // own silence ends it within a second. Each ping wakes a server thread per socket.
    const char* options[] = {"listening_ports",
                             listen.constData(),
                             "num_threads",
                             threads.constData(),
                             "request_timeout_ms",
                             "10000",
                             "websocket_timeout_ms",
                             "5000",
                             "enable_websocket_ping_pong",
                             "yes",
                             "enable_keep_alive",
                             "yes",
                             "tcp_nodelay",
                             "1",
                             nullptr};
    mg_callbacks callbacks{};
    callbacks.log_message = &RemoteServer::logMessage;
    mg_init_library(0);
    {
        const std::lock_guard<std::mutex> lock(m_waitLock);
        m_stopping = false;
    }
    {
        const std::lock_guard<std::mutex> lock(m_outLock);
        m_senderStop = false;
        m_outbox.clear();
    }
    m_context = mg_start(&callbacks, this, options);
    if (!m_context) {
        mg_exit_library();
        *problem = QStringLiteral("cannot listen on %1 (in use, or not this machine's address)")
                       .arg(QString::fromLatin1(listen));
        return false;
    }
    m_port = port;
    mg_set_request_handler(m_context, "/", &RemoteServer::httpHandler, this);
    mg_set_websocket_handler(m_context, eventsUri, &RemoteServer::socketConnect,
                             &RemoteServer::socketReady, &RemoteServer::socketData,
                             &RemoteServer::socketClose, this);
    m_sender = std::thread(&RemoteServer::sendLoop, this);
    qCInfo(lcRemote) << "remote control listening on" << listen;
    return true;
}

void RemoteServer::stop() {
    if (!m_context) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_waitLock);
        m_stopping = true;
    }
    m_waitCondition.notify_all();
    {
        const std::lock_guard<std::mutex> lock(m_outLock);
        m_senderStop = true;
    }
    m_outCondition.notify_all();
    m_sender.join();
    mg_stop(m_context);
    m_context = nullptr;
    mg_exit_library();
    qCInfo(lcRemote) << "remote control stopped";
}

void RemoteServer::broadcast(const QByteArray& text) {
    if (m_clientCount == 0) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_outLock);
        if (m_outbox.size() >= outboxMax) {
            m_outbox.pop_front();
        }
        m_outbox.push_back(text);
    }
    m_outCondition.notify_one();
}

void RemoteServer::sendLoop() {
    std::unique_lock<std::mutex> lock(m_outLock);
    while (true) {
        m_outCondition.wait(lock, [this] { return m_senderStop || !m_outbox.empty(); });
        if (m_senderStop) {
            return;
        }
        const QByteArray text = m_outbox.front();
        m_outbox.pop_front();
        lock.unlock();
        {
            const std::lock_guard<std::mutex> sockets(m_socketLock);
            for (mg_connection* conn : m_sockets) {
                mg_websocket_write(conn, MG_WEBSOCKET_OPCODE_TEXT, text.constData(),
                                   size_t(text.size()));
            }
        }
        lock.lock();
    }
}

RemoteReply RemoteServer::dispatch(const RemoteRequest& request) {
    struct Exchange {
        bool done = false;
        RemoteReply reply;
    };
    auto exchange = std::make_shared<Exchange>();
    QMetaObject::invokeMethod(
        this,
        [this, exchange, request] {
            RemoteReply reply = remoteHandle(request, *m_target);
            {
                const std::lock_guard<std::mutex> lock(m_waitLock);
                exchange->reply = std::move(reply);
                exchange->done = true;
            }
            m_waitCondition.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(m_waitLock);
    m_waitCondition.wait_for(lock, answerTimeLimit,
                             [this, &exchange] { return exchange->done || m_stopping; });
    if (!exchange->done) {
        return {503,
                {{QStringLiteral("error"),
                  m_stopping ? QStringLiteral("the remote control is stopping")
                             : QStringLiteral("the window did not answer in time")}}};
    }
    return exchange->reply;
}

int RemoteServer::httpHandler(mg_connection* conn, void* data) {
    auto* self = static_cast<RemoteServer*>(data);
    RemoteRequest request = requestOf(conn);
    request.body = bodyRead(conn);
    RemoteReply reply = remoteAccessCheck(request, self->m_access);
    if (reply.status == 0 && request.method == "GET" && request.path == QLatin1String("/")) {
        respond(conn, 200, self->m_page, "text/html; charset=utf-8");
        return 200;
    }
    if (reply.status == 0) {
        reply = self->dispatch(request);
    }
    respond(conn, reply.status, remoteJson(reply.body), "application/json");
    return reply.status;
}

int RemoteServer::socketConnect(const mg_connection* conn, void* data) {
    auto* self = static_cast<RemoteServer*>(data);
    const RemoteRequest request = requestOf(conn);
    const RemoteReply refusal = remoteAccessCheck(request, self->m_access);
    if (refusal.status != 0) {
        qCInfo(lcRemote) << "event socket refused:"
                         << refusal.body.value(QStringLiteral("error")).toString();
        return 1;
    }
    if (self->m_clientCount >= socketsMax) {
        qCWarning(lcRemote) << "event socket refused: already" << socketsMax << "open";
        return 1;
    }
    auto* socket = new Socket{request};
    socket->opening.connection = self->m_nextSocketId++;
    socket->heardMs = qint64(clockMilliseconds());
    mg_set_user_connection_data(conn, socket);
    return 0;
}

void RemoteServer::socketReady(mg_connection* conn, void* data) {
    auto* self = static_cast<RemoteServer*>(data);
    int count = 0;
    {
        const std::lock_guard<std::mutex> lock(self->m_socketLock);
        self->m_sockets.push_back(conn);
        count = int(self->m_sockets.size());
    }
    self->m_clientCount = count;
    emit self->sig_clientsChanged(count);
}

int RemoteServer::socketData(mg_connection* conn, int bits, char* data, size_t size, void* self) {
    auto* server = static_cast<RemoteServer*>(self);
    const int opcode = bits & 0x0f;
    if (opcode == MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE) {
        return 0;
    }
    if (opcode != MG_WEBSOCKET_OPCODE_TEXT && opcode != MG_WEBSOCKET_OPCODE_BINARY) {
        return 1;
    }
    auto* socket = static_cast<Socket*>(mg_get_user_connection_data(conn));
    socket->heardMs = qint64(clockMilliseconds());
    RemoteRequest request;
    RemoteReply reply;
    const QByteArray message = QByteArray(data, int(qMin(size, size_t(remoteBodyLimit) + 1)));
    if (remoteCommandParse(message, socket->opening, &request, &reply)) {
        reply = server->dispatch(request);
    }
    const QByteArray text = remoteReplyMessage(reply);
    mg_websocket_write(conn, MG_WEBSOCKET_OPCODE_TEXT, text.constData(), size_t(text.size()));
    return 1;
}

void RemoteServer::socketClose(const mg_connection* conn, void* data) {
    auto* self = static_cast<RemoteServer*>(data);
    auto* socket = static_cast<Socket*>(mg_get_user_connection_data(conn));
    int count = 0;
    {
        const std::lock_guard<std::mutex> lock(self->m_socketLock);
        auto found = std::find(self->m_sockets.begin(), self->m_sockets.end(), conn);
        if (found != self->m_sockets.end()) {
            self->m_sockets.erase(found);
        }
        count = int(self->m_sockets.size());
    }
    self->m_clientCount = count;
    if (!socket) {
        return;
    }
    const int connection = socket->opening.connection;
    delete socket;
    QMetaObject::invokeMethod(
        self, [self, connection] { self->m_target->connectionClosed(connection); },
        Qt::QueuedConnection);
    emit self->sig_clientsChanged(count);
}

qint64 RemoteServer::silenceMs(int connection) {
    const std::lock_guard<std::mutex> lock(m_socketLock);
    for (mg_connection* conn : m_sockets) {
        const auto* socket = static_cast<const Socket*>(mg_get_user_connection_data(conn));
        if (socket && socket->opening.connection == connection) {
            return qint64(clockMilliseconds()) - socket->heardMs;
        }
    }
    return -1;
}

int RemoteServer::logMessage(const mg_connection*, const char* message) {
    qCWarning(lcRemote) << message;
    return 1;
}
