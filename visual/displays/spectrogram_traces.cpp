/*
 * Keeps the traces shown on a pair of charts as copies, so they outlive the spectrogram's own
 * list. Entry i of FTrace, entry i of FDivisors and row i of the list box belong to one trace, so
 * the three must grow and shrink together. ShowTrace adds to all of them and DeleteTrace removes
 * from all of them; the other methods that add or remove traces go through these two. A trace
 * finds its curves by name: the caption of its frequency or amplitude vector is the name of the
 * series.
 */
#include "visual/displays/spectrogram_traces.h"

#include <QListWidget>
#include <cmath>

#include "dsp/analysers/spectrogram.h"
#include "dsp/analysers/traces.h"
#include "dsp/spectrum/peaks.h"
#include "platform/float_format.h"
#include "platform/float_int.h"
#include "platform/user_prompts.h"
#include "signalio/writer/signal_write.h"
#include "visual/chart/chart.h"
#include "visual/series/draw_vector.h"
#include "visual/series/fast_line_series.h"

namespace spectrogram_traces {

TRixFastLineSeries* NewSeries(TCustomChart& Chart, const std::string& Name, const std::string& Title, TColor Color) {
    auto* series = new TRixFastLineSeries(&Chart);
    series->SetName(Name);
    series->SetTitle(Title);
    series->SetSeriesColor(Color);
    series->SetParentChart(&Chart);
    return series;
}

// An empty name is not looked up, and a name the chart does not know is ignored.
void FreeSeries(TCustomChart* Chart, const std::string& Name) {
    if (!Chart || Name.empty()) return;
    if (TChartSeries* series = Chart->FindSeries(Name)) delete series;
}

// Without a series named like the vector's caption nothing is drawn.
void Draw(TCustomChart* Chart, const TVec& V, double Dt) {
    if (!Chart) return;
    if (TChartSeries* series = Chart->FindSeries(V.Caption())) DrawVector(V, *series, 0, static_cast<TSample>(Dt), false);
}

void ScaleFrequencies(TTraceItem& Trace, double Factor) {
    TVec& freq = Trace.Freq();
    for (int i = 0; i < freq.Length(); ++i) freq[i] = static_cast<TSample>(freq[i] * Factor);
}

}  // namespace spectrogram_traces

using namespace spectrogram_traces;

TSpectrogramTraces::TSpectrogramTraces(TContext Context)
    : FContext(std::move(Context)), FTrace(std::make_unique<TTraceList>()) {}

TSpectrogramTraces::~TSpectrogramTraces() = default;

void TSpectrogramTraces::TakeOver() {
    TSpectrogram* spc = FContext.CurrentSpectrogram ? FContext.CurrentSpectrogram() : nullptr;
    if (!spc) return;
    for (int i = 0; i < spc->Trace().Count(); ++i) ShowTrace(*spc->Trace().Items(i));
    // Cleared last, because the loop hands ShowTrace references into this very list.
    spc->Trace().Clear();
}

void TSpectrogramTraces::ShowTrace(const TTraceItem& Trace) {
    // From here on the captions go to the stored copy; the caller's trace stays as it was.
    TTraceItem& copy = *FTrace->Items(FTrace->Add(Trace));
    // Keeps FDivisors as long as FTrace. SetNormalized overwrites this entry when the frequencies
    // it passes in are already divided.
    FDivisors.push_back(1);
    const std::string label =
        "Freq = " + FormatFloatGeneral(copy.Freq().Length() > 0 ? copy.Freq()[0] : 0.0, 7, 0) + " [Hz]";
    TCustomChart* freqChart = FContext.FreqChart ? FContext.FreqChart() : nullptr;
    TCustomChart* ampltChart = FContext.AmpltChart ? FContext.AmpltChart() : nullptr;
    // Red serves only when there is no frequency chart; otherwise both curves share the colour
    // that chart hands out.
    TColor color = clRed;
    if (freqChart) {
        color = freqChart->FreeSeriesColor();
        copy.Freq().SetCaption(NewSeries(*freqChart, "FreqSeries" + std::to_string(FSeriesCount), label, color)->Name());
    }
    // Counted even when a chart is absent, and never turned back, so names are not reused after a
    // deletion: the first trace gets FreqSeries0 and AmpltSeries1, the next FreqSeries2 and
    // AmpltSeries3.
    ++FSeriesCount;
    if (ampltChart)
        copy.Amplt().SetCaption(NewSeries(*ampltChart, "AmpltSeries" + std::to_string(FSeriesCount), label, color)->Name());
    ++FSeriesCount;
    Redraw(FTrace->Count() - 1);
    if (QListWidget* list = FContext.ListBox ? FContext.ListBox() : nullptr) list->addItem(QString::fromStdString(label));
}

