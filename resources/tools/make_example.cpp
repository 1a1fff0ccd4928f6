// Draws the annotated example diagram of the instructions page in the
// information dialog: a scanned curve with its calibration crosses (in the
// colours the main window gives them), the differences the calibration input
// asks for, the start point and the captured polyline. Saved at the page's
// own size and at twice that for high-density screens, where the page's rich
// text picks the @2x file by itself.
//
// Build with -DKUVARO_BUILD_TOOLS=ON, then run from the source folder:
//   QT_QPA_PLATFORM=offscreen <build>/bin/make_example resources/images

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace {

// This is the logical size in pixels. main multiplies it by the ratio for the @2x file and sets
// the device pixel ratio, so draw works in these units for both files.
constexpr int Width = 592, Height = 318;

const QColor Ink(0x22, 0x22, 0x22);
const QColor Hairline(0xD8, 0xD8, 0xD8);
const QColor Paper(0xFC, 0xFC, 0xFA);
// These three equal toQColor of clGreen, clMaroon and clBlue in Colours.h, written here in Qt's
// red-green-blue order instead of the program's 0x00BBGGRR.
const QColor OriginGreen(0x00, 0x80, 0x00);
const QColor AxisXMaroon(0x80, 0x00, 0x00);
const QColor AxisYBlue(0x00, 0x00, 0xFF);
const QColor PolylineRed(0xE0, 0x10, 0x10);

// The size is in the painter's logical pixels, so the @2x file gets the same layout with text
// rendered at twice the resolution.
QFont font(int pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void cross(QPainter& p, QPointF at, const QColor& colour)
{
    p.setPen(QPen(colour, 2));
    p.drawLine(at + QPointF(-9, 0), at + QPointF(9, 0));
    p.drawLine(at + QPointF(0, -9), at + QPointF(0, 9));
}

// u is the unit direction from `from` to `tip` and n its normal. The filled triangle is 8 long
// with a base 7 wide, tip on `tip`. tip and from must differ, or the division by the length fails.
// save/restore hands the caller back its pen and brush.
void arrowHead(QPainter& p, QPointF tip, QPointF from)
{
    const QPointF d = tip - from;
    const QPointF u = d / std::hypot(d.x(), d.y());
    const QPointF n(-u.y(), u.x());
    p.save();
    p.setBrush(p.pen().color());
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({tip, tip - u * 8 + n * 3.5, tip - u * 8 - n * 3.5}));
    p.restore();
}

// The line has heads at both ends; each head points away from the other end.
void dimension(QPainter& p, QPointF a, QPointF b, const QColor& colour)
{
    p.setPen(QPen(colour, 1.2));
    p.drawLine(a, b);
    arrowHead(p, a, b);
    arrowHead(p, b, a);
}

void leader(QPainter& p, QPointF from, QPointF to, const QColor& colour)
{
    p.setPen(QPen(colour, 1));
    p.drawLine(from, to);
    arrowHead(p, to, from);
}

// The scanned curve in diagram units (x 0..10, y 0..50).
double curveAt(double x) { return 6.0 + 40.0 * std::exp(-std::pow((x - 5.2) / 2.6, 2.0)) + 0.9 * x; }

// Drawing order sets the layering: paper, grid, axes, curve, then the polyline over the curve,
// then the crosses over both, then labels on paper-filled boxes, and the legend last.
void draw(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xB4, 0xB4, 0xB4), 1));
    p.setBrush(Paper);
    // The 0.5 offset puts the one-pixel border on pixel centres, so it stays sharp at ratio 1.
    p.drawRect(QRectF(0.5, 0.5, Width - 1, Height - 1));

    // This leaves 66 pixels below the X axis for its tick labels and the dimension line, and 112
    // to the left for the Y labels and their dimension line.
    const QPointF origin(112, Height - 66);
    // The map uses 38 pixels per x unit and 4.2 per y unit, with y upward. at(10, 0) is (492, 252)
    // and at(0, 50) is (112, 42).
    auto at = [&](double x, double y) { return QPointF(origin.x() + x * 38.0, origin.y() - y * 4.2); };

    // Grid, axes and scale of the diagram; no 0 at the axes, the origin has its own label.
    p.setPen(QPen(QColor(0xE4, 0xE4, 0xE4), 1));
    for (int x = 2; x <= 10; x += 2)
        p.drawLine(at(x, 0), at(x, 54));
    for (int y = 10; y <= 50; y += 10)
        p.drawLine(at(0, y), at(11.4, y));
    p.setPen(QPen(QColor(0x44, 0x44, 0x44), 1.6));
    p.drawLine(at(0, 0), at(11.6, 0));
    p.drawLine(at(0, 0), at(0, 56));
    // The second point only gives the direction of each head.
    arrowHead(p, at(11.6, 0), at(11, 0));
    arrowHead(p, at(0, 56), at(0, 50));
    p.setFont(font(11));
    p.setPen(QColor(0x44, 0x44, 0x44));
    for (int x = 2; x <= 10; x += 2) {
        p.drawLine(at(x, 0), at(x, 0) + QPointF(0, 4));
        // Each 30-pixel box is centred on its tick, just below the axis.
        p.drawText(QRectF(at(x, 0).x() - 15, origin.y() + 5, 30, 14), Qt::AlignCenter, QString::number(x));
    }
    for (int y = 10; y <= 50; y += 10) {
        p.drawLine(at(0, y), at(0, y) - QPointF(4, 0));
        // The boxes are right-aligned to end 7 pixels left of the axis, clear of the 4-pixel
        // ticks.
        p.drawText(QRectF(origin.x() - 40, at(0, y).y() - 7, 33, 14), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(y));
    }
    p.drawText(QRectF(at(11.6, 0).x() - 40, origin.y() + 5, 44, 14), Qt::AlignRight, QStringLiteral("t [s]"));
    p.drawText(QRectF(origin.x() + 10, at(0, 56).y() - 4, 60, 14), Qt::AlignLeft, QStringLiteral("v [m/s]"));

    // The path samples 201 points, from x = 0.5 to 10 in steps of 0.0475, so it looks smooth at
    // ratio 2.
    QPainterPath curve(at(0.5, curveAt(0.5)));
    for (int i = 1; i <= 200; ++i)
        curve.lineTo(at(0.5 + 9.5 * i / 200.0, curveAt(0.5 + 9.5 * i / 200.0)));
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);

    // The captured points and their polyline.
    QPolygonF polyline;
    // The nine points lie on the curve itself. The first, at 0.5, is the one the "Startpunkt"
    // call-out points to.
    for (double x : {0.5, 1.8, 3.0, 4.1, 5.2, 6.3, 7.4, 8.6, 10.0})
        polyline << at(x, curveAt(x));
    p.setPen(QPen(PolylineRed, 1.6));
    p.drawPolyline(polyline);
    p.setPen(QPen(PolylineRed, 1));
    p.setBrush(Qt::white);
    for (const QPointF& pt : polyline)
        p.drawRect(QRectF(pt - QPointF(2.5, 2.5), QSizeF(5, 5)));
    // This clears the white brush so later shapes are not filled.
    p.setBrush(Qt::NoBrush);

    // Calibration crosses: origin, far point on the X axis, far point on the Y axis.
    const QPointF x1 = at(10, 0), y1 = at(0, 50);
    cross(p, origin, OriginGreen);
    cross(p, x1, AxisXMaroon);
    cross(p, y1, AxisYBlue);
    p.setFont(font(13, true));
    p.setPen(OriginGreen);
    p.drawText(QRectF(origin.x() - 64, origin.y() + 8, 54, 18), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("xo, yo"));
    p.setPen(AxisXMaroon);
    p.drawText(QRectF(x1.x() + 8, x1.y() - 26, 30, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("x1"));
    p.setPen(AxisYBlue);
    p.drawText(QRectF(y1.x() + 12, y1.y() - 9, 30, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("y1"));

    // The differences that the calibration input asks for.
    const double dimY = origin.y() + 42;
    p.setPen(QPen(AxisXMaroon, 1, Qt::DotLine));
    // The dotted extension lines start 22 below each cross and run 6 past the dimension line.
    p.drawLine(origin + QPointF(0, 22), QPointF(origin.x(), dimY + 6));
    p.drawLine(x1 + QPointF(0, 22), QPointF(x1.x(), dimY + 6));
    dimension(p, QPointF(origin.x(), dimY), QPointF(x1.x(), dimY), AxisXMaroon);
    // The label box is centred between the two crosses. The paper fill is 4 narrower on each side,
    // so it blanks the line behind the text and keeps it visible up to the label.
    const QRectF dxLabel(QPointF((origin.x() + x1.x()) / 2 - 40, dimY - 1), QSizeF(80, 18));
    p.fillRect(dxLabel.adjusted(4, 0, -4, 0), Paper);
    p.setPen(AxisXMaroon);
    p.drawText(dxLabel, Qt::AlignCenter, QStringLiteral("x1 - xo"));

    // At 58 left of the axis, the dimension line clears the tick labels, which sit from 40 to 7
    // left of the axis.
    const double dimX = origin.x() - 58;
    p.setPen(QPen(AxisYBlue, 1, Qt::DotLine));
    p.drawLine(y1 - QPointF(44, 0), QPointF(dimX - 6, y1.y()));
    p.drawLine(origin - QPointF(44, 0), QPointF(dimX - 6, origin.y()));
    dimension(p, QPointF(dimX, origin.y()), QPointF(dimX, y1.y()), AxisYBlue);
    const QRectF dyLabel(QPointF(dimX - 34, (origin.y() + y1.y()) / 2 - 9), QSizeF(68, 18));
    p.fillRect(dyLabel, Paper);
    p.setPen(AxisYBlue);
    p.drawText(dyLabel, Qt::AlignCenter, QStringLiteral("y1 - yo"));

    // Call-outs for the first captured point and the polyline.
    const QRectF startLabel(at(0.4, 34), QSizeF(90, 18));
    p.setPen(Ink);
    p.drawText(startLabel, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Startpunkt"));
    // The arrow ends 5 above the first point, just over its 5×5 marker.
    leader(p, QPointF(startLabel.left() + 14, startLabel.bottom() + 1), polyline.first() + QPointF(0, -5), Ink);
    // The midpoint lies on the segment between the points at x 7.4 and 8.6, where the call-out has
    // room above the curve.
    const QPointF mid = (polyline[6] + polyline[7]) / 2;
    const QRectF lineLabel(mid.x() + 36, mid.y() - 62, 110, 18);
    p.setPen(PolylineRed);
    p.drawText(lineLabel, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Polygonlinie"));
    leader(p, QPointF(lineLabel.left() + 20, lineLabel.bottom() + 1), mid + QPointF(2, -3), PolylineRed);

    // Legend in the upper right corner.
    const QRectF legend(Width - 222, 12, 210, 66);
    p.setPen(QPen(Hairline, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(legend, 4, 4);
    const double crossY = legend.top() + 17;
    cross(p, QPointF(legend.left() + 17, crossY), OriginGreen);
    cross(p, QPointF(legend.left() + 37, crossY), AxisXMaroon);
    cross(p, QPointF(legend.left() + 57, crossY), AxisYBlue);
    p.setFont(font(12));
    p.setPen(Ink);
    p.drawText(QRectF(legend.left() + 76, legend.top() + 6, 126, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("rechte Maustaste"));
    const double rowY = legend.top() + 47;
    p.setPen(QPen(PolylineRed, 1.6));
    // The four-point zigzag stands for the polyline.
    p.drawPolyline(QPolygonF({QPointF(legend.left() + 9, rowY + 5), QPointF(legend.left() + 30, rowY - 3),
                              QPointF(legend.left() + 46, rowY + 1), QPointF(legend.left() + 65, rowY - 5)}));
    p.setPen(Ink);
    p.drawText(QRectF(legend.left() + 76, rowY - 11, 126, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("linke Maustaste"));
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen is chosen only when the variable is unset, so the tool runs without a display; an
    // explicit platform is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The first argument is taken as the output folder, else the current one. The folder is not
    // created.
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    for (const int ratio : {1, 2}) {
        QImage image(QSize(Width, Height) * ratio, QImage::Format_RGB32);
        // With the ratio set, the painter still sees a 592×318 surface, and the @2x file gets
        // twice the pixels.
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter p(&image);
        draw(p);
        // The painter is ended before saving, so all drawing is in the image.
        p.end();
        const QString name =
            folder.filePath(ratio == 1 ? QStringLiteral("example.png") : QStringLiteral("example@2x.png"));
        // The first failed save stops the run with exit code 1. If only the @2x save fails, the
        // plain file is already written.
        if (!image.save(name)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
