/*
 * Builds the main window's widgets at fixed pixel positions, wires their signals to the TMainForm
 * handlers, and sizes and centres the window for the screen. The constructor runs buildControls
 * first, then sets the application title, applies the screen size, clears the point list, shows
 * the first prompt and prepares the magnifier surface. The size is fixed in two steps:
 * applyScreenSize gives the client the whole outer size, and fitOuterSize, run on every show and
 * move, subtracts the window frame once the window system reports it and centres the window again.
 */
#include "mainwindow/Main.h"

#include "shell/Application.h"
#include "shell/ErrorBox.h"
#include "base/BuildStamp.h"
#include "base/Title.h"
#include "shell/Fonts.h"
#include "base/WindowSizing.h"
#include "picture/Fit.h"
#include "widgets/PictureView.h"
#include "widgets/TImage.h"

#include <QAction>
#include <QKeySequence>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

using namespace kuvaro;

namespace {

// A raised panel with a one-pixel line at the given geometry. The name becomes its object name.
QFrame* makePanel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setGeometry(geometry);
    return panel;
}

// Every toolbar button sits 16 pixels down in its panel and is 40 high. NoFocus means clicking one
// leaves the keyboard focus where it was.
QToolButton* makeToolButton(QWidget* parent, const char* name, int left, int width, const QString& caption)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setGeometry(left, 16, width, 40);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(tahomaFont(13));
    return button;
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    buildControls();

    TitleVersion = titleVersionText();
    setApplicationTitle(QStringLiteral("  Kuvaro  ") + TitleVersion);
    // Read back after setting, so TitleText is exactly the stored application title. BuildStamp
    // below is derived from it, so this step must come first.
    TitleText = applicationTitle();
    setWindowTitle(applicationTitle());

    // Needs the controls from buildControls, because it resizes Panel1, Panel4 and ListView1.
    applyScreenSize();

    ClearPointList();
    for (QLabel* l : {XoLabel, YoLabel, X1Label, Y1Label})
        setLabelColor(l, clRestingLabel);

    // The prompt comes from Situation(), so it must follow the point list reset above.
    ShowPrompt();

    BuildStamp = programBuildStamp(TitleText);

    // The magnifier's surface: a 198 x 198 bitmap, black pen of width 3.
    QImage surface(198, 198, QImage::Format_RGB32);
    surface.fill(Qt::white);
    zoomedImage->setPicture(surface);
    // The canvas keeps the address of zoomedImage's Picture and draws into the bitmap the
    // magnifier shows, so the surface must be set before.
    ZoomCanvas.setTarget(&zoomedImage->Picture);
    ZoomCanvas.PenColor = clBlack;
    ZoomCanvas.PenWidth = 3;
}

TMainForm::~TMainForm() = default;

// Only stores the three pointers. Handlers such as BerechneSBtnClick call ZeigeNachrichtForm
// without a null check, so this must run before any handler can fire.
void TMainForm::attachDialogs(TInputMessageForm* input, TLizForm* liz, TZeigeNachrichtForm* message)
{
    InputMessageForm = input;
    LizForm = liz;
    ZeigeNachrichtForm = message;
}

