/*
 * Tests the Kez widgets under the slate KezStyle, which initTestCase installs for the whole
 * application. It covers KezMenu's data lookup and checking, and KezComboBox's check mark that
 * follows the current row, its data search, row checks, model flags, and the separator and heading
 * rows its delegate paints. It also covers wheel handling on the combo box and KezDoubleSpinBox,
 * spinBoxSetQuiet, and the focus and click area of KezPushButton. Painting checks render one row
 * through the box's delegate into a transparent image and compare pixels.
 */
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>

#include "style/kezcombobox.h"
#include "style/kezcomboboxitemdelegate.h"
#include "style/kezcomboboxmodel.h"
#include "style/kezdoublespinbox.h"
#include "style/kezmenu.h"
#include "style/kezpushbutton.h"
#include "style/kezstyle.h"

namespace {

// Counts the wheel events that reach a widget, to see whether a child let one travel on.
class WheelCounter : public QObject {
public:
    int count = 0;

protected:
    // Returning false means the event is only counted, never consumed; installed on a parent, the
    // filter sees wheel events that a child passes up.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            ++count;
        }
        return false;
    }
};

// Sends one vertical wheel notch of 120 at pos, given in widget coordinates, and reports whether
// the widget accepted it. The event starts unaccepted, so the result comes only from the
// receiver's handling.
bool sendWheel(QWidget* widget, const QPointF& pos) {
    QWheelEvent event(pos, widget->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    event.setAccepted(false);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

// Rows whose CheckStateRole is unset read as 0, the Unchecked value, so only rows explicitly set
// to Qt::Checked are listed, as decimal strings.
QStringList checkedRows(const KezComboBox& box) {
    QStringList rows;
    for (int row = 0; row < box.count(); ++row) {
        const QModelIndex index = box.model()->index(row, 0);
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked) {
            rows << QString::number(row);
        }
    }
    return rows;
}

// Paints one row through the box's own item delegate into a transparent 120x20 image, using the
// box's palette and font.
QImage paintedRow(const KezComboBox& box, int row, QStyle::State state = QStyle::State_Enabled) {
    QImage image(120, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = state;
    option.palette = box.palette();
    option.font = box.font();
    QPainter painter(&image);
    box.itemDelegate()->paint(&painter, option, box.model()->index(row, 0));
    return image;
}

// Both edges of area are included; a result of size 1 means the area is one flat colour.
QSet<QRgb> coloursIn(const QImage& image, const QRect& area) {
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours;
}

}  // namespace

class TestKezWidgets : public QObject {
    Q_OBJECT
private slots:
    // Set once for the application, so the pixel comparisons below all see the slate look.
    void initTestCase() { QApplication::setStyle(new KezStyle(KezStyle::SlateTheme)); }

    // addItem creates checkable actions carrying their data, and the separator takes index 2
    // without data. Data 1 is held twice, at indexes 1 and 4, to test first-match versus
    // all-matches checking.
    void menuIndexesAndChecks() {
        KezMenu menu;
        QAction* zero = menu.addItem(QStringLiteral("Zoom Optical"), 0);
        QAction* one = menu.addItem(QStringLiteral("Zoom Super"), 1);
        menu.addSeparatorItem();
        QAction* stabilizer = menu.addItem(QStringLiteral("Image Stabilizer"), 256);
        QAction* twin = menu.addItem(QStringLiteral("Zoom Super again"), 1);

        QVERIFY(zero->isCheckable());
        QCOMPARE(stabilizer->data().toInt(), 256);
        QCOMPARE(menu.itemIndexesOfData(256), QList<int>({3}));
        // The separator at index 2 carries no data and must not pass for data 0.
        QCOMPARE(menu.itemIndexesOfData(0), QList<int>({0}));
        QCOMPARE(menu.itemIndexesOfData(1), QList<int>({1, 4}));
        QVERIFY(menu.itemIndexesOfData(7).isEmpty());

        // Without the third argument, only the first action holding 1 is checked; its twin at
        // index 4 stays unchecked.
        menu.setCheckedByData(1, true);
        QVERIFY(one->isChecked());
        QVERIFY(!twin->isChecked());
        QVERIFY(!zero->isChecked() && !stabilizer->isChecked());

        menu.setCheckedByData(1, true, true);
        QVERIFY(one->isChecked() && twin->isChecked());
        menu.setCheckedByData(1, false, true);
        QVERIFY(!one->isChecked() && !twin->isChecked());
        // No action holds 7, so after the unchecking above every action must still be unchecked.
        menu.setCheckedByData(7, true, true);
        for (QAction* action : menu.actions()) {
            QVERIFY2(!action->isChecked(), qPrintable(action->text()));
        }
    }

    void comboCheckMarkFollowsCurrentRow_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("expectedRow");
        QTest::newRow("setCurrentIndex") << "index" << 2;
        QTest::newRow("selectData") << "data" << 1;
        QTest::newRow("selectData of a value no row holds") << "missing" << -1;
        QTest::newRow("wheel over the box") << "wheel" << 1;
        QTest::newRow("clear") << "clear" << -1;
    }

    // Each way of moving the current row must leave exactly the new current row checked, or no row
    // checked when the index becomes -1.
    void comboCheckMarkFollowsCurrentRow() {
        QFETCH(QString, how);
        QFETCH(int, expectedRow);
        KezComboBox box;
        box.resize(120, 20);
        box.addItem(QStringLiteral("1/30"), 10);
        box.addItem(QStringLiteral("1/60"), 11);
        box.addItem(QStringLiteral("1/90"), 12);
        // The first row added becomes current and already carries the mark.
        QCOMPARE(checkedRows(box), QStringList({"0"}));

        if (how == QLatin1String("index")) {
            box.setCurrentIndex(2);
        } else if (how == QLatin1String("data")) {
            box.selectData(11);
        } else if (how == QLatin1String("missing")) {
            // No row holds 99, so the current index is expected to become -1 rather than stay at
            // 0.
            box.selectData(99);
        } else if (how == QLatin1String("wheel")) {
            // A wheel turned towards the user moves to the next row.
            QWheelEvent event(QPointF(10, 10), box.mapToGlobal(QPoint(10, 10)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(&box, &event);
        } else {
            // After clear, the one new item becomes current; setting -1 must then remove its mark
            // as well.
            box.clear();
            box.addItem(QStringLiteral("1/100"), 13);
            box.setCurrentIndex(-1);
        }
        QCOMPARE(box.currentIndex(), expectedRow);
        const QStringList expected =
            expectedRow < 0 ? QStringList() : QStringList({QString::number(expectedRow)});
        QCOMPARE(checkedRows(box), expected);
    }

    // Lookup is by exact value: the string search is case-sensitive, so "auto" finds row 1 rather
    // than "Auto" at row 0, and integer data matches by value.
    void comboDataLookup() {
        KezComboBox box;
        box.addItem(QStringLiteral("Auto"), QStringLiteral("Auto"));
        box.addItem(QStringLiteral("auto"), QStringLiteral("auto"));
        box.addItem(QStringLiteral("Two"), 2);
        QCOMPARE(box.indexOfData(QStringLiteral("auto")), 1);
        QCOMPARE(box.indexOfData(QStringLiteral("AUTO")), -1);
        QCOMPARE(box.indexOfData(2), 2);
        QCOMPARE(box.indexOfData(3), -1);
    }

    void comboRowChecks() {
        KezComboBox box;
        const QSignalBlocker blocker(box);
        for (int i = 0; i < 4; ++i) {
            box.addItem(QString::number(i), i);
        }
        box.setAllChecked(true);
        QCOMPARE(checkedRows(box), QStringList({"0", "1", "2", "3"}));
        box.setAllChecked(false);
        QVERIFY(checkedRows(box).isEmpty());
        box.setRowChecked(2, true);
        // Rows -1 and 4 are out of range and must be ignored, leaving row 2 as the only checked
        // row.
        box.setRowChecked(-1, true);
        box.setRowChecked(4, true);
        QCOMPARE(checkedRows(box), QStringList({"2"}));
        auto* items = qobject_cast<QStandardItemModel*>(box.model());
        // Row 2, checked through setRowChecked, must be checkable; row 1, which setAllChecked last
        // turned off, must not be.
        QVERIFY(items->item(2)->isCheckable());
        QVERIFY(!items->item(1)->isCheckable());
    }

    void comboModelRowFlags() {
        KezComboBox box;
        auto* model = qobject_cast<KezComboBoxModel*>(box.model());
        QVERIFY(model);
        QVERIFY(qobject_cast<QListView*>(box.view()));
        QCOMPARE(box.maxVisibleItems(), 100);
        // A style change makes the box reconsider its delegate; the row painter must survive it.
        box.setStyleSheet(QStringLiteral("QComboBox { padding-left: 8px; }"));
        box.ensurePolished();
        QVERIFY(qobject_cast<KezComboBoxItemDelegate*>(box.itemDelegate()));
        for (int i = 0; i < 6; ++i) {
            box.addItem(QString::number(i), i);
        }
        // Rows without their own flags report selectable and enabled; setRowFlags overrides one
        // row and ignores row -1.
        const Qt::ItemFlags standard = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        model->setRowFlags(3, Qt::NoItemFlags);
        model->setRowFlags(-1, Qt::ItemIsEnabled);
        QCOMPARE(model->flags(model->index(0, 0)), standard);
        QCOMPARE(model->flags(model->index(2, 0)), standard);
        QCOMPARE(model->flags(model->index(3, 0)), Qt::ItemFlags(Qt::NoItemFlags));
        QCOMPARE(model->flags(model->index(5, 0)), standard);
        // A later override on row 1 must leave the earlier override on row 3 untouched.
        model->setRowFlags(1, Qt::ItemIsEnabled);
        QCOMPARE(model->flags(model->index(1, 0)), Qt::ItemFlags(Qt::ItemIsEnabled));
        QCOMPARE(model->flags(model->index(3, 0)), Qt::ItemFlags(Qt::NoItemFlags));
    }

    // insertSeparatorRow(1) inserts an empty-text row carrying SeparatorData before the existing
    // row 1. Even when it is checked, selected and hovered, it must paint only one line of
    // (55,60,64) across the middle pixel row; for a height of 20, middle is (0+19)/2 = 9.
    void separatorRowPaintsOneLine() {
        KezComboBox box;
        box.addItem(QStringLiteral("Off"), 0);
        box.addItem(QStringLiteral("On"), 1);
        box.insertSeparatorRow(1);
        QCOMPARE(box.count(), 3);
        QCOMPARE(box.itemText(1), QString());
        QCOMPARE(box.itemData(1).toInt(), KezComboBox::SeparatorData);
        QCOMPARE(box.itemText(2), QStringLiteral("On"));

        box.setRowChecked(1, true);
        const QImage image = paintedRow(
            box, 1, QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_MouseOver);
        const int middle = (image.rect().top() + image.rect().bottom()) / 2;
        const QRgb line = qRgb(55, 60, 64);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb expected = y == middle ? line : qRgba(0, 0, 0, 0);
                QVERIFY2(image.pixel(x, y) == expected,
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
    }

    // Both rows have the same text and differ only in check state, so any difference in the first
    // 21 columns is the mark, and the text area from column 22 must match. The mark must equal the
    // checkmark picture drawn at (5,2) on transparent.
    void checkedRowShowsCheckMark() {
        const QImage picture(QStringLiteral(":/kezapp/media/slate/checkmark.png"));
        QVERIFY2(!picture.isNull(), "checkmark.png is missing from the resources");
        KezComboBox box;
        box.addItem(QStringLiteral("Manual"), 0);
        box.addItem(QStringLiteral("Manual"), 1);
        box.setAllChecked(false);
        box.setRowChecked(0, true);
        const QImage checked = paintedRow(box, 0);
        const QImage unchecked = paintedRow(box, 1);
        const QRect markArea(0, 0, 21, 20);
        const QRect textArea(22, 0, 98, 20);
        QVERIFY2(checked.copy(markArea) != unchecked.copy(markArea), "no check mark drawn");
        QCOMPARE(checked.copy(textArea), unchecked.copy(textArea));
        QVERIFY2(coloursIn(unchecked, markArea).size() == 1, "the unchecked row has a mark");

        QImage mark(checked.size(), checked.format());
        mark.fill(Qt::transparent);
        {
            QPainter painter(&mark);
            painter.drawImage(5, 2, picture);
        }
        QCOMPARE(checked.copy(markArea), mark.copy(markArea));
    }

    void headingRowIsCentred() {
        KezComboBox box;
        box.addItem(QStringLiteral("-Presets-"), 0);
        box.addItem(QStringLiteral("-Presets-"), 1);
        // A row with no flags is painted as a heading; it must differ from the same text in a
        // normal row, and nothing may be drawn in its left 22 columns.
        qobject_cast<KezComboBoxModel*>(box.model())->setRowFlags(0, Qt::NoItemFlags);
        const QImage heading = paintedRow(box, 0);
        const QImage plain = paintedRow(box, 1);
        QVERIFY2(heading != plain, "a heading row painted as a plain row");
        QCOMPARE(coloursIn(heading, QRect(0, 0, 22, 20)).size(), 1);
    }

    // The rows probe the edges of an 80x20 widget: (79,19) is the last pixel inside, x=79.4 rounds
    // to 79 and steps, x=79.6 rounds to 80 and falls outside, and points left of or below the
    // widget must not step.
    void wheelOnlyOverTheWidget_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<bool>("steps");
        for (const char* k : {"spin", "combo"}) {
            const QString kind = QString::fromLatin1(k);
            QTest::newRow(QByteArray(k) + " inside") << kind << QPointF(20, 10) << true;
            QTest::newRow(QByteArray(k) + " bottom-right pixel") << kind << QPointF(79, 19) << true;
            QTest::newRow(QByteArray(k) + " rounds onto the last pixel")
                << kind << QPointF(79.4, 5) << true;
            QTest::newRow(QByteArray(k) + " rounds past the right edge")
                << kind << QPointF(79.6, 5) << false;
            QTest::newRow(QByteArray(k) + " left of the widget")
                << kind << QPointF(-3, 10) << false;
            QTest::newRow(QByteArray(k) + " below the widget") << kind << QPointF(10, 20) << false;
        }
    }

    // In every row the event must be accepted and must never reach the parent, so a wheel outside
    // the widget is consumed without changing the value.
    void wheelOnlyOverTheWidget() {
        QFETCH(QString, kind);
        QFETCH(QPointF, pos);
        QFETCH(bool, steps);
        QWidget parent;
        WheelCounter counter;
        parent.installEventFilter(&counter);
        KezDoubleSpinBox spin(&parent);
        KezComboBox combo(&parent);
        for (int i = 0; i < 5; ++i) {
            combo.addItem(QString::number(i), i);
        }
        combo.setCurrentIndex(2);
        spin.setRange(0, 255);
        spin.setValue(127);
        // The cast gives the conditional operator one common pointer type.
        QWidget* target = kind == QLatin1String("spin") ? static_cast<QWidget*>(&spin) : &combo;
        target->setGeometry(0, 0, 80, 20);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        QVERIFY2(sendWheel(target, pos), "the wheel event was not accepted");
        // Both widgets start at known values, 127 and row 2, so a step in either direction on
        // either widget is detected.
        const bool stepped = spin.value() != 127 || combo.currentIndex() != 2;
        QCOMPARE(stepped, steps);
        QCOMPARE(counter.count, 0);
    }

    void spinBoxSetQuietKeepsBlocking_data() {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("signals open") << false;
        QTest::newRow("signals already blocked") << true;
    }

    // spinBoxSetQuiet must set the value without emitting valueChanged and must leave signal
    // blocking as it found it, whether or not signals were blocked.
    void spinBoxSetQuietKeepsBlocking() {
        QFETCH(bool, blocked);
        KezDoubleSpinBox box;
        box.setRange(-100, 100);
        box.blockSignals(blocked);
        QSignalSpy spy(&box, qOverload<double>(&QDoubleSpinBox::valueChanged));
        spinBoxSetQuiet(&box, 42);
        QCOMPARE(box.value(), 42.0);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(box.signalsBlocked(), blocked);
    }

    void noKeyboardFocus_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("push button") << "push";
        QTest::newRow("combo box") << "combo";
    }

    // The styled widget sits between two line edits; with a NoFocus policy, Tab from the first
    // must land on the last, and a mouse click must not give it focus either.
    void noKeyboardFocus() {
        QFETCH(QString, kind);
        QWidget window;
        auto* first = new QLineEdit(&window);
        QWidget* middle = kind == QLatin1String("push")
                              ? static_cast<QWidget*>(new KezPushButton(&window))
                              : new KezComboBox(&window);
        auto* last = new QLineEdit(&window);
        first->setGeometry(0, 0, 80, 22);
        middle->setGeometry(0, 30, 80, 22);
        last->setGeometry(0, 60, 80, 22);
        QCOMPARE(middle->focusPolicy(), Qt::NoFocus);
        // setProperty returns true only when the property is declared with Q_PROPERTY, so this
        // shows that cloaked is a real property of the class.
        QVERIFY(middle->setProperty("cloaked", true));
        QCOMPARE(middle->property("cloaked").toBool(), true);

        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Tab);
        QVERIFY2(last->hasFocus(), "Tab did not skip the styled widget");
        QTest::mouseClick(middle, Qt::LeftButton, Qt::NoModifier, QPoint(40, 11));
        QVERIFY(!middle->hasFocus());
    }

    void pushButtonAnswersOverItsWholeRectangle_data() {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<bool>("clicks");
        QTest::newRow("top-left corner in the margin") << QPoint(0, 0) << true;
        QTest::newRow("bottom-right corner in the margin") << QPoint(79, 29) << true;
        QTest::newRow("centre") << QPoint(40, 15) << true;
        QTest::newRow("outside") << QPoint(80, 15) << false;
    }

    // The style sheet adds an 8-pixel margin, yet clicks in the margin corners of the 80x30 button
    // must still emit clicked, while x=80 lies just outside and must not.
    void pushButtonAnswersOverItsWholeRectangle() {
        QFETCH(QPoint, pos);
        QFETCH(bool, clicks);
        KezPushButton button;
        button.setStyleSheet(QStringLiteral("KezPushButton { margin: 8px; }"));
        button.setGeometry(0, 0, 80, 30);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy spy(&button, &QPushButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, pos);
        QCOMPARE(spy.count(), clicks ? 1 : 0);
    }
};

QTEST_MAIN(TestKezWidgets)
#include "tst_kezwidgets.moc"
