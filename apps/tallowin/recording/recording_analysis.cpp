#include "apps/tallowin/recording/recording_analysis.h"

#include <algorithm>
#include <cmath>

#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recording/recording_network.h"
#include "dsp/analysers/analysers_startup.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/analysers/spectrogram.h"
#include "dsp/buffers/signal_buffers.h"
#include "dsp/multirate/modulation.h"
#include "dsp/multirate/multirate_startup.h"
#include "dsp/pipeline/lists.h"
#include "dsp/pipeline/signal.h"
#include "dsp/pipeline/spectrum.h"
#include "dsp/routines/windows.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "platform/float_format.h"

namespace {

// The zoom band's demodulation: the band from ZoomSpectrumStart to ZoomSpectrumStop moved
// down to a rate of twice its width, with the state's stop-band attenuation.
void ConfigureZoom(TSignalDemodulator& Demod, const TRecorderAppState& State, double Fs) {
    Demod.SetRipple(std::pow(10.0, -State.ZoomSpectrumAtt() / 20.0));
    Demod.SetAudioSignal(true);
    Demod.SetTransBW(0.05);
    Demod.SetSubBandFrequency(State.ZoomSpectrumStart() / Fs);
    Demod.SetSubBandWidth((double(State.ZoomSpectrumStop()) - double(State.ZoomSpectrumStart())) / Fs);
}

}  // namespace

struct TRecordingAnalysis::TChannel {
    TSignalStoreBuffer Envelope{nullptr};
    TSpectrumAnalyzer EnvelopeSpc{nullptr};
    TSpectrogram EnvelopeGram{nullptr};
    TSignalStoreBuffer Energy{nullptr};
    TSpectrumAnalyzer EnergySpc{nullptr};
    TSpectrogram EnergyGram{nullptr};
    TSpectrumAnalyzer RawSpc{nullptr};
    // The zoomed band of the displayed samples.
    TSignalDemodulator Demod{nullptr};
    // The calibrated stream block by block, its continuous demodulation (zoom on) and the
    // scrolling window of that (extended resolution); the blocks that last fed them and the
    // framing.
    TSignal Stream{nullptr};
    TSignalDemodulator ExtDemod{nullptr};
    TSignalBuffer ExtBuffer{nullptr};
    int64_t StreamBlock = -1, FrameBlock = -1;
    // The raw spectrogram: the samples not yet framed (Skip of them still to be passed over
    // when the step is longer than a frame), the frame's spectrum.
    std::vector<TSample> Pending;
    int64_t Skip = 0;
    TSpectrum FrameSpc{nullptr};
    TSpectrogram RawGram{nullptr};
    // The frame the bispectrum analyser reads.
    TSignal BiFrame{nullptr};
};

TRecordingAnalysis::TRecordingAnalysis()
    : FRawSignals(std::make_unique<TSignalList>(nullptr)), FCross(std::make_unique<TCrossSpectrumAnalyzer>(nullptr)),
      FBiSpectra(std::make_unique<TBiSpectrumAnalyzerList>(nullptr)) {
    AnalysersStartup();
    MultiRateStartup();
    // The recorder's cross spectrum: Hanning window, exponential averaging without end.
    FCross->SetWindow(wtHanning);
    FCross->SetSidelobeAtt(40);
    FCross->Stats().SetAveraging(avExponentInf);
    FCross->Stats().SetExpDecay(10);
    FCross->Stats().SetConfidenceInterval(99);
}

TRecordingAnalysis::~TRecordingAnalysis() = default;

void TRecordingAnalysis::Configure(const TRecorderAppState& State, const TRecordingNetwork& Network) {
    const TCaptureSettings& s = Network.Settings();
    const double fs = s.SamplingFrequency;
    // Envelope spectra come once per block.
    FBlocksPerSecond = fs / s.InputDataLength;
    FBlocks = 0;
    // The channels the network has; those that stay keep their histories and analysers.
    FChannels.resize(size_t(s.ChannelCount));
    FRawSignals->SetCount(s.ChannelCount);
    const double envelopeRate = fs / Network.DecimationFactor(), energyRate = fs / Network.EnergyFrame();
    for (auto& ch : FChannels) {
        if (!ch) {
            ch = std::make_unique<TChannel>();
            ch->EnvelopeSpc.SetInput(&ch->Envelope);
            ch->EnvelopeGram.SetInput(&ch->EnvelopeSpc);
            ch->EnergySpc.SetInput(&ch->Energy);
            ch->EnergyGram.SetInput(&ch->EnergySpc);
        }
        // A history taken at another rate is no part of the new one: it starts empty.
        if (ch->Envelope.SamplingFrequency() != envelopeRate) {
            ch->Envelope.Reset();
            ch->Envelope.SetSamplingFrequency(envelopeRate);
        }
        if (ch->Energy.SamplingFrequency() != energyRate) {
            ch->Energy.Reset();
            ch->Energy.SetSamplingFrequency(energyRate);
        }
        ch->EnvelopeGram.SetMaxSpectrumCount(State.EnvelopeSpectrogramCount());
        ch->EnergyGram.SetMaxSpectrumCount(State.EnergySpectrogramCount());
    }
    FBiSpectra->SetCount(s.ChannelCount);
    ApplySettings(State, Network, RecorderLongestMonitorFetch(fs));
}

