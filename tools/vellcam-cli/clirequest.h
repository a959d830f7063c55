#pragma once

#include <QString>
#include <QStringList>

// One command line of vellcam-cli, checked in full before any camera is touched.
struct CliRequest {
    enum class Target { Port, Scan, DeepScan };
    enum class Command {
        List,
        Info,
        Get,
        GetAll,
        Set,
        Name,
        NameSet,
        Memory,
        PresetsExport,
        PresetsImport,
        PresetsList,
        PresetsRecall,
        PresetsStore,
    };

    Target target = Target::Scan;
    QString portPath;
    int slot = -1;  // -1: the lowest filled slot
    bool json = false;
    bool verbose = false;
    Command command = Command::List;
    int message = -1;
    int val1 = -1;
    int val2 = -1;
    QString text;   // the name to store, or the preset file
    int bank = -1;  // PresetType of presets recall and store; the preset is val1 (0..15)

    // Fills the request from the arguments (program name excluded); false with a one-line error.
    bool parse(const QStringList& arguments, QString* error);
    // The preset file and list commands work on the settings store alone and need no camera.
    bool presetCommand() const;
};

extern const char* const cliUsage;
