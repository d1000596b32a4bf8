// Spectral traces: the time history of one marked peak (amplitude, phase, frequency and
// time at each recorded spectrum). TTraceList holds one item per mark; which vectors
// are recorded is the list's choice.
#pragma once

#include <memory>
#include <vector>

#include "numeric/vector/vec.h"
#include "platform/persistent.h"

class TTraceItem : public TPersistent {
public:
    TTraceItem();
    ~TTraceItem() override;

    int MarkIndex() const { return FMarkIndex; }
    void SetMarkIndex(int Value) { FMarkIndex = Value; }
    double SpectralDt() const { return FSpectralDt; }
    double SpectralSamplingFrequency() const { return FSpectralSamplingFrequency; }
    // SpectralDt := 1/Value (0 for the rate 0) and SpectralSamplingTime := length of Freq × SpectralDt.
    void SetSpectralSamplingFrequency(double Value);
    double SpectralSamplingTime() const { return FSpectralSamplingTime; }
    void SetSpectralSamplingTime(double Value) { FSpectralSamplingTime = Value; }
    double SpectralTimeOffset() const { return FSpectralTimeOffset; }
    void SetSpectralTimeOffset(double Value) { FSpectralTimeOffset = Value; }
    const TVec& Amplt() const { return *FAmplt; }
    TVec& Amplt() { return *FAmplt; }
    const TVec& Freq() const { return *FFreq; }
    TVec& Freq() { return *FFreq; }
    const TVec& Phase() const { return *FPhase; }
    TVec& Phase() { return *FPhase; }
    const TVec& Time() const { return *FTime; }
    TVec& Time() { return *FTime; }

    // From another trace item: the vectors, SpectralTimeOffset and
    // SpectralSamplingFrequency (MarkIndex stays); other sources are ignored.
    void Assign(const TPersistent& Src) override;

private:
    int FMarkIndex = -1;
    double FSpectralDt = 0;
    double FSpectralSamplingFrequency = 0;
    double FSpectralSamplingTime = 0;
    double FSpectralTimeOffset = 0;
    std::unique_ptr<TVec> FAmplt, FFreq, FPhase, FTime;
};

class TTraceList : public TPersistent {
public:
    TTraceList();
    ~TTraceList() override;

    const TTraceItem* Items(int Index) const;
    TTraceItem* Items(int Index);
    int Count() const { return static_cast<int>(AList.size()); }
    // Removes items from the end or appends empty ones.
    void SetCount(int Value);
    int ValueCount() const { return FValueCount; }
    void SetValueCount(int Value) { FValueCount = Value; }
    bool AmpltTrace() const { return FAmpltTrace; }
    void SetAmpltTrace(bool Value) { FAmpltTrace = Value; }
    bool PhaseTrace() const { return FPhaseTrace; }
    void SetPhaseTrace(bool Value) { FPhaseTrace = Value; }
    bool FreqTrace() const { return FFreqTrace; }
    void SetFreqTrace(bool Value) { FFreqTrace = Value; }
    bool TimeTrace() const { return FTimeTrace; }
    void SetTimeTrace(bool Value) { FTimeTrace = Value; }
    // Item 0's values (0 without items); writing sets every item's.
    double SpectralSamplingFrequency() const;
    void SetSpectralSamplingFrequency(double Value);
    double SpectralTimeOffset() const;
    void SetSpectralTimeOffset(double Value);

    int Add();
    int Add(const TTraceItem& Item);
    void Add(const TTraceList& Src);
    void Delete(int Index);
    void Clear();
    // Every enabled vector of every item resized to ValueCount (values kept);
    // SpectralSamplingTime := ValueCount × SpectralDt.
    void EndTrace();
    // ValueCount := 0, then EndTrace.
    void Reset();
    // The enabled vectors of an item (amplitude, phase, frequency, time order).
    std::vector<TVec*> Enabled(TTraceItem& Item) const;

private:
    std::vector<std::unique_ptr<TTraceItem>> AList;
    bool FTimeTrace = false, FFreqTrace = false, FPhaseTrace = false, FAmpltTrace = false;
    int FValueCount = 0;
};
