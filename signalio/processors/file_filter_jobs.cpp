/*
 * Runs a file through one processing component per channel: a demux list splits the source, the
 * component list processes, and a mux interleaves the results for the writer. The base class owns
 * that chain and rebuilds it in ConnectChannels. Each derived Connect calls it first and only then
 * hands the job's settings to the components, because the call discards items left from an earlier
 * run. The jobs therefore keep their settings in their own fields, except the digital filter,
 * whose settings live in item 0 of its list.
 */
#include "signalio/processors/file_filter_jobs.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/processing_lists/processing_lists.h"
#include "numeric/core/errors.h"
#include "numeric/vector/vec.h"
#include "signalio/processors/detail/job_class_info.h"
#include "signalio/reader/signal_read.h"
#include "signalio/writer/signal_write.h"

namespace {
// The DownSample of a filter that decimates as it filters (the FIR family), else 1.
int DecimationOf(const TSignalFilter& F) {
    const TResponseType r = F.Response();
    // The range test relies on the FIR responses lying together in TResponseType, from rstFIR to
    // rstHilbert; the other two are named one by one. The result is at least 1, so callers can
    // divide by it.
    const bool fir = (r >= rstFIR && r <= rstHilbert) || r == rstSavGolay || r == rstMovingAverage;
    return fir ? std::max(F.DownSample(), 1) : 1;
}
}  // namespace

// Each table names the parent that the C++ class has, so the two hierarchies must be changed
// together.
const TClassInfo& TFileChannelProcessor::StaticClassInfo() {
    return JobClassInfo<TFileChannelProcessor>("TFileChannelProcessor", TFileProcessor::StaticClassInfo());
}
const TClassInfo& TFileDigitalFilter::StaticClassInfo() {
    return JobClassInfo<TFileDigitalFilter>("TFileDigitalFilter", TFileChannelProcessor::StaticClassInfo());
}
const TClassInfo& TFileCrossCorrelation::StaticClassInfo() {
    return JobClassInfo<TFileCrossCorrelation>("TFileCrossCorrelation", TFileDigitalFilter::StaticClassInfo());
}
const TClassInfo& TFileRateConverter::StaticClassInfo() {
    return JobClassInfo<TFileRateConverter>("TFileRateConverter", TFileChannelProcessor::StaticClassInfo());
}
const TClassInfo& TFileBandProcessor::StaticClassInfo() {
    return JobClassInfo<TFileBandProcessor>("TFileBandProcessor", TFileChannelProcessor::StaticClassInfo());
}
const TClassInfo& TFileDemodulator::StaticClassInfo() {
    return JobClassInfo<TFileDemodulator>("TFileDemodulator", TFileBandProcessor::StaticClassInfo());
}
const TClassInfo& TFileNarrowBandpass::StaticClassInfo() {
    return JobClassInfo<TFileNarrowBandpass>("TFileNarrowBandpass", TFileBandProcessor::StaticClassInfo());
}
const TClassInfo& TFileModulator::StaticClassInfo() {
    return JobClassInfo<TFileModulator>("TFileModulator", TFileChannelProcessor::StaticClassInfo());
}
const TClassInfo& TFileEnvelopeDetector::StaticClassInfo() {
    return JobClassInfo<TFileEnvelopeDetector>("TFileEnvelopeDetector", TFileChannelProcessor::StaticClassInfo());
}

// ---------------------------------------------------------------------------------
// The shared chain

TFileChannelProcessor::TFileChannelProcessor(TSignalList* List, TLastFrameCheck LastFrame)
    : FDemuxList(std::make_unique<TSignalDemuxList>(nullptr)),
      FComponents(List),
      FSignalMux(std::make_unique<TSignalMux>(nullptr)),
      FLastFrame(LastFrame) {
    // The default wiring is demux list to components to mux. ConnectChannels bypasses both ends
    // for a one-channel source.
    FComponents->SetInputs(FDemuxList.get());
    FSignalMux->SetInputList(FComponents.get());
}

