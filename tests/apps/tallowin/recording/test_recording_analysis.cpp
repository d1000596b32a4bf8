// The recording's live analyses on the journey's fixture fed block by block: the envelope
// and energy histories keep their newest values whether or not Monitor is on (and across a
// configuration of the same rate), their spectrograms take a spectrum per block (the
// energy's per statistics buffer fill) once a history is full (and only with Monitor),
// the raw spectrogram's frames are windowed, padded and transformed as the numpy table
// says, and the raw spectra follow the samples the display timer fetched.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recording/recording_analysis.h"
#include "apps/tallowin/recording/recording_network.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/analysers/spectrogram.h"
#include "dsp/buffers/signal_buffers.h"
#include "dsp/pipeline/lists.h"
#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "numeric/core/precision_traits.h"
#include "tests/apps/tallowin/recording/recording_file_support.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_recording_analysis {

// The journey's 16-bit fixture in full-scale units.
TSample Fixture(int64_t I, int C) {
    const double x = C == 0 ? 0.5 * std::sin(2 * M_PI * 1000 * double(I) / 48000) : 0.25 * std::sin(2 * M_PI * 440 * double(I) / 48000);
    return TSample(std::lround(x * 32767) / 32767.0);
}

// The strongest line of a spectrum and the sum of all its lines.
std::pair<int, double> PeakAndSum(const TVec& A) {
    int peak = 0;
    double sum = 0;
    for (int i = 0; i < A.Length(); ++i) {
        sum += A.Values()[i];
        if (A.Values()[i] > A.Values()[peak]) peak = i;
    }
    return {peak, sum};
}

struct TRig {
    TRecorderAppState State{nullptr};
    TRecordingNetwork Net;
    TRecordingAnalysis Analysis;
    TSignalList Capture{nullptr};
    int64_t Frame = 0;
    // What the capture delivers: sample I of channel C.
    std::function<TSample(int64_t, int)> Source = Fixture;

    explicit TRig(float RawSpectrogramStep = 15, bool Zoom = false, bool Extended = false, float ZoomStart = 900,
                  float ZoomStop = 1100, float Fs = 48000) {
        State.SetSamplingFrequency(Fs);
        State.SetRawSpectrogramStep(RawSpectrogramStep);
        State.SetZoomSpectrumEnabled(Zoom);
        State.SetZoomSpectrumExtResolution(Extended);
        State.SetZoomSpectrumStart(ZoomStart);
        State.SetZoomSpectrumStop(ZoomStop);
        State.SetRawBufferLength(400);
        State.SetEnvelopeBufferLength(40);
        State.SetEnergyBufferLength(32);
        State.SetEnvelopeSpectrogramCount(4);
        Net.Configure(CaptureSettingsOf(State));
        Analysis.Configure(State, Net);
        Capture.SetCount(2);
    }
    void Feed(int Blocks, bool Monitor, bool RawSpectrogram, bool Bicoherence = false, bool CrossSpectrum = false,
              bool Orbital = false) {
        const int n = Net.Settings().InputDataLength;
        for (int b = 0; b < Blocks; ++b) {
            for (int c = 0; c < 2; ++c) {
                TVec& d = Capture.Items(c)->Data();
                d.Size(n, false);
                for (int i = 0; i < n; ++i) d.Values()[i] = Source(Frame + i, c);
            }
            Frame += n;
            Net.ProcessBlock(Capture, {}, {});
            Analysis.ProcessBlock(Net, Monitor, RawSpectrogram, Bicoherence, CrossSpectrum, Orbital);
        }
    }
};

