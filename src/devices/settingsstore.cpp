#include "devices/settingsstore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSettings>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "devices/devicelog.h"

namespace {

struct Change {
    enum Kind { Set, Remove, Clear } kind;
    QString key;
    QVariant value;
};

using Values = QHash<QString, QVariant>;

// Another program (vellcam-cli importing presets) may write the file while this one runs: the
// writer looks for that this often, as QSettings did at every read.
constexpr std::chrono::seconds foreignLook(1);

void changeApply(Values& values, const Change& change) {
    switch (change.kind) {
        case Change::Set:
            values.insert(change.key, change.value);
            break;
        case Change::Remove: {
            const QString below = change.key + QLatin1Char('/');
            for (auto it = values.begin(); it != values.end();) {
                it = it.key() == change.key || it.key().startsWith(below) ? values.erase(it)
                                                                          : std::next(it);
            }
            break;
        }
        case Change::Clear:
            values.clear();
            break;
    }
}

Values fileRead(QSettings& file) {
    Values values;
    for (const QString& key : file.allKeys()) {
        values.insert(key, file.value(key));
    }
    return values;
}

void ownerOnlyMake(const QString& path) {
    if (QFile::exists(path)) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

class Store {
public:
    static Store& instance() {
        static Store store;
        return store;
    }

    Store() {
        m_path = QSettings().fileName();
        takeIn();
        // The writer ends with the application, while Qt can still write a file.
        qAddPostRoutine([] { instance().writerStop(); });
    }

    ~Store() { writerStop(); }

    QVariant value(const QString& key, const QVariant& fallback) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_values.value(key, fallback);
    }

    bool contains(const QString& key) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_values.contains(key);
    }

    QStringList allKeys() {
        std::lock_guard<std::mutex> lock(m_mutex);
        QStringList keys = m_values.keys();
        keys.sort();
        return keys;
    }

    const QString& path() const { return m_path; }

    void change(Change change) {
        std::unique_lock<std::mutex> lock(m_mutex);
        changeApply(m_values, change);
        m_waiting.push_back(std::move(change));
        writeDue(lock);
    }

    void ownerOnly() {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Once asked for, every write keeps the file closed: no write more is due for it.
        if (!m_ownerOnly) {
            m_ownerOnly = true;
            writeDue(lock);
        }
    }

    void sync() {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            const quint64 target = m_changed;
            if (m_stopped || !m_writer.joinable()) {
                lock.unlock();
                writeOut();
            } else {
                m_written.wait(lock, [&] { return m_writtenUpTo >= target; });
            }
        }
        takeIn();
    }

private:
    void writeDue(std::unique_lock<std::mutex>& lock) {
        ++m_changed;
        if (m_stopped) {
            // After the application has gone there is no writer: whoever changes it writes it.
            lock.unlock();
            writeOut();
            return;
        }
        if (!m_writer.joinable()) {
            m_writer = std::thread([this] { writerRun(); });
        }
        m_wake.notify_one();
    }

    void writerRun() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            const bool due = m_wake.wait_for(
                lock, foreignLook, [this] { return m_stopping || m_writtenUpTo < m_changed; });
            if (m_stopping && m_writtenUpTo == m_changed) {
                return;
            }
            const auto known = m_fileStamp;
            lock.unlock();
            if (due) {
                writeOut();
            } else if (fileStamp() != known) {
                takeIn();
            }
            lock.lock();
        }
    }

    QPair<qint64, QDateTime> fileStamp() const {
        const QFileInfo info(m_path);
        return {info.size(), info.lastModified()};
    }

    // The file as it is now, with the changes not yet in it on top.
    void takeIn() {
        std::lock_guard<std::mutex> writing(m_writing);
        valuesFromFile();
    }

    // Called with m_writing held: no write is under way, so a change is either in the file or
    // still waiting.
    void valuesFromFile() {
        QSettings file(m_path, QSettings::IniFormat);
        Values fresh = fileRead(file);
        const auto stamp = fileStamp();
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Change& change : m_waiting) {
            changeApply(fresh, change);
        }
        m_values = std::move(fresh);
        m_fileStamp = stamp;
    }

    // Writes what waits, in the order it was changed. One writer at a time keeps that order.
    void writeOut() {
        std::lock_guard<std::mutex> writing(m_writing);
        std::vector<Change> changes;
        quint64 upTo = 0;
        bool ownerOnly = false;
        QPair<qint64, QDateTime> known;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            changes.swap(m_waiting);
            upTo = m_changed;
            ownerOnly = m_ownerOnly;
            known = m_fileStamp;
        }
        // QSettings keeps what another program wrote meanwhile; so must the copy in memory.
        const bool foreign = fileStamp() != known;
        // A rewrite keeps the file's mode, so a secret never lands in a file others may read.
        if (ownerOnly) {
            ownerOnlyMake(m_path);
        }
        if (!changes.empty()) {
            QSettings file(m_path, QSettings::IniFormat);
            for (const Change& change : changes) {
                switch (change.kind) {
                    case Change::Set:
                        file.setValue(change.key, change.value);
                        break;
                    case Change::Remove:
                        file.remove(change.key);
                        break;
                    case Change::Clear:
                        file.clear();
                        break;
                }
            }
            file.sync();
            if (file.status() != QSettings::NoError) {
                qCWarning(lcDevices).noquote() << "settings not written to" << m_path;
            }
        }
        if (ownerOnly) {
            ownerOnlyMake(m_path);
        }
        if (foreign) {
            valuesFromFile();
        }
        const auto stamp = fileStamp();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fileStamp = stamp;
        m_writtenUpTo = std::max(m_writtenUpTo, upTo);
        m_written.notify_all();
    }

    void writerStop() {
        std::thread writer;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            m_stopped = true;
            writer.swap(m_writer);
            m_wake.notify_one();
        }
        if (writer.joinable()) {
            writer.join();
        }
        writeOut();
    }

    QString m_path;
    std::mutex m_mutex;
    std::mutex m_writing;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    Values m_values;
    std::vector<Change> m_waiting;
    quint64 m_changed = 0;
    quint64 m_writtenUpTo = 0;
    bool m_ownerOnly = false;
    bool m_stopping = false;
    bool m_stopped = false;
    // The file as this program last wrote or read it.
    QPair<qint64, QDateTime> m_fileStamp;
    std::thread m_writer;
};

}  // namespace

QVariant SettingsStore::value(const QString& key, const QVariant& fallback) const {
    return Store::instance().value(key, fallback);
}

void SettingsStore::setValue(const QString& key, const QVariant& value) {
    Store::instance().change({Change::Set, key, value});
}

bool SettingsStore::contains(const QString& key) const {
    return Store::instance().contains(key);
}

void SettingsStore::remove(const QString& key) {
    Store::instance().change({Change::Remove, key, QVariant()});
}

void SettingsStore::clear() {
    Store::instance().change({Change::Clear, QString(), QVariant()});
}

QStringList SettingsStore::allKeys() const {
    return Store::instance().allKeys();
}

QString SettingsStore::fileName() const {
    return Store::instance().path();
}

void SettingsStore::sync() {
    Store::instance().sync();
}

void SettingsStore::ownerOnly() {
    Store::instance().ownerOnly();
}
