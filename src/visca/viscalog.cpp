/*
 * Formats log lines and passes them to a swappable hook held in an atomic pointer that defaults to
 * standard error.
 */
#include "visca/viscalog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

void logToStandardError(ViscaLogLevel level, const char* text) {
    std::fprintf(stderr, "%s%s\n", level == ViscaLogWarning ? "warning: " : "", text);
}

std::atomic<ViscaLogHook> logHook{logToStandardError};

}  // namespace

void viscaLogHookSet(ViscaLogHook hook) {
    logHook.store(hook ? hook : logToStandardError);
}

void viscaLog(ViscaLogLevel level, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The hook is loaded once per line, so a swap made during formatting applies from the next
    // line.
    logHook.load()(level, text);
}
