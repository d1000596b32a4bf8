/*
 * Marks spectral peaks, harmonics, sidebands and mode combinations on a spectrum chart. A pointer
 * move snaps to a nearby amplitude peak, redraws the stored marks and adds the candidates of the
 * current mode; a click then works from the frequency that the move left in FActiveMark. Sideband
 * and mode marking take two clicks, with FFirstMark holding the first frequency and a negative
 * value meaning that none is pending. Placed marks live in the spectrum's list, from which the
 * shown points are rebuilt. With peak filtering on, a click removes the peak from the signal and
 * recomputes instead of keeping a mark.
 */
#include "visual/tools/spectrum_mark_tool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/pipeline/signal.h"
#include "dsp/pipeline/spectrum.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "numeric/math/number_text.h"
#include "numeric/vector/vec_list.h"
#include "platform/float_format.h"
#include "platform/exceptions.h"
#include "platform/float_int.h"

namespace spectrum_mark_tool {

const std::vector<std::string> MarkModeNames{"mmSingle", "mmHarmonic", "mmSideBand", "mmModes", "mmFreeStyle"};
const std::vector<std::string> MarkTypeNames{"mtAmplt", "mtPhase", "mtAmpltPhase"};
const std::vector<std::string> ConfLabelNames{"cnfNone", "cnfAbsolute", "cnfPercent"};

// The number as the double it is, whatever the build's sample type (an empty format: the
// general form with 15 digits).
std::string Text(double Value, const std::string& Format) { return FormatFloat(Format, Value); }

// Whether Bin indexes Vec.
bool Holds(const TVec* Vec, int Bin) { return Vec && !Vec->Complex() && Bin >= 0 && Bin < Vec->Length(); }

}  // namespace spectrum_mark_tool

const TClassInfo& TSpectrumMarkTool::StaticClassInfo() {
    using namespace spectrum_mark_tool;
    static const TClassInfo info = TClassInfo::Make<TSpectrumMarkTool>(
        "TSpectrumMarkTool", &TCursorMarkTool::StaticClassInfo(), [](TPropertyBuilder<TSpectrumMarkTool>& p) {
            p.Enumeration("MarkMode", &TSpectrumMarkTool::MarkMode, &TSpectrumMarkTool::SetMarkMode, MarkModeNames,
                          mmSingle);
            p.Enumeration("MarkType", &TSpectrumMarkTool::MarkType, &TSpectrumMarkTool::SetMarkType, MarkTypeNames,
                          mtAmplt);
            p.Boolean("PeakFilterMode", &TSpectrumMarkTool::PeakFilterMode, &TSpectrumMarkTool::SetPeakFilterMode,
                      false);
            // The formats, ConfMarksOnly and (in the base) CursorActive have no stream
            // default: a stored tool carries them (a format only while it is not empty).
            p.String("AmpltFormat", &TSpectrumMarkTool::AmpltFormat, &TSpectrumMarkTool::SetAmpltFormat);
            p.String("PhaseFormat", &TSpectrumMarkTool::PhaseFormat, &TSpectrumMarkTool::SetPhaseFormat);
            p.String("FreqFormat", &TSpectrumMarkTool::FreqFormat, &TSpectrumMarkTool::SetFreqFormat);
            p.Boolean("LabelHeaders", &TSpectrumMarkTool::LabelHeaders, &TSpectrumMarkTool::SetLabelHeaders, true);
            p.Boolean("PeakZoomBand", &TSpectrumMarkTool::PeakZoomBand, &TSpectrumMarkTool::SetPeakZoomBand, false);
            p.Component("UpperLimitSeries", &TSpectrumMarkTool::UpperLimitSeries,
                        &TSpectrumMarkTool::SetUpperLimitSeries);
            p.Component("LowerLimitSeries", &TSpectrumMarkTool::LowerLimitSeries,
                        &TSpectrumMarkTool::SetLowerLimitSeries);
            p.Boolean("ConfMarksOnly", &TSpectrumMarkTool::ConfMarksOnly, &TSpectrumMarkTool::SetConfMarksOnly);
            p.Enumeration("ConfLabels", &TSpectrumMarkTool::ConfLabels, &TSpectrumMarkTool::SetConfLabels,
                          ConfLabelNames, cnfNone);
        });
    return info;
}

