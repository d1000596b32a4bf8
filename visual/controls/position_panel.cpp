/*
 * Draws a bar over a value range and turns mouse positions on it back into values. The setters
 * keep the ends, the position and the span within their limits, and BarRect turns these into
 * pixels for paintEvent. The mouse handlers go the other way: ValueAt turns a pixel into a value,
 * which reaches the state through SetSliderPosition, so a drag is bounded and reported like a call
 * from code. A job drives the same state through the SetProgress methods.
 */
#include "visual/controls/position_panel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/published.h"
#include "visual/chart/chart_types.h"
#include "visual/controls/detail/bevel.h"

namespace {

// Pixel counts from the bar's mapping: truncated toward zero, bounded so that no value
// (however odd the range) overflows the conversion.
int PixelsOf(double Value) {
    // Infinity and NaN count as 0 pixels. The bound of 1e9 lets BarRect add two such counts:
    // 2,000,000,000 is still below the 2,147,483,647 that a 32-bit int holds.
    if (!std::isfinite(Value)) return 0;
    return static_cast<int>(std::trunc(std::clamp(Value, -1e9, 1e9)));
}

// Published accessors for the properties held in Qt's types.
TColor SliderColorOf(const TRixPositionPanel& P) { return static_cast<TColor>(P.SliderColor().rgba()); }
void SetSliderColorOf(TRixPositionPanel& P, TColor V) { P.SetSliderColor(ToQColor(V)); }
std::string CaptionOf(const TRixPositionPanel& P) { return P.Caption().toStdString(); }
void SetCaptionOf(TRixPositionPanel& P, const std::string& V) { P.SetCaption(QString::fromStdString(V)); }

// The alignments in the order of their names in the stream.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
int AlignmentOf(const TRixPositionPanel& P) {
    const Qt::Alignment h = P.Alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignLeft) return taLeftJustify;
    if (h & Qt::AlignRight) return taRightJustify;
    return taCenter;
}
void SetAlignmentOf(TRixPositionPanel& P, int V) {
    P.SetAlignment(V == taLeftJustify ? Qt::AlignLeft : V == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter);
}

}  // namespace

// A stream is read in table order: the upper end before the lower one (which may be
// negative, while SliderMax is never), and the position before the span that it limits.
// SliderRange follows from the two ends and is not written.
const TClassInfo& TRixPositionPanel::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TRixPositionPanel>(
        "TRixPositionPanel", &TComponent::StaticClassInfo(), [](TPropertyBuilder<TRixPositionPanel>& p) {
            const std::vector<std::string> cuts{"bvNone", "bvLowered", "bvRaised"};
            p.Double("SliderMax", &TRixPositionPanel::SliderMax, &TRixPositionPanel::SetSliderMax);
            p.Double("SliderMin", &TRixPositionPanel::SliderMin, &TRixPositionPanel::SetSliderMin);
            p.Double("SliderRange", &TRixPositionPanel::SliderRange, &TRixPositionPanel::SetSliderRange).NotStored();
            p.Integer("SliderBevelWidth", &TRixPositionPanel::SliderBevelWidth,
                      &TRixPositionPanel::SetSliderBevelWidth, 1);
            p.Integer("SliderColor", &SliderColorOf, &SetSliderColorOf, clNavy);
            p.Enumeration("SliderBevelInner", &TRixPositionPanel::SliderBevelInner,
                          &TRixPositionPanel::SetSliderBevelInner, cuts, bvNone);
            p.Enumeration("SliderBevelOuter", &TRixPositionPanel::SliderBevelOuter,
                          &TRixPositionPanel::SetSliderBevelOuter, cuts, bvRaised);
            p.Double("SliderPosition", &TRixPositionPanel::SliderPosition, &TRixPositionPanel::SetSliderPosition);
            p.Double("SliderSpan", &TRixPositionPanel::SliderSpan, &TRixPositionPanel::SetSliderSpan);
            p.Boolean("CancelMouse", &TRixPositionPanel::CancelMouse, &TRixPositionPanel::SetCancelMouse, false);
            p.Integer("SliderSpanMin", &TRixPositionPanel::SliderSpanMin, &TRixPositionPanel::SetSliderSpanMin, 5);
            p.String("Caption", &CaptionOf, &SetCaptionOf);
            p.Enumeration("Alignment", &AlignmentOf, &SetAlignmentOf, {"taLeftJustify", "taRightJustify", "taCenter"},
                          taCenter);
            p.Enumeration("BevelOuter", &TRixPositionPanel::BevelOuter, &TRixPositionPanel::SetBevelOuter, cuts,
                          bvLowered);
        });
    return info;
}

TRixPositionPanel::TRixPositionPanel(QWidget* Parent) : QWidget(Parent), TComponent(nullptr) { Init(); }

TRixPositionPanel::TRixPositionPanel(TComponent* AOwner) : QWidget(nullptr), TComponent(AOwner) { Init(); }

