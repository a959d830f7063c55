/*
 * Keeps the ePTZ and Global presets in the settings store, one key per preset, bank and field, and
 * moves them between the store and a preset file's JSON object. Export writes an availability flag
 * for every preset and, for stored ones, the name and only the values actually held. Import goes
 * the other way and drops any number its camera message cannot take. A stored preset listed in the
 * file then holds exactly the file's values and name. The file functions check the file first, so
 * a refused file leaves the store untouched, and write through a save file that replaces the old
 * one only on commit.
 */
#include "presets/presetstore.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSaveFile>

#include <climits>
#include <cmath>

#include "devices/cameramessages.h"
#include "devices/messagevalues.h"
#include "devices/settingsstore.h"
#include "devices/zoomdrive.h"

namespace {

// Holds 1 for a stored preset and 0 for an empty one; clearing it to 0 leaves the name and values
// in the store.
const QString availableField = QStringLiteral("preset_available");
// The preset's name as typed or imported; when it is missing or empty, the preset shows as
// untitled.
const QString nameField = QStringLiteral("preset_name");

// A stored number of a preset: its field and the message value it is (which 1 or 2 of message id),
// which decides the numbers it can be. The zoom speed is no message (id -1).
struct ValueField {
    QString field;
    int id;
    int which;
};

// Global fields in a fixed order: two per Global preset message, named from the message with
// "_val1" and "_val2". Then one each for video format, colour space and delay mode, then the zoom
// speed with id -1.
QVector<ValueField> globalFields() {
    QVector<ValueField> fields;
    for (int id : globalPresetMessages()) {
        const QString name = viscaPresetName(id);
        fields.append({name + QStringLiteral("_val1"), id, 1});
        fields.append({name + QStringLiteral("_val2"), id, 2});
    }
    for (int id : {visca_video_format, visca_color_space, visca_delay_mode}) {
        fields.append({viscaPresetName(id) + QStringLiteral("_val1"), id, 1});
    }
    fields.append({QStringLiteral("zoom_speed_val1"), -1, 1});
    return fields;
}

// Both lists are built once, on the first call. Every type other than Global, Camera included,
// gets the two ePTZ position fields.
const QVector<ValueField>& valueFields(int type) {
    static const QVector<ValueField> global = globalFields();
    static const QVector<ValueField> eptz = {
        {QStringLiteral("visca_ept_position_pan"), visca_ept_position, 1},
        {QStringLiteral("visca_ept_position_tilt"), visca_ept_position, 2}};
    return type == Global ? global : eptz;
}

// Files of earlier versions wrote 0 or -1 for every value a preset lacked; where the message
// cannot take that number, it stood for nothing.
bool valueTaken(const ValueField& value, int number) {
    // The zoom speed has no message to ask, so it is checked against the zoom drive's own range, 0
    // to speedMax.
    if (value.id < 0) {
        return number >= 0 && number <= zoomdrive::speedMax;
    }
    // For example, a stored 0 in a message that does not take 0 is refused here, so the import
    // drops it instead of sending it.
    return viscaValueAccepted(value.id, value.which, number);
}

// The banks a preset file holds; camera memories live in the camera and are never written to a
// file.
constexpr int fileTypes[] = {Global, Eptz};

// True for a JSON number with a whole value that an int holds; true, text or 1.5 are none.
bool wholeNumber(const QJsonValue& value, int* number) {
    // A JSON string, bool or null fails here, so an availability given as "1" reads as empty.
    if (!value.isDouble()) {
        return false;
    }
    const double d = value.toDouble();
    // 1.5 fails the floor test and 3e9 fails the range test. On false, number keeps whatever it
    // held before.
    if (d != std::floor(d) || d < INT_MIN || d > INT_MAX) {
        return false;
    }
    *number = int(d);
    return true;
}

// Another program's JSON would otherwise mark every stored preset empty.
bool namesAnyPreset(const QJsonObject& object) {
    for (int n = 0; n < presetCount; ++n) {
        for (int type : fileTypes) {
            if (object.contains(presetKey(type, n, availableField))) {
                return true;
            }
        }
    }
    return false;
}

// Lets a caller set the reason and return false in one statement; problem must point at a string.
bool refuse(QString* problem, const QString& text) {
    *problem = text;
    return false;
}

}  // namespace