TSpectrumMarkTool::TSpectrumMarkTool(TComponent* AOwner) : TCursorMarkTool(AOwner) {}

void TSpectrumMarkTool::SetMarkMode(TSpectrumMarkMode Value) {
    FMarkMode = Value;
    Repaint();
}

void TSpectrumMarkTool::SetMarkType(TSpectrumMarkType Value) {
    FMarkType = Value;
    Repaint();
}

void TSpectrumMarkTool::SetAmpltFormat(const std::string& Value) {
    FAmpltFormat = Value;
    Repaint();
}

void TSpectrumMarkTool::SetPhaseFormat(const std::string& Value) {
    FPhaseFormat = Value;
    Repaint();
}

void TSpectrumMarkTool::SetFreqFormat(const std::string& Value) {
    FFreqFormat = Value;
    Repaint();
}

void TSpectrumMarkTool::SetLabelHeaders(bool Value) {
    FLabelHeaders = Value;
    Repaint();
}

void TSpectrumMarkTool::SetUpperLimitSeries(TChartSeries* Value) {
    if (Value == FUpperLimitSeries) return;
    // One series may serve as both limits. Its notification is given up only when the other
    // property no longer refers to it, otherwise its removal would leave a dangling pointer there.
    if (FUpperLimitSeries && FUpperLimitSeries != FLowerLimitSeries) RemoveFreeNotification(FUpperLimitSeries);
    FUpperLimitSeries = Value;
    if (Value) FreeNotification(Value);
}

void TSpectrumMarkTool::SetLowerLimitSeries(TChartSeries* Value) {
    if (Value == FLowerLimitSeries) return;
    if (FLowerLimitSeries && FLowerLimitSeries != FUpperLimitSeries) RemoveFreeNotification(FLowerLimitSeries);
    FLowerLimitSeries = Value;
    if (Value) FreeNotification(Value);
}

void TSpectrumMarkTool::Notification(TComponent* AComponent, TOperation Operation) {
    TCursorMarkTool::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    // Both pointers are tested independently, since the same series can be the upper and the lower
    // limit.
    if (AComponent == FUpperLimitSeries) FUpperLimitSeries = nullptr;
    if (AComponent == FLowerLimitSeries) FLowerLimitSeries = nullptr;
}

bool TSpectrumMarkTool::CanSetParentChart(TCustomChart* AChart) const {
    // Null is accepted so that the tool can be detached; a chart of another type raises rather
    // than returning false.
    if (AChart && !dynamic_cast<TSpectrumChart*>(AChart)) throw Exception("TSpectrumChart type required!");
    return true;
}

TSpectrumChart* TSpectrumMarkTool::Chart() const { return dynamic_cast<TSpectrumChart*>(ParentChart()); }

TSpectrum* TSpectrumMarkTool::GetSpectrum() const {
    TSpectrumChart* chart = Chart();
    if (!chart || !FSeries) return nullptr;
    TSpectrumTeeCollection& items = chart->Spectrums();
    // Only the first item bound to the series counts: a component that is not a TSpectrum gives
    // null without trying the next item.
    for (int i = 0; i < items.Count(); ++i)
        if (items.Items(i)->Series() == FSeries) return dynamic_cast<TSpectrum*>(items.Items(i)->Resolve());
    return nullptr;
}

TMarkList* TSpectrumMarkTool::ComponentMarks() const {
    TSpectrum* spectrum = GetSpectrum();
    return spectrum ? &spectrum->Marks() : nullptr;
}

bool TSpectrumMarkTool::ComponentHasData() const {
    TSpectrum* spectrum = GetSpectrum();
    return spectrum && spectrum->Amplt().Length() > 0;
}

void TSpectrumMarkTool::ClearMarks() {
    // Forgetting the pending first frequency makes the next sideband or mode click start a new
    // pair.
    FFirstMark = -1;
    TCursorMarkTool::ClearMarks();
}

void TSpectrumMarkTool::Recompute(TSpectrum& Spectrum) {
    // The input, when there is one, is notified before the spectrum updates, because filtering a
    // peak changes the signal the spectrum is computed from.
    if (TSignal* input = Spectrum.Input()) input->UpdateNotify();
    Spectrum.Update();
}

