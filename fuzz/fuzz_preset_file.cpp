// Arbitrary bytes as the contents of a preset file, imported as the window and vellcam-cli import
// one, into a settings store where every preset is stored. A refused file must leave every preset
// stored.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "devices/settingsstore.h"
#include "presets/presetstore.h"

namespace {

QTemporaryDir* work = nullptr;

void storeFill() {
    SettingsStore settings;
    for (int type : {Eptz, Global}) {
        for (int index = 0; index < presetCount; ++index) {
            settings.setValue(presetKey(type, index, QStringLiteral("preset_available")), 1);
        }
    }
}

bool storeFull() {
    const SettingsStore settings;
    for (int type : {Eptz, Global}) {
        for (int index = 0; index < presetCount; ++index) {
            if (settings.value(presetKey(type, index, QStringLiteral("preset_available")), 0)
                    .toInt() == 0) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Qt 5.15's JSON parser leaks the first value of a key given twice when that value is an array or
// object: {"a": {}, "a": 1}. Qt is built without frame pointers, so its leaks show no caller and
// the suppression can only name the library; an object this program leaks is still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt5Core.so.5\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    work = new QTemporaryDir(QStringLiteral("/dev/shm/vell-fuzz-XXXXXX"));
    qputenv("XDG_CONFIG_HOME", work->path().toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("kez"));
    QCoreApplication::setApplicationName(QStringLiteral("KEZ Vell Control"));
    // The refusals' reasons are the program's to log, not the fuzzer's to print.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    storeFill();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString problem;
    const bool imported =
        presetBytesImport(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)),
                          QStringLiteral("input.vell"), &problem);
    if (!storeFull()) {
        if (!imported) {
            std::abort();
        }
        storeFill();
    }
    return 0;
}
