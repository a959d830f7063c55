/*
 * Shows a modal warning box whose texts come from a table indexed by the CameraQuestion value. The
 * table's rows must therefore stay in the enum's order: SetDefault, FactoryDefault, Standby.
 */
#include "app/cameraquestion.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

struct QuestionText {
    const char* title;
    const char* question;  // %1 names the camera
    const char* consequence;
    const char* goAhead;
};

const QuestionText questionTexts[] = {
    {"Set Default", "Store the current settings of camera %1 as its default?",
     "This replaces the default stored in the camera (memory 127), which \"Recall Default\" "
     "brings back.",
     "Set Default"},
    {"KEZ Factory Default", "Reset camera %1 to the KEZ factory default?",
     "Zoom, exposure, focus, white balance and the other picture settings go back to their "
     "factory values at once, the picture is set upright, and the default stored in the camera "
     "is lost.",
     "Reset Camera"},
    {"Camera Standby", "Put camera %1 in standby?",
     "The camera stops its picture until the power button switches it on again.", "Standby"},
};

}  // namespace

bool cameraQuestionAsk(QWidget* parent, CameraQuestion question, const QString& camera) {
    // The question's number picks its row, so it must be one of the three enum values.
    const QuestionText& text = questionTexts[int(question)];
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QString::fromLatin1(text.title));
    box.setText(QString::fromLatin1(text.question).arg(camera));
    box.setInformativeText(QString::fromLatin1(text.consequence));
    QPushButton* confirm =
        box.addButton(QString::fromLatin1(text.goAhead), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Cancel is both the default and the escape button. Return, Escape and closing the box all end
    // on Cancel, so the result is true only when the confirm button itself was clicked.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == confirm;
}
