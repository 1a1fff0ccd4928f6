// The message dialog's size and button places from the measured line widths.

#include "common/CoreTestMain.h"
#include "base/MessageLayout.h"

#include <QTest>

using namespace kuvaro;

// Each test pins one pure helper with fixed numbers, so a change to the layout arithmetic shows up
// as a changed row rather than as a visibly shifted dialog.
class TestMessageLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows follow fixed steps. The content is the widest line plus 16, at least 100; wider
    // lines cap at 900. The label adds 8 to the width and is 17 high per line. The client adds 32
    // and 64 to the label. The button top is the label height plus 24. Example: 480 gives 496, 504
    // by 34, 536 by 98 and a button top of 58.
    void layout_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("content");
        QTest::addColumn<QSize>("label");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("buttonTop");
        QTest::addColumn<int>("neinLeft");
        QTest::addColumn<int>("jaLeft");

        // A zero width would give a content of 16, so the floor of 100 takes over. In OK mode the
        // single button's left is 140/2 - 37 = 33. The jaLeft of -1 in OK rows is never compared.
        QTest::newRow("empty text, OK") << QList<int>{0} << int(ModeOk) << 100 << QSize(108, 34) << QSize(140, 98)
                                        << 58 << 33 << -1;
        QTest::newRow("480 line, OK") << QList<int>{480} << int(ModeOk) << 496 << QSize(504, 34) << QSize(536, 98)
                                      << 58 << 231 << -1;
        // The two buttons sit 4 pixels either side of the middle. The middle is 536/2 = 268, so
        // Nein starts at 272. Ja starts at 268 - 4 - 75 = 189, since the check below makes 272 -
        // 189 - MessageButtonWidth equal 8.
        QTest::newRow("480 line, Ja/Nein") << QList<int>{480} << int(ModeJaNein) << 496 << QSize(504, 34)
                                           << QSize(536, 98) << 58 << 272 << 189;
        // Only the wider line sets the width: 300 + 16 = 316. Two lines make the label 51 high and
        // push the buttons down by 17, to 75.
        QTest::newRow("two lines") << QList<int>{200, 300} << int(ModeOk) << 316 << QSize(324, 51) << QSize(356, 115)
                                   << 75 << 141 << -1;
        // Wider than 900: the content is 900 and the line counts twice.
        QTest::newRow("wide line") << QList<int>{1200} << int(ModeOk) << 900 << QSize(908, 51) << QSize(940, 115)
                                   << 75 << 433 << -1;
        // 885 to 900 give more than the 900 a wider line gets.
        QTest::newRow("line of 900") << QList<int>{900} << int(ModeJaNein) << 916 << QSize(924, 34) << QSize(956, 98)
                                     << 58 << 482 << 399;
        // The floor of 100 applies although two lines are given. With a client of 140, Ja starts
        // at 70 - 4 - 75 = -9, and the row pins that value as it stands.
        QTest::newRow("narrow, content floor") << QList<int>{50, 10} << int(ModeJaNein) << 100 << QSize(108, 51)
                                               << QSize(140, 115) << 75 << 74 << -9;
        // A client of 157 gives 78 when halved, minus 37, which is 41. The dropped half pixel goes
        // to the left.
        QTest::newRow("odd client width") << QList<int>{101} << int(ModeOk) << 117 << QSize(125, 34)
                                          << QSize(157, 98) << 58 << 41 << -1;
    }
    void layout()
    {
        QFETCH(QList<int>, widths);
        QFETCH(int, mode);
        QFETCH(int, jaLeft);
        // jaLeft is fetched before the call only because QFETCH declares a local. The order of the
        // fetches does not affect the result.
        const MessageLayout l = computeMessageLayout(widths, mode);
        QFETCH(int, content);
        QCOMPARE(l.contentWidth, content);
        QFETCH(QSize, label);
        QCOMPARE(QSize(l.labelWidth, l.labelHeight), label);
        QFETCH(QSize, client);
        QCOMPARE(QSize(l.clientWidth, l.clientHeight), client);
        QFETCH(int, buttonTop);
        QCOMPARE(l.buttonTop, buttonTop);
        QFETCH(int, neinLeft);
        QCOMPARE(l.neinLeft, neinLeft);
        // Ja shows only in ModeJaNein. In that mode the right button reads Nein; otherwise it is
        // the single OK button.
        QCOMPARE(l.jaVisible, mode == ModeJaNein);
        QCOMPARE(l.neinCaption, mode == ModeJaNein ? QStringLiteral("Nein") : QStringLiteral("OK"));
        // jaLeft is compared only when Ja is shown, so the -1 placeholders in the OK rows never
        // take part.
        if (l.jaVisible) {
            QCOMPARE(l.jaLeft, jaLeft);
            // Eight pixels apart, symmetric about the middle (up to the dropped half pixel).
            QCOMPARE(l.neinLeft - (l.jaLeft + MessageButtonWidth), 8);
        }
    }

    // Only '\n' splits lines. A null text still yields one empty line, and a trailing line feed
    // yields a last empty line that the layout counts as a full line.
    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QString() << QStringList{QString()};
        QTest::newRow("one") << "Hallo" << QStringList{"Hallo"};
        QTest::newRow("two") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("trailing line feed") << "a\n" << QStringList{"a", ""};
        QTest::newRow("carriage return is a character") << "a\r\nb" << QStringList{"a\r", "b"};
    }
    void lines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        // The lines are taken from the shown text, so the cut to 1000 characters happens before
        // the split.
        QCOMPARE(messageMeasuredLines(messageShownText(text)), lines);
    }

    // Two separate limits apply: the whole shown text stops at 1000 characters, and each line is
    // measured only up to 300 characters. The 400-character line shrinks while the 10-character
    // one stays whole.
    void longTextsAreCut()
    {
        const QString text = QString(1200, u'a');
        QCOMPARE(messageShownText(text).size(), 1000);
        const QStringList lines = messageMeasuredLines(QString(400, u'b') + u'\n' + QString(10, u'c'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].size(), 300); // only the first 300 characters are measured
        QCOMPARE(lines[1].size(), 10);
    }

    void trailingLineFeedAddsALine()
    {
        // {100} and {100, 0} are the widths that "a" and "a\n" would yield. The empty second line
        // adds no width but does add height.
        const MessageLayout one = computeMessageLayout({100}, ModeOk);
        const MessageLayout two = computeMessageLayout({100, 0}, ModeOk);
        // The difference is exactly one MessageLineHeight, which matches the 17-pixel steps in the
        // layout rows.
        QCOMPARE(two.labelHeight - one.labelHeight, MessageLineHeight);
    }
};

// The macro supplies main() for this QObject test, and the .moc include compiles the slots
// declared in this file.
KUVARO_CORE_TEST_MAIN(TestMessageLayout)
#include "tst_messagelayout.moc"
