/*
 * Reads the version string that the program may carry in a weak symbol, and decides what the build
 * message shows for it.
 */
#include "base/VersionInfo.h"

#include <QFileInfo>

namespace kuvaro {

std::optional<QString> programFileVersion()
{
    // For a weak symbol that no object defines, the address is null. It must be tested before the
    // string is read.
    if (&kuvaro_file_version == nullptr)
        return std::nullopt;
    return QString::fromUtf8(kuvaro_file_version);
}

QString readVersionText(const QString& programPath, const QString& current, const std::optional<QString>& version)
{
    // A missing program file or an absent version leaves the caller's current text unchanged. An
    // empty version is treated differently and shows the fixed placeholder.
    if (!QFileInfo(programPath).isFile() || !version)
        return current;
    if (version->isEmpty())
        return QString::fromLatin1(NoVersionText);
    return version->left(10);
}

QString readVersionText(const QString& programPath, const QString& current)
{
    return readVersionText(programPath, current, programFileVersion());
}

} // namespace kuvaro
