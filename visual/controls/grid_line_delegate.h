// Cells as the style draws them, with a grid line along each cell's right and bottom edges,
// so the rows and columns of a list or table read as a grid.
#pragma once

#include <QPainter>
#include <QStyledItemDelegate>

class TGridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        QStyledItemDelegate::paint(Painter, Option, Index);
        Painter->save();
        Painter->setPen(Option.palette.color(QPalette::Active, QPalette::Mid));
        const QRect r = Option.rect;
        Painter->drawLine(r.bottomLeft(), r.bottomRight());
        Painter->drawLine(r.topRight(), r.bottomRight());
        Painter->restore();
    }
};
