#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>

// A free TCP port on the loopback address, for a server started right after.
int freePort();

struct HttpAnswer {
    int status = 0;
    QJsonObject body;
    QByteArray raw;
    QList<QByteArray> headerNames;
};

// One HTTP request over a real connection, while the event loop runs (the window answers it on
// this thread). Headers replace the client's own (Host, Origin, Authorization).
HttpAnswer httpRequest(int port, const QByteArray& method, const QString& path,
                       const QByteArray& body = {},
                       const std::map<QByteArray, QByteArray>& headers = {});

// The bytes as they are, on a connection of its own that then sends no more when halfClose, and
// the answer; blocks without the event loop, so it may run on another thread.
HttpAnswer httpRaw(int port, const QByteArray& request, bool halfClose = false);

// A WebSocket client on the events path (Boost.Beast, on a thread of its own): keeps every message
// it receives. One made not to read never takes a byte from the server after its handshake.
class EventClient {
public:
    explicit EventClient(bool reads = true);
    ~EventClient();
    EventClient(const EventClient&) = delete;
    EventClient& operator=(const EventClient&) = delete;

    // The status of the handshake's answer: 101 when the socket is open, the server's refusal
    // otherwise, 0 without an answer.
    int open(int port, const QString& path = QStringLiteral("/api/v1/events"),
             const QByteArray& origin = {});
    void close();
    bool isClosed() const;
    // The code of the server's close frame, 0 before one came.
    int closeCode() const;
    void send(const QJsonObject& message);
    // Bytes straight onto the connection, frame headers included.
    void rawSend(const QByteArray& bytes);
    // The first message received that satisfies the condition, waiting for it while the event
    // loop runs; an empty object when none came in time.
    QJsonObject waitFor(const std::function<bool(const QJsonObject&)>& condition, int ms = 5000);
    // Sends a command and waits for its answer {"status": N, "body": ...}.
    QJsonObject command(const QByteArray& method, const QString& path,
                        const QJsonObject& body = {});
    void messagesClear();
    // How many messages came since the last clear.
    int received() const;

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
    const bool m_reads;
};
