#pragma once
// The main window: toolbar, prompt line, calibration table, magnifier, point
// list, read-outs and the picture view.
//
// One class, written in one file per concern beside this header, each named
// Main_<Concern>.cpp; the members below stand under the banner of the file
// that holds them.
// The handlers read the controls, call the pure code of kuvaro_core and
// write the controls back.

#include "widgets/Controls.h"
#include "calibration/AxisConversion.h"
#include "calibration/CalibrationMath.h"
#include "calibration/Guidance.h"
#include "results/PointRow.h"
#include "picture/Canvas.h"
#include "picture/LoadedPicture.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

class QColorDialog;
class QFileDialog;
class QFrame;
class QLabel;
class QStandardItemModel;
class QToolButton;
class QTreeView;
class TImage;
class TInputMessageForm;
class TLizForm;
class TPictureView;
class TZeigeNachrichtForm;

class TMainForm : public QWidget
{
    Q_OBJECT
public:
    // ============================================== construction and layout
    // Main.cpp

    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The dialogs are created after the main window (they copy its title); start-up wires them here.
    void attachDialogs(TInputMessageForm* input, TLizForm* liz, TZeigeNachrichtForm* message);
    TInputMessageForm* InputMessageForm = nullptr;
    TLizForm* LizForm = nullptr;
    TZeigeNachrichtForm* ZeigeNachrichtForm = nullptr;

    QFrame* Panel4 = nullptr; // toolbar
    QLabel* Image3 = nullptr;
    QToolButton* DateiOeffnenSBn = nullptr;
    QToolButton* ResetAllesSBtn = nullptr;
    QToolButton* ResetDigiKoordSBn = nullptr;
    QToolButton* BackStepSBtn = nullptr;
    QToolButton* BerechneSBtn = nullptr;
    QToolButton* ErgSpeichernSBtn = nullptr;
    QToolButton* InfoSBtn = nullptr;
    QToolButton* CloseSBtn = nullptr;
    // The calibrated grid over the picture, on and off (Ctrl+G).
    QToolButton* GitterSBtn = nullptr;
    TImage* Image2 = nullptr; // pristine bitmap, invisible

    QLabel* Label4 = nullptr; // prompt line
    QLabel* Label10 = nullptr;
    QLabel* xyLabel = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* xyAktLabel = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* LinienFarbeLabel = nullptr;

    QFrame* Panel3 = nullptr; // calibration table
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* XoLabel = nullptr;
    QLabel* YoLabel = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* X1Label = nullptr;
    QLabel* Y1Label = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* XdiffLabel = nullptr;
    QLabel* YdiffLabel = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* XfaktLabel = nullptr;
    QLabel* YfaktLabel = nullptr;
    // The axes' settings in the wider input dialog (Alt+A), in the table's corner.
    QToolButton* AchsenSBtn = nullptr;

    QFrame* Panel2 = nullptr; // magnifier frame "Lupe"
    TImage* zoomedImage = nullptr;

    QTreeView* ListView1 = nullptr;
    QStandardItemModel* ListModel = nullptr;

    QFrame* Panel1 = nullptr; // picture view frame
    TPictureView* Image1 = nullptr;

    QString TitleVersion;
    QString TitleText;
    QString BuildStamp;

    // The geometry the constructor chose from the screen (outer size includes the frame).
    QSize OuterSize() const { return m_outerSize; }

    // ======================================================== closing
    // Main_Closing.cpp

    void CloseSBtnClick();
    // Before points can be lost (closing, a new picture): asks whether to save
    // unsaved points; true when the caller may go on.
    bool OfferToSavePoints();

    // ===================================== opening a picture, fit to view
    // Main_PictureLoading.cpp

    void DateiOeffnenSBnClick();
    // A file chosen in the dialog or dropped onto the window.
    void OpenPictureFile(const QString& path);
    // Loads the picture, with a cancellable progress dialog when it takes long; null when cancelled.
    kuvaro::LoadedPicture LoadWithProgress(const kuvaro::PictureSource& source);
    // Ctrl+V, Shift+Insert: the clipboard's picture.
    void PastePicture();
    // Takes a loaded picture: view, working copy, caption, fit, reset, prompt.
    void SetPicture(const kuvaro::LoadedPicture& loaded);
    // The room for the view inside the frame Panel1.
    QSize FrameInner() const;
    // The working bitmap becomes a copy of the pristine bitmap again; every mark disappears.
    void RestoreWorkingBitmap();
    bool PictureEmpty() const;
    // View units per picture pixel, set by each successful picture load.
    double DisplayScale = 1.0;
    int ViewToPixel(int v) const;
    QFileDialog* OpenDialog1 = nullptr; // made anew for each opening

    // ===================================================== overlay drawing
    // Main_Overlay.cpp

    void DrawCalibrationCross(int x, int y);
    void RedrawCalibrationCrosses();
    void DrawPolylinePoint(int ix, int iy, kuvaro::TColor colour, bool first);
    void RedrawPolyline();

    // ================================== cursor read-out and magnifier
    // Main_CursorReadout.cpp

    void Image1MouseMove(Qt::MouseButtons held, int x, int y);
    void UpdateMagnifier(int x, int y);
    // The magnifier surface's canvas; the working bitmap's is Image1->Canvas.
    kuvaro::TCanvas ZoomCanvas;

    // ======================================== digitizing state, point list
    // Main_DigitizingState.cpp

