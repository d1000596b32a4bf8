// The recorder's live analyses: what a recording feeds the displays while it runs.
//
// Per block (after the file road has processed it): the envelope and energy values join
// their histories, each kept to its buffer length whether or not anything is shown; with
// Monitor on, their spectra are computed and, once a history is full, its spectrogram takes
// the spectrum: the envelope's once per block, the energy's once per fill of the network's
// statistics buffers (more than once per block where the energy frame is shorter than the
// envelope's decimation factor). The histories outlive a configuration of the same rate;
// "Clear buffers" empties them. While a spectrogram display is up, the raw
// stream is cut into frames of SpectrogramWindowLength samples every RawSpectrogramStep ms;
// each frame is multiplied by the spectrogram window, zero padded to twice its length and
// transformed, and its magnitude is the raw spectrogram's next spectrum (no full spectrum
// analysis per frame).
//
// The raw spectrogram's frames and the bispectra's are taken with or without Monitor.
//
// Per display tick: the newest samples of every channel (the caller fetches RawLength of
// them and calibrates them) give the raw spectra. With the zoom spectrum on, a demodulator
// first moves the zoomed band down to its own rate, and the spectra analyse its last
// RawBufferLength samples; RawLength is then what the demodulator needs for that. RawLength
// is never more than the capture's history can hold (RecorderLongestMonitorFetch, or what
// the running capture keeps), with or without the zoom. The capture is to keep
// RawLength samples (RecorderExtendedBufferTime): it can only hand out what it holds, and
// settings applied while it runs get no more than the history it runs with.
//
// With the zoom on, a second demodulator per channel runs over the whole calibrated stream,
// block by block, so its filters never start afresh: the raw spectrogram (and the
// bicoherence) frame its output, at the band's rate, instead of the plain stream. At the
// extended zoom resolution that demodulation also feeds a scrolling window of the newest
// RawBufferLength values per channel, and the raw spectra and the cross spectrum are taken
// from those windows once per block; the display ticks then have nothing to do.
//
// While a bicoherence display is up, the same frames go to each channel's bispectrum
// analyser instead (the list the bicoherence display reads), which averages them.
//
// The cross spectrum of the first two channels reads the same samples as the raw spectra
// (channel 0 as its input, channel 1 as its output), zoomed band included, and averages
// exponentially across ticks (across blocks at the extended resolution).
//
// Qt-free; the main form owns one and configures it with the network.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "numeric/vector/vec.h"

class TRecorderAppState;
class TRecordingNetwork;
class TSignal;
class TSignalList;
class TSignalStoreBuffer;
class TSpectrum;
class TSpectrumAnalyzer;
class TCrossSpectrumAnalyzer;
class TBiSpectrumAnalyzerList;
class TSpectrogram;

class TRecordingAnalysis {
public:
    TRecordingAnalysis();
    ~TRecordingAnalysis();
    TRecordingAnalysis(const TRecordingAnalysis&) = delete;
    TRecordingAnalysis& operator=(const TRecordingAnalysis&) = delete;

    // Sizes every per-channel stage to the network's channels and sets it from State (which
    // the network has accepted), as ApplySettings does, and sets the envelope and energy
    // spectrograms' lengths. The channels that stay keep their histories and analysers,
    // except that a history of another rate (the processing rate changed) starts empty.
    void Configure(const TRecorderAppState& State, const TRecordingNetwork& Network);
    // What changes while the capture runs: the histories' lengths (they are cut at the next
    // block), the raw stream's analyses (zoom band, buffer lengths, spectrogram frames and
    // window), the cross spectrum's inputs; the envelope, energy and raw spectrograms and
    // the bispectra start again, the envelope and energy spectrograms keeping their length.
    // LongestFetch is the most samples the capture's history holds for the raw displays:
    // no display fetches more.
    void ApplySettings(const TRecorderAppState& State, const TRecordingNetwork& Network, int LongestFetch);
    int ChannelCount() const { return int(FChannels.size()); }

