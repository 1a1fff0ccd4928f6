#include "calibration/DiagramNumbers.h"

#include "calibration/CalibrationMath.h"

#include <algorithm>
#include <cmath>

namespace kuvaro {

namespace {

constexpr qsizetype fileField = 10;

QString withComma(QString t)
{
    t.replace(u'.', u',');
    return t;
}

} // namespace

int AxisResolution::decimals(double value) const
{
    const double worth = scale == AxisScale::Logarithmic ? perPixel * std::abs(value) : perPixel;
    if (!(worth > 0.0) || !std::isfinite(worth))
        return scale == AxisScale::Logarithmic && value == 0.0 ? mostDecimals : 1;
    // Rounding to d decimals costs at most 0.5 * 10^-d; that is at most half
    // the worth when 10^-d <= worth. The small allowance keeps a worth of
    // exactly 0.01 at two decimals despite the logarithm's last bit.
    const double d = std::ceil(-std::log10(worth) - 1e-9);
    return int(std::clamp(d, 1.0, double(mostDecimals)));
}

AxisResolution axisResolution(const AxisConversion& conversion, Axis axis, double unitsPerPixel)
{
    AxisResolution r;
    const AxisValues& v = conversion.values(axis);
    r.scale = v.scale;
    if (!conversion.valid())
        return r;
    const double span = v.logarithmic() ? std::abs(std::log(v.far) - std::log(v.origin)) : std::abs(v.far - v.origin);
    r.perPixel = span * conversion.fractionPerUnit(axis) * unitsPerPixel;
    return r;
}

QString formatDiagramValue(double value, int decimals)
{
    return withComma(QString::asprintf("%*.*f", 5 + decimals, decimals, value));
}

QString fileNumberText(double value, int decimals)
{
    const QString plain = formatDiagramValue(value, decimals);
    if (plain.size() <= fileField || !std::isfinite(value))
        return plain;
    if (plain.trimmed().size() <= fileField)
        return plain.trimmed();

    // Too long: the closest of the forms that fit. The plain form with fewer
    // decimals keeps every whole digit; the exponent form keeps significant
    // digits, which is better for small values with many decimals.
    QString best;
    double bestError = INFINITY;
    auto consider = [&](const QString& t) {
        if (t.size() > fileField)
            return;
        const double error = std::abs(readCommaNumber(t) - value);
        if (error < bestError) {
            best = t;
            bestError = error;
        }
    };
    for (int d = decimals - 1; d >= 0; --d) {
        const QString t = withComma(QString::asprintf("%.*f", d, value));
        if (t.size() <= fileField) {
            consider(t);
            break;
        }
    }
    // "%E" writes at least two exponent digits; rounding may add a digit.
    for (int mantissa = 6; mantissa >= 0; --mantissa) {
        const QString t = withComma(QString::asprintf("%.*E", mantissa, value));
        if (t.size() <= fileField) {
            consider(t);
            break;
        }
    }
    return best;
}

int shownDecimals(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype e = t.indexOf(u'E', 0, Qt::CaseInsensitive);
    const QString mantissa = e < 0 ? t : t.left(e);
    const qsizetype comma = mantissa.indexOf(u',');
    int d = comma < 0 ? 0 : int(mantissa.size() - comma - 1);
    if (e >= 0)
        d -= t.mid(e + 1).toInt();
    return std::max(d, 0);
}

} // namespace kuvaro
