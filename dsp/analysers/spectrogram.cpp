// The spectrogram, its ring of stored spectra, traces and matrices, and its list.
#include "dsp/analysers/spectrogram.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/components/rix_component.h"
#include "dsp/pipeline/connectors.h"
#include "dsp/spectrum/normalization.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "platform/exceptions.h"
#include "platform/float_int.h"

namespace {

const std::vector<std::string> LogSpanNames = {"ls30", "ls45", "ls60", "ls90", "ls120", "ls150", "ls200", "ls350"};

int TruncToInt(double Value) { return FloatToIntSaturate<int>(Value, TIntRounding::Trunc); }

// An amplitude in dB, floored; a line without a number (NaN) stays so and is not shown as
// the floor. Worked in the sample type: the single-precision build's floor lies well inside
// its range.
TSample Db(TSample a, TSample Floor) {
    if (std::isnan(a)) return a;
    const TSample db = 20 * std::log10(a);
    return db > Floor ? db : Floor;
}

void ToDb(TVec& V, double Floor) {
    TSample* a = V.Values();
    const TSample floor = static_cast<TSample>(Floor);
    for (int i = 0; i < V.Length(); ++i) a[i] = Db(a[i], floor);
}

// Dst := the per-line maximum of Dst and Src (Src taken to floored dB first when InDb). A NaN
// line takes the other side's value, so one frame without a number does not blank its run.
void MergeMaximum(TSample* Dst, const TSample* Src, int n, bool InDb, TSample Floor) {
    if (InDb) {
        for (int i = 0; i < n; ++i) {
            const TSample v = Db(Src[i], Floor);
            if (v > Dst[i] || std::isnan(Dst[i])) Dst[i] = v;
        }
        return;
    }
    // Written as a select of both sides (x != x for NaN), which the compiler vectorises.
    for (int i = 0; i < n; ++i) {
        const TSample d = Dst[i], v = Src[i];
        Dst[i] = (v > d || d != d) ? v : d;
    }
}

// Widens [Min, Max] by the lines that hold numbers: one NaN line does not hide the others
// (INF included) from the display scale. A comparison with NaN is false, so a NaN line
// keeps the running value. The running extremes are two vector values of 16 bytes in the
// sample type each way, which the compiler keeps in registers (lanes in an array indexed
// in a loop went through memory on every step; wider vectors than the base instruction set
// has were taken apart lane by lane).
void WidenExtremes(const TVec& V, double& Min, double& Max) {
    typedef TSample TLanes __attribute__((vector_size(16)));
    constexpr int Lanes = sizeof(TLanes) / sizeof(TSample);
    constexpr TSample Inf = std::numeric_limits<TSample>::infinity();
    const TSample* a = V.Values();
    const int n = V.Length();
    TLanes lo0, hi0;
    for (int k = 0; k < Lanes; ++k) {
        lo0[k] = Inf;
        hi0[k] = -Inf;
    }
    TLanes lo1 = lo0, hi1 = hi0;
    int i = 0;
    for (; i + 2 * Lanes <= n; i += 2 * Lanes) {
        TLanes x0, x1;
        std::memcpy(&x0, a + i, sizeof x0);
        std::memcpy(&x1, a + i + Lanes, sizeof x1);
        lo0 = x0 < lo0 ? x0 : lo0;
        hi0 = hi0 < x0 ? x0 : hi0;
        lo1 = x1 < lo1 ? x1 : lo1;
        hi1 = hi1 < x1 ? x1 : hi1;
    }
    TSample low = Inf, high = -Inf;
    for (; i < n; ++i) {
        low = a[i] < low ? a[i] : low;
        high = high < a[i] ? a[i] : high;
    }
    for (int k = 0; k < Lanes; ++k) {
        low = lo0[k] < low ? lo0[k] : low;
        low = lo1[k] < low ? lo1[k] : low;
        high = high < hi0[k] ? hi0[k] : high;
        high = high < hi1[k] ? hi1[k] : high;
    }
    Min = std::min(Min, static_cast<double>(low));
    Max = std::max(Max, static_cast<double>(high));
}

}  // namespace

