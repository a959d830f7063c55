/*
 * Checks that the slate theme's style sheet applies without Qt logging any complaint about it, and
 * that every picture it names through url() lies under the slate media resource folder and exists.
 * initTestCase installs KezStyle with the slate theme and keeps the sheet text in m_sheet.
 * parsesWithoutComplaint installs collectComplaints before applying the sheet, paints a gallery of
 * widgets, a combo popup and a KezMenu, and then restores the earlier handler before checking what
 * was collected. referencesOnlyExistingPictures reads only m_sheet and needs no widgets.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDial>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "style/kezcombobox.h"
#include "style/kezdoublespinbox.h"
#include "style/kezmenu.h"
#include "style/kezpushbutton.h"
#include "style/kezstyle.h"

namespace {

// Filled by collectComplaints only while parsesWithoutComplaint has it installed, and emptied at
// the start of that test so earlier output cannot fail it.
QStringList styleSheetComplaints;
// The handler that was installed before collectComplaints; it is restored after the painting so
// later tests log as usual.
QtMessageHandler previousHandler = nullptr;

// A message is kept when it contains any of the three phrases, ignoring case; a message holding
// two of them is still added once, because the tests are joined by one ||.
void collectComplaints(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("Could not parse"), Qt::CaseInsensitive) ||
        message.contains(QLatin1String("stylesheet"), Qt::CaseInsensitive) ||
        message.contains(QLatin1String("style sheet"), Qt::CaseInsensitive)) {
        styleSheetComplaints << message;
    }
    // Every message, kept or not, is passed on, so the test's normal log output still appears;
    // when no earlier handler was recorded, nothing is forwarded.
    if (previousHandler) {
        previousHandler(type, context, message);
    }
}

// One of every widget kind the sheet styles, so that every rule is looked up at least once.
QWidget* buildGallery(QMainWindow* window) {
    // The menu bar, tool bar, status bar and dock give the main-window rules something to match.
    window->menuBar()->addMenu(QStringLiteral("Camera"))->addAction(QStringLiteral("Rescan"));
    window->addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Apply"));
    window->statusBar()->showMessage(QStringLiteral("Connected"));
    auto* dock = new QDockWidget(QStringLiteral("Presets"), window);
    dock->setWidget(new QListWidget(dock));
    window->addDockWidget(Qt::LeftDockWidgetArea, dock);

    auto* central = new QSplitter(window);
    auto* tabs = new QTabWidget(central);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("Camera"));
    tabs->addTab(new QMdiArea(tabs), QStringLiteral("ePTZ"));
    auto* disabledTab = new QWidget(tabs);
    tabs->addTab(disabledTab, QStringLiteral("Settings"));
    // The third tab (index 2) is disabled so that the rules for disabled tabs are looked up too.
    tabs->setTabEnabled(2, false);

    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Exposure"), page);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("Gain"), group));
    groupLayout->addWidget(new QPushButton(QStringLiteral("Auto"), group));
    // A checked KezPushButton covers the checked state, which the plain "Auto" button never
    // reaches.
    auto* checked = new KezPushButton(group);
    checked->setText(QStringLiteral("Manual"));
    checked->setCheckable(true);
    checked->setChecked(true);
    groupLayout->addWidget(checked);
    auto* tool = new QToolButton(group);
    // With MenuButtonPopup and a menu set, the tool button gets a separate arrow part that the
    // sheet can style.
    tool->setPopupMode(QToolButton::MenuButtonPopup);
    tool->setMenu(new KezMenu(tool));
    groupLayout->addWidget(tool);
    groupLayout->addWidget(new QCheckBox(QStringLiteral("Flip"), group));
    groupLayout->addWidget(new QRadioButton(QStringLiteral("Wide"), group));
    groupLayout->addWidget(new QLineEdit(QStringLiteral("VellCam"), group));
    groupLayout->addWidget(new QSpinBox(group));
    groupLayout->addWidget(new KezDoubleSpinBox(group));
    groupLayout->addWidget(new QDateTimeEdit(group));
    auto* combo = new KezComboBox(group);
    combo->addItems({QStringLiteral("1/30"), QStringLiteral("1/60")});
    // The separator goes in at row 1, between "1/30" and "1/60".
    combo->insertSeparatorRow(1);
    groupLayout->addWidget(combo);
    // A disabled push button covers the disabled-button rules, alongside the disabled tab.
    auto* disabled = new QPushButton(QStringLiteral("Off"), group);
    disabled->setEnabled(false);
    groupLayout->addWidget(disabled);
    layout->addWidget(group);
    layout->addWidget(new QSlider(Qt::Horizontal, page));
    layout->addWidget(new QScrollBar(Qt::Horizontal, page));
    layout->addWidget(new QProgressBar(page));
    layout->addWidget(new QDial(page));
    layout->addWidget(new QLCDNumber(3, page));

    auto* side = new QToolBox(central);
    auto* tree = new QTreeWidget(side);
    auto* parent = new QTreeWidgetItem(tree, {QStringLiteral("Slot 1")});
    new QTreeWidgetItem(parent, {QStringLiteral("VellCam")});
    tree->expandAll();
    side->addItem(tree, QStringLiteral("Cameras"));
    auto* table = new QTableWidget(3, 2, side);
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Zoom")));
    side->addItem(table, QStringLiteral("Values"));
    side->addItem(new QTextEdit(QStringLiteral("Log"), side), QStringLiteral("Log"));
    side->addItem(new QCalendarWidget(side), QStringLiteral("Date"));
    window->setCentralWidget(central);
    // The combo is returned because the caller opens its popup, which the window's own grab does
    // not paint.
    return combo;
}

}  // namespace

// The test functions share m_sheet; initTestCase must fill it before either test runs.
class TestSlateSheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // QApplication takes ownership of the style; a second temporary KezStyle is made only to
        // read the sheet text.
        QApplication::setStyle(new KezStyle(KezStyle::SlateTheme));
        m_sheet = KezStyle(KezStyle::SlateTheme).slateStyleSheet();
        // A failure in initTestCase stops QtTest from running the other test functions, so a
        // missing resource is reported once.
        QVERIFY2(!m_sheet.isEmpty(), "the slate sheet resource is missing");
    }

    void parsesWithoutComplaint() {
        styleSheetComplaints.clear();
        // The handler goes in before setStyleSheet because the sheet can be parsed as soon as it
        // is set.
        previousHandler = qInstallMessageHandler(collectComplaints);
        qApp->setStyleSheet(m_sheet);
        {
            // The inner block makes sure the window and menu are destroyed while complaints are
            // still being collected.
            QMainWindow window;
            auto* combo = qobject_cast<KezComboBox*>(buildGallery(&window));
            window.resize(800, 600);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // grab() paints the widgets into a pixmap, which makes the style look up a rule for
            // each painted widget.
            window.grab();
            combo->showPopup();
            // The popup's view is grabbed while it is shown, and the popup is hidden again before
            // the window goes.
            combo->view()->grab();
            combo->hidePopup();
            KezMenu menu;
            menu.addItem(QStringLiteral("Zoom Optical"), 0);
            menu.addSeparatorItem();
            // The item with data 256 is checked so that the checked-item look is painted next to
            // an unchecked one.
            menu.addItem(QStringLiteral("Image Stabilizer"), 256)->setChecked(true);
            menu.grab();
        }
        // The handler and the sheet are reset before the check, because a failing QVERIFY2 returns
        // at once and would otherwise leave them in place.
        qInstallMessageHandler(previousHandler);
        qApp->setStyleSheet(QString());
        QVERIFY2(styleSheetComplaints.isEmpty(), qPrintable(styleSheetComplaints.join('\n')));
    }

    void referencesOnlyExistingPictures() {
        // Captures the text inside url(...) without the optional quote and leading spaces; for
        // url( :/kezapp/media/slate/arrow.png ) the capture ends with a space, which trimmed()
        // then removes.
        const QRegularExpression url(QStringLiteral("url\\(\\s*[\"']?([^\"')]+)[\"']?\\s*\\)"));
        QStringList missing;
        int references = 0;
        for (auto it = url.globalMatch(m_sheet); it.hasNext();) {
            const QString path = it.next().captured(1).trimmed();
            ++references;
            // A path outside the folder is listed on every occurrence, but a missing path inside
            // it is listed only once.
            if (!path.startsWith(QLatin1String(":/kezapp/media/slate/"))) {
                missing << path + QStringLiteral(" (outside :/kezapp/media/slate/)");
            } else if (!QFile::exists(path) && !missing.contains(path)) {
                missing << path;
            }
        }
        // If no reference is found, the test fails, so a pattern that matches nothing cannot pass
        // unnoticed.
        QVERIFY2(references > 0, "the sheet names no pictures");
        QVERIFY2(missing.isEmpty(), qPrintable("missing: " + missing.join(QStringLiteral(", "))));
    }

private:
    // The slate sheet's text, set by initTestCase.
    QString m_sheet;
};

QTEST_MAIN(TestSlateSheet)
#include "tst_slatesheet.moc"
