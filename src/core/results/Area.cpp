#include "results/Area.h"

#include "base/Errors.h"
#include "calibration/CalibrationMath.h"
#include "calibration/DiagramNumbers.h"

#include <algorithm>

#include <cmath>

namespace kuvaro {

double trapezoidArea(const QList<XYText>& points)
{
    double sum = 0.0;
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const double x0 = readCommaNumber(points[i].x);
        const double x1 = readCommaNumber(points[i + 1].x);
        const double y0 = readCommaNumber(points[i].y);
        const double y1 = readCommaNumber(points[i + 1].y);
        sum += (x1 - x0) * (y1 + y0) * 0.5;
    }
    // Huge diagram values can overflow a difference, a sum or the total; once
    // infinite or undefined the total stays so and says nothing about the area.
    if (!std::isfinite(sum))
        throw KuvaroError(areaOutOfRangeText());
    return sum;
}

QString areaOutOfRangeText() { return QStringLiteral("Die Fläche übersteigt den darstellbaren Zahlenbereich"); }

QString areaMessage(double area)
{
    // This message keeps the decimal point, unlike the list texts.
    return QString::asprintf("Die Fläche zwischen digitalisierter Polygonlinie und X-Achse beträgt  %.1f", area);
}

double trapezoidAreaOfValues(const QList<QPointF>& values)
{
    double sum = 0.0;
    for (qsizetype i = 0; i + 1 < values.size(); ++i)
        sum += (values[i + 1].x() - values[i].x()) * (values[i + 1].y() + values[i].y()) * 0.5;
    if (!std::isfinite(sum))
        throw KuvaroError(areaOutOfRangeText());
    return sum;
}

AreaFigure areaFigure(const QList<QPointF>& values, const QList<XYText>& fileTexts)
{
    AreaFigure f;
    // The texts first: a text that is no number is named as the spreadsheet's reading would meet it.
    f.fileArea = trapezoidArea(fileTexts);
    f.area = trapezoidAreaOfValues(values);
    int xDecimals = 0, yDecimals = 0;
    for (const XYText& t : fileTexts) {
        xDecimals = std::max(xDecimals, shownDecimals(t.x));
        yDecimals = std::max(yDecimals, shownDecimals(t.y));
    }
    // As many decimals as the values show, at least one as ever: more would
    // claim digits the points do not resolve.
    const int most = std::max({xDecimals, yDecimals, 1});
    for (int d = most; d >= 0; --d) {
        QString a = QString::asprintf("%.*f", d, f.area);
        if (a == QString::asprintf("%.*f", d, f.fileArea)) {
            f.number = a.replace(u'.', u',');
            return f;
        }
    }
    for (int digits = 16; digits >= 0; --digits) {
        QString a = QString::asprintf("%.*E", digits, f.area);
        if (a == QString::asprintf("%.*E", digits, f.fileArea) || digits == 0) {
            f.number = a.replace(u'.', u',');
            return f;
        }
    }
    return f;
}

QString areaMessage(const AreaFigure& figure)
{
    return QStringLiteral("Die Fläche zwischen digitalisierter Polygonlinie und X-Achse beträgt  ") + figure.number;
}

} // namespace kuvaro