const TClassInfo& TSpectrogram::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSpectrogram>(
        "TSpectrogram", &TStaticSpectrumAnalyzer::StaticClassInfo(), [](TPropertyBuilder<TSpectrogram>& p) {
            p.Double("SpectralDt", &TSpectrogram::SpectralDt, &TSpectrogram::SetSpectralDt);
            p.Double("SpectralSamplingFrequency", &TSpectrogram::SpectralSamplingFrequency,
                     &TSpectrogram::SetSpectralSamplingFrequency);
            p.Integer("MaxSpectrumCount", &TSpectrogram::MaxSpectrumCount, &TSpectrogram::SetMaxSpectrumCount, 20);
            p.Enumeration("LogSpan", &TSpectrogram::LogSpan, &TSpectrogram::SetLogSpan, LogSpanNames, ls120);
            p.Boolean("Logarithmic", &TSpectrogram::Logarithmic, &TSpectrogram::SetLogarithmic, false);
            p.Double("NarrowBandL", &TSpectrogram::NarrowBandL, &TSpectrogram::SetNarrowBandL);
            p.Double("NarrowBandH", &TSpectrogram::NarrowBandH, &TSpectrogram::SetNarrowBandH);
            p.Boolean("TraceOnly", &TSpectrogram::TraceOnly, &TSpectrogram::SetTraceOnly, false);
        });
    return info;
}

uint64_t TSpectrogram::NewRevision() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

TSpectrogram::TSpectrogram(TComponent* AOwner)
    : TStaticSpectrumAnalyzer(AOwner),
      FSpectrumList(std::make_unique<TStaticSpectrumAnalyzerList>(nullptr)),
      FTrace(std::make_unique<TTraceList>()) {
    RecreateInputsCollection();
    SetUsesInputs(true);
    // The history lives in the stored spectra; the spectrogram's own amplitude stays empty
    // (else taking the input's complexity would rescale its sampling frequency).
    SetLength(0);
}

TSpectrogram::~TSpectrogram() = default;

TAnalysisConnectorsCollection* TSpectrogram::CreateInputsCollection() { return new TSpectrumCollection(this); }

double TSpectrogram::LogFloor() {
    if constexpr (TPrecisionTraits::Single) return 20 * std::log10(1.192093e-7);
    return 20 * std::log10(2.220446049250313e-16);
}

void TSpectrogram::SetSpectralDt(double Value) {
    if (Value == FSpectralDt) return;
    FSpectralDt = Value;
    FSpectralSamplingFrequency = 1 / Value;
    RefreshSamplingTime();
}

void TSpectrogram::SetSpectralSamplingFrequency(double Value) {
    if (Value == FSpectralSamplingFrequency) return;
    FSpectralSamplingFrequency = Value;
    FSpectralDt = 1 / Value;
    RefreshSamplingTime();
}

void TSpectrogram::SetMaxSpectrumCount(int Value) {
    if (Value == FMaxSpectrumCount) return;
    if (Value <= 0) Value = 1;
    FMaxSpectrumCount = Value;
    if (Count() > Value) {
        Revise();
        Settle();
        while (Count() > Value) FSpectrumList->Delete(--FCount);
        FRunFrames = 0;
    }
    // Spares beyond the new ring size would never be used.
    while (FSpectrumList->Count() > Value) FSpectrumList->Delete(FSpectrumList->Count() - 1);
    RefreshSamplingTime();
}

void TSpectrogram::SetLogSpan(TLogSpan Value) {
    if (Value == FLogSpan) return;
    FLogSpan = Value;
    LDBSpan = LogSpanDb(Value);
}

void TSpectrogram::SetLogarithmic(bool Value) {
    if (Value == FLogarithmic) return;
    FLogarithmic = Value;
    Revise();
    for (int i = 0; i < Count(); ++i) {
        TStaticSpectrumAnalyzer& s = *Spectrum(i);
        if (Value) {
            ToDb(s.Amplt(), LogFloor());
        } else {
            TSample* a = s.Amplt().Values();
            for (int k = 0; k < s.Amplt().Length(); ++k)
                a[k] = static_cast<TSample>(std::pow(10.0, static_cast<double>(a[k]) / 20));
        }
        s.Peaks().Adjust();
        s.Descriptor().Logarithmic = Value;
    }
    Descriptor().Logarithmic = Value;
}

