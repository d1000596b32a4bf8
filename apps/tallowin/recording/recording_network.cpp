/*
 * Turns captured blocks into up to three recording files and the data for live displays, and holds
 * the sizing rules and settings checks both depend on. Configure builds one chain of stages per
 * channel, Open starts the chosen files and clears the chains, ProcessBlock runs each block
 * through them, and Close ends the files. All stages of a channel share one raw signal, which is
 * written and checked for clipping as captured, then calibrated in place for the filter,
 * decimator, energy and overview stages. Configure must come before Open, which takes its rates
 * and channel count from the stored settings.
 */
#include "apps/tallowin/recording/recording_network.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "apps/tallowin/recorder/browse_buffer.h"
#include "apps/tallowin/recorder/overview_chart.h"
#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recorder/saturation_warning.h"
#include "apps/tallowin/recorder/stats_buffer.h"
#include "dsp/buffers/signal_buffers.h"
#include "dsp/filters/signal_filter.h"
#include "dsp/multirate/multirate.h"
#include "dsp/pipeline/lists.h"
#include "numeric/core/errors.h"
#include "signalio/writer/signal_write.h"

// About 0.35 s of samples, taken up to a power of two: at 44100 Hz 15435 samples become 16384.
int RecorderBlockLength(double SamplingFrequency) {
    const float samples = float(SamplingFrequency) * 0.35f;
    return RecorderNextPow2(int(std::trunc(samples)));
}

// Aims at roughly 30 envelope values a second or fewer: at 44100 Hz 1470 becomes 2048, so a block
// of 16384 gives 8 values. Both being powers of two is what lets Configure demand that the factor
// divides the block.
int RecorderDecimationFactor(double SamplingFrequency) {
    return RecorderNextPow2(int(std::nearbyint(SamplingFrequency / 30)));
}

int RecorderEnergyFrame(double SamplingFrequency) { return RecorderNextPow2(int(std::trunc(SamplingFrequency / 40))); }

namespace {

// Buffer times the capture's history holds (see its drop limit).
constexpr double kHistoryPerBufferTime = 5;

}  // namespace

// Samples in five buffer times, rounded down: 100 ms at 44100 Hz gives 22050.
int RecorderMonitorFetch(int ExtendedBufferTime, double SamplingFrequency) {
    return int(std::floor(kHistoryPerBufferTime * ExtendedBufferTime / 1000.0 * SamplingFrequency));
}

int RecorderLongestMonitorFetch(double SamplingFrequency) {
    return RecorderMonitorFetch(kRecorderLongestExtendedBufferTime, SamplingFrequency);
}

// The inverse of RecorderMonitorFetch, rounded up so that the time found is long enough: at 44100
// Hz 22050 samples need 100 ms and 22051 need 101 ms. The clamp comes last, so a request beyond
// the longest time gets that longest time and a fetch smaller than asked for.
int RecorderExtendedBufferTime(int Samples, double SamplingFrequency) {
    const double ms = std::ceil(double(Samples) * 1000.0 / (kHistoryPerBufferTime * SamplingFrequency));
    return int(std::clamp(ms, double(kRecorderExtendedBufferTime), double(kRecorderLongestExtendedBufferTime)));
}

// Fractions of a second are dropped, not rounded: 3725.9 s gives one hour, a rest of 125.9 s, then
// 2 minutes and 5 seconds, shown as 01:02:05. A megabyte here is 1048576 bytes.
std::string FormatRecordingStatus(int64_t Bytes, double Seconds) {
    const int64_t hours = int64_t(std::trunc(Seconds / 3600));
    const double rest = Seconds - 3600.0 * double(hours);
    const int64_t minutes = int64_t(std::trunc(rest)) / 60;
    const int64_t seconds = int64_t(std::trunc(rest - 60.0 * double(minutes)));
    char text[96];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld, Size = %.3fMB", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(seconds), double(Bytes) / 1048576.0);
    return text;
}

