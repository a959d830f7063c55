#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QPair>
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
// What a preset stored without a name is called.
constexpr char presetUntitled[] = "untitled";

// "Eptz", "Global", "Camera"; empty for any other value.
QString presetTypeName(int type);
// The settings key of one record of a preset, e.g. "Global3_preset_name" for (Global, 3,
// "preset_name").
QString presetKey(int type, int index, const QString& field);
bool presetAvailable(int type, int index);
void presetAvailableSet(int type, int index, bool available);
// The name a stored ePTZ or Global preset shows: its own, or "untitled" when it has none.
QString presetNameShown(int type, int index);
// A preset button's tooltip: the name of a stored preset, or what an empty one or a camera memory
// is.
QString presetTooltipText(int type, int index);
// How many ePTZ and Global presets the store holds, as a text: "3 presets (1 ePTZ, 2 Global)".
QString presetStoredText();
// The camera messages a Global preset holds, in ascending identifier order (also the replay's).
const QVector<int>& globalPresetMessages();

// The ePTZ and Global presets of the settings store as a preset file's object, and back. The
// object holds only the values a preset holds; a stored preset that the object lists becomes
// exactly what it holds there, numbers its message cannot take left out.
void presetsToJson(QJsonObject& object);
void presetsFromJson(const QJsonObject& object);
// Preset index of a bank (ePTZ or Global) holds these values from now on, by field
// ("visca_zoom_value_val1", "zoom_speed_val1", "visca_ept_position_pan"), and no others; it is
// marked stored. Its name is left as it is.
void presetValuesReplace(int type, int index, const QVector<QPair<QString, int>>& values);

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