void TSpectrumMarkTool::FilterPeaks() {
    TSpectrum* spectrum = GetSpectrum();
    if (!spectrum || spectrum->Amplt().Length() == 0) return;
    // FilterPeak takes an index into the mark list, so all peaks are filtered before the list is
    // cleared, and one recompute at the end covers them all.
    for (int i = 0; i < spectrum->Marks().Count(); ++i) spectrum->FilterPeak(i);
    ClearMarks();
    Recompute(*spectrum);
}

void TSpectrumMarkTool::AfterMarkPeak() {
    if (TSpectrumChart* chart = Chart(); chart && chart->OnAfterMarkPeak) chart->OnAfterMarkPeak(this);
}

// Fills frequency, amplitude and phase of Mark from estimates at Freq, which need not fall on a
// spectral line. For a logarithmic analyzer the amplitude estimate is then converted in place, so
// that the mark's height fits the scale of the analyzer's values.
void TSpectrumMarkTool::Evaluate(TSpectrum& Spectrum, double Freq, TMarkRecord& Mark) const {
    Mark.Freq = Freq;
    double amplitude = Spectrum.AmpltEst(Freq);
    if (auto* analyzer = dynamic_cast<TSpectrumAnalyzer*>(&Spectrum); analyzer && analyzer->Logarithmic())
        analyzer->AmpltLogEst(amplitude, Freq);
    Mark.Amplt = amplitude;
    Mark.Phase = Spectrum.PhaseEst(Freq);
}

void TSpectrumMarkTool::DrawMarks() {
    if (TSpectrum* spectrum = GetSpectrum()) DrawMarks(*spectrum);
}

void TSpectrumMarkTool::DrawMarks(TSpectrum& Spectrum) {
    if (!MarkSeries() || !FSeries) return;
    EmptyShownMarks();
    TMarkList& marks = Spectrum.Marks();
    // This reorders the spectrum's own list, so indices taken before a redraw are void afterwards.
    // With the list in frequency order, the staggered labels alternate between neighbours on the
    // axis.
    marks.SortFreq();
    const bool phase = Chart() && Chart()->SpectrumPart() == sppPhase;
    for (int i = 0; i < marks.Count(); ++i) {
        const TMarkRecord& m = marks.Values(i);
        AddMarkPoint(m, m.Freq, phase ? m.Phase : m.Amplt, StaggeredLabel(i, spectrum_mark_tool::Text(m.Freq, FFreqFormat)));
        AddAxisTitleBreak();
    }
    if (marks.Count() == 0) RemoveAxisTitleBreak();
}

void TSpectrumMarkTool::AddCursorMark(TSpectrum& Spectrum, double Freq) {
    // Harmonics and sidebands that fall outside the band are dropped here one by one, so callers
    // can pass computed frequencies without checking them. NaN is turned away as well.
    if (!(Spectrum.BandWidthL() <= Freq && Freq <= Spectrum.BandWidthH())) return;
    // A candidate at a frequency the mark series already shows would stand on it twice.
    if (MarkSeriesHasX(Freq)) return;
    // A local record is filled because one move can show several candidates, while FActiveMark has
    // to keep the frequency the click will use.
    TMarkRecord mark;
    Evaluate(Spectrum, Freq, mark);
    const bool phase = Chart() && Chart()->SpectrumPart() == sppPhase;
    AddMarkPoint(mark, Freq, phase ? mark.Phase : mark.Amplt, spectrum_mark_tool::Text(Freq, FFreqFormat));
}

void TSpectrumMarkTool::SnapToPeak(const TSpectrum& Spectrum, int& K) const {
    // The search runs on the amplitudes even while the chart shows the phase.
    SnapToExtreme(Spectrum.Amplt(), Spectrum.HzRes(), true, 0, K);
}

