/*
 * Builds the settings pane as a list of four page names beside four page widgets, of which only
 * the page matching the list's current row is visible. Picking a row hides the other pages and
 * stores the row in SettingsStore, and prefsRead restores it at start, falling back to the first
 * row when the stored value is unusable. The pane's ids are the union of the four pages' ids, and
 * every change set is passed to all four pages. Resync requests are routed to the pages they
 * concern; the rest go to PaneBase.
 */
#include "panes/panesettings.h"

#include <QListWidget>

#include "devices/settingsstore.h"
#include "panes/settingsfeatures.h"
#include "panes/settingsinfo.h"
#include "panes/settingsoutput.h"
#include "panes/settingsspot.h"

namespace {

const QString selectedSettingKey = QStringLiteral("prefs/selected_setting");
// Must match the four list items and the four-entry page arrays below, since row i selects
// pages[i].
constexpr int pageCount = 4;

}  // namespace

PaneSettings::PaneSettings(DeviceSet* deviceSet, QWidget* parent) : PaneBase(deviceSet, parent) {}

void PaneSettings::paneSetup() {
    PaneBase::paneSetup();

    settingsList = new QListWidget(this);
    settingsList->setObjectName(QStringLiteral("settingsList"));
    settingsList->setGeometry(24, 24, 141, 303);
    settingsList->setStyleSheet(
        QStringLiteral("QListView{font: 12px;} QListView::item{min-height: 36px;}"));
    settingsList->addItems({QStringLiteral("Features"), QStringLiteral("Spot"),
                            QStringLiteral("Output"), QStringLiteral("Info")});

    features = new SettingsFeatures(deviceSet, this);
    spot = new SettingsSpot(deviceSet, this);
    output = new SettingsOutput(deviceSet, this);
    info = new SettingsInfo(deviceSet, this);
    // Same order as the list items: Features, Spot, Output, Info.
    const char* names[pageCount] = {"featuresPane", "spotPane", "outputPane", "infoPane"};
    QWidget* pages[pageCount] = {features, spot, output, info};
    for (int i = 0; i < pageCount; ++i) {
        pages[i]->setObjectName(QString::fromLatin1(names[i]));
        pages[i]->setAttribute(Qt::WA_TranslucentBackground);
    }
    connect(features, &SettingsFeatures::sig_resync, this, &PaneBase::sig_resync);
    connect(output, &SettingsOutput::sig_resync, this, &PaneBase::sig_resync);
    connect(info, &SettingsInfo::sig_resync, this, &PaneBase::sig_resync);
    // Connected after the pages exist, because prefsRead's setCurrentRow reaches the slot through
    // this signal.
    connect(settingsList, &QListWidget::currentRowChanged, this,
            &PaneSettings::slot_selectSettingsPane);
}

// Row -1, which QListWidget reports when nothing is current, hides every page and is stored as
// well; the next prefsRead then turns it back into row 0.
void PaneSettings::slot_selectSettingsPane(int val) {
    QWidget* pages[pageCount] = {features, spot, output, info};
    for (int i = 0; i < pageCount; ++i) {
        pages[i]->setVisible(i == val);
    }
    SettingsStore().setValue(selectedSettingKey, val);
}

void PaneSettings::prefsRead() {
    bool isNumber = false;
    int row = SettingsStore().value(selectedSettingKey, 0).toInt(&isNumber);
    // A stored row from elsewhere would leave every page shown at once; show Features then.
    if (!isNumber || row < 0 || row >= pageCount) {
        row = 0;
    }
    // When the row changes, this goes through slot_selectSettingsPane, which shows the page and
    // stores the row again.
    settingsList->setCurrentRow(row);
}

ViscaIds PaneSettings::paneIds() const {
    return SettingsFeatures::pageIds() | SettingsSpot::pageIds() | SettingsOutput::pageIds() |
           SettingsInfo::pageIds();
}

void PaneSettings::paneRefresh(bool useCache) {
    PaneBase::paneRefresh(useCache);
    // The base refresh runs first; the output page's refresh follows it.
    output->outputRefresh();
}

void PaneSettings::paneShow(ViscaIds changed) {
    features->pageShow(changed);
    spot->pageShow(changed);
    output->pageShow(changed);
    info->pageShow(changed);
}

void PaneSettings::infoRefresh(bool useCache) {
    info->infoRefresh(useCache);
}

void PaneSettings::paneResync(ResyncType type) {
    switch (type) {
        // Apply is handled entirely by the output page's reset handler.
        case ResyncApply:
            output->slot_clickResetButton();
            return;
        // The flip switch and the spots, whose pictures turn with the camera's image.
        case ResyncFactoryDefault:
        case ResyncFlip: {
            const ViscaIds flip = viscaIdBit(visca_flipv);
            features->pageShow(flip);
            spot->pageShow(flip);
            return;
        }
        // The Info page shows the slot the window has just taken over; the name shows once the
        // camera has it.
        case ResyncName:
        case ResyncCameraId:
            info->pageShow(viscaIdBit(visca_cam_id));
            return;
        // Any other request goes to PaneBase unchanged.
        default:
            PaneBase::paneResync(type);
    }
}
