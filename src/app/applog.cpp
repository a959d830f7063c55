/*
 * Routes every Qt log message through one handler that adds a timestamped line to a log file and
 * then passes the message to the handler installed before it. install opens the file under
 * fileMutex and hooks the handler in. Each message is written, flushed and size-checked. A file at
 * or past the limit is renamed to a ".1" copy, which replaces the previous copy, and a new empty
 * file is opened. Messages reach the file only after install has opened it.
 */
#include "app/applog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcApp, "vell.app", QtInfoMsg)

namespace {

QtMessageHandler previousHandler = nullptr;
QMutex fileMutex;
QFile logFile;
qint64 logLimit = 0;

const char* levelName(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return "debug";
        case QtInfoMsg:
            return "info";
        case QtWarningMsg:
            return "warning";
        case QtCriticalMsg:
            return "critical";
        case QtFatalMsg:
            return "fatal";
    }
    return "?";
}

void rotateIfFull() {
    // The file rotates once its size reaches the limit: with 1 MiB it moves aside on the first
    // write that leaves it at 1048576 bytes or more, and a limit of 0 rotates after every line.
    if (logFile.size() < logLimit) {
        return;
    }
    const QString path = logFile.fileName();
    logFile.close();
    QFile::remove(path + QStringLiteral(".1"));
    QFile::rename(path, path + QStringLiteral(".1"));
    logFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    {
        QMutexLocker lock(&fileMutex);
        if (logFile.isOpen()) {
            const QString line =
                QStringLiteral("%1 %2 %3: %4\n")
                    .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                         QString::fromLatin1(levelName(type)),
                         QString::fromLatin1(context.category ? context.category : "default"),
                         message);
            logFile.write(line.toUtf8());
            logFile.flush();
            rotateIfFull();
        }
    }
    if (previousHandler) {
        previousHandler(type, context, message);
    }
}

}  // namespace

void AppLog::install(const QString& dir, qint64 maxBytes) {
    const QString logDir =
        dir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : dir;
    {
        QMutexLocker lock(&fileMutex);
        logLimit = maxBytes;
        logFile.close();
        QDir().mkpath(logDir);
        logFile.setFileName(QDir(logDir).filePath(QStringLiteral("vellcontrol.log")));
        if (!logFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            // Unlocked before the warning because, once handler is installed, the warning goes
            // through handler, which locks fileMutex again.
            lock.unlock();
            qCWarning(lcApp) << "cannot write the log file" << logFile.fileName();
        }
    }
    // Installed once only, so a second install reopens the file but never chains handler to
    // itself.
    if (!previousHandler) {
        previousHandler = qInstallMessageHandler(handler);
    }
}

QString AppLog::filePath() {
    QMutexLocker lock(&fileMutex);
    return logFile.fileName();
}
