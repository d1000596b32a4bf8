// File jobs that run one processing component per channel between the source and the
// writer: the source reader R feeds a channel demultiplexer list D (one demultiplexer per
// source channel, or a single one taking Channel), item i of the component list reads
// demultiplexer i, and a multiplexer M interleaves the components' blocks for the writer:
//
//     R -> D -> component list -> M -> W
//
// A single-channel source (with no Channel chosen) goes without D and M, whose blocks
// would equal the source's and the component's: R -> component -> W.
//
// The components keep their states from block to block, so a file is processed as one
// stream; every run starts from fresh states.
//
//     TFileDigitalFilter job;
//     job.SignalFilter().SetTaps(&taps);       // or assign a filter template
//     job.SignalFilter().SetExternalTaps(true);
//     job.SignalFilter().SetResponse(rstFIR);
//     job.Process("in.wav", "out/in_filtered.wav");
#pragma once

#include <algorithm>
#include <memory>

#include "signalio/processors/file_processor.h"
#include "signalio/reader/signal_read.h"

class TSignalBandpassList;
class TSignalDemodulatorList;
class TSignalDemuxList;
class TSignalEnvelopeDetectorList;
class TSignalFilter;
class TSignalFilterList;
class TSignalList;
class TSignalModulatorList;
class TSignalMux;
class TSignalRateConverterList;

// The chain shared by the jobs below; a job supplies its component list and sets its
// components up in Connect.
class TFileChannelProcessor : public TFileProcessor {
    WAVEMIRE_PUBLISHED(TFileChannelProcessor)

    ~TFileChannelProcessor() override;

    const TSignalDemuxList& DemuxList() const { return *FDemuxList; }

    TSignalDemuxList& DemuxList() { return *FDemuxList; }
    const TSignalMux& SignalMux() const { return *FSignalMux; }
    TSignalMux& SignalMux() { return *FSignalMux; }

protected:
    // List: the job's component list (owned from here on); LastFrame: the policy for the
    // source's last, partial block.
    TFileChannelProcessor(TSignalList* List, TLastFrameCheck LastFrame);
    // Wires R -> D -> the component list -> M -> W and makes one component per channel
    // (R -> component -> W for a single-channel source).
    // KeepFirst keeps item 0 of the component list (a component the caller configured)
    // and drops the others; otherwise every component is made anew.
    void ConnectChannels(bool KeepFirst);
    const TSignalList& Components() const { return *FComponents; }
    TSignalList& Components() { return *FComponents; }
    // The rate factor of the first component (a rate converter's Factor, a decimator's
    // 1 / Factor); 1 for other components.
    double RateFactor() const override;
    int LastFrameCheck() const override { return FLastFrame; }

private:
    std::unique_ptr<TSignalDemuxList> FDemuxList;
    std::unique_ptr<TSignalList> FComponents;
    std::unique_ptr<TSignalMux> FSignalMux;
    TLastFrameCheck FLastFrame;
};

// Ripple and TransBW of a job whose components design their filters for the run. A job
// that Clamps keeps them in the ranges of those designs (Ripple 1e-16 .. 0.1, TransBW
// 0.001 .. 0.5); the others store them as given.
class TDesignTolerances {
public:
    double Ripple() const { return FRipple; }
    void SetRipple(double Value) { FRipple = FClamps ? std::clamp(Value, 1e-16, 0.1) : Value; }
    double TransBW() const { return FTransBW; }
    void SetTransBW(double Value) { FTransBW = FClamps ? std::clamp(Value, 0.001, 0.5) : Value; }

protected:
    explicit TDesignTolerances(bool Clamps) : FClamps(Clamps) {}
    bool Clamps() const { return FClamps; }

private:
    bool FClamps;
    double FRipple = 1e-5, FTransBW = 0.05;
};

// Filters every channel with the filter SignalFilter; the caller configures it before
// Process (its settings are copied onto the filter of every other channel).
class TFileDigitalFilter : public TFileChannelProcessor {
    WAVEMIRE_PUBLISHED(TFileDigitalFilter)

    TFileDigitalFilter();
    // Item 0 of the filter list, made when the list is empty.
    TSignalFilter& SignalFilter();
    const TSignalFilterList& FilterList() const;
    TSignalFilterList& FilterList();
    // The base length, times the filter's DownSample for a filter of the FIR family whose
    // DownSample is neither 1 nor a power of two (so that every block is whole output
    // samples).
    int BlockLength(double Factor) override;

protected:
    void Connect() override;
    // A decimating FIR filter takes whole groups of DownSample samples: a shorter last
    // block is completed with zeros, so it gives the output samples its values start.
    void SourceBlockRead(TSignal& Block) override;
};

