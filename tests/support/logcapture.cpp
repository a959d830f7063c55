/*
 * Copies every Qt log message into one process-wide list while a LogCapture object lives, and
 * passes each message on to the handler it replaced. The constructor turns the program's debug
 * categories on, empties the list and installs collect; the destructor turns them off again and
 * puts the earlier handler back. The readers copy the list under the mutex and then search the
 * copy.
 */
#include "logcapture.h"

#include <QLoggingCategory>

#include <algorithm>
#include <mutex>

namespace {

// Guards the lines and the handler: a worker may be inside the handler while the capture ends.
std::mutex captureMutex;
QStringList capturedLines;
QtMessageHandler earlierHandler = nullptr;

// The earlier handler is read under the lock but called after the lock is released, so a handler
// that logs again does not block on the non-recursive mutex.
void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    QtMessageHandler earlier = nullptr;
    {
        std::lock_guard<std::mutex> lock(captureMutex);
        capturedLines << message;
        earlier = earlierHandler;
    }
    if (earlier) {
        earlier(type, context, message);
    }
}

}  // namespace

LogCapture::LogCapture() {
    // The program's debug lines are off unless asked for; tests read them.
    QLoggingCategory::setFilterRules(QStringLiteral("vell.*.debug=true"));
    // The list is emptied in the constructor, so a capture begins with no lines from before it.
    std::lock_guard<std::mutex> lock(captureMutex);
    capturedLines.clear();
    earlierHandler = qInstallMessageHandler(collect);
}

LogCapture::~LogCapture() {
    QLoggingCategory::setFilterRules(QString());
    std::lock_guard<std::mutex> lock(captureMutex);
    // The handler is swapped under the lock, so a collect running on another thread sees either
    // the old earlier handler or none.
    qInstallMessageHandler(earlierHandler);
    earlierHandler = nullptr;
}

QStringList LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(captureMutex);
    return capturedLines;
}

QStringList LogCapture::matching(const QStringList& texts) const {
    QStringList found;
    // lines() gives one snapshot, so lines logged while the loop runs are not seen.
    for (const QString& line : lines()) {
        if (std::any_of(texts.begin(), texts.end(),
                        [&line](const QString& text) { return line.contains(text); })) {
            found << line;
        }
    }
    return found;
}

int LogCapture::countStartingWith(const QString& prefix) const {
    const QStringList all = lines();
    return int(std::count_if(all.begin(), all.end(),
                             [&prefix](const QString& line) { return line.startsWith(prefix); }));
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(captureMutex);
    capturedLines.clear();
}
