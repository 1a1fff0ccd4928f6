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

AxisConversion::AxisConversion(QPointF origin, QPointF farX, QPointF farY, AxisValues x, AxisValues y,
                               bool tiltCorrected)
    : origin_(origin), farX_(farX), farY_(farY), x_(x), y_(y), tilt_(tiltCorrected)
{
    check();
}

AxisConversion AxisConversion::fromDifferences(QPointF origin, QPointF farX, QPointF farY, double xdiff, double ydiff)
{
    return AxisConversion(origin, farX, farY, AxisValues{0.0, xdiff}, AxisValues{0.0, ydiff});
}

AxisConversion AxisConversion::withTiltCorrection(bool on) const
{
    return AxisConversion(origin_, farX_, farY_, x_, y_, on);
}

AxisConversion AxisConversion::withValues(Axis axis, const AxisValues& values) const
{
    return AxisConversion(origin_, farX_, farY_, axis == Axis::X ? values : x_, axis == Axis::Y ? values : y_, tilt_);
}

bool AxisConversion::separateFactors() const
{
    // Level points give the same map either way; the separate factors then
    // keep the values bit for bit.
    return !tilt_ || (farX_.y() == origin_.y() && farY_.x() == origin_.x());
}

void AxisConversion::check()
{
    fault_ = Fault::None;
    faultyAxis_ = 0;
    auto fail = [this](Fault f, int axis) {
        fault_ = f;
        faultyAxis_ = axis;
    };
    if (!finitePoint(origin_) || !finitePoint(farX_) || !finitePoint(farY_))
        return fail(Fault::NotFinite, 0);

    for (int axis = 1; axis <= 2; ++axis) {
        const AxisValues& v = axis == 1 ? x_ : y_;
        if (!std::isfinite(v.origin) || !std::isfinite(v.far))
            return fail(Fault::NotFinite, axis);
        if (v.logarithmic() && (v.origin <= 0.0 || v.far <= 0.0))
            return fail(Fault::NotPositive, axis);
        if (v.origin == v.far)
            return fail(Fault::ZeroDifference, axis);
        const double span = v.logarithmic() ? v.far / v.origin : v.far - v.origin;
        if (!std::isfinite(span) || (v.logarithmic() && span == 0.0))
            return fail(Fault::NotFinite, axis);
        if (v.logarithmic() && span == 1.0)
            return fail(Fault::ZeroDifference, axis);
    }

    const double dx = farX_.x() - origin_.x();
    const double dy = origin_.y() - farY_.y();
    if (separateFactors()) {
        if (dx == 0.0)
            return fail(Fault::NoDistance, 1);
        if (dy == 0.0)
            return fail(Fault::NoDistance, 2);
    } else {
        const QPointF ex = farX_ - origin_;
        const QPointF ey = farY_ - origin_;
        const double lx = std::hypot(ex.x(), ex.y());
        const double ly = std::hypot(ey.x(), ey.y());
        if (lx == 0.0)
            return fail(Fault::NoDistance, 1);
        if (ly == 0.0)
            return fail(Fault::NoDistance, 2);
        const double det = ex.x() * ey.y() - ex.y() * ey.x();
        if (!(std::abs(det) >= smallestAxisSine * lx * ly))
            return fail(Fault::Collinear, 0);
    }

    // Today's factors, the exact quotients; a difference too small for its
    // distance makes one infinite, a huge one 0.
    xfakt_ = x_.logarithmic() ? 0.0 : dx / (x_.far - x_.origin);
    yfakt_ = y_.logarithmic() ? 0.0 : dy / (y_.far - y_.origin);
    for (int axis = 1; axis <= 2; ++axis) {
        const AxisValues& v = axis == 1 ? x_ : y_;
        if (v.logarithmic())
            continue;
        bool usable;
        if (separateFactors()) {
            const double fakt = axis == 1 ? xfakt_ : yfakt_;
            usable = fakt != 0.0 && std::isfinite(fakt);
        } else {
            const double perUnit = std::abs(v.far - v.origin) * fractionPerUnit(axis == 1 ? Axis::X : Axis::Y);
            usable = perUnit > 0.0 && std::isfinite(1.0 / perUnit);
        }
        if (!usable)
            return fail(Fault::NotFinite, axis);
    }
}