TEST(RecordingAnalysis, HistoriesKeepTheirNewestValuesAndSpectrogramsFollowMonitor) {
    TRig rig;
    // Monitor off: the histories grow and are trimmed, nothing is analysed.
    rig.Feed(3, false, false);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(rig.Analysis.EnvelopeBuffer(c).Data().Length(), 40) << c;  // 16 envelope values a block
        EXPECT_EQ(rig.Analysis.EnergyBuffer(c).Data().Length(), 32) << c;
        EXPECT_EQ(rig.Analysis.EnvelopeSpectrogram(c).Count(), 0);
        EXPECT_EQ(rig.Analysis.EnergySpectrogram(c).Count(), 0);
        EXPECT_EQ(rig.Analysis.RawSpectrogram(c).Count(), 0);
    }
    // The energy history holds the newest values: the network's last block's at its end.
    const std::vector<TSample>& last = rig.Net.EnergyBlock(0);
    const TVec& energy = rig.Analysis.EnergyBuffer(0).Data();
    ASSERT_EQ(last.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(energy.Values()[16 + i], last[size_t(i)]) << i;
    // Monitor on: once full, one spectrum a block, kept to the spectrogram's count.
    rig.Feed(6, true, false);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(rig.Analysis.EnvelopeBuffer(c).Data().Length(), 40);
        EXPECT_EQ(rig.Analysis.EnvelopeSpectrogram(c).Count(), 4);
        EXPECT_EQ(rig.Analysis.EnergySpectrogram(c).Count(), 6);
        EXPECT_GT(rig.Analysis.EnvelopeSpectrum(c).Amplt().Length(), 0);
        EXPECT_DOUBLE_EQ(rig.Analysis.EnergySpectrogram(c).SpectralSamplingFrequency(), 48000.0 / 32768);
    }
    rig.Analysis.ClearBuffers();
    EXPECT_EQ(rig.Analysis.EnvelopeBuffer(0).Data().Length(), 0);
    EXPECT_EQ(rig.Analysis.EnergyBuffer(1).Data().Length(), 0);
}

TEST(RecordingAnalysis, TheEnergySpectrogramTakesASpectrumPerStatisticsBufferFill) {
    // At 8000 Hz a block of 4096 samples holds 16 energy frames of 256 and the statistics
    // buffers hold 4096 / 512 = 8 values: two fills a block, at 8000 / 2048 = 3.90625 per
    // second. The history of 32 values is full after the fourth fill; from then on each
    // fill gives a spectrum (with Monitor). At 48000 Hz a block is one fill.
    struct TCase {
        float Fs;
        int Blocks, Spectra, Spectrum;
        double Rate;
    };
    for (const TCase& k : {TCase{8000, 4, 5, 8, 8000.0 / 2048}, TCase{48000, 4, 3, 4, 48000.0 / 32768}}) {
        SCOPED_TRACE(k.Fs);
        TRig rig(15, false, false, 900, 1100, k.Fs);
        rig.Feed(k.Blocks, true, false);
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(rig.Analysis.EnergyBuffer(c).Data().Length(), 32) << c;
            EXPECT_EQ(rig.Analysis.EnergySpectrum(c).UpdateCount(), uint64_t(k.Spectrum)) << c;
            EXPECT_EQ(rig.Analysis.EnergySpectrogram(c).Count(), k.Spectra) << c;
            EXPECT_DOUBLE_EQ(rig.Analysis.EnergySpectrogram(c).SpectralSamplingFrequency(), k.Rate) << c;
        }
    }
}

TEST(RecordingAnalysis, AConfigurationKeepsTheHistoriesOfItsRate) {
    // The settings applied again (as the settings dialog does between runs) keep each
    // channel's envelope and energy history, and its analysers; the spectrograms start
    // again. Another processing rate gives values of another rate: those histories start
    // empty.
    TRig rig;
    rig.Feed(3, true, false);
    const TSpectrumAnalyzer* analyser = &rig.Analysis.EnvelopeSpectrum(0);
    const auto values = [](const TSignal& S) {
        return std::vector<double>(S.Data().Values(), S.Data().Values() + S.Data().Length());
    };
    const std::vector<double> before = values(rig.Analysis.EnvelopeBuffer(0));
    ASSERT_EQ(before.size(), 40u);
    rig.Net.Configure(CaptureSettingsOf(rig.State));
    rig.Analysis.Configure(rig.State, rig.Net);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(rig.Analysis.EnvelopeBuffer(c).Data().Length(), 40) << c;
        EXPECT_EQ(rig.Analysis.EnergyBuffer(c).Data().Length(), 32) << c;
        EXPECT_EQ(rig.Analysis.EnvelopeSpectrogram(c).Count(), 0) << c;
        EXPECT_EQ(rig.Analysis.EnergySpectrogram(c).Count(), 0) << c;
    }
    EXPECT_EQ(&rig.Analysis.EnvelopeSpectrum(0), analyser);
    EXPECT_EQ(values(rig.Analysis.EnvelopeBuffer(0)), before);
    // A full history: the next block's spectrum reaches the spectrogram at once.
    rig.Feed(1, true, false);
    EXPECT_EQ(rig.Analysis.EnvelopeSpectrogram(0).Count(), 1);
    rig.State.SetSamplingFrequency(44100);
    rig.Net.Configure(CaptureSettingsOf(rig.State));
    rig.Analysis.Configure(rig.State, rig.Net);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(rig.Analysis.EnvelopeBuffer(c).Data().Length(), 0) << c;
        EXPECT_EQ(rig.Analysis.EnergyBuffer(c).Data().Length(), 0) << c;
        EXPECT_DOUBLE_EQ(rig.Analysis.EnvelopeBuffer(c).SamplingFrequency(), 44100.0 / 2048) << c;
    }
}

