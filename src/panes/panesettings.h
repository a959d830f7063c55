#pragma once

#include "panes/panebase.h"

class QListWidget;
class SettingsFeatures;
class SettingsInfo;
class SettingsOutput;
class SettingsSpot;

// The camera's remaining settings, in four pages chosen from a list, each a widget of its own:
// Features (noise reduction, white balance, colour bars, switches), Spot (spot focus and exposure,
// gamma), Output (format, colour space and delay, applied together with a restart) and Info
// (name, slot, port, temperature).
class PaneSettings : public PaneBase {
    Q_OBJECT
public:
    PaneSettings(DeviceSet* deviceSet, QWidget* parent);

    void paneSetup() override;
    void paneRefresh(bool useCache) override;
    void paneShow(ViscaIds changed) override;
    ViscaIds paneIds() const override;
    void paneResync(ResyncType type) override;
    void prefsRead() override;

    void infoRefresh(bool useCache);

public slots:
    void slot_selectSettingsPane(int val);

private:
    QListWidget* settingsList = nullptr;
    SettingsFeatures* features = nullptr;
    SettingsSpot* spot = nullptr;
    SettingsOutput* output = nullptr;
    SettingsInfo* info = nullptr;
};
