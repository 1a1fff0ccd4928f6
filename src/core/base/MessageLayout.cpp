/*
 * Turns a message text into the message dialog's sizes and button places. messageShownText cuts
 * the text, messageMeasuredLines splits the shown text into the lines whose pixel widths the
 * caller measures, and computeMessageLayout turns those widths and the mode into label, client and
 * button geometry. Only the last step depends on measured widths, and it keeps no state between
 * calls.
 */
#include "base/MessageLayout.h"

#include <algorithm>

namespace kuvaro {

QString messageShownText(const QString& text) { return text.left(1000); }

QStringList messageMeasuredLines(const QString& shownText)
{
    QStringList lines = shownText.split(u'\n');
    for (QString& line : lines)
        line.truncate(300);
    return lines;
}

MessageLayout computeMessageLayout(const QList<int>& lineWidths, int mode)
{
    MessageLayout l;
    int widest = 0;
    l.lineUnits = 1;
    for (int w : lineWidths) {
        widest = std::max(widest, w);
        // A line wider than 900 pixels counts as two line units; the starting unit of 1 leaves one
        // extra line. Widths {950, 200} give 1 + 2 + 1 = 4 units, so the label is 68 pixels high
        // and contentWidth is capped at 900.
        l.lineUnits += w > 900 ? 2 : 1;
    }
    // A narrow text still gets a 100-pixel content width: a widest line of 50 gives 66, which is
    // raised to 100.
    l.contentWidth = widest > 900 ? 900 : widest + 16;
    if (l.contentWidth < 100)
        l.contentWidth = 100;

    l.labelWidth = l.contentWidth + 8;
    l.labelHeight = l.lineUnits * MessageLineHeight;
    l.clientWidth = 2 * MessageLabelLeft + l.labelWidth;
    l.clientHeight = MessageLabelTop + l.labelHeight + 48;
    l.buttonTop = l.clientHeight - 40;

    const int half = l.clientWidth / 2;
    // With Ja/Nein the two buttons stand 8 pixels apart, symmetric about the client centre. Any
    // other mode value hides Ja and centres a single OK button.
    if (mode == ModeJaNein) {
        l.jaVisible = true;
        l.neinCaption = QStringLiteral("Nein");
        l.neinLeft = half + 4;
        l.jaLeft = half - MessageButtonWidth - 4;
    } else {
        l.jaVisible = false;
        l.neinCaption = QStringLiteral("OK");
        l.neinLeft = half - MessageButtonWidth / 2;
    }
    return l;
}

} // namespace kuvaro
