#include "panes/panecamera.h"

PaneCamera::PaneCamera(DeviceSet* deviceSet, QWidget* parent) : PaneBase(deviceSet, parent) {}
