// The information dialog: layout, placement, scrolling on the wheel, the reset
// to the top on every showing, the hidden build message and the instructions picture.

#include "shell/Application.h"
#include "widgets/Controls.h"
#include "mainwindow/Main.h"
#include "shell/Startup.h"
#include "common/DialogScript.h"
#include "common/TestMain.h"
#include "dialogs/InstructionsPicture.h"
#include "dialogs/Lizenz.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>
#include <QWheelEvent>

using namespace kuvaro;
using kuvaro::test::DialogScript;

namespace {

// The page is at least 1709 pixels tall, taller when its text needs it; 480 show at a time.
int scrollMaximum() { return instructionsPicture().height() - 480; }

// Sends a vertical-only angle delta to the widget's centre with a zero pixel delta and no
// inversion. sendEvent delivers it synchronously, so the scroll value can be compared right after
// the call returns.
void sendWheel(QWidget* target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// Counts the pixels in the area whose gray value is below 110, as a measure of drawn text. QRect's
// right() and bottom() are the last column and row, so the loops include the edges.
int darkPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 110)
                ++n;
    return n;
}

// Compares only the RGB bits and ignores alpha. It stops at the first match.
bool hasColour(const QImage& image, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

// A band of the instructions page and the heading it starts with.
struct Band
{
    QRect rect;
    // Stays empty for a band without a level-2 heading, as with the banner.
    QString heading;
};

// The bands of the page from top to bottom, found through its layout: each
// table but the last begins one (the banner the header, the others a section
// heading), and a band runs down to the last text above the next. The
// footer, the page's last table, belongs to none.
QList<Band> bands(const QTextDocument& page)
{
    // Position where the page's last child frame starts. Blocks from there on belong to the footer
    // and are not scanned.
    const int footer = page.rootFrame()->childFrames().last()->firstPosition();
    QList<Band> result;
    for (QTextBlock block = page.begin(); block.isValid() && block.position() < footer; block = block.next()) {
        const QRect r = page.documentLayout()->blockBoundingRect(block).toAlignedRect();
        // A block where a table frame begins opens a new band across the full page width. Each
        // later non-empty block pushes that band's bottom down to its own bottom.
        if (const QTextFrame* table = page.frameAt(block.position());
            table != page.rootFrame() && table->firstPosition() == block.position())
            result.append({QRect(0, r.top(), InstructionsWidth, r.height()), QString()});
        else if (block.length() > 1) // not the empty block after a table
            result.last().rect.setBottom(r.bottom());
        // A level-2 heading names the band currently open; a second one in the same band would
        // replace the first.
        if (block.blockFormat().headingLevel() == 2)
            result.last().heading = block.text();
    }
    return result;
}

} // namespace

// One set of forms is made in initTestCase and shared by every test. Each test therefore inherits
// the dialog's last state, except that cleanup hides it if it was left visible.
class TestLizenz : public QObject
{
    Q_OBJECT

    Forms forms;
    // Owned by forms.lizForm and valid for the whole run.
    TLizForm* dlg = nullptr;

    // Shows the dialog without a modal loop, as active window, with its scroll range laid out.
    bool showDialog()
    {
        // show rather than exec, so the test keeps control without a modal loop.
        dlg->show();
        dlg->activateWindow();
        if (!QTest::qWaitForWindowActive(dlg))
            return false;
        // The scroll range is right only after layout, so this waits until the maximum matches the
        // picture and gives false if QTest's default timeout ends first.
        return QTest::qWaitFor([&] { return dlg->ScrollBox1->verticalScrollBar()->maximum() == scrollMaximum(); });
    }

    // Answers the dialogs that come up over the information dialog, which is
    // itself shown modally by the tests.
    void overTheDialog(DialogScript& script)
    {
        script.answerOnly([this](QWidget* w) { return w != dlg; });
    }

