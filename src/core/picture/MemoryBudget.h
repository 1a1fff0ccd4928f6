#pragma once
// Whether a picture can be opened at all: the largest size the program takes
// and the memory an opened picture needs, with the German refusals that name
// the picture's size.

#include "picture/ReadRequest.h"

#include <QSize>
#include <QString>

#include <climits>

namespace kuvaro {

// The largest picture Qt's BMP reader takes: 16384 x 16384 pixels in all,
// in any shape, with lines no wider than a 32-bit QImage can address.
inline constexpr qint64 MaxPicturePixels = qint64(16384) * 16384;
inline constexpr int MaxPictureWidth = (INT_MAX - 31) / 32;

// The memory an opened picture takes at most: the pristine and the working
// bitmap at 4 bytes a pixel, the decoded file picture when it has another
// depth (16 bits a channel decode at 64 bits a pixel), and room for the
// display copy.
qint64 openedPictureBytes(QSize size, int bitsPerPixel);

// The memory this machine can still give, or -1 when it cannot tell.
qint64 availableMemoryBytes();

// The memory a reading may take: the request's, else availableMemoryBytes().
qint64 memoryFor(const ReadRequest& request);

// Why a picture of this size cannot be opened with `available` bytes of
// memory (-1: not checked), in German and naming its size; empty when it can.
QString pictureSizeRefusal(QSize size, int bitsPerPixel, qint64 available);

// Qt's own limit on what its decoders allocate (128 MB by default, refused
// with no more than a log line) gives way to the checks above, which count
// what decoding needs: a picture they let through must not be refused as
// broken (a 16-bit PNG decodes at 8 bytes a pixel). Called by the readers
// once their checks have passed.
void leaveDecodingLimitToTheBudget();

// "<width> x <height>"
QString pictureSizeText(QSize size);

} // namespace kuvaro
