#pragma once

#include <QCoreApplication>

#include "realtime.h"

// Common start of the device benchmarks: real-time scheduling where allowed, a settings store of
// their own, and a silent log.
inline void benchSetup() {
    realtimeSchedulingRequest();
    QCoreApplication::setOrganizationName(QStringLiteral("kez-bench"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}
