/*
 * Registers the published properties of the chart's pens, brushes, gradients and texts, and
 * implements their setters, their copying and their conversion to Qt's drawing types. The setters
 * go through Store, which writes a field and calls OnChange only when the value differs. Assign
 * writes the fields directly and reports once at the end, whether or not anything differed. The Qt
 * pens and brushes are built afresh from the current fields at each call, so there is no cached
 * copy to bring up to date after a change.
 */
#include "visual/chart/chart_types.h"

#include <QLinearGradient>

namespace {

// The field is written before Notify runs, so a callback that reads the object back finds the new
// value. An equal value returns early, and an empty Notify (no owner listening) is skipped, since
// calling an empty std::function throws.
template <class T, class V>
void Store(T& Field, V Value, const std::function<void()>& Notify) {
    if (Field == Value) return;
    Field = Value;
    if (Notify) Notify();
}

// The names stand in the order of the enumerators in TPenStyle: psDash has the value 1 and its
// name is at index 1. A new style has to go into both at the same place; the two lists below
// follow their enums in the same way.
const std::vector<std::string> PenStyleNames = {"psSolid", "psDash", "psDot", "psDashDot", "psClear"};
const std::vector<std::string> BrushStyleNames = {"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                                  "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};
const std::vector<std::string> GradientDirectionNames = {"gdTopBottom", "gdBottomTop", "gdLeftRight", "gdRightLeft"};

}  // namespace

// ---------------------------------------------------------------------------

const TClassInfo& TChartPen::StaticClassInfo() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid and later calls cost no rebuild.
    static const TClassInfo info =
        TClassInfo::Make<TChartPen>("TChartPen", nullptr, [](TPropertyBuilder<TChartPen>& p) {
            // Colour, style and visibility default to what the owner gave at creation: the
            // reset before a body puts them back to that.
            p.Integer("Color", &TChartPen::Color, &TChartPen::SetColor)
                .Stored(&TChartPen::IsColorStored)
                .ResetWith([](TChartPen& P) { P.SetColor(P.FDefaultColor); });
            // The 1 repeats the initial value of FWidth in the header; change the two together, or
            // the declared default no longer describes a new pen.
            p.Integer("Width", &TChartPen::Width, &TChartPen::SetWidth, 1);
            p.Enumeration("Style", &TChartPen::Style, &TChartPen::SetStyle, PenStyleNames)
                .Stored(&TChartPen::IsStyleStored)
                .ResetWith([](TChartPen& P) { P.SetStyle(P.FDefaultStyle); });
            p.Boolean("Visible", &TChartPen::Visible, &TChartPen::SetVisible)
                .Stored(&TChartPen::IsVisibleStored)
                .ResetWith([](TChartPen& P) { P.SetVisible(P.FDefaultVisible); });
        });
    return info;
}

void TChartPen::SetColor(TColor Value) { Store(FColor, Value, OnChange); }
// The limit is applied before the comparison: 0 on a pen of width 1 becomes 1 and reports nothing,
// while -3 on a pen of width 4 stores 1 and reports the change.
void TChartPen::SetWidth(int Value) { Store(FWidth, Value < 1 ? 1 : Value, OnChange); }
void TChartPen::SetStyle(TPenStyle Value) { Store(FStyle, Value, OnChange); }
void TChartPen::SetVisible(bool Value) { Store(FVisible, Value, OnChange); }

QPen TChartPen::ToQPen() const {
    // A hidden pen, a psClear one and one coloured clNone all end here.
    if (!Draws()) return QPen(Qt::NoPen);
    QPen pen(ToQColor(FColor));
    pen.setWidth(FWidth);
    // Qt's default square cap would run half a pen width past each end and also lengthen the
    // dashes into their gaps.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (FStyle) {
        case psDash: pen.setStyle(Qt::DashLine); break;
        case psDot: pen.setStyle(Qt::DotLine); break;
        case psDashDot: pen.setStyle(Qt::DashDotLine); break;
        // Only psSolid is expected here: psClear has already left through Draws.
        default: pen.setStyle(Qt::SolidLine); break;
    }
    return pen;
}

void TChartPen::Assign(const TPersistent& Source) {
    const auto* s = dynamic_cast<const TChartPen*>(&Source);
    if (!s) return TChartAttribute::Assign(Source);
    // The creation defaults and OnChange stay this pen's own. A pen created black that copies a
    // red one created red therefore has IsColorStored true, although the source has it false.
    FColor = s->FColor, FWidth = s->FWidth, FStyle = s->FStyle, FVisible = s->FVisible;
    Changed();
}

// ---------------------------------------------------------------------------

const TClassInfo& TChartBrush::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TChartBrush>("TChartBrush", nullptr, [](TPropertyBuilder<TChartBrush>& p) {
            // The constructor takes the colour, so there is no fixed default to name here. The
            // reset goes through SetColor and so reports when it really alters the colour.
            p.Integer("Color", &TChartBrush::Color, &TChartBrush::SetColor)
                .Stored(&TChartBrush::IsColorStored)
                .ResetWith([](TChartBrush& B) { B.SetColor(B.FDefaultColor); });
            p.Enumeration("Style", &TChartBrush::Style, &TChartBrush::SetStyle, BrushStyleNames, bsSolid);
        });
    return info;
}