void TRecordingAnalysis::ApplySettings(const TRecorderAppState& State, const TRecordingNetwork& Network,
                                       int LongestFetch) {
    const TCaptureSettings& s = Network.Settings();
    const double fs = s.SamplingFrequency;
    FRawBufferLength = State.RawBufferLength();
    // The capture hands out no more than its history holds: a longer buffer gets that much
    // (a fetch of more would be refused on every tick, and the raw displays would stand).
    FRawLength = std::min(FRawBufferLength, LongestFetch);
    FZoom = State.ZoomSpectrumEnabled();
    FExtended = FZoom && State.ZoomSpectrumExtResolution();
    const double width = double(State.ZoomSpectrumStop()) - double(State.ZoomSpectrumStart());
    FEnvelopeLength = State.EnvelopeBufferLength();
    FEnergyLength = State.EnergyBufferLength();
    FWindowLength = State.SpectrogramWindowLength();
    const double step = State.RawSpectrogramStep() / 1000.0;
    FStride = std::max(1, int(std::trunc(step * fs)));
    for (int c = 0; c < ChannelCount(); ++c) {
        TChannel* ch = FChannels[size_t(c)].get();
        // The histories go on; their spectrograms start again.
        ch->EnvelopeGram.Reset();
        ch->EnergyGram.Reset();
        TSignal& raw = *FRawSignals->Items(c);
        raw.SetSamplingFrequency(fs);
        raw.Data().Size(0, false);
        ch->RawSpc.SetInput(&raw);
        ch->Stream.SetSamplingFrequency(fs);
        // The next block starts the band's demodulation and the framing afresh.
        ch->StreamBlock = ch->FrameBlock = -1;
        // The frames' rate: the stream's, or with the zoom on the band's.
        double frameRate = fs;
        if (FZoom) {
            ConfigureZoom(ch->Demod, State, fs);
            ch->Demod.SetInput(&raw);
            // The band is cut to its settled part before anything that shows it is told.
            ch->Demod.SetOnAfterUpdate([this](TObject* Sender) { KeepSettledBand(*static_cast<TSignal*>(Sender)); });
            ch->RawSpc.SetInput(&ch->Demod);
            // Enough samples that the demodulator delivers RawBufferLength of its own after
            // its filters' delay.
            const double needed = 0.5 / (width / fs) * FRawBufferLength + 2 * ch->Demod.FilterDelay();
            FRawLength = RecorderNextPow2(int(std::nearbyint(std::min(std::max(4.0, needed), 1073741824.0))));
            // A narrow band needs more than the capture can keep: it gets what the capture
            // keeps, and its spectra fewer than RawBufferLength samples.
            FRawLength = std::min(FRawLength, LongestFetch);
            TSignalDemodulator& d = ch->ExtDemod;
            ConfigureZoom(d, State, fs);
            d.SetInput(&ch->Stream);
            d.Initialize();
            // The band comes at twice its width; a band that reaches Nyquist is not moved.
            frameRate = d.Factor() < 1 ? 2 * width : fs;
            TSignalBuffer& b = ch->ExtBuffer;
            b.SetInput(&d);
            b.SetBufferType(bftScrolling);
            b.SetLength(FRawBufferLength);
            b.Reset();
            if (FExtended) ch->RawSpc.SetInput(&b);
        }
        // A frame starts every step, counted in samples of what is framed.
        FStride = std::max(1, int(std::trunc(step * frameRate)));
        ch->FrameSpc.SetSamplingFrequency(frameRate);
        ch->FrameSpc.SetLength(FWindowLength);
        ch->RawGram.SetInput(&ch->FrameSpc);
        ch->RawGram.Reset();
        ch->RawGram.SetSpectralSamplingFrequency(1 / step);
        ch->RawGram.SetMaxSpectrumCount(State.RawSpectrogramCount());
        ch->BiFrame.SetSamplingFrequency(fs);
        TBiSpectrumAnalyzer& bi = *FBiSpectra->Items(c);
        bi.SetInput(&ch->BiFrame);
        bi.Reset();
    }
    // Channel 0 is the cross spectrum's input, channel 1 its output; zoomed, their bands.
    if (ChannelCount() >= 2) {
        FCross->SetInput(&RawDisplaySignal(0));
        FCross->SetOutput(&RawDisplaySignal(1));
    } else {
        FCross->SetInput(nullptr);
    }
    FCross->ResetAveraging();
    // The frame's window: the shape normalised to mean 1, then times 2 / N, so that a sine
    // of amplitude A gives a line of about A.
    AnalysisWindow(FSpectrogramWindow, FWindowLength, State.SpectrogramWindowType(), 60, 1);
    const double mean = FSpectrogramWindow.Mean();
    FSpectrogramWindow.Mul(TSample(2.0 / FWindowLength / (mean != 0 ? mean : 1)));
}