// Floating-point samples give 0, as they have no integer width. An unsupported precision raises an
// error, and CheckRecorderSettings and Configure use that as their test of the precision.
int SaturationPrecisionBits(TPrecision Precision) {
    switch (Precision) {
        case prDouble:
        case prSingle: return 0;
        case prInteger: return 32;
        case prSmallInt: return 16;
        case prShortInt: return 8;
        case prInt24: return 24;
        default: RaiseKorvaneError(std::string("Precision not supported by Saturation Warnings: ") + PrecisionName(Precision));
    }
}

void Calibrate(TSample* X, int n, TSample Scale, TSample Offset) {
    for (int i = 0; i < n; ++i) X[i] = X[i] * Scale + Offset;
}

namespace {

bool Finite(double X) { return std::isfinite(X); }

void Refuse(const std::string& What) { RaiseKorvaneError("Recording settings: " + What); }

}  // namespace

// At the upper limit 1400000 samples go up to a block of 2097152. NaN and infinity are refused
// too.
bool RecorderRateUsable(double SamplingFrequency) {
    // The limit keeps Trunc(Fs x 0.35) and its power of two inside an int.
    return Finite(SamplingFrequency) && SamplingFrequency > 0 && SamplingFrequency <= 4.0e6;
}

// Raises an error at the first setting that cannot be run and changes nothing. The precision
// lookup whose result is dropped is called for the error it raises.
void CheckRecorderSettings(const TRecorderAppState& State) {
    const double fs = State.SamplingFrequency();
    if (!RecorderRateUsable(fs)) Refuse("the sampling frequency must be a positive number!");
    if (!Finite(State.SamplingFrequencyHW()) || State.SamplingFrequencyHW() <= 0)
        Refuse("the hardware sampling frequency must be a positive number!");
    if (State.ChannelCount() < 1 || State.ChannelCount() > 8) Refuse("the channel count must be 1 to 8!");
    (void)SaturationPrecisionBits(State.Dynamics());
    (void)OverviewLaneHeight(State.Dynamics());
    if (State.ZoomSpectrumEnabled()) {
        const double a = State.ZoomSpectrumStart(), b = State.ZoomSpectrumStop();
        // The band is tested only while the zoom is enabled. A start of 0 and a stop exactly at
        // half the rate are accepted: at 44100 Hz the stop may be 22050.
        if (!Finite(a) || !Finite(b) || a < 0 || b <= a || b > fs / 2)
            Refuse("the zoom band must have a width and end at or below half the sampling frequency!");
        if (!Finite(State.ZoomSpectrumResolution()) || State.ZoomSpectrumResolution() <= 0)
            Refuse("the zoom resolution must be positive!");
    }
    if (State.RawBufferLength() <= 0 || State.EnvelopeBufferLength() <= 0 || State.EnergyBufferLength() <= 0)
        Refuse("the display buffer lengths must be positive!");
    if (State.RawSpectrogramCount() <= 0 || State.EnvelopeSpectrogramCount() <= 0 || State.EnergySpectrogramCount() <= 0 ||
        State.SpectrogramWindowLength() <= 0 || !(State.RawSpectrogramStep() > 0))
        Refuse("the spectrogram lengths must be positive!");
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // as well.
    if (!(State.DisplayUpdateFreq() > 0) || !Finite(State.DisplayUpdateFreq()))
        Refuse("the display update frequency must be positive!");
}

// Tests nothing itself, so the state should have passed CheckRecorderSettings first: the block
// length is computed from the rate by a conversion to int.
TCaptureSettings CaptureSettingsOf(const TRecorderAppState& State) {
    TCaptureSettings s;
    s.SamplingFrequency = State.SamplingFrequency();
    s.ChannelCount = State.ChannelCount();
    s.Precision = State.Dynamics();
    s.InputDataLength = RecorderBlockLength(s.SamplingFrequency);
    return s;
}

// The stages of one channel; each reads its source with Update, so nothing is pulled twice.
struct TRecordingNetwork::TChannel {
    // Its content changes during ProcessBlock: first the captured samples, then the calibrated
    // ones, and for a short last block only the whole frames.
    TSignal Raw{nullptr};  // the block before calibration: the clipping monitor's input
    TSignalFilter Filter{nullptr};
    TSignalDecimator Decimator{nullptr};
    TSignalBuffer EnergyFrames{nullptr};
    TSignalStatsBuffer Energy{nullptr};
    TSignalBrowseBuffer Overview{nullptr};
    TSignalSaturationWarning Monitor{nullptr};
    std::vector<TSample> EnergyValues;  // the energy values of the current block
    std::vector<int> EnergyFillEnds;    // where in them the statistics buffer filled
};