QString AxisConversion::faultText() const
{
    const QString axisName = faultyAxis_ == 2 ? QStringLiteral("Y") : QStringLiteral("X");
    switch (fault_) {
    case Fault::None:
        return {};
    case Fault::ZeroDifference:
        return QStringLiteral("Die Kalibrierungsdifferenz darf nicht 0 sein !");
    case Fault::NotPositive:
        return QStringLiteral("Auf einer logarithmischen Achse müssen beide Werte größer als 0 sein.");
    case Fault::NoDistance:
        if (!separateFactors())
            return QStringLiteral("Der %1-Achsenpunkt liegt auf dem Nullpunkt !").arg(axisName);
        return faultyAxis_ == 1 ? QStringLiteral("Der X-Achsenpunkt liegt senkrecht über oder unter dem Nullpunkt !")
                                : QStringLiteral("Der Y-Achsenpunkt liegt auf gleicher Höhe wie der Nullpunkt !");
    case Fault::Collinear:
        return QStringLiteral("Nullpunkt, X- und Y-Achsenpunkt liegen fast auf einer Geraden !");
    case Fault::NotFinite:
        if (faultyAxis_ == 0)
            return QStringLiteral("Die Kalibrierungspunkte liegen außerhalb des Zahlenbereichs !");
        return QStringLiteral("Die Kalibrierungsdifferenz der %1-Achse ist zu klein oder zu groß !").arg(axisName);
    }
    return {};
}

QPointF AxisConversion::fractions(QPointF p) const
{
    if (separateFactors())
        return {(p.x() - origin_.x()) / (farX_.x() - origin_.x()), (origin_.y() - p.y()) / (origin_.y() - farY_.y())};
    const QPointF ex = farX_ - origin_;
    const QPointF ey = farY_ - origin_;
    const QPointF d = p - origin_;
    const double det = ex.x() * ey.y() - ex.y() * ey.x();
    return {(d.x() * ey.y() - d.y() * ey.x()) / det, (ex.x() * d.y() - ex.y() * d.x()) / det};
}

double AxisConversion::fraction(Axis axis, QPointF position) const
{
    const QPointF t = fractions(position);
    return axis == Axis::X ? t.x() : t.y();
}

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
        if (!(value > 0.0))
            return std::nan("");
        return (std::log(value) - std::log(v.origin)) / (std::log(v.far) - std::log(v.origin));
    }
    return (value - v.origin) / (v.far - v.origin);
}

double AxisConversion::value(Axis axis, QPointF position) const
{
    const AxisValues& v = values(axis);
    if (separateFactors() && !v.logarithmic()) {
        // Today's read-out, (X - Xo) / Xfakt and (Yo - Y) / Yfakt, unchanged
        // for an origin value of 0 (adding 0 would turn -0 into 0).
        const double d = axis == Axis::X ? (position.x() - origin_.x()) / xfakt_ : (origin_.y() - position.y()) / yfakt_;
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
    if (!valid())
        return std::nullopt;
    const QPointF v = toValues(position);
    if (!finitePoint(v))
        return std::nullopt;
    return v;
}

QPointF AxisConversion::toPosition(QPointF diagram) const
{
    if (separateFactors()) {
        const double x = x_.logarithmic()
                             ? origin_.x() + fractionOfValue(Axis::X, diagram.x()) * (farX_.x() - origin_.x())
                             : origin_.x() + (diagram.x() - x_.origin) * xfakt_;
        const double y = y_.logarithmic()
                             ? origin_.y() - fractionOfValue(Axis::Y, diagram.y()) * (origin_.y() - farY_.y())
                             : origin_.y() - (diagram.y() - y_.origin) * yfakt_;
        return {x, y};
    }
    const double a = fractionOfValue(Axis::X, diagram.x());
    const double b = fractionOfValue(Axis::Y, diagram.y());
    return origin_ + a * (farX_ - origin_) + b * (farY_ - origin_);
}

double AxisConversion::fractionPerUnit(Axis axis) const
{
    if (separateFactors())
        return axis == Axis::X ? 1.0 / std::abs(farX_.x() - origin_.x()) : 1.0 / std::abs(origin_.y() - farY_.y());
    // The gradient of a fraction is a row of the inverse matrix: the other
    // axis' vector turned a quarter, over the determinant.
    const QPointF ex = farX_ - origin_;
    const QPointF ey = farY_ - origin_;
    const double det = std::abs(ex.x() * ey.y() - ex.y() * ey.x());
    const QPointF& other = axis == Axis::X ? ey : ex;
    return std::hypot(other.x(), other.y()) / det;
}

double AxisConversion::leanDegrees(Axis axis) const
{
    // Screen Y grows downwards: counterclockwise on the screen is a negative Y step.
    if (axis == Axis::X) {
        const QPointF e = farX_ - origin_;
        return e.isNull() ? 0.0 : foldLine(degrees(std::atan2(-e.y(), e.x())));
    }
    const QPointF e = farY_ - origin_;
    return e.isNull() ? 0.0 : foldLine(degrees(std::atan2(-e.y(), e.x())) - 90.0);
}

QString leanText(Axis axis, double deg)
{
    QString number = QString::asprintf("%.1f", std::abs(deg));
    number.replace(u'.', u',');
    return QStringLiteral("%1-Achse %2° geneigt").arg(QChar(axis == Axis::X ? u'X' : u'Y'), number);
}

} // namespace kuvaro
