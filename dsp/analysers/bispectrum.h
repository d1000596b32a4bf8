// The bispectrum analyzer: B(f1, f2) = X(f1)·X(f2)·conj X(f1 + f2) averaged over frames,
// and from it the bicoherence that shows quadratic phase coupling. The engine
// TBiAnalyzer accumulates the bispectrum matrix and its normalisation and decodes one
// line (the frequency Frequency) into the analyzer's amplitude.
//
// Storage, N the even spectrum length and M = N div 2: the full mode keeps M + 1 rows of
// M values, row a the two-sided triangle line of first index a; the single-line mode
// keeps one row of N values per entry of Lines. The normalisation is Σ|B|² of the same
// shape (bctModified) or the power spectrum |X|² (bctDefault).
//
// Block mode (Recursive False) sums the frames; UpdateSpectrum computes the result with
// the block factors (n^-2/3 for the power spectrum, √(1/n) for B, 1/n for the
// bispectrum magnitude), which make it equal to the recursive mode's, and then frees the
// accumulated matrices.
#pragma once

#include <memory>
#include <vector>

#include "dsp/analysers/cross_spectrum.h"
#include "numeric/matrix/rix.h"

enum TBiAnalysis : int32_t { hoBicoherence, hoBispectrum };
enum TBicoherenceType : int32_t { bctDefault, bctModified };

class TBiSpectrumAnalyzer;
namespace bispectrum_detail {
struct TStretch;
}

class TBiAnalyzer : public TPersistent {
    WAVEMIRE_PUBLISHED(TBiAnalyzer)
    friend class TBiSpectrumAnalyzer;

    explicit TBiAnalyzer(TSpectrumAnalyzer* AOwner);
    ~TBiAnalyzer() override;

    double Frequency() const { return FFrequency; }
    // Negative and unchanged values are ignored; kept within the spectrum's band (from a
    // stream, as stored).
    void SetFrequency(double Value);
    bool SingleLinesOnly() const { return FSingleLinesOnly; }
    void SetSingleLinesOnly(bool Value);
    TBiAnalysis Transform() const { return FTransform; }
    void SetTransform(TBiAnalysis Value) { FTransform = Value; }
    const TRix& Bispectrum() const { return *FBispectrum; }
    const TVec& Lines() const { return *FLines; }
    TVec& Lines() { return *FLines; }
    void SetLines(const TVec* Value);
    bool Recursive() const { return FRecursive; }
    // A change restarts the owning analyzer's averaging.
    void SetRecursive(bool Value);
    TBicoherenceType BicoherenceType() const { return FBicoherenceType; }
    void SetBicoherenceType(TBicoherenceType Value) { FBicoherenceType = Value; }

    // Bispectrum from the accumulations.
    void Update();
    void FreeUpMemory();
    // The line at Frequency into the analyzer's Amplt.
    void DecodeBiAnalysis();
    void DecodeBispectrumMatrix(TVec& Row) const;
    void DecodeSingleLineMatrix(TVec& Row) const;
    // A := (length div 2) × length, row r the decoded line at r·HzRes + BandwidthL
    // (row count - 1 - r with FlipVertical); Frequency is restored afterwards.
    void GetFullSpectrum(TRix& A, bool FlipVertical);

private:
    // Row index of Lines[i]: Round(Lines[i]/HzRes) within 0 .. N div 2 - 1.
    int LineIndex(int I, int N) const;
    bool Block() const;
    // The cells of storage row Row for a spectrum of N lines: at most three stretches,
    // each of products X[A]·X[B + m]·conj X[C + m] or (A < 0) of zeros.
    int RowStretches(int Row, int N, bispectrum_detail::TStretch* S) const;
    // Takes the frame's spectrum X (N lines, N even) into the accumulations in one pass
    // over the storage cells and, with a recursive engine, computes the result there too.
    void AddFrame(const TCplx* X, int N);
    // The result of every cell from the accumulations, with the block factors when
    // Block is set.
    void ComputeResult(bool Block, uint32_t Averaged);

    TSpectrumAnalyzer* Spectrum;
    double FFrequency = 0;
    bool FSingleLinesOnly = false;
    TBiAnalysis FTransform = hoBicoherence;
    std::unique_ptr<TRix> FBispectrumB;
    std::unique_ptr<TRix> FBispectrum;
    std::unique_ptr<TRix> FBispectrumRatio;
    std::unique_ptr<TVec> FLines;
    bool FRecursive = true;
    TBicoherenceType FBicoherenceType = bctModified;
    // The frame's spectrum split into real and imaginary parts (double precision).
    std::vector<double> FSplit;
};

class TBiSpectrumAnalyzer : public TSpectrumAnalyzer {
    WAVEMIRE_PUBLISHED(TBiSpectrumAnalyzer)

    explicit TBiSpectrumAnalyzer(TComponent* AOwner);
    ~TBiSpectrumAnalyzer() override;

    const TBiAnalyzer& BiAnalyzer() const { return *FBiAnalyzer; }
    TBiAnalyzer& BiAnalyzer() { return *FBiAnalyzer; }
    const TNotifyVecEvent& OnGetSpectrum() const { return FOnGetSpectrum; }
    void SetOnGetSpectrum(TNotifyVecEvent Value) { FOnGetSpectrum = std::move(Value); }
    const TNotifyEvent& OnUpdateSpectrum() const { return FOnUpdateSpectrum; }
    void SetOnUpdateSpectrum(TNotifyEvent Value) { FOnUpdateSpectrum = std::move(Value); }
    std::string EditorFormClassName() const override { return "TBispectrumAnaForm"; }

    // Closes a block (computes the result from the sums) and shows the line.
    void UpdateSpectrum();
    void Reset() override;
    // Decodes the line at Frequency, then peaks, bands and extremes.
    void DisplayStep();

protected:
    TPipeState ComputeStage() override;

private:
    // The stage's update. Recursive engine: the standard update; block engine: the same
    // without notifying observers.
    TPipeState UpdateForEngine();

    std::unique_ptr<TBiAnalyzer> FBiAnalyzer;
    TNotifyVecEvent FOnGetSpectrum;
    TNotifyEvent FOnUpdateSpectrum;
};

class TBiSpectrumAnalyzerList : public TSpectrumList {
    WAVEMIRE_PUBLISHED(TBiSpectrumAnalyzerList)

    explicit TBiSpectrumAnalyzerList(TComponent* AOwner) : TSpectrumList(AOwner) {}
    const TBiSpectrumAnalyzer* Items(int Index) const;
    TBiSpectrumAnalyzer* Items(int Index);
    // Assigning an item is not supported.
    void SetItems(int Index, TBiSpectrumAnalyzer* Value);
    TRixComponent* CreateItem() override;
};
