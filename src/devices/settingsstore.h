#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The program's settings: one copy in memory that every thread reads and changes at once, and a
// thread of its own that writes the changes to the settings file in the order they were made.
// QSettings waits for the disk on every write (a lock file and the file itself, each synced),
// which on a busy disk held the window for 40-150 ms per click. A cheap handle onto the one store,
// used as a QSettings is.
class SettingsStore {
public:
    QVariant value(const QString& key, const QVariant& fallback = QVariant()) const;
    void setValue(const QString& key, const QVariant& value);
    bool contains(const QString& key) const;
    // The key and every key below it.
    void remove(const QString& key);
    void clear();
    QStringList allKeys() const;
    QString fileName() const;
    // Waits until every change made so far is in the file, then takes in what other programs
    // wrote there. Not for the window's thread while it runs: it waits for the disk.
    void sync();
    // The file holds a secret from now on: only its owner may read it, before anything more is
    // written to it.
    void ownerOnly();
};