namespace {

// Without Monitor the stages still compute, but tell nothing that draws: no chart changes.
class TQuietUpdates {
public:
    TQuietUpdates(bool Quiet, std::initializer_list<TAnalysis*> Stages) {
        if (!Quiet) return;
        for (TAnalysis* a : Stages)
            if (!a->SuspendNotifyUpdate()) {
                a->SetSuspendNotifyUpdate(true);
                FStages.push_back(a);
            }
    }
    ~TQuietUpdates() {
        for (TAnalysis* a : FStages) a->SetSuspendNotifyUpdate(false);
    }
    TQuietUpdates(const TQuietUpdates&) = delete;
    TQuietUpdates& operator=(const TQuietUpdates&) = delete;

private:
    std::vector<TAnalysis*> FStages;
};

}  // namespace

void TRecordingAnalysis::ProcessBlock(const TRecordingNetwork& Network, bool Monitor, bool RawSpectrogram,
                                      bool Bicoherence, bool CrossSpectrum, bool Orbital) {
    if (!Network.BlockAnalysed()) return;
    ++FBlocks;
    const double fills = Network.EnergyFillsPerSecond();
    for (int c = 0; c < ChannelCount(); ++c) {
        TChannel& ch = *FChannels[size_t(c)];
        // The histories keep their newest samples whether or not anything is shown. The
        // envelope's spectrum follows each block; once its history is full, its spectrogram
        // takes the spectrum, at one per block (a spectrum of a history that holds nothing
        // yet has nothing to show).
        ch.Envelope.Append(Network.EnvelopeBlock(c));
        if (ch.Envelope.Data().Length() > FEnvelopeLength) ch.Envelope.Shift(FEnvelopeLength - ch.Envelope.Data().Length());
        if (Monitor && ch.Envelope.Data().Length() > 1) {
            ch.EnvelopeSpc.Update();
            if (ch.Envelope.Data().Length() >= FEnvelopeLength) {
                ch.EnvelopeGram.SetSpectralSamplingFrequency(FBlocksPerSecond);
                ch.EnvelopeGram.Update();
            }
        }
        // The energy's follows each fill of the statistics buffer, at the fills' rate.
        const std::vector<TSample>& energy = Network.EnergyBlock(c);
        size_t taken = 0;
        const auto take = [&](size_t Upto) {
            for (; taken < Upto; ++taken) ch.Energy.Append(double(energy[taken]));
            if (ch.Energy.Data().Length() > FEnergyLength) ch.Energy.Shift(FEnergyLength - ch.Energy.Data().Length());
        };
        for (const int end : Network.EnergyFillEnds(c)) {
            take(size_t(end));
            if (!Monitor || ch.Energy.Data().Length() <= 1) continue;
            ch.EnergySpc.Update();
            if (ch.Energy.Data().Length() >= FEnergyLength) {
                ch.EnergyGram.SetSpectralSamplingFrequency(fills);
                ch.EnergyGram.Update();
            }
        }
        take(energy.size());
        // What shows the histories redraws from them.
        if (Monitor) {
            ch.Envelope.UpdateNotify();
            ch.Energy.UpdateNotify();
        }
        // The raw stream feeds the display that is up with or without Monitor (a spectrogram
        // without gaps); without it nothing that draws is told.
        if (!RawSpectrogram && !Bicoherence && !FExtended) continue;
        TBiSpectrumAnalyzer& bi = *FBiSpectra->Items(c);
        const TQuietUpdates quiet(!Monitor, {&ch.ExtDemod, &ch.ExtBuffer, &ch.RawSpc, &ch.RawGram, &bi});
        const TSignal& stream = BlockStream(ch, Network.CalibratedBlock(c));
        if (RawSpectrogram) {
            FrameStream(ch, stream.Data(), [&](const TSample* f) { SpectrogramFrame(ch, stream, f); });
        } else if (Bicoherence) {
            ch.BiFrame.SetSamplingFrequency(stream.SamplingFrequency());
            FrameStream(ch, stream.Data(), [&](const TSample* f) {
                TVec& d = ch.BiFrame.Data();
                d.Size(FWindowLength, false);
                std::copy(f, f + FWindowLength, d.Values());
                bi.Update();
            });
        } else if (!CrossSpectrum && !Orbital && ch.ExtBuffer.Data().Length() > 1) {
            // The orbits show the band itself: the spectra wait for their own displays.
            ch.RawSpc.Update();
        }
    }
    // The cross spectrum reads both channels' windows, so it follows them.
    if (FExtended && CrossSpectrum && !RawSpectrogram && !Bicoherence && ChannelCount() >= 2 &&
        FChannels[0]->ExtBuffer.Data().Length() > 1 && FChannels[1]->ExtBuffer.Data().Length() > 1) {
        const TQuietUpdates quiet(!Monitor, {FCross.get()});
        FCross->Update();
    }
}

