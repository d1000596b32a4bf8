// The bispectrum analyzer, its engine and its list.
#include "dsp/analysers/bispectrum.h"

#include <cmath>

#include "dsp/analysers/detail/suspend_notify.h"
#include "dsp/components/rix_component.h"
#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/bands.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/kernels/wide_loops.h"
#include "platform/float_int.h"

namespace {

const std::vector<std::string> BiAnalysisNames = {"hoBicoherence", "hoBispectrum"};
const std::vector<std::string> BicoherenceTypeNames = {"bctDefault", "bctModified"};

int RoundToInt(double Value) { return FloatToIntSaturate<int>(Value); }

}  // namespace

// The one pass over the storage cells that a frame (or a closing block) makes.
namespace bispectrum_detail {

// Cells Col .. Col + Count - 1 of a row: X[A]·X[B + m]·conj X[C + m], or zeros when A < 0.
struct TStretch {
    int Col, Count, A, B, C;
};

// How the frame enters the sums: not at all (the result only), as the first frame,
// averaged recursively ((old·(k − 1) + new)/k, each step rounded in the sample type) or
// added (block mode).
enum class TTake { None, Copy, Average, Add };
// What the pass computes from the sums: nothing (block mode), the bicoherence or the
// bispectrum magnitude.
enum class TShow { None, Bicoherence, Bispectrum };

struct TCellPass {
    // The frame's spectrum, and its real and imaginary parts in double precision.
    const TCplx* X = nullptr;
    const double* Xr = nullptr;
    const double* Xi = nullptr;
    TTake Take = TTake::None;
    TShow Show = TShow::None;
    // k − 1 and k of the recursive average.
    TSample Weight = 0, Total = 1;
    // Normalisation Σ|B|² per cell; else P(a)·P(b)·P(a + b) from the power spectrum P.
    bool Modified = true;
    const TSample* P = nullptr;
    // Factor of |B|² (bicoherence) or of |B| (bispectrum).
    double K = 1;
};

inline TSample Norm(const TCplx& z) { return z.Re * z.Re + z.Im * z.Im; }

inline TSample Accumulate(TTake Take, const TCellPass& p, TSample Old, TSample Value) {
    switch (Take) {
        case TTake::Average: return (Old * p.Weight + Value) / p.Total;
        case TTake::Add: return Old + Value;
        default: return Value;
    }
}

// The power spectrum |X|² of the bctDefault normalisation into P (N values).
inline void TakePower(const TCellPass& p, int N, TSample* P) {
    for (int i = 0; i < N; ++i) P[i] = p.Take == TTake::Copy ? Norm(p.X[i]) : Accumulate(p.Take, p, P[i], Norm(p.X[i]));
}

// The cells of one stretch. The loop is written to vectorise (its own compile options, and
// the processor's widest unit through RunWide); each lane rounds as the one-cell form does.
template <TTake Take, bool Modified, TShow Show, bool Zeros>
void PassStretch(const TCellPass& p, const TStretch& s, TCplx* Cells, TSample* Norms, TSample* Results) {
    const int n = s.Count;
    TCplx* __restrict B = Cells + s.Col;
    TSample* __restrict R = Modified ? Norms + s.Col : nullptr;
    TSample* __restrict Res = Show != TShow::None ? Results + s.Col : nullptr;
    // The frame is read only where it is taken (a pass that only shows has none).
    constexpr bool ReadsFrame = Take != TTake::None && !Zeros;
    const double* __restrict xbr = ReadsFrame ? p.Xr + s.B : nullptr;
    const double* __restrict xbi = ReadsFrame ? p.Xi + s.B : nullptr;
    const double* __restrict xcr = ReadsFrame ? p.Xr + s.C : nullptr;
    const double* __restrict xci = ReadsFrame ? p.Xi + s.C : nullptr;
    // The power spectrum is read only for the bicoherence of the default normalisation
    // (the bispectrum magnitude may run without one).
    constexpr bool ReadsPower = Show == TShow::Bicoherence && !Modified && !Zeros;
    const TSample* __restrict pb = ReadsPower ? p.P + s.B : nullptr;
    const TSample* __restrict pc = ReadsPower ? p.P + s.C : nullptr;
    const double ar = Take != TTake::None && !Zeros ? p.Xr[s.A] : 0;
    const double ai = Take != TTake::None && !Zeros ? p.Xi[s.A] : 0;
    const double pa = ReadsPower ? p.P[s.A] : 0;
    const TSample weight = p.Weight, total = p.Total;
    const double k = p.K;
    // Two loops over the stretch (it stays in the cache between them): the frame into the
    // sums, then the result from them; each is small enough for the vector registers.
    kernels::wide::RunWide([&] {
        if constexpr (Take != TTake::None) {
            for (int m = 0; m < n; ++m) {
                // t = X[A]·X[B + m]·conj X[C + m], each product rounded to samples.
                TSample tr = 0, ti = 0;
                if constexpr (!Zeros) {
                    const double xr = xbr[m], xi = xbi[m], cr = xcr[m], ci = xci[m];
                    const double qr = static_cast<TSample>(ar * xr - ai * xi);
                    const double qi = static_cast<TSample>(ai * xr + ar * xi);
                    tr = static_cast<TSample>(qr * cr + qi * ci);
                    ti = static_cast<TSample>(qi * cr - qr * ci);
                }
                const TSample t2 = tr * tr + ti * ti;
                if constexpr (Take == TTake::Copy) {
                    B[m].Re = tr;
                    B[m].Im = ti;
                    if constexpr (Modified) R[m] = t2;
                } else if constexpr (Take == TTake::Average) {
                    B[m].Re = (B[m].Re * weight + tr) / total;
                    B[m].Im = (B[m].Im * weight + ti) / total;
                    if constexpr (Modified) R[m] = (R[m] * weight + t2) / total;
                } else {
                    B[m].Re = B[m].Re + tr;
                    B[m].Im = B[m].Im + ti;
                    if constexpr (Modified) R[m] = R[m] + t2;
                }
            }
        }
        if constexpr (Show == TShow::Bicoherence) {
            for (int m = 0; m < n; ++m) {
                double d = 0;
                if constexpr (Modified) d = R[m];
                // P(a)·P(b)·P(a + b), each product rounded to samples.
                if constexpr (ReadsPower)
                    d = static_cast<TSample>(double(static_cast<TSample>(pa * pb[m])) * pc[m]);
                const double e = (double(B[m].Re) * B[m].Re + double(B[m].Im) * B[m].Im) * k;
                // Where nothing was accumulated there is no coupling to show.
                const TSample q = static_cast<TSample>(e / (d > 0 ? d : 1.0));
                Res[m] = d > 0 ? q : TSample(0);
            }
        }
    });
    if constexpr (Show == TShow::Bispectrum)
        for (int m = 0; m < n; ++m)
            Res[m] = static_cast<TSample>(std::cbrt(std::hypot(double(B[m].Re), double(B[m].Im)) * k));
}

template <TTake Take, bool Modified, TShow Show, class F>
void PassRowsAs(const TCellPass& p, int Rows, int Cols, TRix& B, TRix* R, TRix& Res, const F& Stretches) {
    TStretch s[3];
    for (int row = 0; row < Rows; ++row) {
        TCplx* b = &B.CValues()[static_cast<size_t>(row) * Cols];
        TSample* r = Modified ? &R->Values()[static_cast<size_t>(row) * Cols] : nullptr;
        TSample* res = Show != TShow::None ? &Res.Values()[static_cast<size_t>(row) * Cols] : nullptr;
        const int n = Stretches(row, s);
        for (int i = 0; i < n; ++i) {
            if (s[i].A < 0)
                PassStretch<Take, Modified, Show, true>(p, s[i], b, r, res);
            else
                PassStretch<Take, Modified, Show, false>(p, s[i], b, r, res);
        }
    }
}

template <TTake Take, bool Modified, class F>
void PassRowsShow(const TCellPass& p, int Rows, int Cols, TRix& B, TRix* R, TRix& Res, const F& Stretches) {
    switch (p.Show) {
        case TShow::None: PassRowsAs<Take, Modified, TShow::None>(p, Rows, Cols, B, R, Res, Stretches); break;
        case TShow::Bicoherence:
            PassRowsAs<Take, Modified, TShow::Bicoherence>(p, Rows, Cols, B, R, Res, Stretches);
            break;
        case TShow::Bispectrum:
            PassRowsAs<Take, Modified, TShow::Bispectrum>(p, Rows, Cols, B, R, Res, Stretches);
            break;
    }
}

template <TTake Take, class F>
void PassRowsTake(const TCellPass& p, int Rows, int Cols, TRix& B, TRix* R, TRix& Res, const F& Stretches) {
    if (p.Modified)
        PassRowsShow<Take, true>(p, Rows, Cols, B, R, Res, Stretches);
    else
        PassRowsShow<Take, false>(p, Rows, Cols, B, R, Res, Stretches);
}

// Every cell of the Rows × Cols storage: B (and with Modified R, the Σ|B|²) take the
// frame as p.Take says, and Res the result as p.Show says. Stretches(row, S) lays out a row.
template <class F>
void PassRows(const TCellPass& p, int Rows, int Cols, TRix& B, TRix* R, TRix& Res, const F& Stretches) {
    if (Rows <= 0 || Cols <= 0) return;
    switch (p.Take) {
        case TTake::None: PassRowsTake<TTake::None>(p, Rows, Cols, B, R, Res, Stretches); break;
        case TTake::Copy: PassRowsTake<TTake::Copy>(p, Rows, Cols, B, R, Res, Stretches); break;
        case TTake::Average: PassRowsTake<TTake::Average>(p, Rows, Cols, B, R, Res, Stretches); break;
        case TTake::Add: PassRowsTake<TTake::Add>(p, Rows, Cols, B, R, Res, Stretches); break;
    }
}

}  // namespace bispectrum_detail