void TChartBrush::SetColor(TColor Value) { Store(FColor, Value, OnChange); }
void TChartBrush::SetStyle(TBrushStyle Value) { Store(FStyle, Value, OnChange); }

QBrush TChartBrush::ToQBrush() const {
    if (!Draws()) return QBrush(Qt::NoBrush);
    // Indexed by the value of TBrushStyle, so the order must follow that enum: bsCross is 6 and
    // picks Qt::CrossPattern. Entry 1 only holds the place of bsClear, which Draws has already
    // turned away.
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,     Qt::HorPattern,   Qt::VerPattern,
                                            Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return QBrush(ToQColor(FColor), styles[FStyle]);
}

void TChartBrush::Assign(const TPersistent& Source) {
    const auto* s = dynamic_cast<const TChartBrush*>(&Source);
    if (!s) return TChartAttribute::Assign(Source);
    FColor = s->FColor, FStyle = s->FStyle;
    Changed();
}

// ---------------------------------------------------------------------------

const TClassInfo& TChartGradient::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TChartGradient>("TChartGradient", nullptr, [](TPropertyBuilder<TChartGradient>& p) {
            // The defaults in this list repeat the member initialisers in the header and have to
            // change with them.
            p.Boolean("Visible", &TChartGradient::Visible, &TChartGradient::SetVisible, false);
            p.Integer("StartColor", &TChartGradient::StartColor, &TChartGradient::SetStartColor, clWhite);
            p.Integer("EndColor", &TChartGradient::EndColor, &TChartGradient::SetEndColor, clYellow);
            p.Integer("MidColor", &TChartGradient::MidColor, &TChartGradient::SetMidColor, clNone);
            p.Enumeration("Direction", &TChartGradient::Direction, &TChartGradient::SetDirection,
                          GradientDirectionNames, gdTopBottom);
        });
    return info;
}

void TChartGradient::SetVisible(bool Value) { Store(FVisible, Value, OnChange); }
void TChartGradient::SetStartColor(TColor Value) { Store(FStartColor, Value, OnChange); }
void TChartGradient::SetEndColor(TColor Value) { Store(FEndColor, Value, OnChange); }
void TChartGradient::SetMidColor(TColor Value) { Store(FMidColor, Value, OnChange); }
void TChartGradient::SetDirection(TGradientDirection Value) { Store(FDirection, Value, OnChange); }

// The end points are R's own coordinates, so the brush fits only a fill of that rectangle and must
// be made again when it moves or changes size. FVisible is not looked at: the caller decides
// whether to use the gradient.
QBrush TChartGradient::ToQBrush(const QRectF& R) const {
    QLinearGradient g;
    // A direction is expressed by the end points alone; the stops below stay the same. For
    // gdBottomTop the line starts at the bottom edge, so the start colour is there.
    switch (FDirection) {
        case gdTopBottom: g = QLinearGradient(R.topLeft(), R.bottomLeft()); break;
        case gdBottomTop: g = QLinearGradient(R.bottomLeft(), R.topLeft()); break;
        case gdLeftRight: g = QLinearGradient(R.topLeft(), R.topRight()); break;
        case gdRightLeft: g = QLinearGradient(R.topRight(), R.topLeft()); break;
    }
    g.setColorAt(0, ToQColor(FStartColor));
    // clNone is white with zero alpha. Set as a stop, it would fade the middle to transparent
    // instead of leaving the two ends to blend.
    if (FMidColor != clNone) g.setColorAt(0.5, ToQColor(FMidColor));
    g.setColorAt(1, ToQColor(FEndColor));
    return QBrush(g);
}

void TChartGradient::Assign(const TPersistent& Source) {
    const auto* s = dynamic_cast<const TChartGradient*>(&Source);
    if (!s) return TChartAttribute::Assign(Source);
    FVisible = s->FVisible, FStartColor = s->FStartColor, FEndColor = s->FEndColor, FMidColor = s->FMidColor;
    FDirection = s->FDirection;
    // One report for the five fields; going through the setters could give five.
    Changed();
}

// ---------------------------------------------------------------------------

const TClassInfo& TChartText::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TChartText>("TChartText", nullptr, [](TPropertyBuilder<TChartText>& p) {
            p.String("Text", &TChartText::Text, &TChartText::SetText);
            p.Boolean("Visible", &TChartText::Visible, &TChartText::SetVisible, true);
            p.Integer("FontColor", &TChartText::FontColor, &TChartText::SetFontColor, clBlack);
        });
    return info;
}

void TChartText::SetText(const std::string& Value) { Store(FText, Value, OnChange); }
void TChartText::SetVisible(bool Value) { Store(FVisible, Value, OnChange); }
void TChartText::SetFontColor(TColor Value) { Store(FFontColor, Value, OnChange); }

void TChartText::Assign(const TPersistent& Source) {
    const auto* s = dynamic_cast<const TChartText*>(&Source);
    if (!s) return TChartAttribute::Assign(Source);
    // OnChange is left alone, so the copy goes on reporting to its own owner and not to the
    // source's.
    FText = s->FText, FVisible = s->FVisible, FFontColor = s->FFontColor;
    Changed();
}
