// Jobs that measure the source: its per-channel statistics, and the normalisation that
// writes it again scaled by what the first pass measured.
#pragma once

#include <cstdint>
#include <vector>

#include "signalio/processors/file_processor.h"

// Per-channel statistics of the source (of the selection, of Channel), in one pass; the
// destination name is required but nothing is written. Valid once Finished. Blocks are
// summed in double and combined by their means and squared deviations, so a large
// offset does not cancel the spread; the counts are the samples actually summed. The
// sums are kept in units of a power of two that follows the largest magnitude seen, so
// values near the ends of the double range neither overflow nor vanish when squared.
// A channel holding NaN reports NaN throughout; one holding INF reports it as numpy
// does (Mean ±INF or NaN, RMS INF, StdDev NaN). A single sample has StdDev 0.
class TFileStats : public TFileProcessor {
    WAVEMIRE_PUBLISHED(TFileStats)
    ~TFileStats() override;
    const std::vector<double>& Max() const { return FMax; }
    const std::vector<double>& Min() const { return FMin; }
    const std::vector<double>& Mean() const { return FMean; }
    const std::vector<double>& RMS() const { return FRMS; }
    const std::vector<double>& StdDev() const { return FStdDev; }
    // Samples summed per channel in the last run.
    int64_t SampleCount() const { return FCount; }

protected:
    void Connect() override;
    void Step() override;
    void Finish() override;
    void SourceBlockRead(TSignal& Block) override;

    std::vector<double> FMax, FMin, FMean, FRMS, FStdDev;
    int64_t FCount = 0;
    int FChannelCount = 0;

private:
    // Running sums of the finite samples of one channel, in units of 2^Exponent.
    struct TChannelSums {
        int Exponent = -1000;
        int64_t Count = 0;
        double Mean = 0, Squares = 0, Deviations = 0;
        bool Seen = false, NaN = false, PlusInf = false, MinusInf = false;
    };
    std::vector<TChannelSums> FSums;
};

// Measures the source in a first pass, then writes it again with every channel's mean
// mapped to NormalizedMean and the largest deviation of all channels to the top of the
// destination precision. All channels constant: scale 1. Integer codes saturate. A
// source holding NaN or INF is refused after the first pass (nothing is written).
class TFileNormalize : public TFileStats {
    WAVEMIRE_PUBLISHED(TFileNormalize)
    ~TFileNormalize() override;
    void Process(const std::string& SourceFileName, const std::string& DestinationFileName) override;
    bool ScaleToDynamicRange() const { return FScaleToDynamicRange; }
    void SetScaleToDynamicRange(bool Value) { FScaleToDynamicRange = Value; }
    double NormalizedScale() const { return FNormalizedScale; }
    double NormalizedMean() const { return FNormalizedMean; }
    int Stage() const { return FStage; }

protected:
    void Connect() override;
    void Step() override;
    void Finish() override;
    void SourceBlockRead(TSignal& Block) override;

private:
    void Normalization();
    double FNormalizedScale = 1, FNormalizedMean = 0;
    // The scale in extended precision, for the samples whose product leaves the double
    // range (a tiny or a huge spread).
    long double FWideScale = 1;
    int FStage = 0;
    bool FScaleToDynamicRange = false;
};
