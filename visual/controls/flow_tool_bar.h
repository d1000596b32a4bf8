// A tool bar whose items flow on into further rows where one row is too narrow for its
// buttons and boxes; the bar fixes its height to what its rows take at its width, and its
// layout gives it that height. It is filled as any tool bar is (actions, widgets,
// separators); visible actions show, hidden ones take no room.
//
// So that what the bar sits over keeps its room in a small window, the rows take at most a
// share of the height of the bar's parent (a third unless set; one row at least). Items past
// that wait behind a button at the end of the last row, which unfolds the bar to all its rows
// (and folds it again).
//
// Made for bars inside a window's layouts. A main window's tool bar area gives a bar one row
// whatever its width, so a bar that may wrap belongs into the window's central layout.
#pragma once

#include <QPointer>
#include <QToolBar>
#include <vector>

class QToolButton;

class TFlowToolBar : public QToolBar {
public:
    explicit TFlowToolBar(QWidget* Parent = nullptr);
    ~TFlowToolBar() override;

    // The widget that shows Action: its button, its box or its separator (null: none).
    QWidget* ItemWidget(const QAction* Action) const;
    // The button that unfolds the bar (shown only while items wait behind it).
    QToolButton& UnfoldButton() const { return *FUnfold; }
    // The share of the parent's height the rows may take, as a divisor (3: a third).
    void SetParentShare(int Divisor);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void actionEvent(QActionEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TItem {
        QAction* Action;
        QPointer<QWidget> Widget;
        bool Separator;
    };
    std::vector<TItem> FItems;
    QToolButton* FUnfold = nullptr;
    int FParentShare = 3;

    QWidget* MakeWidget(QAction* Action, bool& Separator);
    // Lays the shown items out in rows of Width, placing them (and showing or hiding the
    // ones past the rows allowed) when Place, and answers the height the rows take.
    int Flow(int Width, bool Place) const;
    // The height the bar's rows may take (no limit without a parent).
    int HeightAllowed() const;
    int Margin() const;
    int Spacing() const;
    // Places the items at the bar's width and fixes the bar's height to what they take.
    void Relayout();
};
