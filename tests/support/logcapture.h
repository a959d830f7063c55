#pragma once

#include <QString>
#include <QStringList>

// Collects every message logged through Qt while it lives (the program's debug lines included), and
// still hands each to the handler that was there before, so a failing test shows its log. Safe to
// fill from any thread.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    // The lines that contain one of the texts, in the order they were logged.
    QStringList matching(const QStringList& texts) const;
    // The lines that start with the text.
    int countStartingWith(const QString& prefix) const;
    QString text() const { return lines().join(QLatin1Char('\n')); }
    void clear();
};
