/*
 * Opens the preset group's modal dialogs and message boxes, with the settings store as their
 * memory. The file dialogs write the chosen path and its folder under two prefs keys, and
 * proposedPath and presetFileFolder read them back to start the next dialog. Naming reads the
 * stored name but writes nothing, and import and export hand the path to the preset store and show
 * either its problem text or presetStoredText. Clears that cannot be undone go through
 * warningAsked, whose Cancel default means Return and Escape decline. Of these dialogs, only
 * presetClearAllAsk changes stored presets itself, and it touches only the ePTZ and Global banks.
 */
#include "presets/presetdialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include "devices/settingsstore.h"
#include "presets/presetcamera.h"
#include "presets/presetlog.h"
#include "presets/presetstore.h"

namespace {

// presetFileAsk writes both keys together; exportDirKey holds the folder of the last file chosen
// and exportFileKey its full path.
const QString exportDirKey = QStringLiteral("prefs/last_export_dir");
const QString exportFileKey = QStringLiteral("prefs/last_export_file");
// The files are JSON; the extension stays so that files already saved still match.
const QString fileFilter = QStringLiteral("Preset files (*.vell)");
const QString proposedName = QStringLiteral("presets.vell");
const QString importTitle = QStringLiteral("Import Presets");
const QString exportTitle = QStringLiteral("Export Presets");

// A question before a change that cannot be undone: Cancel is the default, and Return or Escape
// never goes ahead.
bool warningAsked(QWidget* parent, const QString& title, const QString& question,
                  const QString& consequence, const QString& goAhead) {
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(title);
    box.setText(question);
    box.setInformativeText(consequence);
    // The answer is judged by which button object was clicked, not by the dialog result, so
    // closing the box any other way counts as no.
    QPushButton* confirm = box.addButton(goAhead, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == confirm;
}

// The file the dialogs offer: the last one used, or "presets.vell", in presetFileFolder().
QString proposedPath() {
    const QString last = SettingsStore().value(exportFileKey).toString();
    // Only the file name of the last path is kept; the folder always comes from presetFileFolder,
    // which falls back to the documents folder when no folder is stored.
    const QString name = last.isEmpty() ? proposedName : QFileInfo(last).fileName();
    return QDir(presetFileFolder()).filePath(name);
}

}  // namespace

QString presetNameAsk(QWidget* parent, int type, int index, bool isNew) {
    const QString untitled = QString::fromLatin1(presetUntitled);
    QString name =
        SettingsStore().value(presetKey(type, index, QStringLiteral("preset_name"))).toString();
    // isNew ignores whatever name the key still holds, so a preset named for the first time is
    // offered "untitled".
    if (name.isEmpty() || isNew) {
        name = untitled;
    }
    const QString typeName = presetTypeName(type);
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(QStringLiteral("Name Preset %1-%2").arg(typeName).arg(index + 1) +
                          QString(35, ' '));
    dialog.setLabelText(QStringLiteral("Set preset name for %1-%2").arg(typeName).arg(index + 1) +
                        QString(27, ' '));
    dialog.setTextValue(name);
    // A longer name would be cut when stored; the field takes no more than is kept.
    if (auto* field = dialog.findChild<QLineEdit*>()) {
        field->setMaxLength(presetNameLengthMax);
    }
    // Cancel returns a null QString, which callers test with isNull; an accepted but empty field
    // becomes "untitled", so an accepted dialog never gives a null string.
    if (dialog.exec() != QDialog::Accepted) {
        return QString();
    }
    name = dialog.textValue();
    return name.isEmpty() ? untitled : name;
}

void presetRenameRefused(QWidget* parent) {
    QMessageBox::information(parent, QApplication::applicationName(),
                             QStringLiteral("You cannot rename an empty preset.\n\nUse the "
                                            "\"Set\" menu item to setup the Preset state "
                                            "before renaming it."));
}

QString presetFileFolder() {
    const QString dir = SettingsStore().value(exportDirKey).toString();
    // With nothing stored, value(0) takes the first documents location and gives an empty string
    // if the platform lists none.
    if (dir.isEmpty()) {
        return QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0);
    }
    return QDir(dir).absolutePath();
}