TRecordingNetwork::TRecordingNetwork()
    : FRawWrite(std::make_unique<TSignalWrite>(nullptr)),
      FEnvelopeWrite(std::make_unique<TSignalWrite>(nullptr)),
      FEnergyWrite(std::make_unique<TSignalWrite>(nullptr)) {}

// An exception leaving a destructor would end the program, so a failure to close is swallowed
// here.
TRecordingNetwork::~TRecordingNetwork() {
    try {
        Close();
    } catch (...) {
    }
}

// Every test comes before the first assignment, so refused settings leave the previous
// configuration and its channels in force.
void TRecordingNetwork::Configure(const TCaptureSettings& Settings) {
    if (!Finite(Settings.SamplingFrequency) || Settings.SamplingFrequency <= 0)
        Refuse("the sampling frequency must be a positive number!");
    if (Settings.ChannelCount < 1 || Settings.ChannelCount > 8) Refuse("the channel count must be 1 to 8!");
    const int bits = SaturationPrecisionBits(Settings.Precision);
    const int factor = RecorderDecimationFactor(Settings.SamplingFrequency);
    const int frame = RecorderEnergyFrame(Settings.SamplingFrequency);
    if (Settings.InputDataLength < factor || Settings.InputDataLength % factor != 0)
        Refuse("the block length must be a multiple of the decimation factor!");
    FSettings = Settings;
    FFactor = factor;
    FEnergyFrame = frame;
    // The channels are built anew, so references obtained earlier from Monitor, Overview or the
    // block getters are no longer valid after this.
    FChannels.clear();
    for (int c = 0; c < Settings.ChannelCount; ++c) {
        auto ch = std::make_unique<TChannel>();
        ch->Raw.SetSamplingFrequency(Settings.SamplingFrequency);
        TSignalFilter& f = ch->Filter;
        f.SetInput(&ch->Raw);
        f.SetResponse(rstIIR);
        f.SetIirMethod(fimChebyshevII);
        f.SetAutoFilterOrder(true);
        f.SetUseNormalizedFrequency(true);
        // Band edges are given on a scale where 1 is half the sampling frequency. At 44100 Hz the
        // stop band ends at 44.1 Hz and the pass band starts at 110.25 Hz, which takes a constant
        // offset and slow drift out before the envelope is formed.
        f.SetNormalizedFrequency(2);
        TBandFilterRecord stop, pass;
        stop.BandStart = 0, stop.BandEnd = 0.002, stop.Gain = 0, stop.AttRipple = 60;
        pass.BandStart = 0.005, pass.BandEnd = 1, pass.Gain = 1, pass.AttRipple = 0.05;
        f.Filters().Template().Add(stop);
        f.Filters().Template().Add(pass);
        TSignalDecimator& d = ch->Decimator;
        d.SetInput(&f);
        d.SetRipple(0.00001);
        d.SetFactor(factor);
        d.SetEnvelopeFactor(1);
        TSignalBuffer& b = ch->EnergyFrames;
        b.SetInput(&ch->Raw);
        b.SetBufferType(bftStreaming);
        // Length and stride are equal, so frames neither overlap nor leave gaps and each sample
        // counts in one energy value.
        b.SetLength(frame);
        b.SetStrideLength(frame);
        TSignalStatsBuffer& e = ch->Energy;
        e.SetInput(&b);
        e.SetStatistics(ssRMS);
        e.SetStrideLength(frame);
        // Sized by the decimation factor, not the energy frame, so it can fill more than once a
        // block. At 32000 Hz the block is 16384, the factor 2048 and the frame 1024: the length is
        // 8 while a block brings 16 energy values.
        e.SetLength(Settings.InputDataLength / factor);
        ch->Overview.SetInput(&ch->Raw);
        ch->Monitor.SetInput(&ch->Raw);
        ch->Monitor.SetPrecisionBits(bits);
        ch->Monitor.SetSigned(true);
        ch->Monitor.SetActive(true);
        FChannels.push_back(std::move(ch));
    }
}

