/*
 * Finds, follows and refines spectral peaks and keeps them as marks in the spectrum's own list.
 * Update is the entry point after a new spectrum: it recomputes the search band in lines, runs the
 * chosen trace method, then lets both normalisations pick references from the resulting marks. The
 * searches pick lines, Approximate turns a line into a frequency between lines, and Refresh
 * rereads amplitude and phase there. The band indices and the optional estimator are shared by
 * these steps; without an estimator some refinements fall back to the bare line. Filter goes the
 * other way, from a mark back to a tone subtracted from the input.
 */
#include "dsp/spectrum/peaks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/pipeline/signal.h"
#include "dsp/pipeline/spectrum.h"
#include "dsp/routines/signal_states.h"
#include "dsp/spectrum/spectrum_estimator.h"
#include "numeric/core/controller.h"
#include "numeric/core/precision_traits.h"

namespace {

const std::vector<std::string> PeakMethodNames = {"imNone",       "imNumeric",     "imQuadratic", "imBarycentric",
                                              "imQuinnFirst", "imQuinnSecond", "imJain"};
const std::vector<std::string> PrecisionNames = {"ip2", "ip4", "ip6", "ip8"};
const std::vector<std::string> TraceNames = {"ptNone", "ptCurrent", "ptLargest", "ptAmpltHarmonics",
                                             "ptFreqHarmonics"};

// How far the actual zero padding may stray from 1 and still count as unpadded in Approximate: a
// hundred times the machine epsilon of the sample precision in use.
double ZeroPaddingTolerance() {
    if constexpr (TPrecisionTraits::Single) return 1.192093e-05;
    return 2.220446049250313e-14;
}

// Converting an out-of-range double to int is undefined, so the value is clamped before the cast.
// Infinities become plus or minus 2^30, and NaN takes the negative branch because X > 0 fails for
// it. Callers still have to clamp the result to the lines that exist.
int RoundIndex(double X) {
    if (!std::isfinite(X)) return X > 0 ? 1 << 30 : -(1 << 30);
    return static_cast<int>(std::clamp(std::nearbyint(X), -1e9, 1e9));
}

// Quinn's second estimator's correction term.
double Tau(double X) {
    // ThreeLine passes a squared offset, so X is at least 0; with r about 0.816 both logarithms
    // then have positive arguments.
    const double r = std::sqrt(2.0 / 3);
    return 0.25 * std::log(3 * X * X + 6 * X + 1) - std::sqrt(6.0) / 24 * std::log((X + 1 - r) / (X + 1 + r));
}

// The mark of a peak at spectral line Line, before refinement.
TMarkRecordDouble PeakMark(const TSpectrum& S, int Line) {
    TMarkRecordDouble m;
    m.Freq = Line * S.HzRes() + S.BandWidthL();
    m.Amplt = S.Amplt().Values()[Line];
    return m;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Interpolation settings

const TClassInfo& TSpectrumPeakInterpolation::StaticClassInfo() {
    // Built on the first call and shared by all instances from then on.
    static const TClassInfo info = TClassInfo::Make<TSpectrumPeakInterpolation>(
        "TSpectrumPeakInterpolation", nullptr, [](TPropertyBuilder<TSpectrumPeakInterpolation>& p) {
            p.Boolean("Harmonics", &TSpectrumPeakInterpolation::Harmonics, &TSpectrumPeakInterpolation::SetHarmonics,
                      false);
            p.Enumeration("Method", &TSpectrumPeakInterpolation::Method, &TSpectrumPeakInterpolation::SetMethod,
                          PeakMethodNames, imNumeric);
            p.Enumeration("Precision", &TSpectrumPeakInterpolation::Precision,
                          &TSpectrumPeakInterpolation::SetPrecision, PrecisionNames, ip6);
        });
    return info;
}

// FIPrecision is the divisor NumericClimb applies to the line spacing: ip4 stops the climb once
// the step is no larger than 1/10000 of a line. A value outside ip2 .. ip8 is stored as given, but
// the divisor falls back to 1e6.
void TSpectrumPeakInterpolation::SetPrecision(TInterpolationPrecision Value) {
    static const double precisions[] = {100, 1e4, 1e6, 1e8};
    FPrecision = Value;
    FIPrecision = Value >= ip2 && Value <= ip8 ? precisions[Value] : 1e6;
}

// ---------------------------------------------------------------------------------
// Peaks analyzer

const TClassInfo& TSpectrumPeaksAnalyzer::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSpectrumPeaksAnalyzer>(
        "TSpectrumPeaksAnalyzer", nullptr, [](TPropertyBuilder<TSpectrumPeaksAnalyzer>& p) {
            p.Integer("LargestCount", &TSpectrumPeaksAnalyzer::LargestCount, &TSpectrumPeaksAnalyzer::SetLargestCount,
                      1);
            p.Enumeration("TraceMethod", &TSpectrumPeaksAnalyzer::TraceMethod,
                          &TSpectrumPeaksAnalyzer::SetTraceMethod, TraceNames, ptNone);
            p.Double("TraceInterval", &TSpectrumPeaksAnalyzer::TraceInterval,
                     &TSpectrumPeaksAnalyzer::SetTraceInterval);
            // The three nested objects are published without a setter: they belong to the analyzer
            // and are changed in place, not replaced.
            p.Object("Interpolation", &TSpectrumPeaksAnalyzer::Interpolation);
            p.Double("BandwidthL", &TSpectrumPeaksAnalyzer::BandwidthL, &TSpectrumPeaksAnalyzer::SetBandwidthL);
            p.Double("BandwidthH", &TSpectrumPeaksAnalyzer::BandwidthH, &TSpectrumPeaksAnalyzer::SetBandwidthH);
            p.Boolean("UseFullBandwidth", &TSpectrumPeaksAnalyzer::UseFullBandwidth,
                      &TSpectrumPeaksAnalyzer::SetUseFullBandwidth, true);
            p.Boolean("Active", &TSpectrumPeaksAnalyzer::Active, &TSpectrumPeaksAnalyzer::SetActive, true);
            p.Object("NormalizedFreq", &TSpectrumPeaksAnalyzer::NormalizedFreq);
            p.Object("NormalizedAmplt", &TSpectrumPeaksAnalyzer::NormalizedAmplt);
        });
    return info;
}

// The spectrum is held by plain pointer and not owned, so it must outlive the analyzer. Both
// normalisations work on that same spectrum.
TSpectrumPeaksAnalyzer::TSpectrumPeaksAnalyzer(TSpectrum* AOwner)
    : FInterpolation(std::make_unique<TSpectrumPeakInterpolation>()),
      FSpectrum(AOwner),
      FNormalizedFreq(std::make_unique<TNormalizedFreq>(AOwner)),
      FNormalizedAmplt(std::make_unique<TNormalizedAmplt>(AOwner)) {}

TSpectrumPeaksAnalyzer::~TSpectrumPeaksAnalyzer() = default;

// The amplitude normalisation keeps its own pointer to the estimator, so a change has to go
// through here for the two to stay equal.
void TSpectrumPeaksAnalyzer::SetEstimator(TSpectrumEstimator* Value) {
    FEstimator = Value;
    FNormalizedAmplt->SetEstimator(Value);
}

// There is no separate copy of the marks: clearing or sorting this list changes what the spectrum
// itself holds.
TMarkList& TSpectrumPeaksAnalyzer::List() const { return FSpectrum->Marks(); }
const TMarkRecord& TSpectrumPeaksAnalyzer::Marks(int i) const { return List().Values(i); }
void TSpectrumPeaksAnalyzer::SetMarks(int i, const TMarkRecord& Value) {
    (void)i, (void)Value;
    throw Exception("Not supported!");
}

int TSpectrumPeaksAnalyzer::HarmonicsCount() const { return FSpectrum->Harmonics(); }
void TSpectrumPeaksAnalyzer::SetHarmonicsCount(int Value) { FSpectrum->SetHarmonics(Value); }

void TSpectrumPeaksAnalyzer::SetTraceInterval(double Value) {
    // Written as a negated comparison so that NaN becomes 0 as well as negative values: -5 gives 0
    // and 250 gives 100.
    if (!(Value >= 0)) Value = 0;
    FTraceInterval = Value > 100 ? 100 : Value;
}

void TSpectrumPeaksAnalyzer::SetBandwidthL(double Value) {
    FBandwidthL = Value;
    const double hz = FNormalizedFreq->DefaultHzRes();
    FBandLIndex = hz == 0 ? 0 : std::max(0, RoundIndex((Value - FSpectrum->BandWidthL()) / hz));
}

void TSpectrumPeaksAnalyzer::SetBandwidthH(double Value) {
    FBandwidthH = Value;
    const double hz = FNormalizedFreq->DefaultHzRes();
    // Bounded above by the last line but not below: an empty spectrum gives -1 at most, which the
    // searches have to tolerate.
    FBandHIndex = hz == 0 ? 0 : std::min(FSpectrum->Length() - 1, RoundIndex((Value - FSpectrum->BandWidthL()) / hz));
}

void TSpectrumPeaksAnalyzer::Assign(const TPersistent& Source) {
    const auto* s = dynamic_cast<const TSpectrumPeaksAnalyzer*>(&Source);
    // A source of another type is left to the base class.
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    // Settings are copied value by value into the objects this analyzer already owns. The
    // spectrum, its marks and the estimator stay the target's own.
    FInterpolation->SetMethod(s->FInterpolation->Method());
    FInterpolation->SetPrecision(s->FInterpolation->Precision());
    FInterpolation->SetHarmonics(s->FInterpolation->Harmonics());
    SetLargestCount(s->FLargestCount);
    SetTraceMethod(s->FTraceMethod);
    SetTraceInterval(s->FTraceInterval);
    SetHarmonicsCount(s->HarmonicsCount());
    FNormalizedFreq->SetActive(s->FNormalizedFreq->Active());
    FNormalizedFreq->SetNormFrequency(s->FNormalizedFreq->NormFrequency());
    FNormalizedFreq->SetTracing(s->FNormalizedFreq->Tracing());
    FNormalizedFreq->SetPeakNumber(s->FNormalizedFreq->PeakNumber());
    FNormalizedFreq->SetDefaultFS(s->FNormalizedFreq->DefaultFS());
    FNormalizedFreq->SetDefaultHzRes(s->FNormalizedFreq->DefaultHzRes());
    FNormalizedAmplt->SetActive(s->FNormalizedAmplt->Active());
    FNormalizedAmplt->SetNormAmplitude(s->FNormalizedAmplt->NormAmplitude());
    FNormalizedAmplt->SetTracing(s->FNormalizedAmplt->Tracing());
    FNormalizedAmplt->SetPeakNumber(s->FNormalizedAmplt->PeakNumber());
    SetUseFullBandwidth(s->FUseFullBandwidth);
    // The band limits come after DefaultHzRes has been copied, because their setters derive the
    // line indices from it.
    SetBandwidthL(s->FBandwidthL);
    SetBandwidthH(s->FBandwidthH);
}

// ---------------------------------------------------------------------------------
// Update

void TSpectrumPeaksAnalyzer::UpdateMainlobeWidth() {
    int width = 6;
    if (FEstimator) {
        const TSpectrumEstimator::TSettings e = FEstimator->Settings();
        if (e.Window == wtKaiser || e.Window == wtChebyshev) {
            // The rows must stay in ascending order: the loop does not stop at the first match, so
            // the last threshold exceeded wins. An attenuation of 95 passes 55 and 90 and gives 9;
            // exactly 55 passes none and keeps 6.
            static const struct {
                double Above;
                int Width;
            } steps[] = {{55, 8},   {90, 9},   {100, 10}, {115, 12}, {130, 14}, {145, 16},
                         {160, 17}, {175, 18}, {190, 19}, {205, 21}, {230, 23}};
            for (const auto& s : steps)
                if (e.SidelobeAtt > s.Above) width = s.Width;
        }
    }
    FSpectrum->SetMainlobeWidth(width);
}

void TSpectrumPeaksAnalyzer::Update() {
    // Reapplies the normalised rate before anything reads a frequency. With DefaultFS 1000 and
    // NormFrequency 50 the rate becomes 20, so a line at 100 Hz reads as 2.
    if (FNormalizedFreq->Active())
        FSpectrum->SetSamplingFrequency(FNormalizedFreq->DefaultFS() / FNormalizedFreq->NormFrequency());
    // Setting each limit to its own value is not redundant: it recomputes the line index, which
    // depends on the resolution, start and length of the current spectrum. It has to precede the
    // searches below.
    SetBandwidthH(FBandwidthH);
    SetBandwidthL(FBandwidthL);
    if (FActive) {
        switch (FTraceMethod) {
            case ptNone: Adjust(); break;
            case ptCurrent: Trace(); break;
            case ptLargest: FindLargestPeaks(); break;
            case ptAmpltHarmonics: AmpltHarmonics(); break;
            case ptFreqHarmonics: FreqHarmonics(); break;
        }
    }
    // This and the normalisations run even when the peak search is inactive. The normalisations
    // come last because they take their reference from the marks just updated.
    UpdateMainlobeWidth();
    FNormalizedFreq->ApplyNormalization();
    FNormalizedAmplt->ApplyNormalization();
}

// The frequency must be final before this call, since both estimates are taken at it and are stale
// once it moves.
void TSpectrumPeaksAnalyzer::Refresh(TMarkRecord& Mark) {
    Mark.Amplt = FSpectrum->AmpltEst(Mark.Freq);
    Mark.Phase = FSpectrum->PhaseEst(Mark.Freq);
}

// Freq is taken as it is, without snapping to a peak; a later Update may move the mark, depending
// on the trace method.
int TSpectrumPeaksAnalyzer::AddMark(double Freq) {
    TMarkRecord m;
    m.Freq = Freq;
    Refresh(m);
    return List().Add(m);
}

// Frequencies stay where they are; only the readings follow the new spectrum.
void TSpectrumPeaksAnalyzer::Adjust() {
    for (int i = 0; i < List().Count(); ++i) Refresh(List().Values(i));
}

// Each mark is followed separately and none is added, dropped or merged, so two marks with
// overlapping windows can end on the same peak.
void TSpectrumPeaksAnalyzer::Trace() {
    for (int i = 0; i < List().Count(); ++i) {
        TMarkRecord& m = List().Values(i);
        double f = m.Freq;
        Find(f);
        m.Freq = Approximate(f);
        Refresh(m);
    }
}

void TSpectrumPeaksAnalyzer::Find(double& Frequency) {
    const TSpectrum& s = *FSpectrum;
    const int n = s.Amplt().Length();
    const double hz = s.HzRes();
    // Without lines or a positive resolution a frequency cannot be mapped to a line, so it is left
    // unchanged. The negated test also catches NaN.
    if (n == 0 || !(hz > 0)) return;
    const double L = s.BandWidthL();
    const TSample* a = s.Amplt().Values();
    auto largest = [&](int lo, int hi) {  // index of the largest line of lo .. hi - 1
        int best = lo;
        for (int i = lo + 1; i < hi; ++i)
            if (a[i] > a[best]) best = i;
        return best;
    };
    // With a zero interval there is no window around the mark. It stays put unless a restricted
    // band with two nonzero limits is in use and the mark lies outside it; then it jumps to the
    // band's largest line.
    if (FTraceInterval == 0) {
        if (FBandwidthL == 0 || FBandwidthH == 0 || FUseFullBandwidth) return;
        if (Frequency >= FBandwidthL && Frequency <= FBandwidthH) return;
        const int lo = std::clamp(FBandLIndex, 0, n - 1), hi = std::clamp(FBandHIndex, 0, n);
        if (hi <= lo) return;
        Frequency = L + hz * largest(lo, hi);
        return;
    }
    // The interval is the full window width in per cent, hence 200 for the half width: 10 per cent
    // of a bandwidth of 1000 gives 50 on either side.
    const double w = FTraceInterval / 200 * s.BandWidth();
    int lo = RoundIndex((Frequency - L - w) / hz), hi = RoundIndex((Frequency - L + w) / hz);
    const int first = FUseFullBandwidth ? 0 : FBandLIndex, last = FUseFullBandwidth ? n - 1 : FBandHIndex;
    lo = std::clamp(lo, first, std::max(first, last));
    hi = std::clamp(hi, first, std::max(first, last));
    int index;
    if (hi <= lo) {
        if (FUseFullBandwidth) return;
        const int at = RoundIndex((Frequency - L) / hz);
        index = std::abs(at - FBandLIndex) < std::abs(FBandHIndex - at) ? FBandLIndex : FBandHIndex;
    } else {
        index = largest(std::clamp(lo, 0, n - 1), std::clamp(hi, 0, n));
    }
    Frequency = L + hz * index;
}

void TSpectrumPeaksAnalyzer::CollectPeakLines() {
    FPeakLines.clear();
    const TSpectrum& s = *FSpectrum;
    const int n = s.Amplt().Length();
    const TSample* a = s.Amplt().Values();
    const int first = FUseFullBandwidth ? 0 : std::max(FBandLIndex, 0);
    // The loop index is the left neighbour of the line tested, so it ends at n - 3 to keep i + 2
    // in range. The first and last lines therefore cannot be peaks, and fewer than three lines
    // give none.
    const int last = FUseFullBandwidth ? n - 3 : std::min(FBandHIndex, n - 3);
    for (int i = first; i <= last; ++i)
        if (a[i] <= a[i + 1] && a[i + 1] > a[i + 2]) FPeakLines.push_back(i + 1);
}

// Marks are left at line frequencies with no phase estimate; FindAllPeaks refines them afterwards.
void TSpectrumPeaksAnalyzer::ScanPeaks() {
    List().Clear();
    CollectPeakLines();
    for (const int line : FPeakLines) List().Add(PeakMark(*FSpectrum, line));
    List().SortAmplt();
}

void TSpectrumPeaksAnalyzer::FindLargestPeaks() {
    List().Clear();
    if (FLargestCount <= 0) return;
    // The same marks as the full scan sorted stably by amplitude with all but the last
    // LargestCount dropped, without making a mark of every local maximum first: a noisy
    // spectrum has hundreds of them and the caller keeps one or a few. Ties of amplitude go
    // to the higher line, as the stable sort of the ascending scan leaves them.
    CollectPeakLines();
    const TSpectrum& s = *FSpectrum;
    const TSample* a = s.Amplt().Values();
    // A peak line is never NaN (the test a[i + 1] > a[i + 2] fails for it), so this order is total.
    const auto below = [a](int x, int y) { return a[x] < a[y] || (a[x] == a[y] && x < y); };
    // With 300 peaks and LargestCount 3, kept points at entry 297; nth_element moves the three
    // largest behind it and only those are sorted. With no more peaks than LargestCount, all are
    // kept. Either way the largest ends up last.
    auto kept = FPeakLines.begin();
    if (static_cast<int>(FPeakLines.size()) > FLargestCount) {
        kept = FPeakLines.end() - FLargestCount;
        std::nth_element(FPeakLines.begin(), kept, FPeakLines.end(), below);
    }
    std::sort(kept, FPeakLines.end(), below);
    TMarkList& marks = List();
    for (auto line = kept; line != FPeakLines.end(); ++line) marks.Add(PeakMark(s, *line));
    // The order was settled by line amplitude and is not redone here, although the refined
    // amplitudes may rank differently.
    for (int i = 0; i < marks.Count(); ++i) {
        TMarkRecord& m = marks.Values(i);
        m.Freq = Approximate(m.Freq);
        Refresh(m);
    }
}

// Here LargestCount acts merely as a switch: 0 leaves the list empty, and any positive value keeps
// every peak found.
void TSpectrumPeaksAnalyzer::FindAllPeaks() {
    List().Clear();
    if (FLargestCount <= 0) return;
    ScanPeaks();
    for (int i = 0; i < List().Count(); ++i) {
        TMarkRecord& m = List().Values(i);
        m.Freq = Approximate(m.Freq);
        Refresh(m);
    }
}

// The fundamental counts as the first harmonic. With F0 300, a band ending at 1000 and a count of
// 5, marks are set at 300, 600 and 900, and 1200 ends the loop. F0 is passed by value, so clearing
// the list cannot disturb a frequency that came from a mark.
void TSpectrumPeaksAnalyzer::HarmonicsFrom(double F0) {
    TMarkList& marks = List();
    marks.Clear();
    const double top = FSpectrum->BandWidthH();
    for (int k = 1; k <= HarmonicsCount(); ++k) {
        const double f = k * F0;
        if (f > top || !std::isfinite(f)) break;
        TMarkRecord m;
        m.Freq = f;
        marks.Add(m);
    }
    for (int i = 0; i < marks.Count(); ++i) {
        TMarkRecord& m = marks.Values(i);
        // Without this option the marks stay at exact multiples of F0, even where the spectrum's
        // own peak lies slightly off.
        if (FInterpolation->Harmonics()) m.Freq = Approximate(m.Freq);
        Refresh(m);
    }
}

void TSpectrumPeaksAnalyzer::AmpltHarmonics() {
    List().Clear();
    if (HarmonicsCount() <= 0) return;
    TSpectrum& s = *FSpectrum;
    const int n = s.Amplt().Length();
    if (n == 0) return;
    int index;
    if (FUseFullBandwidth) {
        s.MinMaxAmplt();
        index = s.MaxFreqIndex();
    } else {
        const int lo = std::clamp(FBandLIndex, 0, n - 1), hi = std::clamp(FBandHIndex, lo, n - 1);
        TSample mx;
        // The index counts from line 0, not from the band's first line.
        s.Amplt().Max(mx, index, lo, hi - lo + 1);
    }
    HarmonicsFrom(Approximate(index * s.HzRes() + s.BandWidthL()));
}

// The fundamental is the first mark in frequency order, followed to its peak in the new spectrum.
// Unlike AmpltHarmonics, an early return leaves the existing marks alone, and an empty list stays
// empty because there is nothing to follow.
void TSpectrumPeaksAnalyzer::FreqHarmonics() {
    if (HarmonicsCount() <= 0 || List().Count() == 0) return;
    List().SortFreq();
    double f = List().Values(0).Freq;
    Find(f);
    HarmonicsFrom(Approximate(f));
}

// Frequencies and phases are not touched. The next Refresh replaces these amplitudes with the
// spectrum's own estimates.
void TSpectrumPeaksAnalyzer::LogAmplt() {
    for (int i = 0; i < List().Count(); ++i) {
        TMarkRecord& m = List().Values(i);
        if (FEstimator)
            FEstimator->AmpltLogEst(m.Amplt, m.Freq);
        else
            m.Amplt = FSpectrum->AmpltEst(m.Freq);
    }
}

// ---------------------------------------------------------------------------------
// Refinement

double TSpectrumPeaksAnalyzer::NumericClimb(double F) {
    const TSpectrum& s = *FSpectrum;
    const double hz = s.HzRes();
    double a = s.AmpltEst(F);
    double h = hz / 8;
    const double stop = hz / FInterpolation->IPrecision();
    while (h > stop) {
        const double start = F;
        for (double v; (v = s.AmpltEst(F + h)) > a;) {
            F += h;
            a = v;
        }
        if (F == start)
            for (double v; (v = s.AmpltEst(F - h)) > a;) {
                F -= h;
                a = v;
            }
        h *= 0.33;
    }
    return F;
}

// F is expected to lie on a line already, as Approximate ensures by converging first, because most
// formulas add their fraction of a line to it.
double TSpectrumPeaksAnalyzer::ThreeLine(TInterpolationMethod M, double F) {
    const TSpectrum& s = *FSpectrum;
    const double hz = s.HzRes(), L = s.BandWidthL();
    const int n = s.Amplt().Length();
    const int k = RoundIndex((F - L) / hz);
    // No line on one side: the converged line is the answer.
    if (k < 1 || k > n - 2) return F;
    const TSample* y = s.Amplt().Values();
    const double ym = y[k - 1], y0 = y[k], yp = y[k + 1];
    auto finite = [F](double R) { return std::isfinite(R) ? R : F; };
    switch (M) {
        case imQuadratic: {
            // Vertex of the parabola through the three lines: amplitudes 2, 4, 3 give d = 3 and a
            // shift of 0.5 * 1 / 3, a sixth of a line upwards.
            const double d = 2 * y0 - ym - yp;
            return d == 0 ? F : finite(F + hz * 0.5 * (yp - ym) / d);
        }
        case imBarycentric: {
            // Centre of gravity of the three lines: 2, 4, 3 give a shift of 1/9 of a line.
            const double d = ym + y0 + yp;
            return d == 0 ? F : finite(F + hz * (yp - ym) / d);
        }
        case imQuinnFirst:
        case imQuinnSecond: {
            if (!FEstimator) return F;
            const TVec& X = FEstimator->ComplexSpectrum();
            if (!X.Complex() || k + 1 >= X.Length()) return F;
            const TCplx xm = X.CValues()[k - 1], x0 = X.CValues()[k], xp = X.CValues()[k + 1];
            const double n0 = double(x0.Re) * x0.Re + double(x0.Im) * x0.Im;
            if (n0 == 0) return F;
            // am and ap are the real parts of the neighbours' complex values divided by the
            // centre's, each yielding its own estimate of the offset. If a ratio of 1 makes the
            // final result infinite or NaN, finite() returns the starting line.
            const double am = (double(xm.Re) * x0.Re + double(xm.Im) * x0.Im) / n0;
            const double ap = (double(xp.Re) * x0.Re + double(xp.Im) * x0.Im) / n0;
            const double dm = am / (1 - am), dp = -ap / (1 - ap);
            double d;
            if (M == imQuinnFirst)
                d = dp > 0 && dm > 0 ? dp : dm;
            else
                d = (dp + dm) / 2 + Tau(dp * dp) - Tau(dm * dm);
            return finite(F + hz * d);
        }
        case imJain: {
            double position;
            if (ym <= yp) {
                if (y0 == 0) return F;
                const double a = yp / y0;
                position = k + a / (a + 1);
            } else {
                if (ym == 0) return F;
                const double a = y0 / ym;
                position = k - 1 + a / (a + 1);
            }
            return finite(L + hz * position);
        }
        default: return F;
    }
}

// Downgrades the configured method to one the current spectrum supports, leaving the setting
// itself unchanged. With imNone the answer is the converged line.
double TSpectrumPeaksAnalyzer::Approximate(double Freq) {
    TInterpolationMethod m = FInterpolation->Method();
    if (FEstimator) {
        const TSpectrumEstimator::TSettings e = FEstimator->Settings();
        // Relies on the enumeration placing the three-line formulas from imQuadratic onwards. They
        // are used just for unpadded, rectangular-window spectra that are neither power nor
        // complex.
        if (m >= imQuadratic && (std::fabs(e.ActualZeroPadding - 1) > ZeroPaddingTolerance() ||
                                 e.Window != wtRectangular || e.SpectrumType == spPower ||
                                 e.SpectrumType == spComplex))
            m = imNone;
        if ((m == imNumeric || m == imQuinnFirst || m == imQuinnSecond) && (e.Averaged > 0 || !e.SupportComplexSpectra))
            m = imNone;
        // The climb reads the exact estimates, which exist only for a single FFT spectrum with
        // its kept frame; other methods estimate from the lines, where the climb stays on the
        // converged line.
        if (m == imNumeric && e.Method != smFFT) m = imNone;
    } else if (m == imQuinnFirst || m == imQuinnSecond) {
        // Quinn's formulas need complex lines, which come from the estimator; the others manage
        // with amplitudes alone.
        m = imNone;
    }
    if (FSpectrum->Amplt().Length() == 0 || !(FSpectrum->HzRes() > 0)) return Freq;
    const double F = FSpectrum->ConvergeToMaximum(Freq);
    switch (m) {
        case imNone: return F;
        case imNumeric: return NumericClimb(F);
        default: return ThreeLine(m, F);
    }
}

// ---------------------------------------------------------------------------------
// Filtering

void TSpectrumPeaksAnalyzer::Filter(int Index) {
    if (!FEstimator) throw Exception("TSpectrumPeaksAnalyzer.Filter: TSpectrumAnalyzer is not the Owner!");
    const TSpectrumEstimator::TSettings e = FEstimator->Settings();
    // These are the conditions under which the mark's frequency, amplitude and phase come from the
    // exact estimates. All checks precede any change to the input.
    if (!e.SupportComplexSpectra || e.Averaging != avNone || FInterpolation->Method() != imNumeric)
        RaiseKorvaneError(
            "Peak interpolation must be numeric and spectrum may not be averaged. Complex spectrum must be "
            "available.");
    TSignal* in = FSpectrum->Input();
    if (!in) throw Exception("Input = nil");
    // The estimates read the mark on the spectrum's own (perhaps normalised) scales; the
    // tone needs the frequency in Hz and the input's level, so both normalisations are
    // undone for it.
    const double mark = List().Values(Index).Freq;
    const double f = FNormalizedFreq->Active() ? mark * FNormalizedFreq->AppliedFrequency() : mark;
    const TCplx c = FEstimator->ComplexEst(mark);
    double amplitude = std::hypot(double(c.Re), double(c.Im)) * FEstimator->SpectrumScale();
    if (FNormalizedAmplt->Applied()) amplitude *= FNormalizedAmplt->AppliedAmplitude();
    double phase = FSpectrum->PhaseEst(mark);
    // The 0 .. 2pi range reads every phase a half turn up: the tone takes the angle itself,
    // or it would be added to the input instead of removed from it.
    if (FSpectrum->PhaseRange() == prZeroTwoPi) phase -= FSpectrum->PhaseUnits() == puDeg ? 180 : std::numbers::pi;
    // Done after the half turn is removed, which was in the spectrum's own units: 270 degrees in
    // the 0 .. 2pi range becomes 90, then pi/2.
    if (FSpectrum->PhaseUnits() == puDeg) phase *= std::numbers::pi / 180;
    TVec& data = in->Data();
    TVec* tone = nullptr;
    CreateIt(tone);
    TFreeItGuard guard(tone);
    // The tone has to match the input in length and in being real or complex for the subtraction
    // below.
    tone->Size(data.Length(), data.Complex());
    TToneState state;
    // Divides by DefaultFS because the spectrum's own sampling frequency is itself divided by the
    // reference while normalisation is active. A tone of 100 Hz at 1000 Hz becomes 0.1.
    const double toneFreq = f / FNormalizedFreq->DefaultFS();
    // A complex tone below 0 (or above half the sampling frequency, which wraps below 0) is
    // generated conjugated, which also turns its phase round: start it from pi - phase, so
    // that the conjugate has the mark's phase.
    if (data.Complex() && WrapFrequency(true, toneFreq) < 0) phase = std::numbers::pi - phase;
    ToneInit(state, data.Complex(), toneFreq, phase, amplitude);
    Tone(*tone, state);
    // Changes the input in place. The spectrum and marks are not recomputed here, so they still
    // show the tone until the next analysis.
    data.Sub(*tone);
}

// An exception from one mark ends the loop with the tones before it already subtracted. An empty
// list does nothing, so not even the checks in Filter run.
void TSpectrumPeaksAnalyzer::FilterAll() {
    for (int i = 0; i < List().Count(); ++i) Filter(i);
}
