/*
 * Converts between picture positions and diagram values, using three calibration points (origin,
 * far X, far Y) and the values each axis has at its origin and far point. Every constructor ends
 * in check(), which records the first fault and the axis it concerns; faultText and valid read
 * that record. There are two modes. With separate factors, x follows only horizontal distance and
 * y only vertical distance. With tilt correction on skewed points, a position is split into
 * fractions along the two axis vectors by inverting their 2×2 matrix. Axes whose values are
 * logarithmic interpolate geometrically instead of linearly, in both modes.
 */
#include "calibration/AxisConversion.h"

#include <cmath>
#include <numbers>

namespace kuvaro {

namespace {

bool finitePoint(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Below this sine of the angle between the axes (about half a degree) the
// three points are taken for one line: the map would magnify every click's
// error a hundredfold, and no drawn diagram has axes that close.
constexpr double smallestAxisSine = 0.01;

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// An angle of a line (either direction) folded into (-90, 90].
double foldLine(double deg)
{
    while (deg > 90.0)
        deg -= 180.0;
    while (deg <= -90.0)
        deg += 180.0;
    return deg;
}

} // namespace

// The object is built even when the points or values are unusable. check() leaves the fault to be
// queried afterwards, instead of throwing.
AxisConversion::AxisConversion(QPointF origin, QPointF farX, QPointF farY, AxisValues x, AxisValues y,
                               bool tiltCorrected)
    : m_origin(origin), m_farX(farX), m_farY(farY), m_x(x), m_y(y), m_tilt(tiltCorrected)
{
    check();
}

// Both origin values are 0 and the far values are the entered differences. The axes are therefore
// linear, and a value is a plain distance from the origin.
AxisConversion AxisConversion::fromDifferences(QPointF origin, QPointF farX, QPointF farY, double xdiff, double ydiff)
{
    return AxisConversion(origin, farX, farY, AxisValues{0.0, xdiff}, AxisValues{0.0, ydiff});
}

// Both this copy and the one below are rebuilt through the constructor, so the fault record is
// recomputed for the new setting.
AxisConversion AxisConversion::withTiltCorrection(bool on) const
{
    return AxisConversion(m_origin, m_farX, m_farY, m_x, m_y, on);
}

AxisConversion AxisConversion::withValues(Axis axis, const AxisValues& values) const
{
    return AxisConversion(m_origin, m_farX, m_farY, axis == Axis::X ? values : m_x, axis == Axis::Y ? values : m_y, m_tilt);
}

// The level test is exact equality. A point one pixel off level already switches a tilt-corrected
// conversion to the matrix mode.
bool AxisConversion::separateFactors() const
{
    // Level points give the same map either way; the separate factors then
    // keep the values bit for bit.
    return !m_tilt || (m_farX.y() == m_origin.y() && m_farY.x() == m_origin.x());
}

// The checks run in order: points finite, then each axis' values, then the geometry, then the
// factors. Only the first failure is kept. Axis 0 stands for the points as a whole, 1 for X and 2
// for Y.
void AxisConversion::check()
{
    m_fault = Fault::None;
    m_faultyAxis = 0;
    auto fail = [this](Fault f, int axis) {
        m_fault = f;
        m_faultyAxis = axis;
    };
    if (!finitePoint(m_origin) || !finitePoint(m_farX) || !finitePoint(m_farY))
        return fail(Fault::NotFinite, 0);

    for (int axis = 1; axis <= 2; ++axis) {
        const AxisValues& v = axis == 1 ? m_x : m_y;
        if (!std::isfinite(v.origin) || !std::isfinite(v.far))
            return fail(Fault::NotFinite, axis);
        if (v.logarithmic() && (v.origin <= 0.0 || v.far <= 0.0))
            return fail(Fault::NotPositive, axis);
        if (v.origin == v.far)
            return fail(Fault::ZeroDifference, axis);
        // A logarithmic span is a ratio and a linear span is a difference. A ratio can still round
        // to exactly 1, or underflow to 0, when the two values differ; the next two tests catch
        // that.
        const double span = v.logarithmic() ? v.far / v.origin : v.far - v.origin;
        if (!std::isfinite(span) || (v.logarithmic() && span == 0.0))
            return fail(Fault::NotFinite, axis);
        if (v.logarithmic() && span == 1.0)
            return fail(Fault::ZeroDifference, axis);
    }

    const double dx = m_farX.x() - m_origin.x();
    // The order is reversed because screen y grows downward: a far Y point above the origin gives
    // a positive dy.
    const double dy = m_origin.y() - m_farY.y();
    if (separateFactors()) {
        if (dx == 0.0)
            return fail(Fault::NoDistance, 1);
        if (dy == 0.0)
            return fail(Fault::NoDistance, 2);
    } else {
        const QPointF ex = m_farX - m_origin;
        const QPointF ey = m_farY - m_origin;
        const double lx = std::hypot(ex.x(), ex.y());
        const double ly = std::hypot(ey.x(), ey.y());
        if (lx == 0.0)
            return fail(Fault::NoDistance, 1);
        if (ly == 0.0)
            return fail(Fault::NoDistance, 2);
        // The determinant equals lx·ly·sin(angle between the axes), so the test requires |sin| ≥
        // 0.01. With two 100-pixel axes, |det| must reach 100. The negated ≥ also rejects a NaN
        // determinant.
        const double det = ex.x() * ey.y() - ex.y() * ey.x();
        if (!(std::abs(det) >= smallestAxisSine * lx * ly))
            return fail(Fault::Collinear, 0);
    }

    // Today's factors, the exact quotients; a difference too small for its
    // distance makes one infinite, a huge one 0.
    m_xfakt = m_x.logarithmic() ? 0.0 : dx / (m_x.far - m_x.origin);
    m_yfakt = m_y.logarithmic() ? 0.0 : dy / (m_y.far - m_y.origin);
    for (int axis = 1; axis <= 2; ++axis) {
        const AxisValues& v = axis == 1 ? m_x : m_y;
        if (v.logarithmic())
            continue;
        bool usable;
        if (separateFactors()) {
            const double fakt = axis == 1 ? m_xfakt : m_yfakt;
            usable = fakt != 0.0 && std::isfinite(fakt);
        } else {
            // In the matrix mode the value change per pixel must be non-zero, and its inverse
            // finite, for positions to map back.
            const double perUnit = std::abs(v.far - v.origin) * fractionPerUnit(axis == 1 ? Axis::X : Axis::Y);
            usable = perUnit > 0.0 && std::isfinite(1.0 / perUnit);
        }
        if (!usable)
            return fail(Fault::NotFinite, axis);
    }
}

// The axis name reads "X" for axis 0 as well as 1. NoDistance is worded by mode: in the matrix
// mode only a point on the origin fails, while separate factors fail on a vertical or horizontal
// line.
QString AxisConversion::faultText() const
{
    const QString axisName = m_faultyAxis == 2 ? QStringLiteral("Y") : QStringLiteral("X");
    switch (m_fault) {
    case Fault::None:
        return {};
    case Fault::ZeroDifference:
        return QStringLiteral("Die Kalibrierungsdifferenz darf nicht 0 sein !");
    case Fault::NotPositive:
        return QStringLiteral("Auf einer logarithmischen Achse müssen beide Werte größer als 0 sein.");
    case Fault::NoDistance:
        if (!separateFactors())
            return QStringLiteral("Der %1-Achsenpunkt liegt auf dem Nullpunkt !").arg(axisName);
        return m_faultyAxis == 1 ? QStringLiteral("Der X-Achsenpunkt liegt senkrecht über oder unter dem Nullpunkt !")
                                : QStringLiteral("Der Y-Achsenpunkt liegt auf gleicher Höhe wie der Nullpunkt !");
    case Fault::Collinear:
        return QStringLiteral("Nullpunkt, X- und Y-Achsenpunkt liegen fast auf einer Geraden !");
    case Fault::NotFinite:
        if (m_faultyAxis == 0)
            return QStringLiteral("Die Kalibrierungspunkte liegen außerhalb des Zahlenbereichs !");
        return QStringLiteral("Die Kalibrierungsdifferenz der %1-Achse ist zu klein oder zu groß !").arg(axisName);
    }
    return {};
}

// Separate factors divide plain distances. Otherwise d = a·ex + b·ey is solved by Cramer's rule.
// For ex = (100, 0), ey = (0, −100) and d = (50, −25), det = −10000, a = 0.5 and b = 0.25. The
// determinant is not re-checked here; a faulty conversion can return non-finite fractions.
QPointF AxisConversion::fractions(QPointF p) const
{
    if (separateFactors())
        return {(p.x() - m_origin.x()) / (m_farX.x() - m_origin.x()), (m_origin.y() - p.y()) / (m_origin.y() - m_farY.y())};
    const QPointF ex = m_farX - m_origin;
    const QPointF ey = m_farY - m_origin;
    const QPointF d = p - m_origin;
    const double det = ex.x() * ey.y() - ex.y() * ey.x();
    return {(d.x() * ey.y() - d.y() * ey.x()) / det, (ex.x() * d.y() - ex.y() * d.x()) / det};
}

double AxisConversion::fraction(Axis axis, QPointF position) const
{
    const QPointF t = fractions(position);
    return axis == Axis::X ? t.x() : t.y();
}

// A logarithmic axis interpolates geometrically: origin 1, far 100 and t = 0.5 give 10.
double AxisConversion::valueAtFraction(Axis axis, double t) const
{
    const AxisValues& v = values(axis);
    if (v.logarithmic())
        return v.origin * std::pow(v.far / v.origin, t);
    return v.origin + t * (v.far - v.origin);
}

double AxisConversion::fractionOfValue(Axis axis, double value) const
{
    const AxisValues& v = values(axis);
    if (v.logarithmic()) {
        // A value at or below 0 has no place on a logarithmic axis. The negated test also sends
        // NaN to the NaN result.
        if (!(value > 0.0))
            return std::nan("");
        return (std::log(value) - std::log(v.origin)) / (std::log(v.far) - std::log(v.origin));
    }
    return (value - v.origin) / (v.far - v.origin);
}

// A linear axis with separate factors divides by the stored factor, so 190 pixels at 38 per unit
// read as 5. All other cases go through the fraction.
double AxisConversion::value(Axis axis, QPointF position) const
{
    const AxisValues& v = values(axis);
    if (separateFactors() && !v.logarithmic()) {
        // Today's read-out, (X - Xo) / Xfakt and (Yo - Y) / Yfakt, unchanged
        // for an origin value of 0 (adding 0 would turn -0 into 0).
        const double d = axis == Axis::X ? (position.x() - m_origin.x()) / m_xfakt : (m_origin.y() - position.y()) / m_yfakt;
        return v.origin == 0.0 ? d : v.origin + d;
    }
    return valueAtFraction(axis, fraction(axis, position));
}

QPointF AxisConversion::toValues(QPointF position) const
{
    return {value(Axis::X, position), value(Axis::Y, position)};
}

std::optional<QPointF> AxisConversion::valuesAt(QPointF position) const
{
    // Nothing comes back for a faulty conversion, or when the read-out overflows, for example a
    // logarithmic value far outside the calibrated span.
    if (!valid())
        return std::nullopt;
    const QPointF v = toValues(position);
    if (!finitePoint(v))
        return std::nullopt;
    return v;
}

// This is the inverse of value(): the fraction or factor steps back from value to pixels, for each
// mode and axis kind.
QPointF AxisConversion::toPosition(QPointF diagram) const
{
    if (separateFactors()) {
        const double x = m_x.logarithmic()
                             ? m_origin.x() + fractionOfValue(Axis::X, diagram.x()) * (m_farX.x() - m_origin.x())
                             : m_origin.x() + (diagram.x() - m_x.origin) * m_xfakt;
        const double y = m_y.logarithmic()
                             ? m_origin.y() - fractionOfValue(Axis::Y, diagram.y()) * (m_origin.y() - m_farY.y())
                             : m_origin.y() - (diagram.y() - m_y.origin) * m_yfakt;
        return {x, y};
    }
    const double a = fractionOfValue(Axis::X, diagram.x());
    const double b = fractionOfValue(Axis::Y, diagram.y());
    return m_origin + a * (m_farX - m_origin) + b * (m_farY - m_origin);
}

// Gives how much the axis fraction changes per pixel moved across it. In the matrix mode, the
// gradient's length is |other axis vector| / |det|. check() multiplies this by the value span to
// test the per-pixel value step.
double AxisConversion::fractionPerUnit(Axis axis) const
{
    if (separateFactors())
        return axis == Axis::X ? 1.0 / std::abs(m_farX.x() - m_origin.x()) : 1.0 / std::abs(m_origin.y() - m_farY.y());
    // The gradient of a fraction is a row of the inverse matrix: the other
    // axis' vector turned a quarter, over the determinant.
    const QPointF ex = m_farX - m_origin;
    const QPointF ey = m_farY - m_origin;
    const double det = std::abs(ex.x() * ey.y() - ex.y() * ey.x());
    const QPointF& other = axis == Axis::X ? ey : ex;
    return std::hypot(other.x(), other.y()) / det;
}

// Gives the angle of the X axis from screen horizontal, or of the Y axis from screen vertical,
// with counterclockwise positive. A far X point 100 right and 10 up leans 5.7°. A far Y point 10
// right and 100 up gives 84.3 − 90 = −5.7°. An axis of zero length reads 0.
double AxisConversion::leanDegrees(Axis axis) const
{
    // Screen Y grows downwards: counterclockwise on the screen is a negative Y step.
    if (axis == Axis::X) {
        const QPointF e = m_farX - m_origin;
        return e.isNull() ? 0.0 : foldLine(degrees(std::atan2(-e.y(), e.x())));
    }
    const QPointF e = m_farY - m_origin;
    return e.isNull() ? 0.0 : foldLine(degrees(std::atan2(-e.y(), e.x())) - 90.0);
}

QString leanText(Axis axis, double deg)
{
    // The sign is dropped and the decimal point becomes a comma: −5.71 shows as "X-Achse 5,7°
    // geneigt".
    QString number = QString::asprintf("%.1f", std::abs(deg));
    number.replace(u'.', u',');
    return QStringLiteral("%1-Achse %2° geneigt").arg(QChar(axis == Axis::X ? u'X' : u'Y'), number);
}

} // namespace kuvaro
