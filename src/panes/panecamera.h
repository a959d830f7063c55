#pragma once

#include "panes/panebase.h"

class PaneCamera : public PaneBase {
    Q_OBJECT
public:
    PaneCamera(DeviceSet* deviceSet, QWidget* parent);
};