int64_t TSpectrogram::StoredSpectrumBytes(int Lines) {
    // The analyser object with its descriptor, peaks, marks and band parts: about 2.8 KB on
    // the heap (allocator headers included) beside the amplitude, rounded up.
    constexpr int64_t PartsBytes = 4 * 1024;
    return PartsBytes + int64_t(std::max(Lines, 0)) * int64_t(sizeof(TSample));
}

void TSpectrogram::Reset() {
    TStaticSpectrumAnalyzer::Reset();
    // The slots stay as spares: a new recording fills them again without allocating.
    FCount = 0;
    FHead = 0;
    FFirstSerial = 0;
    FRunFrames = 0;
    Revise();
    RefreshSamplingTime();
    SetExtremes(0, 0, 0, 0);
}

int TSpectrogram::Slot(int Index) const {
    if (Index < 0 || Index >= FCount) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    const int k = FHead + Index;
    return k < FCount ? k : k - FCount;
}

void TSpectrogram::Settle() {
    while (FSpectrumList->Count() > FCount) FSpectrumList->Delete(FSpectrumList->Count() - 1);
    if (FHead != 0) FSpectrumList->Rotate(-FHead);
    FHead = 0;
}

TStaticSpectrumAnalyzer* TSpectrogram::OpenRun(int n) {
    if (FRunFrames <= 0 || FRunFrames >= FFramesPerSpectrum || FCount == 0 || FCount > FMaxSpectrumCount)
        return nullptr;
    TStaticSpectrumAnalyzer* s = Spectrum(FCount - 1);
    // A band or line count changed within the run starts a new stored spectrum.
    return s->Amplt().Length() == n ? s : nullptr;
}

TStaticSpectrumAnalyzer& TSpectrogram::NextSlot() {
    if (FCount > FMaxSpectrumCount) {
        Revise();
        Settle();
        while (FCount > FMaxSpectrumCount) FSpectrumList->Delete(--FCount);
    } else if (FCount < FMaxSpectrumCount) {
        // Spares only exist while the ring is in list order (Reset and Settle leave it so).
        if (FHead != 0) Settle();
        if (FSpectrumList->Count() == FCount)
            FSpectrumList->SetCount(FCount + 1);
        else
            Refresh(*FSpectrumList->Items(FCount));
        ++FCount;
    } else {
        // Full: the oldest slot is overwritten and the ring's start moves on by one.
        FHead = FHead + 1 < FCount ? FHead + 1 : 0;
        ++FFirstSerial;
    }
    return *Spectrum(FCount - 1);
}

void TSpectrogram::Refresh(TStaticSpectrumAnalyzer& Spare) {
    if (!FFresh) FFresh = std::make_unique<TStaticSpectrumAnalyzer>(nullptr);
    const TStaticSpectrumAnalyzer& f = *FFresh;
    Spare.Marks().Clear();
    Spare.Peaks().Assign(f.Peaks());
    Spare.Peaks().SetActive(f.Peaks().Active());
    Spare.Descriptor().AssignDescriptor(f.Descriptor());
    Spare.SetOnPeaksUpdate(nullptr);
    Spare.SetOnBandsUpdate(nullptr);
    Spare.SetPhaseUnits(f.PhaseUnits());
    Spare.SetPhaseRange(f.PhaseRange());
    Spare.SetConjFlip(f.ConjFlip());
    Spare.SetConjExtend(f.ConjExtend());
    Spare.SetHarmonics(f.Harmonics());
}

void TSpectrogram::Insert(int Index) {
    Revise();
    Settle();
    FRunFrames = 0;
    FSpectrumList->Insert(Index);
    FCount = FSpectrumList->Count();
    RefreshSamplingTime();
}

void TSpectrogram::Delete(int Index) {
    Revise();
    Settle();
    FRunFrames = 0;
    FSpectrumList->Delete(Index);
    FCount = FSpectrumList->Count();
    RefreshSamplingTime();
}

void TSpectrogram::Move(int SrcIdx, int DstIdx) {
    Revise();
    Settle();
    FRunFrames = 0;
    FSpectrumList->Move(SrcIdx, DstIdx);
}

