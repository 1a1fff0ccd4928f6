// The three calibration presses with the right button, the axes' settings,
// the conversion and the live read-out in diagram values.

#include "mainwindow/Main.h"
#include "calibration/AxisEntry.h"
#include "calibration/CalibrationMath.h"
#include "calibration/DiagramNumbers.h"
#include "calibration/Grid.h"
#include "calibration/Guidance.h"
#include "dialogs/Inputmessage.h"
#include "dialogs/Zeigenachricht.h"
#include "widgets/PictureView.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QToolButton>

#include <cmath>
#include <tuple>

using namespace kuvaro;

namespace {

void markLabel(QLabel* label, TColor background, double value)
{
    setLabelFontColor(label, clWhite);
    setLabelColor(label, background);
    // Whole view units, as the fit shows them.
    label->setText(QString::number(qRound(value)));
}

const QString PromptAxes = QStringLiteral("  Gib Nullpunktwerte und Differenzen ein, logarithmisch beide Werte !");

AxisEntry axisEntry(AxisScale scale, const QString& originText, const QString& farText)
{
    AxisEntryForm form = AxisEntryForm::Difference;
    if (scale == AxisScale::Logarithmic)
        form = AxisEntryForm::TwoValues;
    else if (!originText.isEmpty())
        form = AxisEntryForm::OriginAndDifference;
    return {scale, form, originText, farText};
}

bool zeroOrEmpty(const QString& text) { return text.isEmpty() || parseCommaNumber(text) == 0.0; }

// What the settings dialog may change, to see whether it did and to go back.
struct AxesSettings
{
    AxisScale xScale, yScale;
    QString xo, yo, xdiff, ydiff;
    bool tilt;
    friend bool operator==(const AxesSettings&, const AxesSettings&) = default;
};

} // namespace

DigitizingSituation TMainForm::Situation() const { return {!PictureEmpty(), CalibStep, FactorsValid}; }

void TMainForm::ShowPrompt() { Label4->setText(guidance(Situation()).prompt); }

bool TMainForm::AxesAtDefaults() const
{
    return XScale == AxisScale::Linear && YScale == AxisScale::Linear && zeroOrEmpty(XoValueText) &&
           zeroOrEmpty(YoValueText) && !TiltCorrection;
}

void TMainForm::Image1MouseDown(Qt::MouseButton /*button*/, Qt::MouseButtons held, int x, int y)
{
    Image1->Canvas.PenWidth = 1;
    if (PictureEmpty())
        return;
    // The set of buttons held decides, not the button that went down.
    if (held & Qt::RightButton) {
        if (!CalibrationPress(x, y))
            return;
    }
    if (held & Qt::LeftButton)
        CapturePoint(x, y);
}

bool TMainForm::CalibrationPress(int x, int y)
{
    MarkerIx = ViewToPixel(x);
    MarkerIy = ViewToPixel(y);
    switch (guidance(Situation()).right) {
    case RightPress::Ignore:
        return true;
    case RightPress::TakeOrigin:
        Xo = x;
        Yo = y;
        Image1->Canvas.PenColor = clGreen;
        DrawCalibrationCross(x, y);
        markLabel(XoLabel, clGreen, Xo);
        markLabel(YoLabel, clGreen, Yo);
        break;
    case RightPress::TakeX1:
        // A far X point straight above or below the origin would give a
        // factor of 0; with the tilt correction only the origin itself would.
        if (x == Xo && (!TiltCorrection || y == Yo)) {
            ZeigeNachrichtForm->ShowMessageText(
                QStringLiteral("x1 liegt senkrecht über oder unter dem Nullpunkt – erfasse x1 weiter rechts oder links"));
            return true;
        }
        X1 = x;
        X1y = y;
        Image1->Canvas.PenColor = clMaroon;
        DrawCalibrationCross(x, y);
        markLabel(X1Label, clMaroon, X1);
        break;
    case RightPress::TakeY1:
        if (y == Yo && (!TiltCorrection || x == Xo)) {
            ZeigeNachrichtForm->ShowMessageText(
                QStringLiteral("y1 liegt auf der Höhe des Nullpunkts – erfasse y1 weiter oben oder unten"));
            return true;
        }
        Y1x = x;
        Y1 = y;
        Image1->Canvas.PenColor = clBlue;
        DrawCalibrationCross(x, y);
        markLabel(Y1Label, clBlue, Y1);
        Label4->clear();
        break;
    case RightPress::AskDifferences:
    case RightPress::Recalibrate:
        break;
    }
    ++CalibStep;
    if (CalibStep <= 2)
        ShowPrompt();
    if (CalibStep <= 3)
        UpdateMagnifier(x, y);
    if (CalibStep < 3)
        return true;
    // Differences already in the labels are used as they stand (also those
    // given in the axes' settings before the points); the dialog comes when
    // one is missing or unusable.
    int faulty = 0;
    if (!XdiffLabel->text().isEmpty() && !YdiffLabel->text().isEmpty()) {
        faulty = ComputeFactors();
        if (faulty == 0)
            return true;
        if (faulty <= 2)
            (faulty == 1 ? XdiffLabel : YdiffLabel)->clear();
    }
    return AskDifferences(faulty);
}

