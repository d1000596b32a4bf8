// The bispectrum analyzer, its engine and its list.
#include "dsp/analysers/bispectrum.h"

#include <cmath>

#include "dsp/analysers/detail/suspend_notify.h"
#include "dsp/components/rix_component.h"
#include "dsp/pipeline/signal.h"
#include "dsp/routines/spectral_measures.h"
#include "dsp/spectrum/bands.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "platform/float_int.h"

namespace {

const std::vector<std::string> BiAnalysisNames = {"hoBicoherence", "hoBispectrum"};
const std::vector<std::string> BicoherenceTypeNames = {"bctDefault", "bctModified"};

int RoundToInt(double Value) { return FloatToIntSaturate<int>(Value); }

}  // namespace

// ---------------------------------------------------------------------------------
// TBiAnalyzer

const TClassInfo& TBiAnalyzer::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TBiAnalyzer>("TBiAnalyzer", nullptr, [](TPropertyBuilder<TBiAnalyzer>& p) {
            p.Double("Frequency", &TBiAnalyzer::Frequency, &TBiAnalyzer::SetFrequency);
            p.Boolean("SingleLinesOnly", &TBiAnalyzer::SingleLinesOnly, &TBiAnalyzer::SetSingleLinesOnly, false);
            p.Enumeration("Transform", &TBiAnalyzer::Transform, &TBiAnalyzer::SetTransform, BiAnalysisNames,
                          hoBicoherence);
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
    if (Value < Spectrum->BandWidthL()) Value = Spectrum->BandWidthL();
    if (Value > Spectrum->BandWidthH()) Value = Spectrum->BandWidthH();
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

void TBiAnalyzer::BuildRows(const TVec& X, TRix& B, TRix& Ratio) const {
    const int N = X.Length();
    TVec* line = nullptr;
    CreateIt(line);
    TFreeItGuard guard(line);
    if (FSingleLinesOnly) {
        const int rows = FLines->Length();
        B.Size(rows, N, true);
        for (int i = 0; i < rows; ++i) {
            BispectrumLine(*line, X, LineIndex(i, N), true);
            std::copy(line->CValues(), line->CValues() + N, &B.CValues(i, 0));
        }
    } else {
        const int M = N / 2;
        B.Size(M + 1, M, true);
        for (int a = 0; a <= M; ++a) {
            BispectrumTriangleLine(*line, X, a, true);
            std::copy(line->CValues(), line->CValues() + M, &B.CValues(a, 0));
        }
    }
    if (FBicoherenceType == bctModified) {
        Ratio.Size(B.Rows(), B.Cols(), false);
        const TCplx* b = B.CValues();
        TSample* r = Ratio.Values();
        const int n = B.Rows() * B.Cols();
        for (int i = 0; i < n; ++i) r[i] = b[i].Re * b[i].Re + b[i].Im * b[i].Im;
    } else {
        Ratio.Size(1, N, false);
        const TCplx* x = X.CValues();
        for (int i = 0; i < N; ++i) Ratio.Values()[i] = x[i].Re * x[i].Re + x[i].Im * x[i].Im;
    }
}

void TBiAnalyzer::Update() {
    const uint32_t n = Spectrum->Stats().Averaged();
    const bool block = Block() && n > 0;
    TRix& B = *FBispectrumB;
    TRix& R = *FBispectrum;
    const int count = B.Rows() * B.Cols();
    R.Size(B.Rows(), B.Cols(), false);
    const TCplx* b = count > 0 ? B.CValues() : nullptr;
    TSample* r = count > 0 ? R.Values() : nullptr;
    if (FTransform == hoBispectrum) {
        const double k = block ? 1.0 / n : 1.0;
        for (int i = 0; i < count; ++i)
            r[i] = static_cast<TSample>(std::cbrt(std::hypot(double(b[i].Re), double(b[i].Im)) * k));
    } else {
        TRix* norm = FBispectrumRatio.get();
        TRix* built = nullptr;
        if (FBicoherenceType == bctDefault && count > 0) {
            // P(f1)·P(f2)·P(f1 + f2) in the layout of the bispectrum rows.
            const int N = FBispectrumRatio->Cols();
            TVec *p = nullptr, *line = nullptr;
            CreateIt(p, line, built);
            TFreeItGuard guard(p, line);
            p->Size(N, true);
            const double scale = block ? std::pow(static_cast<double>(n), -2.0 / 3.0) : 1.0;
            for (int i = 0; i < N; ++i)
                p->CValues()[i] = TCplx(static_cast<TSample>(FBispectrumRatio->Values()[i] * scale), 0);
            built->Size(B.Rows(), B.Cols(), false);
            for (int row = 0; row < B.Rows(); ++row) {
                if (FSingleLinesOnly)
                    BispectrumLine(*line, *p, LineIndex(row, N), true);
                else
                    BispectrumTriangleLine(*line, *p, row, true);
                for (int c = 0; c < B.Cols(); ++c) built->Values()[row * B.Cols() + c] = line->CValues()[c].Re;
            }
            norm = built;
        }
        const double k = block ? 1.0 / n : 1.0;
        for (int i = 0; i < count; ++i) {
            const double d = norm->Values()[i];
            const double m = (double(b[i].Re) * b[i].Re + double(b[i].Im) * b[i].Im) * k;
            // Where nothing was accumulated there is no coupling to show.
            r[i] = d > 0 ? static_cast<TSample>(m / d) : TSample(0);
        }
        if (built) FreeIt(built);
    }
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
    Stats().SetAveraging(avLinearInf);
}

TBiSpectrumAnalyzer::~TBiSpectrumAnalyzer() = default;

TPipeState TBiSpectrumAnalyzer::Update() {
    if (FBiAnalyzer->Recursive()) return TSpectrumAnalyzer::Update();
    TSuspendNotify suspend(*this);
    return TSpectrumAnalyzer::Update();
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
    PeaksStage(true);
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
    TRix *b = nullptr, *r = nullptr;
    CreateIt(x);
    CreateIt(b, r);
    TFreeItGuard guard(x);
    TFreeItGuard guard2(b, r);
    if (FOnGetSpectrum)
        FOnGetSpectrum(this, *x);
    else {
        // The half spectrum of the frame (the Nyquist line already left out).
        EstimateSpectrum(in->Data().Length(), nullptr);
        x->Copy(TSpectrumAnalyzer::ComplexSpectrum());
    }
    const int N = x->Length() & ~1;
    x->Size(N, true);
    SetLength(N);
    SetSpectrumType(spAmplt);
    TBiAnalyzer& e = *FBiAnalyzer;
    e.BuildRows(*x, *b, *r);
    TRix& B = *e.FBispectrumB;
    TRix& R = *e.FBispectrumRatio;
    if (B.Rows() != b->Rows() || B.Cols() != b->Cols() || R.Rows() != r->Rows() || R.Cols() != r->Cols())
        stats.SetAveraged(0);
    if (a == avLinearInf || a == avExponentInf || a == avLinear) {
        const uint32_t n = stats.Averaged();
        const double k = a == avExponentInf ? stats.ExpDecay() : static_cast<double>(n) + 1;
        if (n == 0) {
            B.Copy(*b);
            R.Copy(*r);
        } else if (e.Recursive()) {
            AverageUpdate(B, *b, 1, static_cast<int>(k));
            AverageUpdate(R, *r, 1, static_cast<int>(k));
        } else {
            B.Add(*b);
            R.Add(*r);
        }
        stats.SetAveraged(n + 1);
    } else {
        stats.SetAveraged(0);
        B.Copy(*b);
        R.Copy(*r);
    }
    if (e.Recursive()) {
        e.Update();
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

TBiSpectrumAnalyzer* TBiSpectrumAnalyzerList::Items(int Index) const {
    return static_cast<TBiSpectrumAnalyzer*>(TSpectrumList::Items(Index));
}

void TBiSpectrumAnalyzerList::SetItems(int Index, TBiSpectrumAnalyzer* Value) {
    (void)Index;
    (void)Value;
    throw ENoOperation();
}

TRixComponent* TBiSpectrumAnalyzerList::CreateItem() { return new TBiSpectrumAnalyzer(nullptr); }