// Index must be valid; it is not checked here.
void TSpectrogramTraces::Redraw(int Index) {
    const TTraceItem& trace = *FTrace->Items(Index);
    Draw(FContext.FreqChart ? FContext.FreqChart() : nullptr, trace.Freq(), trace.SpectralDt());
    Draw(FContext.AmpltChart ? FContext.AmpltChart() : nullptr, trace.Amplt(), trace.SpectralDt());
}

// An index out of range is ignored. The series go first, since their names are read from the trace
// that FTrace->Delete then removes.
void TSpectrogramTraces::DeleteTrace(int Index) {
    if (Index < 0 || Index >= FTrace->Count()) return;
    const TTraceItem& trace = *FTrace->Items(Index);
    FreeSeries(FContext.FreqChart ? FContext.FreqChart() : nullptr, trace.Freq().Caption());
    FreeSeries(FContext.AmpltChart ? FContext.AmpltChart() : nullptr, trace.Amplt().Caption());
    FTrace->Delete(Index);
    FDivisors.erase(FDivisors.begin() + Index);
    // takeItem passes ownership of the row to the caller, hence the delete; for a missing row it
    // returns null, which delete accepts.
    if (QListWidget* list = FContext.ListBox ? FContext.ListBox() : nullptr) delete list->takeItem(Index);
}

void TSpectrogramTraces::DeleteSelected() {
    QListWidget* list = FContext.ListBox ? FContext.ListBox() : nullptr;
    if (list && list->currentRow() >= 0) DeleteTrace(list->currentRow());
}

void TSpectrogramTraces::ClearAll() {
    // Going from the end keeps the indices still to be visited unchanged.
    for (int i = FTrace->Count() - 1; i >= 0; --i) DeleteTrace(i);
}

void TSpectrogramTraces::AddTrace() {
    TSpectrogram* spc = FContext.CurrentSpectrogram ? FContext.CurrentSpectrogram() : nullptr;
    double frequency = 0;
    if (!spc || !FContext.FrequencyLine || !FContext.FrequencyLine(frequency)) return;
    // The worker's spectrogram is prepared only once the worker has let go of it.
    if (FContext.Busy && FContext.Busy()) return;
    spc->Trace().SetAmpltTrace(true);
    spc->Trace().SetFreqTrace(true);
    spc->Peaks().Interpolation().SetMethod(imNone);
    spc->Marks().Clear();
    TMarkRecordDouble mark;
    mark.Freq = frequency;
    spc->Marks().Add(mark);
    // Cancelling leaves the shown traces and their normalisation alone, though the mark and the
    // trace settings are already on the spectrogram.
    if (!FContext.RunWizard || !FContext.RunWizard(*spc)) return;
    // The frequencies come back before the traces gain one more.
    SetNormalized(false);
    // Otherwise the traces are ready in the spectrogram and can be shown at once; a trace-only one
    // has to be computed again first.
    if (!spc->TraceOnly()) {
        TakeOver();
    } else {
        spc->Trace().Reset();
        if (FContext.RecomputeSpectrogram) FContext.RecomputeSpectrogram();
    }
}

