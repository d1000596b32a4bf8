// The spectrogram: the history of a spectrum. Each update stores a copy of the input
// spectrum (normally a spectrum analyzer) as one more static analyzer in a bounded ring,
// optionally cut to a narrow band and converted to dB; the newest stored spectrum is
// always the last. With TraceOnly only the peak traces are recorded.
//
// A long history can be thinned: with FramesPerSpectrum above 1 each stored spectrum is the
// per-line maximum of a run of that many consecutive input spectra (the newest run may be
// shorter), so a short tone or click within a run still shows at its full height. Traces
// record every input spectrum whatever the run length.
//
// Narrow band: NarrowBandL and NarrowBandH in Hz, 0 meaning the input's own edge. The
// spectrogram's sampling frequency is twice the effective band; a band whose first line
// lies above its last is refused.
#pragma once

#include <cstdint>
#include <memory>

#include "dsp/analysers/analysis_lists.h"
#include "dsp/analysers/traces.h"
#include "numeric/matrix/rix.h"

class TSpectrogram : public TStaticSpectrumAnalyzer {
    WAVEMIRE_PUBLISHED(TSpectrogram)

    explicit TSpectrogram(TComponent* AOwner);
    ~TSpectrogram() override;

    int Count() const { return FCount; }
    // Stored spectrum Index, 0 the oldest; outside 0 .. Count - 1: EListError.
    const TStaticSpectrumAnalyzer* Spectrum(int Index) const { return FSpectrumList->Items(Slot(Index)); }
    TStaticSpectrumAnalyzer* Spectrum(int Index) { return FSpectrumList->Items(Slot(Index)); }
    const TTraceList& Trace() const { return *FTrace; }
    TTraceList& Trace() { return *FTrace; }
    double SpectralSamplingTime() const { return FSpectralSamplingTime; }
    double SpectralDt() const { return FSpectralDt; }
    void SetSpectralDt(double Value);
    double SpectralSamplingFrequency() const { return FSpectralSamplingFrequency; }
    void SetSpectralSamplingFrequency(double Value);
    int MaxSpectrumCount() const { return FMaxSpectrumCount; }
    // Values <= 0 become 1; below Count the newest spectra are dropped.
    void SetMaxSpectrumCount(int Value);
    // Input spectra merged into one stored spectrum; values <= 0 become 1. A setting of the
    // run that fills the spectrogram, not of the component: it is not streamed.
    int FramesPerSpectrum() const { return FFramesPerSpectrum; }
    void SetFramesPerSpectrum(int Value) { FFramesPerSpectrum = Value > 0 ? Value : 1; }
    // What one stored spectrum of Lines lines costs in memory, its object and parts included:
    // the measure by which a caller fits a history into a budget.
    static int64_t StoredSpectrumBytes(int Lines);
    TLogSpan LogSpan() const { return FLogSpan; }
    void SetLogSpan(TLogSpan Value);
    double DbSpan() const { return LDBSpan; }
    bool Logarithmic() const { return FLogarithmic; }
    // Converts every stored amplitude to dB (floored) or back, and re-estimates peaks.
    void SetLogarithmic(bool Value);
    double SpectralTimeOffset() const { return FSpectralTimeOffset; }
    void SetSpectralTimeOffset(double Value) { FSpectralTimeOffset = Value; }
    double NarrowBandL() const { return FNarrowBandL; }
    void SetNarrowBandL(double Value) { FNarrowBandL = Value; }
    double NarrowBandH() const { return FNarrowBandH; }
    void SetNarrowBandH(double Value) { FNarrowBandH = Value; }
    bool TraceOnly() const { return FTraceOnly; }
    void SetTraceOnly(bool Value) { FTraceOnly = Value; }

    // What a display needs to follow the history a spectrum at a time. FirstSerial is the
    // running number of stored spectrum 0: storing a spectrum into the full ring, which
    // drops the oldest, moves it on by one, so stored spectrum i is spectrum FirstSerial + i
    // of the recording. Revision stays while the stored spectra change only by the ring
    // storing its newest (and dropping its oldest) or a run merging into the newest; every
    // other change of them (Reset, the list operations, a lower MaxSpectrumCount, the
    // switch to or from dB) takes a new one, unique among all spectrograms. A stored
    // amplitude changed through Spectrum() is not seen.
    int64_t FirstSerial() const { return FFirstSerial; }
    uint64_t Revision() const { return FRevision; }

    void Reset() override;
    void Insert(int Index);
    void Delete(int Index);
    void Move(int SrcIdx, int DstIdx);
    void Rotate(int Offset);

