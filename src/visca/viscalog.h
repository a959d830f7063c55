#pragma once

// The camera link reports through one settable hook so that it stays free of any framework; the
// layers above route it into their own log. Without a hook the lines go to standard error.

enum ViscaLogLevel {
    ViscaLogDebug = 0,
    ViscaLogWarning = 1,
};

using ViscaLogHook = void (*)(ViscaLogLevel level, const char* text);

// nullptr restores the standard-error default. Safe to call from any thread.
void viscaLogHookSet(ViscaLogHook hook);

// printf-style; the text is formatted on the stack and cut at 512 bytes.
void viscaLog(ViscaLogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
