#pragma once
// The conversion between positions on the picture and diagram values that the
// three calibration points and the values at them give, both ways.
//
// Positions are doubles in one coordinate space that does not depend on the
// view (the caller decides: picture pixels, or view units of one fit); X grows
// to the right and Y downwards, as on the screen. Diagram X grows from the
// origin towards the far X point and diagram Y from the origin towards the far
// Y point.
//
// Two ways to read the points:
// - separate factors (the default): X is measured along the picture's
//   horizontal from the origin to the far X point, Y along its vertical from
//   the origin to the far Y point; a far point that a careless click set a
//   little off level changes nothing;
// - tilt corrected: an affine map, the X axis running from the origin through
//   the far X point and the Y axis from the origin through the far Y point,
//   whatever their angles, for a page scanned askew or oblique axes. With the
//   far X point exactly level with the origin and the far Y point exactly
//   above it, both ways give the same values, to the last bit.
//
// Per axis the value runs linearly or logarithmically between the value at the
// origin and the value at the far point:
//   linear:      v(t) = v0 + t (v1 - v0)
//   logarithmic: v(t) = v0 (v1 / v0)^t, both values > 0
// where t is 0 at the origin and 1 at the far point.

#include <QPointF>
#include <QString>

#include <optional>

namespace kuvaro {

enum class AxisScale { Linear, Logarithmic };

enum class Axis { X, Y };

// One axis: the values at the origin and at the far point, and the scale.
// The defaults (origin value 0, linear) make the far value the difference the
// calibration dialog asks for.
struct AxisValues
{
    double origin = 0.0;
    double far = 0.0;
    AxisScale scale = AxisScale::Linear;

    bool logarithmic() const { return scale == AxisScale::Logarithmic; }
    friend bool operator==(const AxisValues&, const AxisValues&) = default;
};

class AxisConversion
{
public:
    enum class Fault {
        None,
        ZeroDifference, // the same value at both points of an axis
        NotPositive,    // a value of a logarithmic axis is 0 or below
        NoDistance,     // the two points of an axis do not lie apart in the direction that measures it
        Collinear,      // tilt corrected: the axes (nearly) run along one line
        NotFinite,      // a position or value not finite, or a difference too small for its distance
    };

    // No calibration: not valid.
    AxisConversion() = default;
    AxisConversion(QPointF origin, QPointF farX, QPointF farY, AxisValues x, AxisValues y,
                   bool tiltCorrected = false);
    // The calibration as the dialog's two differences give it: origin values 0,
    // linear axes, separate factors.
    static AxisConversion fromDifferences(QPointF origin, QPointF farX, QPointF farY, double xdiff, double ydiff);

    QPointF origin() const { return m_origin; }
    QPointF farX() const { return m_farX; }
    QPointF farY() const { return m_farY; }
    const AxisValues& values(Axis axis) const { return axis == Axis::X ? m_x : m_y; }
    bool tiltCorrected() const { return m_tilt; }

    // The same points with another setting: everything follows at once.
    AxisConversion withTiltCorrection(bool on) const;
    AxisConversion withValues(Axis axis, const AxisValues& values) const;

    bool valid() const { return m_fault == Fault::None; }
    Fault fault() const { return m_fault; }
    // The axis the fault belongs to: 1 X, 2 Y, 0 both or none.
    int faultyAxis() const { return m_faultyAxis; }
    // The fault in a German sentence for the message dialog; empty when valid.
    QString faultText() const;

    // Diagram values of a position. Far outside the calibrated range a
    // logarithmic axis can give 0 or infinity; the caller checks with
    // std::isfinite where it matters.
    QPointF toValues(QPointF position) const;
    double value(Axis axis, QPointF position) const;
    // The values of a position when the conversion is valid and both are
    // finite: what a read-out or a captured point may show.
    std::optional<QPointF> valuesAt(QPointF position) const;
    // The position of diagram values; the inverse of toValues. A value of a
    // logarithmic axis that is 0 or below has no position (NaN).
    QPointF toPosition(QPointF values) const;

    // Where along an axis a position lies: 0 at the origin, 1 at the far point.
    double fraction(Axis axis, QPointF position) const;
    // The value at a fraction of an axis, and back.
    double valueAtFraction(Axis axis, double t) const;
    double fractionOfValue(Axis axis, double v) const;
    // The most the fraction of an axis changes per position unit, in any
    // direction: what one unit of a click's error can cost.
    double fractionPerUnit(Axis axis) const;

    // The factor a label shows for a linear axis read with separate factors:
    // position units per diagram unit, the exact quotient of today's
    // computation; 0 for a logarithmic axis, whose scale no factor describes.
    double factor(Axis axis) const { return axis == Axis::X ? m_xfakt : m_yfakt; }

    // How far an axis through its calibration points leans, in degrees,
    // counterclockwise on the screen positive: the X axis against the
    // picture's horizontal, the Y axis against its vertical; in (-90, 90].
    double leanDegrees(Axis axis) const;

private:
    void check();
    // The two fractions of a position, by the way the points are read.
    QPointF fractions(QPointF position) const;
    bool separateFactors() const;

    QPointF m_origin, m_farX, m_farY;
    AxisValues m_x, m_y;
    bool m_tilt = false;
    Fault m_fault = Fault::NoDistance;
    int m_faultyAxis = 0;
    // Separate factors: position units per diagram unit (linear axes), as the
    // factor labels show them; derived from the points and values by check().
    double m_xfakt = 0.0, m_yfakt = 0.0;
};

// "X-Achse 1,0° geneigt": the lean of an axis, its size with one decimal and a
// decimal comma.
QString leanText(Axis axis, double degrees);

} // namespace kuvaro
