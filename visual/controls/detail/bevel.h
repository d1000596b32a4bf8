// The three-dimensional frames of the panels and buttons: a raised bevel has the light
// colour on its top and left edges and the dark one on its bottom and right edges, a
// lowered bevel the reverse.
#pragma once

#include <QPainter>
#include <QPalette>
#include <QRect>

// Draws the bevel inside Rect and shrinks Rect by its width; Cut 0 draws nothing
// (the enumerations that use it order none, lowered, raised).
template <class TCut>
void DrawBevel(QPainter& Painter, QRect& Rect, TCut Cut, int Width, const QPalette& Palette) {
    if (static_cast<int>(Cut) == 0 || Width <= 0) return;
    const bool raised = static_cast<int>(Cut) == 2;
    const QColor topLeft = Palette.color(raised ? QPalette::Light : QPalette::Dark);
    const QColor bottomRight = Palette.color(raised ? QPalette::Dark : QPalette::Light);
    for (int i = 0; i < Width && Rect.width() > 0 && Rect.height() > 0; ++i) {
        Painter.fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 1), topLeft);
        Painter.fillRect(QRect(Rect.left(), Rect.top(), 1, Rect.height()), topLeft);
        Painter.fillRect(QRect(Rect.left(), Rect.bottom(), Rect.width(), 1), bottomRight);
        Painter.fillRect(QRect(Rect.right(), Rect.top(), 1, Rect.height()), bottomRight);
        Rect.adjust(1, 1, -1, -1);
    }
}