void TSpectrogram::Rotate(int Offset) {
    Revise();
    Settle();
    FRunFrames = 0;
    FSpectrumList->Rotate(Offset);
}

// ---------------------------------------------------------------------------------
// The update

TPipeState TSpectrogram::ComputeStage() {
    auto* in = dynamic_cast<TSpectrum*>(FirstInput());
    if (!in) RaiseKorvaneError("Input = nil");
    SetComplex(in->Complex());
    const double inL = in->BandWidthL(), inH = in->BandWidthH();
    const bool narrow = FNarrowBandL != 0 || FNarrowBandH != 0;
    // The effective edges: 0 stands for the input's own.
    const double bandL = FNarrowBandL != 0 ? FNarrowBandL : inL;
    const double bandH = FNarrowBandH != 0 ? FNarrowBandH : inH;
    if (narrow && !(bandH > bandL)) RaiseKorvaneError("NarrowBandH <= NarrowBandL");
    if (FTraceOnly) {
        SetSamplingFrequency(narrow ? 2 * (bandH - bandL) : in->SamplingFrequency());
        RecordTraces(*in);
        return pipeOK;
    }
    const int len = in->Length();
    const double hz = in->HzRes();
    auto lineOf = [&](double F) {
        const int k = hz > 0 ? TruncToInt((F - inL) / hz) : 0;
        return std::clamp(k, 0, std::max(len - 1, 0));
    };
    const int x = FNarrowBandL != 0 ? lineOf(FNarrowBandL) : 0;
    const int y = FNarrowBandH != 0 ? lineOf(FNarrowBandH) : len - 1;
    if (y < x) RaiseKorvaneError("Narrow band: its first line lies above its last");
    SetSamplingFrequency(narrow ? 2 * (bandH - bandL) : in->SamplingFrequency());
    SetBandWidthL(bandL);

    const int n = y - x + 1;
    const TSample* src = in->Amplt().Values() + x;
    if (TStaticSpectrumAnalyzer* run = OpenRun(n)) {
        // One more frame of the newest stored spectrum's run: its settings are the run's.
        MergeMaximum(run->Amplt().Values(), src, n, FLogarithmic, static_cast<TSample>(LogFloor()));
        ++FRunFrames;
        double mn = MinAmplt(), mx = MaxAmplt();
        WidenExtremes(run->Amplt(), mn, mx);
        SetExtremes(mn, mx, 0, 0);
        return pipeOK;
    }

    TStaticSpectrumAnalyzer& s = NextSlot();
    FRunFrames = 1;
    RefreshSamplingTime();

    // A stored spectrum keeps no phase. Sizing the two vectors apart (the phase first) leaves a
    // reused slot's storage as it is; sizing both to n and the phase back to 0 would allocate
    // and free a phase for every frame.
    s.Phase().Size(0, false);
    s.Amplt().Resize(n);
    TSample* dst = s.Amplt().Values();
    std::copy(src, src + n, dst);
    if (FLogarithmic) ToDb(s.Amplt(), LogFloor());
    s.SetPhaseMode(pmIgnore);
    s.SetZeroPadding(in->ZeroPadding());
    s.SetBandWidthL(BandWidthL());
    s.SetSamplingFrequency(SamplingFrequency());

    double mn = MinAmplt(), mx = MaxAmplt();
    WidenExtremes(s.Amplt(), mn, mx);
    SetExtremes(mn, mx, 0, 0);
    // The usual input, a spectrum analyser, is told by one type test per frame; another static
    // analyser has no descriptor to give, and the general assignment refuses it.
    auto* analyzer = dynamic_cast<TSpectrumAnalyzer*>(in);
    TStaticSpectrumAnalyzer* a = analyzer ? analyzer : dynamic_cast<TStaticSpectrumAnalyzer*>(in);
    if (a) {
        if (analyzer)
            s.Descriptor().AssignAnalyzer(*analyzer);
        else
            s.Descriptor().Assign(*a);
        // From the descriptor just taken: the same fields, without asking the analyser again.
        Descriptor().AssignDescriptor(s.Descriptor());
        Peaks().NormalizedFreq().SetDefaultFS(SamplingFrequency());
        Peaks().NormalizedFreq().SetDefaultHzRes(a->Peaks().NormalizedFreq().DefaultHzRes());
    }
    return pipeOK;
}

