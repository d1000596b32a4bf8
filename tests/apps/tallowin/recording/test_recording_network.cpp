// The recorder's file road on synthetic blocks: the raw file holds the blocks as captured,
// the envelope and energy files their calibrated statistics, the clipping check sees raw
// values, the level check the overview's, and settings the network cannot run are refused
// before anything changes.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "apps/tallowin/recorder/browse_buffer.h"
#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recorder/saturation_warning.h"
#include "apps/tallowin/recording/recording_network.h"
#include "dsp/pipeline/lists.h"
#include "numeric/core/errors.h"
#include "tests/apps/tallowin/recording/recording_file_support.h"

namespace {
namespace test_recording_network {

double Sine(double Amplitude, double F, int64_t I) { return Amplitude * std::sin(2 * M_PI * F * double(I) / 48000); }

struct TRig {
    QTemporaryDir Dir;
    TRecordingNetwork Net;
    TSignalList Capture{nullptr};
    int64_t Frame = 0;

    std::string Path(const std::string& Name) const { return Dir.path().toStdString() + "/" + Name; }
    void Start() {
        TCaptureSettings s;
        Net.Configure(s);
        Capture.SetCount(2);
        Net.Open(Path("Default.wav"), Path("Default-envelope.dat"), Path("Default-energy.dat"), true, true, true);
    }
    // Blocks of the two-tone fixture (channel 0 A0 at 1 kHz, channel 1 A1 at 440 Hz).
    void Feed(int Blocks, double A0, double A1, const std::vector<TSample>& Scales = {}) {
        const int n = Net.Settings().InputDataLength;
        for (int b = 0; b < Blocks; ++b) {
            for (int c = 0; c < 2; ++c) {
                TVec& d = Capture.Items(c)->Data();
                d.Size(n, false);
                for (int i = 0; i < n; ++i)
                    d.Values()[i] = TSample(c == 0 ? Sine(A0, 1000, Frame + i) : Sine(A1, 440, Frame + i));
            }
            Frame += n;
            Net.ProcessBlock(Capture, Scales, {});
        }
    }
};

TEST(RecordingNetwork, FilesHoldTheBlocksTheirEnvelopeAndEnergy) {
    for (const TSample scale : {TSample(1), TSample(2)}) {
        SCOPED_TRACE(scale);
        TRig rig;
        rig.Start();
        rig.Feed(8, 0.5, 0.25, {scale, scale});
        rig.Net.Close();
        int channels = 0;
        const std::vector<double> raw = ReadAllValues(rig.Path("Default.wav"), channels);
        ASSERT_EQ(channels, 2);
        ASSERT_EQ(raw.size(), size_t(2 * rig.Frame));
        // The raw file is never calibrated.
        for (int64_t i = 0; i < rig.Frame; i += 997) {
            EXPECT_EQ(raw[size_t(2 * i)], double(float(Sine(0.5, 1000, i)))) << i;  // stored as floats
            EXPECT_EQ(raw[size_t(2 * i + 1)], double(float(Sine(0.25, 440, i)))) << i;
        }
        const std::vector<double> env = ReadAllValues(rig.Path("Default-envelope.dat"), channels);
        ASSERT_EQ(channels, 2);
        ASSERT_EQ(env.size(), size_t(2 * (rig.Frame / 2048)));
        // The decimator's anti-alias stages delay the envelope by about 1.5 s at this factor:
        // it is settled from 2.4 s (value 56) on.
        ASSERT_GT(env.size() / 2, size_t(60));
        for (size_t k = 56; k < env.size() / 2; ++k) {
            EXPECT_NEAR(env[2 * k], scale * 0.5 * 2 / M_PI, 1e-3 * scale) << k;
            EXPECT_NEAR(env[2 * k + 1], scale * 0.25 * 2 / M_PI, 1e-3 * scale) << k;
        }
        const std::vector<double> energy = ReadAllValues(rig.Path("Default-energy.dat"), channels);
        ASSERT_EQ(energy.size(), size_t(2 * (rig.Frame / 2048)));
        for (size_t k = 0; k < energy.size() / 2; ++k) {
            double s0 = 0, s1 = 0;
            for (int64_t i = int64_t(k) * 2048; i < int64_t(k + 1) * 2048; ++i) {
                s0 += std::pow(double(scale * TSample(Sine(0.5, 1000, i))), 2);
                s1 += std::pow(double(scale * TSample(Sine(0.25, 440, i))), 2);
            }
            EXPECT_NEAR(energy[2 * k], std::sqrt(s0 / 2048), 2e-6 * scale) << k;
            EXPECT_NEAR(energy[2 * k + 1], std::sqrt(s1 / 2048), 2e-6 * scale) << k;
        }
        // A scale of two makes the signal neither clip nor too quiet.
        EXPECT_FALSE(rig.Net.Monitor(0).Clipped());
        EXPECT_EQ(rig.Net.QuietChannel(), -1);
    }
}

TEST(RecordingNetwork, AnImpulsesEnvelopePeaksAfterTheFiltersDelayInTheBlockThatHoldsIt) {
    TRig rig;
    rig.Start();
    const int n = rig.Net.Settings().InputDataLength, factor = rig.Net.DecimationFactor();
    const double delay = rig.Net.EnvelopeDelay() * 48000 / factor;  // in envelope values
    // About 1.6 s at 48 kHz: 37 values, more than two blocks.
    EXPECT_NEAR(delay, 37, 0.5);
    // Impulses at the end of a block, inside one, and just after a decimation frame begins.
    const std::vector<int64_t> at = {3 * int64_t(n) - 1, 8 * int64_t(n) + 9000, 13 * int64_t(n) + 2048 * 5 + 1};
    std::vector<double> env;
    for (int b = 0; b < 18; ++b) {
        for (int c = 0; c < 2; ++c) {
            TVec& d = rig.Capture.Items(c)->Data();
            d.Size(n, false);
            d.SetZero();
            for (int64_t t : at)
                if (t >= rig.Frame && t < rig.Frame + n) d.Values()[t - rig.Frame] = TSample(0.9);
        }
        rig.Frame += n;
        rig.Net.ProcessBlock(rig.Capture, {}, {});
        // Each block brings its own envelope values, nothing held back for later.
        ASSERT_EQ(rig.Net.EnvelopeBlock(0).Length(), n / factor);
        for (int i = 0; i < n / factor; ++i) env.push_back(rig.Net.EnvelopeBlock(0).Values()[i]);
    }
    for (int64_t t : at) {
        // Envelope value k stands for the frame k x factor: the peak is the filters' delay on.
        const double expected = double(t) / factor + delay;
        size_t peak = size_t(t / factor);
        for (size_t k = peak; k < size_t(expected) + 8; ++k)
            if (env[k] > env[peak]) peak = k;
        EXPECT_NEAR(double(peak), expected, 1) << t;
    }
}

TEST(RecordingNetwork, LevelCheckWarnsForASignalQuietOnEitherSide) {
    struct TCase {
        const char* Name;
        std::function<double(int64_t, int)> Value;  // sample i of channel c
        TSample Scale;
        int Quiet;
    };
    const auto sines = [](double A0, double A1) {
        return [=](int64_t I, int C) { return C == 0 ? Sine(A0, 1000, I) : Sine(A1, 440, I); };
    };
    const TCase cases[] = {
        {"channel 0 at 1/40", sines(0.99 / 40, 0.5), 1, 0},
        {"channel 1 at 1/40", sines(0.5, 0.99 / 40), 1, 1},
        {"both loud", sines(0.5, 0.25), 1, -1},
        // Its minimum 0 lies more than 32 times inside the lower limit.
        {"positive only", [](int64_t I, int) { return 0.9 * double(I % 100) / 99.0; }, 1, 0},
        {"negative only", [](int64_t I, int) { return -0.9 * double(I % 100) / 99.0; }, 1, 0},
        // The overview holds the calibrated signal: a slot's scale of 1/50 makes 0.5 quiet.
        {"calibrated to 1/50", sines(0.5, 0.25), TSample(0.02), 0},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TRig rig;
        EXPECT_EQ(rig.Net.QuietChannel(), -1);  // nothing recorded
        rig.Start();
        const int n = rig.Net.Settings().InputDataLength;
        for (int c = 0; c < 2; ++c) {
            TVec& d = rig.Capture.Items(c)->Data();
            d.Size(n, false);
            for (int i = 0; i < n; ++i) d.Values()[i] = TSample(k.Value(i, c));
        }
        rig.Net.ProcessBlock(rig.Capture, {k.Scale, k.Scale}, {});
        EXPECT_EQ(rig.Net.QuietChannel(), k.Quiet);
    }
    // Long after the overview went over to pairs it still holds channel 0's early peak.
    TRig rig;
    rig.Start();
    rig.Feed(1, 0.5, 0.01);
    rig.Feed(44, 0.01, 0.01);
    ASSERT_EQ(rig.Net.Overview(0).OverviewLevel(), 2);
    EXPECT_EQ(rig.Net.QuietChannel(), 1);
}

TEST(RecordingNetwork, AWriterThatFailsEndsTheRunOnce) {
    TRig rig;
    TCaptureSettings s;
    rig.Net.Configure(s);
    rig.Capture.SetCount(2);
    EXPECT_THROW(rig.Net.Open(rig.Path("missing/Default.wav"), rig.Path("e.dat"), rig.Path("n.dat"), true, true, true),
                 Exception);
    EXPECT_FALSE(rig.Net.IsOpen());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(rig.Path("e.dat"))));
}