using bispectrum_detail::TStretch;

// ---------------------------------------------------------------------------------
// TBiAnalyzer

const TClassInfo& TBiAnalyzer::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TBiAnalyzer>("TBiAnalyzer", nullptr, [](TPropertyBuilder<TBiAnalyzer>& p) {
            p.Double("Frequency", &TBiAnalyzer::Frequency, &TBiAnalyzer::SetFrequency);
            p.Boolean("SingleLinesOnly", &TBiAnalyzer::SingleLinesOnly, &TBiAnalyzer::SetSingleLinesOnly, false);
            p.Enumeration("Transform", &TBiAnalyzer::Transform, &TBiAnalyzer::SetTransform, BiAnalysisNames,
                          hoBicoherence);
            p.Object("Lines", &TBiAnalyzer::Lines);
            p.Boolean("Recursive", &TBiAnalyzer::Recursive, &TBiAnalyzer::SetRecursive, true);
            p.Enumeration("BicoherenceType", &TBiAnalyzer::BicoherenceType, &TBiAnalyzer::SetBicoherenceType,
                          BicoherenceTypeNames, bctModified);
        });
    return info;
}

TBiAnalyzer::TBiAnalyzer(TSpectrumAnalyzer* AOwner)
    : Spectrum(AOwner),
      FBispectrumB(std::make_unique<TRix>()),
      FBispectrum(std::make_unique<TRix>()),
      FBispectrumRatio(std::make_unique<TRix>()),
      FLines(std::make_unique<TVec>()) {}