    // Whether a mouse press on the red band opened any modal window; one that did is closed again.
    bool pressOpensSomething(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
    {
        DialogScript script;
        overTheDialog(script);
        // A box would be shown inside the press's handling, so it would have been recorded by now.
        QTest::mousePress(dlg->VersionNameLabel, button, modifiers, QPoint(40, 10));
        QTest::mouseRelease(dlg->VersionNameLabel, button, modifiers, QPoint(40, 10));
        // Any window the script saw counts, not only a message box.
        return !script.seen.isEmpty();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Built once, so the main form and the information dialog persist from one test to the
        // next.
        forms = createForms();
        dlg = forms.lizForm.get();
    }

    void cleanup()
    {
        // Closes a dialog that a failing test left open, so the next showDialog starts from a
        // hidden window.
        if (dlg->isVisible())
            dlg->close();
    }

    void layout()
    {
        // Minimum and maximum equal the size, so the dialog cannot be resized.
        QCOMPARE(dlg->size(), QSize(711, 600));
        QCOMPARE(dlg->minimumSize(), QSize(711, 600));
        QCOMPARE(dlg->maximumSize(), QSize(711, 600));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("  Bedienung und Lizenzvereinbarung"));
        QVERIFY(!(dlg->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(dlg->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(dlg->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(dlg->palette().color(QPalette::Window), toQColor(clSilver));

        QCOMPARE(dlg->VersionNameLabel->geometry(), QRect(16, 22, 681, 20));
        QCOMPARE(labelColor(dlg->VersionNameLabel), clRedBand);
        QCOMPARE(labelFontColor(dlg->VersionNameLabel), clWhite);
        QVERIFY(dlg->VersionNameLabel->autoFillBackground());
        QCOMPARE(dlg->VersionNameLabel->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
        QCOMPARE(dlg->VersionNameLabel->font().pixelSize(), 13);
        QCOMPARE(dlg->VersionNameLabel->focusPolicy(), Qt::NoFocus);

        // The area is 480 pixels high, which is the page step and the amount scrollMaximum
        // subtracts.
        QCOMPARE(dlg->ScrollBox1->geometry(), QRect(16, 48, 680, 480));
        QCOMPARE(dlg->ScrollBox1->frameShape(), QFrame::NoFrame);
        QCOMPARE(dlg->ScrollBox1->viewport()->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(dlg->ScrollBox1->focusPolicy() & Qt::TabFocus);
        QCOMPARE(dlg->ScrollBox1->widget(), static_cast<QWidget*>(dlg->Image1));
        // Image1 has the minimum page height here; scrollMaximum uses the drawn picture's height,
        // which can be larger.
        QCOMPARE(dlg->Image1->geometry(), QRect(0, 0, 640, 1709));
        // Drawn on the first showing.
        QVERIFY(dlg->Image1->pixmap().isNull());
        dlg->show();
        // Both sides are converted to RGB32, so a difference in pixel format or alpha alone does
        // not fail.
        QCOMPARE(dlg->Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                 instructionsPicture().convertToFormat(QImage::Format_RGB32));
        dlg->close();

        QCOMPARE(dlg->CloseBtn->geometry(), QRect(296, 551, 97, 25));
        QCOMPARE(dlg->CloseBtn->text(), QStringLiteral("&Schließen"));
        QCOMPARE(dlg->CloseBtn->font().pixelSize(), 13);
    }

    void scrollRangeAndTabOrder()
    {
        QVERIFY(showDialog());
        QScrollBar* bar = dlg->ScrollBox1->verticalScrollBar();
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), scrollMaximum());
        QCOMPARE(bar->pageStep(), 480);
        QVERIFY(!dlg->ScrollBox1->horizontalScrollBar()->isVisible());

        // The close button comes first, the scroll area second, and then round again.
        dlg->CloseBtn->setFocus();
        // QTRY, because focus arrives only once the window system has activated the window.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg->CloseBtn));
        QTest::keyClick(dlg->CloseBtn, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg->ScrollBox1));
        QTest::keyClick(dlg->ScrollBox1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg->CloseBtn));
    }

    void wheel_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("expected");
        // The rows give the rule: the view moves down by minus delta divided by 8, truncated
        // toward zero, and is then clamped to 0 through scrollMaximum(). So -120 moves 15 down, 15
        // moves 1 up, 7 moves nothing, and -240 moves 30.
        QTest::newRow("7 moves nothing") << 300 << 7 << 300;
        QTest::newRow("-7 moves nothing") << 300 << -7 << 300;
        QTest::newRow("notch toward the user: 15 down") << 0 << -120 << 15;
        QTest::newRow("notch away from the user: 15 up") << 300 << 120 << 285;
        QTest::newRow("notch away at the top stays 0") << 0 << 120 << 0;
        QTest::newRow("notch toward at the bottom stays") << scrollMaximum() << -120 << scrollMaximum();
        QTest::newRow("15 truncates to 1") << 300 << 15 << 299;
        QTest::newRow("-15 truncates to -1") << 300 << -15 << 301;
        QTest::newRow("-8 is one pixel") << 300 << -8 << 301;
        QTest::newRow("two notches") << 300 << -240 << 330;
        QTest::newRow("clamped at the top") << 10 << 120 << 0;
        QTest::newRow("clamped at the bottom") << scrollMaximum() - 5 << -120 << scrollMaximum();
        // -100000 would move 12500 pixels, so the value is clamped to the bottom.
        QTest::newRow("far beyond the bottom") << 0 << -100000 << scrollMaximum();
    }

    void wheel()
    {
        QFETCH(int, start);
        QFETCH(int, delta);
        QVERIFY(showDialog());
        QScrollBar* bar = dlg->ScrollBox1->verticalScrollBar();
        bar->setValue(start);
        // Confirms the start value was inside the range, so a clamped start cannot fake the
        // result.
        QCOMPARE(bar->value(), start);
        // Only the dialog's rule moves the view: the scroll area's own wheel
        // handling would move it by three lines as well.
        sendWheel(dlg->ScrollBox1->viewport(), delta);
        QTEST(bar->value(), "expected");
    }

    void wheelOverTheScrollBarFollowsTheSameRule()
    {
        QVERIFY(showDialog());
        QScrollBar* bar = dlg->ScrollBox1->verticalScrollBar();
        bar->setValue(100);
        // Over the scroll bar the same rule holds: 100 plus 15.
        sendWheel(bar, -120);
        QCOMPARE(bar->value(), 115);
        // On the scroll area's frame too: 15 back up to 100.
        sendWheel(dlg->ScrollBox1, 120);
        QCOMPARE(bar->value(), 100);
    }

    void wheelElsewhereScrollsNothing()
    {
        QVERIFY(showDialog());
        QScrollBar* bar = dlg->ScrollBox1->verticalScrollBar();
        bar->setValue(100);
        // Wheel events on the band, the close button or the dialog body leave the view at 100.
        sendWheel(dlg->VersionNameLabel, -120);
        sendWheel(dlg->CloseBtn, -120);
        sendWheel(dlg, -120);
        QCOMPARE(bar->value(), 100);
    }

    void infoButtonOpensAtTheTopWithFocusOnTheScrollArea()
    {
        // Overwritten first, so the showing must set the title and band text itself.
        dlg->setWindowTitle(QStringLiteral("anders"));
        dlg->VersionNameLabel->setText(QStringLiteral("anders"));
        QScrollBar* bar = dlg->ScrollBox1->verticalScrollBar();
        // Run twice: after the first run scrolls to 150 and closes, the second showing must start
        // at 0 again.
        for (int run = 0; run < 2; ++run) {
            bool answered = false;
            QString title, band;
            int startValue = -1, scrolledValue = -1;
            bool laidOut = false;
            QWidget* focus = nullptr;
            DialogScript script;
            // Acts on any window shown; windows other than the information dialog are passed over.
            script.then([&](QWidget* w) {
                if (w != dlg)
                    return;
                answered = true;
                title = dlg->windowTitle();
                band = dlg->VersionNameLabel->text();
                startValue = bar->value();
                focus = dlg->focusWidget();
                // Scroll down before closing; the next showing starts at the top again.
                laidOut = QTest::qWaitFor([&] { return bar->maximum() == scrollMaximum(); });
                // Ten notches of -120 at 15 each make 150, well within a range of at least 1229.
                for (int i = 0; i < 10; ++i)
                    sendWheel(dlg->ScrollBox1->viewport(), -120);
                scrolledValue = bar->value();
                QTest::mouseClick(dlg->CloseBtn, Qt::LeftButton);
            });
            // Returns after the script has closed the dialog, so answered and the captured values
            // are checked afterwards.
            forms.mainForm->InfoSBtnClick();
            QVERIFY(answered);
            QVERIFY(!dlg->isVisible());
            QCOMPARE(title, QStringLiteral("  Bedienung und Lizenzvereinbarung"));
            QCOMPARE(band, applicationTitle());
            QCOMPARE(band, QStringLiteral("  Kuvaro  26.01 "));
            QCOMPARE(startValue, 0);
            QCOMPARE(focus, static_cast<QWidget*>(dlg->ScrollBox1));
            QVERIFY(laidOut);
            QCOMPARE(scrolledValue, 150);
        }
    }

    void showingResetsToTheTop()
    {
        QVERIFY(showDialog());
        QScrollBar* bar = dlg->ScrollBox1->verticalScrollBar();
        dlg->CloseBtn->setFocus();
        bar->setValue(900);
        dlg->close();
        QVERIFY(showDialog());
        // The scroll area gets the focus on showing, although the close button held it before the
        // close.
        QCOMPARE(bar->value(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg->ScrollBox1));
    }

    void firstShowingCentredLaterWhereItWasLast()
    {
        // A separate dialog rather than the shared one, so this showing really is its first.
        TLizForm fresh(QStringLiteral("stamp"));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        // Centred by integer division: an area 1920 wide at x 0 gives x = (1920 - 711) / 2 = 604.
        QCOMPARE(fresh.pos(), QPoint(area.x() + (area.width() - 711) / 2, area.y() + (area.height() - 600) / 2));
        // As if the user had dragged it by its title bar.
        fresh.move(area.x() + 37, area.y() + 21);
        fresh.close();
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        QCOMPARE(fresh.pos(), QPoint(area.x() + 37, area.y() + 21));
        fresh.close();
    }

    void escapeDoesNotCloseButTheAccessKeyDoes()
    {
        QVERIFY(showDialog());
        // Escape is ignored, while Alt+S triggers the mnemonic of the &Schließen button.
        QTest::keyClick(dlg->ScrollBox1, Qt::Key_Escape);
        QVERIFY(dlg->isVisible());
        QTest::keyClick(dlg->ScrollBox1, Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(!dlg->isVisible());
    }

    void buildMessage_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("modifiers");
        // This test program carries no version information, so ReadVersionText
        // leaves the text as it stands.
        QTest::newRow("no version read yet") << QString() << int(Qt::ShiftModifier);
        QTest::newRow("version kept") << QStringLiteral("32.2.0.0") << int(Qt::ShiftModifier);
        QTest::newRow("further keys do not matter")
            << QStringLiteral("26.1.0.0") << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    }

    void buildMessage()
    {
        QFETCH(QString, version);
        QFETCH(int, modifiers);
        dlg->VersionNameLabel->setText(applicationTitle());
        QVERIFY(showDialog());
        // Set after showDialog; the message must carry exactly this text.
        dlg->VersionText = version;

        QString text, title;
        int buttons = -1;
        QMessageBox::StandardButtons standard;
        QPoint centreOffset;
        DialogScript script;
        overTheDialog(script);
        // Captures the details of any message box and answers every window with OK; the count
        // check below keeps it to one window.
        script.then([&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                text = box->text();
                title = box->windowTitle();
                buttons = int(box->buttons().size());
                standard = box->standardButtons();
                // Distance of the box's centre from the centre of its screen's available area; up
                // to one pixel is allowed for odd sizes.
                centreOffset = box->frameGeometry().center() - box->screen()->availableGeometry().center();
            }
            DialogScript::okMessageBox()(w);
        });
        // The right button with Shift opens the build message, and extra modifiers do not matter.
        // The point lies inside the band.
        QTest::mousePress(dlg->VersionNameLabel, Qt::RightButton, Qt::KeyboardModifiers(modifiers), QPoint(40, 10));
        QTest::mouseRelease(dlg->VersionNameLabel, Qt::RightButton, Qt::KeyboardModifiers(modifiers),
                            QPoint(40, 10));
        QCOMPARE(script.seen.size(), 1);

        // "Build", the main form's BuildStamp, a space and VersionText, so an empty VersionText
        // leaves a trailing space.
        QCOMPARE(text, QStringLiteral("Build ") + forms.mainForm->BuildStamp + QStringLiteral(" ") + version);
        QVERIFY(forms.mainForm->BuildStamp.startsWith(QStringLiteral("  Kuvaro  26.01 ")));
        QCOMPARE(title, applicationTitle());
        QCOMPARE(buttons, 1);
        QCOMPARE(standard, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY2(qAbs(centreOffset.x()) <= 1 && qAbs(centreOffset.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(centreOffset.x()).arg(centreOffset.y())));
        // Showing the box leaves VersionText and the dialog unchanged.
        QCOMPARE(dlg->VersionText, version);
        QVERIFY(dlg->isVisible());
    }

    void otherPressesShowNothing_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        // The right button needs Shift. Right alone, right with Ctrl, left or middle with Shift,
        // and a plain left press open nothing.
        QTest::newRow("right without Shift") << int(Qt::RightButton) << int(Qt::NoModifier);
        QTest::newRow("right with Ctrl") << int(Qt::RightButton) << int(Qt::ControlModifier);
        QTest::newRow("left with Shift") << int(Qt::LeftButton) << int(Qt::ShiftModifier);
        QTest::newRow("middle with Shift") << int(Qt::MiddleButton) << int(Qt::ShiftModifier);
        QTest::newRow("left alone") << int(Qt::LeftButton) << int(Qt::NoModifier);
    }

