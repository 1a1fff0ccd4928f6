// Reading BMP files: every header variant and bit depth gives the pixels that
// were written, run-length pictures included; broken files, pictures too large
// for Qt or for the memory, and files of other formats give a KuvaroError with
// the right message.

#include "base/Errors.h"
#include "base/SystemError.h"
#include "common/Pictures.h"
#include "common/CoreTestMain.h"
#include "core/picture/BmpCorpus.h"
#include "picture/BmpReader.h"
#include "picture/MemoryBudget.h"

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kuvaro;
using namespace kuvaro::test;

namespace {

// 5-bit and 6-bit channel values as Qt widens them: the high bits repeated below.
int widen5(int v) { return (v << 3) | (v >> 2); }
// Both widen functions repeat the high bits in the low bits, so full scale stays full scale: 6-bit
// 63 gives (63 << 2) | (63 >> 4) = 252 | 3 = 255, and 6-bit 32 gives 128 | 2 = 130.
int widen6(int v) { return (v << 2) | (v >> 4); }

// Builds the expected picture for a palette file. An index at or beyond the palette's size gives
// black, which is what the rows with indices beyond the palette expect.
QImage paletteImage(int width, int height, const QList<QRgb>& palette, const std::function<int(int, int)>& index)
{
    return pictureOf(width, height, [&](int x, int y) {
        const int i = index(x, y);
        return i < palette.size() ? palette[i] : qRgb(0, 0, 0);
    });
}

// Builds the expected picture of a run-length sample: the pixel at column x of line y takes the
// palette entry that the sample lists at indices[y][x], with no check against the palette's size.
QImage runLengthImage(const RunLengthSample& s, const QList<QRgb>& palette)
{
    return pictureOf(s.width, s.height, [&](int x, int y) { return palette[s.indices[y][x]]; });
}

// The bits of a colour that a picture of this kind stores: 16-bit pictures
// keep 5 or 6 bits a channel, which Qt widens to 8 bits in a way that changed
// between its versions (shifting, or repeating the high bits below).
QRgb significantBits(const char* tag)
{
    // The data tag is searched for a substring, so "16 bits, 5-6-5 masks, 40-byte header" and the
    // ImageMagick row "V5 16 bits 5-6-5" both get the same mask.
    const QByteArray t(tag);
    // In 0xFFF8FCF8 the red and blue bytes keep their top 5 bits (0xF8) and green keeps its top 6
    // (0xFC), so the widened low bits are never compared.
    if (t.contains("5-6-5"))
        return 0xFFF8FCF8u;
    // 5-5-5 keeps the top 5 bits of all three channels.
    if (t.contains("5-5-5"))
        return 0xFFF8F8F8u;
    // Every other kind of picture is compared bit for bit.
    return 0xFFFFFFFFu;
}

// Returns the KuvaroError's message, or a marker text when the file reads without error, so a
// QCOMPARE against an expected message prints the marker instead of passing.
QString readFailure(const QString& path, qint64 available = -1)
{
    try {
        // A negative amount means the call uses the default options; only the memory tests pass an
        // explicit budget.
        if (available >= 0)
            readBmpFile(path, {.availableMemory = available});
        else
            readBmpFile(path);
    } catch (const KuvaroError& e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

} // namespace

// Each slot reads BMP files with readBmpFile: files built byte by byte, files written by
// ImageMagick, broken files, paths that cannot be opened, and pictures at the size and memory
// limits. All files go into the one temporary folder.
class TestBmpReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Empty when no convert executable is on the path; the imageMagick rows are then skipped.
    QString m_convert;
    // With one of eight pure colours per pixel, no channel depends on low bits, so 5-bit or 6-bit
    // storage loses nothing.
    QImage m_colours; // few pure colours: exact in every variant
    // The greys become the source of the 8-bit ImageMagick row.
    QImage m_greys; // more than 16 colours: an 8-bit palette
    // The source of the 1-bit Bilevel rows, which hold only black and white.
    QImage m_blackWhite;

    QString write(const QString& name, const QByteArray& bytes) { return writeTestFile(m_dir.filePath(name), bytes); }

private Q_SLOTS:
    // The PNG files saved here are the inputs of the imageMagick rows, so they must exist before
    // any row runs.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
        m_colours = pictureOf(13, 7, [](int x, int y) {
            const QRgb pure[] = {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0),
                                 qRgb(0, 0, 0),       qRgb(255, 255, 0), qRgb(255, 0, 255), qRgb(0, 255, 255)};
            // Each colour spans two columns and each line shifts the pattern by three: x = 5, y =
            // 1 gives (2 + 3) % 8 = 5, yellow.
            return pure[(x / 2 + y * 3) % 8];
        });
        // Sixty distinct greys from 0 to (19 + 40) * 4 = 236, more than 16, so a Palette
        // conversion needs 8 bits.
        m_greys = pictureOf(20, 3, [](int x, int y) { return qRgb((x + 20 * y) * 4, (x + 20 * y) * 4, (x + 20 * y) * 4); });
        // Black where x * y + x is divisible by 3: all of column 0, and x = 1, y = 2 since 1 * 2 +
        // 1 = 3.
        m_blackWhite = pictureOf(13, 7, [](int x, int y) { return (x * y + x) % 3 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); });
        QVERIFY(m_colours.save(m_dir.filePath(QStringLiteral("colours.png"))));
        QVERIFY(m_greys.save(m_dir.filePath(QStringLiteral("greys.png"))));
        QVERIFY(m_blackWhite.save(m_dir.filePath(QStringLiteral("bw.png"))));
    }


    // Files written here byte by byte, for exact control of every field.
    void variants_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QImage>("expected");

        {
            // Two colours, one dark and one light, used by both 1-bit rows.
            const QList<QRgb> pal = {qRgb(10, 20, 90), qRgb(250, 240, 30)};
            auto index = [](int x, int y) { return (x * y) % 3 == 0 ? 1 : 0; };
            BmpFile f;
            f.width = 13;
            f.height = 7;
            f.bits = 1;
            f.palette = pal;
            f.pixels = packRows(13, 7, 1, false, [&](int x, int y) { return quint32(index(x, y)); });
            QTest::newRow("1 bit, dark colour first") << f.bytes() << paletteImage(13, 7, pal, index);
            // The same bits with the palette swapped must swap the colours, so the reader must
            // take the colours from the palette, whichever of them is dark.
            f.palette = {pal[1], pal[0]};
            QTest::newRow("1 bit, light colour first") << f.bytes() << paletteImage(13, 7, f.palette, index);
        }
        {
            const QList<QRgb> pal = testPalette(16);
            auto index = [](int x, int y) { return (x + 3 * y) % 16; };
            BmpFile f;
            f.width = 13;
            f.height = 7;
            f.bits = 4;
            f.palette = pal;
            f.pixels = packRows(13, 7, 4, false, [&](int x, int y) { return quint32(index(x, y)); });
            QTest::newRow("4 bits") << f.bytes() << paletteImage(13, 7, pal, index);

            // Only 5 palette entries although 4 bits could address 16; every index here is below
            // 5.
            BmpFile few = f;
            few.palette = testPalette(5);
            auto index5 = [](int x, int y) { return (x + y) % 5; };
            few.pixels = packRows(13, 7, 4, false, [&](int x, int y) { return quint32(index5(x, y)); });
            QTest::newRow("4 bits, 5 colours used") << few.bytes() << paletteImage(13, 7, few.palette, index5);

            // A V5 header and a negative height: the lines are stored top first, and the picture
            // must still come out the same.
            BmpFile topDown = f;
            topDown.headerSize = 124;
            topDown.height = -7;
            topDown.pixels = packRows(13, 7, 4, true, [&](int x, int y) { return quint32(index(x, y)); });
            QTest::newRow("4 bits, V5 header, top-down") << topDown.bytes() << paletteImage(13, 7, pal, index);
        }
        {
            const QList<QRgb> pal = testPalette(256);
            auto index = [](int x, int y) { return (x * 7 + y * 13) % 256; };
            BmpFile f;
            f.width = 13;
            f.height = 7;
            f.bits = 8;
            f.palette = pal;
            f.pixels = packRows(13, 7, 8, false, [&](int x, int y) { return quint32(index(x, y)); });
            QTest::newRow("8 bits") << f.bytes() << paletteImage(13, 7, pal, index);

            // The same palette picture behind every smaller header size that BmpFile writes.
            for (int headerSize : {12, 56, 64, 108}) {
                BmpFile h = f;
                h.headerSize = headerSize;
                QTest::addRow("8 bits, %d-byte header", headerSize) << h.bytes() << paletteImage(13, 7, pal, index);
            }

            // Indices 0 to 5 against a palette of 4 entries, so indices 4 and 5 are expected as
            // black.
            BmpFile shortPalette = f;
            shortPalette.palette = testPalette(4);
            auto index6 = [](int x, int y) { return (x + y) % 6; };
            shortPalette.pixels = packRows(13, 7, 8, false, [&](int x, int y) { return quint32(index6(x, y)); });
            QTest::newRow("8 bits, indices beyond the palette are black")
                << shortPalette.bytes() << paletteImage(13, 7, shortPalette.palette, index6);

            // The data offset leaves room for 4 colours of the 256 the header implies.
            BmpFile cut = shortPalette;
            // With no colour count, the palette length comes from the bit depth, which is more
            // than the data offset leaves room for.
            cut.coloursUsed = 0;
            QTest::newRow("8 bits, palette cut short by the data offset")
                << cut.bytes() << paletteImage(13, 7, shortPalette.palette, index6);

            // A width of 40000 does not fit a signed 16-bit field, so it must be read as unsigned
            // from the 12-byte core header.
            BmpFile wide;
            wide.headerSize = 12;
            wide.width = 40000;
            wide.height = 2;
            wide.bits = 8;
            wide.palette = pal;
            auto wideIndex = [](int x, int y) { return (x / 100 + y) % 256; };
            wide.pixels = packRows(40000, 2, 8, false, [&](int x, int y) { return quint32(wideIndex(x, y)); });
            QTest::newRow("8 bits, core header, wider than 32767")
                << wide.bytes() << paletteImage(40000, 2, pal, wideIndex);
        }
        {
            // Red in bits 10 to 14, green in 5 to 9, blue in 0 to 4, top 5 bits each; there are no
            // masks and no compression value, so the reader must assume this layout.
            auto word555 = [](int x, int y) {
                const QRgb c = testColour(x, y);
                return quint32((qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3));
            };
            BmpFile f;
            f.width = 13;
            f.height = 7;
            f.bits = 16;
            f.pixels = packRows(13, 7, 16, false, word555);
            // The expected channels are the stored 5 bits widened: red 200 stores 25, and
            // widen5(25) = 200 | 6 = 206.
            const QImage expected = pictureOf(13, 7, [](int x, int y) {
                const QRgb c = testColour(x, y);
                return qRgb(widen5(qRed(c) >> 3), widen5(qGreen(c) >> 3), widen5(qBlue(c) >> 3));
            });
            QTest::newRow("16 bits, 5-5-5") << f.bytes() << expected;
        }
        {
            // Red in bits 11 to 15, green's top 6 bits in 5 to 10, blue in 0 to 4. Green 130
            // stores 32, and widen6(32) = 128 | 2 = 130.
            auto word565 = [](int x, int y) {
                const QRgb c = testColour(x, y);
                return quint32((qRed(c) >> 3) << 11 | (qGreen(c) >> 2) << 5 | (qBlue(c) >> 3));
            };
            const QImage expected = pictureOf(13, 7, [](int x, int y) {
                const QRgb c = testColour(x, y);
                return qRgb(widen5(qRed(c) >> 3), widen6(qGreen(c) >> 2), widen5(qBlue(c) >> 3));
            });
            // Compression 3 is BI_BITFIELDS: the three masks say where the channels lie, and the
            // 5-6-5 layout must decode alike behind each header size.
            for (int headerSize : {40, 52, 108}) {
                BmpFile f;
                f.headerSize = headerSize;
                f.width = 13;
                f.height = 7;
                f.bits = 16;
                f.compression = 3;
                f.masks[0] = 0xF800;
                f.masks[1] = 0x07E0;
                f.masks[2] = 0x001F;
                f.pixels = packRows(13, 7, 16, false, word565);
                QTest::addRow("16 bits, 5-6-5 masks, %d-byte header", headerSize) << f.bytes() << expected;
            }
        }
        {
            // The expected picture is exact: 24 bits store every channel in full.
            const QImage expected = pictureOf(13, 7, testColour);
            BmpFile f = plain24(13, 7);
            QTest::newRow("24 bits") << f.bytes() << expected;
            for (int headerSize : {12, 52, 64, 108, 124}) {
                BmpFile h = f;
                h.headerSize = headerSize;
                QTest::addRow("24 bits, %d-byte header", headerSize) << h.bytes() << expected;
            }
            BmpFile topDown = f;
            topDown.height = -7;
            topDown.pixels = packRows(13, 7, 24, true, [](int x, int y) { return testColour(x, y); });
            QTest::newRow("24 bits, top-down") << topDown.bytes() << expected;

            BmpFile gap = f;
            gap.gapBeforePixels = 10;
            QTest::newRow("24 bits, unused bytes before the pixels") << gap.bytes() << expected;

            // A data offset pointing into the headers: the pixels follow them.
            BmpFile zero = f;
            zero.offBits = 0;
            QTest::newRow("24 bits, data offset zero") << zero.bytes() << expected;
        }
        {
            const QImage expected = pictureOf(13, 7, testColour);
            BmpFile f;
            f.width = 13;
            f.height = 7;
            f.bits = 32;
            // The fourth byte is unused; whatever stands there does not show.
            f.pixels = packRows(13, 7, 32, false, [](int x, int y) { return (testColour(x, y) & 0xFFFFFFu) | 0x5A000000u; });
            QTest::newRow("32 bits") << f.bytes() << expected;

            // Red in the lowest byte and blue in the third, the reverse of the plain 32-bit
            // layout; the words below are packed to match, so the reader must follow the masks.
            BmpFile masked = f;
            masked.compression = 3;
            masked.masks[0] = 0x000000FF;
            masked.masks[1] = 0x0000FF00;
            masked.masks[2] = 0x00FF0000;
            masked.pixels = packRows(13, 7, 32, false, [](int x, int y) {
                const QRgb c = testColour(x, y);
                return quint32(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16);
            });
            QTest::newRow("32 bits, masks in another order") << masked.bytes() << expected;

            // A fourth mask for alpha, and an alpha byte that varies across the line (x = 7 gives
            // 280 & 0xFF = 24). The expected picture is the opaque one, so the alpha must not show
            // in the result.
            for (int headerSize : {56, 124}) {
                BmpFile h = masked;
                h.headerSize = headerSize;
                h.masks[3] = 0xFF000000;
                h.pixels = packRows(13, 7, 32, false, [](int x, int y) {
                    const QRgb c = testColour(x, y);
                    return quint32(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16) | ((x * 40u) & 0xFF) << 24;
                });
                QTest::addRow("32 bits, masks and alpha, %d-byte header", headerSize) << h.bytes() << expected;
            }
        }
        {
            // The sample holds the indices and the file its coding; the expected picture is drawn
            // from the sample.
            const RunLengthSample s = rle8Sample();
            BmpFile f = rle8File();
            QTest::newRow("8 bits, run-length coded") << f.bytes() << runLengthImage(s, f.palette);
            // Runs over the padding of a line, as ImageMagick writes them.
            BmpFile padded = f;
            // Byte 10 of the coded data becomes 8, so that a run reaches into the padding beyond
            // the line's width; the expected picture does not change.
            padded.pixels[10] = 8;
            QTest::newRow("8 bits, run-length coded, runs over the line padding")
                << padded.bytes() << runLengthImage(s, f.palette);
            BmpFile v4 = f;
            v4.headerSize = 108;
            QTest::newRow("8 bits, run-length coded, V4 header") << v4.bytes() << runLengthImage(s, f.palette);
        }
        {
            const RunLengthSample s = rle4Sample();
            BmpFile f = rle4File();
            QTest::newRow("4 bits, run-length coded") << f.bytes() << runLengthImage(s, f.palette);
            // A 64-byte OS/2 2.x header in front of the same 4-bit run-length data.
            BmpFile os2 = f;
            os2.headerSize = 64;
            QTest::newRow("4 bits, run-length coded, OS/2 2.x header") << os2.bytes() << runLengthImage(s, f.palette);
        }
    }

    // Each file is read into copy-on-write memory and into ordinary memory. Both must give
    // Format_RGB32 and match the expected picture in the bits that significantBits keeps.
    void variants()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QImage, expected);
        const QString path = write(QStringLiteral("variant.bmp"), bytes);
        for (bool copyOnWrite : {true, false}) {
            QImage got;
            try {
                got = readBmpFile(path, {.memory = copyOnWrite ? PictureMemoryKind::CopyOnWrite
                                                              : PictureMemoryKind::Ordinary})
                          .image();
            } catch (const KuvaroError& e) {
                // A refusal fails the row with the reader's own message.
                QFAIL(qPrintable(e.message()));
            }
            QCOMPARE(got.format(), QImage::Format_RGB32);
            const QString difference = firstDifference(got, expected, significantBits(QTest::currentDataTag()));
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }

    // Files written by ImageMagick, a second writer that was not made for these tests.
    void imageMagick_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("arguments");
        // The header size, bit depth and compression expected in the written file; imageMagick
        // checks them before the pixels, so a row whose file came out of another kind fails
        // instead of testing the wrong case.
        QTest::addColumn<int>("headerSize");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("compression");

        const QString c = QStringLiteral("colours.png");
        const QString palette = QStringLiteral("Palette");
        const QString type = QStringLiteral("-type");
        // The BMP3, BMP2 and BMP prefixes pick the header: 40, 12 and 124 bytes in the expected
        // columns of these rows.
        QTest::newRow("4 bits") << c << QStringList{type, palette, QStringLiteral("BMP3:out.bmp")} << 40 << 4 << 0;
        QTest::newRow("8 bits") << QStringLiteral("greys.png")
                                << QStringList{type, palette, QStringLiteral("-compress"), QStringLiteral("None"),
                                               QStringLiteral("BMP3:out.bmp")}
                                << 40 << 8 << 0;
        QTest::newRow("1 bit") << QStringLiteral("bw.png")
                               << QStringList{QStringLiteral("-type"), QStringLiteral("Bilevel"), QStringLiteral("BMP3:out.bmp")}
                               << 40 << 1 << 0;
        QTest::newRow("24 bits")
            << c << QStringList{QStringLiteral("-type"), QStringLiteral("TrueColor"), QStringLiteral("BMP3:out.bmp")} << 40
            << 24 << 0;
        QTest::newRow("8 bits, run-length coded")
            << c
            << QStringList{QStringLiteral("-type"), QStringLiteral("Palette"), QStringLiteral("-compress"),
                           QStringLiteral("RLE"), QStringLiteral("BMP3:out.bmp")}
            << 40 << 8 << 1;
        QTest::newRow("OS/2 4 bits") << c << QStringList{type, palette, QStringLiteral("BMP2:out.bmp")} << 12 << 4 << 0;
        QTest::newRow("OS/2 24 bits")
            << c << QStringList{QStringLiteral("-type"), QStringLiteral("TrueColor"), QStringLiteral("BMP2:out.bmp")} << 12
            << 24 << 0;
        QTest::newRow("OS/2 1 bit")
            << QStringLiteral("bw.png")
            << QStringList{QStringLiteral("-type"), QStringLiteral("Bilevel"), QStringLiteral("BMP2:out.bmp")} << 12 << 1
            << 0;
        QTest::newRow("V5 4 bits") << c << QStringList{type, palette, QStringLiteral("BMP:out.bmp")} << 124 << 4 << 0;
        QTest::newRow("V5 24 bits")
            << c << QStringList{QStringLiteral("-type"), QStringLiteral("TrueColor"), QStringLiteral("BMP:out.bmp")} << 124
            << 24 << 0;
        // The subtype define asks for 16 bits in the 5-6-5 layout, stored with masks, hence
        // compression 3.
        QTest::newRow("V5 16 bits 5-6-5")
            << c
            << QStringList{QStringLiteral("-type"), QStringLiteral("TrueColor"), QStringLiteral("-define"),
                           QStringLiteral("bmp:subtype=RGB565"), QStringLiteral("BMP:out.bmp")}
            << 124 << 16 << 3;
        QTest::newRow("V5 16 bits 5-5-5")
            << c
            << QStringList{QStringLiteral("-type"), QStringLiteral("TrueColor"), QStringLiteral("-define"),
                           QStringLiteral("bmp:subtype=RGB555"), QStringLiteral("BMP:out.bmp")}
            << 124 << 16 << 3;
        QTest::newRow("V5 32 bits with alpha")
            << c << QStringList{QStringLiteral("-type"), QStringLiteral("TrueColorAlpha"), QStringLiteral("BMP:out.bmp")}
            << 124 << 32 << 3;
    }

    void imageMagick()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, arguments);
        // Without convert there is no second writer, so the row is skipped instead of failed.
        if (m_convert.isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        QProcess convert;
        convert.setWorkingDirectory(m_dir.path());
        // Removes any output of the previous row, so a failed conversion cannot leave an old file
        // to be read.
        QFile::remove(m_dir.filePath(QStringLiteral("out.bmp")));
        convert.start(m_convert, QStringList{source} + arguments);
        // Waits up to 30 seconds, then the exit code must be 0.
        QVERIFY(convert.waitForFinished(30000));
        QCOMPARE(convert.exitCode(), 0);

        QFile file(m_dir.filePath(QStringLiteral("out.bmp")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        // The file is of the kind this row stands for.
        const int headerSize = int(qFromLittleEndian<quint32>(bytes.constData() + 14));
        QTEST(headerSize, "headerSize");
        QTEST(int(qFromLittleEndian<quint16>(bytes.constData() + (headerSize == 12 ? 24 : 28))), "bits");
        QTEST(headerSize == 12 ? 0 : int(qFromLittleEndian<quint32>(bytes.constData() + 30)), "compression");

        // The expected picture is the PNG source itself, converted to RGB32 for the comparison.
        const QImage expected(m_dir.filePath(source));
        QImage got;
        try {
            got = readBmpFile(file.fileName()).image();
        } catch (const KuvaroError& e) {
            QFAIL(qPrintable(e.message()));
        }
        const QString difference = firstDifference(got, expected.convertToFormat(QImage::Format_RGB32),
                                                   significantBits(QTest::currentDataTag()));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void broken_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Each broken file comes with the exact message that readFailure must return.
        for (const BrokenFile& b : brokenFiles())
            QTest::newRow(b.name) << b.bytes << b.message;
    }

    void broken()
    {
        QFETCH(QByteArray, bytes);
        const QString path = write(QStringLiteral("broken.bmp"), bytes);
        QTEST(readFailure(path), "message");
    }

    // What cannot be opened says why, and a FIFO or a device is refused at
    // once instead of read (reading a FIFO would wait for a writer).
    void unopenable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // A missing file and a folder expect the German text for the system's error number.
        QTest::newRow("missing") << QStringLiteral("missing") << germanReason(ENOENT);
        QTest::newRow("folder") << QStringLiteral("folder") << germanReason(EISDIR);
        // A FIFO and a device expect the same fixed reason.
        const QString notAFile = QStringLiteral("sie ist keine gewöhnliche Datei, sondern ein Gerät oder eine Pipe");
        QTest::newRow("FIFO") << QStringLiteral("fifo") << notAFile;
        QTest::newRow("device") << QStringLiteral("device") << notAFile;
    }

    void unopenable()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString path = m_dir.filePath(QStringLiteral("nicht-da.bmp"));
        // The folder case passes the temporary folder itself as the path.
        if (kind == QLatin1String("folder"))
            path = m_dir.path();
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (kind == QLatin1String("device"))
            path = QStringLiteral("/dev/zero");
        const QString failure = readFailure(path);
        // Removed before the comparison, since a failing QCOMPARE returns and would leave the FIFO
        // behind.
        if (kind == QLatin1String("fifo"))
            QFile::remove(path);
        // Every case builds the same sentence around the path and the reason.
        QCOMPARE(failure, QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2").arg(path, reason));
    }

    // The largest picture Qt's reader takes opens, in any shape.
    void largestPicture_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // Both shapes hold 16384 * 16384 = 4194304 * 64 = 268435456 pixels.
        QTest::newRow("square") << 16384 << 16384;
        QTest::newRow("one line") << 4194304 << 64;
    }

    void largestPicture()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        BmpFile f;
        f.width = width;
        f.height = height;
        f.bits = 1;
        f.palette = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
        // Black where x equals y modulo 1000: a pattern that shows a misplaced line.
        const int rowBytes = (width + 31) / 32 * 4;
        f.pixels = QByteArray(qsizetype(rowBytes) * height, '\0');
        for (int y = 0; y < height; ++y) {
            // The file is bottom-up, so line y of the picture is stored as row height - 1 - y.
            const int r = height - 1 - y;
            // The leftmost pixel of each byte is its highest bit: x = 1005 sets bit 0x80 >> 5 =
            // 0x04 in byte 125 of the row.
            for (int x = y % 1000; x < width; x += 1000)
                f.pixels[qsizetype(r) * rowBytes + x / 8] = char(f.pixels[qsizetype(r) * rowBytes + x / 8] | (0x80 >> (x % 8)));
        }
        const QString path = write(QStringLiteral("largest.bmp"), f.bytes());
        // Frees the large pixel data before the read needs its own memory.
        f.pixels.clear();
        // A budget of 64 GiB, so the memory check cannot refuse the picture.
        const QImage got = readBmpFile(path, {.availableMemory = qint64(64) << 30}).image();
        QCOMPARE(got.size(), QSize(width, height));
        // The first, second, middle and last lines, each checked at both edges and at the two
        // black pixels nearest to its start.
        for (int y : {0, 1, height / 2, height - 1}) {
            for (int x : {0, 1, y % 1000, y % 1000 + 1000, width - 1}) {
                const QRgb expected = (x % 1000 == y % 1000) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                QCOMPARE(got.pixel(x, y), expected);
            }
        }
        QFile::remove(path);
    }

    // A picture that decodes to more than Qt's default limit of 128 MB opens,
    // whatever the limit stands at.
    void aboveQtsDefaultLimit()
    {
        // Sets Qt's own allocation limit to its default of 128 MB, which the picture below goes
        // beyond.
        QImageReader::setAllocationLimit(128);
        const int w = 6000, h = 6000; // 144 MB at 32 bits
        BmpFile f;
        f.width = w;
        f.height = h;
        f.bits = 24;
        // 6000 * 3 = 18000 bytes is already a multiple of 4, so the lines need no padding.
        const qsizetype rowBytes = qsizetype(w) * 3;
        f.pixels = QByteArray(rowBytes * h, char(0xC0));
        // One red pixel on the top line, one blue pixel on the bottom line.
        char* red = f.pixels.data() + (h - 1) * rowBytes + 3 * 17;
        red[0] = 0;
        red[1] = 0;
        red[2] = char(255);
        // The first stored row is the bottom line, and 255, 0, 0 is blue at its last column.
        char* blue = f.pixels.data() + 3 * (w - 1);
        blue[0] = char(255);
        blue[1] = 0;
        blue[2] = 0;
        const QString path = write(QStringLiteral("above-limit.bmp"), f.bytes());
        f.pixels.clear();
        const QImage got = readBmpFile(path, {.availableMemory = qint64(64) << 30}).image();
        QCOMPARE(got.size(), QSize(w, h));
        QCOMPARE(got.pixel(17, 0), qRgb(255, 0, 0));
        QCOMPARE(got.pixel(w - 1, h - 1), qRgb(0, 0, 255));
        // A pixel in the middle keeps the grey fill, 0xC0 in every channel.
        QCOMPARE(got.pixel(3000, 3000), qRgb(0xC0, 0xC0, 0xC0));
        QFile::remove(path);
    }

    void notEnoughMemory()
    {
        // 100 * 100 pixels need more than the 1 MB budget passed below.
        const QString path = write(QStringLiteral("memory.bmp"), plain24(100, 100).bytes());
        const QString message = readFailure(path, qint64(1) << 20);
        // Only the start and the end of the message are fixed; the amount needed in between
        // depends on openedPictureBytes.
        QVERIFY2(message.startsWith(QStringLiteral("Für das Bild mit 100 x 100 Pixeln reicht der Arbeitsspeicher nicht: "
                                                   "es braucht ")),
                 qPrintable(message));
        QVERIFY2(message.endsWith(QStringLiteral(" MB, frei sind 1 MB")), qPrintable(message));
        // With enough memory the same file opens.
        QCOMPARE(readBmpFile(path, {.availableMemory = qint64(1) << 32}).image().size(), QSize(100, 100));
    }

    // openedPictureBytes gives the bytes a picture of this size and bit depth needs once opened,
    // and pictureSizeRefusal compares that with the free amount.
    void memoryNeed()
    {
        // The pristine and the working bitmap at 4 bytes a pixel at least, more
        // for a file picture that decodes to another format first.
        const QSize size(1000, 1000);
        // A million pixels at 4 bytes in each of two bitmaps give at least 8000000 bytes.
        QVERIFY(openedPictureBytes(size, 24) >= 8 * 1000 * 1000);
        // An 8-bit picture needs at least a byte per pixel more than a 24-bit one, and a 1-bit
        // picture needs more than 24 bits as well.
        QVERIFY(openedPictureBytes(size, 8) >= openedPictureBytes(size, 24) + 1000 * 1000);
        QVERIFY(openedPictureBytes(size, 1) > openedPictureBytes(size, 24));
        const qint64 need = openedPictureBytes(size, 24);
        // The boundary is exact: the amount needed is accepted, one byte less is refused.
        QVERIFY(pictureSizeRefusal(size, 24, need).isEmpty());
        QVERIFY(!pictureSizeRefusal(size, 24, need - 1).isEmpty());
        // With -1 as the free amount, the 16384 x 16384 square that largestPicture opens gives no
        // refusal.
        QVERIFY(pictureSizeRefusal(QSize(16384, 16384), 24, -1).isEmpty());
        // The free memory read from the system must be positive, or every picture would be
        // refused.
        QVERIFY(availableMemoryBytes() > 0);
    }
};

KUVARO_CORE_TEST_MAIN(TestBmpReader)
#include "tst_bmpreader.moc"