    // After the network processed a block: the histories grow; with Monitor the envelope
    // spectrum and spectrogram update once per block, the energy ones once per fill of the
    // network's statistics buffers. With RawSpectrogram the raw spectrogram takes the
    // block's frames, with Bicoherence the bispectrum analysers do, with or without Monitor.
    // At the extended zoom resolution the raw spectra (or, with CrossSpectrum, the cross
    // spectrum) are taken from the block's demodulated band as well; with Orbital only the
    // band is. Without Monitor nothing that draws is told.
    void ProcessBlock(const TRecordingNetwork& Network, bool Monitor, bool RawSpectrogram, bool Bicoherence = false,
                      bool CrossSpectrum = false, bool Orbital = false);
    // The next block does not follow the last one (the capture dropped samples between
    // them): the band's demodulation and the frames start afresh with it, as after a block
    // nothing read.
    void StreamGap() { ++FBlocks; }
    // Whether the blocks feed the raw displays (the extended zoom resolution): the display
    // timer then fetches nothing.
    bool BlocksFeedRawDisplays() const { return FExtended; }
    // The raw spectra of the samples in RawSignals (filled and calibrated by the caller).
    void UpdateRawSpectra();
    // The cross spectrum of the same samples (nothing with fewer than two channels).
    void UpdateCrossSpectrum();
    // With the zoom on, the zoomed bands of the same samples only (what the orbits show).
    void UpdateZoomBands();
    // The debug memo of the block just processed: the time since the previous block, the
    // envelope history's sizes and the capture's buffering, then whether the envelope
    // spectrogram took a spectrum.
    std::vector<std::string> DebugLines(double TimeDeltaMs, int ExtendedBufferTime, int InputDataLength,
                                        bool Monitor) const;
    // "Clear buffers": the envelope and energy histories start empty.
    void ClearBuffers();

    // The display timer's destination: one signal per channel.
    TSignalList& RawSignals() { return *FRawSignals; }
    int RawLength() const { return FRawLength; }

    const TSignalStoreBuffer& EnvelopeBuffer(int Channel) const;
    const TSignalStoreBuffer& EnergyBuffer(int Channel) const;
    TSpectrumAnalyzer& EnvelopeSpectrum(int Channel);
    TSpectrumAnalyzer& EnergySpectrum(int Channel);
    TSpectrumAnalyzer& RawSpectrum(int Channel);
    // The time signal the raw displays show for a channel: the fetched samples, their zoomed
    // band, or at the extended resolution the scrolling window of the demodulated stream.
    TSignal& RawDisplaySignal(int Channel);
    // The continuous demodulation of a channel's stream and its scrolling window.
    TSignal& ExtendedDemodulator(int Channel);
    TSignal& ExtendedBuffer(int Channel);
    TSpectrogram& EnvelopeSpectrogram(int Channel);
    TSpectrogram& EnergySpectrogram(int Channel);
    TSpectrogram& RawSpectrogram(int Channel);
    TCrossSpectrumAnalyzer& CrossSpectrum() { return *FCross; }
    // One bispectrum analyser per channel, fed the raw stream's frames.
    TBiSpectrumAnalyzerList& BiSpectrumAnalyzerList() { return *FBiSpectra; }
    // The raw spectrogram's window: the shape times 2 / N, normalised to mean 2 / N.
    const TVec& SpectrogramWindow() const { return FSpectrogramWindow; }

private:
    struct TChannel;
    // Cuts the block into frames of SpectrogramWindowLength samples every RawSpectrogramStep
    // ms, across blocks, and hands each to Take.
    void FrameStream(TChannel& Channel, const TVec& Block, const std::function<void(const TSample*)>& Take);
    // Source gives the frame's rate and band start.
    void SpectrogramFrame(TChannel& Channel, const TSignal& Source, const TSample* Frame);
    // The channel's calibrated block, and with the zoom on its demodulated band, as the
    // frames and the extended window read them; a block that does not follow the previous
    // one (the stream was not read meanwhile) starts the framing and the demodulation anew.
    const TSignal& BlockStream(TChannel& Channel, const TVec& Block);
    // With the zoom on: the channel's zoomed band of the fetched samples, its last
    // RawBufferLength values.
    void UpdateZoomBand(TChannel& Channel);
    // The band's last RawBufferLength values: cut while the demodulator updates, before the
    // charts that show it draw.
    void KeepSettledBand(TSignal& Band) const;

    std::vector<std::unique_ptr<TChannel>> FChannels;
    std::unique_ptr<TSignalList> FRawSignals;
    std::unique_ptr<TCrossSpectrumAnalyzer> FCross;
    std::unique_ptr<TBiSpectrumAnalyzerList> FBiSpectra;
    TVec FSpectrogramWindow;
    TVec FPadded, FSpectrum;
    int FRawLength = 4000, FRawBufferLength = 4000;
    bool FZoom = false, FExtended = false;
    int FEnvelopeLength = 2000, FEnergyLength = 2000;
    int FWindowLength = 1024, FStride = 720;
    // Blocks processed since Configure; each channel notes the last one its stream read.
    int64_t FBlocks = 0;
    double FBlocksPerSecond = 1;
};