TEST(RecordingAnalysis, RawSpectrogramFramesAreWindowedPaddedAndTransformed) {
    // Frames of 1024 samples start every step, across blocks: a step shorter than the
    // frame overlaps them, a longer one passes over samples (into the next block too).
    struct TCase {
        float StepMs;
        int Blocks, Frames;
    };
    for (const TCase& k : {TCase{15, 1, (32768 - 1024) / 720 + 1}, TCase{15, 2, (65536 - 1024) / 720 + 1},
                           TCase{50, 1, (32768 - 1024) / 2400 + 1}, TCase{50, 3, (98304 - 1024) / 2400 + 1},
                           TCase{1000, 3, (98304 - 1024) / 48000 + 1}}) {
        // With Monitor off the frames are taken all the same: the spectrogram has no gaps.
        for (const bool monitor : {true, false}) {
            TRig rig(k.StepMs);
            rig.Feed(k.Blocks, monitor, true);
            EXPECT_EQ(rig.Analysis.RawSpectrogram(1).Count(), k.Frames) << k.StepMs << " " << k.Blocks << " " << monitor;
            EXPECT_DOUBLE_EQ(rig.Analysis.RawSpectrogram(1).SpectralSamplingFrequency(), 1000.0 / k.StepMs);
        }
    }
    TRig rig;
    rig.Feed(1, true, true);
    TSpectrogram& gram = rig.Analysis.RawSpectrogram(0);
    const double tol = TPrecisionTraits::Single ? 2e-5 : 1e-9;
    for (const OracleRow& row : OracleRowsOfKind("apps/tallowin/recorder_journey.txt", "rawframe")) {
        const int frame = int(row.values[0]) / 720;
        SCOPED_TRACE(frame);
        const TStaticSpectrumAnalyzer* s = gram.Spectrum(frame);
        const TVec& a = s->Amplt();
        ASSERT_EQ(a.Length(), 1024);
        const auto [peak, sum] = PeakAndSum(a);
        EXPECT_EQ(peak, int(row.values[1]));
        EXPECT_NEAR(a.Values()[peak], row.values[2], tol * 10);
        EXPECT_NEAR(sum, row.values[3], tol * 100);
    }
}

TEST(RecordingAnalysis, RawSpectraFollowTheFetchedSamples) {
    // Without zoom the fetched samples are analysed as they are; with the zoom band
    // 900 .. 1100 Hz the demodulator moves channel 0's 1 kHz tone to 100 Hz at 400 Hz, and
    // the last RawBufferLength of its samples are analysed (channel 1's 440 Hz lies outside
    // the band: nothing stands out there but what the filters let through).
    for (const bool zoom : {false, true}) {
        SCOPED_TRACE(zoom);
        TRig rig(15, zoom);
        TSignalList& raw = rig.Analysis.RawSignals();
        ASSERT_EQ(raw.Count(), 2);
        // Zoomed: 48000 samples give 400 at the band's rate; with the filters' delay the
        // power of two above is 65536.
        EXPECT_EQ(rig.Analysis.RawLength(), zoom ? 65536 : 400);
        for (int c = 0; c < 2; ++c) {
            TVec& d = raw.Items(c)->Data();
            d.Size(rig.Analysis.RawLength(), false);
            for (int i = 0; i < d.Length(); ++i) d.Values()[i] = Fixture(i, c);
        }
        rig.Analysis.UpdateRawSpectra();
        const TSpectrumAnalyzer& s = rig.Analysis.RawSpectrum(0);
        ASSERT_GT(s.Amplt().Length(), 0);
        EXPECT_DOUBLE_EQ(s.SamplingFrequency(), zoom ? 400 : 48000);
        EXPECT_NEAR(PeakFrequency(s), zoom ? 100 : 1000, s.SamplingFrequency() / (2.0 * s.Length()));
        if (!zoom) {
            const TSpectrumAnalyzer& s1 = rig.Analysis.RawSpectrum(1);
            EXPECT_NEAR(PeakFrequency(s1), 440, 48000.0 / (2.0 * s1.Length()));
        }
    }
}