void TSpectrogram::RecordTraces(TSpectrum& In) {
    auto* a = dynamic_cast<TSpectrumAnalyzer*>(&In);
    if (a && a->Peaks().TraceMethod() == ptLargest && In.Marks().Count() != a->Peaks().LargestCount())
        In.Marks().SetCount(a->Peaks().LargestCount());
    TTraceList& t = *FTrace;
    t.SetCount(In.Marks().Count());
    const int n = t.ValueCount();
    t.SetValueCount(n + 1);
    for (int i = 0; i < t.Count(); ++i) {
        TTraceItem& item = *t.Items(i);
        item.SetMarkIndex(i);
        const TMarkRecord& m = In.Marks().Values(i);
        auto put = [&](TVec& v, double q) {
            if (v.Length() < n + 1) v.Resize(2 * n + 2, true);
            v.Values()[n] = static_cast<TSample>(q);
        };
        if (t.AmpltTrace()) put(item.Amplt(), m.Amplt);
        if (t.PhaseTrace()) put(item.Phase(), m.Phase);
        if (t.FreqTrace()) put(item.Freq(), m.Freq);
        if (t.TimeTrace()) put(item.Time(), m.Time);
    }
    t.EndTrace();
}

// ---------------------------------------------------------------------------------
// Traces

void TSpectrogram::UpdateTraceParameters() {
    for (int i = 0; i < Count(); ++i) {
        TSpectrumPeaksAnalyzer& p = Spectrum(i)->Peaks();
        p.Assign(Peaks());
        if (Peaks().TraceMethod() != ptNone) p.SetTraceMethod(ptCurrent);
    }
}

void TSpectrogram::UpdateAllTraces() {
    if (Count() == 0) throw EListError("List index out of bounds (0)");
    TStaticSpectrumAnalyzer& s0 = *Spectrum(0);
    switch (Peaks().TraceMethod()) {
        case ptNone:
        case ptCurrent:
            s0.Marks().Assign(Marks());
            s0.Peaks().Update();
            break;
        case ptLargest: s0.Peaks().FindLargestPeaks(); break;
        case ptAmpltHarmonics:
            s0.Peaks().SetLargestCount(1);
            s0.Peaks().FindLargestPeaks();
            s0.Peaks().AmpltHarmonics();
            break;
        case ptFreqHarmonics:
            s0.Marks().Assign(Marks());
            s0.Peaks().FreqHarmonics();
            break;
    }
    for (int j = 1; j < Count(); ++j) {
        Spectrum(j)->Marks().Assign(Spectrum(j - 1)->Marks());
        Spectrum(j)->Peaks().Update();
    }
    Marks().Assign(s0.Marks());
    FTrace->SetCount(Marks().Count());
    FTrace->SetSpectralTimeOffset(FSpectralTimeOffset);
    FTrace->SetSpectralSamplingFrequency(FSpectralSamplingFrequency);
    for (int i = 0; i < FTrace->Count(); ++i) FTrace->Items(i)->SetMarkIndex(i);
    FetchTraces();
}

void TSpectrogram::FetchTraces() {
    const int count = Count();
    for (int i = 0; i < FTrace->Count(); ++i) {
        TTraceItem& item = *FTrace->Items(i);
        const int m = item.MarkIndex();
        if (m < 0) continue;
        auto fill = [&](TVec& v, double TMarkRecord::*Field) {
            v.Size(count, false);
            for (int j = 0; j < count; ++j) {
                const TMarkList& marks = Spectrum(j)->Marks();
                v.Values()[j] = m < marks.Count() ? static_cast<TSample>(marks.Values(m).*Field) : TSample(0);
            }
        };
        if (FTrace->AmpltTrace()) fill(item.Amplt(), &TMarkRecord::Amplt);
        if (FTrace->PhaseTrace()) fill(item.Phase(), &TMarkRecord::Phase);
        if (FTrace->FreqTrace()) fill(item.Freq(), &TMarkRecord::Freq);
        if (FTrace->TimeTrace()) fill(item.Time(), &TMarkRecord::Time);
    }
}

// ---------------------------------------------------------------------------------
// Matrices

