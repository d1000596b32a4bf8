// A panel that draws a bar (the slider) over a value range and lets the user move it
// with the mouse: the progress bar of long jobs and the file-position bar, where the
// bar's width shows the part in view. The caption is drawn centred over the bar.
//
// Invariants kept by the setters: SliderMin <= SliderMax, SliderMin <= SliderPosition
// <= SliderMax, 0 <= SliderSpan <= SliderMax - SliderPosition. A value v is drawn at
// pixel W * (v - SliderMin) / SliderRange of the client width W, and the mouse maps a
// pixel back the same way. With an empty range (after SliderReset) or no width the bar
// is drawn SliderSpanMin pixels wide at the left edge; an empty range maps every pixel
// to SliderMin, so the mouse still presses, drags and releases (firing the events), and
// without a width the mouse is ignored.
//
// The caption is drawn in the panel's font colour, over the bar and beside it alike.
//
// The panel is also a component (registered as "TRixPositionPanel" by ControlsStartup)
// and the progress panel of the file jobs: a job shows "Progress n%" on it and the busy
// cursor while it runs.
#pragma once

#include <QColor>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <string>

#include "dsp/progress/progress_panel.h"
#include "platform/component.h"

class TRixPositionPanel : public QWidget, public TComponent, public TProgressPanel {
    WAVEMIRE_PUBLISHED(TRixPositionPanel)

    enum TBevelCut { bvNone, bvLowered, bvRaised };
    using TNotifyEvent = std::function<void(TRixPositionPanel* Sender)>;

    explicit TRixPositionPanel(QWidget* Parent = nullptr);
    // As the class registry makes it: owned by AOwner, without a parent widget.
    explicit TRixPositionPanel(TComponent* AOwner);
    ~TRixPositionPanel() override;

    // Released as a widget and as a component alike (see TRixFloatEdit).
    static void* operator new(std::size_t Size) { return ::operator new(Size); }
    static void operator delete(void* P) { ::operator delete(P); }

    // The component's name, also Qt's object name.
    void SetName(const std::string& Value) override;

    double SliderRange() const { return FSliderRange; }
    void SetSliderRange(double Value);
    double SliderMin() const { return FSliderMin; }
    void SetSliderMin(double Value);
    double SliderMax() const { return FSliderMax; }
    void SetSliderMax(double Value);
    double SliderSpan() const { return FSliderSpan; }
    void SetSliderSpan(double Value);
    double SliderPosition() const { return FSliderPosition; }
    void SetSliderPosition(double Value);
    int SliderBevelWidth() const { return FSliderBevelWidth; }
    void SetSliderBevelWidth(int Value);
    QColor SliderColor() const { return FSliderColor; }
    void SetSliderColor(const QColor& Value);
    TBevelCut SliderBevelInner() const { return FSliderBevelInner; }
    void SetSliderBevelInner(TBevelCut Value);
    TBevelCut SliderBevelOuter() const { return FSliderBevelOuter; }
    void SetSliderBevelOuter(TBevelCut Value);
    bool CancelMouse() const { return FCancelMouse; }
    void SetCancelMouse(bool Value) { FCancelMouse = Value; }
    int SliderSpanMin() const { return FSliderSpanMin; }
    void SetSliderSpanMin(int Value) { FSliderSpanMin = Value; }
    // The panel's own caption, drawn over the bar; Alignment as Qt's flags.
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment Value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    int BevelWidth() const { return FBevelWidth; }

    // Fired by every position change.
    void SetOnChangePosition(TNotifyEvent Value) { FOnChangePosition = std::move(Value); }
    // Fired when the mouse button is released.
    void SetOnSetPosition(TNotifyEvent Value) { FOnSetPosition = std::move(Value); }

    // Min, Max, Range, Position and Span := 0, without a repaint.
    void SliderReset();

    // ----- the progress panel of a job: the range from Min to Max with the position at
    // Min and an empty bar, the filled part, the caption, shown or hidden, and the
    // application's busy cursor (put back when the panel goes while it shows it).
    void SetProgressRange(double Min, double Max) override;
    void SetProgressSpan(double Span) override;
    void SetProgressText(const std::string& Text) override;
    void SetProgressVisible(bool Visible) override;
    void SetBusyCursor(bool Busy) override;
    bool BusyCursor() const { return FBusyCursor; }

    // The client area inside the panel's bevel, and the bar's pixels in it.
    QRect ClientRect() const;
    QRect BarRect() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void Init();
    void ClampAfterRangeChange();
    bool MouseUsable() const;
    double ValueAt(int X) const;

    double SavedSliderPos = 0;
    double SavedMousePos = -1;
    bool FDragging = false;
    double FSliderRange = 100;
    double FSliderMin = 0;
    double FSliderMax = 100;
    int FSliderBevelWidth = 1;
    QColor FSliderColor{0, 0, 128};  // navy
    TBevelCut FSliderBevelInner = bvNone;
    TBevelCut FSliderBevelOuter = bvRaised;
    double FSliderSpan = 100;
    double FSliderPosition = 0;
    TNotifyEvent FOnChangePosition;
    TNotifyEvent FOnSetPosition;
    bool FCancelMouse = false;
    int FSliderSpanMin = 5;
    QString FCaption;
    Qt::Alignment FAlignment = Qt::AlignHCenter;
    TBevelCut FBevelOuter = bvLowered;
    int FBevelWidth = 1;
    bool FBusyCursor = false;
};
