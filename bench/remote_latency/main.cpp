// The same zoom drive started from the window's key (L), from an HTTP request (a fresh connection
// each, as a Stream Deck's button makes) and from a message on an open WebSocket, with the window
// and a camera paced at 9600 baud. Lower is better: the time from the request to the first byte
// of the drive on the wire, as a ratio of the remote's median to the key's (goal at most 1.10).
#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "app/mainwindow.h"
#include "benchstats.h"
#include "packettimes.h"
#include "remotebench.h"
#include "remoteclient.h"
#include "startuprig.h"

namespace {

constexpr int roundsDefault = 40;
const QString teleDrive = QStringLiteral("81 01 04 07 20 FF");

// Runs the event loop, which wakes for each request the server hands to the window.
void run(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

const char teleBody[] = R"({"drive": "tele", "speed": 0})";

// One HTTP request on a connection of its own, from a thread of its own: the window answers it.
void httpTele(int port) {
    httpPost(port, "/api/v1/cameras/1/zoom", teleBody);
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("remote latency: lower is better\n");
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : roundsDefault;
    StartupRig::environmentPrepare();
    realtimeSchedulingRequest();
    QApplication app(argc, argv);
    StartupRig rig(1);
    const int port = remoteWindowStart(rig);
    if (port == 0) {
        return 1;
    }
    EventClient socket;
    if (socket.open(port) != 101) {
        std::fprintf(stderr, "no event socket\n");
        return 1;
    }
    const QJsonObject message{{QStringLiteral("method"), QStringLiteral("POST")},
                              {QStringLiteral("path"), QStringLiteral("/api/v1/cameras/1/zoom")},
                              {QStringLiteral("body"), QJsonDocument::fromJson(teleBody).object()}};
    const auto key = [&rig](int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(rig.window(), &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
        QApplication::sendEvent(rig.window(), &release);
    };
    std::thread httpClient;
    const std::vector<LatencyWay> ways = {
        {"window key L", [&] { key(Qt::Key_L); }},
        {"HTTP request", [&] { httpClient = std::thread(httpTele, port); }},
        {"WebSocket message", [&] { socket.send(message); }},
    };
    run(3000);
    std::vector<double> medians;
    const bool measured = latencyRounds(
        ways, rounds, rig.cameraLog(0), teleDrive,
        [&] {
            if (httpClient.joinable()) {
                httpClient.join();
            }
            // Stopped by the key, outside the time, then left to settle.
            key(Qt::Key_K);
            run(250);
        },
        &medians);
    socket.close();
    if (!measured) {
        return 1;
    }
    const double keyMedian = medians[0];
    std::printf("HTTP / key %.2f, WebSocket / key %.2f (goal at most 1.10)\n",
                medians[1] / keyMedian, medians[2] / keyMedian);
    std::printf("ratio %.2f\n", std::max(medians[1], medians[2]) / keyMedian);
    return 0;
}
