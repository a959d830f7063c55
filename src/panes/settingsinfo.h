#pragma once

#include <QWidget>

#include "devices/cameramessages.h"
#include "panes/cameraview.h"
#include "panes/panebase.h"

class KezComboBox;
class QLineEdit;

// The Settings pane's Info page: the camera's port, name, slot and temperature.
class SettingsInfo : public QWidget, protected CameraView {
    Q_OBJECT
public:
    SettingsInfo(DeviceSet* deviceSet, QWidget* parent);

    // The page from the cache (PaneBase::paneShow); the name being typed stays.
    void pageShow(ViscaIds changed);
    static ViscaIds pageIds();
    // Without the cache the values are read afresh; a slot number that cannot be read selects
    // no slot rather than the one cached.
    void infoRefresh(bool useCache);

public slots:
    void slot_nameChanged();
    void slot_idValueChanged(int val);

signals:
    void sig_resync(ResyncType refreshType);

private:
    void slotShow(int id);

    QLineEdit* nameEditor = nullptr;
    QLineEdit* portField = nullptr;
    QLineEdit* temperatureField = nullptr;
    KezComboBox* slotList = nullptr;
};
