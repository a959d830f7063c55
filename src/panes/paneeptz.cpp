#include "panes/paneeptz.h"

PaneEptz::PaneEptz(DeviceSet* deviceSet, QWidget* parent) : PaneBase(deviceSet, parent) {}