    int CalibStep = 0;
    int PointCount = 0;
    // The calibration points in the fit's view units, as doubles: a position
    // finer than a view unit keeps its fraction. Xo, Yo the origin; X1 and
    // X1y the far X point, Y1x and Y1 the far Y point.
    double Xo = -1, Yo = -1, X1 = -1, Y1 = -1;
    double X1y = -1, Y1x = -1;
    double Xdiff = 0.0, Ydiff = 0.0;
    // View units per diagram unit, the exact quotients of the last factor
    // computation (0 for a logarithmic axis, which no factor describes).
    double Xfakt = 0.0, Yfakt = 0.0;
    // True only while Conversion belongs to the current calibration and is usable.
    bool FactorsValid = false;
    // The axes' settings beyond the two differences; the defaults leave the
    // calibration as the differences alone give it. XoValueText and
    // YoValueText: the values at the origin as typed, empty for 0.
    kuvaro::AxisScale XScale = kuvaro::AxisScale::Linear, YScale = kuvaro::AxisScale::Linear;
    QString XoValueText, YoValueText;
    bool TiltCorrection = false;
    bool AxesAtDefaults() const;
    // From positions in view units to diagram values and back: read-out,
    // capture, the recomputed rows and the grid all use it.
    kuvaro::AxisConversion Conversion;
    int CursorIx = 0, CursorIy = 0; // picture pixels
    int MarkerIx = 0, MarkerIy = 0; // picture pixels
    double xAkt = 0.0, yAkt = 0.0;
    QString xAktText, yAktText, xyAktText;
    kuvaro::TColor LineColor = kuvaro::clBlack;
    int PointsUnsaved = 0;

    void ResetAllesSBtnClick();
    void ResetDigitizing();

    // Beside the six columns of a row, hidden ones keep what the texts round:
    // the diagram values at full precision and the press position in view units.
    enum HiddenColumn { ColXValue = kuvaro::PointColumnCount, ColYValue, ColXPos, ColYPos, ListColumnCount };

    int PointRowCount() const;
    QString PointCell(int row, kuvaro::PointColumn column) const;
    QString PointCell(int row, HiddenColumn column) const;
    void AppendPointRow(const kuvaro::PointRow& row);
    // A captured row with its full-precision values and its position.
    void AppendPointRow(const kuvaro::PointRow& row, QPointF values, QPointF position);
    // The row's diagram values: the hidden full-precision ones, or its texts read back.
    QPointF PointValues(int row) const;
    // The x and y texts the result file and the area take: the values in the
    // row's decimals, never cut to another number.
    QString PointFileText(int row, kuvaro::PointColumn column) const;
    void RemoveLastPointRow();
    void ClearPointList();

    // ================================ calibration and diagram read-out
    // Main_Calibration.cpp

    void Image1MouseDown(Qt::MouseButton button, Qt::MouseButtons held, int x, int y);
    // The right-button half of a press; false when the calibration was aborted in its dialog.
    bool CalibrationPress(int x, int y);
    // The input dialog until it gives usable differences, is closed without them
    // or aborts the calibration (false); focus names the edit to correct (1 X,
    // 2 Y, 3 X origin, 4 Y origin). wide: the wider form with the axes' settings.
    bool AskDifferences(int focus = 0, bool wide = false);
    // 0 when the factors are set; else the faulty entry (1 X, 2 Y, 3 X origin,
    // 4 Y origin), its message shown.
    int ComputeFactors();
    // Checks what the settings and labels hold for both axes: the first
    // fault's message is shown and its field returned (1, 2 the X, Y
    // difference, 3, 4 the X, Y origin value); 0 with the axes' values.
    int CheckAxisEntries(kuvaro::AxisValues (&values)[2]) const;
    // The axes button: the wider input dialog with the settings, at any time
    // once a picture is shown; the rows captured follow the new settings.
    void AchsenSBtnClick();
    // The grid button and Ctrl+G.
    void GitterSBtnClick();
    // The diagram values of a position, and the texts of the read-out and
    // the list: the digits the calibration resolves.
    QString DiagramText(kuvaro::Axis axis, double value) const;
    // Every row's values and texts from its position anew, the read-out, the
    // factor labels, the lean and the grid: after the settings changed.
    void ApplyConversion();
    // The grid lines over the view when shown and calibrated, else none.
    void UpdateGrid();
    // The state that decides the prompt and what the presses do.
    kuvaro::DigitizingSituation Situation() const;
    void ShowPrompt();
    void UpdateDiagramReadout(int x, int y);
    void UpdateDiagramReadout(QPointF position);
    // Where the mouse last was over the picture, view units.
    QPointF LastMouse{-1, -1};

    // ============================================= capturing points
    // Main_PointCapture.cpp

    void CapturePoint(int x, int y);
    void BackStepSBtnClick();
    void ResetDigiKoordSBnClick();
    void LinienFarbeLabelMouseDown(Qt::MouseButton button, Qt::MouseButtons held);
    QColorDialog* ColorDialog1 = nullptr; // made on first use

    // ======================================================= results
    // Main_Area.cpp, results/Main_ResultFile.cpp

    void BerechneSBtnClick();
    void ErgSpeichernSBtnClick();
    enum class SaveOutcome { Saved, Cancelled, Empty };
    // The save dialog and the file; a failure to write throws.
    SaveOutcome SavePoints();
    QStringList ResultLines;
    QFileDialog* SaveDialog1 = nullptr; // made on first use

    // ==================================================== dialogs
    // Main_Information.cpp

    void InfoSBtnClick();
    // The answer cell of the message dialog.
    int MessageAnswer = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    void applyScreenSize();
    void fitOuterSize();

    QString m_lastSavePath;
    // The picture's file, for the name the save dialog proposes; empty for a pasted one.
    QString m_picturePath;
    // Counts the full resets: a dialog's abort runs one while the dialog is open.
    int m_resets = 0;
    QSize m_outerSize;
    QSize m_appliedFrame{-1, -1};
};