TBiAnalyzer::~TBiAnalyzer() = default;

void TBiAnalyzer::SetFrequency(double Value) {
    if (!(Value >= 0) || Value == FFrequency) return;
    // A band changed after the frequency leaves it as it is, and a stream sets the band only
    // once its body is read: a stored frequency loads as it was stored.
    if (!Spectrum->Loading()) {
        if (Value < Spectrum->BandWidthL()) Value = Spectrum->BandWidthL();
        if (Value > Spectrum->BandWidthH()) Value = Spectrum->BandWidthH();
    }
    FFrequency = Value;
}

void TBiAnalyzer::SetSingleLinesOnly(bool Value) {
    if (Value == FSingleLinesOnly) return;
    FSingleLinesOnly = Value;
    Spectrum->Stats().SetAveraged(0);
}

void TBiAnalyzer::SetLines(const TVec* Value) {
    if (Value && Value != FLines.get()) FLines->Copy(*Value);
}

void TBiAnalyzer::SetRecursive(bool Value) {
    if (Value == FRecursive) return;
    FRecursive = Value;
    Spectrum->ResetAveraging();
}

bool TBiAnalyzer::Block() const {
    const TAveraging a = Spectrum->Stats().Averaging();
    return !FRecursive && (a == avLinearInf || a == avLinear);
}