TEST(RecordingAnalysis, TheDisplaysFetchNoMoreThanTheCaptureKeeps) {
    // Settings applied while the capture runs with a history of 6000 samples: a raw buffer
    // longer than that (with or without the zoom band) is fetched at 6000, one shorter
    // whole. A fetch beyond the history would be refused on every display tick.
    struct TCase {
        bool Zoom;
        int RawBufferLength, RawLength;
    };
    for (const TCase& k : {TCase{false, 10000, 6000}, TCase{false, 5000, 5000}, TCase{true, 400, 6000}}) {
        SCOPED_TRACE(testing::Message() << k.Zoom << " " << k.RawBufferLength);
        TRig rig(15, k.Zoom);
        rig.State.SetRawBufferLength(k.RawBufferLength);
        rig.Analysis.ApplySettings(rig.State, rig.Net, 6000);
        EXPECT_EQ(rig.Analysis.RawLength(), k.RawLength);
    }
}

TEST(RecordingAnalysis, CrossSpectrumReadsChannelZeroAsInputAndChannelOneAsOutput) {
    // Channel 1 is channel 0's 1 kHz tone delayed by Delay samples: the cross spectrum's
    // strongest line sits at the tone (zoomed: at 100 Hz of the band's 400 Hz rate) with
    // the output's phase against the input's, -2 pi 1000 Delay / 48000 (the conj(X) Y
    // convention of scipy.signal.csd). Channels wired the other way round flip the sign.
    // At the extended resolution the blocks feed it from each channel's continuous band
    // while the cross-spectrum display is up, and the raw spectra are not taken meanwhile.
    struct TCase {
        bool Zoom, Extended;
        int Delay;
        double Phase;
    };
    const TCase cases[] = {{false, false, 0, 0},         {false, false, 12, -M_PI / 2}, {false, false, 6, -M_PI / 4},
                           {true, false, 12, -M_PI / 2}, {true, false, 6, -M_PI / 4},   {true, true, 12, -M_PI / 2},
                           {true, true, 6, -M_PI / 4},   {true, true, 0, 0}};
    for (const TCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.Zoom << " " << k.Extended << " " << k.Delay);
        TRig rig(15, k.Zoom, k.Extended);
        const auto delayed = [&](int64_t I, int C) { return Fixture(I - (C == 1 ? k.Delay : 0), 0); };
        if (k.Extended) {
            rig.Source = delayed;
            rig.Feed(4, true, false, false, true);
            EXPECT_EQ(rig.Analysis.RawSpectrum(0).UpdateCount(), 0u);
        } else {
            TSignalList& raw = rig.Analysis.RawSignals();
            for (int c = 0; c < 2; ++c) {
                TVec& d = raw.Items(c)->Data();
                d.Size(rig.Analysis.RawLength(), false);
                for (int i = 0; i < d.Length(); ++i) d.Values()[i] = delayed(i, c);
            }
            rig.Analysis.UpdateCrossSpectrum();
        }
        const TCrossSpectrumAnalyzer& x = rig.Analysis.CrossSpectrum();
        EXPECT_DOUBLE_EQ(x.SamplingFrequency(), k.Zoom ? 400 : 48000);
        const TVec& cs = x.ComplexSpectrum();
        ASSERT_GT(cs.Length(), 1);
        auto mag = [&](int i) { return std::hypot(double(cs.CValues()[i].Re), double(cs.CValues()[i].Im)); };
        int peak = 0;
        for (int i = 1; i < cs.Length(); ++i)
            if (mag(i) > mag(peak)) peak = i;
        const double bin = x.SamplingFrequency() / (2.0 * (cs.Length() - 1));
        EXPECT_NEAR(peak * bin, k.Zoom ? 100 : 1000, 2 * bin);
        EXPECT_NEAR(std::atan2(double(cs.CValues()[peak].Im), double(cs.CValues()[peak].Re)), k.Phase, 0.05);
    }
}

