#include "visual/controls/flow_tool_bar.h"

#include <QActionEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QWidgetAction>
#include <algorithm>
#include <climits>

namespace {

// The line between two groups of items, as the style draws a tool bar's separator.
class TBarSeparator : public QWidget {
public:
    explicit TBarSeparator(QWidget* Parent) : QWidget(Parent) {}
    QSize sizeHint() const override {
        const int extent = style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, this);
        return {extent, extent};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        option.state |= QStyle::State_Horizontal;
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, this);
    }
};

}  // namespace

TFlowToolBar::TFlowToolBar(QWidget* Parent) : QToolBar(Parent) {
    setMovable(false);
    setFloatable(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    FUnfold = new QToolButton(this);
    FUnfold->setObjectName("FlowUnfoldButton");
    FUnfold->setAutoRaise(true);
    FUnfold->setFocusPolicy(Qt::NoFocus);
    FUnfold->setCheckable(true);
    FUnfold->setText(QStringLiteral("\u00bb"));
    FUnfold->hide();
    connect(FUnfold, &QToolButton::toggled, this, [this](bool Unfolded) {
        FUnfold->setText(Unfolded ? QStringLiteral("\u00ab") : QStringLiteral("\u00bb"));
        Relayout();
    });
    // The rows allowed follow the parent's height.
    if (Parent) Parent->installEventFilter(this);
}

TFlowToolBar::~TFlowToolBar() = default;

QWidget* TFlowToolBar::ItemWidget(const QAction* Action) const {
    for (const TItem& item : FItems)
        if (item.Action == Action) return item.Widget;
    return nullptr;
}

int TFlowToolBar::Margin() const {
    return style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, this) +
           style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this);
}

int TFlowToolBar::Spacing() const { return style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, this); }

int TFlowToolBar::HeightAllowed() const {
    const QWidget* parent = parentWidget();
    return parent ? parent->height() / FParentShare : INT_MAX;
}

void TFlowToolBar::SetParentShare(int Divisor) {
    FParentShare = std::max(Divisor, 1);
    Relayout();
}

QWidget* TFlowToolBar::MakeWidget(QAction* Action, bool& Separator) {
    Separator = false;
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(Action)) return widgetAction->requestWidget(this);
    if (Action->isSeparator()) {
        Separator = true;
        return new TBarSeparator(this);
    }
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(iconSize());
    button->setToolButtonStyle(toolButtonStyle());
    connect(this, &QToolBar::iconSizeChanged, button, &QToolButton::setIconSize);
    connect(this, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
    button->setDefaultAction(Action);
    connect(button, &QToolButton::triggered, this, &QToolBar::actionTriggered);
    return button;
}

void TFlowToolBar::actionEvent(QActionEvent* Event) {
    // The items are this bar's own: the tool bar's one-row layout never sees them.
    QAction* action = Event->action();
    switch (Event->type()) {
        case QEvent::ActionAdded: {
            bool separator = false;
            QWidget* widget = MakeWidget(action, separator);
            if (!widget) break;
            auto at = FItems.end();
            if (QAction* before = Event->before())
                at = std::find_if(FItems.begin(), FItems.end(), [before](const TItem& I) { return I.Action == before; });
            FItems.insert(at, TItem{action, widget, separator});
            widget->setVisible(action->isVisible());
            break;
        }
        case QEvent::ActionRemoved: {
            const auto at = std::find_if(FItems.begin(), FItems.end(), [action](const TItem& I) { return I.Action == action; });
            if (at == FItems.end()) break;
            QWidget* widget = at->Widget;
            FItems.erase(at);
            if (auto* widgetAction = qobject_cast<QWidgetAction*>(action))
                widgetAction->releaseWidget(widget);
            else
                delete widget;
            break;
        }
        default:
            break;
    }
    Relayout();
}

