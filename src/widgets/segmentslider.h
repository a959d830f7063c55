#pragma once

#include <QSlider>
#include <QStyle>

#include "widgets/sliderkind.h"

// The horizontal slider of the control panes: a kind sets range and look at once, a left click on
// the groove jumps the handle there, and the handle carries the value's display text.
class SegmentSlider : public QSlider {
    Q_OBJECT

public:
    SegmentSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    // A kind of sliderkind.h sets the range 0..end of the kind (clamping the value) and the kind's
    // look; any other kind only the plain look. Setting the current kind again does nothing.
    void sliderKindSet(int kind);
    int sliderKind() const { return m_sliderKind; }

    // Without a known value (the camera gave none) the handle stays where it was and shows "---"
    // until a value is written or the user moves it.
    void valueKnownSet(bool known);
    // What the handle shows.
    QString handleText() const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void sliderChange(SliderChange change) override;

private:
    QRect subControl(QStyle::SubControl control) const;

    int m_sliderKind = -1;
    bool m_valueKnown = true;
};
