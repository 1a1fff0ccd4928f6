/*
 * Turns the two texts typed for one axis into AxisValues, or into the first field to fix with a
 * German message. checkAxisEntry reads each field the form uses through parseCommaNumber and
 * builds the origin and far values. The far value is the origin plus the difference unless the
 * form is TwoValues. It then checks in a fixed order: both values above 0 on a logarithmic axis, a
 * difference other than 0, a finite far value, and two different values.
 */
#include "calibration/AxisEntry.h"

#include "calibration/CalibrationMath.h"

#include <cmath>
#include <optional>

namespace kuvaro {

namespace {

// Builds a result that points at one field with its message; the values stay at their defaults.
AxisEntryCheck faulty(AxisEntryCheck::Field field, const QString& message)
{
    AxisEntryCheck c;
    c.faulty = field;
    c.message = message;
    return c;
}

} // namespace

AxisEntryCheck checkAxisEntry(const AxisEntry& entry)
{
    using F = AxisEntryCheck;
    const bool usesOrigin = entry.form != AxisEntryForm::Difference;

    // Read in the order of the fields: origin first.
    double numbers[2] = {0.0, 0.0};
    const QString* texts[2] = {&entry.originText, &entry.farText};
    // The Difference form never reads the origin text, so numbers[0] stays 0 and the origin value
    // is 0.
    for (int i = usesOrigin ? 0 : 1; i < 2; ++i) {
        const F::Field field = i == 0 ? F::OriginField : F::FarField;
        const QString typed = texts[i]->trimmed();
        if (typed.isEmpty())
            return faulty(field, QStringLiteral("Gib einen Zahlenwert ein !"));
        // A typed point becomes a comma so that both separators reach parseCommaNumber, which
        // takes only the comma: "2.5" is read as "2,5".
        QString comma = typed;
        comma.replace(u'.', u',');
        const std::optional<double> v = parseCommaNumber(comma);
        if (!v)
            return faulty(field, notANumberText(typed));
        numbers[i] = *v;
    }

    AxisEntryCheck c;
    c.values.scale = entry.scale;
    c.values.origin = numbers[0];
    // Both difference forms add the difference to the origin value: origin 3 and difference 2 give
    // far 5.
    const bool difference = entry.form != AxisEntryForm::TwoValues;
    c.values.far = difference ? numbers[0] + numbers[1] : numbers[1];

    if (entry.scale == AxisScale::Logarithmic) {
        if (!(c.values.origin > 0.0))
            return faulty(F::OriginField,
                          QStringLiteral("Auf einer logarithmischen Achse müssen beide Werte größer als 0 sein."));
        if (!(c.values.far > 0.0))
            return faulty(F::FarField,
                          QStringLiteral("Auf einer logarithmischen Achse müssen beide Werte größer als 0 sein."));
    }
    // Checked before the equality test so that a typed 0 gets its own message rather than "too
    // small".
    if (difference && numbers[1] == 0.0)
        return faulty(F::FarField, QStringLiteral("Die Kalibrierungsdifferenz darf nicht 0 sein !"));
    if (!std::isfinite(c.values.far))
        return faulty(F::FarField, QStringLiteral("Der Wert am Achsenpunkt übersteigt den Zahlenbereich !"));
    // A difference other than 0 can still vanish in the sum: origin 1e20 plus difference 1 equals
    // the origin.
    if (c.values.far == c.values.origin)
        return faulty(F::FarField, difference
                                       ? QStringLiteral("Die Kalibrierungsdifferenz ist zu klein !")
                                       : QStringLiteral("Die Werte am Nullpunkt und am Achsenpunkt dürfen nicht gleich sein !"));
    return c;
}

} // namespace kuvaro
