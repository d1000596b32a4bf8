/*
 * Shows and stores marks on a time signal. Each pointer move redraws the signal's stored marks,
 * finds a sample or zero crossing near the pointer as the mode asks, and adds it as a candidate.
 * FActiveMark carries that candidate to the click, which uses the pixel position only to recognise
 * a click, so a move has to come first. The signal's own list holds the placed marks, while the
 * shown marks are rebuilt from it and also contain the candidate.
 */
#include "visual/tools/signal_mark_tool.h"

#include <algorithm>
#include <cmath>

#include "dsp/pipeline/signal.h"
#include "dsp/routines/signal_search.h"
#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "platform/float_format.h"
#include "visual/series/signal_series.h"

namespace signal_mark_tool {

// The texts stand in the order of the TSignalMarkMode values; keep both in step when a mode is
// added.
const std::vector<std::string> MarkModeNames{"tmMaximum", "tmMinimum", "tmZeroCrossing", "tmFreeStyle"};

// The number as the double it is, whatever the build's sample type (an empty format: the
// general form with 15 digits).
std::string Text(double Value, const std::string& Format) { return FormatFloat(Format, Value); }

}  // namespace signal_mark_tool

const TClassInfo& TSignalMarkTool::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalMarkTool>(
        "TSignalMarkTool", &TCursorMarkTool::StaticClassInfo(), [](TPropertyBuilder<TSignalMarkTool>& p) {
            // The formats have no stream default: a stored tool carries them (while not empty).
            p.String("AmpltFormat", &TSignalMarkTool::AmpltFormat, &TSignalMarkTool::SetAmpltFormat);
            p.String("TimeFormat", &TSignalMarkTool::TimeFormat, &TSignalMarkTool::SetTimeFormat);
            p.Enumeration("MarkMode", &TSignalMarkTool::MarkMode, &TSignalMarkTool::SetMarkMode,
                          signal_mark_tool::MarkModeNames, tmMaximum);
        });
    return info;
}

TSignalMarkTool::TSignalMarkTool(TComponent* AOwner) : TCursorMarkTool(AOwner) {}

void TSignalMarkTool::SetMarkMode(TSignalMarkMode Value) {
    FMarkMode = Value;
    Repaint();
}

void TSignalMarkTool::SetAmpltFormat(const std::string& Value) {
    FAmpltFormat = Value;
    Repaint();
}

void TSignalMarkTool::SetTimeFormat(const std::string& Value) {
    FTimeFormat = Value;
    Repaint();
}

// A wrong chart type raises instead of returning false; a null chart passes, so the tool can be
// detached.
bool TSignalMarkTool::CanSetParentChart(TCustomChart* AChart) const {
    if (AChart && !dynamic_cast<TSignalChart*>(AChart)) throw EKorvaneException("TSignalChart type required!");
    return true;
}

TSignalChart* TSignalMarkTool::Chart() const { return dynamic_cast<TSignalChart*>(ParentChart()); }

TSignal* TSignalMarkTool::GetSignal() const {
    TSignalChart* chart = Chart();
    if (!chart || !FSeries) return nullptr;
    TSignalTeeCollection& items = chart->Signals();
    // The first item bound to the series decides: if its component is not a TSignal, the result is
    // null and later items are not tried.
    for (int i = 0; i < items.Count(); ++i)
        if (items.Items(i)->Series() == FSeries) return dynamic_cast<TSignal*>(items.Items(i)->Resolve());
    return nullptr;
}

TMarkList* TSignalMarkTool::ComponentMarks() const {
    TSignal* signal = GetSignal();
    return signal ? &signal->Marks() : nullptr;
}

bool TSignalMarkTool::ComponentHasData() const {
    TSignal* signal = GetSignal();
    return signal && signal->Data().Length() > 0;
}

// An index outside the data gives NaN, which AddMarkPoint refuses to show. For complex data, any
// part other than imaginary or magnitude falls back to the real value.
double TSignalMarkTool::MarkValue(const TSignal& Signal, int Index) const {
    const TVec& data = Signal.Data();
    if (Index < 0 || Index >= data.Length()) return std::nan("");
    if (!data.Complex()) return data.Values()[Index];
    const TCplx z = data.CValues()[Index];
    switch (Chart() ? Chart()->ComplexSignalPart() : cspReal) {
        case cspImaginary: return z.Im;
        case cspMagnitude: return std::hypot(double(z.Re), double(z.Im));
        default: return z.Re;
    }
}

void TSignalMarkTool::DrawMarks() {
    if (TSignal* signal = GetSignal()) DrawMarks(*signal);
}

