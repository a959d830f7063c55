#include "remotebench.h"

#include <civetweb.h>

#include <QSettings>
#include <QTcpServer>
#include <cstdio>

#include "startuprig.h"

int remoteWindowStart(StartupRig& rig) {
    mg_init_library(0);
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    // The cameras' start writes the settings store afresh.
    if (!rig.camerasStart()) {
        std::fprintf(stderr, "the simulated cameras did not start\n");
        return 0;
    }
    QSettings settings;
    settings.setValue(QStringLiteral("remote/enabled"), true);
    settings.setValue(QStringLiteral("remote/port"), port);
    if (rig.windowStartConnected(60000) < 0) {
        std::fprintf(stderr, "the window did not connect\n");
        return 0;
    }
    return port;
}
