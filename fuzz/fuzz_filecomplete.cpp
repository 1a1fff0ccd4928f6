// The completeness checks of PNG, JPEG and GIF files, on any bytes.
//
// Input: the bytes of a file, checked as each of the three formats.
//
// Invariants: no crash and no read outside the bytes; a file found complete
// stays complete with anything appended behind it; no file of fewer bytes
// than the smallest whole file of its format is complete.

#include "FuzzInput.h"
#include "picture/FileComplete.h"

using namespace kuvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's length, so that ASan sees any read beyond it.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const struct
    {
        const char* name;
        bool (*complete)(const QByteArray&);
        qsizetype smallest; // signature and the end marker at least
    } checks[] = {{"png", pngComplete, 8 + 12}, {"jpeg", jpegComplete, 4}, {"gif", gifComplete, 14}};
    for (const auto& c : checks) {
        if (!c.complete(bytes))
            continue;
        if (bytes.size() < c.smallest)
            fuzz::broken("a file too short found complete", QString::fromLatin1(c.name));
        if (!c.complete(bytes + QByteArray("\xFF\xD8\x00\x3B\x21", 5)))
            fuzz::broken("complete, but no more with data appended", QString::fromLatin1(c.name));
    }
    return 0;
}
