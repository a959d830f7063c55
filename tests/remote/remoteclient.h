#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <mutex>

struct mg_connection;

// A free TCP port on the loopback address, for a server started right after.
int freePort();

struct HttpAnswer {
    int status = 0;
    QJsonObject body;
    QByteArray raw;
};

// One HTTP request over a real connection, while the event loop runs (the window answers it on
// this thread). Headers replace the client's own (Host, Origin, Authorization).
HttpAnswer httpRequest(int port, const QByteArray& method, const QString& path,
                       const QByteArray& body = {},
                       const std::map<QByteArray, QByteArray>& headers = {});

// A WebSocket client on the events path (CivetWeb's client, on its own thread): keeps every
// message it receives.
class EventClient {
public:
    EventClient() = default;
    ~EventClient();
    EventClient(const EventClient&) = delete;
    EventClient& operator=(const EventClient&) = delete;

    bool open(int port, const QString& path = QStringLiteral("/api/v1/events"),
              const char* origin = nullptr);
    void close();
    bool isClosed() const;
    void send(const QJsonObject& message);
    // The first message received that satisfies the condition, waiting for it while the event
    // loop runs; an empty object when none came in time.
    QJsonObject waitFor(const std::function<bool(const QJsonObject&)>& condition, int ms = 5000);
    // Sends a command and waits for its answer {"status": N, "body": ...}.
    QJsonObject command(const QByteArray& method, const QString& path,
                        const QJsonObject& body = {});
    void messagesClear();

private:
    static int dataReceived(mg_connection* conn, int bits, char* data, size_t size, void* self);
    static void closed(const mg_connection* conn, void* self);

    mg_connection* m_conn = nullptr;
    mutable std::mutex m_lock;
    QList<QJsonObject> m_messages;
    bool m_closed = false;
};
