#pragma once

#include "registration/graphics/Dib.h"

#include <QImage>
#include <QPainter>

// Draws bitmaps with a Qt painter, stretched to the rectangle asked for.
class PainterCanvas : public DibCanvas {
public:
    explicit PainterCanvas(QPainter& painter) : m_painter(painter) {}
    void DrawDib(const CDIB& dib, int x, int y, int width, int height) override
    {
        // The pixels are 0xAARRGGBB values, which is what ARGB32 holds.
        QImage image(reinterpret_cast<const uchar*>(dib.Pixels().data()), dib.Width(), dib.Height(),
                     dib.Width() * 4, QImage::Format_ARGB32);
        m_painter.drawImage(QRect(x, y, width, height), image);
    }

private:
    QPainter& m_painter;
};
