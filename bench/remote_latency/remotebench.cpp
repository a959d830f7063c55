/*
 * Prepares a benchmark window whose remote control listens on a free local port, and sends it
 * single HTTP requests through Boost.Beast. remoteWindowStart picks the port, starts the cameras,
 * writes the remote settings and then connects the window, in that order. httpSend opens a fresh
 * connection for each request and returns the status, or 0 on any failure.
 */
#include "remotebench.h"

#include <QTcpServer>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdio>

#include "devices/settingsstore.h"
#include "startuprig.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

int remoteWindowStart(StartupRig& rig) {
    // Listening on port 0 lets the system pick a free port; the probe is closed again so that the
    // window can bind it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    // The cameras' start writes the settings store afresh.
    if (!rig.camerasStart()) {
        std::fprintf(stderr, "the simulated cameras did not start\n");
        return 0;
    }
    // Written only after camerasStart, since that start rewrites the store and would drop these
    // keys.
    SettingsStore settings;
    settings.setValue(QStringLiteral("remote/enabled"), true);
    settings.setValue(QStringLiteral("remote/port"), port);
    if (rig.windowStartConnected(60000) < 0) {
        std::fprintf(stderr, "the window did not connect\n");
        return 0;
    }
    return port;
}

int httpSend(int port, const std::string& method, const std::string& path,
             const std::string& body) {
    net::io_context context;
    beast::tcp_stream stream(context);
    beast::error_code error;
    stream.socket().connect(
        {net::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)}, error);
    if (error) {
        std::fprintf(stderr, "no connection: %s\n", error.message().c_str());
        return 0;
    }
    // The 11 selects HTTP/1.1; keep_alive(false) then asks the server to close after its answer.
    http::request<http::string_body> request{http::string_to_verb(method), path, 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    request.body() = body;
    request.keep_alive(false);
    // Sets Content-Length from the body.
    request.prepare_payload();
    http::write(stream, request, error);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    if (!error) {
        http::read(stream, buffer, response, error);
    }
    // A failed connect returns early and a failed write skips the read; any error gives 0 instead
    // of a status.
    return error ? 0 : response.result_int();
}
