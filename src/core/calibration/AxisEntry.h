#pragma once
// What the user typed for one axis, checked and read: the difference of
// today's dialog, or the values printed at the origin and at the far point.

#include "calibration/AxisConversion.h"

#include <QString>

namespace kuvaro {

enum class AxisEntryForm {
    Difference,          // far text: the far value minus the origin value; the origin value is 0
    OriginAndDifference, // origin text: the value at the origin; far text: the difference (linear axes)
    TwoValues,           // origin text and far text: the values as printed on the axis
};

struct AxisEntry
{
    AxisScale scale = AxisScale::Linear;
    AxisEntryForm form = AxisEntryForm::Difference;
    QString originText;
    QString farText;
};

struct AxisEntryCheck
{
    enum Field { NoField, OriginField, FarField };
    // The entry to put the focus on, and why, in German; NoField and an empty
    // message when the entry is usable.
    Field faulty = NoField;
    QString message;
    AxisValues values;

    bool ok() const { return faulty == NoField; }
};

// Reads the texts with a decimal comma or point, a sign and an exponent as
// the calibration dialog lets them through, and checks what the axis needs:
// a number in every field the form uses, a difference other than 0 (two
// different values), both values greater than 0 on a logarithmic axis (a
// logarithmic axis has no value 0 at its origin, so it takes two values).
// The origin entry is checked before the far one.
AxisEntryCheck checkAxisEntry(const AxisEntry& entry);

} // namespace kuvaro
