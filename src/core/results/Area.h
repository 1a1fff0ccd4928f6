#pragma once
// The signed area between the polyline and the X axis by the trapezoid rule,
// from the x and y texts of the point list in list order.

#include <QList>
#include <QPointF>
#include <QString>

namespace kuvaro {

struct XYText
{
    QString x;
    QString y;
};

// Reads x_i, x_i+1, y_i, y_i+1 of each segment in this order; the first text
// that is not a number fails with "'<text>' ist kein gültiger Gleitkommawert".
// Needs at least two points. A total that is not finite (the sums of huge
// values overflow) fails with areaOutOfRangeText().
double trapezoidArea(const QList<XYText>& points);

// "Die Fläche übersteigt den darstellbaren Zahlenbereich"
QString areaOutOfRangeText();

// "Die Fläche zwischen digitalisierter Polygonlinie und X-Achse beträgt  %.1f"
QString areaMessage(double area);

// The same sum over diagram values at full precision (the points' own
// values, not their texts); fails as trapezoidArea does when not finite.
double trapezoidAreaOfValues(const QList<QPointF>& values);

// The area for the message: computed from the values at full precision and
// shown with the digits in which it equals the area a spreadsheet computes
// from the file's texts. The number shows as many decimals as the texts show
// (at least one), fewer where only fewer read the same in both areas, and in
// the rare case that they differ even in the whole part, the most significant
// digits they share, as "1,2345E+12". Decimal comma throughout.
struct AreaFigure
{
    double area = 0.0;     // from the values
    double fileArea = 0.0; // what the spreadsheet computes from the texts
    QString number;
};
AreaFigure areaFigure(const QList<QPointF>& values, const QList<XYText>& fileTexts);

// "Die Fläche zwischen digitalisierter Polygonlinie und X-Achse beträgt  " and the number.
QString areaMessage(const AreaFigure& figure);

} // namespace kuvaro