int TBiAnalyzer::LineIndex(int I, int N) const {
    const double hz = Spectrum->HzRes();
    int k = hz > 0 ? RoundToInt(FLines->Values()[I] / hz) : 0;
    // A negative entry would read before the spectrum.
    if (k < 0) k = 0;
    if (k > N / 2 - 1) k = N / 2 - 1;
    return k;
}

int TBiAnalyzer::RowStretches(int Row, int N, TStretch* S) const {
    if (FSingleLinesOnly) {
        if (N < 2 || Row >= FLines->Length()) {
            S[0] = {0, N, -1, 0, 0};
            return 1;
        }
        // Row i: X[k]·X[j]·conj X[j + k] for j = k .. N - k - 1, zeros around it.
        const int k = LineIndex(Row, N);
        S[0] = {0, k, -1, 0, 0};
        S[1] = {k, N - 2 * k, k, k, 2 * k};
        S[2] = {N - k, k, -1, 0, 0};
        return 3;
    }
    // Row K of the two-sided triangle: the line of first index K up to the diagonal, then
    // the line of first index K + M + 1 (K + M for the last row).
    const int H = N / 2, K = Row;
    const int c = std::min(K == H ? K : K + 1, H);
    const int K2 = K + H + (K == H ? 0 : 1);
    S[0] = {0, c, K, 0, K};
    S[1] = {c, H - c, K2 < N ? K2 : -1, 0, K2};
    return 2;
}

