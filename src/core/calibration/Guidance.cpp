/*
 * Maps the digitizing state to the prompt text and to what each mouse button does, checked in
 * order: picture present, then calibration step, then usable factors. leftPressRefusal supplies
 * the message for a left press that cannot capture yet.
 */
#include "calibration/Guidance.h"

namespace kuvaro {

Guidance guidance(const DigitizingSituation& s)
{
    // Having no picture overrides the other fields: both presses are ignored whatever calibStep
    // holds.
    if (!s.picture)
        return {QStringLiteral("  Öffne ein X,Y-Diagramm: Datei, Ablegen oder Strg+V"), RightPress::Ignore,
                LeftPress::Ignore};
    switch (s.calibStep) {
    case 0:
        return {QStringLiteral("  Erfasse mit rechtem Mausklick den Nullpunkt"), RightPress::TakeOrigin,
                LeftPress::CalibrateFirst};
    case 1:
        return {QStringLiteral("  Erfasse mit rechtem Mausklick einen entfernten Punkt auf der X-Achse"),
                RightPress::TakeX1, LeftPress::CalibrateFirst};
    case 2:
        return {QStringLiteral("  Erfasse mit rechtem Mausklick einen entfernten Punkt auf der Y-Achse"),
                RightPress::TakeY1, LeftPress::CalibrateFirst};
    // Any step of 3 or more, and any negative step, falls through to the factor check.
    default:
        break;
    }
    // Once all three points are taken but the factors are unusable, a left press is refused with
    // the differences message.
    if (!s.factorsValid)
        return {QStringLiteral("  Öffne mit rechtem Mausklick die Eingabe der X- und Y-Differenz"),
                RightPress::AskDifferences, LeftPress::DifferencesFirst};
    return {QStringLiteral("  Digitalisiere jetzt mit linkem Mausklick die Punkte im Diagramm"), RightPress::Recalibrate,
            LeftPress::Capture};
}

QString leftPressRefusal(LeftPress action)
{
    switch (action) {
    case LeftPress::CalibrateFirst:
        return QStringLiteral("Erfasse zunächst Nullpunkt, x1 und y1 mit rechtem Mausklick");
    case LeftPress::DifferencesFirst:
        return QStringLiteral("Gib zunächst die X- und Y-Differenz ein: rechter Mausklick öffnet die Eingabe");
    case LeftPress::Ignore:
    case LeftPress::Capture:
        break;
    }
    // Ignore and Capture yield an empty text, meaning no refusal to show.
    return {};
}

} // namespace kuvaro