// These names prefix every settings key and every file key, so changing one orphans that bank's
// stored presets and files.
QString presetTypeName(int type) {
    switch (type) {
        case Eptz:
            return QStringLiteral("Eptz");
        case Global:
            return QStringLiteral("Global");
        case Camera:
            return QStringLiteral("Camera");
        default:
            return QString();
    }
}

QString presetKey(int type, int index, const QString& field) {
    // Example: (Eptz, 10, "preset_name") gives "Eptz10_preset_name". The underscore keeps index 1
    // with field "0_x" apart only because fields never start with a digit.
    return QStringLiteral("%1%2_%3").arg(presetTypeName(type)).arg(index).arg(field);
}

bool presetAvailable(int type, int index) {
    // A missing key reads as 0, so a preset never stored counts as empty.
    return SettingsStore().value(presetKey(type, index, availableField), 0).toInt() != 0;
}

void presetAvailableSet(int type, int index, bool available) {
    SettingsStore().setValue(presetKey(type, index, availableField), available ? 1 : 0);
}

QString presetTooltipText(int type, int index) {
    // Camera memories are not in the store, so the text is the same for all sixteen.
    if (type == Camera) {
        return QStringLiteral(
            "(No name)\nPreset saved in camera memory.\nRight click to Set preset and see other "
            "options.");
    }
    if (!presetAvailable(type, index)) {
        return QStringLiteral(
            "(empty)\nNo value has been saved in this preset.\nRight click to Set preset and see "
            "other options.");
    }
    return QStringLiteral("\"%1\"").arg(presetNameShown(type, index));
}

QString presetNameShown(int type, int index) {
    const QString name = SettingsStore().value(presetKey(type, index, nameField)).toString();
    // The stored name and not the availability decides this, so an empty preset's old name still
    // shows when asked.
    return name.isEmpty() ? QString::fromLatin1(presetUntitled) : name;
}

QString presetStoredText() {
    // Counts are indexed by the enum's value, which works only because Eptz is 0 and Global is 1.
    int counts[2] = {0, 0};
    for (int type : {Eptz, Global}) {
        for (int n = 0; n < presetCount; ++n) {
            counts[type] += presetAvailable(type, n) ? 1 : 0;
        }
    }
    const int total = counts[Eptz] + counts[Global];
    // Example: one Global preset and no ePTZ gives "1 preset (0 ePTZ, 1 Global)".
    return (total == 1 ? QStringLiteral("1 preset") : QStringLiteral("%1 presets").arg(total)) +
           QStringLiteral(" (%1 ePTZ, %2 Global)").arg(counts[Eptz]).arg(counts[Global]);
}

const QVector<int>& globalPresetMessages() {
    // Scans every message id from 0 upward once, so the list is in ascending order and fixed for
    // the run.
    static const QVector<int> messages = [] {
        QVector<int> ids;
        for (int id = 0; id < viscaMessageCount; ++id) {
            if (viscaPresetIncluded(id)) {
                ids.append(id);
            }
        }
        return ids;
    }();
    return messages;
}

void presetsToJson(QJsonObject& object) {
    SettingsStore settings;
    for (int n = 0; n < presetCount; ++n) {
        for (int type : fileTypes) {
            // The availability goes out for every preset, empty ones too, so an import marks them
            // empty again.
            const int available = settings.value(presetKey(type, n, availableField), 0).toInt();
            object.insert(presetKey(type, n, availableField), available);
            if (available == 0) {
                continue;
            }
            // Only what the preset holds: a filler would be imported as a value and sent.
            const QString nameKey = presetKey(type, n, nameField);
            if (settings.contains(nameKey)) {
                object.insert(nameKey, settings.value(nameKey).toString());
            }
            for (const ValueField& value : valueFields(type)) {
                const QString key = presetKey(type, n, value.field);
                bool number = false;
                // A value that is absent or not a number fails the conversion and is left out
                // instead of being written as 0.
                const int stored = settings.value(key).toInt(&number);
                if (number) {
                    object.insert(key, stored);
                }
            }
        }
    }
}