void TBiAnalyzer::AddFrame(const TCplx* X, int N) {
    TSpectrumStats& stats = Spectrum->Stats();
    const TAveraging a = stats.Averaging();
    const bool modified = FBicoherenceType == bctModified;
    const int rows = FSingleLinesOnly ? FLines->Length() : N / 2 + 1;
    const int cols = FSingleLinesOnly ? N : N / 2;
    const int ratioRows = modified ? rows : 1, ratioCols = modified ? cols : N;
    TRix& B = *FBispectrumB;
    TRix& R = *FBispectrumRatio;
    if (B.Rows() != rows || B.Cols() != cols || R.Rows() != ratioRows || R.Cols() != ratioCols)
        stats.SetAveraged(0);
    bispectrum_detail::TCellPass p;
    p.X = X;
    FSplit.resize(2 * static_cast<size_t>(N));
    for (int i = 0; i < N; ++i) {
        FSplit[static_cast<size_t>(i)] = X[i].Re;
        FSplit[static_cast<size_t>(N + i)] = X[i].Im;
    }
    p.Xr = FSplit.data();
    p.Xi = FSplit.data() + N;
    p.Take = bispectrum_detail::TTake::Copy;
    if (a == avLinearInf || a == avExponentInf || a == avLinear) {
        const uint32_t n = stats.Averaged();
        if (n > 0 && FRecursive) {
            // (old·(k - 1) + new)/k with k the count of frames (or ExpDecay): an
            // exponential length of 1 takes the new frame alone.
            const int k = a == avExponentInf ? stats.ExpDecay() : FloatToIntSaturate<int>(static_cast<double>(n) + 1);
            if (k > 1) {
                p.Take = bispectrum_detail::TTake::Average;
                p.Weight = static_cast<TSample>(k - 1);
                p.Total = static_cast<TSample>(k);
            }
        } else if (n > 0) {
            p.Take = bispectrum_detail::TTake::Add;
        }
        stats.SetAveraged(n + 1);
    } else {
        stats.SetAveraged(0);
    }
    if (p.Take == bispectrum_detail::TTake::Copy) {
        B.Size(rows, cols, true);
        R.Size(ratioRows, ratioCols, false);
    }
    if (!modified) bispectrum_detail::TakePower(p, N, R.Values());
    p.Modified = modified;
    p.P = modified ? nullptr : R.Values();
    p.Show = bispectrum_detail::TShow::None;
    if (FRecursive) {
        p.Show = FTransform == hoBispectrum ? bispectrum_detail::TShow::Bispectrum
                                            : bispectrum_detail::TShow::Bicoherence;
        FBispectrum->Size(rows, cols, false);
    }
    bispectrum_detail::PassRows(p, rows, cols, B, modified ? &R : nullptr, *FBispectrum,
                                [&](int Row, TStretch* S) { return RowStretches(Row, N, S); });
}

void TBiAnalyzer::ComputeResult(bool Block, uint32_t Averaged) {
    TRix& B = *FBispectrumB;
    TRix& R = *FBispectrumRatio;
    const int rows = B.Rows(), cols = B.Cols();
    FBispectrum->Size(rows, cols, false);
    if (rows * cols == 0) return;
    const int N = FSingleLinesOnly ? cols : 2 * cols;
    bispectrum_detail::TCellPass p;
    p.Take = bispectrum_detail::TTake::None;
    p.K = Block ? 1.0 / Averaged : 1.0;
    // The bispectrum magnitude reads no normalisation.
    p.Modified = FTransform == hoBicoherence && FBicoherenceType == bctModified;
    TVec* power = nullptr;
    CreateIt(power);
    TFreeItGuard guard(power);
    if (FTransform == hoBispectrum) {
        p.Show = bispectrum_detail::TShow::Bispectrum;
    } else if (p.Modified ? R.Rows() != rows || R.Cols() != cols : R.Rows() != 1 || R.Cols() != N) {
        // The normalisation was accumulated for another type: nothing to show until the
        // next frame restarts the averaging.
        FBispectrum->SetZero();
        return;
    } else {
        p.Show = bispectrum_detail::TShow::Bicoherence;
        if (!p.Modified) {
            const double scale = Block ? std::pow(static_cast<double>(Averaged), -2.0 / 3.0) : 1.0;
            power->Size(N, false);
            for (int i = 0; i < N; ++i) power->Values()[i] = static_cast<TSample>(R.Values()[i] * scale);
            p.P = power->Values();
        }
    }
    bispectrum_detail::PassRows(p, rows, cols, B, p.Modified ? &R : nullptr, *FBispectrum,
                                [&](int Row, TStretch* S) { return RowStretches(Row, N, S); });
}

void TBiAnalyzer::Update() {
    const uint32_t n = Spectrum->Stats().Averaged();
    ComputeResult(Block() && n > 0, n);
    if (!FRecursive) FreeUpMemory();
}

void TBiAnalyzer::FreeUpMemory() {
    FBispectrumB->Size(0, 0, true);
    FBispectrumRatio->Size(0, 0, false);
}

