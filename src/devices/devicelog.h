#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDevices)
Q_DECLARE_LOGGING_CATEGORY(lcVisca)

// The lines other tools would print on standard output; here they go to the log like the rest.
void logStandardOutput(const QString& text);
// Routes the VISCA layer's messages into the "vell.visca" category; safe to call more than once.
void installViscaLogHook();
