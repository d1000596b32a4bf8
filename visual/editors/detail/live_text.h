// Texts that a live display rewrites many times a second (measured values on a label or a
// check box). Setting a widget's text makes Qt lay out its window anew, and on a page of a
// tab widget that repaints the whole tab widget, though one value changed. A widget of fixed
// size asks its layout for nothing: SetLiveText keeps a shown widget at a fixed size that
// grows with the longest text it has shown (with room for a few more digits, as values
// come and go in length), so a new value repaints only its own widget, and the layout is
// redone only when a text no longer fits. A widget off screen (on a page not shown) is set
// free instead: nothing is painted or laid out for it until it shows.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

namespace live_text {

// Widget: a QLabel or a QAbstractButton with no size limits of its own.
template <class TWidget>
void SetLiveText(TWidget* Widget, const QString& Text) {
    if (Widget->text() == Text) return;
    const bool fixed = Widget->minimumSize() == Widget->maximumSize();
    if (!Widget->isVisible()) {
        if (fixed) {
            Widget->setMinimumSize(0, 0);
            Widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        Widget->setText(Text);
        return;
    }
    Widget->setText(Text);
    const QSize hint = Widget->sizeHint();
    if (!fixed || hint.width() > Widget->maximumWidth() || hint.height() > Widget->maximumHeight()) {
        const QSize room(Widget->fontMetrics().horizontalAdvance(QStringLiteral("0000")), 0);
        Widget->setFixedSize(fixed ? (hint + room).expandedTo(Widget->maximumSize()) : hint + room);
    }
}

}  // namespace live_text