void TBiAnalyzer::DecodeBispectrumMatrix(TVec& Row) const {
    const TSpectrumAnalyzer& s = *Spectrum;
    const int N = s.Length();
    const TRix& B = *FBispectrum;
    const int R = B.Rows(), C = B.Cols();
    Row.Size(N, false);
    Row.SetZero();
    const double hz = s.HzRes();
    if (!(hz > 0) || R == 0 || C == 0) return;
    const int n = RoundToInt((FFrequency - s.BandWidthL()) / hz);
    if (n < 0 || n > N - 1 || n >= C) return;
    TSample* row = Row.Values();
    for (int j = n; j < R && j < N; ++j) row[j] = B.Values()[j * C + n];
    for (int k = R; k <= 2 * C - n - 1 && k < N; ++k) row[k] = B.Values()[(k - R) * C + k + n - R + 1];
}

void TBiAnalyzer::DecodeSingleLineMatrix(TVec& Row) const {
    const TRix& B = *FBispectrum;
    const int C = B.Cols();
    Row.Size(C, false);
    Row.SetZero();
    const double hz = Spectrum->HzRes();
    if (FLines->Length() == 0 || B.Rows() == 0 || !(hz > 0)) return;
    int r = 0;
    for (int i = 1; i < FLines->Length() && i < B.Rows(); ++i)
        if (std::abs(FLines->Values()[i] - FFrequency) < std::abs(FLines->Values()[r] - FFrequency)) r = i;
    if (!(std::abs(FLines->Values()[r] - FFrequency) <= hz)) return;
    const int L = LineIndex(r, C);
    for (int c = L; c < C - L; ++c) Row.Values()[c] = B.Values()[r * C + c];
}

void TBiAnalyzer::DecodeBiAnalysis() {
    TVec& amplt = Spectrum->Amplt();
    if (FSingleLinesOnly)
        DecodeSingleLineMatrix(amplt);
    else
        DecodeBispectrumMatrix(amplt);
    Spectrum->Phase().Size(amplt.Length(), false);
    Spectrum->Phase().SetZero();
}

void TBiAnalyzer::GetFullSpectrum(TRix& A, bool FlipVertical) {
    const TSpectrumAnalyzer& s = *Spectrum;
    const int N = s.Length();
    const int rows = N / 2;
    const double saved = FFrequency;
    TVec* row = nullptr;
    CreateIt(row);
    TFreeItGuard guard(row);
    struct TRestore {
        double& Slot;
        double Value;
        ~TRestore() { Slot = Value; }
    } restore{FFrequency, saved};
    A.Size(rows, N, false);
    A.SetZero();
    for (int r = 0; r < rows; ++r) {
        FFrequency = r * s.HzRes() + s.BandWidthL();
        if (FSingleLinesOnly)
            DecodeSingleLineMatrix(*row);
        else
            DecodeBispectrumMatrix(*row);
        const int dst = FlipVertical ? rows - 1 - r : r;
        for (int c = 0; c < N && c < row->Length(); ++c) A.Values()[dst * N + c] = row->Values()[c];
    }
}

// ---------------------------------------------------------------------------------
// TBiSpectrumAnalyzer

const TClassInfo& TBiSpectrumAnalyzer::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TBiSpectrumAnalyzer>(
        "TBiSpectrumAnalyzer", &TSpectrumAnalyzer::StaticClassInfo(), [](TPropertyBuilder<TBiSpectrumAnalyzer>& p) {
            p.Object("BiAnalyzer", &TBiSpectrumAnalyzer::BiAnalyzer);
        });
    return info;
}

TBiSpectrumAnalyzer::TBiSpectrumAnalyzer(TComponent* AOwner)
    : TSpectrumAnalyzer(AOwner), FBiAnalyzer(std::make_unique<TBiAnalyzer>(this)) {
    UpdateWith(&TBiSpectrumAnalyzer::UpdateForEngine);
    Stats().SetAveraging(avLinearInf);
}

TBiSpectrumAnalyzer::~TBiSpectrumAnalyzer() = default;