const TSignal& TRecordingAnalysis::BlockStream(TChannel& Channel, const TVec& Block) {
    // After a block the demodulation did not see, its filters start again from this one.
    if (FZoom && Channel.StreamBlock != FBlocks - 1) {
        Channel.ExtDemod.Reset();
        Channel.ExtBuffer.Reset();
    }
    Channel.StreamBlock = FBlocks;
    Channel.Stream.Data().Copy(Block);
    if (!FZoom) return Channel.Stream;
    Channel.ExtDemod.Update();
    // The scrolling window follows the demodulated stream at the extended resolution.
    if (FExtended) {
        Channel.ExtBuffer.Update();
        Channel.ExtBuffer.SetBandWidthL(Channel.ExtDemod.BandWidthL());
    }
    return Channel.ExtDemod;
}

void TRecordingAnalysis::FrameStream(TChannel& Channel, const TVec& Block, const std::function<void(const TSample*)>& Take) {
    const int n = FWindowLength;
    std::vector<TSample>& pending = Channel.Pending;
    if (Channel.FrameBlock != FBlocks - 1) {
        // The previous block was not framed: no frame joins samples from both sides of the
        // gap, and the step counts from this block's first sample.
        pending.clear();
        Channel.Skip = 0;
    }
    Channel.FrameBlock = FBlocks;
    const TSample* in = Block.Values();
    int first = 0;
    if (Channel.Skip > 0) {
        first = int(std::min<int64_t>(Channel.Skip, Block.Length()));
        Channel.Skip -= first;
    }
    pending.insert(pending.end(), in + first, in + Block.Length());
    size_t at = 0;
    while (at + size_t(n) <= pending.size()) {
        Take(pending.data() + at);
        at += size_t(FStride);
    }
    // A step longer than what is left passes over samples of the next blocks.
    if (at > pending.size()) Channel.Skip = int64_t(at - pending.size());
    pending.erase(pending.begin(), pending.begin() + long(std::min(at, pending.size())));
}

void TRecordingAnalysis::SpectrogramFrame(TChannel& Channel, const TSignal& Source, const TSample* Frame) {
    const int n = FWindowLength;
    FPadded.Size(2 * n, false);
    FPadded.SetZero();
    TSample* x = FPadded.Values();
    const TSample* w = FSpectrogramWindow.Values();
    for (int i = 0; i < n; ++i) x[i] = Frame[i] * w[i];
    FSpectrum.FFTFromReal(FPadded);
    FSpectrum.Abs();
    // The frame's rate and band start are what was framed: the stream's, or the zoom band's.
    TSpectrum& spc = Channel.FrameSpc;
    spc.SetSamplingFrequency(Source.SamplingFrequency());
    spc.SetBandWidthL(Source.BandWidthL());
    spc.SetLength(n);
    spc.Amplt().Copy(FSpectrum, 0, 0, n);
    Channel.RawGram.Update();
}

void TRecordingAnalysis::UpdateRawSpectra() {
    // At the extended resolution the blocks feed the spectra.
    if (FExtended) return;
    for (int c = 0; c < ChannelCount(); ++c) {
        if (FRawSignals->Items(c)->Data().Length() <= 1) continue;
        TChannel& ch = *FChannels[size_t(c)];
        UpdateZoomBand(ch);
        ch.RawSpc.Update();
    }
}

