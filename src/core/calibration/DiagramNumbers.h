#pragma once
// Number texts with the digits a calibration resolves: as many decimals as it
// takes for the rounding to cost no more than half a picture pixel's worth,
// at least one; and a form for the result file's ten characters that a German
// spreadsheet reads as the same number.

#include "calibration/AxisConversion.h"

#include <QString>

namespace kuvaro {

// How finely a calibration resolves one axis.
struct AxisResolution
{
    AxisScale scale = AxisScale::Linear;
    // Linear: the value one picture pixel is worth. Logarithmic: the relative
    // change of the value per picture pixel (of its natural logarithm).
    double perPixel = 0.0;

    // Decimals for a value on this axis: at least 1, and so many that the
    // rounding (half a unit in the last place) costs at most half a pixel's
    // worth; on a logarithmic axis that worth grows with the value. At most
    // mostDecimals.
    int decimals(double value = 0.0) const;
};

constexpr int mostDecimals = 20;

// unitsPerPixel: position units (of the conversion) per picture pixel: 1 for
// positions in picture pixels, the display scale for view units.
AxisResolution axisResolution(const AxisConversion& conversion, Axis axis, double unitsPerPixel = 1.0);

// "%*.*f" with a decimal comma, right-aligned as the read-out of one decimal
// is: four places before the comma, "   5,0" at one decimal, "   0,125" at
// three. With 1 decimal exactly formatReadout.
QString formatDiagramValue(double value, int decimals);

// The text for the result file's field of ten characters. The plain text of
// formatDiagramValue when it fits (leading blanks first dropped); otherwise
// the form of at most ten characters that comes closest to the value: the
// plain form with fewer decimals, or a mantissa with a decimal comma and an
// exponent ("1,2346E+12"). Never a cut text. A value that is not finite comes
// back as "%f" writes it ("inf", "nan"), for the file's own check.
QString fileNumberText(double value, int decimals);

// The decimals a number text shows: digits after the comma less the
// exponent; 0 for whole numbers.
int shownDecimals(const QString& text);

} // namespace kuvaro
