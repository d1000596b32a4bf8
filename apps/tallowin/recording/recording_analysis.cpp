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
    FRawBufferLength = State.RawBufferLength();
    FRawLength = FRawBufferLength;
    FZoom = State.ZoomSpectrumEnabled();
    const double width = double(State.ZoomSpectrumStop()) - double(State.ZoomSpectrumStart());
    FEnvelopeLength = State.EnvelopeBufferLength();
    FEnergyLength = State.EnergyBufferLength();
    FWindowLength = State.SpectrogramWindowLength();
    // Envelope and energy spectra come once per block.
    FBlocksPerSecond = fs / s.InputDataLength;
    const double step = State.RawSpectrogramStep() / 1000.0;
    FStride = std::max(1, int(std::trunc(step * fs)));
    FChannels.clear();
    FRawSignals->SetCount(s.ChannelCount);
    for (int c = 0; c < s.ChannelCount; ++c) {
        auto ch = std::make_unique<TChannel>();
        ch->Envelope.SetSamplingFrequency(fs / Network.DecimationFactor());
        ch->EnvelopeSpc.SetInput(&ch->Envelope);
        ch->EnvelopeGram.SetInput(&ch->EnvelopeSpc);
        ch->EnvelopeGram.SetMaxSpectrumCount(State.EnvelopeSpectrogramCount());
        ch->Energy.SetSamplingFrequency(fs / Network.EnergyFrame());
        ch->EnergySpc.SetInput(&ch->Energy);
        ch->EnergyGram.SetInput(&ch->EnergySpc);
        ch->EnergyGram.SetMaxSpectrumCount(State.EnergySpectrogramCount());
        TSignal& raw = *FRawSignals->Items(c);
        raw.SetSamplingFrequency(fs);
        raw.Data().Size(0, false);
        ch->RawSpc.SetInput(&raw);
        if (FZoom) {
            TSignalDemodulator& d = ch->Demod;
            d.SetInput(&raw);
            d.SetRipple(std::pow(10.0, -State.ZoomSpectrumAtt() / 20.0));
            d.SetAudioSignal(true);
            d.SetTransBW(0.05);
            d.SetSubBandFrequency(State.ZoomSpectrumStart() / fs);
            d.SetSubBandWidth(width / fs);
            ch->RawSpc.SetInput(&d);
            // Enough samples that the demodulator delivers RawBufferLength of its own after
            // its filters' delay.
            const double needed = 0.5 / (width / fs) * FRawBufferLength + 2 * d.FilterDelay();
            FRawLength = RecorderNextPow2(int(std::nearbyint(std::min(std::max(4.0, needed), 1073741824.0))));
        }
        ch->FrameSpc.SetSamplingFrequency(fs);
        ch->FrameSpc.SetLength(FWindowLength);
        ch->FrameSpc.SetBandWidthL(fs / (2.0 * FWindowLength));
        ch->RawGram.SetInput(&ch->FrameSpc);
        ch->RawGram.SetSpectralSamplingFrequency(1 / step);
        ch->RawGram.SetMaxSpectrumCount(State.RawSpectrogramCount());
        ch->BiFrame.SetSamplingFrequency(fs);
        FChannels.push_back(std::move(ch));
    }
    // The bispectra start over with the run's channels.
    FBiSpectra->SetCount(s.ChannelCount);
    for (int c = 0; c < s.ChannelCount; ++c) {
        TBiSpectrumAnalyzer& bi = *FBiSpectra->Items(c);
        bi.SetInput(&FChannels[size_t(c)]->BiFrame);
        bi.Reset();
    }
    // Channel 0 is the cross spectrum's input, channel 1 its output; zoomed, their bands.
    if (s.ChannelCount >= 2) {
        auto source = [this](int c) -> TSignal* {
            if (FZoom) return &FChannels[size_t(c)]->Demod;
            return FRawSignals->Items(c);
        };
        FCross->SetInput(source(0));
        FCross->SetOutput(source(1));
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

void TRecordingAnalysis::ProcessBlock(const TRecordingNetwork& Network, bool Monitor, bool RawSpectrogram,
                                      bool Bicoherence) {
    if (!Network.BlockAnalysed()) return;
    for (int c = 0; c < ChannelCount(); ++c) {
        TChannel& ch = *FChannels[size_t(c)];
        // The histories keep their newest samples whether or not anything is shown.
        ch.Envelope.Append(Network.EnvelopeBlock(c));
        if (ch.Envelope.Data().Length() > FEnvelopeLength) ch.Envelope.Shift(FEnvelopeLength - ch.Envelope.Data().Length());
        const std::vector<TSample>& energy = Network.EnergyBlock(c);
        for (TSample v : energy) ch.Energy.Append(double(v));
        if (ch.Energy.Data().Length() > FEnergyLength) ch.Energy.Shift(FEnergyLength - ch.Energy.Data().Length());
        if (!Monitor) continue;
        // A spectrum of a history that holds nothing yet has nothing to show.
        if (ch.Envelope.Data().Length() > 1) {
            ch.EnvelopeSpc.Update();
            if (ch.Envelope.Data().Length() >= FEnvelopeLength) {
                ch.EnvelopeGram.SetSpectralSamplingFrequency(FBlocksPerSecond);
                ch.EnvelopeGram.Update();
            }
        }
        if (ch.Energy.Data().Length() > 1) {
            ch.EnergySpc.Update();
            if (ch.Energy.Data().Length() >= FEnergyLength) {
                ch.EnergyGram.SetSpectralSamplingFrequency(FBlocksPerSecond);
                ch.EnergyGram.Update();
            }
        }
        if (RawSpectrogram) {
            FrameStream(ch, Network.CalibratedBlock(c), [&](const TSample* f) { SpectrogramFrame(ch, f); });
        } else if (Bicoherence) {
            TBiSpectrumAnalyzer& bi = *FBiSpectra->Items(c);
            FrameStream(ch, Network.CalibratedBlock(c), [&](const TSample* f) {
                TVec& d = ch.BiFrame.Data();
                d.Size(FWindowLength, false);
                std::copy(f, f + FWindowLength, d.Values());
                bi.Update();
            });
        }
    }
}

void TRecordingAnalysis::FrameStream(TChannel& Channel, const TVec& Block, const std::function<void(const TSample*)>& Take) {
    const int n = FWindowLength;
    std::vector<TSample>& pending = Channel.Pending;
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

void TRecordingAnalysis::SpectrogramFrame(TChannel& Channel, const TSample* Frame) {
    const int n = FWindowLength;
    FPadded.Size(2 * n, false);
    FPadded.SetZero();
    TSample* x = FPadded.Values();
    const TSample* w = FSpectrogramWindow.Values();
    for (int i = 0; i < n; ++i) x[i] = Frame[i] * w[i];
    FSpectrum.FFTFromReal(FPadded);
    FSpectrum.Abs();
    Channel.FrameSpc.Amplt().Copy(FSpectrum, 0, 0, n);
    Channel.RawGram.Update();
}

void TRecordingAnalysis::UpdateRawSpectra() {
    for (int c = 0; c < ChannelCount(); ++c) {
        if (FRawSignals->Items(c)->Data().Length() <= 1) continue;
        TChannel& ch = *FChannels[size_t(c)];
        UpdateZoomBand(ch);
        ch.RawSpc.Update();
    }
}

void TRecordingAnalysis::UpdateZoomBand(TChannel& Channel) {
    if (!FZoom) return;
    // Each tick's samples are a new stretch of the stream: what the demodulator's filters
    // carry over from the previous stretch fades within their delay, and only its last
    // RawBufferLength samples, past twice that delay, are analysed.
    Channel.Demod.Update();
    TVec& d = Channel.Demod.Data();
    const int extra = d.Length() - FRawBufferLength;
    if (extra > 0) {
        TSample* v = d.Values();
        std::copy(v + extra, v + d.Length(), v);
        d.Resize(FRawBufferLength);
    }
}

void TRecordingAnalysis::UpdateCrossSpectrum() {
    if (ChannelCount() < 2) return;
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
TSpectrogram& TRecordingAnalysis::EnvelopeSpectrogram(int Channel) { return FChannels.at(size_t(Channel))->EnvelopeGram; }
TSpectrogram& TRecordingAnalysis::EnergySpectrogram(int Channel) { return FChannels.at(size_t(Channel))->EnergyGram; }
TSpectrogram& TRecordingAnalysis::RawSpectrogram(int Channel) { return FChannels.at(size_t(Channel))->RawGram; }