void TMainForm::buildControls()
{
    setFont(tahomaFont(11));
    setBackground(this, clSilver);
    // Design size only: applyScreenSize replaces it with a fixed size taken from the screen.
    resize(1046, 752);
    const QFont f13 = tahomaFont(13);

    Panel4 = makePanel(this, "Panel4", QRect(8, 8, 1025, 67));
    Image3 = new QLabel(Panel4);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(15, 21, 32, 32);
    Image3->setPixmap(pngResource(QStringLiteral(":/images/logo.png")));
    DateiOeffnenSBn = makeToolButton(Panel4, "DateiOeffnenSBn", 64, 136, QStringLiteral("Datei öffnen"));
    ResetAllesSBtn = makeToolButton(Panel4, "ResetAllesSBtn", 206, 70, QStringLiteral("Reset all"));
    ResetDigiKoordSBn = makeToolButton(Panel4, "ResetDigiKoordSBn", 282, 126, QStringLiteral("Reset Digital.Koord."));
    BackStepSBtn = makeToolButton(Panel4, "BackStepSBtn", 414, 142, QStringLiteral("1 Digital.Koord. zurück"));
    BerechneSBtn = makeToolButton(Panel4, "BerechneSBtn", 562, 120, QStringLiteral("Fläche berechnen"));
    ErgSpeichernSBtn = makeToolButton(Panel4, "ErgSpeichernSBtn", 688, 120, QStringLiteral("Ergebnis speichern"));
    InfoSBtn = makeToolButton(Panel4, "InfoSBtn", 831, 43, QString());
    InfoSBtn->setIcon(QIcon(pngResource(QStringLiteral(":/images/info.png"))));
    InfoSBtn->setIconSize(QSize(15, 22));
    InfoSBtn->setToolTip(QStringLiteral("Informationen zum Programm"));
    CloseSBtn = makeToolButton(Panel4, "CloseSBtn", 880, 72, QStringLiteral("Beenden"));
    GitterSBtn = makeToolButton(Panel4, "GitterSBtn", 958, 56, QStringLiteral("Gitter"));
    // Checkable, so a click and the Ctrl+G shortcut both toggle the state that UpdateGrid reads
    // through isChecked().
    GitterSBtn->setCheckable(true);
    GitterSBtn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    GitterSBtn->setToolTip(QStringLiteral("Kalibriertes Gitter über dem Bild zeigen oder ausblenden (Strg+G): "
                                          "Linien bei runden Diagrammwerten müssen die Teilstriche des Diagramms treffen"));
    Image2 = new TImage(Panel4);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(976, 13, 41, 43);
    Image2->AutoSize = true;
    Image2->setVisible(false);

    Label4 = makeLabel(this, {"Label4", QRect(214, 81, 443, 22), QString(), Qt::AlignLeft, clRedBand, f13});
    setLabelFontColor(Label4, clWhite);
    Label10 = makeLabel(this, {"Label10", QRect(659, 81, 36, 22), QStringLiteral("Pixel"), Qt::AlignRight, clSilver, f13});
    xyLabel = makeLabel(this, {"xyLabel", QRect(701, 81, 84, 22), QString(), Qt::AlignHCenter, clValueLabel, f13});
    Label8 = makeLabel(this, {"Label8", QRect(788, 81, 70, 22), QStringLiteral("Diagramm"), Qt::AlignRight, clSilver, f13});
    xyAktLabel = makeLabel(this, {"xyAktLabel", QRect(863, 81, 106, 22), QString(), Qt::AlignHCenter, clValueLabel, f13});
    Label9 = makeLabel(this, {"Label9", QRect(972, 81, 36, 22), QStringLiteral("Linie"), Qt::AlignRight, clSilver, f13});
    Label9->setToolTip(QStringLiteral("Farbe der digitalisierten Linie ändern"));
    LinienFarbeLabel = makeLabel(this, {"LinienFarbeLabel", QRect(1012, 84, 18, 16), QString(), Qt::AlignHCenter,
                                        clBlack, font()});
    // QLabel has no click signal. This window's eventFilter catches the label's mouse presses and
    // hands them to LinienFarbeLabelMouseDown.
    LinienFarbeLabel->installEventFilter(this);

    Panel3 = makePanel(this, "Panel3", QRect(8, 81, 200, 153));
    Label6 = makeLabel(Panel3, {"Label6", QRect(88, 9, 48, 22), QStringLiteral("X"), Qt::AlignHCenter, clValueLabel, f13});
    Label7 = makeLabel(Panel3, {"Label7", QRect(142, 9, 48, 22), QStringLiteral("Y"), Qt::AlignHCenter, clValueLabel, f13});
    // One row of the calibration table: the addresses of the three members to fill, their object
    // names, the caption and the row's top. Filling through QLabel** lets one loop set all twelve
    // row labels.
    struct Row
    {
        QLabel** caption;
        const char* captionName;
        const char* captionText;
        QLabel** x;
        const char* xName;
        QLabel** y;
        const char* yName;
        int top;
    };
    const Row rows[] = {
        {&Label1, "Label1", "Nullpkt.", &XoLabel, "XoLabel", &YoLabel, "YoLabel", 37},
        {&Label2, "Label2", "Max.Wert", &X1Label, "X1Label", &Y1Label, "Y1Label", 65},
        {&Label5, "Label5", "Kalibr.Länge", &XdiffLabel, "XdiffLabel", &YdiffLabel, "YdiffLabel", 93},
        {&Label3, "Label3", "Umrech.fakt.", &XfaktLabel, "XfaktLabel", &YfaktLabel, "YfaktLabel", 123},
    };
    for (const Row& r : rows) {
        *r.caption = makeLabel(Panel3, {r.captionName, QRect(6, r.top, 76, 22), QString::fromUtf8(r.captionText),
                                        Qt::AlignHCenter, clValueLabel, f13});
        *r.x = makeLabel(Panel3, {r.xName, QRect(88, r.top, 48, 22), QString(), Qt::AlignHCenter, clValueLabel, f13});
        *r.y = makeLabel(Panel3, {r.yName, QRect(142, r.top, 48, 22), QString(), Qt::AlignHCenter, clValueLabel, f13});
    }
    // The table's empty corner opens the axes' settings.
    AchsenSBtn = new QToolButton(Panel3);
    AchsenSBtn->setObjectName(QStringLiteral("AchsenSBtn"));
    // The ampersand makes Alt+A the mnemonic the tooltip names.
    AchsenSBtn->setText(QStringLiteral("&Achsen…"));
    // Same left and width as the caption column below, in the header row beside the X and Y
    // headers.
    AchsenSBtn->setGeometry(6, 9, 76, 22);
    AchsenSBtn->setFocusPolicy(Qt::NoFocus);
    AchsenSBtn->setFont(f13);
    // The axes belong to a picture: usable once one is loaded.
    AchsenSBtn->setEnabled(false);
    AchsenSBtn->setToolTip(QStringLiteral("Achsen einstellen (Alt+A): Werte am Nullpunkt, logarithmische Achsen, "
                                          "Ausgleich einer schief eingescannten Seite"));

    Panel2 = makePanel(this, "Panel2", QRect(8, 240, 200, 200));
    auto* lupe = new QLabel(QStringLiteral("Lupe"), Panel2);
    lupe->setGeometry(Panel2->contentsRect());
    lupe->setAlignment(Qt::AlignCenter);
    // Created after the "Lupe" label, so this later sibling is stacked above it.
    zoomedImage = new TImage(Panel2);
    zoomedImage->setObjectName(QStringLiteral("zoomedImage"));
    // 198 x 198 matches the magnifier bitmap from the constructor and fills the 200 x 200 panel
    // inside its one-pixel frame.
    zoomedImage->setGeometry(1, 1, 198, 198);

    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(8, 446, 200, 292);
    ListView1->setFont(f13);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    ListView1->setDragEnabled(true);
    ListView1->setDragDropMode(QAbstractItemView::DragOnly);
    // The HiddenColumn enum starts at PointColumnCount, so ListColumnCount covers the six row
    // columns plus the four hidden ones: ten, one per header label below.
    ListModel = new QStandardItemModel(0, ListColumnCount, ListView1);
    ListModel->setHorizontalHeaderLabels({QStringLiteral("Nr."), QStringLiteral("x-Koord"), QStringLiteral("y-Koord"),
                                          QStringLiteral("ix"), QStringLiteral("iy"), QStringLiteral("linecol"),
                                          QStringLiteral("x-Wert"), QStringLiteral("y-Wert"), QStringLiteral("x-Pos"),
                                          QStringLiteral("y-Pos")});
    ListView1->setModel(ListModel);
    ListView1->header()->setStretchLastSection(false);
    ListView1->setColumnWidth(ColNr, 40);
    ListView1->setColumnWidth(ColX, 66);
    ListView1->setColumnWidth(ColY, 66);
    // Only Nr., x-Koord and y-Koord stay visible. Their widths, 40 + 66 + 66 = 172, fit the
    // 200-pixel view.
    for (int hidden : {int(ColIx), int(ColIy), int(ColLineCol), int(ColXValue), int(ColYValue), int(ColXPos),
                       int(ColYPos)})
        ListView1->setColumnHidden(hidden, true);

    Panel1 = makePanel(this, "Panel1", QRect(214, 109, 819, 629));
    setBackground(Panel1, clGrey);
    Image1 = new TPictureView(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 8, 104, 72);

    connect(DateiOeffnenSBn, &QToolButton::clicked, this, guard(this, &TMainForm::DateiOeffnenSBnClick));
    connect(ResetAllesSBtn, &QToolButton::clicked, this, guard(this, &TMainForm::ResetAllesSBtnClick));
    connect(ResetDigiKoordSBn, &QToolButton::clicked, this, guard(this, &TMainForm::ResetDigiKoordSBnClick));
    connect(BackStepSBtn, &QToolButton::clicked, this, guard(this, &TMainForm::BackStepSBtnClick));
    connect(BerechneSBtn, &QToolButton::clicked, this, guard(this, &TMainForm::BerechneSBtnClick));
    connect(ErgSpeichernSBtn, &QToolButton::clicked, this, guard(this, &TMainForm::ErgSpeichernSBtnClick));
    connect(InfoSBtn, &QToolButton::clicked, this, guard(this, &TMainForm::InfoSBtnClick));
    connect(CloseSBtn, &QToolButton::clicked, this, guard(this, &TMainForm::CloseSBtnClick));
    connect(GitterSBtn, &QToolButton::clicked, this, guard(this, &TMainForm::GitterSBtnClick));
    connect(AchsenSBtn, &QToolButton::clicked, this, guard(this, &TMainForm::AchsenSBtnClick));
    connect(Image1, &TPictureView::mousePressed, this, guard(this, &TMainForm::Image1MouseDown));
    connect(Image1, &TPictureView::mouseMoved, this, guard(this, &TMainForm::Image1MouseMove));

    // Pictures come also by paste (Ctrl+V, Shift+Insert) and by drop.
    auto* paste = new QAction(this);
    paste->setObjectName(QStringLiteral("PasteAction"));
    paste->setShortcuts(QKeySequence::Paste);
    // Active anywhere in this window, not only when this widget has the focus. addAction is what
    // makes the shortcut take effect.
    paste->setShortcutContext(Qt::WindowShortcut);
    addAction(paste);
    connect(paste, &QAction::triggered, this, guard(this, &TMainForm::PastePicture));
    // Drops reach dragEnterEvent and dropEvent.
    setAcceptDrops(true);
}

