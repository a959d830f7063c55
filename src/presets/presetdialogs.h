#pragma once

#include <QString>

class QWidget;

// The preset group's dialogs and boxes, over the settings store and preset files; the window's
// preset operations open them with the window as their parent.

// Asks for the name of preset index of a bank, proposing the stored one ("untitled" for a new
// preset). The name entered ("untitled" for none), or a null string when the user cancels; the
// dialog itself stores nothing.
QString presetNameAsk(QWidget* parent, int type, int index, bool isNew);
// Says that an empty preset has no name to change.
void presetRenameRefused(QWidget* parent);

// The folder the file dialogs start in: the last one used, else the user's documents.
QString presetFileFolder();
// Asks for a preset file to read (open) or write; the path chosen is remembered for the next
// dialog. Empty when the user cancels.
QString presetFileAsk(QWidget* parent, bool open);
// Imports or exports the file and tells the user in a box what happened, naming the file and
// how many presets it held, or why nothing changed. True when it was done.
bool presetFileImportTold(QWidget* parent, const QString& path);
bool presetFileExportTold(QWidget* parent, const QString& path);
// Asks before every ePTZ and Global preset is cleared, and clears them when the user goes ahead.
bool presetClearAllAsk(QWidget* parent);
// Asks before camera preset index (a camera memory) is cleared in the camera named; true when the
// user goes ahead.
bool presetCameraClearAsk(QWidget* parent, int index, const QString& camera);