void TSpectrumMarkTool::MouseMove(int X, int Y) {
    if (ButtonHeld() || !CursorActive()) return;
    TSpectrum* spectrum = GetSpectrum();
    if (!spectrum || spectrum->Amplt().Length() == 0) return;
    TSpectrum& s = *spectrum;
    double x = 0, y = 0;
    if (!CursorValues(X, Y, x, y)) x = s.BandWidthL();
    const double step = s.HzRes(), low = s.BandWidthL();
    // Without a usable line spacing no line lies under the pointer: the marks alone show.
    if (!UsableStep(step)) {
        // The two-click modes keep their pending first frequency here, just as they do in a normal
        // move; the other modes drop it.
        if (FMarkMode != mmSideBand && FMarkMode != mmModes) FFirstMark = -1;
        FActiveMark.Freq = std::nan("");  // so that a click places nothing
        DrawMarks(s);
        return;
    }
    const int n = s.Amplt().Length();
    // Truncation picks the line at or below the pointer: with low 0, step 2 and x 9 the quotient
    // 4.5 gives bin 4, at frequency 8. The bin stays unclamped because free style needs to know
    // when the pointer is outside the band.
    const int bin = FloatToIntSaturate<int>((x - low) / step, TIntRounding::Trunc);
    int k = std::clamp(std::max(1, bin), 0, n - 1);
    SnapToPeak(s, k);
    DrawMarks(s);
    const double fk = k * step + low;
    // PeakApproximate refines the frequency of the snapped line, so the candidate may lie between
    // two lines.
    auto single = [&] {
        FActiveMark.Freq = s.PeakApproximate(fk);
        AddCursorMark(s, FActiveMark.Freq);
    };
    switch (FMarkMode) {
        case mmSingle:
            FFirstMark = -1;
            single();
            break;
        case mmHarmonic: {
            FFirstMark = -1;
            const double f0 = s.PeakApproximate(fk);
            // With f0 50 and three harmonics the candidates are 50, 100 and 150. The fundamental
            // is kept in FActiveMark afterwards, and the click builds the same series from it.
            for (int i = 1; i <= s.Harmonics(); ++i) AddCursorMark(s, i * f0);
            FActiveMark.Freq = f0;
            break;
        }
        case mmSideBand:
            if (FFirstMark < 0) {
                single();
                break;
            } else {
                // The second sideband is mirrored about the first mark, and their distance is
                // marked too: a first mark at 100 and a peak at 110 give candidates at 110, 90 and
                // 10.
                const double f = s.PeakApproximate(fk);
                FActiveMark.Freq = f;
                AddCursorMark(s, f);
                AddCursorMark(s, 2 * FFirstMark - f);
                AddCursorMark(s, std::abs(FFirstMark - f));
                // The snapped line's frequency is handed on instead of the refined one, since
                // MouseUp calls PeakApproximate itself.
                FActiveMark.Freq = fk;
            }
            break;
        case mmModes:
            if (FFirstMark < 0) {
                single();
            } else {
                // Candidates are the peak and its difference and sum with the first mark: a first
                // mark at 10 and a peak at 100, if the second approximation leaves it there, give
                // 100, 90 and 110.
                const double f = s.PeakApproximate(fk);
                FActiveMark.Freq = f;
                AddCursorMark(s, f);
                const double g = s.PeakApproximate(f);
                AddCursorMark(s, g - FFirstMark);
                AddCursorMark(s, g + FFirstMark);
                FActiveMark.Freq = fk;
            }
            break;
        case mmFreeStyle:
            FFirstMark = -1;
            // The line under the pointer as it is: outside the band nothing is marked.
            FActiveMark.Freq = bin * step + low;
            AddCursorMark(s, FActiveMark.Freq);
            break;
    }
    // Candidates were appended behind the stored marks and in no fixed order; sorting points and
    // records together keeps the index in GetMarkText valid.
    SortShownMarks();
}

