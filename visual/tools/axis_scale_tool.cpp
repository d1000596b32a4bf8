#include "visual/tools/axis_scale_tool.h"

#include <cmath>

#include "dsp/spectrum/static_analyzer.h"
#include "visual/series/analysis_chart.h"
#include "visual/tools/spectrum_mark_tool.h"
#include "visual/tools/tool_lookups.h"

namespace axis_scale_tool {

const std::vector<std::string> ModeNames{"amNone", "amPeakHold", "amAuto"};

// Four units in the last place short of the largest double, so that any data replace them.
constexpr double HeldReset = 1.797693134862315e308;

}  // namespace axis_scale_tool

const TClassInfo& TAxisScaleTool::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TAxisScaleTool>(
        "TAxisScaleTool", &TTeeCustomToolAxis::StaticClassInfo(), [](TPropertyBuilder<TAxisScaleTool>& p) {
            p.Enumeration("AxisScaleMode", &TAxisScaleTool::AxisScaleMode, &TAxisScaleTool::SetAxisScaleMode,
                          axis_scale_tool::ModeNames, amNone);
            p.Integer("UpperMargin", &TAxisScaleTool::UpperMargin, &TAxisScaleTool::SetUpperMargin, 0);
            p.Integer("LowerMargin", &TAxisScaleTool::LowerMargin, &TAxisScaleTool::SetLowerMargin, 0);
            p.Boolean("DataIsSpectrum", &TAxisScaleTool::DataIsSpectrum, &TAxisScaleTool::SetDataIsSpectrum, false);
        });
    return info;
}

TAxisScaleTool::TAxisScaleTool(TComponent* AOwner) : TTeeCustomToolAxis(AOwner) { Reset(); }

void TAxisScaleTool::SetAxisScaleMode(TAxisScaleMode Value) {
    if (Value == FAxisScaleMode) return;
    FAxisScaleMode = Value;
    Repaint();
}

void TAxisScaleTool::SetUpperMargin(int Value) {
    if (Value == FUpperMargin) return;
    FUpperMargin = Value;
    Repaint();
}

void TAxisScaleTool::SetLowerMargin(int Value) {
    if (Value == FLowerMargin) return;
    FLowerMargin = Value;
    Repaint();
}

void TAxisScaleTool::ResetHeld() {
    FHeldMax = -axis_scale_tool::HeldReset;
    FHeldMin = axis_scale_tool::HeldReset;
}

void TAxisScaleTool::Reset() {
    ResetHeld();
    Repaint();
}

bool TAxisScaleTool::FollowLogarithmic() {
    auto* chart = dynamic_cast<TSpectrumChart*>(ParentChart());
    if (!FDataIsSpectrum || !chart) return false;
    bool logarithmic = false;
    TSpectrumTeeCollection& items = chart->Spectrums();
    for (int i = 0; i < items.Count(); ++i)
        if (auto* a = dynamic_cast<TCustomSpectrumAnalyzer*>(items.Items(i)->Resolve())) logarithmic = a->Logarithmic();
    if (logarithmic == FLogarithmic) return false;
    FLogarithmic = logarithmic;
    // The marks are evaluated again in the new amplitude units before the axis reads them.
    for (TSpectrumMarkTool* tool : tool_lookups::ToolsOf<TSpectrumMarkTool>(*chart))
        if (tool->Active()) tool->ChartEvent(cteBeforeDraw);
    return true;
}

void TAxisScaleTool::ChartEvent(TChartToolEvent Event) {
    if (Event == cteBeforeDraw && FAxis && Context() && !Context()->Zoomed()) Scale();
}

void TAxisScaleTool::Scale() {
    TChartAxis& axis = *FAxis;
    const bool logChanged = FollowLogarithmic();
    const bool automatic = axis.Automatic(), autoMin = axis.AutomaticMinimum(), autoMax = axis.AutomaticMaximum();
    if (FAxisScaleMode == amNone || (autoMin && autoMax)) {
        // The axis scales itself: nothing is held.
        ResetHeld();
        return;
    }
    // The data range with margins; a range that cannot be computed, or is not finite,
    // changes neither the held range nor the axis in this draw.
    double lo = 0, hi = 0;
    if (!axis.CalcMinMax(lo, hi) || !std::isfinite(lo) || !std::isfinite(hi)) return;
    double r = hi - lo;
    if (r <= 0) r = 1;
    const double top = hi + FUpperMargin * 0.01 * r;
    if (FDataIsSpectrum && !FLogarithmic) lo = 0;
    const double bottom = lo - FLowerMargin * 0.01 * r;
    if (!std::isfinite(top) || !std::isfinite(bottom)) return;
    if (FAxisScaleMode == amPeakHold) {
        if (FDataIsSpectrum && logChanged) ResetHeld();
        if (bottom < FHeldMin && !autoMin) FHeldMin = bottom;
        if (top > FHeldMax && !autoMax) FHeldMax = top;
        axis.SetMinMax(FHeldMin, FHeldMax);
    } else {
        ResetHeld();
        axis.SetMinMax(bottom, top);
    }
    // An automatic end keeps taking its value from the series.
    axis.SetAutomatic(automatic);
    axis.SetAutomaticMinimum(autoMin);
    axis.SetAutomaticMaximum(autoMax);
}