TEST(RecordingAnalysis, DebugLinesDescribeTheBlock) {
    // The envelope history (16 values a block at 23.4375 per second) is full at 40 after
    // three blocks; only then, and only with Monitor, does the envelope spectrogram update.
    struct TCase {
        int Blocks;
        bool Monitor;
        const char* Length;
        bool Updated;
    };
    for (const TCase& k : {TCase{1, true, "16", false}, TCase{3, false, "40", false}, TCase{3, true, "40", true}}) {
        SCOPED_TRACE(testing::Message() << k.Blocks << " " << k.Monitor);
        TRig rig;
        rig.Feed(k.Blocks, k.Monitor, false);
        std::vector<std::string> expected = {"Time delta = 12.3ms",
                                             "State.EnvelopeBufferLength = 40",
                                             std::string("EnvBufferList[0].Length = ") + k.Length,
                                             "EnvBufferList[0].SamplingFrequency = 23.4375",
                                             "SignalCoreIn.ExtendedBufferTime = 1000ms",
                                             "SignalCoreIn.InputDataLength = 32768"};
        if (k.Updated) expected.push_back("EnvSpectrogramList.Update called!");
        EXPECT_EQ(rig.Analysis.DebugLines(12.34, 1000, 32768, k.Monitor), expected);
    }
}

TEST(RecordingAnalysis, BispectraTakeTheRawStreamsFramesWhileBicoherenceIsShown) {
    // The raw spectrogram's frames (1024 samples every 15 ms) go to each channel's
    // bispectrum instead: one average per frame, with or without Monitor, and the raw
    // spectrogram takes nothing meanwhile. Channel 0's analyser sees its 1 kHz tone.
    struct TCase {
        int Blocks;
        bool Monitor;
        uint32_t Averaged;
    };
    for (const TCase& k : {TCase{1, false, (32768 - 1024) / 720 + 1}, TCase{1, true, (32768 - 1024) / 720 + 1},
                           TCase{2, true, (65536 - 1024) / 720 + 1}}) {
        SCOPED_TRACE(testing::Message() << k.Blocks << " " << k.Monitor);
        TRig rig;
        rig.Feed(k.Blocks, k.Monitor, false, true);
        TBiSpectrumAnalyzerList& list = rig.Analysis.BiSpectrumAnalyzerList();
        ASSERT_EQ(list.Count(), 2);
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(list.Items(c)->Stats().Averaged(), k.Averaged) << c;
            EXPECT_EQ(rig.Analysis.RawSpectrogram(c).Count(), 0);
        }
        const TBiSpectrumAnalyzer& bi = *list.Items(0);
        EXPECT_DOUBLE_EQ(bi.SamplingFrequency(), 48000);
        EXPECT_EQ(bi.Input()->Data().Length(), 1024);
        // The last frame the analyser read is the fixture's, where the framing says it starts.
        const int64_t start = int64_t(k.Averaged - 1) * 720;
        for (int i = 0; i < 1024; i += 97) EXPECT_EQ(bi.Input()->Data().Values()[i], Fixture(start + i, 0)) << i;
    }
}