void TSpectrogram::CheckLength(int Index, int Len, bool Phase) const {
    const int n = Phase ? Spectrum(Index)->Phase().Length() : Spectrum(Index)->Length();
    if (n != Len) RaiseKorvaneError("CopyAmplt: Spectrums[i].Length <> Len!");
}

void TSpectrogram::CopyAmplt(TRix& Dst) const {
    if (Count() == 0) {
        Dst.Size(0, 0, false);
        return;
    }
    const int len = Spectrum(0)->Length();
    for (int i = 1; i < Count(); ++i) CheckLength(i, len, false);
    Dst.Size(Count(), len, false);
    for (int i = 0; i < Count(); ++i)
        std::copy(Spectrum(i)->Amplt().Values(), Spectrum(i)->Amplt().Values() + len, Dst.Values() + i * len);
}

namespace {

// Writing the map one spectrum (one destination column) at a time strides across the whole matrix for every
// element and keeps missing the cache on the big live maps. Instead the map is written a strip of eight spectra
// at a time (a cache line of each destination row), a few hundred bins down before moving to the next strip, so
// the eight source runs and the destination lines stay in cache. Every element is still a plain copy.
// Rows RowBegin .. RowEnd - 1 of the Cols columns, column j from Sources[j].
void TransposeStrips(const TSample* const* Sources, TSample* Dst, int Cols, int RowBegin, int RowEnd) {
    constexpr int StripCols = 8, StripRows = 512;
    for (int r0 = RowBegin; r0 < RowEnd; r0 += StripRows) {
        const int r1 = std::min(r0 + StripRows, RowEnd);
        for (int j0 = 0; j0 < Cols; j0 += StripCols) {
            const int j1 = std::min(j0 + StripCols, Cols);
            for (int r = r0; r < r1; ++r) {
                TSample* d = Dst + static_cast<std::ptrdiff_t>(r) * Cols;
                for (int j = j0; j < j1; ++j) d[j] = Sources[j][r];
            }
        }
    }
}

}  // namespace

int TSpectrogram::LongestLength() const {
    int len = 0;
    for (int i = 0; i < Count(); ++i) len = std::max(len, Spectrum(i)->Length());
    return len;
}

// After a change of the spectrum length the history holds spectra of both lengths. The map is then as tall as
// the longest, and a shorter spectrum's column continues below its end with the lowest amplitude copied: the
// colour range of the map stays what the stored values give (a pad of 0 would be the top of a dB map), and the
// missing bins show as the bottom colour. A window that copies no stored value at all is padded with 0.
void TSpectrogram::TransposeAmplt(TRix& Dst, int FirstSpectrum, int Cols, int FirstBin, int Rows) const {
    Dst.Size(Rows, Cols, false);
    if (Rows == 0 || Cols == 0) return;
    std::vector<const TSample*> sources(Cols);
    // The bins each column has from FirstBin on, at most Rows.
    std::vector<int> present(Cols);
    int shortest = Rows;
    for (int j = 0; j < Cols; ++j) {
        const TStaticSpectrumAnalyzer& s = *Spectrum(FirstSpectrum + j);
        sources[j] = s.Amplt().Values() + std::min(FirstBin, s.Length());
        present[j] = std::clamp(s.Length() - FirstBin, 0, Rows);
        shortest = std::min(shortest, present[j]);
    }
    // The rows every column has, in strips; then, row by row, the rest.
    TransposeStrips(sources.data(), Dst.Values(), Cols, 0, shortest);
    if (shortest == Rows) return;
    TSample pad = 0;
    bool any = false;
    for (int j = 0; j < Cols; ++j)
        for (int r = 0; r < present[j]; ++r) {
            pad = any ? std::min(pad, sources[j][r]) : sources[j][r];
            any = true;
        }
    for (int r = shortest; r < Rows; ++r) {
        TSample* d = Dst.Values() + static_cast<std::ptrdiff_t>(r) * Cols;
        for (int j = 0; j < Cols; ++j) d[j] = r < present[j] ? sources[j][r] : pad;
    }
}

