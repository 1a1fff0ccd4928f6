/*
 * Builds the title from the major and minor numbers in Version.h. The minor is zero-padded to two
 * digits, so major 26 and minor 1 give "26.01 ", and the title is "  Kuvaro  26.01 ".
 */
#include "base/Title.h"

#include "base/Version.h"

namespace kuvaro {

QString titleVersionText()
{
    return QStringLiteral("%1.%2 ").arg(VersionMajor).arg(VersionMinor, 2, 10, QLatin1Char('0'));
}

QString applicationTitleText() { return QStringLiteral("  Kuvaro  ") + titleVersionText(); }

} // namespace kuvaro