TRixPositionPanel::~TRixPositionPanel() {
    // A job's busy cursor does not outlive the panel that showed it.
    if (FBusyCursor) QApplication::restoreOverrideCursor();
}

void TRixPositionPanel::Init() {
    // Qt does not clear the background before a paint, so paintEvent has to cover the whole panel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(185, 15);
}

void TRixPositionPanel::SetName(const std::string& Value) {
    TComponent::SetName(Value);
    setObjectName(QString::fromStdString(Value));
}

// ----- setters

void TRixPositionPanel::ClampAfterRangeChange() {
    // Both callers have put SliderMin at or below SliderMax by now, as std::clamp needs. The
    // position comes before the span, whose limit depends on it: with position 80 and span 20, a
    // new SliderMax of 90 leaves 80 and 10, and one of 50 leaves 50 and 0.
    FSliderRange = FSliderMax - FSliderMin;
    FSliderPosition = std::clamp(FSliderPosition, FSliderMin, FSliderMax);
    FSliderSpan = std::clamp(FSliderSpan, 0.0, std::max(FSliderMax - FSliderPosition, 0.0));
}

void TRixPositionPanel::SetSliderMax(double Value) {
    if (std::isnan(Value)) return;
    // The end set last pushes the other: with SliderMin at 20, a value of 10 brings both ends to
    // 10. A negative value counts as 0.
    FSliderMax = std::max(Value, 0.0);
    if (FSliderMin >= FSliderMax) FSliderMin = FSliderMax;
    ClampAfterRangeChange();
    update();
}

void TRixPositionPanel::SetSliderMin(double Value) {
    if (std::isnan(Value)) return;
    FSliderMin = Value;
    if (FSliderMax < Value) FSliderMax = Value;
    ClampAfterRangeChange();
    update();
}

void TRixPositionPanel::SetSliderRange(double Value) {
    if (std::isnan(Value)) return;
    FSliderRange = Value;
    // SetSliderMax works the range out again from the two ends: with SliderMin at 10, a range of
    // -4 asks for a SliderMax of 6, which pulls SliderMin down to 6 and leaves a range of 0.
    SetSliderMax(FSliderMin + Value);
}

void TRixPositionPanel::SetSliderPosition(double Value) {
    if (std::isnan(Value)) return;
    FSliderPosition = std::clamp(Value, FSliderMin, FSliderMax);
    // The span gives way to the position: on 0 to 100 with a span of 30, moving to 80 cuts the
    // span to 20, and moving back does not restore it.
    FSliderSpan = std::clamp(FSliderSpan, 0.0, std::max(FSliderMax - FSliderPosition, 0.0));
    update();
    // Runs even if the position stays the same, and last, so that the handler reads the settled
    // values.
    if (FOnChangePosition) FOnChangePosition(this);
}

void TRixPositionPanel::SetSliderSpan(double Value) {
    if (std::isnan(Value)) return;
    FSliderSpan = std::min(std::max(Value, 0.0), std::max(FSliderMax - FSliderPosition, 0.0));
    update();
}

void TRixPositionPanel::SetSliderBevelWidth(int Value) {
    FSliderBevelWidth = std::max(Value, 0);
    update();
}

void TRixPositionPanel::SetSliderColor(const QColor& Value) {
    FSliderColor = Value;
    update();
}

void TRixPositionPanel::SetSliderBevelInner(TBevelCut Value) {
    FSliderBevelInner = Value;
    update();
}

void TRixPositionPanel::SetSliderBevelOuter(TBevelCut Value) {
    FSliderBevelOuter = Value;
    update();
}

void TRixPositionPanel::SetCaption(const QString& Value) {
    FCaption = Value;
    update();
}

void TRixPositionPanel::SetAlignment(Qt::Alignment Value) {
    FAlignment = Value;
    update();
}

void TRixPositionPanel::SetBevelOuter(TBevelCut Value) {
    FBevelOuter = Value;
    update();
}

void TRixPositionPanel::SliderReset() {
    FSliderMin = FSliderMax = FSliderRange = FSliderPosition = FSliderSpan = 0;
}

// ----- progress panel

void TRixPositionPanel::SetProgressRange(double Min, double Max) {
    SetSliderMin(Min);
    SetSliderMax(Max);
    SetSliderMin(Min);  // again: a Max below the old Min lowered it
    SetSliderPosition(Min);
    SetSliderSpan(0);
}

// The span is a length from Min, not a position: on a range of 100 to 300, a span of 50 fills a
// quarter of the width.
void TRixPositionPanel::SetProgressSpan(double Span) { SetSliderSpan(Span); }

void TRixPositionPanel::SetProgressText(const std::string& Text) { SetCaption(QString::fromStdString(Text)); }

void TRixPositionPanel::SetProgressVisible(bool Visible) { setVisible(Visible); }

