// "Ergebnis speichern"

#include "mainwindow/Main.h"
#include "dialogs/Zeigenachricht.h"
#include "results/CsvFile.h"

#include <QFileDialog>
#include <QFileInfo>

using namespace kuvaro;

void TMainForm::ErgSpeichernSBtnClick()
{
    // A cancelled save changes nothing: points not saved stay unsaved, and
    // closing still asks for them.
    SavePoints();
}

TMainForm::SaveOutcome TMainForm::SavePoints()
{
    const int n = PointRowCount();
    if (n == 0) {
        ZeigeNachrichtForm->ShowMessageText(QStringLiteral("Die Koordinaten-Liste ist leer !"));
        return SaveOutcome::Empty;
    }

    if (!SaveDialog1) {
        SaveDialog1 = new QFileDialog(this);
        SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
        SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
        SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
        SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog1->setFileMode(QFileDialog::AnyFile);
    }
    SaveDialog1->setWindowTitle(QStringLiteral("Speichern als"));
    SaveDialog1->setNameFilter(QStringLiteral("csv files (*.csv)"));
    SaveDialog1->setDefaultSuffix(QStringLiteral("csv"));
    // The dialog proposes the file of the previous confirmed save of this run,
    // else one named after the picture, beside it.
    if (!m_lastSavePath.isEmpty()) {
        SaveDialog1->selectFile(m_lastSavePath);
    } else if (!m_picturePath.isEmpty()) {
        const QFileInfo picture(m_picturePath);
        SaveDialog1->setDirectory(picture.absolutePath());
        SaveDialog1->selectFile(picture.absoluteDir().filePath(picture.completeBaseName() + QStringLiteral(".csv")));
    }

    if (execFileDialog(SaveDialog1) != QDialog::Accepted)
        return SaveOutcome::Cancelled;
    const QStringList chosen = SaveDialog1->selectedFiles();
    const QString path = chosen.isEmpty() ? QString() : chosen.first();
    if (!path.isEmpty())
        m_lastSavePath = path;

    QList<CsvPoint> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i)
        points.append({PointCell(i, ColNr), PointFileText(i, ColX), PointFileText(i, ColY)});
    ResultLines = buildResultLines(points);

    if (path.isEmpty() || QFileInfo(path).fileName().isEmpty()) {
        ZeigeNachrichtForm->ShowMessageText(QStringLiteral("Das Speichern des Ergebnisses wurde abgebrochen !"));
        return SaveOutcome::Cancelled;
    }
    // A failure here goes to the error box and leaves PointsUnsaved as it is.
    writeResultFile(path, encodeResultFile(ResultLines));
    PointsUnsaved = 0;
    ZeigeNachrichtForm->ShowMessageText(QStringLiteral("Die Grafik-Koordinaten wurden als CSV-Datei %1 gespeichert !")
                                            .arg(QFileInfo(path).fileName()));
    return SaveOutcome::Saved;
}
