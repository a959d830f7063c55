/*
 * Serves the window's remote interface over HTTP and WebSocket from a single io_context run on its
 * own thread. Core::accept counts each connection through an AddressSlot and hands it to an
 * HttpSession, which reads the headers and checks access. It then serves the page, upgrades the
 * connection to a SocketSession on the events path, or reads the body and passes the request to
 * the window through a WindowCall. The window's completion is posted back into the context, so
 * session state changes on the network thread. start must succeed before the thread runs,
 * broadcast posts one shared text to every registered socket, and the destructor stops and joins
 * the thread before the Core goes.
 */
#include "remote/remotenetwork.h"

#include <QLoggingCategory>
#include <QUrl>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <array>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include "style/clock.h"

// Info by default, so the qCDebug of refused connections stays hidden unless the category is
// enabled.
Q_LOGGING_CATEGORY(lcRemote, "vell.remote", QtInfoMsg)

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {

// Headers and body of one request arrive within this, however slowly a client trickles them.
constexpr auto requestDeadline = std::chrono::seconds(10);
// A response must be written within this; the tcp_stream's expiry ends a connection whose client
// stops reading.
constexpr auto writeDeadline = std::chrono::seconds(10);
// Beyond this the window is taken to be stuck; the client gets 503 and the request is dropped.
constexpr auto answerTimeLimit = std::chrono::seconds(10);
// A refused request's unread body is taken in for a moment, so the refusal is not lost to a reset.
constexpr auto drainTime = std::chrono::seconds(1);
// The drain stops after this many bytes even while drainTime has not yet passed.
constexpr size_t drainMax = 256 * 1024;
// Larger headers are answered with 431 in headerChecked.
constexpr unsigned headerLimit = 8 * 1024;
// A tablet, a browser (a few connections each) or a script: far below this from one address.
constexpr int connectionsPerAddress = 64;
// Across all addresses; checked in accept before any session exists.
constexpr int connectionsMax = 512;
// Counted from core.sockets, which includes sockets still in their handshake; the next one gets
// 503.
constexpr int socketsMax = 56;
// A WebSocket whose unsent events and answers pass this does not read: it is closed.
constexpr size_t outboxMax = 256 * 1024;
// Commands of one WebSocket waiting while its previous one is with the window.
constexpr size_t commandsWaitingMax = 16;
// An idle socket is pinged after half of this and closed once the whole has passed without a
// byte; a held zoom needs no ping, its own silence ends it within a second.
constexpr auto socketIdleTimeout = std::chrono::seconds(30);

// The only target that may become a WebSocket.
const char* const socketPath = "/api/v1/events";

std::string jsonOf(const RemoteReply& reply) {
    return remoteJson(reply.body).toStdString();
}

// The body is an object holding the text under "error".
RemoteReply refusalOf(int status, const QString& text) {
    return {status, {{QStringLiteral("error"), text}}};
}

// A missing header gives an empty view and so an empty string.
QString fieldOf(const http::request<http::empty_body>& request, http::field field) {
    const beast::string_view value = request[field];
    return QString::fromUtf8(value.data(), int(value.size()));
}

// The target is split at its first '?': "/a%20b?x=1" gives the path "/a b", percent-decoded, and
// the query "x=1", left encoded and without the '?'.
RemoteRequest requestOf(const http::request_parser<http::empty_body>& parser) {
    const http::request<http::empty_body>& header = parser.get();
    const beast::string_view target = header.target();
    // find returns npos when there is no '?'; the min turns that into the full length, so the
    // query is empty.
    const size_t question = std::min(target.find('?'), target.size());
    RemoteRequest request;
    const beast::string_view method = header.method_string();
    request.method = QByteArray(method.data(), int(method.size()));
    request.path = QUrl::fromPercentEncoding(QByteArray(target.data(), int(question)));
    request.query =
        QString::fromUtf8(target.data() + question, int(target.size() - question)).mid(1);
    request.host = fieldOf(header, http::field::host);
    request.origin = fieldOf(header, http::field::origin);
    request.authorization = fieldOf(header, http::field::authorization);
    // announcedLength stays unset without a Content-Length and is clamped to INT64_MAX above it.
    if (const auto length = parser.content_length()) {
        request.announcedLength = qint64(std::min<uint64_t>(*length, uint64_t(INT64_MAX)));
    }
    return request;
}

// Every response gets these: nothing cached or sniffed, no framing, and the page may only connect
// back to its own origin.
void headersSet(http::response<http::string_body>& response, const char* type) {
    response.set(http::field::content_type, type);
    response.set(http::field::cache_control, "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    response.set("X-Frame-Options", "DENY");
    response.set("Content-Security-Policy",
                 "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                 "connect-src 'self'; img-src 'self' data:; frame-ancestors 'none'");
}

}  // namespace

// The connections, by name for the server's record of them.
namespace remotenet {
// Declared ahead so Core can hold pointers to sockets.
class SocketSession;
}

// What every connection shares; lives on the network's thread.
struct RemoteNetwork::Core : std::enable_shared_from_this<RemoteNetwork::Core> {
    // The page is converted once here and served unchanged for every GET of "/".
    Core(Host* host, RemoteAccess access, QByteArray page)
        : host(host), access(std::move(access)), page(page.toStdString()) {}

    // None once the network is being taken down.
    Host* host;
    // Every request's headers are checked against this by remoteAccessCheck.
    const RemoteAccess access;
    const std::string page;
    // An entry is erased when its count reaches zero, so only addresses with connections stay in
    // the map.
    std::map<net::ip::address, int> perAddress;
    int connections = 0;
    // Each SocketSession from its construction to its destruction, accepted or not; broadcast
    // walks this set.
    std::set<remotenet::SocketSession*> sockets;
    // Only sockets whose handshake succeeded; the host is told each change.
    int socketsOpen = 0;
    // Ids start at 1 and are never reused while the network lives.
    int nextSocketId = 1;
    // Destroyed before the members above, with the connections that its handlers still hold.
    net::io_context context{1};
    tcp::acceptor acceptor{context};

    void accept();
};

namespace remotenet {

using Core = RemoteNetwork::Core;

// A connection's place in the counts of its address and of the server, given back when it ends.
class AddressSlot {
public:
    // accept checks the limits before constructing a slot; the counts rise here whatever they
    // were.
    AddressSlot(Core& core, net::ip::address address) : m_core(&core), m_address(address) {
        ++m_core->perAddress[m_address];
        ++m_core->connections;
    }
    // The moved-from slot loses its core, so exactly one slot gives the counts back.
    AddressSlot(AddressSlot&& other) noexcept
        : m_core(std::exchange(other.m_core, nullptr)), m_address(other.m_address) {}
    AddressSlot(const AddressSlot&) = delete;
    AddressSlot& operator=(const AddressSlot&) = delete;
    AddressSlot& operator=(AddressSlot&&) = delete;
    ~AddressSlot() {
        if (!m_core) {
            return;
        }
        --m_core->connections;
        if (--m_core->perAddress[m_address] == 0) {
            m_core->perAddress.erase(m_address);
        }
    }

private:
    Core* m_core;
    net::ip::address m_address;
};

// A request waiting on the window: answered with the window's reply, or with 503 once the time
// limit has passed, and then never carried out. The owner's session stays alive while it waits.
class WindowCall {
public:
    // The time limit's timer runs on the network's context.
    explicit WindowCall(net::io_context& context) : m_timer(context) {}

    // m_exchange is cleared in finish before the answer runs, so the answer may start the next
    // call.
    bool busy() const { return m_exchange != nullptr; }

    // Expects no call in progress. The owner is held by the timer's handler, which keeps the
    // session, and the call inside it, alive until waited runs.
    void start(Core& core, RemoteRequest request, const std::shared_ptr<void>& owner,
               std::function<void(const RemoteReply&)> answer) {
        m_exchange = std::make_shared<RemoteExchange>(std::move(request));
        m_answer = std::move(answer);
        m_answered = false;
        m_timer.expires_after(answerTimeLimit);
        // Expiry and cancellation both land in waited, which goes by m_answered and ignores the
        // error code.
        m_timer.async_wait([this, owner](const beast::error_code&) { waited(owner); });
        const std::weak_ptr<Core> weakCore = core.shared_from_this();
        const std::weak_ptr<void> weakOwner = owner;
        // The completion touches nothing of the call directly; it posts to the context, so
        // m_answered and the timer change on the network thread. Without the Core nothing is
        // posted.
        core.host->exchangeStart(m_exchange, [this, weakCore, weakOwner] {
            if (const std::shared_ptr<Core> alive = weakCore.lock()) {
                net::post(alive->context, [this, weakOwner] {
                    // The call is a member of its owner: once the owner is gone, `this` no longer
                    // exists and must not be touched.
                    if (weakOwner.lock()) {
                        m_answered = true;
                        m_timer.cancel();
                    }
                });
            }
        });
    }

private:
    // Three cases: the window answered, so its reply is sent; the exchange could be abandoned, so
    // 503 goes out; or the window is still at it, so another full limit is waited.
    void waited(const std::shared_ptr<void>& owner) {
        if (m_answered) {
            finish(m_exchange->reply);
        } else if (m_exchange->abandon()) {
            qCWarning(lcRemote) << "the window did not answer" << m_exchange->request.method
                                << m_exchange->request.path << "in time; it will not run";
            finish(refusalOf(503, QStringLiteral("the window did not answer in time")));
        } else {
            // The window is running it now: its answer is on the way.
            m_timer.expires_after(answerTimeLimit);
            m_timer.async_wait([this, owner](const beast::error_code&) { waited(owner); });
        }
    }

    // The answer may start the owner's next call; the reply, perhaps the exchange's, stays alive.
    void finish(const RemoteReply& reply) {
        // Moving both out clears the call before the answer runs, so starting a new call inside
        // the answer does not overwrite what is still in use.
        const std::shared_ptr<RemoteExchange> exchange = std::move(m_exchange);
        const auto answer = std::move(m_answer);
        answer(reply);
    }

    net::steady_timer m_timer;
    std::shared_ptr<RemoteExchange> m_exchange;
    std::function<void(const RemoteReply&)> m_answer;
    bool m_answered = false;
};

// One WebSocket on the events path: its own bounded outbox, written without any lock, and one
// command at a time with the window.
class SocketSession : public std::enable_shared_from_this<SocketSession> {
public:
    // Registered in core.sockets at once so broadcast can find it, though send ignores it until
    // the handshake succeeds.
    SocketSession(Core& core, beast::tcp_stream&& stream, AddressSlot&& slot, RemoteRequest opening)
        : m_core(core),
          m_ws(std::move(stream)),
          m_slot(std::move(slot)),
          m_opening(std::move(opening)),
          m_call(core.context) {
        // The id and the shared life travel in the opening request, so the window can tell which
        // socket a command came from.
        m_opening.connection = core.nextSocketId++;
        // Set to now so the socket counts as heard from its opening.
        m_life->heardMs = qint64(clockMilliseconds());
        m_opening.life = m_life;
        m_core.sockets.insert(this);
    }

    ~SocketSession() {
        // Whoever still holds the life learns the socket is gone.
        m_life->open = false;
        m_core.sockets.erase(this);
        // Only accepted sockets were counted; with no host the network is being taken down and
        // nothing is reported.
        if (m_accepted && m_core.host) {
            --m_core.socketsOpen;
            m_core.host->socketsCounted(m_core.socketsOpen);
            m_core.host->socketClosed(m_opening.connection);
        }
    }

    void start(http::request<http::empty_body> opening) {
        // The tcp_stream's own expiry is turned off: the WebSocket timeout below governs both the
        // handshake and idleness, with pings enabled.
        beast::get_lowest_layer(m_ws).expires_never();
        m_ws.set_option(websocket::stream_base::timeout{requestDeadline, socketIdleTimeout, true});
        // Refused from a frame's header, before its payload is read (close 1009).
        m_ws.read_message_max(remoteBodyLimit);
        // The upgrade request already read by HttpSession is handed over, so the handshake answers
        // it without reading again.
        m_ws.async_accept(opening, [self = shared_from_this()](const beast::error_code& error) {
            self->accepted(error);
        });
    }

    // With 250 KiB queued, a 10 KiB text exceeds the 256 KiB outbox and the socket is closed
    // instead. The text is shared, not copied, among all sockets of a broadcast.
    void send(const std::shared_ptr<const std::string>& text) {
        if (!m_accepted || m_closed) {
            return;
        }
        if (m_outboxBytes + text->size() > outboxMax) {
            qCWarning(lcRemote) << "remote socket" << m_opening.connection
                                << "does not read what it is sent: closed";
            closeNow();
            return;
        }
        m_outbox.push_back(text);
        m_outboxBytes += text->size();
        // A write starts only when the outbox was empty; otherwise written chains to the next,
        // keeping one write in flight.
        if (m_outbox.size() == 1) {
            writeNext();
        }
    }

private:
    void accepted(const beast::error_code& error) {
        // A failed handshake is never counted; the session is released once no handler holds it.
        if (error) {
            return;
        }
        m_accepted = true;
        m_core.host->socketsCounted(++m_core.socketsOpen);
        read();
    }

    void read() {
        m_ws.async_read(m_buffer,
                        [self = shared_from_this()](const beast::error_code& error, size_t) {
                            self->messageRead(error);
                        });
    }

    // Any read error stops reading for good; m_closed then makes send drop everything, while a
    // pending window call still keeps the session alive until it ends.
    void messageRead(const beast::error_code& error) {
        if (error) {
            if (error == websocket::error::message_too_big) {
                qCWarning(lcRemote)
                    << "remote socket" << m_opening.connection << "announced a message over"
                    << remoteBodyLimit << "bytes: closed";
            }
            m_closed = true;
            return;
        }
        m_life->heardMs = qint64(clockMilliseconds());
        const QByteArray message =
            QByteArray::fromStdString(beast::buffers_to_string(m_buffer.data()));
        // The buffer is emptied so the next message starts clean.
        m_buffer.consume(m_buffer.size());
        // With 16 commands waiting the 17th is dropped and answered with 429 at once; reading goes
        // on.
        if (m_waiting.size() >= commandsWaitingMax) {
            reply(refusalOf(429, QStringLiteral("too many commands wait for the window")));
        } else {
            m_waiting.push_back(message);
            commandNext();
        }
        // One read is outstanding at a time; the next is started only after this message is
        // handled.
        read();
    }

    // A command that fails to parse is answered at once and the loop moves on; a valid one starts
    // a call, which makes the call busy and ends the loop until its answer runs commandNext again.
    void commandNext() {
        while (!m_call.busy() && !m_waiting.empty()) {
            const QByteArray message = m_waiting.front();
            m_waiting.pop_front();
            RemoteRequest request;
            RemoteReply error;
            if (!remoteCommandParse(message, m_opening, &request, &error)) {
                reply(error);
                continue;
            }
            m_call.start(m_core, std::move(request), shared_from_this(),
                         [this](const RemoteReply& answer) {
                             reply(answer);
                             commandNext();
                         });
        }
    }

    // Replies pass through send, so the outbox limit applies to them too.
    void reply(const RemoteReply& answer) {
        send(std::make_shared<const std::string>(remoteReplyMessage(answer).toStdString()));
    }

    // The front text stays in the outbox until written, so its bytes still count against
    // outboxMax.
    void writeNext() {
        m_ws.text(true);
        m_ws.async_write(net::buffer(*m_outbox.front()),
                         [self = shared_from_this()](const beast::error_code& error, size_t) {
                             self->written(error);
                         });
    }

    void written(const beast::error_code& error) {
        // Writing stops on error; what remains in the outbox is never sent.
        if (error) {
            m_closed = true;
            return;
        }
        m_outboxBytes -= m_outbox.front()->size();
        m_outbox.pop_front();
        if (!m_outbox.empty()) {
            writeNext();
        }
    }

    // A client that does not read cannot take a close frame either.
    void closeNow() {
        m_closed = true;
        // Closing the TCP socket makes the pending read and write fail, and their handlers mark
        // the session closed.
        beast::get_lowest_layer(m_ws).close();
    }

    Core& m_core;
    websocket::stream<beast::tcp_stream> m_ws;
    AddressSlot m_slot;
    RemoteRequest m_opening;
    const std::shared_ptr<RemoteSocketLife> m_life = std::make_shared<RemoteSocketLife>();
    beast::flat_buffer m_buffer;
    std::deque<std::shared_ptr<const std::string>> m_outbox;
    size_t m_outboxBytes = 0;
    std::deque<QByteArray> m_waiting;
    WindowCall m_call;
    bool m_accepted = false;
    bool m_closed = false;
};

// One HTTP connection: each request is checked from its headers, then its body is read within the
// same deadline, then it waits for the window; the next request is read after the answer.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(Core& core, tcp::socket&& socket, AddressSlot&& slot)
        : m_core(core),
          m_stream(std::move(socket)),
          m_slot(std::move(slot)),
          m_call(core.context) {}

    // Parsers are single-use, so each request gets a fresh one. The deadline is set only here;
    // bodyRead does not reset it.
    void headerRead() {
        m_header.emplace();
        m_header->header_limit(headerLimit);
        m_stream.expires_after(requestDeadline);
        http::async_read_header(
            m_stream, m_buffer, *m_header,
            [self = shared_from_this()](const beast::error_code& error, size_t) {
                self->headerChecked(error);
            });
    }

private:
    void headerChecked(const beast::error_code& error) {
        // Oversized headers get 431 and the connection ends.
        if (error == http::error::header_limit) {
            refuse(refusalOf(
                431, QStringLiteral("the headers are larger than %1 bytes").arg(headerLimit)));
            return;
        }
        if (error) {
            // A malformed request is answered; a closed or timed-out connection is only closed.
            if (error.category() == http::make_error_code(http::error::bad_target).category() &&
                error != http::error::end_of_stream && error != http::error::partial_message) {
                refuse(refusalOf(400, QStringLiteral("the request is malformed")));
            }
            return;
        }
        m_request = requestOf(*m_header);
        const RemoteReply refused = remoteAccessCheck(m_request, m_core.access);
        // A status of 0 means the request passed.
        if (refused.status != 0) {
            refuse(refused);
            return;
        }
        // Checked after access, so upgrades pass the same check as every other request.
        if (websocket::is_upgrade(m_header->get())) {
            socketOpen();
            return;
        }
        if (m_request.method == "GET" && m_request.path == QLatin1String("/")) {
            // The page answer follows the client's keep-alive.
            respond(200, m_core.page, "text/html; charset=utf-8", m_header->get().keep_alive());
            return;
        }
        // A client that sent Expect: 100-continue waits for the interim response before sending
        // its body.
        const bool continueWanted =
            beast::iequals(m_header->get()[http::field::expect], "100-continue");
        // The body parser is built from the header parser, so it keeps the parsed header and
        // continues where that stopped.
        m_body.emplace(std::move(*m_header));
        m_header.reset();
        m_body->body_limit(remoteBodyLimit);
        if (continueWanted) {
            // 11 is HTTP/1.1.
            m_continue = http::response<http::empty_body>(http::status::continue_, 11);
            http::async_write(m_stream, m_continue,
                              [self = shared_from_this()](const beast::error_code& error, size_t) {
                                  // On a write error nothing more is read and the session is
                                  // released.
                                  if (!error) {
                                      self->bodyRead();
                                  }
                              });
            return;
        }
        bodyRead();
    }

    void bodyRead() {
        http::async_read(m_stream, m_buffer, *m_body,
                         [self = shared_from_this()](const beast::error_code& error, size_t) {
                             self->bodyChecked(error);
                         });
    }

    void bodyChecked(const beast::error_code& error) {
        // The client closed before sending as many bytes as it announced.
        if (error == http::error::partial_message) {
            refuse(refusalOf(400, QStringLiteral("the body is shorter than its Content-Length")));
            return;
        }
        if (error == http::error::body_limit) {
            refuse(refusalOf(
                413, QStringLiteral("the body is larger than %1 bytes").arg(remoteBodyLimit)));
            return;
        }
        if (error) {
            return;
        }
        m_request.body = QByteArray::fromStdString(m_body->get().body());
        // Taken before the parser is dropped.
        const bool keepAlive = m_body->get().keep_alive();
        m_body.reset();
        m_call.start(m_core, std::move(m_request), shared_from_this(),
                     [this, keepAlive](const RemoteReply& reply) {
                         respond(reply.status, jsonOf(reply), "application/json", keepAlive);
                     });
    }

    // Only an events request on the events path becomes a WebSocket, and only while there is room.
    void socketOpen() {
        if (m_request.path != QLatin1String(socketPath)) {
            refuse(refusalOf(404, QStringLiteral("only %1 is a WebSocket").arg(socketPath)));
            return;
        }
        // Sockets still in their handshake count too.
        if (int(m_core.sockets.size()) >= socketsMax) {
            qCWarning(lcRemote) << "event socket refused: already" << socketsMax << "open";
            refuse(
                refusalOf(503, QStringLiteral("already %1 WebSockets are open").arg(socketsMax)));
            return;
        }
        // The stream and the address slot move into the socket session; this HttpSession ends once
        // its handler returns.
        std::make_shared<SocketSession>(m_core, std::move(m_stream), std::move(m_slot),
                                        std::move(m_request))
            ->start(m_header->release());
    }

    void respond(int status, std::string body, const char* type, bool keepAlive) {
        // The reply's status is cast unchecked; 11 is HTTP/1.1.
        m_response = http::response<http::string_body>(static_cast<http::status>(status), 11);
        headersSet(m_response, type);
        m_response.body() = std::move(body);
        m_response.keep_alive(keepAlive);
        // Sets Content-Length from the body.
        m_response.prepare_payload();
        m_stream.expires_after(writeDeadline);
        http::async_write(
            m_stream, m_response,
            [self = shared_from_this(), keepAlive](const beast::error_code& error, size_t) {
                // Keep-alive reads the next request; otherwise the connection is drained; a write
                // error ends it.
                if (!error && keepAlive) {
                    self->headerRead();
                } else if (!error) {
                    self->drain();
                }
            });
    }

    // Answered from the headers: the connection ends after the answer, without reading the body.
    void refuse(const RemoteReply& reply) {
        // Refused credentials and origins are logged at info level.
        if (reply.status == 401 || reply.status == 403) {
            qCInfo(lcRemote) << "remote request refused:"
                             << reply.body.value(QStringLiteral("error")).toString();
        }
        respond(reply.status, jsonOf(reply), "application/json", false);
    }

    // Sending FIN while still reading what the client sends keeps an unread body from turning the
    // close into a reset, which could discard the answer.
    void drain() {
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        m_stream.expires_after(drainTime);
        drainSome();
    }

    // Reads in 4096-byte pieces until an error, end of stream, the drain deadline or drainMax
    // bytes: a 300 KiB body stops after 256 KiB.
    void drainSome() {
        m_stream.async_read_some(
            net::buffer(m_scratch),
            [self = shared_from_this()](const beast::error_code& error, size_t size) {
                self->m_drained += size;
                if (!error && self->m_drained < drainMax) {
                    self->drainSome();
                }
            });
    }

    Core& m_core;
    beast::tcp_stream m_stream;
    AddressSlot m_slot;
    WindowCall m_call;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::empty_body>> m_header;
    std::optional<http::request_parser<http::string_body>> m_body;
    RemoteRequest m_request;
    http::response<http::empty_body> m_continue;
    http::response<http::string_body> m_response;
    // Drained bytes land here and are discarded.
    std::array<char, 4096> m_scratch{};
    size_t m_drained = 0;
};

}  // namespace remotenet

using remotenet::AddressSlot;
using remotenet::HttpSession;
using remotenet::SocketSession;

void RemoteNetwork::Core::accept() {
    // Each completion arms the next accept, except when the accept is cancelled, which ends the
    // loop.
    acceptor.async_accept([this](const beast::error_code& error, tcp::socket socket) {
        if (error == net::error::operation_aborted) {
            return;
        }
        if (!error) {
            beast::error_code ignored;
            const net::ip::address address = socket.remote_endpoint(ignored).address();
            // A failed remote_endpoint also refuses; the socket closes when it goes out of scope.
            if (ignored || perAddress[address] >= connectionsPerAddress ||
                connections >= connectionsMax) {
                qCDebug(lcRemote) << "connection from" << address.to_string().c_str()
                                  << "refused: too many open";
                // perAddress[address] above creates an entry for a new address, which would stay
                // behind without this erase.
                if (perAddress[address] == 0) {
                    perAddress.erase(address);
                }
            } else {
                // Small replies and events go out without waiting to be coalesced.
                socket.set_option(tcp::no_delay(true), ignored);
                std::make_shared<HttpSession>(*this, std::move(socket), AddressSlot(*this, address))
                    ->headerRead();
            }
        }
        accept();
    });
}

RemoteNetwork::RemoteNetwork(Host* host, RemoteAccess access, QByteArray page)
    : m_core(std::make_shared<Core>(host, std::move(access), std::move(page))) {}

// Stopping and joining first means no handler runs while the host is cleared; cleared, it keeps
// ~SocketSession from calling into it.
RemoteNetwork::~RemoteNetwork() {
    if (m_thread.joinable()) {
        m_core->context.stop();
        m_thread.join();
    }
    m_core->host = nullptr;
    // The connections go with the context, on this thread now that the network's has ended.
    m_core.reset();
}

// Only IPv4 addresses are accepted; each failure fills *problem and returns false without starting
// the thread.
bool RemoteNetwork::start(const QString& address, int port, QString* problem) {
    beast::error_code error;
    const net::ip::address host = net::ip::make_address_v4(address.toStdString(), error);
    if (error) {
        *problem = QStringLiteral("\"%1\" is not an IPv4 address").arg(address);
        return false;
    }
    if (port < 1 || port > 65535) {
        *problem = QStringLiteral("%1 is not a port number").arg(port);
        return false;
    }
    const tcp::endpoint endpoint(host, static_cast<unsigned short>(port));
    tcp::acceptor& acceptor = m_core->acceptor;
    acceptor.open(endpoint.protocol(), error);
    if (!error) {
        // Lets a restart bind the port again while old connections linger.
        acceptor.set_option(net::socket_base::reuse_address(true), error);
    }
    if (!error) {
        acceptor.bind(endpoint, error);
    }
    if (!error) {
        acceptor.listen(net::socket_base::max_listen_connections, error);
    }
    if (error) {
        *problem = QStringLiteral("cannot listen on %1:%2 (%3)")
                       .arg(address)
                       .arg(port)
                       .arg(QString::fromStdString(error.message()));
        return false;
    }
    // An accept is queued before run, so the context has work and does not return at once.
    m_core->accept();
    Core* core = m_core.get();
    // The raw pointer stays valid: the destructor joins the thread before releasing the Core.
    m_thread = std::thread([core] { core->context.run(); });
    return true;
}

// Callable from outside the network's thread: the text is converted once and posted, so the socket
// set is walked on the network's thread.
void RemoteNetwork::broadcast(const QByteArray& text) {
    auto shared = std::make_shared<const std::string>(text.toStdString());
    Core* core = m_core.get();
    net::post(core->context, [core, shared] {
        for (SocketSession* socket : core->sockets) {
            socket->send(shared);
        }
    });
}