void presetsFromJson(const QJsonObject& object) {
    SettingsStore settings;
    for (int n = 0; n < presetCount; ++n) {
        for (int type : fileTypes) {
            const QString availableKey = presetKey(type, n, availableField);
            int available = 0;
            // An absent or non-whole availability leaves 0, so the preset is marked empty. Any
            // other whole number, -1 included, counts as stored.
            wholeNumber(object.value(availableKey), &available);
            if (available == 0) {
                // An empty preset keeps its name and values, as a clear does.
                settings.setValue(availableKey, 0);
                continue;
            }
            // The preset becomes the file's: what the file does not hold, the preset no longer
            // holds either, rather than a value left from another preset under this number.
            QVector<QPair<QString, int>> values;
            // A value missing from the file, not whole, or out of its message's range is not
            // collected, so the replace below deletes it from the preset.
            for (const ValueField& value : valueFields(type)) {
                int number = 0;
                if (wholeNumber(object.value(presetKey(type, n, value.field)), &number) &&
                    valueTaken(value, number)) {
                    values.append({value.field, number});
                }
            }
            // Sets availability to 1 after the values, so a stored preset is never left holding
            // values from before the import.
            presetValuesReplace(type, n, values);
            const QString nameKey = presetKey(type, n, nameField);
            if (object.contains(nameKey)) {
                // A name that is not a string reads as empty and shows as untitled; a long one is
                // cut to presetNameLengthMax characters.
                settings.setValue(nameKey,
                                  object.value(nameKey).toString().left(presetNameLengthMax));
            } else {
                settings.remove(nameKey);
            }
        }
    }
}

void presetValuesReplace(int type, int index, const QVector<QPair<QString, int>>& values) {
    SettingsStore settings;
    // Every field of the bank is removed first, so a field missing from values ends up absent and
    // not left over from an earlier store.
    for (const ValueField& value : valueFields(type)) {
        settings.remove(presetKey(type, index, value.field));
    }
    for (const auto& [field, number] : values) {
        // Values are written as given, without checking the field against the bank's list or the
        // number against its message.
        settings.setValue(presetKey(type, index, field), number);
    }
    settings.setValue(presetKey(type, index, availableField), 1);
}

bool presetExportFolderExists(const QString& path) {
    // Example: "out/presets.json" checks the folder "out", resolved against the working directory.
    return QFileInfo(QFileInfo(path).absolutePath()).isDir();
}

bool presetFileImport(const QString& path, QString* problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return refuse(
            problem,
            QStringLiteral("Couldn't open selected file %1: %2.").arg(path, file.errorString()));
    }
    // The whole file is read into memory before any check.
    return presetBytesImport(file.readAll(), path, problem);
}

// The checks run in this order (JSON, object, names a preset), and the store is touched only after
// all of them pass.
bool presetBytesImport(const QByteArray& bytes, const QString& path, QString* problem) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        return refuse(problem, QStringLiteral("Preset file %1 refused: not JSON (%2 at byte %3).")
                                   .arg(path, error.errorString())
                                   .arg(error.offset));
    }
    if (!document.isObject()) {
        return refuse(
            problem,
            QStringLiteral("Preset file %1 refused: its JSON is not an object.").arg(path));
    }
    const QJsonObject object = document.object();
    if (!namesAnyPreset(object)) {
        return refuse(
            problem,
            QStringLiteral("Preset file %1 refused: it lists no ePTZ or Global preset.").arg(path));
    }
    presetsFromJson(object);
    return true;
}

bool presetFileExport(const QString& path, QString* problem) {
    // A mistyped folder would otherwise appear, and the file with it, where no one looks.
    if (!presetExportFolderExists(path)) {
        return refuse(
            problem,
            QStringLiteral("The folder %1 does not exist.").arg(QFileInfo(path).absolutePath()));
    }
    // QSaveFile writes to a temporary file and renames it over path on commit(). Without a commit
    // the temporary file is discarded and an existing file is kept.
    QSaveFile file(path);
    // Buffered, a short write on a full disk goes unnoticed and commit() still succeeds.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return refuse(
            problem,
            QStringLiteral("Couldn't open save file %1: %2.").arg(path, file.errorString()));
    }
    QJsonObject object;
    presetsToJson(object);
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // A short write and a failed commit both end here; the partly written temporary file is
    // dropped with the QSaveFile.
    if (file.write(text) != text.size() || !file.commit()) {
        return refuse(
            problem,
            QStringLiteral("Couldn't write save file %1: %2.").arg(path, file.errorString()));
    }
    return true;
}