void TRecordingNetwork::Open(const std::string& Raw, const std::string& Envelope, const std::string& Energy,
                             bool StoreRaw, bool StoreEnvelope, bool StoreEnergy) {
    // Ends any earlier run first, and leaves FOpen false until every chosen file has been started.
    Close();
    FStoreRaw = StoreRaw, FStoreEnvelope = StoreEnvelope, FStoreEnergy = StoreEnergy;
    const int n = FSettings.ChannelCount;
    const double fs = FSettings.SamplingFrequency;
    struct TFile {
        TSignalWrite& Writer;
        const std::string& Name;
        bool Store;
        double Fs;
        TPrecision Precision;
    };
    // The raw file keeps the capture's precision and rate. The derived files hold one value per
    // factor or frame, so at 44100 Hz with a factor of 2048 the envelope file's rate is about 21.5
    // Hz.
    const TFile files[] = {{*FRawWrite, Raw, StoreRaw, fs, FSettings.Precision},
                           {*FEnvelopeWrite, Envelope, StoreEnvelope, fs / FFactor, prSingle},
                           {*FEnergyWrite, Energy, StoreEnergy, fs / FEnergyFrame, prSingle}};
    try {
        for (const TFile& f : files) {
            if (!f.Store) continue;
            f.Writer.SetFileName(f.Name);
            f.Writer.SetChannelCount(n);
            f.Writer.SetSamplingFrequency(f.Fs);
            f.Writer.SetPrecision(f.Precision);
            f.Writer.SetRounding(rnRound);
            // Emptied before SaveFile so that samples left from an earlier run's last block are
            // not in the writer when the new file starts.
            f.Writer.Data().Size(0, false);
            f.Writer.SaveFile();
        }
    } catch (...) {
        // When one file cannot be started, those already started are closed too: a run has all its
        // chosen files or none.
        Close();
        throw;
    }
    // Without these resets the filter state, partial frames and overview of the previous run would
    // carry over into the new one.
    for (auto& ch : FChannels) {
        ch->Filter.Reset();
        ch->Decimator.Reset();
        ch->EnergyFrames.Reset();
        ch->Energy.Reset();
        ch->Overview.Reset();
        ch->Monitor.Reset();
        ch->Monitor.SetActive(true);
    }
    FOpen = true;
}

// Sample i of channel c goes to i * n + c, so two channels are stored as first, second, first,
// second. Each source must hold at least Length samples.
void TRecordingNetwork::WriteInterleaved(TSignalWrite& Writer, const std::vector<const TSample*>& Sources, int Length) {
    const int n = int(Sources.size());
    TVec& d = Writer.Data();
    d.Size(Length * n, false);
    TSample* dst = d.Values();
    for (int c = 0; c < n; ++c) {
        const TSample* src = Sources[size_t(c)];
        for (int i = 0; i < Length; ++i) dst[size_t(i) * size_t(n) + size_t(c)] = src[i];
    }
    Writer.SaveBlock();
}

// Called from catch blocks that rethrow afterwards. An error from Close is swallowed so that the
// caller gets the original one. With FOpen false, later blocks are still analysed but no longer
// written.
void TRecordingNetwork::Fail() {
    FOpen = false;
    try {
        Close();
    } catch (...) {
    }
}