TEST(RecordingAnalysis, ZoomedRawSpectrogramFramesTheBandOfTheWholeStream) {
    // With the zoom on, the frames are cut from the continuously demodulated band at twice
    // its width, a frame every Trunc(step x that rate) band samples. Channel 0's 1 kHz tone
    // then lies at 1000 - start Hz of the band; its windowed, padded frame matches the numpy
    // table over every phase the demodulator's filters could give it, and the spectrum's
    // band start puts its peak back at 1 kHz.
    for (const OracleRow& row : OracleRowsOfKind("apps/tallowin/recorder_zoom.txt", "zoomframe")) {
        const double start = row.values[0], stop = row.values[1], tone = row.values[2];
        SCOPED_TRACE(testing::Message() << start << " .. " << stop);
        TRig rig(15, true, false, float(start), float(stop));
        const int blocks = 8;
        rig.Feed(blocks, true, true);
        const double rate = 2 * (stop - start);
        const double bandSamples = blocks * 32768.0 * rate / 48000;
        const int stride = int(std::trunc(0.015 * rate));
        TSpectrogram& gram = rig.Analysis.RawSpectrogram(0);
        EXPECT_NEAR(gram.Count(), (bandSamples - 1024) / stride + 1, 1.5);
        EXPECT_DOUBLE_EQ(gram.SpectralSamplingFrequency(), 1000.0 / 15);
        ASSERT_GT(gram.Count(), 0);
        const TStaticSpectrumAnalyzer* s = gram.Spectrum(gram.Count() - 1);
        const TVec& a = s->Amplt();
        ASSERT_EQ(a.Length(), 1024);
        EXPECT_DOUBLE_EQ(s->SamplingFrequency(), rate);
        EXPECT_DOUBLE_EQ(s->BandWidthL(), start);
        const auto [peak, sum] = PeakAndSum(a);
        EXPECT_EQ(peak, int(row.values[4]));
        EXPECT_NEAR(s->BandWidthL() + peak * s->HzRes(), tone, s->HzRes() / 2);
        // The filters' ripple and the 16-bit fixture's noise in the band stay far below these.
        EXPECT_GE(a.Values()[peak], row.values[5] - 1e-4);
        EXPECT_LE(a.Values()[peak], row.values[6] + 1e-4);
        EXPECT_GE(sum, row.values[7] - 2e-3);
        EXPECT_LE(sum, row.values[8] + 2e-3);
    }
}

TEST(RecordingAnalysis, ExtendedZoomFeedsTheRawDisplaysFromTheBlocks) {
    // At the extended resolution the raw displays show a scrolling window of the newest
    // RawBufferLength band samples; the raw spectra follow it once per block with Monitor,
    // and the display ticks change nothing. Channel 0's 1 kHz tone sits at 100 Hz of the
    // 900 .. 1100 Hz band's 400 Hz; channel 1's 440 Hz lies outside the band.
    TRig rig(15, true, true);
    EXPECT_TRUE(rig.Analysis.BlocksFeedRawDisplays());
    for (int c = 0; c < 2; ++c) EXPECT_EQ(&rig.Analysis.RawDisplaySignal(c), &rig.Analysis.ExtendedBuffer(c));
    rig.Feed(3, true, false);
    const TSignal& window = rig.Analysis.ExtendedBuffer(0);
    EXPECT_EQ(window.Data().Length(), 400);
    EXPECT_DOUBLE_EQ(window.SamplingFrequency(), 400);
    EXPECT_DOUBLE_EQ(window.BandWidthL(), 900);
    const TSpectrumAnalyzer& s0 = rig.Analysis.RawSpectrum(0);
    ASSERT_GT(s0.Amplt().Length(), 0);
    EXPECT_DOUBLE_EQ(s0.SamplingFrequency(), 400);
    EXPECT_NEAR(PeakFrequency(s0), 100, 400 / (2.0 * s0.Length()));
    const TSpectrumAnalyzer& s1 = rig.Analysis.RawSpectrum(1);
    EXPECT_LT(s1.Amplt().Max(), 1e-3 * s0.Amplt().Max());
    // The window joins the blocks' band samples without a seam: the tone's period (4
    // samples at 400 Hz) repeats across it.
    const TSample* w = window.Data().Values();
    for (int i = 4; i < 400; ++i) EXPECT_NEAR(w[i], w[i - 4], 1e-3) << i;
    // A display tick with other samples leaves the spectra.
    TVec before;
    before.Copy(s0.Amplt());
    TSignalList& raw = rig.Analysis.RawSignals();
    for (int c = 0; c < 2; ++c) {
        raw.Items(c)->Data().Size(rig.Analysis.RawLength(), false);
        raw.Items(c)->Data().SetZero();
    }
    const uint64_t updates = s0.UpdateCount();
    rig.Analysis.UpdateRawSpectra();
    rig.Analysis.UpdateCrossSpectrum();
    rig.Analysis.UpdateZoomBands();
    EXPECT_EQ(s0.UpdateCount(), updates);
    ASSERT_EQ(s0.Amplt().Length(), before.Length());
    for (int i = 0; i < before.Length(); ++i) EXPECT_EQ(s0.Amplt().Values()[i], before.Values()[i]) << i;
    EXPECT_EQ(rig.Analysis.CrossSpectrum().ComplexSpectrum().Length(), 0);
    // Blocks without Monitor go on feeding the window and the spectra, telling nothing
    // that draws; with Monitor they tell.
    int told = 0;
    rig.Analysis.RawSpectrum(0).SetOnNotifyUpdate([&](TObject*) { ++told; });
    rig.Feed(1, false, false);
    EXPECT_EQ(s0.UpdateCount(), updates + 1);
    EXPECT_EQ(told, 0);
    rig.Feed(1, true, false);
    EXPECT_EQ(s0.UpdateCount(), updates + 2);
    EXPECT_EQ(told, 1);
    // Under the orbital display the blocks move the band's window alone: the spectra keep
    // what they showed.
    const uint64_t windowUpdates = window.UpdateCount(), s1Updates = s1.UpdateCount();
    rig.Feed(2, true, false, false, false, true);
    EXPECT_EQ(window.UpdateCount(), windowUpdates + 2);
    EXPECT_EQ(s0.UpdateCount(), updates + 2);
    EXPECT_EQ(s1.UpdateCount(), s1Updates);
    // Without the extended resolution the ticks feed them, and the window stays unused.
    TRig plain(15, true, false);
    EXPECT_FALSE(plain.Analysis.BlocksFeedRawDisplays());
    EXPECT_NE(&plain.Analysis.RawDisplaySignal(0), &plain.Analysis.ExtendedBuffer(0));
    plain.Feed(3, true, false);
    EXPECT_EQ(plain.Analysis.ExtendedBuffer(0).UpdateCount(), 0u);
    EXPECT_EQ(plain.Analysis.RawSpectrum(0).UpdateCount(), 0u);
}

