/*
 * A QSlider whose range, groove pictures and handle text follow a kind: sliderKindSet takes the
 * range end from kindRangeEnd and the style sheet from kindSheet. A left click on the groove away
 * from the handle jumps straight to the value under the pointer before the base handler runs.
 * paintEvent lets QSlider draw first, then writes the value's text over the handle, shrunk to fit
 * and coloured by handleTextColor. Until the value is known, through valueKnownSet or a change
 * made with signals unblocked, the text reads "---".
 */
#include "widgets/segmentslider.h"

#include "widgets/valuetext.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

#include <array>
#include <cmath>

namespace {

// Zoom values above this lie past the optical range, and handleTextColor shows them in amber.
constexpr int opticalZoomEnd = 16384;
// The handle's text keeps this much room to its edges, and is never drawn smaller than this.
constexpr int handleTextMargin = 4;
constexpr int handleTextSizeMin = 7;
constexpr int apertureFullyOpen = 13;

// Range ends, indexed by kind.
constexpr std::array<int, 8> kindRangeEnd = {16384, 22976, 31424, 13, 28, 11, 57344, 5};

// The look for every kind that kindSheet does not name.
const QString plainSheet = QStringLiteral(
    "QSlider {background: transparent;}"
    "QSlider::groove:horizontal {border-image: url(:/media/slider_horiz_on_25.png);"
    "background: transparent;background-repeat: no-repeat;height:17px;}"
    "QSlider::sub-page:horizontal {border-image: url(:/media/slider_horiz_on_25.png);}"
    "QSlider::sub-page:horizontal:disabled {border-image: "
    "url(:/media/slider_horiz_disabled_25.png);}"
    "QSlider::add-page:horizontal {background-image: url(:/media/slider_horiz_off_25.png);"
    "background-position: top right;}"
    "QSlider::add-page:horizontal:disabled {background-image: "
    "url(:/media/slider_horiz_disabled_25.png);background-position: top right;}"
    "QSlider::handle:horizontal {background: transparent;border-image: "
    "url(:/media/fader_on_25.png);background-repeat: no-repeat;margin-top: -9px;"
    "margin-bottom: -9px;width:47;}"
    "QSlider::handle:horizontal:hover {border-image: url(:/media/fader_on_press_25.png);}"
    "QSlider::handle:horizontal:disabled {border-image: url(:/media/fader_disabled_25.png);}");

// The zoom and bright-aperture looks differ only in the groove pictures' name.
QString imageSheet(const QString& image) {
    // %1 fills in the three groove picture names; all these kinds share the same disabled
    // pictures.
    return QStringLiteral(
               "QSlider {background: transparent;}"
               "QSlider::groove:horizontal {background-image: "
               "url(:/media/slider_horiz_%1_on_25.png);background-position: top left;"
               "background: transparent;background-repeat: no-repeat;height:17px;}"
               "QSlider::sub-page:horizontal {background-image: "
               "url(:/media/slider_horiz_%1_on_25.png);background-position: top left;}"
               "QSlider::sub-page:horizontal:disabled {background-image: "
               "url(:/media/slider_horiz_disabled_25.png);}"
               "QSlider::add-page:horizontal {background-image: "
               "url(:/media/slider_horiz_%1_off_25.png);background-position: top right;}"
               "QSlider::add-page:horizontal:disabled {background-image: "
               "url(:/media/slider_horiz_disabled_25.png);background-position: top right;}"
               "QSlider::handle:horizontal {background: transparent;border-image: "
               "url(:/media/fader_on_25.png);background-repeat: no-repeat;margin-top: -9px;"
               "margin-bottom: -9px;width:47;}"
               "QSlider::handle:horizontal:hover {border-image: "
               "url(:/media/fader_on_press_25.png);}"
               "QSlider::handle:horizontal:disabled {border-image: "
               "url(:/media/fader_disabled_25.png);}")
        .arg(image);
}

// The small kind's look: a 13-pixel groove and a 12-wide handle.
const QString miniSheet = QStringLiteral(
    "QSlider {background: transparent;}"
    "QSlider::groove:horizontal {background-image: url(:/media/slider_mini_on.png);"
    "background-position: top left;background: transparent;background-repeat: no-repeat;"
    "height:13px;}"
    "QSlider::sub-page:horizontal {background-image: url(:/media/slider_mini_on.png);"
    "background-position: top left;}"
    "QSlider::sub-page:horizontal:disabled {background-image: "
    "url(:/media/slider_mini_disabled.png);}"
    "QSlider::add-page:horizontal {background-image: url(:/media/slider_mini_off.png);"
    "background-position: top right;}"
    "QSlider::add-page:horizontal:disabled {background-image: "
    "url(:/media/slider_mini_disabled.png);background-position: top right;}"
    "QSlider::handle:horizontal {background: transparent;border-image: "
    "url(:/media/fader_mini_on.png);background-repeat: no-repeat;margin-top: -3px;"
    "margin-bottom: -3px;width:12;}"
    "QSlider::handle:horizontal:hover {border-image: url(:/media/fader_mini_on_press.png);}"
    "QSlider::handle:horizontal:disabled {border-image: url(:/media/fader_mini_disabled.png);}");

QString kindSheet(int kind) {
    switch (kind) {
        case sliderkind::zoomSuper:
            return imageSheet(QStringLiteral("zoomsuper"));
        case sliderkind::zoomDigital:
            return imageSheet(QStringLiteral("zoomdig"));
        case sliderkind::apertureBright:
            return imageSheet(QStringLiteral("apertdig"));
        case sliderkind::small:
            return miniSheet;
        default:
            return plainSheet;
    }
}

// Amber marks the digital and super zoom ranges and the gain added past the fully open iris.
QColor handleTextColor(int kind, int value, bool enabled) {
    if (!enabled) {
        return QColor(19, 19, 19);
    }
    // Super zoom past the optical end takes a yellower amber than digital zoom does.
    if (kind == sliderkind::zoomSuper && value > opticalZoomEnd) {
        return QColor(255, 205, 1);
    }
    if ((kind == sliderkind::zoomDigital && value > opticalZoomEnd) ||
        (kind == sliderkind::apertureBright && value > apertureFullyOpen)) {
        return QColor(240, 151, 1);
    }
    return Qt::white;
}

}  // namespace