TPipeState TBiSpectrumAnalyzer::UpdateForEngine() {
    if (FBiAnalyzer->Recursive()) return StandardUpdate();
    TSuspendNotify suspend(*this);
    return StandardUpdate();
}

void TBiSpectrumAnalyzer::UpdateSpectrum() {
    if (!FBiAnalyzer->Recursive()) {
        // The block's result is computed once, from the sums, when the block closes.
        if (!FinishedAveraging()) FBiAnalyzer->Update();
        SetFinishedAveraging(true);
    }
    DisplayStep();
    if (FOnUpdateSpectrum) FOnUpdateSpectrum(this);
    UpdateNotify();
}

void TBiSpectrumAnalyzer::Reset() {
    TSpectrumAnalyzer::Reset();
    ResetAveraging();
    FBiAnalyzer->FBispectrumB->Size(0, 0, true);
    FBiAnalyzer->FBispectrum->Size(0, 0, false);
    FBiAnalyzer->FBispectrumRatio->Size(0, 0, false);
}

void TBiSpectrumAnalyzer::DisplayStep() {
    FBiAnalyzer->DecodeBiAnalysis();
    PeaksStage(true, false);
    MinMax();
}

TPipeState TBiSpectrumAnalyzer::ComputeStage() {
    if (FinishedAveraging()) {
        DisplayStep();
        return pipeOK;
    }
    TSpectrumStats& stats = Stats();
    const TAveraging a = stats.Averaging();
    if (a == avLinear && stats.Averaged() >= stats.Averages()) {
        if (FBiAnalyzer->Recursive()) DisplayStep();
        return pipeOK;
    }
    TSignal* in = dynamic_cast<TSignal*>(FirstInput());
    if (!in && !FOnGetSpectrum) RaiseKorvaneError("Input = nil");
    SetMethod(smFFT);
    TVec* x = nullptr;
    CreateIt(x);
    TFreeItGuard guard(x);
    const TVec* spectrum = x;
    if (FOnGetSpectrum) {
        FOnGetSpectrum(this, *x);
    } else {
        // The half spectrum of the frame (the Nyquist line already left out), read in place.
        EstimateSpectrum(in->Data().Length(), nullptr);
        spectrum = &TSpectrumAnalyzer::ComplexSpectrum();
    }
    const int N = spectrum->Length() & ~1;
    if (!spectrum->Complex()) {
        if (spectrum != x) x->Copy(*spectrum);
        x->Size(N, true);
        spectrum = x;
    }
    SetLength(N);
    SetSpectrumType(spAmplt);
    TBiAnalyzer& e = *FBiAnalyzer;
    e.AddFrame(N > 0 ? spectrum->CValues() : nullptr, N);
    if (e.Recursive()) {
        // AddFrame has computed the result.
        DisplayStep();
    }
    return pipeOK;
}

// ---------------------------------------------------------------------------------
// TBiSpectrumAnalyzerList

const TClassInfo& TBiSpectrumAnalyzerList::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TBiSpectrumAnalyzerList>(
        "TBiSpectrumAnalyzerList", &TSpectrumList::StaticClassInfo(), [](auto&) {});
    return info;
}

const TBiSpectrumAnalyzer* TBiSpectrumAnalyzerList::Items(int Index) const {
    return static_cast<const TBiSpectrumAnalyzer*>(TSpectrumList::Items(Index));
}

TBiSpectrumAnalyzer* TBiSpectrumAnalyzerList::Items(int Index) {
    return static_cast<TBiSpectrumAnalyzer*>(TSpectrumList::Items(Index));
}

void TBiSpectrumAnalyzerList::SetItems(int Index, TBiSpectrumAnalyzer* Value) {
    (void)Index;
    (void)Value;
    throw ENoOperation();
}

TRixComponent* TBiSpectrumAnalyzerList::CreateItem() { return new TBiSpectrumAnalyzer(nullptr); }
