#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <deque>
#include <map>
#include <memory>

#include "remote/remoteapi.h"
#include "remote/remotenetwork.h"

class RemoteTarget;

// The remote control's window side: each request that the network (on its own thread) let through
// is run here, on the window's thread, unless the network has given up on it meanwhile. Nothing
// here waits for a client.
class RemoteServer : public QObject, private RemoteNetwork::Host {
    Q_OBJECT
public:
    RemoteServer(RemoteTarget* target, RemoteAccess access, QObject* parent = nullptr);
    ~RemoteServer() override;

    // Listens on an IPv4 address and port; false with the reason when that fails.
    bool start(const QString& address, int port, QString* problem);
    // Ends every connection; requests still on their way to the window are dropped.
    void stop();
    bool isRunning() const { return m_network != nullptr; }
    int port() const { return m_port; }

    // Queues the text for every open WebSocket.
    void broadcast(const QByteArray& text);
    // How long the WebSocket numbered connection has sent no message, in ms; -1 once it is closed.
    qint64 silenceMs(int connection) const;

signals:
    // Queued from the network's thread when a WebSocket opened or closed.
    void sig_clientsChanged(int count);

private:
    struct Waiting {
        std::shared_ptr<RemoteExchange> exchange;
        std::function<void()> done;
        QElapsedTimer since;
    };

    void exchangeStart(std::shared_ptr<RemoteExchange> exchange,
                       std::function<void()> done) override;
    // Runs the exchange now, or keeps it behind the ones waiting while the target settles.
    void exchangeTake(Waiting waiting);
    void exchangeRun(const Waiting& waiting);
    // Runs the waiting exchanges in their order once the target has settled, or has taken too
    // long to.
    void waitingRun();
    void socketsCounted(int count) override;
    void socketClosed(int connection) override;

    RemoteTarget* m_target;
    const RemoteAccess m_access;
    QByteArray m_page;
    std::unique_ptr<RemoteNetwork> m_network;
    int m_port = 0;
    std::atomic<int> m_clientCount{0};
    // The WebSockets that sent requests, read by the holds' watch without a lock.
    std::map<int, std::shared_ptr<const RemoteSocketLife>> m_lives;
    std::deque<Waiting> m_waiting;
    QTimer m_waitingTimer;
};
