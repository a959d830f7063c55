#pragma once

#include <QDialog>

class QLabel;

// What the status window says.
enum StatusText {
    StatusScanning = 0,
    StatusReading = 1,
    StatusRestarting = 2,
    StatusAbout = 3,
};

// The small status window: a camera icon and one line of text that the main window sets.
class ScanProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScanProgressDialog(QWidget* parent);
    ~ScanProgressDialog() override;

    // Each use sets its own text: the window outlives an About text until the next device change.
    void statusSet(int type);

private:
    struct Form {
        QLabel* textLabel = nullptr;
        QLabel* iconLabel = nullptr;
    };
    void formBuild();

    Form* form;
};
