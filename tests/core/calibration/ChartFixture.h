#pragma once
// The charts drawn by a plotting library that the calibration's accuracy is
// measured on (charts/make_charts.py made the pictures and their true values;
// the tests read only what it wrote): where the calibration points and the
// data points lie in picture pixels, and their true values.

#include "calibration/AxisConversion.h"

#include <QFile>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <cmath>

namespace kuvaro::test {

struct Chart
{
    QString picture; // the picture's file name beside the values
    QPointF origin, farX, farY;
    AxisValues x, y;
    bool tilt = false;
    QList<QPointF> positions, values;
};

inline Chart readChart(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(path));
    Chart c;
    while (!file.atEnd()) {
        const QStringList f = QString::fromUtf8(file.readLine()).trimmed().split(u' ', Qt::SkipEmptyParts);
        auto d = [&](int i) { return f.at(i).toDouble(); };
        const QString key = f.value(0);
        if (key == QLatin1String("picture"))
            c.picture = f.at(1);
        else if (key == QLatin1String("scale"))
            (f[1] == QLatin1String("x") ? c.x : c.y).scale =
                f[2] == QLatin1String("log") ? AxisScale::Logarithmic : AxisScale::Linear;
        else if (key == QLatin1String("tilt"))
            c.tilt = d(1) != 0;
        else if (key == QLatin1String("origin")) {
            c.origin = {d(1), d(2)};
            c.x.origin = d(3);
            c.y.origin = d(4);
        } else if (key == QLatin1String("farx")) {
            c.farX = {d(1), d(2)};
            c.x.far = d(3);
        } else if (key == QLatin1String("fary")) {
            c.farY = {d(1), d(2)};
            c.y.far = d(3);
        } else if (key == QLatin1String("point")) {
            c.positions << QPointF(d(1), d(2));
            c.values << QPointF(d(3), d(4));
        }
    }
    return c;
}

inline const char* const chartNames[] = {"linear_origin", "log_x", "log_y", "log_both", "page_rotated", "unit_axis"};

// The nearest view unit to a true position, at `scale` view units per picture pixel.
inline QPointF clicked(QPointF p, double scale = 1.0) { return {std::round(p.x() * scale), std::round(p.y() * scale)}; }

// An error in % of the axis range, or of its span in decades.
inline double percentOfRange(const AxisValues& a, double value, double truth)
{
    if (a.logarithmic())
        return 100.0 * std::abs(std::log10(value / truth)) / std::abs(std::log10(a.far / a.origin));
    return 100.0 * std::abs(value - truth) / std::abs(a.far - a.origin);
}

} // namespace kuvaro::test