TEST(RecordingAnalysis, FramesStartAfreshAfterTheStreamWasNotRead) {
    // A frame every 50 ms (2400 samples) passes 832 samples into the next block. After a
    // block in which no display read the stream, or one the capture dropped, framing starts
    // at the next block's first sample: no frame joins samples from both sides of the gap or
    // skips into the new ones.
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "not read");
        TRig rig(50);
        rig.Feed(1, true, false, true);
        if (dropped) {
            rig.Frame += 32768;
            rig.Analysis.StreamGap();
        } else {
            rig.Feed(1, true, false, false);
        }
        rig.Feed(1, true, false, true);
        const int perBlock = (32768 - 1024) / 2400 + 1;
        const TBiSpectrumAnalyzer& bi = *rig.Analysis.BiSpectrumAnalyzerList().Items(0);
        EXPECT_EQ(bi.Stats().Averaged(), uint32_t(2 * perBlock));
        const int64_t start = 2 * 32768 + int64_t(perBlock - 1) * 2400;
        for (int i = 0; i < 1024; i += 97) EXPECT_EQ(bi.Input()->Data().Values()[i], Fixture(start + i, 0)) << i;
    }
    // At the extended zoom resolution the band keeps flowing into the raw spectra between
    // the two bicoherence stretches; the framing still starts again after them, so both
    // stretches give the same number of frames (a frame needs about four blocks of band).
    TRig zoomed(50, true, true);
    zoomed.Feed(5, true, false, true);
    const uint32_t first = zoomed.Analysis.BiSpectrumAnalyzerList().Items(0)->Stats().Averaged();
    EXPECT_GT(first, 0u);
    zoomed.Feed(1, true, false);
    zoomed.Feed(5, true, false, true);
    EXPECT_EQ(zoomed.Analysis.BiSpectrumAnalyzerList().Items(0)->Stats().Averaged(), 2 * first);
}

}  // namespace test_recording_analysis
}  // namespace
