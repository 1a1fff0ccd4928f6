/*
 * Picks the screen that sizes the main window, then derives the stretched parts from 90 % of that
 * screen. The stretched parts are the picture frame, the toolbar width and the point list height;
 * the design positions in the header anchor them.
 */
#include "base/WindowSizing.h"

namespace kuvaro {

QSize sizingScreen(const QList<QSize>& monitors, QSize primary)
{
    if (monitors.size() < 2)
        return primary;
    return monitors.first();
}

MainWindowGeometry mainWindowGeometry(QSize screen)
{
    const double factor = 0.9;
    MainWindowGeometry g;
    // Truncated toward zero. For 1920×1080 this gives outer 1728×972 and panel1 1490×807;
    // panel4Width is then 214 + 1490 − 8 = 1696 and listViewHeight is 109 + 807 − 446 = 470.
    g.outer = QSize(int(screen.width() * factor), int(screen.height() * factor));
    g.panel1 = QSize(g.outer.width() - Panel1Left - 24, g.outer.height() - Panel1Top - 56);
    g.panel4Width = Panel1Left + g.panel1.width() - Panel4Left;
    g.listViewHeight = Panel1Top + g.panel1.height() - ListView1Top;
    return g;
}

} // namespace kuvaro
