// Arbitrary bytes as a preset file, imported as the window and vellcam-cli import one, into a
// settings store where every preset is stored. A refused file must leave every preset stored.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "presets/presetstore.h"

namespace {

QTemporaryDir* work = nullptr;

// The store's values are kept in memory instead of being written out as text at every change.
QSettings::SettingsMap stored;

bool storedRead(QIODevice&, QSettings::SettingsMap& values) {
    values = stored;
    return true;
}

// One byte on disk: an empty settings file is taken as empty without asking this format.
bool storedWrite(QIODevice& device, const QSettings::SettingsMap& values) {
    stored = values;
    return device.write("-", 1) == 1;
}

void storeFill() {
    for (int type : {Eptz, Global}) {
        for (int index = 0; index < presetCount; ++index) {
            presetAvailableSet(type, index, true);
        }
    }
}

bool storeFull() {
    for (int type : {Eptz, Global}) {
        for (int index = 0; index < presetCount; ++index) {
            if (!presetAvailable(type, index)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    work = new QTemporaryDir(QStringLiteral("/dev/shm/vell-fuzz-XXXXXX"));
    qputenv("XDG_CONFIG_HOME", work->path().toLocal8Bit());
    QSettings::setDefaultFormat(
        QSettings::registerFormat(QStringLiteral("memory"), storedRead, storedWrite));
    QCoreApplication::setOrganizationName(QStringLiteral("kez"));
    QCoreApplication::setApplicationName(QStringLiteral("KEZ Vell Control"));
    // The refusals' reasons are the program's to log, not the fuzzer's to print.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    storeFill();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = QDir(work->path()).filePath(QStringLiteral("input.vell"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        return 0;
    }
    file.close();
    QString problem;
    const bool imported = presetFileImport(path, &problem);
    if (!storeFull()) {
        if (!imported) {
            std::abort();
        }
        storeFill();
    }
    return 0;
}