void TSpectrogram::CopyAmpltTransposed(TRix& Dst) const {
    if (Count() == 0) {
        Dst.Size(0, 0, false);
        return;
    }
    const int len = Spectrum(0)->Length();
    for (int i = 1; i < Count(); ++i) CheckLength(i, len, false);
    TransposeAmplt(Dst, 0, Count(), 0, len);
}

TSpectrogram::TWindow TSpectrogram::MapWindow(double TimeStart, double TimeStop, double FreqStart, double FreqStop,
                                              int Len) const {
    if (TimeStart > TimeStop) std::swap(TimeStart, TimeStop);
    if (FreqStart > FreqStop) std::swap(FreqStart, FreqStop);
    TWindow w;
    w.FirstSpectrum = std::clamp(TruncToInt(TimeStart / FSpectralDt), 0, Count() - 1);
    w.Cols = std::clamp(TruncToInt((TimeStop - TimeStart) / FSpectralDt), 0, Count() - w.FirstSpectrum);
    const double hz = Spectrum(0)->HzRes();
    w.FirstBin = hz > 0 ? TruncToInt(FreqStart / hz) : 0;
    if (w.FirstBin < 0) w.FirstBin = 0;
    if (w.FirstBin > Len - 1) w.FirstBin = std::max(Len - 1, 0);
    w.Rows = std::clamp(hz > 0 ? TruncToInt((FreqStop - FreqStart) / hz) : 0, 0, Len - w.FirstBin);
    return w;
}

void TSpectrogram::CopyAmpltTransposed(TRix& Dst, double TimeStart, double TimeStop, double FreqStart,
                                       double FreqStop) const {
    if (Count() == 0) {
        Dst.Size(0, 0, false);
        return;
    }
    const int len = Spectrum(0)->Length();
    const TWindow w = MapWindow(TimeStart, TimeStop, FreqStart, FreqStop, len);
    for (int j = 0; j < w.Cols; ++j) {
        const int n = Spectrum(w.FirstSpectrum + j)->Length();
        if (n != len)
            RaiseKorvaneError("CopyAmplt: Spectrums[i].Length <> Len ( " + std::to_string(n) + " <> " +
                              std::to_string(len) + "!");
    }
    TransposeAmplt(Dst, w.FirstSpectrum, w.Cols, w.FirstBin, w.Rows);
}

void TSpectrogram::CopyAmpltMap(TRix& Dst) const {
    if (Count() == 0) {
        Dst.Size(0, 0, false);
        return;
    }
    TransposeAmplt(Dst, 0, Count(), 0, LongestLength());
}

void TSpectrogram::CopyAmpltMap(TRix& Dst, double TimeStart, double TimeStop, double FreqStart, double FreqStop) const {
    if (Count() == 0) {
        Dst.Size(0, 0, false);
        return;
    }
    const TWindow w = MapWindow(TimeStart, TimeStop, FreqStart, FreqStop, LongestLength());
    TransposeAmplt(Dst, w.FirstSpectrum, w.Cols, w.FirstBin, w.Rows);
}

void TSpectrogram::CopyPhase(TRix& Dst) const {
    if (Count() == 0) {
        Dst.Size(0, 0, false);
        return;
    }
    const int len = Spectrum(0)->Phase().Length();
    for (int i = 1; i < Count(); ++i) CheckLength(i, len, true);
    Dst.Size(Count(), len, false);
    for (int i = 0; i < Count(); ++i)
        std::copy(Spectrum(i)->Phase().Values(), Spectrum(i)->Phase().Values() + len, Dst.Values() + i * len);
}

// ---------------------------------------------------------------------------------
// TSpectrogramList

const TClassInfo& TSpectrogramList::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSpectrogramList>("TSpectrogramList", &TSpectrumList::StaticClassInfo(), [](auto&) {});
    return info;
}

const TSpectrogram* TSpectrogramList::Items(int Index) const {
    return static_cast<const TSpectrogram*>(TSpectrumList::Items(Index));
}

TSpectrogram* TSpectrogramList::Items(int Index) { return static_cast<TSpectrogram*>(TSpectrumList::Items(Index)); }

void TSpectrogramList::SetItems(int Index, TSpectrogram* Value) {
    (void)Index;
    (void)Value;
    throw ENoOperation();
}

TRixComponent* TSpectrogramList::CreateItem() { return new TSpectrogram(nullptr); }