void TRecordingNetwork::ProcessBlock(TSignalList& Channels, const std::vector<TSample>& Scales,
                                     const std::vector<TSample>& Offsets) {
    const int n = FSettings.ChannelCount;
    // Stays false when the block is empty, is refused or holds no whole frame, since the derived
    // values then still belong to an earlier block.
    FBlockAnalysed = false;
    if (Channels.Count() < n) RaiseKorvaneError("The capture delivered fewer channels than configured!");
    const int len = Channels.Items(0)->Data().Length();
    if (len == 0) return;
    std::vector<const TSample*> src(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        TChannel& ch = *FChannels[size_t(c)];
        const TVec& in = Channels.Items(c)->Data();
        if (in.Length() != len) RaiseKorvaneError("The capture delivered channels of different lengths!");
        ch.Raw.Data().Copy(in);
        src[size_t(c)] = ch.Raw.Data().Values();
    }
    try {
        // Must come before calibration, because src points into the signals that are scaled in
        // place below.
        if (FOpen && FRawOn && FStoreRaw) WriteInterleaved(*FRawWrite, src, len);
    } catch (...) {
        Fail();
        throw;
    }
    // The clipping monitors see the block as captured.
    for (auto& ch : FChannels)
        if (ch->Monitor.Active()) ch->Monitor.Update();
    // Calibration: everything after this sees the scaled block.
    for (int c = 0; c < n; ++c) {
        // A channel without an entry in the lists gets scale 1 and offset 0, which leaves it
        // unchanged.
        const TSample scale = size_t(c) < Scales.size() ? Scales[size_t(c)] : TSample(1);
        const TSample offset = size_t(c) < Offsets.size() ? Offsets[size_t(c)] : TSample(0);
        TVec& raw = FChannels[size_t(c)]->Raw.Data();
        TSample* x = raw.Values();
        Calibrate(x, len, scale, offset);
        TVec& in = Channels.Items(c)->Data();
        // The caller's list receives the calibrated samples at full length, before the block is
        // cut to whole frames.
        std::copy(x, x + len, in.Values());
    }
    // The final block of a run may be shorter: the envelope and energy take its whole frames
    // (a multiple of the decimation factor), the raw file took all of it.
    const int whole = len - len % FFactor;
    // With a factor of 2048 a last block of 5000 samples keeps 4096 and leaves out 904; one of
    // 1500 keeps nothing and ends here.
    if (whole == 0) return;
    if (whole != len) {
        for (auto& ch : FChannels) {
            // The samples are put aside so that nothing depends on the resize preserving them.
            FScratch.assign(ch->Raw.Data().Values(), ch->Raw.Data().Values() + whole);
            ch->Raw.Data().Size(whole, false);
            std::copy(FScratch.begin(), FScratch.end(), ch->Raw.Data().Values());
        }
    }
    std::vector<const TSample*> env(static_cast<size_t>(n)), energy(static_cast<size_t>(n));
    int envLength = 0, energyLength = 0;
    for (int c = 0; c < n; ++c) {
        TChannel& ch = *FChannels[size_t(c)];
        // The filter must run before the decimator, which reads the filter's result and does not
        // pull it itself.
        ch.Filter.Update();
        ch.Decimator.Update();
        env[size_t(c)] = ch.Decimator.Data().Values();
        envLength = ch.Decimator.Data().Length();
        ch.EnergyFrames.Write();
        ch.EnergyValues.clear();
        ch.EnergyFillEnds.clear();
        // One Write may yield several frames, each giving one RMS value. At 32000 Hz a full block
        // gives 16 values, and from a fresh start the buffer of 8 fills after the 8th and 16th, so
        // the fill ends are 8 and 16.
        while (ch.EnergyFrames.Read()) {
            ch.Energy.Update();
            ch.EnergyValues.push_back(ch.Energy.NewestValue());
            // The cycle starts again: the buffer has just filled.
            if (ch.Energy.Counter() == 0) ch.EnergyFillEnds.push_back(int(ch.EnergyValues.size()));
        }
        // Taken only after the loop, as a growing vector may move its storage.
        energy[size_t(c)] = ch.EnergyValues.data();
        energyLength = int(ch.EnergyValues.size());
        ch.Overview.Update();
    }
    // Set before the files are written, so a write error does not discard an analysis that is
    // already complete.
    FBlockAnalysed = true;
    try {
        if (FOpen && FEnvelopeOn && FStoreEnvelope && envLength > 0) WriteInterleaved(*FEnvelopeWrite, env, envLength);
        if (FOpen && FEnergyOn && FStoreEnergy && energyLength > 0) WriteInterleaved(*FEnergyWrite, energy, energyLength);
    } catch (...) {
        Fail();
        throw;
    }
}

// Runs over all three writers whether or not they were started, and is called again by Open, Fail
// and the destructor.
void TRecordingNetwork::Close() {
    FOpen = false;
    for (TSignalWrite* w : {FRawWrite.get(), FEnergyWrite.get(), FEnvelopeWrite.get()}) w->CloseFile();
}

