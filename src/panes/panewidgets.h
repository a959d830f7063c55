#pragma once

#include <QRect>
#include <QString>

#include <optional>

class KezComboBox;
class KezDoubleSpinBox;
class QAbstractButton;
class QAbstractSlider;
class QLabel;
class QPushButton;
class QWidget;
class SegmentSlider;

// Writes of camera values into controls, with the control's signals blocked so that nothing goes
// back to the camera.
void checkedSet(QAbstractButton* button, bool checked);
void sliderSet(QAbstractSlider* slider, int value);
// A camera value that may be missing: the handle stays and shows "---" then.
void sliderShow(SegmentSlider* slider, std::optional<int> value);
// Makes the row holding the value current and marks it; a value no row holds selects none.
void listShow(KezComboBox* list, int value);

// Where each page of the Settings pane sits in it.
inline const QRect settingsPageRect(178, 9, 476, 377);

// The grey of the panes' captions, and the same at the Settings pane's smaller size.
QString greyTextSheet();
QString greySmallSheet();

// The small widgets of the Settings pane, named for tests and style sheets.
QLabel* paneLabel(QWidget* parent, const QString& text, const QRect& geometry,
                  const QString& sheet);
// A checkable button that shows the picture "<picture>_off" or "<picture>_on" at its own size.
QPushButton* pictureSwitch(QWidget* parent, const QString& name, const QRect& geometry,
                           const QString& picture, const QString& tip);
// The on/off switch of the Settings pane.
QPushButton* switchButton(QWidget* parent, const QString& name, int x, int y, const QString& tip);
// A flat push button painted by the pictures "<picture>_off", "_press" and "_disabled".
QPushButton* keyButton(QWidget* parent, const QString& name, const QRect& geometry,
                       const QString& picture, bool checkable, const QString& tip);
SegmentSlider* miniSlider(QWidget* parent, const QString& name, const QRect& geometry, int minimum,
                          int maximum, int value, const QString& tip);
// Whole numbers only; a typed number counts once it is finished, not per keystroke.
KezDoubleSpinBox* numberBox(QWidget* parent, const QString& name, const QRect& geometry,
                            int minimum, int maximum, int value, const QString& tip);
// A typed number as the whole number the camera takes, halves away from zero.
int wholeNumber(double value);