void TSpectrogramTraces::SetNormalized(bool Value) {
    if (Value == FNormalized) return;
    FNormalized = Value;
    // Copies shown again in order: they take new series and names, as after a deletion.
    TTraceList copies;
    // ClearAll empties both FTrace and FDivisors, so both are copied beforehand.
    for (int i = 0; i < FTrace->Count(); ++i) copies.Add(*FTrace->Items(i));
    std::vector<double> divisors = FDivisors;
    ClearAll();
    for (int k = 0; k < copies.Count(); ++k) {
        TTraceItem& trace = *copies.Items(k);
        double divisor = divisors[static_cast<size_t>(k)];
        ScaleFrequencies(trace, divisor);  // back to the frequencies traced
        // The third trace (k = 2) at 300 Hz gets divisor 3 and is shown at 100 Hz; unticking
        // multiplies by the stored 3 and shows 300 Hz again.
        divisor = Value ? k + 1 : 1;
        ScaleFrequencies(trace, 1 / divisor);
        ShowTrace(trace);
        FDivisors.back() = divisor;
    }
}

void TSpectrogramTraces::SaveSelected() {
    QListWidget* list = FContext.ListBox ? FContext.ListBox() : nullptr;
    // Without a list box the row is -1, which is treated as no selection.
    const int row = list ? list->currentRow() : -1;
    if (row < 0 || row >= FTrace->Count()) {
        UserPrompts().ShowMessage("Please select one trace!");
        return;
    }
    if (!FContext.CurrentSpectrogram || !FContext.CurrentSpectrogram()) return;
    TFileChoice choice;
    choice.Filter = "Double precision signal|*.dat";
    choice.DefaultExt = "dat";
    if (!UserPrompts().ChooseSaveFile(choice)) return;
    const TTraceItem& trace = *FTrace->Items(row);
    std::vector<const TVec*> channels{&trace.Freq(), &trace.Amplt()};
    if (trace.Phase().Length() > 0) channels.push_back(&trace.Phase());
    SaveSignalFile(channels, choice.FileName, prDouble, static_cast<TSample>(trace.SpectralSamplingFrequency()));
}

void TSpectrogramTraces::RefreshAmplitudes() {
    TSpectrogram* spc = FContext.CurrentSpectrogram ? FContext.CurrentSpectrogram() : nullptr;
    TCustomChart* ampltChart = FContext.AmpltChart ? FContext.AmpltChart() : nullptr;
    if (!spc || !ampltChart || (FContext.Busy && FContext.Busy())) return;
    for (int i = 0; i < FTrace->Count(); ++i) {
        TTraceItem& trace = *FTrace->Items(i);
        // A trace whose amplitude curve is gone keeps its old values.
        if (!ampltChart->FindSeries(trace.Amplt().Caption())) continue;
        const double divisor = FDivisors[static_cast<size_t>(i)];
        // The shortest of the three bounds j, so each access below stays in range.
        const int n = std::min({spc->Count(), trace.Freq().Length(), trace.Amplt().Length()});
        for (int j = 0; j < n; ++j) {
            const TStaticSpectrumAnalyzer& spectrum = *spc->Spectrum(j);
            // Written as a negation so that a NaN resolution is skipped as well as zero or a
            // negative one.
            if (!(spectrum.HzRes() > 0)) continue;
            // The nearest bin of the traced frequency, counted from the band's lower edge.
            const double frequency = trace.Freq()[j] * divisor;
            // A shown 50 Hz with divisor 2 was traced at 100 Hz; with a lower edge of 20 Hz and 4
            // Hz per bin that is bin (100 - 20) / 4 = 20.
            const int bin = FloatToIntIndefinite<int>((frequency - spectrum.BandWidthL()) / spectrum.HzRes());
            if (bin >= 0 && bin < spectrum.Amplt().Length()) trace.Amplt()[j] = spectrum.Amplt()[bin];
        }
        Draw(ampltChart, trace.Amplt(), trace.SpectralDt());
    }
}