void TMainForm::applyScreenSize()
{
    QList<QSize> monitors;
    for (const QScreen* s : QGuiApplication::screens())
        monitors.append(s->geometry().size());
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen the fallback is 1046 x 752, the design size from buildControls.
    const QSize screen = sizingScreen(monitors, primary ? primary->geometry().size() : QSize(1046, 752));
    const MainWindowGeometry g = mainWindowGeometry(screen);

    // Kept for fitOuterSize, which later subtracts the frame from this outer size.
    m_outerSize = g.outer;
    // Until the window system reports the frame, the client takes the whole outer size.
    setFixedSize(g.outer);
    Panel1->resize(g.panel1);
    // Only the toolbar's width follows the screen; its height stays at the 67 from buildControls.
    Panel4->resize(g.panel4Width, Panel4->height());
    ListView1->resize(ListView1->width(), g.listViewHeight);
    if (primary) {
        const QRect area = primary->geometry();
        move(centredIn(g.outer, area));
    }
}

void TMainForm::fitOuterSize()
{
    // Frame geometry minus client geometry. Before the window is framed the two are equal and this
    // gives 0 x 0. Example: an outer size of 1046 x 752 with a 16 x 39 frame leaves a 1030 x 713
    // client.
    const QSize frame = frameGeometry().size() - geometry().size();
    // m_appliedFrame starts at -1 x -1, so the first call always applies. A repeated frame returns
    // early, which also stops the move() below from running this again through moveEvent without
    // end.
    if (frame == m_appliedFrame)
        return;
    m_appliedFrame = frame;
    setFixedSize(m_outerSize - frame);
    // Centres on the screen the window is on now, whereas applyScreenSize used the primary screen.
    if (const QScreen* s = screen()) {
        const QRect area = s->geometry();
        move(centredIn(m_outerSize, area));
    }
}

void TMainForm::showEvent(QShowEvent* event)
{
    // The base handler runs first, then the frame check; the first call applies at least once.
    QWidget::showEvent(event);
    guarded([this] { fitOuterSize(); });
}

void TMainForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The frame becomes known only once the window manager has framed the window.
    guarded([this] { fitOuterSize(); });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses on the line-colour label are handled here.
    if (watched == LinienFarbeLabel && event->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(event);
        // Passes both the button that went down and the whole set held.
        guarded([&] { LinienFarbeLabelMouseDown(me->button(), me->buttons()); });
        // Returning true consumes the press, so the label does not handle it further.
        return true;
    }
    // Every other event and object keeps the default handling.
    return QWidget::eventFilter(watched, event);
}