QString presetFileAsk(QWidget* parent, bool open) {
    const QString last = proposedPath();
    // The open dialog starts at the last file only if it still exists, else at the folder; the
    // save dialog proposes the last path even when that file is gone.
    const QString path = open ? QFileDialog::getOpenFileName(
                                    parent, QStringLiteral("Open Preset File"),
                                    QFileInfo::exists(last) ? last : presetFileFolder(), fileFilter)
                              : QFileDialog::getSaveFileName(
                                    parent, QStringLiteral("Save Preset File"), last, fileFilter);
    // A cancelled dialog returns an empty path and leaves both remembered keys as they were.
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        SettingsStore settings;
        settings.setValue(exportFileKey, info.absoluteFilePath());
        settings.setValue(exportDirKey, info.absolutePath());
    }
    return path;
}

bool presetFileImportTold(QWidget* parent, const QString& path) {
    QString problem;
    // presetFileImport fills problem only when it fails; the text is both logged and shown to the
    // user with the native form of the path.
    if (!presetFileImport(path, &problem)) {
        qCWarning(lcPresets).noquote() << problem;
        QMessageBox::warning(parent, importTitle,
                             QStringLiteral("The presets were not imported from %1; the stored "
                                            "presets are unchanged.\n\n%2")
                                 .arg(QDir::toNativeSeparators(path), problem));
        return false;
    }
    // presetStoredText is read after the import has finished, so the box reports the store as it
    // now stands.
    QMessageBox::information(parent, importTitle,
                             QStringLiteral("Imported %1 from %2.")
                                 .arg(presetStoredText(), QDir::toNativeSeparators(path)));
    return true;
}

bool presetFileExportTold(QWidget* parent, const QString& path) {
    QString problem;
    if (!presetFileExport(path, &problem)) {
        qCWarning(lcPresets).noquote() << problem;
        // Only a file that is there can be said to be kept.
        const QString kept = QFileInfo::exists(path)
                                 ? QStringLiteral("; a file already there is unchanged")
                                 : QString();
        QMessageBox::warning(parent, exportTitle,
                             QStringLiteral("The presets were not saved to %1%2.\n\n%3")
                                 .arg(QDir::toNativeSeparators(path), kept, problem));
        return false;
    }
    QMessageBox::information(parent, exportTitle,
                             QStringLiteral("Exported %1 to %2.")
                                 .arg(presetStoredText(), QDir::toNativeSeparators(path)));
    return true;
}

// The box numbers the preset from one and the camera memory from zero: index 2 reads "camera
// preset 3 (camera memory 2)".
bool presetCameraClearAsk(QWidget* parent, int index, const QString& camera) {
    return warningAsked(
        parent, QStringLiteral("Clear Camera Preset"),
        QStringLiteral("Clear camera preset %1 (camera memory %2) of %3?")
            .arg(index + 1)
            .arg(index)
            .arg(camera),
        QStringLiteral("The camera forgets the settings stored in this memory at once; this "
                       "cannot be undone."),
        QStringLiteral("Clear Memory"));
}

bool presetClearAllAsk(QWidget* parent) {
    const bool goAhead = warningAsked(
        parent, QStringLiteral("Clear All Presets"),
        QStringLiteral("Are you sure you wish to delete all ePTZ and Global presets stored on "
                       "this computer?"),
        QStringLiteral("This erases all 16 ePTZ and all 16 Global presets. Camera presets stay "
                       "in the cameras."),
        QStringLiteral("OK"));
    // Declining leaves every preset as it is; redrawing the buttons after a clear is left to the
    // caller.
    if (!goAhead) {
        return false;
    }
    // Every slot of the ePTZ and Global banks is marked unavailable; camera memories are not
    // touched.
    for (int i = 0; i < presetCount; ++i) {
        presetAvailableSet(Eptz, i, false);
        presetAvailableSet(Global, i, false);
    }
    return true;
}