// Works on FActiveMark.Freq. A frequency not yet marked is added if it lies in the band; one
// already marked is removed with Toggle and left alone without it, so placing a series of marks
// again does not delete those that exist.
void TSpectrumMarkTool::PlaceMark(TSpectrum& Spectrum, bool Toggle) {
    TMarkList& marks = Spectrum.Marks();
    int found = -1;
    // Frequencies are compared exactly, so a mark is only found again when the same calculation
    // gives the same value.
    for (int i = 0; i < marks.Count() && found < 0; ++i)
        if (marks.Values(i).Freq == FActiveMark.Freq) found = i;
    if (found < 0) {
        const double f = FActiveMark.Freq;
        if (Spectrum.BandWidthL() <= f && f <= Spectrum.BandWidthH()) {
            Evaluate(Spectrum, f, FActiveMark);
            // The index from Add holds only until the list is sorted, so filtering and deleting
            // both come before DrawMarks.
            const int index = marks.Add(FActiveMark);
            if (FPeakFilterMode) {
                // The peak leaves the signal instead of being marked. A spectrum that
                // cannot filter raises here and the mark stays.
                Spectrum.FilterPeak(index);
                DeleteMark(marks, index);
                Recompute(Spectrum);
            }
        }
        DrawMarks(Spectrum);
    } else if (Toggle) {
        DeleteMark(marks, found);
        DrawMarks(Spectrum);
    }
}

void TSpectrumMarkTool::MouseUp(TMouseButton Button, int X, int Y) {
    if (!ClickAt(Button, X, Y)) return;
    if (PressWasDouble()) {
        if (DoubleClickClear()) {
            ClearMarks();
            AfterMarkPeak();
        }
        return;
    }
    TSpectrum* spectrum = GetSpectrum();
    if (!spectrum || spectrum->Amplt().Length() == 0) return;
    TSpectrum& s = *spectrum;
    // Each call overwrites FActiveMark, so the branches below take the base frequencies into
    // locals before they place the first mark. Toggling is off because one click places several
    // marks, and one that is already there should stay.
    auto place = [&](double Freq) {
        FActiveMark.Freq = Freq;
        PlaceMark(s, false);
    };
    switch (FMarkMode) {
        case mmHarmonic: {
            const double f0 = s.PeakApproximate(FActiveMark.Freq);
            for (int i = 1; i <= s.Harmonics(); ++i) place(i * f0);
            break;
        }
        case mmSideBand:
        case mmModes:
            // The first click marks its peak and remembers it. The second places the marks that
            // the move showed as candidates and then resets FFirstMark, so a third click begins a
            // new pair.
            if (FFirstMark < 0) {
                const double f = s.PeakApproximate(FActiveMark.Freq);
                place(f);
                FFirstMark = f;
            } else {
                // The copy stands for the first frequency in all the sums below.
                const double first = FFirstMark;
                const double f = s.PeakApproximate(FActiveMark.Freq);
                place(f);
                if (FMarkMode == mmSideBand) {
                    place(2 * first - f);
                    place(std::abs(first - f));
                } else {
                    const double g = s.PeakApproximate(f);
                    place(g - first);
                    place(g + first);
                }
                FFirstMark = -1;
            }
            break;
        case mmSingle:
        case mmFreeStyle:
            // In these modes a click on an existing mark removes it.
            PlaceMark(s, true);
            break;
    }
    // While the first click of a pair is pending, the chart's handler is not called; it runs once
    // the second click has completed the pair.
    if (FFirstMark < 0) AfterMarkPeak();
}

// The text gives the distance from the amplitude to its upper confidence limit, as a value or as a
// percentage of the amplitude: a limit of 5 over an amplitude of 4 reads as 1 or as 25.0%. Without
// an analyzer, limits or a valid bin it is empty, so GetMarkText can append it unconditionally.
std::string TSpectrumMarkTool::AmpltConfidenceText(const TSpectrum& Spectrum, int Bin) const {
    using spectrum_mark_tool::Holds;
    const auto* analyzer = dynamic_cast<const TSpectrumAnalyzer*>(&Spectrum);
    if (!analyzer || FConfLabels == cnfNone || !analyzer->Stats().ConfidenceLimitsPresent()) return std::string();
    const TVec* upper = analyzer->Stats().UpperLimit()[0];
    const TVec& amplt = Spectrum.Amplt();
    // The limits may be shorter than the spectrum: a bin outside any vector has no text.
    if (!Holds(upper, Bin) || !Holds(&amplt, Bin)) return std::string();
    const double u = upper->Values()[Bin], a = amplt.Values()[Bin];
    if (FConfLabels == cnfAbsolute) return " +/-" + spectrum_mark_tool::Text(std::abs(u - a), FAmpltFormat);
    return " +/-" + spectrum_mark_tool::Text(std::abs(u - a) / a * 100, "0.0") + "%";
}

