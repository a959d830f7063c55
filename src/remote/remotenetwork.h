#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "remote/remoteapi.h"

Q_DECLARE_LOGGING_CATEGORY(lcRemote)

// One request on its way from the network to the window and back. The window runs it only while
// it is still wanted: once the network has answered 503 instead, it is never carried out.
class RemoteExchange {
public:
    explicit RemoteExchange(RemoteRequest request) : request(std::move(request)) {}

    // On the window's thread, just before it runs the request: false once it was abandoned.
    bool claim() { return stateMove(waiting, claimed); }
    // On the network's thread when the window took too long: false when the window has it.
    bool abandon() { return stateMove(waiting, abandoned); }

    const RemoteRequest request;
    // Written by the window before it says it is done.
    RemoteReply reply;

private:
    enum State { waiting, claimed, abandoned };
    bool stateMove(int from, int to) { return m_state.compare_exchange_strong(from, to); }

    std::atomic<int> m_state{waiting};
};

// The HTTP and WebSocket server (Boost.Beast): one thread of its own runs every connection
// asynchronously, so a client that trickles, stops reading or sends a huge frame costs its own
// bounded buffers and never holds another client or the window. Requests are checked from their
// headers before a body is read; what passes goes to the host, whose answer comes back here.
class RemoteNetwork {
public:
    class Host {
    public:
        virtual ~Host() = default;
        // On the network's thread: hands the exchange to the window; done() says its reply is
        // in and may be called from any thread, also after the network has gone.
        virtual void exchangeStart(std::shared_ptr<RemoteExchange> exchange,
                                   std::function<void()> done) = 0;
        // How many WebSockets are open, after one opened or closed.
        virtual void socketsCounted(int count) = 0;
        virtual void socketClosed(int connection) = 0;
    };

    RemoteNetwork(Host* host, RemoteAccess access, QByteArray page);
    // Closes every connection and ends the thread; no call reaches the host afterwards.
    ~RemoteNetwork();
    RemoteNetwork(const RemoteNetwork&) = delete;
    RemoteNetwork& operator=(const RemoteNetwork&) = delete;

    // Listens on an IPv4 address and port; false with the reason when that fails.
    bool start(const QString& address, int port, QString* problem);
    // Queues the text on every open WebSocket; a socket whose queue is full is closed.
    void broadcast(const QByteArray& text);

    struct Core;

private:
    std::shared_ptr<Core> m_core;
    std::thread m_thread;
};
