#include "app/quitsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

#include "app/applog.h"

namespace {

constexpr int quitSignals[] = {SIGINT, SIGTERM, SIGHUP};
// [0] is written by the handler, [1] watched by the event loop.
int signalPair[2] = {-1, -1};

void signalWrite(int signal) {
    const char number = char(signal);
    // Nothing else may be done in a handler; a full pipe means a quit is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(signalPair[0], &number, 1);
}

void handlersSet(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : quitSignals) {
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace

QuitSignals::QuitSignals(QWidget* window) : window(window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPair) != 0) {
        qCWarning(lcApp) << "no socket pair for the quit signals; they end the program at once";
        return;
    }
    notifier = new QSocketNotifier(signalPair[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &QuitSignals::slot_signal);
    handlersSet(signalWrite);
}

QuitSignals::~QuitSignals() {
    if (!notifier) {
        return;
    }
    handlersSet(SIG_DFL);
    delete notifier;
    ::close(signalPair[0]);
    ::close(signalPair[1]);
    signalPair[0] = signalPair[1] = -1;
}

void QuitSignals::slot_signal() {
    char number = 0;
    while (::read(signalPair[1], &number, 1) == 1) {
        qCInfo(lcApp) << "ending on signal" << int(number);
    }
    window->close();
    // Also leaves a dialog's own event loop.
    QCoreApplication::exit(0);
}
