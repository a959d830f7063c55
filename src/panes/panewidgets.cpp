/*
 * Builds the small styled widgets of the Settings pane and writes camera values into them. Each
 * builder names, places, styles and tips a new child owned by parent. Each setter wraps its write
 * in a QSignalBlocker, so toggled, valueChanged and similar signals stay silent and a refresh is
 * never taken for a user change.
 */
#include "panes/panewidgets.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

#include "style/kezcombobox.h"
#include "style/kezdoublespinbox.h"
#include "widgets/segmentslider.h"

namespace {

// Strips every frame and background so only the switch's icon shows.
const QString switchSheet =
    QStringLiteral("QPushButton{background:none;border:0;margin:0;padding:0;border-image:none;}");
const QString keySheet = QStringLiteral(
    "QPushButton{background-color: transparent;background-image: "
    "url(:/media/custom_off.png);background-repeat: none;border: none;margin: 0;padding: "
    "0;}QPushButton:pressed{background-image: "
    "url(:/media/custom_press.png);}QPushButton:!pressed{background-image: "
    "url(:/media/custom_off.png);}QPushButton:disabled{background-image: "
    "url(:/media/custom_disabled.png);}");

}  // namespace

QString greyTextSheet() {
    return QStringLiteral("color: rgb(146,146,146)");
}

// Gives "color: rgb(146,146,146); font: 13px;".
QString greySmallSheet() {
    return greyTextSheet() + QStringLiteral("; font: 13px;");
}

// The blocker restores the button's previous blocking state when it leaves scope, so signals
// resume after the call.
void checkedSet(QAbstractButton* button, bool checked) {
    const QSignalBlocker blocker(button);
    button->setChecked(checked);
}

// A write also marks a SegmentSlider's value as known again, undoing an earlier sliderShow with no
// value; other sliders only get the value.
void sliderSet(QAbstractSlider* slider, int value) {
    const QSignalBlocker blocker(slider);
    slider->setValue(value);
    if (auto* segments = qobject_cast<SegmentSlider*>(slider)) {
        segments->valueKnownSet(true);
    }
}

// With no value, the slider keeps its position and is only marked unknown.
void sliderShow(SegmentSlider* slider, std::optional<int> value) {
    if (value) {
        sliderSet(slider, *value);
    } else {
        slider->valueKnownSet(false);
    }
}

void listShow(KezComboBox* list, int value) {
    const QSignalBlocker blocker(list);
    list->selectData(value);
    // The mark follows the current row through a signal that is blocked here.
    list->indexHasChanged(list->currentIndex());
}

QLabel* paneLabel(QWidget* parent, const QString& text, const QRect& geometry,
                  const QString& sheet) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setStyleSheet(sheet);
    return label;
}

// The icon holds two files chosen by the check state, both at the button's size. For example,
// "switch_big" gives :/media/switch_big_off.png unchecked and switch_big_on.png checked.
// setAutoDefault(false) keeps Return in a dialog from pressing it.
QPushButton* pictureSwitch(QWidget* parent, const QString& name, const QRect& geometry,
                           const QString& picture, const QString& tip) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setCheckable(true);
    button->setAutoDefault(false);
    QIcon icon;
    const QString path = QStringLiteral(":/media/%1_%2.png");
    icon.addFile(path.arg(picture, QStringLiteral("off")), geometry.size(), QIcon::Normal,
                 QIcon::Off);
    icon.addFile(path.arg(picture, QStringLiteral("on")), geometry.size(), QIcon::Normal,
                 QIcon::On);
    button->setIcon(icon);
    button->setIconSize(geometry.size());
    button->setStyleSheet(switchSheet);
    button->setToolTip(tip);
    return button;
}

QPushButton* switchButton(QWidget* parent, const QString& name, int x, int y, const QString& tip) {
    QPushButton* button =
        pictureSwitch(parent, name, {x, y, 45, 18}, QStringLiteral("switch_big"), tip);
    button->setFlat(true);
    return button;
}

// checkable decides whether the key stays down. A copy of keySheet is edited, so the shared sheet
// keeps its placeholder for the next key.
QPushButton* keyButton(QWidget* parent, const QString& name, const QRect& geometry,
                       const QString& picture, bool checkable, const QString& tip) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFlat(true);
    button->setCheckable(checkable);
    button->setAutoDefault(false);
    button->setStyleSheet(QString(keySheet).replace(QStringLiteral("custom"), picture));
    button->setToolTip(tip);
    return button;
}

SegmentSlider* miniSlider(QWidget* parent, const QString& name, const QRect& geometry, int minimum,
                          int maximum, int value, const QString& tip) {
    auto* slider = new SegmentSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setGeometry(geometry);
    slider->sliderKindSet(sliderkind::small);
    slider->setRange(minimum, maximum);
    slider->setValue(value);
    slider->setToolTip(tip);
    return slider;
}

// Integer limits go into a double spin box shown with no decimals and stepping by 1.
KezDoubleSpinBox* numberBox(QWidget* parent, const QString& name, const QRect& geometry,
                            int minimum, int maximum, int value, const QString& tip) {
    auto* box = new KezDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setRange(minimum, maximum);
    box->setDecimals(0);
    box->setSingleStep(1);
    box->setValue(value);
    box->setKeyboardTracking(false);
    box->setToolTip(tip);
    return box;
}

// For example, 2.4 gives 2, 2.5 gives 3 and -2.5 gives -3.
int wholeNumber(double value) {
    return int(std::lround(value));
}
