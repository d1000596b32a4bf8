// The generating job: writes SampleCount samples of every generator of SignalGenerators
// (one channel each) to the destination, in blocks of at most 4096, without a source.
// Its progress (ProgressStatus, and so the progress panel's "Progress n%") is the share
// of SampleCount written.
//
//     TFileSignalGenerator job;
//     job.SignalGenerators().SetCount(1);
//     job.SignalGenerators().Items(0)->Sounds() ... the lines of the sound ...
//     job.SetSampleCount(10000);            // 4096 + 4096 + 1808 samples
//     job.SetPrecision(prSingle);
//     job.Process("", "tone.wav");
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "signalio/processors/file_processor.h"

class TSignalGeneratorList;
class TSignalMux;

class TFileSignalGenerator : public TFileProcessor {
    WAVEMIRE_PUBLISHED(TFileSignalGenerator)

    static constexpr int MaxBlock = 4096;

    TFileSignalGenerator();
    ~TFileSignalGenerator() override;

    // Samples per channel; values <= 0 become 1.
    int SampleCount() const { return FSampleCount; }
    void SetSampleCount(int Value) { FSampleCount = Value > 0 ? Value : 1; }
    // Hz; values <= 0 (and NaN) become 0, which Process refuses.
    double SamplingFrequency() const { return FSamplingFrequency; }
    void SetSamplingFrequency(double Value) { FSamplingFrequency = Value > 0 ? Value : 0; }
    // The generators, one per destination channel; the caller fills them before Process.
    const TSignalGeneratorList& SignalGenerators() const { return *SG; }
    TSignalGeneratorList& SignalGenerators() { return *SG; }
    // Samples per channel written in the current (or last) run.
    int WrittenSampleCount() const { return FWrittenSampleCount.load(std::memory_order_relaxed); }

    // The source name is ignored. The destination is written in Precision (SourcePrecision
    // does not apply) with the text formats; it is taken as it is, without the base's
    // checks and without making its folder: a name the writer cannot create (an empty
    // one, one in a missing folder) ends the run with the writer's message. Raises
    // "Thread is still running!", "The sampling frequency must be above 0!", "No signal
    // generator defined!" and the writer's refusal of an unknown extension before the
    // worker starts. A generator that fails to compute a block ends the run with its
    // message; that block is not written.
    void Process(const std::string& SourceFileName, const std::string& DestinationFileName) override;
    double ProgressStatus() override;

protected:
    void Connect() override;
    void Step() override;

    std::unique_ptr<TSignalGeneratorList> SG;
    std::unique_ptr<TSignalMux> SignalMux;

private:
    int FSampleCount = 10000;
    double FSamplingFrequency = 11025;
    std::atomic<int> FWrittenSampleCount{0};
};
