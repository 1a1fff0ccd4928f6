// The display copy built while a picture is read (DisplayBuilder): the lines
// of each batch go through the same filter as the copy built at once
// (picture/DownscaleKernel.h), so both give the same pixels.

#include "picture/Downscale.h"

#include "picture/DownscaleKernel.h"
#include "picture/ReadRequest.h"

#include <algorithm>

namespace kuvaro {

using namespace downscale;

DisplayBuilder::DisplayBuilder(QSize inner, double ratio, bool always)
    : m_inner(inner), m_ratio(ratio), m_always(always)
{
}

void DisplayBuilder::pictureSize(QSize size)
{
    m_picture = size;
    m_open.clear();
    m_builtCount = 0;
    m_viewScale = fitScale(m_inner, size);
    const QSize device = deviceSize(fittedViewSize(size, m_viewScale), m_ratio);
    // A picture in ordinary memory was just written there and is read back
    // fast, into the view's display memory of the last picture; one in a
    // memory file would have its pages mapped to be read.
    const bool inMemoryFile = qint64(size.width()) * size.height() * 4 >= CopyOnWriteFromBytes;
    if (size.isEmpty() || device.isEmpty() || !(m_viewScale > 0) || !(inMemoryFile || m_always)) {
        m_display = QImage();
        return;
    }
    m_display = QImage(device, QImage::Format_RGB32);
    if (m_display.isNull())
        return; // no memory: the copy is built the usual way later, or not at all
    const double scale = m_viewScale * m_ratio;
    m_columns = std::make_shared<DisplayColumns>(scale, 0, device.width(), size.width());
    m_rows.resize(size_t(device.height()));
    for (int i = 0; i < device.height(); ++i)
        m_rows[size_t(i)] = pixelSpanOfView(scale, i, size.height());
    m_built.assign(size_t(device.height()), false);
}

void DisplayBuilder::pictureLines(int first, int count, const QRgb* lines)
{
    if (m_display.isNull() || count <= 0)
        return;
    // The display lines whose picture lines lie in this batch: the spans
    // grow with the display line, so a search finds the first.
    const int last = first + count; // exclusive
    auto from = std::partition_point(m_rows.begin(), m_rows.end(), [&](const PixelSpan& s) { return s.last <= first; });
    const qsizetype stride = m_picture.width();
    // Display lines whose picture lines are all in this batch are built at
    // once, the way renderDisplay() builds them, in runs.
    const Lines batch{m_picture.height(), reinterpret_cast<const uchar*>(lines), stride * 4, first};
    int runStart = -1;
    auto endRun = [&](int end) {
        if (runStart < 0)
            return;
        renderLines(batch, m_viewScale * m_ratio, *m_columns, runStart, end - 1, m_display.bits(),
                    m_display.bytesPerLine());
        for (int v = runStart; v < end; ++v)
            m_built[size_t(v)] = true;
        m_builtCount += end - runStart;
        runStart = -1;
    };
    auto row = from;
    for (; row != m_rows.end() && row->first < last; ++row) {
        const int v = int(row - m_rows.begin());
        if (m_built[size_t(v)]) {
            endRun(v);
            continue;
        }
        if (row->first >= first && row->last <= last && !m_open.count(v)) {
            if (runStart < 0)
                runStart = v;
            continue;
        }
        endRun(v);
        // The rest of the display line comes in other batches: its sums are kept.
        const int height = row->last - row->first;
        const int y0 = std::max(row->first, first), y1 = std::min(row->last, last);
        LineSums& sums = m_open[v];
        for (int y = y0; y < y1; ++y)
            addLine(reinterpret_cast<const uchar*>(lines + (y - first) * stride), sums);
        sums.seen += y1 - y0;
        if (sums.seen >= height) {
            finishLine(v, sums);
            m_open.erase(v);
        }
    }
    endRun(int(row - m_rows.begin()));
}

void DisplayBuilder::addLine(const uchar* line, LineSums& to) const
{
    const std::vector<PixelSpan>& columns = m_columns->spans;
    const size_t n = columns.size();
    if (to.sums.empty()) {
        to.sums.assign(n * 4, 0);
        to.lows.assign(n * 4, 0xFF);
    }
    quint64* sums = to.sums.data();
    uchar* lows = to.lows.data();
    for (size_t i = 0; i < n; ++i, sums += 4, lows += 4) {
        int x = columns[i].first;
        const int end = columns[i].last;
#if defined(__SSE2__)
        __m128i low = _mm_set1_epi8(char(0xFF));
        // Wider blocks in pieces of the most that 16-bit lanes can sum.
        for (; x < end; x += MaxAcrossColumns) {
            alignas(16) quint16 lanes[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes),
                            sumAcross(line, x, std::min(end, x + MaxAcrossColumns), low));
            for (int ch = 0; ch < 4; ++ch)
                sums[ch] += lanes[ch];
        }
        keepDarkest(low, lows);
#else
        for (; x < end; ++x) {
            const uchar* px = line + size_t(x) * 4;
            for (int ch = 0; ch < 4; ++ch) {
                sums[ch] += px[ch];
                lows[ch] = std::min(lows[ch], px[ch]);
            }
        }
#endif
    }
}

void DisplayBuilder::finishLine(int displayLine, const LineSums& from)
{
    const PixelSpan rows = m_rows[size_t(displayLine)];
    const double height = rows.last - rows.first;
    auto* dst = reinterpret_cast<QRgb*>(m_display.scanLine(displayLine));
    const std::vector<PixelSpan>& columns = m_columns->spans;
    for (size_t i = 0; i < columns.size(); ++i)
        dst[i] = blockColour(from.sums.data() + i * 4, from.lows.data() + i * 4,
                             height * (columns[i].last - columns[i].first));
    m_built[size_t(displayLine)] = true;
    ++m_builtCount;
}

PreparedDisplay DisplayBuilder::take()
{
    PreparedDisplay done;
    if (!m_display.isNull() && m_builtCount == m_display.height()) {
        done.image = m_display;
        done.viewScale = m_viewScale;
        done.ratio = m_ratio;
    }
    m_display = QImage();
    m_open.clear();
    return done;
}

} // namespace kuvaro