std::string TSpectrumMarkTool::PhaseConfidenceText(const TSpectrum& Spectrum, int Bin) const {
    using spectrum_mark_tool::Holds;
    const auto* analyzer = dynamic_cast<const TSpectrumAnalyzer*>(&Spectrum);
    if (!analyzer || FConfLabels == cnfNone || !analyzer->Stats().ConfidenceLimitsPresent()) return std::string();
    // The phase vector must match the amplitudes in length, or the bin derived from the frequency
    // would not belong to it.
    if (Spectrum.Phase().Length() != Spectrum.Amplt().Length()) return std::string();
    // Entry 1 of the upper limits belongs to the phase, entry 0 to the amplitude.
    const TVec* upper = analyzer->Stats().UpperLimit()[1];
    const TVec& phase = Spectrum.Phase();
    if (!Holds(upper, Bin) || !Holds(&phase, Bin)) return std::string();
    const double u = upper->Values()[Bin], p = phase.Values()[Bin];
    if (FConfLabels == cnfAbsolute) return " +/-" + spectrum_mark_tool::Text(std::abs(u - p), FPhaseFormat);
    return " +/-" + spectrum_mark_tool::Text(std::abs(u - p) / p * 100, FPhaseFormat) + "%";
}

void TSpectrumMarkTool::GetMarkText(int Index, std::string& Text) {
    if (Index < 0 || Index >= FShownMarks.Count()) return;
    const TMarkRecord& m = FShownMarks.Values(Index);
    // On a phase chart the mark shows the phase alone, without header or confidence, whatever
    // MarkType says.
    if (Chart() && Chart()->SpectrumPart() == sppPhase) {
        Text = spectrum_mark_tool::Text(m.Phase, FPhaseFormat);
        return;
    }
    const TSpectrum* spectrum = GetSpectrum();
    int bin = -1;
    // Rounding finds the line nearest to a refined frequency: with low 0, step 2 and 9.2 the
    // quotient 4.6 gives bin 5. A bin left at -1 makes both confidence texts empty.
    if (spectrum && UsableStep(spectrum->HzRes()))
        bin = FloatToIntSaturate<int>((m.Freq - spectrum->BandWidthL()) / spectrum->HzRes(), TIntRounding::Round, -1);
    auto confidence = [&](bool Phase) {
        if (!spectrum || bin < 0) return std::string();
        return Phase ? PhaseConfidenceText(*spectrum, bin) : AmpltConfidenceText(*spectrum, bin);
    };
    const std::string a = (FLabelHeaders ? "A=" : "");
    const std::string p = (FLabelHeaders ? "P=" : "");
    switch (FMarkType) {
        case mtAmplt:
            Text = spectrum_mark_tool::Text(m.Amplt, FAmpltFormat) + confidence(false);
            break;
        case mtPhase:
            Text = p + spectrum_mark_tool::Text(m.Phase, FPhaseFormat) + confidence(true);
            break;
        case mtAmpltPhase:
            // The carriage return sets the phase part on its own line of the mark text.
            Text = a + spectrum_mark_tool::Text(m.Amplt, FAmpltFormat) + confidence(false) + "\r" + p +
                   spectrum_mark_tool::Text(m.Phase, FPhaseFormat) + confidence(true);
            break;
    }
}

// While PeakZoomBand is on, the visible range of the horizontal axis becomes the band of the peak
// analysis, so zooming the chart narrows it. The cast also yields null when no spectrum is bound,
// and then nothing is set.
void TSpectrumMarkTool::AfterDraw() {
    if (!FPeakZoomBand) return;
    auto* analyzer = dynamic_cast<TStaticSpectrumAnalyzer*>(GetSpectrum());
    TChartAxis* axis = HorizAxis();
    if (!analyzer || !axis) return;
    TSpectrumPeaksAnalyzer& peaks = analyzer->Peaks();
    // Set only on a change: the band is read by the next update, which redraws the chart.
    if (peaks.BandwidthL() != axis->Minimum()) peaks.SetBandwidthL(axis->Minimum());
    if (peaks.BandwidthH() != axis->Maximum()) peaks.SetBandwidthH(axis->Maximum());
}
