// Every text of the window readable in full at its fixed size, under the program's own style and
// style sheet (they set the fonts that the geometry was drawn for).
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/kezapplication.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "panes/panesettings.h"
#include "style/kezstyle.h"
#include "vellcam-sim/simstate.h"
#include "windowrig.h"

namespace {

// The whole text within the label's room: no clipped end.
bool fits(const QLabel* label, const QString& text) {
    return label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width();
}

}  // namespace

class TestTextFit : public WindowTest {
    Q_OBJECT

private slots:
    void statusLineInBrightMode();
    void statusLineTextsFit_data();
    void statusLineTextsFit();
    void gammaResetButtonsInsideTheirBox();
    void portNameInFull();
    void messageBoxTextBesideItsIcon_data();
    void messageBoxTextBesideItsIcon();

private:
    PaneSettings* settingsPane() const { return rig->window->findChild<PaneSettings*>(); }
};

void TestTextFit::statusLineInBrightMode() {
    using namespace vellsim::key;
    // F1.8 with 12 dB added; the gain register holds an older 27 dB.
    QVERIFY(rig->cameraStart({{aeMode, 13}, {bright, 21}, {gain, 10}}));
    QLabel* label = rig->label("fstopGainLabel");
    QTRY_COMPARE(label->text(), QStringLiteral("f1.8/12dB"));
    QVERIFY2(fits(label, label->text()), qPrintable(label->text()));
}

void TestTextFit::statusLineTextsFit_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("texts");
    // The widest texts each label can show.
    QTest::newRow("format") << "formatLabel"
                            << QStringList{"1080p59.94", "1080i29.97", "UHDp29.97", "-----"};
    QTest::newRow("colour space") << "colorSpaceLabel" << QStringList{"YUV", "RGB", "---"};
    QTest::newRow("ePTZ") << "eptzLabel" << QStringList{"EPTZ Off", "EPTZ On"};
    QTest::newRow("joystick") << "joystickLabel" << QStringList{"Joystick Off"};
    QTest::newRow("exposure") << "fstopGainLabel"
                              << QStringList{"Close/33dB", "f9.6/33dB", "f1.8/45dB", "f14/0dB"};
    QTest::newRow("shutter") << "shutterLabel" << QStringList{"1/10000"};
    QTest::newRow("focus") << "focusLabel" << QStringList{"1500mm", "\u221E"};
    QTest::newRow("zoom") << "zoomLabel" << QStringList{"144x", "20.0x", "99.5x"};
}

void TestTextFit::statusLineTextsFit() {
    QFETCH(QString, name);
    QFETCH(QStringList, texts);
    QVERIFY(rig->cameraStart());
    QLabel* label = rig->label(qPrintable(name));
    for (const QString& text : texts) {
        QVERIFY2(fits(label, text),
                 qPrintable(QStringLiteral("%1: %2 pixels in %3")
                                .arg(text)
                                .arg(label->fontMetrics().horizontalAdvance(text))
                                .arg(label->contentsRect().width())));
    }
}

void TestTextFit::gammaResetButtonsInsideTheirBox() {
    QVERIFY(rig->cameraStart());
    for (const char* name : {"gammaOffsetReset", "gammaPatternReset"}) {
        auto* reset = settingsPane()->findChild<QPushButton*>(QString::fromLatin1(name));
        // The box's edge would cut the picture's "RESET".
        QVERIFY2(reset->parentWidget()->contentsRect().contains(reset->geometry()), name);
        QCOMPARE(reset->size(), QPixmap(QStringLiteral(":/media/wb_reset_off.png")).size());
    }
}

void TestTextFit::portNameInFull() {
    QVERIFY(rig->cameraStart());
    rig->window->selectPane(2);
    settingsPane()->findChild<QListWidget*>(QStringLiteral("settingsList"))->setCurrentRow(3);
    auto* port = settingsPane()->findChild<QLineEdit*>(QStringLiteral("portField"));
    // The rig's camera is reached through a link in a temporary folder, as the demo's are.
    QCOMPARE(port->text(), rig->deviceSet()->currentDevice()->portName());
    QVERIFY(port->text().size() >= 30);
    // Frame and margins of a line edit take a few pixels of its width.
    const int room = port->width() - 8;
    QVERIFY2(port->fontMetrics().horizontalAdvance(port->text()) <= room,
             qPrintable(QStringLiteral("%1: %2 pixels in %3")
                            .arg(port->text())
                            .arg(port->fontMetrics().horizontalAdvance(port->text()))
                            .arg(room)));
    QVERIFY(port->geometry().right() < port->parentWidget()->width());
}

void TestTextFit::messageBoxTextBesideItsIcon_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("short") << "Put camera \"CamA\" (slot 1) in standby?";
    QTest::newRow("one long line")
        << "Clear camera preset 3 (camera memory 2) of \"CamA\" (slot 1)?";
    QTest::newRow("wrapped") << QString(
        QStringLiteral("Store the current settings as its default? ").repeated(4));
}

// The sheet's least width for a message box's labels once widened its icon too, setting the text
// far off to the icon's right in a wide box; and a line longer than that width was cut.
void TestTextFit::messageBoxTextBesideItsIcon() {
    QFETCH(QString, text);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Question"), text, QMessageBox::Cancel);
    box.setInformativeText(QStringLiteral("This cannot be undone."));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(icon && label);
    const int gap = label->geometry().left() - icon->geometry().right();
    QVERIFY2(gap < 40, qPrintable(QStringLiteral("%1 pixels between icon and text").arg(gap)));
    const bool whole = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                         : label->width() >= label->minimumSizeHint().width();
    QVERIFY2(whole, qPrintable(QStringLiteral("%1 by %2 pixels for the text")
                                   .arg(label->width())
                                   .arg(label->height())));
}

int main(int argc, char** argv) {
    // As the program starts: the slate style and its sheet.
    KezApplication app(argc, argv, KezStyle::SlateTheme);
    app.setStyleSheet(KezApplication::programStyleSheet(app.styleSheetText()));
    TestTextFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_textfit.moc"
