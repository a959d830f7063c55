/*
 * Test helpers that reach the remote server over loopback. httpRequest uses Qt networking and
 * waits with the event loop running; httpRaw writes bytes on a blocking Boost socket without that
 * loop. EventClient is a WebSocket client whose Connection owns an io_context. open runs the
 * handshake on the calling thread, then hands the context to a worker thread. From then on send,
 * rawSend and close post their work onto that context, so ws and outbox are touched from one
 * thread only, while messages, closed and closeCode are shared under the mutex. Every member but
 * open and close dereferences m_connection, so it needs a successful open first.
 */
#include "remoteclient.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpServer>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "windowrig.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

// Port 0 lets the system pick a free port; it is released again when the server goes out of scope
// on return.
int freePort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

HttpAnswer httpRequest(int port, const QByteArray& method, const QString& path,
                       const QByteArray& body, const std::map<QByteArray, QByteArray>& headers) {
    QNetworkAccessManager manager;
    // The path is appended as it is, so it must begin with "/" and may carry a query.
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // These are set after the Content-Type, so a "Content-Type" entry here replaces it.
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    HttpAnswer answer;
    // On a 15 s timeout every field keeps its default, so the status is 0.
    if (!reply->isFinished() && !finished.wait(15000)) {
        return answer;
    }
    // Without an HTTP answer, such as a refused connection, the attribute is invalid and toInt
    // gives 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.raw = reply->readAll();
    // A body that is not a JSON object leaves body empty; raw still holds the bytes.
    answer.body = QJsonDocument::fromJson(answer.raw).object();
    answer.headerNames = reply->rawHeaderList();
    delete reply;
    return answer;
}

HttpAnswer httpRaw(int port, const QByteArray& request, bool halfClose) {
    net::io_context context;
    tcp::socket socket(context);
    beast::error_code error;
    socket.connect(
        tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)),
        error);
    HttpAnswer answer;
    if (error) {
        return answer;
    }
    net::write(socket, net::buffer(request.constData(), size_t(request.size())), error);
    if (halfClose) {
        // Closing the sending side tells the server no more bytes follow, so it answers from what
        // it already has.
        socket.shutdown(tcp::socket::shutdown_send, error);
    }
    beast::flat_buffer buffer;
    beast::http::response<beast::http::string_body> response;
    // A failed or unparsable read returns status 0, even if some bytes arrived.
    beast::http::read(socket, buffer, response, error);
    if (error) {
        return answer;
    }
    answer.status = response.result_int();
    answer.raw = QByteArray::fromStdString(response.body());
    answer.body = QJsonDocument::fromJson(answer.raw).object();
    for (const auto& field : response) {
        answer.headerNames.append(QByteArray::fromStdString(std::string(field.name_string())));
    }
    return answer;
}

struct EventClient::Connection {
    net::io_context context;
    // Keeps run() on the worker thread from returning while no operation is pending; close resets
    // it so the thread can end.
    net::executor_work_guard<net::io_context::executor_type> work{context.get_executor()};
    websocket::stream<beast::tcp_stream> ws{context};
    beast::flat_buffer buffer;
    // Texts waiting to be written; the front one is being written, so it must stay in place until
    // its write completes.
    std::deque<std::string> outbox;
    std::thread thread;
    mutable std::mutex lock;
    QList<QJsonObject> messages;
    bool closed = false;
    int closeCode = 0;

    ~Connection() {
        if (thread.joinable()) {
            thread.join();
        }
    }

    void read() {
        // Each completed message is stored, then the next read is armed. Any error, including the
        // server's close frame, ends the loop. reason().code stays 0 when no close frame came.
        ws.async_read(buffer, [this](const beast::error_code& error, size_t) {
            const std::lock_guard<std::mutex> locked(lock);
            if (error) {
                closed = true;
                closeCode = ws.reason().code;
                return;
            }
            // A message that is not a JSON object is stored as an empty object, and it still
            // counts in received().
            messages.append(QJsonDocument::fromJson(
                                QByteArray::fromStdString(beast::buffers_to_string(buffer.data())))
                                .object());
            // Emptying the buffer keeps the next message from being appended to this one.
            buffer.consume(buffer.size());
            read();
        });
    }

    void writeNext() {
        ws.text(true);
        // Only one write is in flight at a time; its completion pops it and starts the next.
        ws.async_write(net::buffer(outbox.front()), [this](const beast::error_code& error, size_t) {
            outbox.pop_front();
            if (!error && !outbox.empty()) {
                writeNext();
            }
        });
    }
};

EventClient::EventClient(bool reads) : m_reads(reads) {}

EventClient::~EventClient() {
    close();
}