    // Count rows × length columns (0 × 0 without spectra).
    // "CopyAmplt: Spectrums[i].Length <> Len!" for unequal lengths.
    void CopyAmplt(TRix& Dst) const;
    // Length rows × Count columns (0 × 0 without spectra).
    // "CopyAmplt: Spectrums[i].Length <> Len!" for unequal lengths.
    void CopyAmpltTransposed(TRix& Dst) const;
    // A window of that matrix: times in seconds, frequencies in Hz (reversed bounds swapped),
    // bins counted on stored spectrum 0. A copied spectrum of another length than spectrum 0
    // raises "CopyAmplt: Spectrums[i].Length <> Len ( <its length> <> <the first's>!".
    void CopyAmpltTransposed(TRix& Dst, double TimeStart, double TimeStop, double FreqStart, double FreqStop) const;
    // The displays' map, as CopyAmpltTransposed, whatever the lengths: spectra of unequal
    // length (after a change of the spectrum length) give the longest length, a shorter
    // column continued with the lowest amplitude copied.
    void CopyAmpltMap(TRix& Dst) const;
    // A window of that map, bins counted on the longest spectrum.
    void CopyAmpltMap(TRix& Dst, double TimeStart, double TimeStop, double FreqStart, double FreqStop) const;
    void CopyPhase(TRix& Dst) const;

    void UpdateTraceParameters();
    // Re-tracks the peaks through all stored spectra (at least one), then FetchTraces.
    void UpdateAllTraces();
    void FetchTraces();

    // The dB floor of the stored spectra: 20·log10 of the precision's epsilon.
    static double LogFloor();

protected:
    TPipeState ComputeStage() override;
    TAnalysisConnectorsCollection* CreateInputsCollection() override;

private:
    void RecordTraces(TSpectrum& In);
    void RefreshSamplingTime() { FSpectralSamplingTime = Count() * FSpectralDt; }
    void CheckLength(int Index, int Len, bool Phase) const;
    // The length of the longest stored spectrum (0 without spectra).
    int LongestLength() const;
    // The first spectrum, the column count, the first bin and the row count of a window,
    // bins counted on spectra of Len lines.
    struct TWindow {
        int FirstSpectrum, Cols, FirstBin, Rows;
    };
    TWindow MapWindow(double TimeStart, double TimeStop, double FreqStart, double FreqStop, int Len) const;
    // Dst = Rows x Cols: bins FirstBin.. of the spectra FirstSpectrum.., one spectrum per column.
    void TransposeAmplt(TRix& Dst, int FirstSpectrum, int Cols, int FirstBin, int Rows) const;
    int Slot(int Index) const;
    // Brings the ring into list order (oldest at slot 0) and frees the spare slots, so the
    // list operations see exactly the stored spectra.
    void Settle();
    // The slot that receives the next spectrum: a new one while the ring grows (a spare
    // slot kept from earlier when there is one), else the oldest, which becomes the newest.
    TStaticSpectrumAnalyzer& NextSlot();
    // A spare slot takes what a new stored spectrum has in the parts the last recording
    // left behind: no marks, and the peak settings, descriptor, events and phase and
    // conjugate settings of a fresh static analyser (FFresh, made at the first reuse).
    void Refresh(TStaticSpectrumAnalyzer& Spare);
    // The newest stored spectrum when the input spectrum of n lines joins its run, else null.
    TStaticSpectrumAnalyzer* OpenRun(int n);

    // The slots of the ring. The stored spectra are slots 0 .. FCount - 1, the oldest at
    // FHead and the others following it round the ring; slots from FCount on are spares,
    // kept after Reset so that recording again reuses them instead of allocating.
    std::unique_ptr<TStaticSpectrumAnalyzerList> FSpectrumList;
    std::unique_ptr<TStaticSpectrumAnalyzer> FFresh;
    int FCount = 0;
    int FHead = 0;
    int64_t FFirstSerial = 0;
    // The revisions of all spectrograms come from one count, so that a spectrogram made
    // where another one was freed never shows the revision the other had.
    static uint64_t NewRevision();
    uint64_t FRevision = NewRevision();
    // Takes a new revision: the stored spectra changed other than at the ends of the ring.
    void Revise() { FRevision = NewRevision(); }
    double LDBSpan = 120;
    double FSpectralSamplingTime = 0;
    double FSpectralDt = 1;
    double FSpectralSamplingFrequency = 1;
    int32_t FMaxSpectrumCount = 20;
    int FFramesPerSpectrum = 1;
    // Input spectra merged into the newest stored spectrum so far; 0 when the next input
    // starts a new stored spectrum (after Reset and the list operations).
    int FRunFrames = 0;
    TLogSpan FLogSpan = ls120;
    std::unique_ptr<TTraceList> FTrace;
    bool FLogarithmic = false;
    double FSpectralTimeOffset = 0;
    double FNarrowBandL = 0;
    double FNarrowBandH = 0;
    bool FTraceOnly = false;
};

class TSpectrogramList : public TSpectrumList {
    WAVEMIRE_PUBLISHED(TSpectrogramList)

    explicit TSpectrogramList(TComponent* AOwner) : TSpectrumList(AOwner) {}
    const TSpectrogram* Items(int Index) const;
    TSpectrogram* Items(int Index);
    // Assigning an item is not supported.
    void SetItems(int Index, TSpectrogram* Value);
    TRixComponent* CreateItem() override;
};
