// "Fläche berechnen"

#include "mainwindow/Main.h"
#include "dialogs/Zeigenachricht.h"
#include "results/Area.h"

using namespace kuvaro;

void TMainForm::BerechneSBtnClick()
{
    const int n = PointRowCount();
    if (n < 2) {
        ZeigeNachrichtForm->ShowMessageText(
            QStringLiteral("Für eine Flächenberechnung sind mind. 2 digitalisierte Punkte erforderlich !"));
        return;
    }
    // The area of the full-precision values, shown with the digits in which
    // it equals what a spreadsheet computes from the file's texts.
    QList<QPointF> values;
    QList<XYText> texts;
    values.reserve(n);
    texts.reserve(n);
    for (int i = 0; i < n; ++i) {
        values.append(PointValues(i));
        texts.append({PointFileText(i, ColX), PointFileText(i, ColY)});
    }
    ZeigeNachrichtForm->ShowMessageText(areaMessage(areaFigure(values, texts)));
}