TEST(RecordingNetwork, DerivedLengthsAndTexts) {
    struct TRate {
        double Fs;
        int Block, Factor, Frame, Stats;
    };
    for (const TRate& k : {TRate{48000, 32768, 2048, 2048, 16}, TRate{44100, 16384, 2048, 2048, 8}}) {
        EXPECT_EQ(RecorderBlockLength(k.Fs), k.Block) << k.Fs;
        EXPECT_EQ(RecorderDecimationFactor(k.Fs), k.Factor) << k.Fs;
        EXPECT_EQ(RecorderEnergyFrame(k.Fs), k.Frame) << k.Fs;
        EXPECT_EQ(RecorderBlockLength(k.Fs) / RecorderDecimationFactor(k.Fs), k.Stats) << k.Fs;
    }
    // The capture keeps five extended-buffer times: 1000 ms keep 240000 samples at 48 kHz;
    // a fetch beyond that lengthens the time, up to 5000 ms (1200000 samples).
    struct TFetch {
        int Samples;
        double Fs;
        int Ms;
    };
    for (const TFetch& k : {TFetch{16384, 48000, 1000}, TFetch{240000, 48000, 1000}, TFetch{240001, 48000, 1001},
                            TFetch{262144, 48000, 1093}, TFetch{262144, 44100, 1189}, TFetch{1200000, 48000, 5000},
                            TFetch{4194304, 48000, 5000}}) {
        SCOPED_TRACE(testing::Message() << k.Samples << " at " << k.Fs);
        EXPECT_EQ(RecorderExtendedBufferTime(k.Samples, k.Fs), k.Ms);
        // What a fetch can get is always held.
        EXPECT_GE(5.0 * RecorderExtendedBufferTime(k.Samples, k.Fs) / 1000 * k.Fs,
                  std::min(k.Samples, RecorderLongestMonitorFetch(k.Fs)));
    }
    EXPECT_EQ(RecorderLongestMonitorFetch(48000), 1200000);
    EXPECT_EQ(FormatRecordingStatus(5242880, 3725.5), "01:02:05, Size = 5.000MB");
    EXPECT_EQ(FormatRecordingStatus(int64_t(5) << 32, 100 * 3600.0), "100:00:00, Size = 20480.000MB");
    TSignalSaturationWarning m(nullptr);
    m.SetPrecisionBits(SaturationPrecisionBits(prSmallInt));
    EXPECT_FLOAT_EQ(m.UpperLimit(), 32440.32f);
    EXPECT_FLOAT_EQ(m.LowerLimit(), -32439.32f);
    const std::pair<TPrecision, int> bits[] = {{prDouble, 0}, {prSingle, 0}, {prInteger, 32}, {prSmallInt, 16},
                                               {prShortInt, 8}, {prInt24, 24}};
    for (const auto& [p, b] : bits) EXPECT_EQ(SaturationPrecisionBits(p), b);
    EXPECT_THROW(SaturationPrecisionBits(prALaw), EKorvaneException);
}