void TRecordingAnalysis::UpdateZoomBands() {
    if (FExtended) return;
    for (int c = 0; c < ChannelCount(); ++c)
        if (FRawSignals->Items(c)->Data().Length() > 1) UpdateZoomBand(*FChannels[size_t(c)]);
}

void TRecordingAnalysis::UpdateZoomBand(TChannel& Channel) {
    if (FZoom) Channel.Demod.Update();
}

void TRecordingAnalysis::KeepSettledBand(TSignal& Band) const {
    // Each tick's samples are a new stretch of the stream: what the demodulator's filters
    // carry over from the previous stretch fades within their delay, and only its last
    // RawBufferLength samples, past twice that delay, are shown and analysed.
    TVec& d = Band.Data();
    const int extra = d.Length() - FRawBufferLength;
    if (extra > 0) {
        TSample* v = d.Values();
        std::copy(v + extra, v + d.Length(), v);
        d.Resize(FRawBufferLength);
    }
}

void TRecordingAnalysis::UpdateCrossSpectrum() {
    if (ChannelCount() < 2 || FExtended) return;
    for (int c = 0; c < 2; ++c)
        if (FRawSignals->Items(c)->Data().Length() <= 1) return;
    for (int c = 0; c < 2; ++c) UpdateZoomBand(*FChannels[size_t(c)]);
    FCross->Update();
}

std::vector<std::string> TRecordingAnalysis::DebugLines(double TimeDeltaMs, int ExtendedBufferTime,
                                                        int InputDataLength, bool Monitor) const {
    std::vector<std::string> lines;
    lines.push_back("Time delta = " + FormatFloat("0.0ms", TimeDeltaMs));
    lines.push_back("State.EnvelopeBufferLength = " + std::to_string(FEnvelopeLength));
    if (!FChannels.empty()) {
        const TSignalStoreBuffer& env = FChannels[0]->Envelope;
        lines.push_back("EnvBufferList[0].Length = " + std::to_string(env.Data().Length()));
        lines.push_back("EnvBufferList[0].SamplingFrequency = " + FormatFloatGeneral(env.SamplingFrequency(), 7, 0));
    }
    lines.push_back("SignalCoreIn.ExtendedBufferTime = " + FormatFloat("0ms", ExtendedBufferTime));
    lines.push_back("SignalCoreIn.InputDataLength = " + std::to_string(InputDataLength));
    // The block's envelope spectrogram update runs under the same condition.
    if (Monitor && !FChannels.empty() && FChannels[0]->Envelope.Data().Length() >= FEnvelopeLength)
        lines.push_back("EnvSpectrogramList.Update called!");
    return lines;
}

void TRecordingAnalysis::ClearBuffers() {
    for (auto& ch : FChannels) {
        ch->Envelope.Reset();
        ch->Energy.Reset();
    }
}

const TSignalStoreBuffer& TRecordingAnalysis::EnvelopeBuffer(int Channel) const { return FChannels.at(size_t(Channel))->Envelope; }
const TSignalStoreBuffer& TRecordingAnalysis::EnergyBuffer(int Channel) const { return FChannels.at(size_t(Channel))->Energy; }
TSpectrumAnalyzer& TRecordingAnalysis::EnvelopeSpectrum(int Channel) { return FChannels.at(size_t(Channel))->EnvelopeSpc; }
TSpectrumAnalyzer& TRecordingAnalysis::EnergySpectrum(int Channel) { return FChannels.at(size_t(Channel))->EnergySpc; }
TSpectrumAnalyzer& TRecordingAnalysis::RawSpectrum(int Channel) { return FChannels.at(size_t(Channel))->RawSpc; }
TSignal& TRecordingAnalysis::RawDisplaySignal(int Channel) {
    TChannel& ch = *FChannels.at(size_t(Channel));
    if (FExtended) return ch.ExtBuffer;
    if (FZoom) return ch.Demod;
    return *FRawSignals->Items(Channel);
}
TSignal& TRecordingAnalysis::ExtendedDemodulator(int Channel) { return FChannels.at(size_t(Channel))->ExtDemod; }
TSignal& TRecordingAnalysis::ExtendedBuffer(int Channel) { return FChannels.at(size_t(Channel))->ExtBuffer; }
TSpectrogram& TRecordingAnalysis::EnvelopeSpectrogram(int Channel) { return FChannels.at(size_t(Channel))->EnvelopeGram; }
TSpectrogram& TRecordingAnalysis::EnergySpectrogram(int Channel) { return FChannels.at(size_t(Channel))->EnergyGram; }
TSpectrogram& TRecordingAnalysis::RawSpectrogram(int Channel) { return FChannels.at(size_t(Channel))->RawGram; }