int EventClient::open(int port, const QString& path, const QByteArray& origin) {
    close();
    m_connection = std::make_unique<Connection>();
    Connection& c = *m_connection;
    beast::error_code error;
    // A refused connection returns 0 with no Connection left behind.
    beast::get_lowest_layer(c.ws).socket().connect(
        tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)),
        error);
    if (error) {
        m_connection.reset();
        return 0;
    }
    // The decorator keeps no copy of its own: the Boost 1.74 one leaks what it captures on a
    // declined upgrade, and it is called only during the handshake below.
    const std::string originText = origin.toStdString();
    c.ws.set_option(
        websocket::stream_base::decorator([text = &originText](websocket::request_type& request) {
            if (!text->empty()) {
                request.set(beast::http::field::origin, *text);
            }
        }));
    // Only the asynchronous handshake hands over a refusal's answer.
    websocket::response_type response;
    bool answered = false;
    c.ws.async_handshake(response, "127.0.0.1:" + std::to_string(port), path.toStdString(),
                         [&](const beast::error_code& result) {
                             error = result;
                             answered = true;
                         });
    // No worker thread runs yet, so this thread drives the context until the handshake handler
    // fires.
    while (!answered) {
        c.context.run_one();
    }
    if (error) {
        // Only a declined upgrade carries the server's status, for example 403; any other failure
        // gives 0.
        const int status = error == websocket::error::upgrade_declined ? response.result_int() : 0;
        m_connection.reset();
        return status;
    }
    // The first read is armed before the thread starts, so no message is missed.
    if (m_reads) {
        c.read();
    }
    c.thread = std::thread([&c] { c.context.run(); });
    return 101;
}

void EventClient::close() {
    if (!m_connection) {
        return;
    }
    Connection& c = *m_connection;
    // Posted so the close runs on the worker thread. Once the close completes, the socket is
    // closed and the guard released, so run() returns and join ends.
    net::post(c.context, [&c] {
        c.ws.async_close(websocket::close_code::normal, [&c](const beast::error_code&) {
            beast::get_lowest_layer(c.ws).close();
            c.work.reset();
        });
    });
    // A socket that does not read never sees the server's answer to the close.
    if (!m_reads) {
        // This runs right after the close frame is started. It closes the socket at once, so the
        // close handler also completes, with an error.
        net::post(c.context, [&c] {
            beast::get_lowest_layer(c.ws).close();
            c.work.reset();
        });
    }
    c.thread.join();
    m_connection.reset();
}

bool EventClient::isClosed() const {
    const std::lock_guard<std::mutex> lock(m_connection->lock);
    return m_connection->closed;
}

int EventClient::closeCode() const {
    const std::lock_guard<std::mutex> lock(m_connection->lock);
    return m_connection->closeCode;
}

void EventClient::send(const QJsonObject& message) {
    Connection& c = *m_connection;
    std::string text = QJsonDocument(message).toJson(QJsonDocument::Compact).toStdString();
    // The text is copied into the handler, so it outlives this call.
    net::post(c.context, [&c, text] {
        c.outbox.push_back(text);
        // A size of 1 means no write was in flight, so this one must be started here.
        if (c.outbox.size() == 1) {
            c.writeNext();
        }
    });
}

void EventClient::rawSend(const QByteArray& bytes) {
    Connection& c = *m_connection;
    // The shared pointer, held by the completion handler, keeps the bytes alive until the write
    // ends. These bytes bypass Beast's framing.
    auto data = std::make_shared<std::string>(bytes.toStdString());
    net::post(c.context, [&c, data] {
        net::async_write(beast::get_lowest_layer(c.ws).socket(), net::buffer(*data),
                         [data](const beast::error_code&, size_t) {});
    });
}

QJsonObject EventClient::waitFor(const std::function<bool(const QJsonObject&)>& condition, int ms) {
    QJsonObject found;
    waitUntil(
        [&] {
            const std::lock_guard<std::mutex> lock(m_connection->lock);
            for (const QJsonObject& message : qAsConst(m_connection->messages)) {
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
    // Clearing first keeps an answer from an earlier command from being taken. Events without a
    // "status" key are passed over.
    messagesClear();
    send({{QStringLiteral("method"), QString::fromLatin1(method)},
          {QStringLiteral("path"), path},
          {QStringLiteral("body"), body}});
    return waitFor([](const QJsonObject& m) { return m.contains(QStringLiteral("status")); });
}

void EventClient::messagesClear() {
    const std::lock_guard<std::mutex> lock(m_connection->lock);
    m_connection->messages.clear();
}

int EventClient::received() const {
    const std::lock_guard<std::mutex> lock(m_connection->lock);
    return m_connection->messages.size();
}