TEST(RecordingNetwork, SettingsItCannotRunAreRefused) {
    struct TCase {
        const char* What;
        void (*Spoil)(TRecorderAppState&);
    };
    const TCase cases[] = {
        {"rate 0", [](TRecorderAppState& s) { s.SetSamplingFrequency(0); }},
        {"rate NaN", [](TRecorderAppState& s) { s.SetSamplingFrequency(NAN); }},
        {"channels 9", [](TRecorderAppState& s) { s.SetChannelCount(9); }},
        {"zoom of no width", [](TRecorderAppState& s) { s.SetZoomSpectrumStop(s.ZoomSpectrumStart()); }},
        {"zoom past Nyquist", [](TRecorderAppState& s) { s.SetZoomSpectrumStop(24001); }},
        {"dynamics a-law", [](TRecorderAppState& s) { s.SetDynamics(prALaw); }},
        {"raw buffer 0", [](TRecorderAppState& s) { s.SetRawBufferLength(0); }},
        {"energy buffer -1", [](TRecorderAppState& s) { s.SetEnergyBufferLength(-1); }},
        {"window 0", [](TRecorderAppState& s) { s.SetSpectrogramWindowLength(0); }},
    };
    TRecorderAppState good(nullptr);
    EXPECT_NO_THROW(CheckRecorderSettings(good));
    for (const TCase& k : cases) {
        TRecorderAppState s(nullptr);
        k.Spoil(s);
        EXPECT_THROW(CheckRecorderSettings(s), EKorvaneException) << k.What;
    }
}

}  // namespace test_recording_network
}  // namespace