TFileChannelProcessor::~TFileChannelProcessor() {
    // A running worker still uses the chain: it ends before the chain goes.
    Worker().SetOnBeforeDestroy(nullptr);
    // Members are destroyed after this body, so the chain is still whole while the worker winds
    // down. The wait is made even for a finished job; only the stop request is conditional.
    if (!Finished()) Worker().Stop();
    Worker().WaitToFinish();
}

// Prepares the chain for the current source and Channel() and gives the writer its input.
// KeepFirst retains item 0 of the component list with its settings; otherwise the list is emptied,
// and the caller must configure the new items afterwards.
void TFileChannelProcessor::ConnectChannels(bool KeepFirst) {
    TSignalRead& r = SourceReader();
    if (Channel() < 0) {
        FDemuxList->SetInput(&r);
    } else {
        // For a single chosen channel the list as a whole gets no input; its one item is connected
        // to the reader by hand and told which channel to take.
        FDemuxList->SetInput(nullptr);
        FDemuxList->SetCount(1);
        FDemuxList->Items(0)->SetInput(&r);
        FDemuxList->Items(0)->SetChannel(Channel());
    }
    // No state of an earlier file survives: the components are made anew (item 0 of a
    // caller-configured list is reset instead).
    if (KeepFirst && FComponents->Count() > 0) {
        FComponents->SetCount(1);
        FComponents->Items(0)->Reset();
    } else {
        FComponents->SetCount(0);
    }
    // This shortcut needs Channel() below 0. A channel chosen explicitly goes through the demux
    // and mux even when the source has only one.
    if (Channel() < 0 && r.GetChannelCount() == 1) {
        // One channel: taking it out of the source and interleaving it again would only
        // copy every block twice, so the component reads the source and the writer the
        // component.
        FComponents->SetInput(&r);
        // The list may have been emptied above, and Items(0) is needed for the writer below.
        if (FComponents->Count() == 0) FComponents->SetCount(1);
        FComponents->MatchCount();
        DestinationWriter().SetInput(FComponents->Items(0));
        return;
    }
    // Needed when a job is used again: an earlier one-channel file left the component list reading
    // directly from the reader.
    FComponents->SetInputs(FDemuxList.get());
    FSignalMux->MatchInputs();
    DestinationWriter().SetInput(FSignalMux.get());
}

// Gives the output rate relative to the source rate, judged by item 0 alone. A converter's factor
// is used as it is, while a decimator's is inverted, so decimating by 4 gives 0.25. An empty list
// or another kind of component gives 1.
double TFileChannelProcessor::RateFactor() const {
    if (FComponents->Count() == 0) return 1.0;
    TSignal* first = FComponents->Items(0);
    if (const auto* c = dynamic_cast<const TSignalRateConverter*>(first)) return c->Factor();
    if (const auto* d = dynamic_cast<const TSignalDecimator*>(first)) return 1.0 / d->Factor();
    return 1.0;
}

// ---------------------------------------------------------------------------------
// Digital filter and cross-correlation

TFileDigitalFilter::TFileDigitalFilter() : TFileChannelProcessor(new TSignalFilterList(nullptr), lfcAdjustLength) {}

// The cast is unchecked and rests on the constructor having handed a TSignalFilterList to the
// base. The list accessors of the other jobs depend on their constructors in the same way.
const TSignalFilterList& TFileDigitalFilter::FilterList() const {
    return static_cast<const TSignalFilterList&>(Components());
}

TSignalFilterList& TFileDigitalFilter::FilterList() { return static_cast<TSignalFilterList&>(Components()); }

// Makes the first filter on demand, so a caller can configure it before Process. The run then
// keeps this item.
TSignalFilter& TFileDigitalFilter::SignalFilter() {
    TSignalFilterList& list = FilterList();
    if (list.Count() == 0) list.SetCount(1);
    return *list.Items(0);
}