bool TMainForm::AskDifferences(int focus, bool wide)
{
    TInputMessageForm* d = InputMessageForm;
    d->XdiffText = XdiffLabel->text();
    d->YdiffText = YdiffLabel->text();
    d->XoText = XoValueText;
    d->YoText = YoValueText;
    d->XLog = XScale == AxisScale::Logarithmic;
    d->YLog = YScale == AxisScale::Logarithmic;
    d->Tilt = TiltCorrection;
    d->FocusEdit = focus;
    d->LeanText.clear();
    if (CalibStep >= 3) {
        const AxisConversion points({Xo, Yo}, {X1, X1y}, {Y1x, Y1}, {}, {});
        d->LeanText = leanText(Axis::X, points.leanDegrees(Axis::X)) + QStringLiteral(", ") +
                      leanText(Axis::Y, points.leanDegrees(Axis::Y));
    }
    for (;;) {
        d->Wide = wide || !AxesAtDefaults();
        Label4->setText(d->Wide ? PromptAxes
                                : QStringLiteral("  Gib zur Kalibrierung die X- und Y-Differenz zum Nullpunkt ein !"));
        const QRect outer = frameGeometry();
        d->move(outer.left() + Label4->x() + Label4->width() / 2, outer.top() + Label4->y() + 100);
        const int resets = m_resets;
        const int result = d->exec();
        setLabelColor(XdiffLabel, clRestingLabel);
        setLabelColor(YdiffLabel, clRestingLabel);
        // The dialog's abort ran "Reset all" meanwhile: this press is over.
        if (m_resets != resets)
            return false;
        if (d->Wide && result != QDialog::Accepted) {
            // The wider form closed without "Übernehmen": nothing is taken.
            ShowPrompt();
            return true;
        }
        if (d->Wide) {
            XScale = d->XLog ? AxisScale::Logarithmic : AxisScale::Linear;
            YScale = d->YLog ? AxisScale::Logarithmic : AxisScale::Linear;
            XoValueText = d->XoText;
            YoValueText = d->YoText;
            TiltCorrection = d->Tilt;
        }
        XdiffLabel->setText(d->XdiffText);
        YdiffLabel->setText(d->YdiffText);
        if (XdiffLabel->text().isEmpty() || YdiffLabel->text().isEmpty()) {
            // Closed by the window system: the next right press opens the dialog again.
            FactorsValid = false;
            ShowPrompt();
            return true;
        }
        int faulty = 0;
        if (CalibStep >= 3) {
            faulty = ComputeFactors();
        } else {
            // Settings given before the three points: checked now, used at the third press.
            AxisValues values[2];
            faulty = CheckAxisEntries(values);
            if (faulty == 0)
                ShowPrompt();
        }
        if (faulty == 0)
            return true;
        // Straight back to the input, the usable entries kept, the faulty one emptied.
        QString* held[] = {&d->XdiffText, &d->YdiffText, &d->XoText, &d->YoText};
        held[faulty - 1]->clear();
        d->FocusEdit = faulty;
        wide = d->Wide;
    }
}

int TMainForm::ComputeFactors()
{
    // A conversion of an earlier calibration is never used, also not after a failed reading.
    FactorsValid = false;
    Conversion = AxisConversion();
    AxisValues values[2];
    if (const int faulty = CheckAxisEntries(values))
        return faulty;
    Xdiff = parseCommaNumber(XdiffLabel->text()).value_or(0.0);
    Ydiff = parseCommaNumber(YdiffLabel->text()).value_or(0.0);
    const AxisConversion conversion({Xo, Yo}, {X1, X1y}, {Y1x, Y1}, values[0], values[1], TiltCorrection);
    if (!conversion.valid()) {
        // The two differences alone can fail only by a difference too small for its distance.
        ZeigeNachrichtForm->ShowMessageText(AxesAtDefaults() && conversion.fault() == AxisConversion::Fault::NotFinite
                                                ? QStringLiteral("Die Kalibrierungsdifferenz ist zu klein !")
                                                : conversion.faultText());
        return conversion.faultyAxis() == 2 ? 2 : 1;
    }
    Conversion = conversion;
    Xfakt = Conversion.factor(Axis::X);
    Yfakt = Conversion.factor(Axis::Y);
    FactorsValid = true;
    ApplyConversion();
    Image1->Canvas.PenColor = clBlack;
    ShowPrompt();
    return 0;
}

