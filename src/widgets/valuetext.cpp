/*
 * Turns slider positions into the text shown on the handle. valueText picks a formatter by slider
 * kind, and the zoom kinds go through zoomMagnification, which evaluates a base-2 exponential
 * curve pinned to four calibration points. Each curve is built once, on first use, together with
 * the offsets that make it meet its points. Aperture and gain map positions through short tables
 * and fall back to the bare number outside them, while focus is a linear scale with one special
 * end value.
 */
#include "widgets/valuetext.h"

#include <array>
#include <cmath>

namespace {

struct CurvePoint {
    int position;
    double factor;
};

struct ZoomCurve {
    double exponent;
    std::array<CurvePoint, 4> points;
    // factor - 2^(position * exponent) at each point, so that the curve meets every point exactly.
    std::array<double, 4> corrections;
};

// At position 0 the exponential is already 1, so the first correction comes out as 0 for both
// curves.
ZoomCurve makeCurve(double exponent, const std::array<CurvePoint, 4>& points) {
    ZoomCurve curve{exponent, points, {}};
    for (std::size_t k = 0; k < points.size(); ++k) {
        curve.corrections[k] = points[k].factor - std::exp2(points[k].position * exponent);
    }
    return curve;
}

// The function-local statics build each curve once, on the first call. Every kind but zoomSuper
// gets the first curve, including kinds that are not zoom kinds.
const ZoomCurve& zoomCurve(int kind) {
    static const ZoomCurve first =
        makeCurve(0.000218809, {{{0, 1.0}, {5656, 2.0}, {16384, 12.0}, {31424, 144.0}}});
    static const ZoomCurve second =
        makeCurve(0.0001758597, {{{0, 1.0}, {5656, 2.0}, {16384, 12.0}, {22976, 20.0}}});
    return kind == sliderkind::zoomSuper ? second : first;
}

// F-numbers of aperture positions 1 to 13; position 0 is the closed iris.
constexpr std::array<const char*, 13> fNumbers = {"14",  "11",  "9.6", "8.0", "6.8", "5.6", "4.8",
                                                  "4.0", "3.4", "2.8", "2.4", "2.0", "1.8"};
// This is 13, the position of f1.8. Aperture accepts 1..13, and bright mode treats 13 and above as
// fully open plus gain.
constexpr int fullyOpen = int(fNumbers.size());
constexpr int focusInfinity = 57344;

// Below 100 the figure keeps one decimal, and from 100 up it is a rounded whole number: 12 gives
// "12.0x", 144 gives "144x".
QString zoomText(int position, int kind) {
    const double m = zoomMagnification(position, kind);
    const QString figure =
        m < 100 ? QString::number(m, 'f', 1) : QString::number(std::floor(m + 0.5), 'f', 0);
    return figure + QLatin1Char('x');
}

QString apertureText(int value) {
    if (value == 0) {
        return QStringLiteral("Close");
    }
    if (value >= 1 && value <= fullyOpen) {
        return QLatin1Char('f') + QLatin1String(fNumbers[value - 1]);
    }
    return QString::number(value);
}

// Past the fully open iris, bright mode adds gain in 3 dB steps; both halves carry their unit.
QString brightText(int value) {
    if (value == 0) {
        return QStringLiteral("Close");
    }
    if (value >= 1 && value < fullyOpen) {
        return QLatin1Char('f') + QLatin1String(fNumbers[value - 1]) + QLatin1String("/0dB");
    }
    // long long keeps the multiplication from overflowing int. For example, 15 gives (15 - 13) * 3
    // = 6, shown as "f1.8/6dB", and 13 gives "f1.8/0dB".
    const long long addedGain = (static_cast<long long>(value) - fullyOpen) * 3;
    return QLatin1Char('f') + QLatin1String(fNumbers[fullyOpen - 1]) + QLatin1Char('/') +
           QString::number(addedGain) + QLatin1String("dB");
}

QString gainText(int value) {
    // Twelve steps of 3 dB: 0 shows "0dB" and 11 shows "33dB".
    if (value >= 0 && value <= 11) {
        return QString::number(value * 3) + QLatin1String("dB");
    }
    return QString::number(value);
}

// Positions 0 to 57344 span 10 mm to 1500 mm; the far end is infinity, as the scale shows it.
QString focusText(int value) {
    if (value == focusInfinity) {
        return QStringLiteral("\u221E");
    }
    // The scale is linear and rounds by adding 0.5 before truncating: 28672 gives 10 + 745 = 755,
    // so "755mm", and 0 gives "10mm".
    return QString::number(static_cast<long long>(10 + value * (1490.0 / 57344.0) + 0.5)) +
           QLatin1String("mm");
}

}  // namespace

// Finds the first segment whose upper point lies at or past the position, then adds to the
// exponential the two end corrections blended by g, the position's fraction across the segment. At
// a calibration point g is 0 or 1, so the result is exactly that point's factor; 5656 gives 2.0.
// Positions below 0 fall in the first segment with g below 0, and positions past the last point
// get the bare exponential.
double zoomMagnification(int position, int kind) {
    const ZoomCurve& curve = zoomCurve(kind);
    const double x = position;
    const double base = std::exp2(x * curve.exponent);
    for (std::size_t k = 1; k < curve.points.size(); ++k) {
        const CurvePoint& lower = curve.points[k - 1];
        const CurvePoint& upper = curve.points[k];
        if (x <= upper.position) {
            const double g = (x - lower.position) / (upper.position - lower.position);
            return base + (1 - g) * curve.corrections[k - 1] + g * curve.corrections[k];
        }
    }
    return base;
}

QString valueText(int value, int kind) {
    switch (kind) {
        case sliderkind::zoomOptical:
        case sliderkind::zoomSuper:
        case sliderkind::zoomDigital:
            return zoomText(value, kind);
        case sliderkind::aperture:
            return apertureText(value);
        case sliderkind::apertureBright:
            return brightText(value);
        case sliderkind::gain:
            return gainText(value);
        case sliderkind::focus:
            return focusText(value);
        // Settings-pane sliders get empty text.
        case sliderkind::small:
            return QString();
        default:
            return QString::number(value);
    }
}
