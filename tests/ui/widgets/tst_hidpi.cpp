// The picture view on a screen with two device pixels per view unit: the
// display copy has the screen's pixels, so a picture shown at scale 0.5 puts
// each of its pixels on one device pixel of its own colour.

#include "mainwindow/Main.h"
#include "common/FormDriver.h"
#include "common/Pictures.h"
#include "dialogs/InstructionsPicture.h"
#include "picture/Fit.h"
#include "widgets/PictureView.h"

#include "shell/Application.h"
#include "widgets/TImage.h"
#include "dialogs/Inputmessage.h"
#include <QToolButton>
#include <QTest>

using namespace kuvaro;
using namespace kuvaro::test;

class TestHiDpi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachPixelOnADevicePixel()
    {
        TPictureView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.devicePixelRatioF(), 2.0);
        const QImage picture = patternPicture(QSize(201, 99));
        view.setDisplayScale(0.5);
        view.resize(fittedViewSize(picture.size(), 0.5));
        view.Picture = picture;
        view.pictureReplaced();
        QCOMPARE(view.displayRatio(), 2.0);
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), QSize(200, 98));
        QVERIFY2(shown == picture.copy(0, 0, 200, 98), qPrintable(firstDifference(shown, picture.copy(0, 0, 200, 98))));

        // A drawn line comes through at device resolution too.
        view.Canvas.PenColor = 0x0000FF;
        view.Canvas.MoveTo(10, 41);
        view.Canvas.LineTo(150, 41);
        const QImage drawn = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(drawn.pixel(10, 41), qRgb(255, 0, 0));
        QCOMPARE(drawn.pixel(149, 41), qRgb(255, 0, 0));
        QCOMPARE(drawn.pixel(100, 40), picture.pixel(100, 40));
        QCOMPARE(drawn.pixel(100, 42), picture.pixel(100, 42));
    }

    void magnifierAtDeviceResolution()
    {
        FormDriver d;
        d.load();
        d.move(300, 200);
        const QImage& surface = d.form->zoomedImage->Picture;
        QCOMPARE(surface.size(), QSize(396, 396));
        // The crosshair's left arm, three view units wide, is six device pixels wide.
        for (int y : {198, 203})
            QCOMPARE(surface.pixel(190, y), qRgb(0, 0, 0));
        QVERIFY(surface.pixel(190, 196) != qRgb(0, 0, 0));
        QVERIFY(surface.pixel(200, 200) != qRgb(0, 0, 0)); // the cursor pixel stays free
    }

    void instructionsAtDeviceResolution()
    {
        const QImage fine = renderInstructionsPicture(2.0);
        QCOMPARE(fine.size(), 2 * renderInstructionsPicture(1.0).size());
        QCOMPARE(fine.devicePixelRatio(), 2.0);
        // The same page with twice the pixels: brought back to the page's size it
        // differs from the plain picture only in the finer edges of the glyphs and
        // lines: by 1.5 of 255 on average, where a page moved by one pixel differs by 13.
        const QImage coarse = renderInstructionsPicture(1.0).convertToFormat(QImage::Format_RGB32);
        const QImage back = fine.scaled(coarse.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
        qint64 difference = 0;
        for (int y = 0; y < coarse.height(); ++y)
            for (int x = 0; x < coarse.width(); ++x)
                difference += qAbs(qGray(coarse.pixel(x, y)) - qGray(back.pixel(x, y)));
        const double mean = double(difference) / (coarse.width() * coarse.height());
        QVERIFY2(mean < 5, qPrintable(QString::number(mean)));
    }

    // The abort "X" of the input dialog grows with the screen's density as
    // the other texts do: a bitmap face would keep its 11 device pixels.
    void abortCrossAtDeviceResolution()
    {
        FormDriver d;
        int inkRows = 0;
        d.dialogs.then(DialogScript::inInput([&](TInputMessageForm* w) {
            const QImage shot = w->DelZeileSBtn->grab().toImage();
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (const QColor c = shot.pixelColor(x, y); c.red() > 160 && c.green() < 100 && c.blue() < 100) {
                        ++inkRows;
                        break;
                    }
        }));
        d.input->exec();
        // Bold at 11 pixels stands about 8 pixels tall: 16 device pixels here.
        QVERIFY2(inkRows >= 13, qPrintable(QString::number(inkRows)));
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    TApplication app(argc, argv);
    kuvaro::initPlatform();
    TestHiDpi tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_hidpi.moc"