    void otherPressesShowNothing()
    {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QVERIFY(showDialog());
        QVERIFY(!pressOpensSomething(Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers)));
        // The probe itself works: the gesture does open the box.
        QVERIFY(pressOpensSomething(Qt::RightButton, Qt::ShiftModifier));
    }

    void pressWithRightButtonHeldCounts()
    {
        // A left press while the right button is already held, with Shift: both are held.
        QVERIFY(showDialog());
        DialogScript script;
        overTheDialog(script);
        script.then(DialogScript::okMessageBox());
        // The changed button is Left, but the held buttons include Right. The box is still
        // expected, so the check follows the held buttons plus Shift.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 10), dlg->VersionNameLabel->mapToGlobal(QPointF(40, 10)),
                          Qt::LeftButton, Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier);
        QApplication::sendEvent(dlg->VersionNameLabel, &press);
        QCOMPARE(script.seen.size(), 1);
        // The message prints the recorded entry if it does not start with "box: ".
        QVERIFY2(script.seen.first().startsWith(QStringLiteral("box: ")), qPrintable(script.seen.first()));
    }

    // ------------------------------------------------- the instructions picture

    void pictureSizeAndBands()
    {
        // The height follows the text and is bounded only from below by InstructionsHeight.
        const int height = renderInstructionsPicture().height();
        QVERIFY(height >= InstructionsHeight);
        QCOMPARE(renderInstructionsPicture().size(), QSize(640, height));
        QCOMPARE(instructionsPicture().size(), QSize(640, height));
        // The sections fit above the footer, which ends with the picture.
        const auto page = instructionsDocument();
        // The picture is as tall as the document, rounded up.
        QCOMPARE(qCeil(page->size().height()), height);
        const QList<Band> parts = bands(*page);
        QStringList headings;
        int bottom = -1;
        for (const Band& part : parts) {
            headings << part.heading;
            // Bands come in page order without overlap, and each is more than 60 pixels tall.
            QVERIFY(part.rect.top() > bottom);
            QVERIFY(part.rect.height() > 60);
            bottom = part.rect.bottom();
        }
        // More than 30 pixels remain below the last band, which is where the footer lies.
        QVERIFY(bottom < height - 30);
        // Seven bands: the banner without a heading, then six named sections.
        QCOMPARE(headings, QStringList({QString(), QStringLiteral("Installation"), QStringLiteral("Grenzen"),
                                        QStringLiteral("Bedienung"), QStringLiteral("Beispiel"),
                                        QStringLiteral("Ergebnisse"), QStringLiteral("Nutzungsbedingungen")}));
    }

    void pictureHasTextInEveryBand()
    {
        const QImage picture = renderInstructionsPicture();
        const QList<Band> parts = bands(*instructionsDocument());
        for (const Band& band : parts) {
            const QRect part = band.rect;
            const int dark = darkPixels(picture, part);
            // Several lines of text, not a blank band.
            QVERIFY2(dark > 1500, qPrintable(QStringLiteral("%1: %2 dark pixels").arg(band.heading).arg(dark)));
            // Text runs over most of the width, so it is not one picture only.
            const QRect leftHalf(part.left(), part.top(), part.width() / 2, part.height());
            const QRect rightHalf(part.left() + part.width() / 2, part.top(), part.width() / 2, part.height());
            // The band is split at half the page width, and each half must hold over 300 dark
            // pixels.
            QVERIFY(darkPixels(picture, leftHalf) > 300);
            QVERIFY(darkPixels(picture, rightHalf) > 300);
        }
    }

    void pictureHeaderShowsTheLogo()
    {
        const QImage picture = renderInstructionsPicture();
        // The logo's red polyline shows up left of the product name, in the 64
        // pixels the header band begins with (above the red line under the banner).
        const int top = bands(*instructionsDocument()).first().rect.top();
        // Reddish means red above 150 with green and blue below 90. Pixels are counted in the
        // band's first 100 columns.
        int reddish = 0;
        for (int y = top; y < top + 64; ++y)
            for (int x = 0; x < 100; ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                    ++reddish;
            }
        QVERIFY(reddish > 30);
    }

    void exampleDiagramShowsTheCalibrationCrosses()
    {
        const QImage picture = renderInstructionsPicture();
        const QList<Band> parts = bands(*instructionsDocument());
        // The fifth band, the "Beispiel" section in the heading order pictureSizeAndBands checks.
        const QRect example = parts[4].rect;
        QVERIFY(hasColour(picture, example, toQRgb(clGreen)));
        QVERIFY(hasColour(picture, example, toQRgb(clMaroon)));
        QVERIFY(hasColour(picture, example, toQRgb(clBlue)));
        // Those colours belong to the diagram only.
        for (int i : {0, 1, 2, 3, 5, 6})
            QVERIFY(!hasColour(picture, parts[i].rect, toQRgb(clGreen)));
    }
};

KUVARO_TEST_MAIN(TestLizenz)
#include "tst_lizenz.moc"
