#include "panes/panebase.h"

PaneBase::PaneBase(DeviceSet* deviceSet, QWidget* parent) : QWidget(parent), deviceSet(deviceSet) {}

void PaneBase::paneSetup() {
    setContentsMargins(0, 0, 0, 0);
    setAttribute(Qt::WA_TranslucentBackground);
}

void PaneBase::paneRefresh(bool) {}

void PaneBase::paneResync(ResyncType type) {
    if (type == ResyncAll) {
        paneRefresh(false);
    }
}

void PaneBase::paneUpdate() {}

void PaneBase::prefsRead() {}

void PaneBase::prefsWrite() {}

void PaneBase::paneCommand(int) {}
