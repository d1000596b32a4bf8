// The recorder's file road: each captured block becomes the raw WAV file (every channel as
// captured), the envelope file (per channel high-pass filtered, rectified and decimated to
// about 23 values per second) and the energy file (the RMS of every frame of
// NextPow2(Trunc(Fs / 40)) samples), feeds the overview of the whole recording and the
// clipping monitors.
//
// The network is Qt-free; the main form owns one, hands it the capture's block and draws
// what it holds. Configure checks the settings before anything is allocated and sizes every
// per-channel stage and the slots to the capture's channels. The clipping monitors see the
// block before calibration, so a slot's scale never makes a signal clip; the level check
// reads the overview, which holds the calibrated signal. Finish writes what the last block
// left (a part energy frame is not written: only whole frames make a value) and closes the
// files; after it nothing reaches a writer until the next Open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "numeric/core/types.h"

class TVec;

class TRecorderAppState;
class TSignalList;
class TSignalWrite;
class TSignalFilter;
class TSignalDecimator;
class TSignalBuffer;
class TSignalStatsBuffer;
class TSignalBrowseBuffer;
class TSignalSaturationWarning;

// What the capture will run with: the values ConfigureNetwork gives the capture component.
struct TCaptureSettings {
    double SamplingFrequency = 48000;
    int ChannelCount = 2;
    TPrecision Precision = prSingle;
    int InputDataLength = 32768;
};

// The block length for a rate: NextPow2(Trunc(Fs x 0.35)), the product in single precision.
int RecorderBlockLength(double SamplingFrequency);
// The envelope decimation factor: Round(Fs / 30) raised to a power of two.
int RecorderDecimationFactor(double SamplingFrequency);
// The energy frame: NextPow2(Trunc(Fs / 40)).
int RecorderEnergyFrame(double SamplingFrequency);
// The capture keeps five extended-buffer times of every channel before it drops (and
// while it monitors); ExtendedBufferTime is at most 5000 ms.
constexpr int kRecorderExtendedBufferTime = 1000;
constexpr int kRecorderLongestExtendedBufferTime = 5000;
// The most samples a display can fetch from the history of a capture that runs with
// ExtendedBufferTime (ms) at a rate, and from the longest history the capture keeps.
int RecorderMonitorFetch(int ExtendedBufferTime, double SamplingFrequency);
int RecorderLongestMonitorFetch(double SamplingFrequency);
// The capture's ExtendedBufferTime (ms) for displays that fetch Samples samples per
// channel: 1000 ms, or longer where that keeps too little history for them.
int RecorderExtendedBufferTime(int Samples, double SamplingFrequency);
// "hh:mm:ss, Size = x.xxxMB".
std::string FormatRecordingStatus(int64_t Bytes, double Seconds);
// The A/D clipping bits of a capture precision: floating point 0, integers their width.
// Others raise "Precision not supported by Saturation Warnings: " and the description.
int SaturationPrecisionBits(TPrecision Precision);
// A slot's calibration of n samples in place: x := x * Scale + Offset.
void Calibrate(TSample* X, int n, TSample Scale, TSample Offset);

// Whether the recorder can run at a processing rate: finite, above 0 and at most 4 MHz (the
// block length of a larger rate does not fit an int).
bool RecorderRateUsable(double SamplingFrequency);

// Checks the state's settings the network is built from; raises EKorvaneException naming the
// first bad one (a rate <= 0 or not finite, a channel count outside 1..8, a precision the
// clipping monitors and overview cannot handle, a zoom band of zero width or past Nyquist,
// buffer or spectrogram lengths <= 0, a display rate <= 0).
void CheckRecorderSettings(const TRecorderAppState& State);
// The capture settings the state asks for (after CheckRecorderSettings).
TCaptureSettings CaptureSettingsOf(const TRecorderAppState& State);

class TRecordingNetwork {
public:
    TRecordingNetwork();
    ~TRecordingNetwork();
    TRecordingNetwork(const TRecordingNetwork&) = delete;
    TRecordingNetwork& operator=(const TRecordingNetwork&) = delete;

