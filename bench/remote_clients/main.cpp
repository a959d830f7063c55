// Fifty WebSocket clients on the events path of the window with two cameras paced at 9600 baud.
// Lower is better: the CPU the clients add while the program idles against 0.5 % of one core, and
// the longest stall of the window's event loop while a value changes every 50 ms against 16 ms;
// the ratio is the worse of the two against its goal.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/mainwindow.h"
#include "benchstats.h"
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "remotebench.h"
#include "remoteclient.h"
#include "startuprig.h"

namespace {

constexpr int clientCount = 50;
constexpr double cpuGoalPercent = 0.5;
constexpr double stallGoalMs = 16;
constexpr int idleWindowSeconds = 5;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void run(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Phase {
    double idleShare = 0;
    qint64 longestStallMs = 0;
};

// Idle CPU (the median of five-second windows: a shared machine's bursts land in a few of them),
// then the longest wait of the event loop while the gain changes every 50 ms.
Phase phaseMeasure(StartupRig& rig, int idleSeconds) {
    Phase phase;
    // Settle: the follow windows of a connection read the cameras for a while.
    run(3000);
    std::vector<double> shares;
    for (int window = 0; window < std::max(1, idleSeconds / idleWindowSeconds); ++window) {
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        run(idleWindowSeconds * 1000);
        shares.push_back(100.0 * (cpuSeconds() - cpuBefore) / (wall.elapsed() / 1000.0));
    }
    phase.idleShare = median(shares);

    QElapsedTimer sinceBeat;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        phase.longestStallMs = std::max(phase.longestStallMs, sinceBeat.elapsed());
        sinceBeat.restart();
    });
    DeviceInterface* camera = rig.window()->findChild<DeviceSet*>()->currentDevice();
    int gain = 1;
    QTimer valueSetter;
    QObject::connect(&valueSetter, &QTimer::timeout, [&] {
        gain = gain % 5 + 1;
        camera->queueSet(visca_gain, gain, -1);
    });
    sinceBeat.start();
    heartbeat.start(1);
    valueSetter.start(50);
    run(5000);
    return phase;
}

// The clients, in a process of their own so that their CPU is not the program's: connected, they
// say "ready", and when standard input closes, how many events they received.
int clientsRun(int port) {
    std::vector<std::unique_ptr<EventClient>> clients;
    for (int i = 0; i < clientCount; ++i) {
        clients.push_back(std::make_unique<EventClient>());
        if (clients.back()->open(port) != 101) {
            std::fprintf(stderr, "client %d did not connect\n", i);
            return 1;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    int events = 0;
    for (const std::unique_ptr<EventClient>& client : clients) {
        events += client->received();
        client->close();
    }
    std::printf("%d\n", events);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && QByteArray(argv[1]) == "--clients") {
        return clientsRun(QByteArray(argv[2]).toInt());
    }
    std::printf("remote clients: lower is better\n");
    StartupRig::environmentPrepare();
    QApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? QByteArray(argv[1]).toInt() : 30;
    StartupRig rig(2);
    const int port = remoteWindowStart(rig);
    if (port == 0) {
        return 1;
    }
    // Without clients first, then with them: the difference is what the clients cost.
    Phase without = phaseMeasure(rig, idleSeconds);
    QProcess clients;
    clients.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    clients.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--clients"), QString::number(port)});
    if (!clients.waitForReadyRead(30000) || !clients.readLine().startsWith("ready")) {
        std::fprintf(stderr, "the clients did not connect\n");
        return 1;
    }
    Phase with = phaseMeasure(rig, idleSeconds);
    clients.closeWriteChannel();
    clients.waitForFinished(10000);
    const int events = clients.readAll().trimmed().toInt();
    const double addedShare = with.idleShare - without.idleShare;
    std::printf(
        "idle, 2 cameras: %.3f%% of one core without clients, %.3f%% with %d event "
        "clients (in a process of their own): %.3f%% more (goal under %.1f%%)\n",
        without.idleShare, with.idleShare, clientCount, addedShare, cpuGoalPercent);
    std::printf(
        "a value set every 50 ms for 5 s: longest event-loop stall %lld ms without clients, "
        "%lld ms with them (goal under %.0f ms); %d events delivered, %.1f per client\n",
        without.longestStallMs, with.longestStallMs, stallGoalMs, events,
        double(events) / clientCount);
    std::printf("ratio %.2f\n",
                std::max(addedShare / cpuGoalPercent, double(with.longestStallMs) / stallGoalMs));
    return events > 0 ? 0 : 1;
}
