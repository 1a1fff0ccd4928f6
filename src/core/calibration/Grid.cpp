#include "calibration/Grid.h"

#include <algorithm>
#include <cmath>

namespace kuvaro {

namespace {

// m * 10^e, exact to the last bit for the round values: a power of ten that a
// double holds exactly multiplies or divides once.
double scaled(double m, int e) { return e >= 0 ? m * std::pow(10.0, e) : m / std::pow(10.0, -e); }

// A whisker for values computed at the range's ends (0.30000000000000004).
constexpr double slack = 1e-9;

QList<double> linearValues(double lo, double hi, int lines)
{
    const double span = hi - lo;
    int e = int(std::floor(std::log10(span / lines)));
    int m = 1;
    // The smallest of 1, 2, 5 times 10^e whose steps number at most `lines`.
    for (;;) {
        if (span / scaled(m, e) <= lines * (1 + slack))
            break;
        if (m == 1)
            m = 2;
        else if (m == 2)
            m = 5;
        else {
            m = 1;
            ++e;
        }
    }
    const double step = scaled(m, e);
    const double first = std::ceil(lo / step - slack);
    const double last = std::floor(hi / step + slack);
    // Steps so fine against the values that whole multiples no longer count
    // one by one in a double: no grid to draw.
    if (std::abs(first) * m > 1e15 || std::abs(last) * m > 1e15)
        return {};
    QList<double> values;
    for (double k = first; k <= last; ++k)
        values << (k == 0 ? 0.0 : scaled(k * m, e));
    return values;
}

} // namespace

QList<double> gridValues(AxisScale scale, double from, double to, int lines)
{
    const double lo = std::min(from, to);
    const double hi = std::max(from, to);
    if (!std::isfinite(hi - lo) || !(hi > lo) || lines < 1)
        return {};
    if (scale == AxisScale::Linear)
        return linearValues(lo, hi, lines);
    if (!(lo > 0.0))
        return {};

    const int firstDecade = int(std::ceil(std::log10(lo) - slack));
    const int lastDecade = int(std::floor(std::log10(hi) + slack));
    auto inRange = [&](double v) { return v >= lo * (1 - slack) && v <= hi * (1 + slack); };
    QList<double> values;
    // 1, 2 and 5 in each decade the range touches.
    for (int e = firstDecade - 1; e <= lastDecade; ++e)
        for (int m : {1, 2, 5})
            if (const double v = scaled(m, e); inRange(v))
                values << v;
    if (values.size() <= lines + 1) {
        if (lastDecade >= firstDecade)
            return values;
        // Within one decade: a 2 or a 5 alone says little; round steps do.
        return linearValues(lo, hi, lines);
    }
    // Every 1st, 2nd, 5th, 10th, 20th... decade, the fewest that fit.
    const int decades = lastDecade - firstDecade;
    int every = 1;
    for (int power = 1; every == 1 && decades > lines; power *= 10)
        for (int m : {1, 2, 5})
            if (decades <= lines * m * power) {
                every = m * power;
                break;
            }
    values.clear();
    for (int e = firstDecade; e <= lastDecade; ++e)
        if (e % every == 0)
            values << scaled(1, e);
    return values;
}

QString gridLabel(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    QString t = QString::number(value, 'g', 12);
    t.replace(u'.', u',');
    t.replace(u'e', u'E');
    return t;
}

QList<GridLine> calibratedGrid(const AxisConversion& conversion, const QRectF& area, int lines)
{
    if (!conversion.valid())
        return {};
    const QPointF corners[4] = {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()};
    double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (const QPointF& c : corners) {
        const QPointF v = conversion.toValues(c);
        lo[0] = std::min(lo[0], v.x());
        hi[0] = std::max(hi[0], v.x());
        lo[1] = std::min(lo[1], v.y());
        hi[1] = std::max(hi[1], v.y());
    }
    QList<GridLine> grid;
    for (Axis axis : {Axis::X, Axis::Y}) {
        const int a = axis == Axis::X ? 0 : 1;
        const int other = 1 - a;
        for (double value : gridValues(conversion.values(axis).scale, lo[a], hi[a], lines)) {
            const QPointF start = axis == Axis::X ? QPointF(value, lo[other]) : QPointF(lo[other], value);
            const QPointF end = axis == Axis::X ? QPointF(value, hi[other]) : QPointF(hi[other], value);
            const QPointF from = conversion.toPosition(start);
            const QPointF to = conversion.toPosition(end);
            if (std::isfinite(from.x()) && std::isfinite(from.y()) && std::isfinite(to.x()) && std::isfinite(to.y()))
                grid << GridLine{axis, value, from, to, gridLabel(value)};
        }
    }
    return grid;
}

} // namespace kuvaro
