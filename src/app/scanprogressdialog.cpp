/*
 * Shows the small modal status window, built by hand: a fixed-size dialog with a scaled icon and
 * one word-wrapped text label, both reached through a Form the dialog owns and deletes. The
 * constructor builds the widgets, so statusSet can run at any time after it and swaps the label
 * text for one of the four status kinds.
 */
#include "app/scanprogressdialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>

ScanProgressDialog::ScanProgressDialog(QWidget* parent) : QDialog(parent), form(new Form) {
    formBuild();
    // Removes the title bar's help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

ScanProgressDialog::~ScanProgressDialog() {
    delete form;
}

void ScanProgressDialog::statusSet(int type) {
    setWindowTitle(QStringLiteral("VellControl Status"));
    // Any type outside the four leaves the last text; the title is set again on each call.
    if (type == StatusScanning) {
        form->textLabel->setText(
            QCoreApplication::translate("ScanProgressDialog", "Scanning for VellCam Devices..."));
    } else if (type == StatusReading) {
        form->textLabel->setText(QStringLiteral("Reading settings from VellCam..."));
    } else if (type == StatusRestarting) {
        form->textLabel->setText(QStringLiteral("Restarting VellCam..."));
    } else if (type == StatusAbout) {
        form->textLabel->setText(
            QStringLiteral("VellControl %1").arg(QCoreApplication::applicationVersion()).trimmed());
    }
}

void ScanProgressDialog::formBuild() {
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("ScanProgressDialog"));
    }
    // The label and icon below are placed at fixed coordinates inside this size; no layout manages
    // them.
    resize(330, 88);

    form->textLabel = new QLabel(this);
    form->textLabel->setObjectName(QStringLiteral("textLabel"));
    form->textLabel->setGeometry(100, 20, 221, 51);
    QFont font = form->textLabel->font();
    font.setPointSize(11);
    form->textLabel->setFont(font);
    form->textLabel->setStyleSheet(QStringLiteral("font-size: 11pt;"));
    // Where the sheet's font is missing, a wider one takes its place; wrap rather than clip.
    form->textLabel->setWordWrap(true);

    form->iconLabel = new QLabel(this);
    form->iconLabel->setObjectName(QStringLiteral("iconLabel"));
    form->iconLabel->setGeometry(15, 13, 64, 64);
    form->iconLabel->setPixmap(QPixmap(QStringLiteral(":/media/vell_icon.png")));
    form->iconLabel->setScaledContents(true);

    setWindowTitle(QCoreApplication::translate("ScanProgressDialog", "VellControl Status"));
    form->textLabel->setText(
        QCoreApplication::translate("ScanProgressDialog", "Scanning for VellCam Devices..."));

    QMetaObject::connectSlotsByName(this);
}