void TFileDigitalFilter::Connect() {
    // Called for its side effect: with at least one item in the list, ConnectChannels(true) takes
    // the branch that keeps item 0.
    SignalFilter();
    ConnectChannels(true);
    // Must follow ConnectChannels, which cuts the list back to item 0 before matching it to the
    // channels. Item 0 is the one holding the caller's settings.
    FilterList().Propagate(0);
}

// Makes the block divisible by a decimation factor that is not a power of two by multiplying the
// base length: 4096 with factor 3 becomes 12288. Factors that are powers of two keep the base
// length.
int TFileDigitalFilter::BlockLength(double Factor) {
    const int base = TFileChannelProcessor::BlockLength(Factor);
    const int down = DecimationOf(SignalFilter());
    if (down == 1 || std::has_single_bit(static_cast<unsigned>(down))) return base;
    // The product is formed in 64 bits so that it can't overflow before the check. The limit of
    // 2^30 also keeps the cast to int below exact.
    const int64_t total = static_cast<int64_t>(base) * down;
    if (total > int64_t(1) << 30) RaiseKorvaneError("The block of the source is too long!");
    return static_cast<int>(total);
}

// Lengthens a block whose frame count is not a multiple of the decimation factor, such as a short
// last one.
void TFileDigitalFilter::SourceBlockRead(TSignal& Block) {
    const int down = DecimationOf(SignalFilter());
    if (down == 1) return;
    const int channels = std::max(Block.GetChannelCount(), 1);
    TVec& data = Block.Data();
    const int frames = data.Length() / channels;
    // Integer division rounds the frames up to a multiple: 1000 frames with factor 3 give 1002 / 3
    // * 3 = 1002, or 2004 samples for two channels. Exact multiples and empty blocks stay as they
    // are.
    const int whole = (frames + down - 1) / down * down;
    if (whole != frames) data.Resize(whole * channels, true);
}

// ---------------------------------------------------------------------------------
// Rate converter

TFileRateConverter::TFileRateConverter()
    : TFileChannelProcessor(new TSignalRateConverterList(nullptr), lfcZeroPadded), TDesignTolerances(true) {}

const TSignalRateConverterList& TFileRateConverter::RateConverterList() const {
    return static_cast<const TSignalRateConverterList&>(Components());
}

TSignalRateConverterList& TFileRateConverter::RateConverterList() {
    return static_cast<TSignalRateConverterList&>(Components());
}

// Negative values are stored as 0, which Process then refuses. NaN passes through here, since it
// does not compare below 0, and is refused there too.
void TFileRateConverter::SetFactor(double Value) { FFactor = Value < 0 ? 0 : Value; }

void TFileRateConverter::Process(const std::string& SourceFileName, const std::string& DestinationFileName) {
    // Before the base opens or creates anything: a converter would take 0 as 1.
    if (!(FFactor > 0) || !std::isfinite(FFactor)) RaiseKorvaneError("The rate factor must be above 0!");
    TFileChannelProcessor::Process(SourceFileName, DestinationFileName);
}

void TFileRateConverter::Connect() {
    ConnectChannels(false);
    TSignalRateConverterList& list = RateConverterList();
    // The items were made anew by ConnectChannels, so every channel's converter needs the settings
    // again for each file.
    for (int i = 0; i < list.Count(); ++i) {
        TSignalRateConverter* c = list.Items(i);
        c->SetFactor(FFactor);
        c->SetRipple(Ripple());
        c->SetTransBW(TransBW());
    }
}

// ---------------------------------------------------------------------------------
// Demodulator and narrow band-pass

TFileBandProcessor::TFileBandProcessor(TSignalList* List, bool Clamps)
    : TFileChannelProcessor(List, lfcZeroPadded), TDesignTolerances(Clamps) {}

