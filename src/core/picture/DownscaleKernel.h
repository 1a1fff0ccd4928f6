#pragma once
// The building blocks of the display copy's filter (picture/Downscale.h)
// that the copy built at once and the one built while reading share, so that
// both give the same pixels: which picture columns a display column stands
// for, the lines as they come, the sums across a block and the colour a block
// gets. For those two builders only.

#include "picture/Fit.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kuvaro::downscale {

// The display columns of a view rectangle: the picture columns of each and
// what the fastest way to build them depends on.
struct DisplayColumns
{
    std::vector<PixelSpan> spans;
    bool single = true; // one picture column each
    bool small = true; // at most two each
    int widest = 0;
    int left = 0; // the first display column

    DisplayColumns(double scale, int left, int width, int pictureWidth) : spans(size_t(width)), left(left)
    {
        for (int i = 0; i < width; ++i) {
            spans[size_t(i)] = pixelSpanOfView(scale, left + i, pictureWidth);
            const int w = spans[size_t(i)].last - spans[size_t(i)].first;
            single = single && w == 1;
            small = small && w <= 2;
            widest = std::max(widest, w);
        }
    }
};

// Where the colour bytes of a 32-bit pixel (0xAARRGGBB) lie in memory.
inline constexpr bool LittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
inline constexpr int BlueByte = LittleEndian ? 0 : 3;
inline constexpr int GreenByte = LittleEndian ? 1 : 2;
inline constexpr int RedByte = LittleEndian ? 2 : 1;

// Lines summed into 16-bit counters before they are carried over into the
// 32-bit sums: 257 lines of 255 still fit.
inline constexpr int LinesPerBatch = 257;
// Picture pixels per view pixel up to which 32-bit sums of bytes cannot overflow.
inline constexpr double MaxVectorArea = double(0xFFFFFFFFu / 255);

// The picture's lines as they are read: from memory holding lines
// firstLine on, one every `stride` bytes (the whole picture, or a batch of
// lines just read).
struct Lines
{
    int pictureHeight = 0;
    const uchar* base = nullptr;
    qsizetype stride = 0;
    int firstLine = 0;
    int height() const { return pictureHeight; }
    const uchar* line(int y) const { return base + (y - firstLine) * stride; }
};

// The view pixel of a block of `area` picture pixels with these channel sums
// and darkest channel values: the mean, rounded to the nearest value by a
// multiplication (four integer divisions a view pixel would cost more than
// all the rest), halfway toward the darkest, rounded up. Every way of
// building the display copy ends here, so all give the same pixels.
template <typename Sum>
QRgb blockColour(const Sum* sums, const uchar* lows, double area)
{
    const double reciprocal = 1.0 / area;
    int out[4];
    for (int ch = 0; ch < 4; ++ch) {
        const int mean = int(double(sums[ch]) * reciprocal + 0.5);
        out[ch] = (mean + lows[ch] + 1) / 2;
    }
    return qRgb(out[RedByte], out[GreenByte], out[BlueByte]);
}

#if defined(__SSE2__)
// Picture pixels across a view pixel up to which one line's sums of a
// channel fit the 16-bit lanes they are added in (half the pixels go to
// each lane pair: 256 x 255 / 2 < 65536).
inline constexpr int MaxAcrossColumns = 256;

// The channel sums of the pixels x..end-1 of one picture line (at most
// MaxAcrossColumns of them) in the four low 16-bit lanes; their darkest
// values are kept in `low`, byte by byte, four pixels side by side.
inline __m128i sumAcross(const uchar* line, int x, int end, __m128i& low)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = zero, hi = zero;
    for (; x + 4 <= end; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + size_t(x) * 4));
        lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(v, zero));
        hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(v, zero));
        low = _mm_min_epu8(low, v);
    }
    for (; x < end; ++x) {
        int bytes;
        std::memcpy(&bytes, line + size_t(x) * 4, 4);
        const __m128i v = _mm_cvtsi32_si128(bytes);
        lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(v, zero));
        low = _mm_min_epu8(low, _mm_shuffle_epi32(v, 0));
    }
    // Eight 16-bit lanes (two pixels' channels) folded to four.
    const __m128i t = _mm_add_epi16(lo, hi);
    return _mm_add_epi16(t, _mm_srli_si128(t, 8));
}

// Takes the darkest values kept by sumAcross() into the four bytes at `to`.
inline void keepDarkest(__m128i low, uchar* to)
{
    low = _mm_min_epu8(low, _mm_srli_si128(low, 8));
    low = _mm_min_epu8(low, _mm_srli_si128(low, 4));
    int previous;
    std::memcpy(&previous, to, 4);
    const int darkest = _mm_cvtsi128_si32(_mm_min_epu8(low, _mm_cvtsi32_si128(previous)));
    std::memcpy(to, &darkest, 4);
}
#endif

// Builds the display lines firstLine..lastLine from the picture.
void renderLines(const Lines& source, double scale, const DisplayColumns& c, int firstLine, int lastLine,
                 uchar* displayBits, qsizetype displayLine);

} // namespace kuvaro::downscale
