// The program file's version, read back by the information dialog's build
// message. Only the program links this file, so the test programs carry no
// version, as a program file without version information would.

#include "base/Version.h"
#include "base/VersionInfo.h"

extern "C" const char* const kuvaro_file_version = KUVARO_FILE_VERSION;
