#pragma once

#include <QCoreApplication>

#include <sched.h>

#include <cstdio>

// Common start of the device benchmarks. Other processes on a shared machine delay every wake-up
// of the workers and the cameras by milliseconds; a real-time policy, where allowed, keeps that
// out of the figures (threads started later inherit it). The log is silenced.
inline void benchSetup() {
    sched_param priority{};
    priority.sched_priority = 10;
    const bool realtime = sched_setscheduler(0, SCHED_FIFO, &priority) == 0;
    std::printf("scheduling: %s\n", realtime ? "real-time (FIFO)" : "normal (shared CPU)");
    QCoreApplication::setOrganizationName(QStringLiteral("kez-bench"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}