// Gives seconds, and 0 before Configure. A delay of 10 envelope values with a factor of 2048 at
// 44100 Hz is 10 * 2048 / 44100, about 0.46 s.
double TRecordingNetwork::EnvelopeDelay() const {
    if (FChannels.empty()) return 0;
    // In envelope values; every channel's decimator is the same.
    return FChannels.front()->Decimator.FilterDelay() * FFactor / FSettings.SamplingFrequency;
}

const TSignalBrowseBuffer& TRecordingNetwork::Overview(int Channel) const { return FChannels.at(size_t(Channel))->Overview; }

// As with the other per-channel getters, an index outside the configured channels throws. The
// reference shows the newest block and changes with the next ProcessBlock.
const TVec& TRecordingNetwork::CalibratedBlock(int Channel) const { return FChannels.at(size_t(Channel))->Raw.Data(); }
const TVec& TRecordingNetwork::EnvelopeBlock(int Channel) const { return FChannels.at(size_t(Channel))->Decimator.Data(); }
const std::vector<TSample>& TRecordingNetwork::EnergyBlock(int Channel) const {
    return FChannels.at(size_t(Channel))->EnergyValues;
}

const std::vector<int>& TRecordingNetwork::EnergyFillEnds(int Channel) const {
    return FChannels.at(size_t(Channel))->EnergyFillEnds;
}

// Energy values per second divided by the buffer's length: at 32000 Hz 31.25 / 8, about 3.9. The
// integer division is exact because Configure accepts only multiples of the factor.
double TRecordingNetwork::EnergyFillsPerSecond() const {
    return FSettings.SamplingFrequency / FEnergyFrame / (FSettings.InputDataLength / FFactor);
}

TSignalSaturationWarning& TRecordingNetwork::Monitor(int Channel) { return FChannels.at(size_t(Channel))->Monitor; }

// Opens and closes nothing. A block is written only when the file is open, stored and switched on,
// so blocks arriving while a writer is off are simply absent from its file.
void TRecordingNetwork::SetWriters(bool Raw, bool Envelope, bool Energy) {
    FRawOn = Raw, FEnvelopeOn = Envelope, FEnergyOn = Energy;
}

// Returns the first channel whose overview stays under 1/32 of the limit on either side, or -1.
// For an upper limit of 32767 a maximum of 1023 is quiet (32736) and 1024 is not (32768). Channels
// with an empty overview are passed over.
int TRecordingNetwork::QuietChannel() const {
    for (int c = 0; c < int(FChannels.size()); ++c) {
        const TChannel& ch = *FChannels[size_t(c)];
        const TVec& overview = ch.Overview.Data();
        if (overview.Length() == 0) continue;
        if (overview.Max() * 32 < ch.Monitor.UpperLimit() || overview.Min() * 32 > ch.Monitor.LowerLimit()) return c;
    }
    return -1;
}

int64_t TRecordingNetwork::RawBytesWritten() const { return FRawWrite->BytesWritten(); }
double TRecordingNetwork::RawSecondsWritten() const { return FRawWrite->RecordTime(); }
int64_t TRecordingNetwork::EnvelopeBytesWritten() const { return FEnvelopeWrite->BytesWritten(); }
int64_t TRecordingNetwork::EnergyBytesWritten() const { return FEnergyWrite->BytesWritten(); }

// The flags passed in decide what is listed, independently of those given to Open. Only the raw
// part shows a running time.
std::string TRecordingNetwork::StatusText(bool StoreRaw, bool StoreEnvelope, bool StoreEnergy) const {
    std::string text;
    char mb[64];
    if (StoreRaw) text += "Raw: " + FormatRecordingStatus(RawBytesWritten(), RawSecondsWritten());
    if (StoreEnvelope) {
        std::snprintf(mb, sizeof mb, ", Env = %.3fMB", double(EnvelopeBytesWritten()) / 1048576.0);
        text += mb;
    }
    if (StoreEnergy) {
        std::snprintf(mb, sizeof mb, ", Energy = %.3fMB", double(EnergyBytesWritten()) / 1048576.0);
        text += mb;
    }
    return text;
}