int TFlowToolBar::Flow(int Width, bool Place) const {
    const int margin = Margin(), spacing = Spacing();
    const int right = Width - margin;
    struct TPlaced {
        QWidget* Widget;
        QSize Size;
        bool Separator;
    };
    using TRow = std::vector<TPlaced>;
    // Rows of the items, left to right; a separator that would begin a row is left out.
    const auto wrap = [&](const std::vector<TPlaced>& Items) {
        std::vector<TRow> rows(1);
        int x = margin;
        for (const TPlaced& p : Items) {
            if (!rows.back().empty() && x + p.Size.width() > right) {
                rows.emplace_back();
                x = margin;
            }
            if (p.Separator && rows.back().empty()) continue;
            rows.back().push_back(p);
            x += p.Size.width() + spacing;
        }
        return rows;
    };
    const auto rowHeight = [](const TRow& Row) {
        int h = 0;
        for (const TPlaced& p : Row) h = std::max(h, p.Size.height());
        return h;
    };
    std::vector<TPlaced> shown;
    for (const TItem& item : FItems)
        if (item.Widget && item.Action->isVisible())
            shown.push_back({item.Widget, item.Widget->sizeHint().expandedTo(item.Widget->minimumSize()), item.Separator});
    std::vector<TRow> rows = wrap(shown);

    // The rows the parent's height allows (one at least).
    size_t allowed = 1;
    for (int y = margin + rowHeight(rows[0]); allowed < rows.size(); ++allowed) {
        y += spacing + rowHeight(rows[allowed]);
        if (y + margin > HeightAllowed()) break;
    }
    const bool folds = rows.size() > allowed;
    const TPlaced unfold{FUnfold, FUnfold->sizeHint(), false};
    if (folds && FUnfold->isChecked()) {
        // Unfolded: every row, and the button at the end.
        shown.push_back(unfold);
        rows = wrap(shown);
    } else if (folds) {
        // Folded: the rows allowed, the last one making room for the button.
        rows.resize(allowed);
        TRow& last = rows.back();
        const auto end = [&] {
            int x = margin;
            for (const TPlaced& p : last) x += p.Size.width() + spacing;
            return x;
        };
        while (!last.empty() && (end() + unfold.Size.width() > right || last.back().Separator)) last.pop_back();
        last.push_back(unfold);
    }

    int y = margin;
    std::vector<QWidget*> placed;
    for (const TRow& row : rows) {
        if (row.empty()) continue;
        const int height = rowHeight(row);
        int left = margin;
        for (const TPlaced& p : row) {
            if (Place) {
                // Boxes and buttons stand centred in the row; separators take its height.
                const int h = p.Separator ? height : p.Size.height();
                p.Widget->setGeometry(left, y + (height - h) / 2, p.Size.width(), h);
                placed.push_back(p.Widget);
            }
            left += p.Size.width() + spacing;
        }
        y += height + spacing;
    }
    if (Place) {
        // What has no place in the rows waits hidden (a separator that would begin a row, the
        // items past the rows allowed); the rest shows.
        const auto isPlaced = [&](QWidget* W) { return std::find(placed.begin(), placed.end(), W) != placed.end(); };
        for (const TItem& item : FItems)
            if (item.Widget) item.Widget->setVisible(item.Action->isVisible() && isPlaced(item.Widget));
        FUnfold->setVisible(folds);
    }
    return std::max(y - spacing + margin, 2 * margin);
}

QSize TFlowToolBar::sizeHint() const {
    // All items in one row, as high as the rows take at the bar's width.
    const int margin = Margin(), spacing = Spacing();
    int width = 2 * margin;
    bool first = true;
    for (const TItem& item : FItems) {
        if (!item.Widget || !item.Action->isVisible()) continue;
        width += item.Widget->sizeHint().width() + (first ? 0 : spacing);
        first = false;
    }
    return {width, Flow(this->width() > 0 ? this->width() : width, false)};
}

QSize TFlowToolBar::minimumSizeHint() const {
    // The widest item alone in its row.
    int width = FUnfold->sizeHint().width();
    for (const TItem& item : FItems)
        if (item.Widget && item.Action->isVisible()) width = std::max(width, item.Widget->sizeHint().width());
    return {width + 2 * Margin(), sizeHint().height()};
}

void TFlowToolBar::resizeEvent(QResizeEvent* Event) {
    QToolBar::resizeEvent(Event);
    Relayout();
}

bool TFlowToolBar::event(QEvent* Event) {
    if (Event->type() == QEvent::ParentAboutToChange && parentWidget()) parentWidget()->removeEventFilter(this);
    const bool done = QToolBar::event(Event);
    switch (Event->type()) {
        case QEvent::ParentChange:
            if (parentWidget()) parentWidget()->installEventFilter(this);
            Relayout();
            break;
        case QEvent::LayoutRequest:
            // A button or box changed its size (its text, its items): the rows are laid out again.
            Relayout();
            break;
        default:
            break;
    }
    return done;
}

bool TFlowToolBar::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == parentWidget() && Event->type() == QEvent::Resize) Relayout();
    return QToolBar::eventFilter(Watched, Event);
}

void TFlowToolBar::Relayout() {
    Flow(width(), true);
    // The height goes with the width; a change makes the layout place the bar again (at the
    // same width, so the second pass keeps it).
    const int height = Flow(width() > 0 ? width() : sizeHint().width(), false);
    if (minimumHeight() != height || maximumHeight() != height) setFixedHeight(height);
    updateGeometry();
}