void TSignalMarkTool::DrawMarks(TSignal& Signal) {
    if (!MarkSeries() || !FSeries) return;
    MarkSeries()->SetCustomVertAxis(FSeries->CustomVertAxis());
    EmptyShownMarks();
    TMarkList& marks = Signal.Marks();
    // Sorting reorders the signal's own list, so an index into it taken earlier no longer holds.
    // It also makes i follow the time axis, which lets StaggeredLabel alternate between
    // neighbours.
    marks.SortTime();
    for (int i = 0; i < marks.Count(); ++i) {
        const TMarkRecord& m = marks.Values(i);
        AddMarkPoint(m, m.Time, m.Amplt, StaggeredLabel(i, signal_mark_tool::Text(m.Time, FTimeFormat)));
        AddAxisTitleBreak();
    }
    if (marks.Count() == 0) RemoveAxisTitleBreak();
}

void TSignalMarkTool::AddCursorMark(TSignal& Signal, double Time) {
    FActiveMark.Time = Time;
    // The negated range test also turns away a NaN time. FActiveMark.Time is already set by then,
    // so PlaceMark repeats the range test before it stores anything.
    if (!(Signal.MinX() <= Time && Time <= Signal.MaxX()) || MarkSeriesHasX(Time)) return;
    AddMarkPoint(FActiveMark, Time, FActiveMark.Amplt, signal_mark_tool::Text(Time, FTimeFormat));
}

void TSignalMarkTool::MouseMove(int X, int Y) {
    if (ButtonHeld() || !CursorActive()) return;
    TSignal* signal = GetSignal();
    if (!signal || signal->Data().Length() == 0) return;
    TSignal& s = *signal;
    double x = 0, y = 0;
    if (!CursorValues(X, Y, x, y)) x = s.MinX();
    if (x < 0) x = 0;
    EmptyShownMarks();
    DrawMarks(s);
    const double dt = s.Dt(), minX = s.MinX();
    // Without a usable sampling step no sample lies under the pointer.
    if (!UsableStep(dt)) {
        FActiveMark.Time = std::nan("");  // so that a click places nothing
        return;
    }
    const int n = s.Data().Length();
    double position = (x - minX) / dt;
    // std::clamp would pass a NaN through, so it becomes sample 0 first.
    if (std::isnan(position)) position = 0;
    // The nearest sample is taken: with minX 1, dt 0.5 and x 2.8 the position is 3.6, so k is 4
    // and its time is 3.0.
    int k = FloatToIntSaturate<int>(std::clamp(position, 0.0, double(n - 1)), TIntRounding::Round);
    k = std::clamp(k, 0, n - 1);
    // The searches run on the values the chart shows (a part of complex data).
    TVec shown;
    const TVec* data = &s.Data();
    // The vector shown is declared outside this block because data may point to it until the
    // searches are done.
    if (data->Complex()) {
        ComplexSignalPartOf(*data, Chart() ? Chart()->ComplexSignalPart() : cspReal, shown);
        data = &shown;
    }
    if (FMarkMode == tmZeroCrossing) {
        // p is fractional so that the crossing can lie between samples: p 4.25 with dt 0.5 and
        // minX 1 gives the time 3.125.
        double p = k, value = MarkValue(s, k);
        FindZeroCrossing(*data, p, value, true);
        FActiveMark.Time = p * dt + minX;
        FActiveMark.Amplt = value;
        AddCursorMark(s, FActiveMark.Time);
    } else {
        // Free style matches neither test and keeps the sample nearest to the pointer.
        if (FMarkMode == tmMaximum) SnapToExtreme(*data, dt, true, 0, k);
        if (FMarkMode == tmMinimum) SnapToExtreme(*data, dt, false, 1, k);
        FActiveMark.Time = k * dt + minX;
        FActiveMark.Amplt = MarkValue(s, k);
        AddCursorMark(s, FActiveMark.Time);
    }
    // The candidate was appended after the stored marks; sorting moves its point and its record
    // together, so GetMarkText's index still fits.
    SortShownMarks();
}

void TSignalMarkTool::PlaceMark(TSignal& Signal, bool Toggle) {
    TMarkList& marks = Signal.Marks();
    int found = -1;
    for (int i = 0; i < marks.Count() && found < 0; ++i)
        if (marks.Values(i).Time == FActiveMark.Time) found = i;
    if (found < 0) {
        // A NaN time equals no stored mark and fails this test too, so nothing is added.
        if (Signal.MinX() <= FActiveMark.Time && FActiveMark.Time <= Signal.MaxX()) marks.Add(FActiveMark);
        DrawMarks(Signal);
    } else if (Toggle) {
        DeleteMark(marks, found);
        DrawMarks(Signal);
    }
}

void TSignalMarkTool::MouseUp(TMouseButton Button, int X, int Y) {
    if (!ClickAt(Button, X, Y)) return;
    if (PressWasDouble()) {
        if (DoubleClickClear()) ClearMarks();
        return;
    }
    TSignal* signal = GetSignal();
    if (signal && signal->Data().Length() > 0) PlaceMark(*signal, true);
}

void TSignalMarkTool::GetMarkText(int Index, std::string& Text) {
    if (Index < 0 || Index >= FShownMarks.Count()) return;
    Text = signal_mark_tool::Text(FShownMarks.Values(Index).Amplt, FAmpltFormat);
}
