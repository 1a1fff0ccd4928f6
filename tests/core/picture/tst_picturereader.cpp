// Pictures of every format the program opens: exact pixels where the format
// is lossless, transparency over white, the first frame of an animation, a
// format decided by content, and every file refused when cut in the middle
// or cut short while it is being read.

#include "common/CoreTestMain.h"
#include "common/Pictures.h"
#include "common/TestFiles.h"
#include "base/Errors.h"
#include "core/picture/BmpCorpus.h"
#include "picture/FileComplete.h"
#include "picture/PictureReader.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

using namespace kuvaro;
using namespace kuvaro::test;

namespace {

// 8 GiB (8 shifted by 30 bits), passed as availableMemory so that the memory check never refuses
// the ordinary test pictures.
constexpr qint64 Plenty = qint64(8) << 30;

// Encodes into memory with Qt's writer; a quality of -1 leaves the writer's default. A failed
// write returns an empty array, which the callers use to drop or reject a row.
QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    return writer.write(image) ? bytes : QByteArray();
}

// Two frames: red with one blue pixel at 1,1, then all green.
const QByteArray AnimatedGif = QByteArray::fromHex(
    "47494638396104000300f00000ff00000000ff21f904000000000021ff0b4e45545343415045322e3003010000002c00"
    "00000004000300000204841d77050021f90400000000002c00000000040003008000ff000000000203848f56003b");

// Blends a picture onto white with straight alpha, channel * a + 255 * (1 - a), rounded. Alpha 0
// gives white, alpha 255 keeps the colour, and red 200 at half alpha gives 227.5, which rounds to
// 228.
QImage overWhite(const QImage& image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double a = c.alphaF();
            out.setPixel(x, y, qRgb(qRound(c.red() * a + 255 * (1 - a)), qRound(c.green() * a + 255 * (1 - a)),
                                    qRound(c.blue() * a + 255 * (1 - a))));
        }
    return out;
}

} // namespace

class TestPictureReader : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString write(const QString& name, const QByteArray& bytes) { return writeTestFile(m_dir.filePath(name), bytes); }

    // Passes only if the read throws KuvaroError with exactly the broken-bitmap message; a
    // successful read fails through QFAIL, and any other message fails the compare.
    void verifyRefused(const QString& path, const ReadProgress& progress = {})
    {
        try {
            readPictureFile(path, {.availableMemory = Plenty, .progress = progress});
            QFAIL("a broken picture was opened");
        } catch (const KuvaroError& e) {
            QCOMPARE(e.message(), QStringLiteral("Bitmap ist ungültig"));
        }
    }

