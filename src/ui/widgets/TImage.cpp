/*
 * Keeps a bitmap and paints it: with AutoSize the control takes the bitmap's size, and a bitmap of
 * another size is stretched over the whole control.
 */
#include "widgets/TImage.h"

#include <QPainter>
#include <QPaintEvent>

TImage::TImage(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent, false); }

void TImage::setPicture(const QImage& picture)
{
    Picture = picture;
    if (AutoSize && !Picture.isNull())
        resize(Picture.size());
    update();
}

void TImage::paintEvent(QPaintEvent* event)
{
    if (Picture.isNull())
        return;
    QPainter p(this);
    // With equal sizes, a repaint copies only the exposed area, unscaled.
    if (Picture.size() == size())
        p.drawImage(event->rect(), Picture, event->rect());
    else
        p.drawImage(rect(), Picture);
}