void TRixPositionPanel::SetBusyCursor(bool Busy) {
    // Qt keeps override cursors on a stack, so a repeated call with the same value must not push
    // or pop; the panel holds one entry at most.
    if (Busy == FBusyCursor) return;
    FBusyCursor = Busy;
    if (Busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// ----- geometry

QRect TRixPositionPanel::ClientRect() const {
    const int b = FBevelOuter == bvNone ? 0 : FBevelWidth;
    return rect().adjusted(b, b, -b, -b);
}

QRect TRixPositionPanel::BarRect() const {
    const QRect r = ClientRect();
    const int w = r.width();
    int left = 0;
    int right = FSliderSpanMin;
    if (FSliderRange > 0 && w > 0) {
        // With the default size and bevel the client width is 183. On 0 to 100, position 25 and
        // span 10 give left 45 (from 45.75) and a width of 18 (from 18.3).
        left = PixelsOf(w * (FSliderPosition - FSliderMin) / FSliderRange);
        right = left + PixelsOf(w * FSliderSpan / FSliderRange);
        if (right - left < FSliderSpanMin) right = left + FSliderSpanMin;
        // A bar widened to the minimum may pass the right edge and is then moved back: at position
        // 100 of 100 and a width of 183, 183 to 188 becomes 178 to 183.
        if (right > w) {
            left = w - FSliderSpanMin;
            right = w;
        }
    }
    return QRect(r.left() + left, r.top(), right - left, r.height());
}

// Without a client width no pixel maps to a value.
bool TRixPositionPanel::MouseUsable() const { return !FCancelMouse && ClientRect().width() > 0; }

// Callers check MouseUsable first, since this divides by the width. Pixels outside the client area
// give values beyond the ends, which SetSliderPosition clamps.
double TRixPositionPanel::ValueAt(int X) const {
    const QRect r = ClientRect();
    return FSliderMin + static_cast<double>(X - r.left()) / r.width() * FSliderRange;
}

// ----- painting

void TRixPositionPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    const QPalette& pal = palette();
    DrawBevel(p, r, FBevelOuter, FBevelWidth, pal);
    p.fillRect(r, pal.color(QPalette::Window));

    // In a panel narrower than the minimum bar width the bar starts left of the client area (a
    // width of 3 gives -2 to 3), so it is cut to r.
    const QRect barArea = BarRect().intersected(r);
    if (!barArea.isEmpty()) {
        QRect bar = barArea;
        DrawBevel(p, bar, FSliderBevelOuter, FSliderBevelWidth, pal);
        DrawBevel(p, bar, FSliderBevelInner, FSliderBevelWidth, pal);
        p.fillRect(bar, FSliderColor);
    }

    if (!FCaption.isEmpty()) {
        p.setBrush(Qt::NoBrush);
        const int textHeight = p.fontMetrics().height();
        QRect text = r;
        text.setTop(r.top() + (r.height() - textHeight) / 2);
        text.setHeight(textHeight);
        Qt::Alignment h = FAlignment & Qt::AlignHorizontal_Mask;
        if (!h) h = Qt::AlignHCenter;
        const int flags = static_cast<int>(h | Qt::AlignTop | Qt::TextExpandTabs);
        // Over the bar and beside it alike, in the panel's font colour.
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(text, flags, FCaption);
    }
}

// ----- mouse

void TRixPositionPanel::mousePressEvent(QMouseEvent* Event) {
    FDragging = false;
    SavedMousePos = -1;
    // A press of any button moves the bar or starts a drag; the drag follows the left one.
    if (!MouseUsable()) return;
    const double p = ValueAt(qRound(Event->position().x()));
    // The grip is at least as wide as the smallest bar drawn: with a width of 183 and a range of
    // 100, the minimum of 5 pixels makes about 2.73 units.
    const double s = std::max(FSliderSpan, FSliderSpanMin * FSliderRange / ClientRect().width());
    if (p >= FSliderPosition && p <= FSliderPosition + s) {
        FDragging = true;
        SavedMousePos = p;
        SavedSliderPos = FSliderPosition;
    } else {
        SetSliderPosition(p);
    }
}

void TRixPositionPanel::mouseMoveEvent(QMouseEvent* Event) {
    if (!MouseUsable() || !FDragging || !(Event->buttons() & Qt::LeftButton)) return;
    // The distance counts from the press, not from the last move, so the bar keeps its place under
    // the pointer: gripped at 30 with the position at 25, a move to 50 gives 45.
    SetSliderPosition(SavedSliderPos + (ValueAt(qRound(Event->position().x())) - SavedMousePos));
}

void TRixPositionPanel::mouseReleaseEvent(QMouseEvent* Event) {
    // Cleared before the check, so that a drag ends even if CancelMouse was set while it ran.
    FDragging = false;
    SavedMousePos = -1;
    if (!MouseUsable()) return;
    QWidget::mouseReleaseEvent(Event);
    if (FOnSetPosition) FOnSetPosition(this);
}
