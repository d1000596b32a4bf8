/*
 * Keeps a status bar's layout independent of the text: the size hints come from the set width, and
 * painting shortens the text to whatever width the layout gave. Painting and the tool tip measure
 * against the same contents rectangle, so the tip with the whole text appears just when the text
 * is cut.
 */
#include "visual/controls/status_panel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

// A negative width counts as 0. The maximum stops the panel from growing past its width, while the
// Preferred policy lets it shrink to minimumSizeHint.
TStatusPanel::TStatusPanel(int Width, QWidget* Parent) : QLabel(Parent), FWidth(std::max(0, Width)) {
    setMaximumWidth(FWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize TStatusPanel::sizeHint() const { return {FWidth, QLabel::sizeHint().height()}; }

QSize TStatusPanel::minimumSizeHint() const {
    // A few letters still show what the panel is about.
    return {std::min(FWidth, fontMetrics().horizontalAdvance(QStringLiteral("MMMM"))), QLabel::minimumSizeHint().height()};
}

bool TStatusPanel::Elided() const { return fontMetrics().horizontalAdvance(text()) > contentsRect().width(); }

void TStatusPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

bool TStatusPanel::event(QEvent* Event) {
    if (Event->type() == QEvent::ToolTip) {
        // The whole text where the panel shows only its start; the panel's own tip otherwise.
        if (Elided()) {
            QToolTip::showText(static_cast<QHelpEvent*>(Event)->globalPos(), text(), this);
            return true;
        }
    }
    return QLabel::event(Event);
}
