#pragma once

#include <QDialog>

class QLabel;

// The small status window: a camera icon and one line of text that the main window sets.
class ScanProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScanProgressDialog(QWidget* parent);
    ~ScanProgressDialog() override;

private:
    struct Form {
        QLabel* textLabel = nullptr;
        QLabel* iconLabel = nullptr;
    };
    void formBuild();

    Form* form;
};
