#include "panes/panesettings.h"

PaneSettings::PaneSettings(DeviceSet* deviceSet, QWidget* parent) : PaneBase(deviceSet, parent) {}