    // Sizes and sets every stage for Settings (per channel) and resets them. Raises before
    // changing anything for settings it cannot run.
    void Configure(const TCaptureSettings& Settings);
    const TCaptureSettings& Settings() const { return FSettings; }
    int ChannelCount() const { return FSettings.ChannelCount; }
    int DecimationFactor() const { return FFactor; }
    int EnergyFrame() const { return FEnergyFrame; }
    // How long the decimator's filters hold the envelope back (s): their group delay, after
    // which an impulse's envelope peaks. 0 before Configure.
    double EnvelopeDelay() const;

    // Creates the three files (the ones whose Store flag is set); raises the writer's error
    // when one cannot be created, leaving none open.
    void Open(const std::string& Raw, const std::string& Envelope, const std::string& Energy, bool StoreRaw,
              bool StoreEnvelope, bool StoreEnergy);
    bool IsOpen() const { return FOpen; }
    // Switches the raw, envelope and energy writers on or off ("Writing to file" and the Store
    // flags). A writer only writes into a file Open created. All on until set.
    void SetWriters(bool Raw, bool Envelope, bool Energy);

    // One captured block (Channels holds ChannelCount signals of equal length). Scales and
    // Offsets (per channel) calibrate Channels in place after the raw file got them. A
    // writer's failure closes every file and raises once; later blocks do nothing.
    void ProcessBlock(TSignalList& Channels, const std::vector<TSample>& Scales, const std::vector<TSample>& Offsets);
    // Closes every file (the raw file, then energy, then envelope's order of the form).
    void Close();

    // What the last block gave each channel (empty when it held no whole envelope frame):
    // the calibrated samples the envelope and energy were taken from, its envelope values
    // and its energy values.
    const TVec& CalibratedBlock(int Channel) const;
    const TVec& EnvelopeBlock(int Channel) const;
    const std::vector<TSample>& EnergyBlock(int Channel) const;
    // Where in EnergyBlock a statistics buffer filled (the count of values up to the end of
    // each fill): every InputDataLength / DecimationFactor values of the run.
    const std::vector<int>& EnergyFillEnds(int Channel) const;
    // The statistics buffers' fills per second: 1 / their sampling time.
    double EnergyFillsPerSecond() const;
    bool BlockAnalysed() const { return FBlockAnalysed; }

    // Per-channel parts the form draws and checks.
    const TSignalBrowseBuffer& Overview(int Channel) const;
    TSignalSaturationWarning& Monitor(int Channel);
    // The level check: the first channel whose overview (everything recorded since Open) has
    // its maximum more than 32 times below the clipping monitor's upper limit, or its minimum
    // more than 32 times above the lower limit; -1 when none has (or nothing was recorded).
    int QuietChannel() const;

    int64_t RawBytesWritten() const;
    double RawSecondsWritten() const;
    int64_t EnvelopeBytesWritten() const;
    int64_t EnergyBytesWritten() const;
    // The status bar's text: "Raw: ...", ", Env = ...MB", ", Energy = ...MB" by Store flags.
    std::string StatusText(bool StoreRaw, bool StoreEnvelope, bool StoreEnergy) const;

private:
    struct TChannel;
    void WriteInterleaved(TSignalWrite& Writer, const std::vector<const TSample*>& Sources, int Length);
    void Fail();

    TCaptureSettings FSettings;
    int FFactor = 2048, FEnergyFrame = 2048;
    std::vector<std::unique_ptr<TChannel>> FChannels;
    std::unique_ptr<TSignalWrite> FRawWrite, FEnvelopeWrite, FEnergyWrite;
    // The files Open created, and the writers switched on.
    bool FStoreRaw = true, FStoreEnvelope = true, FStoreEnergy = true;
    bool FRawOn = true, FEnvelopeOn = true, FEnergyOn = true;
    bool FOpen = false;
    bool FBlockAnalysed = false;
    std::vector<TSample> FScratch;
};
