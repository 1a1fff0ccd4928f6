// The digitizing state: the full reset, the "Reset all" button and the point
// list, the only store of captured points.

#include "mainwindow/Main.h"
#include "calibration/DiagramNumbers.h"
#include "widgets/PictureView.h"
#include "widgets/TImage.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QToolButton>

#include <cmath>

using namespace kuvaro;

void TMainForm::ResetDigitizing()
{
    ++m_resets;
    Xo = X1 = Yo = Y1 = -1;
    X1y = Y1x = -1;
    CalibStep = 0;
    PointCount = 0;
    FactorsValid = false;
    // The axes' settings belong to the calibration: back to the two differences.
    Conversion = AxisConversion();
    XScale = YScale = AxisScale::Linear;
    XoValueText.clear();
    YoValueText.clear();
    TiltCorrection = false;
    ClearPointList();
    for (QLabel* l : {XoLabel, YoLabel, X1Label, Y1Label})
        setLabelColor(l, clRestingLabel);
    for (QLabel* l : {XoLabel, YoLabel, X1Label, Y1Label, XdiffLabel, YdiffLabel, XfaktLabel, YfaktLabel, xyAktLabel})
        l->clear();
    for (QLabel* l : {XfaktLabel, YfaktLabel, Label6, Label7})
        l->setToolTip(QString());
    Label6->setText(QStringLiteral("X"));
    Label7->setText(QStringLiteral("Y"));
    GitterSBtn->setChecked(false);
    UpdateGrid();
    RestoreWorkingBitmap();
    setLabelColor(LinienFarbeLabel, clBlack);
}

void TMainForm::ResetAllesSBtnClick()
{
    ResetDigitizing();
    if (!PictureEmpty())
        ShowPrompt();
}

int TMainForm::PointRowCount() const { return ListModel->rowCount(); }

QString TMainForm::PointCell(int row, PointColumn column) const
{
    const QStandardItem* item = ListModel->item(row, column);
    return item ? item->text() : QString();
}

QString TMainForm::PointCell(int row, HiddenColumn column) const
{
    const QStandardItem* item = ListModel->item(row, column);
    return item ? item->text() : QString();
}

void TMainForm::AppendPointRow(const PointRow& row)
{
    AppendPointRow(row, QPointF(NAN, NAN), QPointF(NAN, NAN));
}

void TMainForm::AppendPointRow(const PointRow& row, QPointF values, QPointF position)
{
    // A hidden cell stays empty for what is not known: the row's own texts then stand.
    auto full = [](double v) { return std::isnan(v) ? QString() : QString::number(v, 'g', 17); };
    const QString hidden[] = {full(values.x()), full(values.y()), full(position.x()), full(position.y())};
    QList<QStandardItem*> items;
    for (const QString* text : {&row.nr, &row.x, &row.y, &row.ix, &row.iy, &row.linecol, &hidden[0], &hidden[1],
                                &hidden[2], &hidden[3]}) {
        auto* item = new QStandardItem(*text);
        item->setEditable(false);
        item->setDropEnabled(false);
        items.append(item);
    }
    items.first()->setEditable(true); // the number can be edited in place
    ListModel->appendRow(items);
}

QPointF TMainForm::PointValues(int row) const
{
    auto value = [&](HiddenColumn hidden, PointColumn text) {
        bool ok = false;
        const double v = PointCell(row, hidden).toDouble(&ok);
        return ok ? v : parseCommaNumber(PointCell(row, text)).value_or(NAN);
    };
    return {value(ColXValue, ColX), value(ColYValue, ColY)};
}

QString TMainForm::PointFileText(int row, PointColumn column) const
{
    const QString text = PointCell(row, column);
    bool ok = false;
    const double v = PointCell(row, column == ColX ? ColXValue : ColYValue).toDouble(&ok);
    // The value in the decimals the list shows; a text too long for the
    // file's field in a shorter form of the same number.
    return ok ? fileNumberText(v, shownDecimals(text)) : text;
}

void TMainForm::RemoveLastPointRow()
{
    if (ListModel->rowCount() > 0)
        ListModel->removeRow(ListModel->rowCount() - 1);
}

void TMainForm::ClearPointList() { ListModel->removeRows(0, ListModel->rowCount()); }