SegmentSlider::SegmentSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent) {}

void SegmentSlider::sliderKindSet(int kind) {
    if (kind == m_sliderKind) {
        return;
    }
    m_sliderKind = kind;
    // A kind outside the table keeps the current range but still gets a sheet, the plain one
    // unless kindSheet names it.
    if (kind >= 0 && kind < int(kindRangeEnd.size())) {
        setMinimum(0);
        // Narrowing the range can move the current value into it. Such a move reaches sliderChange
        // like any other and, with signals unblocked, marks the value known.
        setMaximum(kindRangeEnd[kind]);
    }
    setStyleSheet(kindSheet(kind));
    update();
}

QRect SegmentSlider::subControl(QStyle::SubControl control) const {
    // The option carries the slider's present value, range and orientation, so the rectangles
    // match what the style draws, style sheet sizes included.
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, control, this);
}

void SegmentSlider::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->localPos().toPoint();
    const QRect handle = subControl(QStyle::SC_SliderHandle);
    const QRect groove = subControl(QStyle::SC_SliderGroove);
    // A press on the handle, or with another button, leaves the value to the base handler.
    if (!handle.contains(p) && e->button() == Qt::LeftButton) {
        // The handle's centre never reaches the groove's ends, so map the centre's travel onto
        // the range; a click beyond it lands on the end value.
        const int half = (handle.right() - handle.left() + 1) / 2;
        const int lo = groove.left() + half;
        const int hi = groove.right() - half;
        // A groove no wider than the handle leaves no travel to map, and hi - lo would be zero or
        // negative.
        if (hi > lo) {
            // With a groove from 0 to 199, a 47-wide handle (half is 23) and a range of 0..16384,
            // lo is 23 and hi is 176. A click at x = 100 gives t = 77/153 and v ≈ 8245.54, which
            // is set as 8246.
            const double t = double(p.x() - lo) / (hi - lo);
            const double v =
                qBound(double(minimum()), (1 - t) * minimum() + t * maximum(), double(maximum()));
            // The greatest whole number not above v + 0.5: cutting toward zero instead would put
            // a click on a negative value one step nearer zero.
            setValue(int(std::floor(v + 0.5)));
        }
    }
    // This runs for every press, so presses on the handle still start the base class's drag.
    QSlider::mousePressEvent(e);
}

void SegmentSlider::valueKnownSet(bool known) {
    // Only a real change repaints, switching the handle text between the value and "---".
    if (known != m_valueKnown) {
        m_valueKnown = known;
        update();
    }
}

QString SegmentSlider::handleText() const {
    // valueText formats the value by kind; "---" marks a value not yet read.
    return m_valueKnown ? valueText(value(), m_sliderKind) : QStringLiteral("---");
}

void SegmentSlider::sliderChange(SliderChange change) {
    // The panes write camera values with the signals blocked; anything else is the user's move.
    if (change == SliderValueChange && !signalsBlocked()) {
        // This only ever sets the flag; valueKnownSet(false) is the only way back to "---".
        m_valueKnown = true;
    }
    QSlider::sliderChange(change);
}

void SegmentSlider::paintEvent(QPaintEvent* e) {
    // The base class draws the groove and handle first, so the text lands on top.
    QSlider::paintEvent(e);
    QPainter painter(this);
    const QRect handle = subControl(QStyle::SC_SliderHandle);
    const QString text = handleText();
    // A long text ("f1.8/45dB") takes a smaller size rather than reach past the handle's edges.
    QFont font = painter.font();
    // The loop starts at the font's current pixel size and steps down one pixel while the text is
    // wider than the handle less handleTextMargin. It stops at handleTextSizeMin even if the text
    // still does not fit. With a 47-wide handle, the text must fit in 43 pixels.
    for (int size = QFontInfo(font).pixelSize();
         size > handleTextSizeMin &&
         QFontMetrics(font).horizontalAdvance(text) > handle.width() - handleTextMargin;
         --size) {
        font.setPixelSize(size - 1);
    }
    painter.setFont(font);
    // The colour follows the current value, so amber appears as soon as a drag crosses the optical
    // end.
    painter.setPen(handleTextColor(m_sliderKind, value(), isEnabled()));
    // The text is centred in the same handle rectangle the fitting loop measured against.
    painter.drawText(handle, Qt::AlignCenter, text);
}
