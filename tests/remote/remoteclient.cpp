#include "remoteclient.h"

#include <civetweb.h>

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpServer>

#include "windowrig.h"

int freePort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

HttpAnswer httpRequest(int port, const QByteArray& method, const QString& path,
                       const QByteArray& body, const std::map<QByteArray, QByteArray>& headers) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    HttpAnswer answer;
    if (!reply->isFinished() && !finished.wait(15000)) {
        return answer;
    }
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.raw = reply->readAll();
    answer.body = QJsonDocument::fromJson(answer.raw).object();
    delete reply;
    return answer;
}

EventClient::~EventClient() {
    close();
}

bool EventClient::open(int port, const QString& path, const char* origin) {
    mg_init_library(0);
    char error[256] = {};
    const QByteArray target = path.toUtf8();
    m_conn =
        mg_connect_websocket_client("127.0.0.1", port, 0, error, sizeof error, target.constData(),
                                    origin, &EventClient::dataReceived, &EventClient::closed, this);
    return m_conn != nullptr;
}

void EventClient::close() {
    if (m_conn) {
        mg_close_connection(m_conn);
        m_conn = nullptr;
        mg_exit_library();
    }
}

bool EventClient::isClosed() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_closed;
}

void EventClient::send(const QJsonObject& message) {
    const QByteArray text = QJsonDocument(message).toJson(QJsonDocument::Compact);
    mg_websocket_client_write(m_conn, MG_WEBSOCKET_OPCODE_TEXT, text.constData(),
                              size_t(text.size()));
}

QJsonObject EventClient::waitFor(const std::function<bool(const QJsonObject&)>& condition, int ms) {
    QJsonObject found;
    waitUntil(
        [&] {
            const std::lock_guard<std::mutex> lock(m_lock);
            for (const QJsonObject& message : qAsConst(m_messages)) {
                if (condition(message)) {
                    found = message;
                    return true;
                }
            }
            return false;
        },
        ms);
    return found;
}

QJsonObject EventClient::command(const QByteArray& method, const QString& path,
                                 const QJsonObject& body) {
    messagesClear();
    send({{QStringLiteral("method"), QString::fromLatin1(method)},
          {QStringLiteral("path"), path},
          {QStringLiteral("body"), body}});
    return waitFor([](const QJsonObject& m) { return m.contains(QStringLiteral("status")); });
}

void EventClient::messagesClear() {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_messages.clear();
}

int EventClient::dataReceived(mg_connection* conn, int bits, char* data, size_t size, void* self) {
    // CivetWeb's client leaves the server's pings to its handler; a browser answers them itself.
    if ((bits & 0x0f) == MG_WEBSOCKET_OPCODE_PING) {
        mg_websocket_client_write(conn, MG_WEBSOCKET_OPCODE_PONG, data, size);
    }
    if ((bits & 0x0f) != MG_WEBSOCKET_OPCODE_TEXT) {
        return 1;
    }
    auto* client = static_cast<EventClient*>(self);
    const QJsonObject message = QJsonDocument::fromJson(QByteArray(data, int(size))).object();
    const std::lock_guard<std::mutex> lock(client->m_lock);
    client->m_messages.append(message);
    return 1;
}

void EventClient::closed(const mg_connection*, void* self) {
    auto* client = static_cast<EventClient*>(self);
    const std::lock_guard<std::mutex> lock(client->m_lock);
    client->m_closed = true;
}
