#pragma once
// The calibrated grid: lines at round diagram values of both axes, drawn over
// the picture so that a mistyped value or a misplaced calibration point shows
// as lines that miss the diagram's own ticks.

#include "calibration/AxisConversion.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace kuvaro {

// Round values between from and to (either order, both included) for about
// `lines` lines at most: on a linear axis steps of 1, 2 or 5 times a power of
// ten; on a logarithmic axis the decades, with 2 and 5 within each decade
// when they fit in that many lines, every second, fifth, tenth... decade when
// the decades are too many, and the linear steps when the range holds fewer
// than two decade values. Ascending; empty for an empty or non-finite range
// and for a logarithmic range that reaches 0 or below.
QList<double> gridValues(AxisScale scale, double from, double to, int lines = 10);

// The value as a grid line's label: the shortest text, decimal comma,
// "1E-05" beyond the range of plain digits.
QString gridLabel(double value);

struct GridLine
{
    Axis axis;      // X: a line of one X value, running along the Y axis
    double value;
    QPointF from;   // the line's ends in the conversion's positions, on the
    QPointF to;     // edges of the value range the area covers
    QString label;
};

// The lines over an area of positions (the picture, say): the values each
// axis takes over the area's corners, their round values, and the positions
// of each value's line at the least and the greatest value of the other axis.
// The ends may lie outside the area where the axes lean; the caller clips.
// Empty for a conversion that is not valid.
QList<GridLine> calibratedGrid(const AxisConversion& conversion, const QRectF& area, int lines = 10);

} // namespace kuvaro