void TFileBandProcessor::Connect() {
    ConnectChannels(false);
    TSignalList& list = Components();
    for (int i = 0; i < list.Count(); ++i) {
        // The cast is unchecked: any list given to this class's constructor must hold items
        // derived from TSignalDemodulator, the band-pass list included.
        auto* d = static_cast<TSignalDemodulator*>(list.Items(i));
        d->SetSubBandFrequency(SubBandFrequency());
        d->SetSubBandWidth(SubBandWidth());
        d->SetRipple(Ripple());
        d->SetTransBW(TransBW());
    }
    // Comes after the loop so that item 0 is initialized with its band and tolerances already set.
    // The other items are not initialized here.
    if (list.Count() > 0) static_cast<TSignalDemodulator*>(list.Items(0))->Initialize();
}

TFileDemodulator::TFileDemodulator() : TFileBandProcessor(new TSignalDemodulatorList(nullptr), true) {}

const TSignalDemodulatorList& TFileDemodulator::DemodulatorList() const {
    return static_cast<const TSignalDemodulatorList&>(Components());
}

TSignalDemodulatorList& TFileDemodulator::DemodulatorList() {
    return static_cast<TSignalDemodulatorList&>(Components());
}

TFileNarrowBandpass::TFileNarrowBandpass() : TFileBandProcessor(new TSignalBandpassList(nullptr), false) {}

const TSignalBandpassList& TFileNarrowBandpass::BandpassList() const {
    return static_cast<const TSignalBandpassList&>(Components());
}

TSignalBandpassList& TFileNarrowBandpass::BandpassList() {
    return static_cast<TSignalBandpassList&>(Components());
}

// ---------------------------------------------------------------------------------
// Modulator

TFileModulator::TFileModulator()
    : TFileChannelProcessor(new TSignalModulatorList(nullptr), lfcZeroPadded), TDesignTolerances(false) {}

const TSignalModulatorList& TFileModulator::ModulatorList() const {
    return static_cast<const TSignalModulatorList&>(Components());
}

TSignalModulatorList& TFileModulator::ModulatorList() {
    return static_cast<TSignalModulatorList&>(Components());
}

// Factor and carrier are kept in the job and applied to each new modulator, so the caller's
// carrier value itself is not altered by the clamping.
void TFileModulator::Connect() {
    ConnectChannels(false);
    TSignalModulatorList& list = ModulatorList();
    for (int i = 0; i < list.Count(); ++i) {
        TSignalModulator* m = list.Items(i);
        m->SetTransBW(TransBW());
        m->SetRipple(Ripple());
        // Factor first: the carrier is clamped to half of the factor in force.
        m->SetFactor(FFactor);
        // With a factor of 8 the carrier can go up to 4.
        m->SetCarrierFrequency(FCarrierFrequency);
    }
}

// ---------------------------------------------------------------------------------
// Envelope detector

TFileEnvelopeDetector::TFileEnvelopeDetector()
    : TFileChannelProcessor(new TSignalEnvelopeDetectorList(nullptr), lfcZeroPadded), TDesignTolerances(true) {}

const TSignalEnvelopeDetectorList& TFileEnvelopeDetector::EnvList() const {
    return static_cast<const TSignalEnvelopeDetectorList&>(Components());
}

TSignalEnvelopeDetectorList& TFileEnvelopeDetector::EnvList() {
    return static_cast<TSignalEnvelopeDetectorList&>(Components());
}

// Keeps the factor within 1 to 32768: 0 becomes 1, and 40000 becomes 32768.
void TFileEnvelopeDetector::SetFactor(int Value) { FFactor = std::clamp(Value, 1, 32768); }

void TFileEnvelopeDetector::Connect() {
    ConnectChannels(false);
    TSignalEnvelopeDetectorList& list = EnvList();
    for (int i = 0; i < list.Count(); ++i) {
        TSignalEnvelopeDetector* e = list.Items(i);
        // The job has one ripple and one transition bandwidth, and each goes to the detector
        // twice, the second time for its Hilbert settings. A change to either tolerance therefore
        // affects both.
        e->SetFactor(FFactor);
        e->SetRipple(Ripple());
        e->SetHilbertRipple(Ripple());
        e->SetTransBW(TransBW());
        e->SetHilbertTransBW(TransBW());
    }
}
