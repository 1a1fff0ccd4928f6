/*
 * Lays out the instructions page as rich text at a fixed width and pads it so its footer reaches
 * the picture's bottom. It then paints the page on a white image, with the images cached per
 * device pixel ratio.
 */
#include "dialogs/InstructionsPicture.h"

#include <QFile>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <cmath>
#include <map>

namespace kuvaro {

std::unique_ptr<QTextDocument> instructionsDocument()
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(0);
    QFile page(QStringLiteral(":/text/instructions.html"));
    // If the resource cannot be opened, the document stays empty and the picture is plain white at
    // 640 x 1709.
    if (page.open(QIODevice::ReadOnly))
        doc->setHtml(QString::fromUtf8(page.readAll()));
    doc->setTextWidth(InstructionsWidth);

    // The footer is the page's last table.
    const QList<QTextFrame*> frames = doc->rootFrame()->childFrames();
    // A page laid out 1609 high gets 100 pixels added to its footer's top margin; a page taller
    // than 1709 is left as laid out.
    if (const qreal spare = InstructionsHeight - doc->size().height(); spare > 0 && !frames.isEmpty()) {
        QTextFrameFormat footer = frames.last()->frameFormat();
        footer.setTopMargin(footer.topMargin() + spare);
        frames.last()->setFrameFormat(footer);
    }
    return doc;
}

QImage renderInstructionsPicture(qreal ratio)
{
    const std::unique_ptr<QTextDocument> page = instructionsDocument();
    const int height = std::max(InstructionsHeight, int(std::ceil(page->size().height())));
    QImage image(QSize(InstructionsWidth, height) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    page->drawContents(&p);
    return image;
}

const QImage& instructionsPicture(qreal ratio)
{
    // One image is kept per ratio for the rest of the run. The returned reference stays valid
    // because std::map does not move its elements when others are added.
    static std::map<qreal, QImage> pictures;
    QImage& picture = pictures[ratio];
    if (picture.isNull())
        picture = renderInstructionsPicture(ratio);
    return picture;
}

} // namespace kuvaro
