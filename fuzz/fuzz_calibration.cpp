// The number reading of the calibration: the two difference entries go the
// way the calibration dialog and the factor computation take them, and any
// text goes to the reading of list texts.
//
// Input: four 16-bit view positions (origin x, y, then the X-axis point's x
// and the Y-axis point's y), the X entry and the Y entry as lines, a line read
// as a list text, then 16-bit view positions for the diagram read-out.
//
// Invariants: no crash; a text is read as a finite number or refused with the
// program's message; the factors of a valid calibration are finite; the list
// text of every read-out, with the digits the calibration resolves, reads back.

#include "FuzzInput.h"
#include "base/Errors.h"
#include "base/NumericText.h"
#include "calibration/AxisConversion.h"
#include "calibration/CalibrationMath.h"
#include "calibration/DiagramNumbers.h"

#include <cmath>
#include <optional>

using namespace kuvaro;

namespace {

void checkListTextReading(const QString& text)
{
    const std::optional<double> value = parseCommaNumber(text);
    if (value && !std::isfinite(*value))
        fuzz::broken("text read as a number that is not finite", text);
    try {
        const double read = readCommaNumber(text);
        if (!value || read != *value)
            fuzz::broken("the two readings disagree", text);
    } catch (const KuvaroError& e) {
        if (value)
            fuzz::broken("a number refused", text);
        if (e.message() != notANumberText(text))
            fuzz::broken("refusal message", e.message());
    }
}

// What the dialog keeps of an entry: the accepted text, or nothing when its
// check refuses it (the held text then stays empty, and no factor is computed).
QString heldText(const QString& entry) { return IsNumericText(entry) ? acceptedDiffText(entry) : QString(); }

void checkLabel(double factor)
{
    const QString label = factorLabelText(factor, u',').toLower();
    if (label.contains(u"nan") || label.contains(u"inf"))
        fuzz::broken("factor label", label);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const int xo = in.s16(), yo = in.s16(), x1 = in.s16(), y1 = in.s16();
    const QString xEntry = in.line();
    const QString yEntry = in.line();
    checkListTextReading(in.line());
    checkListTextReading(xEntry);
    checkListTextReading(yEntry);

    const QString xdiffText = heldText(xEntry), ydiffText = heldText(yEntry);
    if (xdiffText.isEmpty() || ydiffText.isEmpty())
        return 0;
    const double xdiff = *parseCommaNumber(xdiffText), ydiff = *parseCommaNumber(ydiffText);
    const AxisConversion c =
        AxisConversion::fromDifferences(QPointF(xo, yo), QPointF(x1, yo), QPointF(xo, y1), xdiff, ydiff);
    if (!c.valid())
        return 0;
    if (!std::isfinite(xdiff) || !std::isfinite(ydiff) || xdiff == 0.0 || ydiff == 0.0)
        fuzz::broken("accepted difference", xdiffText + u' ' + ydiffText);
    if (!std::isfinite(c.factor(Axis::X)) || !std::isfinite(c.factor(Axis::Y)))
        fuzz::broken("accepted factor", xdiffText + u' ' + ydiffText);
    checkLabel(c.factor(Axis::X));
    checkLabel(c.factor(Axis::Y));

    while (!in.atEnd()) {
        const QPointF at(in.s16(), in.s16());
        // Values beyond the numbers (a huge difference over a short distance) show no read-out.
        const std::optional<QPointF> values = c.valuesAt(at);
        if (!values)
            continue;
        for (const Axis axis : {Axis::X, Axis::Y}) {
            const double v = axis == Axis::X ? values->x() : values->y();
            const QString text = formatDiagramValue(v, axisResolution(c, axis).decimals(v));
            if (!parseCommaNumber(text))
                fuzz::broken("list text does not read back", text);
        }
    }
    return 0;
}