// A digital filter whose filter the caller loads with the correlation kernel.
class TFileCrossCorrelation : public TFileDigitalFilter {
    WAVEMIRE_PUBLISHED(TFileCrossCorrelation)
};

// Converts the sampling rate of every channel by Factor (output rate = source rate x
// Factor). Process refuses a Factor that is not above 0 ("The rate factor must be above
// 0!") before anything is opened for writing. Ripple and TransBW are clamped.
class TFileRateConverter : public TFileChannelProcessor, public TDesignTolerances {
    WAVEMIRE_PUBLISHED(TFileRateConverter)

    TFileRateConverter();
    const TSignalRateConverterList& RateConverterList() const;
    TSignalRateConverterList& RateConverterList();
    void Process(const std::string& SourceFileName, const std::string& DestinationFileName) override;

    double Factor() const { return FFactor; }
    // A negative value stores 0 (refused by Process).
    void SetFactor(double Value);

protected:
    void Connect() override;

private:
    double FFactor = 1.0;
};

// The settings and set-up shared by the demodulator and the narrow band-pass jobs. A
// job that clamps keeps the band's start and width in 0 .. 1 as well.
class TFileBandProcessor : public TFileChannelProcessor, public TDesignTolerances {
    WAVEMIRE_PUBLISHED(TFileBandProcessor)

    double SubBandFrequency() const { return FSubBandFrequency; }
    void SetSubBandFrequency(double Value) { FSubBandFrequency = Clamps() ? std::clamp(Value, 0.0, 1.0) : Value; }
    double SubBandWidth() const { return FSubBandWidth; }
    void SetSubBandWidth(double Value) { FSubBandWidth = Clamps() ? std::clamp(Value, 0.0, 1.0) : Value; }

protected:
    TFileBandProcessor(TSignalList* List, bool Clamps);
    // Every component gets the band, Ripple and TransBW; the first is planned at once, so
    // that the block length knows its factor and a band the converters cannot reach is
    // refused before the run.
    void Connect() override;

private:
    double FSubBandFrequency = 0, FSubBandWidth = 0.25;
};

// Cuts the band SubBandFrequency .. SubBandFrequency + SubBandWidth (fractions of the
// source rate) out of every channel and writes it at 2 x SubBandWidth of the source rate.
// Its settings are clamped (the band to 0 .. 1; the demodulator takes 0 .. 0.5).
class TFileDemodulator : public TFileBandProcessor {
    WAVEMIRE_PUBLISHED(TFileDemodulator)

    TFileDemodulator();
    const TSignalDemodulatorList& DemodulatorList() const;
    TSignalDemodulatorList& DemodulatorList();
};

// A narrow band-pass of every channel at the source rate: the band SubBandFrequency ..
// SubBandFrequency + SubBandWidth passes. Settings are stored as given.
class TFileNarrowBandpass : public TFileBandProcessor {
    WAVEMIRE_PUBLISHED(TFileNarrowBandpass)

    TFileNarrowBandpass();
    const TSignalBandpassList& BandpassList() const;
    TSignalBandpassList& BandpassList();
};

// Raises the rate of every channel by Factor and moves its band above CarrierFrequency
// (a fraction of the source rate). Settings are stored as given; the modulator clamps
// Factor to 1 .. 2^20 and CarrierFrequency to 0 .. Factor / 2.
class TFileModulator : public TFileChannelProcessor, public TDesignTolerances {
    WAVEMIRE_PUBLISHED(TFileModulator)

    TFileModulator();
    const TSignalModulatorList& ModulatorList() const;
    TSignalModulatorList& ModulatorList();

    double CarrierFrequency() const { return FCarrierFrequency; }
    void SetCarrierFrequency(double Value) { FCarrierFrequency = Value; }
    double Factor() const { return FFactor; }
    void SetFactor(double Value) { FFactor = Value; }

protected:
    void Connect() override;

private:
    double FCarrierFrequency = 0.5, FFactor = 2.0;
};

// The amplitude envelope of every channel, decimated by Factor. Ripple and TransBW
// (clamped) serve the decimation and the Hilbert transformer alike.
class TFileEnvelopeDetector : public TFileChannelProcessor, public TDesignTolerances {
    WAVEMIRE_PUBLISHED(TFileEnvelopeDetector)

    TFileEnvelopeDetector();
    const TSignalEnvelopeDetectorList& EnvList() const;
    TSignalEnvelopeDetectorList& EnvList();

    int Factor() const { return FFactor; }
    // Clamped to 1 .. 32768 (the detector rounds it up to a power of two).
    void SetFactor(int Value);

protected:
    void Connect() override;

private:
    int FFactor = 1;
};
