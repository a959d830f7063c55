#pragma once

#include "panes/panebase.h"

class PaneSettings : public PaneBase {
    Q_OBJECT
public:
    PaneSettings(DeviceSet* deviceSet, QWidget* parent);
};