private Q_SLOTS:
    void formats_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QImage>("expected");
        QTest::addColumn<int>("tolerance"); // per channel; 0 for lossless formats

        const QImage pattern = patternPicture(QSize(37, 23));
        QImage alpha = pattern.convertToFormat(QImage::Format_ARGB32);
        for (int x = 0; x < alpha.width(); ++x) {
            alpha.setPixel(x, 0, qRgba(0, 0, 0, 0));                 // fully transparent: white
            alpha.setPixel(x, 1, qRgba(0, 0, 0, 255));               // opaque black stays black
        }
        // The grey and 64-bit versions check that other depths are also delivered as RGB32 with
        // the same pixels.
        const QImage grey8 = pattern.convertToFormat(QImage::Format_Grayscale8);
        const QImage grey16 = pattern.convertToFormat(QImage::Format_Grayscale16);
        const QImage rgb64 = pattern.convertToFormat(QImage::Format_RGBX64);

        QTest::newRow("PNG") << encoded(pattern, "png") << pattern << 0;
        QTest::newRow("PNG with alpha") << encoded(alpha, "png") << overWhite(alpha) << 0;
        QTest::newRow("PNG 8-bit grey") << encoded(grey8, "png") << grey8.convertToFormat(QImage::Format_RGB32) << 0;
        QTest::newRow("PNG 16-bit grey") << encoded(grey16, "png") << grey16.convertToFormat(QImage::Format_RGB32)
                                         << 0;
        // JPEG is lossy, so each channel may differ by up to 48 even at quality 95.
        QTest::newRow("JPEG") << encoded(pattern, "jpeg", 95) << pattern << 48;
        QTest::newRow("GIF, first frame") << AnimatedGif
                                          << pictureOf(4, 3, [](int x, int y) {
                                                 return x == 1 && y == 1 ? qRgb(0, 0, 255) : qRgb(255, 0, 0);
                                             })
                                          << 0;
        // TIFF and WebP rows are added only when this Qt build can write them; encoded() returns
        // empty otherwise, and an empty row would fail formats().
        for (const auto& [name, image] : {std::pair{"TIFF", pattern}, std::pair{"TIFF 16 bits a channel", rgb64}}) {
            const QByteArray tiff = encoded(image, "tiff");
            if (!tiff.isEmpty())
                QTest::newRow(name) << tiff << image.convertToFormat(QImage::Format_RGB32) << 0;
        }
        // At quality 100 the row expects exact pixels, tolerance 0.
        const QByteArray webp = encoded(pattern, "webp", 100);
        if (!webp.isEmpty())
            QTest::newRow("WebP lossless") << webp << pattern << 0;
    }

    void formats()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QImage, expected);
        QFETCH(int, tolerance);
        QVERIFY(!bytes.isEmpty());
        // The name says BMP: the content decides.
        const QImage got = readPictureFile(write(QStringLiteral("bild.bmp"), bytes), {.availableMemory = Plenty}).image();
        // Whatever the source format or depth, the reader must hand back RGB32 at the encoded
        // size; each pixel is then judged by its largest channel difference.
        QCOMPARE(got.format(), QImage::Format_RGB32);
        QCOMPARE(got.size(), expected.size());
        const QImage want = expected.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                if (d > tolerance)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 off by %3").arg(x).arg(y).arg(d)));
            }

        // Cut in the middle: refused, whatever the decoder would make of it.
        verifyRefused(write(QStringLiteral("halb.png"), bytes.left(bytes.size() / 2)));
    }

    void notAPicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text named .png") << QByteArray("Messwerte 1;2;3\n");
        QTest::newRow("empty") << QByteArray();
        // Qt can write XPM, but the reader must still refuse it, just as it refuses text and an
        // empty file.
        QTest::newRow("a picture format not opened") << encoded(patternPicture(QSize(5, 5)), "xpm");
    }

    void notAPicture()
    {
        QFETCH(QByteArray, bytes);
        const QString path = write(QStringLiteral("werte.png"), bytes);
        verifyRefused(path);
        // Detection goes by content, so a file named .png that holds no recognised picture yields
        // no format.
        QVERIFY(pictureFormatOf(path).isEmpty());
    }

    // A file cut anywhere before its end is incomplete, in a GIF also right
    // after a byte 0x3B inside its data; what is appended behind a whole file
    // (cameras and editors do) does not matter, also beyond the last kilobyte.
    void completeness_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QFile gif(testFile(QStringLiteral("core/picture/files/diagramm.gif")));
        QVERIFY(gif.open(QIODevice::ReadOnly));
        const QImage pattern = patternPicture(QSize(60, 40));
        QTest::newRow("GIF") << gif.readAll() << QByteArray("gif");
        QTest::newRow("GIF, two frames") << AnimatedGif << QByteArray("gif");
        QTest::newRow("PNG") << encoded(pattern, "png") << QByteArray("png");
        QTest::newRow("JPEG") << encoded(pattern, "jpeg", 90) << QByteArray("jpeg");
        QByteArray progressive;
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        QVERIFY(writer.write(pattern));
        QTest::newRow("JPEG, progressive") << progressive << QByteArray("jpeg");
    }

    void completeness()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        // Chooses the completeness check matching the row; the functions are used as plain
        // callables.
        const auto complete = format == "gif" ? gifComplete : format == "png" ? pngComplete : jpegComplete;
        QVERIFY(complete(bytes));
        // Every proper prefix, including the empty one, must count as incomplete; the loop stops
        // before the full length.
        for (qsizetype n = 0; n < bytes.size(); ++n)
            QVERIFY2(!complete(bytes.left(n)), qPrintable(QStringLiteral("cut after %1 bytes").arg(n)));
        // 3000 bytes of 0x3B, the byte the GIF case above warns about, are appended; the file is
        // also given no extension, so reading it depends on content alone.
        const QByteArray appended = bytes + QByteArray(3000, '\x3B');
        QVERIFY(complete(appended));
        QVERIFY(!readPictureFile(write(QStringLiteral("angehaengt"), appended), {.availableMemory = Plenty}).isNull());
    }

    // Pictures whose header claims more than can be opened are refused with
    // the size or memory message, before anything is decoded: never as
    // broken. A 16-bit PNG counts the 8 bytes a pixel its decoding takes.
    void hostileHeaders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("available");
        QTest::addColumn<QString>("message");
        const qint64 mb = qint64(1) << 20;
        const QString memory = QStringLiteral("Für das Bild mit %1 Pixeln reicht der Arbeitsspeicher nicht");
        QTest::newRow("PNG claiming 20000 x 20000") << testFile(QStringLiteral("core/picture/files/bombe-20000.png")) << Plenty
                                                    << QStringLiteral("Das Bild ist mit 20000 x 20000 Pixeln zu groß");
        QTest::newRow("GIF of 35 bytes claiming 16000 x 16000")
            << testFile(QStringLiteral("core/picture/files/bombe-16000.gif")) << 1024 * mb << memory.arg(QStringLiteral("16000 x 16000"));
        QTest::newRow("JPEG claiming 16384 x 16384")
            << testFile(QStringLiteral("core/picture/files/bombe-16384.jpg")) << 1024 * mb << memory.arg(QStringLiteral("16384 x 16384"));
        // With the memory at hand: 35 bytes cannot code 256 million pixels, nor
        // 331 bytes the 4 million blocks of a JPEG.
        QTest::newRow("GIF claiming 16000 x 16000, memory enough")
            << testFile(QStringLiteral("core/picture/files/bombe-16000.gif")) << Plenty << QStringLiteral("Bitmap ist ungültig");
        QTest::newRow("JPEG claiming 16384 x 16384, memory enough")
            << testFile(QStringLiteral("core/picture/files/bombe-16384.jpg")) << Plenty << QStringLiteral("Bitmap ist ungültig");
        // 1000 x 1000: 72 MB at 8 bits a channel, 80 MB at 16.
        QImage deep(1000, 1000, QImage::Format_RGBA64);
        deep.fill(QColor(10, 200, 30));
        const QByteArray png16 = encoded(deep, "png");
        const QString path = write(QStringLiteral("tief.png"), png16);
        // The budget is 76 MB plus the encoded file's size, which lies between the two figures of
        // the comment above, so the 16-bit file must be refused on memory while its 8-bit twin
        // opens.
        QTest::newRow("16-bit PNG") << path << 76 * mb + png16.size() << memory.arg(QStringLiteral("1000 x 1000"));
        QTest::newRow("the same at 8 bits opens")
            << write(QStringLiteral("flach.png"), encoded(deep.convertToFormat(QImage::Format_RGB32), "png"))
            << 76 * mb + png16.size() << QString();
    }

    // An empty expected message means the picture must open; otherwise the error must start with
    // the message. A read that succeeds leaves failure empty, and startsWith then fails the row.
    void hostileHeaders()
    {
        QFETCH(QString, path);
        QFETCH(qint64, available);
        QFETCH(QString, message);
        QString failure;
        try {
            QVERIFY(!readPictureFile(path, {.availableMemory = available}).isNull());
        } catch (const KuvaroError& e) {
            failure = e.message();
        }
        QVERIFY2(message.isEmpty() ? failure.isEmpty() : failure.startsWith(message), qPrintable(failure));
    }

    // Another program cuts the file short while it is read: an ordinary
    // refusal, never a crash; and a cancelled reading opens nothing.
    void cutWhileReading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("BMP 24 bits") << plain24(600, 500).bytes();
        QTest::newRow("BMP run-length") << rle8File().bytes();
        QTest::newRow("PNG") << encoded(patternPicture(QSize(600, 500)), "png");
    }

    void cutWhileReading()
    {
        QFETCH(QByteArray, bytes);
        const QString path = write(QStringLiteral("schrumpft.bmp"), bytes);
        int reports = 0;
        // On the first progress report the file is cut to 100 bytes under the reader; returning
        // true lets it continue, and it must then refuse with the broken-bitmap message.
        verifyRefused(path, [&](qint64, qint64) {
            if (reports++ == 0)
                QFile::resize(path, 100);
            return true;
        });
        // Makes sure the callback ran; otherwise the file was never cut and the refusal proves
        // nothing.
        QVERIFY(reports > 0);

        // The full file is written again, so the refusal that follows comes only from a progress
        // callback that returns false, which must raise ReadCancelled.
        write(QStringLiteral("schrumpft.bmp"), bytes);
        QVERIFY_THROWS_EXCEPTION(ReadCancelled, readPictureFile(path, {.availableMemory = Plenty, .progress = [](qint64, qint64) { return false; }}));
    }

    void pastedPicture()
    {
        QImage clip(3, 2, QImage::Format_ARGB32_Premultiplied);
        clip.fill(Qt::transparent);
        clip.setPixel(2, 1, qRgba(0, 0, 255, 255));
        // A pasted image gets the same treatment as a file: transparent pixels turn white and
        // opaque blue stays blue, in RGB32.
        const QImage got = pictureFromImage(clip, {.availableMemory = Plenty}).image();
        QCOMPARE(got.format(), QImage::Format_RGB32);
        QCOMPARE(got.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(got.pixel(2, 1), qRgb(0, 0, 255));
        // A 20000 x 20000 pasted image is refused with a KuvaroError even with Plenty of memory,
        // the same size the PNG row above is refused at.
        QVERIFY_THROWS_EXCEPTION(KuvaroError, pictureFromImage(QImage(20000, 20000, QImage::Format_Mono), {.availableMemory = Plenty}));
    }
};

KUVARO_CORE_TEST_MAIN(TestPictureReader)
#include "tst_picturereader.moc"
