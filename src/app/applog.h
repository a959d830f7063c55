#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

// The program's log: every message goes to the handler that was installed before (standard error
// by default) and to a log file in the application's data location, which is kept below a size
// bound by moving the full file aside.
class AppLog {
public:
    // dir empty: the application's data location. Call after the application names are set.
    static void install(const QString& dir = QString(), qint64 maxBytes = 1 << 20);
    static QString filePath();
};
