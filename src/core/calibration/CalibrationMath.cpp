/*
 * Number texts with a decimal comma, whatever the locale: rounding for the factor labels, the
 * read-out format, and reading typed numbers. parseCommaNumber checks the grammar with a regular
 * expression and converts with std::from_chars. readCommaNumber and notANumberText build on it,
 * and factorLabelText falls back to three significant digits when rounding would show 0.
 */
#include "calibration/CalibrationMath.h"

#include "base/Errors.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace kuvaro {

double RoundHundredths(double q)
{
    const double p = 1.0 / (10 * 10);
    // Moving half a unit away from zero before truncating rounds halves away from zero; the
    // product r * p can differ from the decimal in the last bit.
    const double r = q >= 0 ? std::trunc(q / p + 0.5) : std::trunc(q / p - 0.5);
    return r * p;
}

QString formatReadout(double value)
{
    // QString::asprintf formats with '.' whatever the locale.
    QString t = QString::asprintf("%6.1f", value);
    t.replace(u'.', u',');
    return t;
}

std::optional<double> parseCommaNumber(const QString& text)
{
    // The grammar is checked here; std::from_chars, which takes neither a
    // comma nor a leading '+', does the conversion.
    static const QRegularExpression number(QStringLiteral("^ *[+-]?([0-9]+(,[0-9]*)?|,[0-9]+)([eE][+-]?[0-9]+)? *$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    // The grammar allows blanks around the number, so they are trimmed; the regex guarantees a
    // character, so front() has one.
    std::string ascii = text.trimmed().toStdString();
    if (ascii.front() == '+')
        ascii.erase(0, 1);
    std::replace(ascii.begin(), ascii.end(), ',', '.');
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // The whole text must be consumed; a value out of range such as 1e400 fails through the error
    // code.
    if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString notANumberText(const QString& text) { return QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text); }

double readCommaNumber(const QString& text)
{
    if (const auto v = parseCommaNumber(text))
        return *v;
    throw KuvaroError(notANumberText(text));
}

QString generalNumberFormat(double value, QChar decimalSeparator)
{
    // -0.0 compares equal to 0.0, so this assignment turns it into a positive zero.
    if (value == 0.0)
        value = 0.0; // no "-0"
    QString t = QString::number(value, 'g', 15);
    t.replace(u'.', decimalSeparator);
    return t;
}

QString factorLabelText(double factor, QChar decimalSeparator)
{
    const double rounded = RoundHundredths(factor);
    // A factor of 0.004 rounds to 0 and would read "0"; it shows "0,004" instead.
    if (rounded == 0.0 && factor != 0.0) {
        QString t = QString::number(factor, 'g', 3);
        t.replace(u'.', decimalSeparator);
        return t;
    }
    return generalNumberFormat(rounded, decimalSeparator);
}

} // namespace kuvaro
