#include "panes/paneeptz.h"

PaneEptz::PaneEptz(DeviceSet* deviceSet, QWidget* parent) : PaneBase(deviceSet, parent) {}

void PaneEptz::paneSetup() {
    PaneBase::paneSetup();
    zoomGroupCreate(44, 284, this, 2);
}
