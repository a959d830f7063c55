#pragma once

#include "panes/panebase.h"

class PaneEptz : public PaneBase {
    Q_OBJECT
public:
    PaneEptz(DeviceSet* deviceSet, QWidget* parent);

    void paneSetup() override;
};
