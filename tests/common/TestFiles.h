#pragma once
// The test fixtures kept under tests/ (pictures, charts and their true
// values), found from the source folder the build names, wherever the test
// program runs.

#include <QString>

namespace kuvaro::test {

// `relative` under tests/, for example "core/picture/files/diagramm.gif".
inline QString testFile(const QString& relative) { return QStringLiteral(KUVARO_TESTS_DIR "/") + relative; }

} // namespace kuvaro::test
