/*
 * Defines both logging categories, shown from info level up, and forwards VISCA layer messages
 * into Qt logging: warnings as qCWarning, every other level as qCDebug.
 */
#include "devices/devicelog.h"

#include "visca/viscalog.h"

Q_LOGGING_CATEGORY(lcDevices, "vell.devices", QtInfoMsg)
Q_LOGGING_CATEGORY(lcVisca, "vell.visca", QtInfoMsg)

namespace {

void viscaToQtLog(ViscaLogLevel level, const char* text) {
    if (level == ViscaLogWarning)
        qCWarning(lcVisca).noquote() << text;
    else
        qCDebug(lcVisca).noquote() << text;
}

}  // namespace

void logStandardOutput(const QString& text) {
    qCInfo(lcDevices).noquote() << text;
}

void installViscaLogHook() {
    viscaLogHookSet(viscaToQtLog);
}
