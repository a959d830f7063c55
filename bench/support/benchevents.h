#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// Common start of the device benchmarks: real-time scheduling where allowed, a settings store of
// their own, and a silent log.
void benchSetup();

// Runs the event loop for the time, idle between events.
void settle(int ms);
// Handles events every millisecond until the condition holds; false when the time runs out.
bool waitFor(const std::function<bool()>& condition, int ms);
// Handles events every millisecond for the time, as a busy program does.
void eventsFor(int ms);

// A packet of a simulated camera's packet log (its --log file).
struct LoggedPacket {
    bool received;  // by the camera
    QByteArray bytes;
};
// The packets of the log, oldest first; its notes are left out.
std::vector<LoggedPacket> packetLogRead(const QString& path);
