#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "remote/remoteapi.h"

Q_DECLARE_LOGGING_CATEGORY(lcRemote)

class RemoteTarget;
struct mg_connection;
struct mg_context;

// The HTTP and WebSocket server (CivetWeb, on its own threads). Each API request and WebSocket
// command is handed to this object's thread, the window's, and answered from there; the server
// threads only read, check and write. Events go out to every WebSocket from a sender thread of
// their own, so a slow client never holds the window.
class RemoteServer : public QObject {
    Q_OBJECT
public:
    RemoteServer(RemoteTarget* target, RemoteAccess access, QObject* parent = nullptr);
    ~RemoteServer() override;

    // Listens on an IPv4 address and port; false with the reason when that fails.
    bool start(const QString& address, int port, QString* problem);
    // Ends every connection; requests that wait for the window get 503 rather than a deadlock.
    void stop();
    bool isRunning() const { return m_context != nullptr; }
    int port() const { return m_port; }

    // Sends the text to every open WebSocket, from the sender thread.
    void broadcast(const QByteArray& text);
    int clientCount() const { return m_clientCount; }
    // How long the WebSocket numbered connection has sent no message, in ms; -1 once it is closed.
    qint64 silenceMs(int connection);

signals:
    // Queued from the server threads when a WebSocket opened or closed.
    void sig_clientsChanged(int count);

private:
    struct Socket;

    static int httpHandler(mg_connection* conn, void* data);
    static int socketConnect(const mg_connection* conn, void* data);
    static void socketReady(mg_connection* conn, void* data);
    static int socketData(mg_connection* conn, int bits, char* data, size_t size, void* self);
    static void socketClose(const mg_connection* conn, void* data);
    static int logMessage(const mg_connection* conn, const char* message);

    // Runs the request on this object's thread and waits for its answer, at most a time limit.
    RemoteReply dispatch(const RemoteRequest& request);
    void sendLoop();

    RemoteTarget* m_target;
    const RemoteAccess m_access;
    QByteArray m_page;
    mg_context* m_context = nullptr;
    int m_port = 0;

    std::mutex m_waitLock;
    std::condition_variable m_waitCondition;
    bool m_stopping = false;

    // The open sockets; the sender holds the lock while it writes, so a socket is not freed under
    // it.
    std::mutex m_socketLock;
    std::vector<mg_connection*> m_sockets;
    std::atomic<int> m_clientCount{0};
    std::atomic<int> m_nextSocketId{1};

    std::mutex m_outLock;
    std::condition_variable m_outCondition;
    std::deque<QByteArray> m_outbox;
    bool m_senderStop = false;
    std::thread m_sender;
};