int TMainForm::CheckAxisEntries(AxisValues (&values)[2]) const
{
    const AxisEntry entries[2] = {axisEntry(XScale, XoValueText, XdiffLabel->text()),
                                  axisEntry(YScale, YoValueText, YdiffLabel->text())};
    for (int a = 0; a < 2; ++a) {
        const AxisEntryCheck c = checkAxisEntry(entries[a]);
        if (!c.ok()) {
            ZeigeNachrichtForm->ShowMessageText(c.message);
            return c.faulty == AxisEntryCheck::OriginField ? 3 + a : 1 + a;
        }
        values[a] = c.values;
    }
    return 0;
}

void TMainForm::AchsenSBtnClick()
{
    if (PictureEmpty())
        return;
    const auto settings = [this] {
        return AxesSettings{XScale, YScale, XoValueText, YoValueText, XdiffLabel->text(), YdiffLabel->text(),
                            TiltCorrection};
    };
    const AxesSettings before = settings();
    const bool wasValid = FactorsValid;
    if (!AskDifferences(0, true))
        return;
    if (wasValid && !FactorsValid) {
        // Left with settings that do not calibrate: the former ones stay.
        XScale = before.xScale;
        YScale = before.yScale;
        XoValueText = before.xo;
        YoValueText = before.yo;
        XdiffLabel->setText(before.xdiff);
        YdiffLabel->setText(before.ydiff);
        TiltCorrection = before.tilt;
        ComputeFactors();
    }
    // The rows follow the new settings (ComputeFactors recomputed them); a file saved before no longer shows them.
    if (settings() != before && PointRowCount() > 0)
        PointsUnsaved = 1;
}

void TMainForm::GitterSBtnClick() { UpdateGrid(); }

void TMainForm::UpdateGrid()
{
    if (GitterSBtn->isChecked() && FactorsValid && !PictureEmpty())
        Image1->setGrid(calibratedGrid(Conversion, QRectF(Image1->rect())));
    else
        Image1->setGrid({});
}

QString TMainForm::DiagramText(Axis axis, double value) const
{
    return formatDiagramValue(value, axisResolution(Conversion, axis, DisplayScale).decimals(value));
}

void TMainForm::ApplyConversion()
{
    const AxisConversion& c = Conversion;
    for (auto [label, head, axis] :
         {std::tuple{XfaktLabel, Label6, Axis::X}, std::tuple{YfaktLabel, Label7, Axis::Y}}) {
        label->setText(c.values(axis).logarithmic() ? QStringLiteral("log") : factorLabelText(c.factor(axis), u','));
        // How far the axis leans stands at the head of its column, above its
        // factor: a scan askew shows at once, a careless click too.
        const QString lean = leanText(axis, c.leanDegrees(axis));
        const QString degrees = lean.section(u' ', 1, 1);
        const QString letter = axis == Axis::X ? QStringLiteral("X") : QStringLiteral("Y");
        head->setText(degrees == QStringLiteral("0,0°") ? letter : letter + u' ' + degrees);
        for (QLabel* l : {label, head})
            l->setToolTip(lean + (c.tiltCorrected() ? QStringLiteral(", ausgeglichen")
                                                     : QStringLiteral(" – ausgleichen unter „Achsen…“")));
    }
    // The rows from their positions: nothing is lost to the texts' rounding.
    for (int row = 0; row < PointRowCount(); ++row) {
        bool xOk = false, yOk = false;
        const QPointF at(PointCell(row, ColXPos).toDouble(&xOk), PointCell(row, ColYPos).toDouble(&yOk));
        if (!xOk || !yOk)
            continue;
        const QPointF v = c.toValues(at);
        ListModel->item(row, ColX)->setText(DiagramText(Axis::X, v.x()));
        ListModel->item(row, ColY)->setText(DiagramText(Axis::Y, v.y()));
        ListModel->item(row, ColXValue)->setText(QString::number(v.x(), 'g', 17));
        ListModel->item(row, ColYValue)->setText(QString::number(v.y(), 'g', 17));
    }
    // A read-out already showing follows at once; a new one waits for the mouse.
    if (LastMouse.x() >= 0 && !xyAktLabel->text().isEmpty())
        UpdateDiagramReadout(LastMouse);
    UpdateGrid();
}

void TMainForm::UpdateDiagramReadout(int x, int y) { UpdateDiagramReadout(QPointF(x, y)); }

void TMainForm::UpdateDiagramReadout(QPointF position)
{
    if (CalibStep < 3)
        return;
    if (!FactorsValid) {
        xyAktLabel->clear();
        return;
    }
    const QPointF v = Conversion.toValues(position);
    xAkt = v.x();
    yAkt = v.y();
    xAktText = DiagramText(Axis::X, xAkt);
    yAktText = DiagramText(Axis::Y, yAkt);
    xyAktText = xAktText + QStringLiteral(" | ") + yAktText + u' ';
    xyAktLabel->setText(xyAktText);
}
