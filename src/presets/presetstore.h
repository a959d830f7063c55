#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

// The three preset banks; the value is also the code of the type menu's entries.
enum PresetType {
    Eptz = 0,
    Global = 1,
    Camera = 2,
};

constexpr int presetCount = 16;
// The longest preset name kept, whether typed in the naming dialog or imported.
constexpr int presetNameLengthMax = 64;

// "Eptz", "Global", "Camera"; empty for any other value.
QString presetTypeName(int type);
// The settings key of one record of a preset, e.g. "Global3_preset_name" for (Global, 3,
// "preset_name").
QString presetKey(int type, int index, const QString& field);
bool presetAvailable(int type, int index);
void presetAvailableSet(int type, int index, bool available);
// A preset button's tooltip: the name of a stored preset, or what an empty one or a camera memory
// is.
QString presetTooltipText(int type, int index);
// How many ePTZ and Global presets the store holds, as a text: "3 presets (1 ePTZ, 2 Global)".
QString presetStoredText();
// The camera messages a Global preset holds, in ascending identifier order (also the replay's).
const QVector<int>& globalPresetMessages();

// The ePTZ and Global presets of the settings store as a preset file's object, and back.
void presetsToJson(QJsonObject& object);
void presetsFromJson(const QJsonObject& object);

// Reads a preset file into the settings store. A file that cannot be read, is not a JSON object or
// names no preset's availability changes nothing: false, with the reason for the log in problem.
bool presetFileImport(const QString& path, QString* problem);
// The same for a file's bytes already read; path names the file in the reasons.
bool presetBytesImport(const QByteArray& bytes, const QString& path, QString* problem);
// Writes every ePTZ and Global preset to the file; an existing file is replaced only once the new
// one is complete, and a missing folder is an error, never created. False, with the reason in
// problem, when any step fails.
bool presetFileExport(const QString& path, QString* problem);
// False when the folder an export to this path would write into does not exist.
bool presetExportFolderExists(const QString& path);
