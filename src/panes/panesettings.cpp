#include "panes/panesettings.h"

#include <QListWidget>
#include <QSettings>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "panes/panewidgets.h"
#include "style/kezcombobox.h"
#include "style/kezdoublespinbox.h"
#include "widgets/segmentslider.h"

namespace {

const QString selectedSettingKey = QStringLiteral("prefs/selected_setting");
constexpr int subPaneCount = 4;

void valueSend(DeviceInterface* camera, int id, int value, bool queued) {
    if (queued) {
        camera->queueSet(id, value, -1);
    } else {
        viscaSet(camera, id, value, -1);
    }
}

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

    const char* names[subPaneCount] = {"featuresPane", "spotPane", "outputPane", "infoPane"};
    for (int i = 0; i < subPaneCount; ++i) {
        containers[i] = new QWidget(this);
        containers[i]->setObjectName(QString::fromLatin1(names[i]));
        containers[i]->setGeometry(178, 9, 476, 377);
        containers[i]->setAttribute(Qt::WA_TranslucentBackground);
    }
    featuresBuild(containers[0]);
    spotBuild(containers[1]);
    outputBuild(containers[2]);
    infoBuild(containers[3]);

    connect(settingsList, &QListWidget::currentRowChanged, this,
            &PaneSettings::slot_selectSettingsPane);
}

void PaneSettings::slot_selectSettingsPane(int val) {
    for (int i = 0; i < subPaneCount; ++i) {
        containers[i]->setVisible(i == val);
    }
    settingsPane = val;
    QSettings().setValue(selectedSettingKey, val);
}

void PaneSettings::prefsRead() {
    bool isNumber = false;
    int row = QSettings().value(selectedSettingKey, 0).toInt(&isNumber);
    // A stored row from elsewhere would leave every sub-pane shown at once; show Features then.
    if (!isNumber || row < 0 || row >= subPaneCount) {
        row = 0;
    }
    settingsList->setCurrentRow(row);
}

void PaneSettings::paneRefresh(bool useCache) {
    PaneBase::paneRefresh(useCache);
    outputRefresh(useCache);
    wbRefresh(false);
    listShow(colorBarList, cameraValue(visca_colorbar, 0, useCache));
    switchesRefresh(useCache);
    nrRefresh(useCache);
    infoRefresh(useCache);
    spotFocusRefresh(useCache);
    spotAeRefresh(useCache);
    gammaModeRefresh(false);
    gammaOffsetRefresh(false);
    gammaPatternRefresh(false);
    rGainRefresh(useCache);
    bGainRefresh(useCache);
}

void PaneSettings::paneResync(ResyncType type) {
    switch (type) {
        case ResyncApply:
            slot_clickResetButton();
            return;
        case ResyncFactoryDefault:
        case ResyncFlip:
            flipFollow();
            return;
        // The Info sub-pane shows the name and slot that the window has just taken over.
        case ResyncName:
        case ResyncCameraId:
            infoRefresh(true);
            return;
        default:
            PaneBase::paneResync(type);
    }
}

void PaneSettings::sliderSend(int id, int value, KezDoubleSpinBox* box, bool queued) {
    valueSend(device(), id, value, queued);
    spinBoxSetQuiet(box, value);
}

void PaneSettings::numberSend(int id, double value, SegmentSlider* slider, bool queued) {
    const int n = wholeNumber(value);
    valueSend(device(), id, n, queued);
    sliderSet(slider, n);
}

void PaneSettings::pairRefresh(int id, int fallback, SegmentSlider* slider, KezDoubleSpinBox* box,
                               bool useCache) {
    const int value = cameraValue(id, fallback, useCache);
    sliderSet(slider, value);
    spinBoxSetQuiet(box, value);
}
