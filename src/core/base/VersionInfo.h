#pragma once
// The program file's version, as the information dialog's build message shows
// it. The program defines the symbol kuvaro_file_version from the generated
// Version.h (src/ui/shell/FileVersion.cpp); the symbol is weak here, so a
// program built without it (the test programs, for one) has no version.

#include <QString>

#include <optional>

namespace kuvaro {

// What the build message shows when the program carries no usable version.
inline constexpr char NoVersionText[] = "-- n.Vers.";

extern "C" {
[[gnu::weak]] extern const char* const kuvaro_file_version;
}

// The running program's file version; nothing when it carries none.
std::optional<QString> programFileVersion();

// The version text after reading the program's file version `version`:
// `current` when the program file is missing or carries no version; else the
// first 10 characters of the version, or "-- n.Vers." when it is empty.
QString readVersionText(const QString& programPath, const QString& current, const std::optional<QString>& version);
// As above, with the running program's own version.
QString readVersionText(const QString& programPath, const QString& current);

} // namespace kuvaro
