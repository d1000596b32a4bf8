#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dsp/filters/signal_filter.h"
#include "dsp/processing_lists/processing_lists.h"
#include "signalio/processors/file_filter_jobs.h"
#include "signalio/writer/signal_write.h"
#include "tests/signalio/processors/processor_test_support.h"

namespace {
namespace test_filter_jobs {

using namespace processor_test;

constexpr bool Single = sizeof(TSample) == sizeof(float);
const char* const Table = "filter_expected.txt";

void Fill(TVec& v, const std::vector<double>& V) {
    v.Size(static_cast<int>(V.size()));
    for (size_t i = 0; i < V.size(); ++i) v.Values()[i] = static_cast<TSample>(V[i]);
}

// The filter component run over X in one block.
std::vector<double> FilterOnce(TSignalFilter& F, const std::vector<double>& X) {
    TVec x, y;
    Fill(x, X);
    F.Process(x, y);
    return std::vector<double>(y.Values(), y.Values() + y.Length());
}

// Channel C of an interleaved set of values.
std::vector<double> ChannelOf(const std::vector<double>& Values, int Channels, int C) {
    std::vector<double> x;
    for (size_t i = static_cast<size_t>(C); i < Values.size(); i += static_cast<size_t>(Channels)) x.push_back(Values[i]);
    return x;
}

struct TTone {
    double Amplitude, Hz;
};

// A .dat at Fs whose channel c is the sum of the tones Channels[c] (sines from phase 0),
// each tone's amplitude multiplied by Envelope(t) when given.
std::string ToneFile(const TTempDir& Dir, const std::string& Name, double Fs, int Frames,
                     const std::vector<std::vector<TTone>>& Channels,
                     double (*Envelope)(double Seconds) = nullptr) {
    std::vector<TVec> ch(Channels.size());
    std::vector<const TVec*> ptr;
    for (size_t c = 0; c < Channels.size(); ++c) {
        ch[c].Size(Frames);
        for (int n = 0; n < Frames; ++n) {
            double v = 0;
            for (const TTone& t : Channels[c]) v += t.Amplitude * std::sin(2 * M_PI * t.Hz * n / Fs);
            if (Envelope) v *= Envelope(n / Fs);
            ch[c].Values()[n] = static_cast<TSample>(v);
        }
        ptr.push_back(&ch[c]);
    }
    const std::string file = Dir(Name);
    SaveSignalFile(ptr, file, prDouble, static_cast<TSample>(Fs));
    return file;
}

// Amplitude of the tone at Hz in X[Start, Start + M) sampled at Fs, by least squares with
// its sine and cosine (the window holds whole periods).
double ToneAmplitude(const std::vector<double>& X, double Fs, double Hz, int Start, int M) {
    double s = 0, c = 0;
    for (int n = Start; n < Start + M; ++n) {
        const double w = 2 * M_PI * Hz * n / Fs;
        s += X[n] * std::sin(w);
        c += X[n] * std::cos(w);
    }
    return 2 * std::hypot(s, c) / M;
}

// Frequency of the largest bin of the spectrum of X[Start, Start + M) sampled at Fs.
double PeakFrequency(const std::vector<double>& X, double Fs, int Start, int M) {
    TVec x, spectrum;
    x.Size(M);
    for (int n = 0; n < M; ++n) x.Values()[n] = static_cast<TSample>(X[Start + n]);
    spectrum.FFT(x, true);
    auto power = [&](int k) {
        const TCplx z = spectrum.CValues()[k];
        return double(z.Re) * z.Re + double(z.Im) * z.Im;
    };
    int best = 1;
    for (int k = 1; k < M / 2; ++k)
        if (power(k) > power(best)) best = k;
    return best * Fs / M;
}

void UseTaps(TSignalFilter& F, const std::vector<double>& Taps, TResponseType Response) {
    TVec taps;
    Fill(taps, Taps);
    F.SetTaps(&taps);
    F.SetExternalTaps(true);
    F.SetResponse(Response);
}

void ExpectClose(const std::vector<double>& Got, const std::vector<double>& Want, double Tol, const std::string& Case) {
    ASSERT_EQ(Got.size(), Want.size()) << Case;
    for (size_t i = 0; i < Want.size(); ++i) ASSERT_NEAR(Got[i], Want[i], Tol) << Case << " at " << i;
}

// 1000 stereo frames are read in blocks of 64 frames, the last one of 40: the FIR taps
// of every channel give scipy's lfilter of the whole channel, for the filter job and for
// the cross-correlation job (a filter loaded with the kernel).
TEST(FileDigitalFilter, FirTapsEqualLfilterPerChannel) {
    TTempDir dir;
    for (const std::string name : {"TFileDigitalFilter", "TFileCrossCorrelation"}) {
        const auto job = CreateFileProcessor(name);
        auto* filter = dynamic_cast<TFileDigitalFilter*>(job.get());
        ASSERT_NE(filter, nullptr) << name;
        UseTaps(filter->SignalFilter(), Expected("fir_taps", Table), rstFIR);
        job->SetSourcePrecision(false);
        job->SetPrecision(prDouble);
        RunJob(*job, Fixture("filter_src.wav"), dir(name + ".dat"));
        const TFileValues out = ReadAll(dir(name + ".dat"));
        EXPECT_EQ(out.Channels, 2);
        EXPECT_EQ(out.Fs, 8000);
        ExpectClose(out.Values, Expected("fir_lfilter", Table), Single ? 1e-5 : 1e-12, name);
    }
}

// A single-channel source runs without the demultiplexer and multiplexer: each channel
// of the stereo source, saved alone, gives that channel of lfilter, and the same job then
// filters the stereo source again as before (the chain is wired anew for each source).
TEST(FileDigitalFilter, SingleChannelSourceEqualsItsChannelOfTheStereoRun) {
    TTempDir dir;
    TFileDigitalFilter job;
    UseTaps(job.SignalFilter(), Expected("fir_taps", Table), rstFIR);
    job.SetSourcePrecision(false);
    job.SetPrecision(prDouble);
    const TFileValues stereo = ReadAll(Fixture("filter_src.wav"));
    const std::vector<double> want = Expected("fir_lfilter", Table);
    const double tol = Single ? 1e-5 : 1e-12;
    for (int c = 0; c < 2; ++c) {
        TVec channel;
        Fill(channel, ChannelOf(stereo.Values, 2, c));
        const std::string mono = dir("mono" + std::to_string(c) + ".dat");
        SaveSignalFile({&channel}, mono, prDouble, static_cast<TSample>(stereo.Fs));
        RunJob(job, mono, dir("mono_out.dat"));
        const TFileValues out = ReadAll(dir("mono_out.dat"));
        EXPECT_EQ(out.Channels, 1);
        EXPECT_EQ(out.Fs, stereo.Fs);
        ExpectClose(out.Values, ChannelOf(want, 2, c), tol, "channel " + std::to_string(c));
    }
    RunJob(job, Fixture("filter_src.wav"), dir("stereo_out.dat"));
    const TFileValues again = ReadAll(dir("stereo_out.dat"));
    EXPECT_EQ(again.Channels, 2);
    ExpectClose(again.Values, want, tol, "stereo after mono");
}

// An IIR filter (4th-order Butterworth sections) depends on all of its past: the job
// equals scipy's sosfilt and the same filter run over the whole channel in one block.
// The same object then runs Channel 1 alone from a fresh state.
TEST(FileDigitalFilter, IirStateRunsOnAcrossBlocksAndStartsFreshPerRun) {
    TTempDir dir;
    const std::vector<double>& want = Expected("iir_sosfilt", Table);
    const double tol = Single ? 1e-4 : 1e-10;
    TFileDigitalFilter job;
    UseTaps(job.SignalFilter(), Expected("iir_sos", Table), rstIIR);
    job.SetSourcePrecision(false);
    job.SetPrecision(prDouble);
    RunJob(job, Fixture("filter_src.wav"), dir("iir.dat"));
    const TFileValues out = ReadAll(dir("iir.dat"));
    ASSERT_EQ(out.Channels, 2);
    ExpectClose(out.Values, want, tol, "both channels");

    const TFileValues src = ReadAll(Fixture("filter_src.wav"));
    for (int c = 0; c < 2; ++c) {
        TSignalFilter whole(nullptr);
        UseTaps(whole, Expected("iir_sos", Table), rstIIR);
        ExpectClose(ChannelOf(out.Values, 2, c), FilterOnce(whole, ChannelOf(src.Values, 2, c)), Single ? 1e-6 : 1e-13,
                    "one block, channel " + std::to_string(c));
    }

    job.SetChannel(1);
    RunJob(job, Fixture("filter_src.wav"), dir("iir1.dat"));
    const TFileValues one = ReadAll(dir("iir1.dat"));
    EXPECT_EQ(one.Channels, 1);
    ExpectClose(one.Values, ChannelOf(want, 2, 1), tol, "channel 1");
}

// DownSample 3 is not a power of two: the blocks are three times longer so that each is
// whole output samples. The last block (1000 = 5 x 192 + 40 frames) is completed with
// zeros to 42, so the job equals the decimating filter over the whole channel padded to
// 1002 samples: 334 outputs per channel.
TEST(FileDigitalFilter, DecimatingFirEqualsOneBlockAndLengthensTheBlocks) {
    TTempDir dir;
    TFileDigitalFilter job;
    UseTaps(job.SignalFilter(), Expected("fir_taps", Table), rstFIR);
    job.SignalFilter().SetDownSample(3);
    TSignalRead& r = job.SourceReader();
    r.SetFileName(Fixture("filter_src.wav"));
    r.OpenFile();
    EXPECT_EQ(job.BlockLength(1), 2 * 64 * 3);
    job.SignalFilter().SetDownSample(4);
    EXPECT_EQ(job.BlockLength(1), 2 * 64);
    r.CloseFile();

    job.SignalFilter().SetDownSample(3);
    job.SetSourcePrecision(false);
    job.SetPrecision(prDouble);
    RunJob(job, Fixture("filter_src.wav"), dir("down3.dat"));
    const TFileValues out = ReadAll(dir("down3.dat"));
    ASSERT_EQ(out.Channels, 2);
    EXPECT_NEAR(out.Fs, 8000.0 / 3, 1e-3);
    const TFileValues src = ReadAll(Fixture("filter_src.wav"));
    for (int c = 0; c < 2; ++c) {
        TSignalFilter whole(nullptr);
        UseTaps(whole, Expected("fir_taps", Table), rstFIR);
        whole.SetDownSample(3);
        std::vector<double> x = ChannelOf(src.Values, 2, c);
        x.resize(1002, 0.0);
        const std::vector<double> once = FilterOnce(whole, x);
        ASSERT_EQ(once.size(), 334u);
        ExpectClose(ChannelOf(out.Values, 2, c), once, Single ? 1e-6 : 1e-13, "channel " + std::to_string(c));
    }
}

// Two tones (250 Hz on channel 0, 500 Hz on channel 1, 8 kHz) converted by Factor: the
// length is the source's times Factor (16384 frames are whole blocks), the rate follows,
// and after the converters' delay each tone keeps its frequency (largest FFT bin, within
// one bin) and amplitude (within Ripple).
TEST(FileRateConverter, TonesKeepFrequencyAndAmplitude) {
    TTempDir dir;
    const int frames = 16384;
    const std::vector<TTone> tones{{0.8, 250}, {0.3, 500}};
    const std::string src = ToneFile(dir, "tones.dat", 8000, frames, {{tones[0]}, {tones[1]}});
    struct TCase {
        double Factor;
        int Channel;
    };
    for (const TCase& c : {TCase{0.5, -1}, TCase{2, -1}, TCase{2, 1}}) {
        TFileRateConverter job;
        job.SetFactor(c.Factor);
        job.SetChannel(c.Channel);
        const std::string dst = dir("rate" + std::to_string(c.Factor) + "_" + std::to_string(c.Channel) + ".dat");
        RunJob(job, src, dst);
        const TFileValues out = ReadAll(dst);
        const int channels = c.Channel < 0 ? 2 : 1;
        const std::string name = "factor " + std::to_string(c.Factor) + " channel " + std::to_string(c.Channel);
        ASSERT_EQ(out.Channels, channels) << name;
        EXPECT_EQ(out.Fs, 8000 * c.Factor) << name;
        const int len = static_cast<int>(out.Values.size()) / channels;
        ASSERT_EQ(len, frames * c.Factor) << name;
        const int m = 4096, start = len / 2 - m / 2;
        for (int ch = 0; ch < channels; ++ch) {
            const TTone& t = tones[c.Channel < 0 ? ch : c.Channel];
            const std::vector<double> x = ChannelOf(out.Values, channels, ch);
            EXPECT_NEAR(PeakFrequency(x, out.Fs, start, m), t.Hz, out.Fs / m) << name << " ch " << ch;
            EXPECT_NEAR(ToneAmplitude(x, out.Fs, t.Hz, start, m), t.Amplitude, job.Ripple() * t.Amplitude + (Single ? 1e-5 : 0))
                << name << " ch " << ch;
        }
    }
    // A length that is not whole blocks: the last block is zero-padded, so the output
    // holds the source times Factor and at most one block more.
    const std::string odd = ToneFile(dir, "odd.dat", 8000, 10000, {{tones[0]}});
    TFileRateConverter half;
    half.SetFactor(0.5);
    RunJob(half, odd, dir("odd_half.dat"));
    const size_t len = ReadAll(dir("odd_half.dat")).Values.size();
    EXPECT_GE(len, 5000u);
    EXPECT_LT(len, 5000u + 1024u / 2);
}

// A factor that is not above 0 (a negative one is stored as 0) is refused by Process with
// nothing made: no destination, no folder.
TEST(FileRateConverter, FactorNotAboveZeroIsRefusedBeforeAnythingIsMade) {
    TTempDir dir;
    for (double factor : {0.0, -2.0, double(NAN)}) {
        TFileRateConverter job;
        job.SetFactor(factor);
        if (factor < 0) {
            EXPECT_EQ(job.Factor(), 0);
        }
        EXPECT_EQ(MessageOf([&] { job.Process(Fixture("filter_src.wav"), dir("out/rate.wav")); }),
                  "The rate factor must be above 0!");
        EXPECT_TRUE(job.Finished());
        EXPECT_FALSE(std::filesystem::exists(dir("out")));
    }
    // Beyond the converters' reach: refused while the chain is set up, nothing written.
    TFileRateConverter job;
    job.SetFactor(std::ldexp(1.0, 21));
    EXPECT_EQ(MessageOf([&] { job.Process(Fixture("filter_src.wav"), dir("far/rate.wav")); }),
              "Rate conversion factor exceeds 2^20 !");
    EXPECT_TRUE(job.Finished());
    EXPECT_FALSE(std::filesystem::exists(dir("far/rate.wav")));
}

TEST(FilterJobs, SettingsKeepTheirRanges) {
    TFileRateConverter rate;
    EXPECT_EQ(rate.Factor(), 1);
    EXPECT_EQ(rate.Ripple(), 1e-5);
    EXPECT_EQ(rate.TransBW(), 0.05);
    rate.SetRipple(1);
    EXPECT_EQ(rate.Ripple(), 0.1);
    rate.SetRipple(0);
    EXPECT_EQ(rate.Ripple(), 1e-16);
    rate.SetTransBW(0);
    EXPECT_EQ(rate.TransBW(), 0.001);
    rate.SetTransBW(2);
    EXPECT_EQ(rate.TransBW(), 0.5);

    TFileDemodulator demod;
    EXPECT_EQ(demod.SubBandWidth(), 0.25);
    demod.SetSubBandFrequency(-1);
    demod.SetSubBandWidth(3);
    EXPECT_EQ(demod.SubBandFrequency(), 0);
    EXPECT_EQ(demod.SubBandWidth(), 1);

    TFileEnvelopeDetector env;
    EXPECT_EQ(env.Factor(), 1);
    env.SetFactor(100000);
    EXPECT_EQ(env.Factor(), 32768);
    env.SetFactor(0);
    EXPECT_EQ(env.Factor(), 1);

    TFileModulator mod;
    EXPECT_EQ(mod.CarrierFrequency(), 0.5);
    EXPECT_EQ(mod.Factor(), 2);
    mod.SetFactor(-3);
    EXPECT_EQ(mod.Factor(), -3);
}

// Ripple and TransBW (and the band of the band jobs) are clamped by the jobs whose
// designs have limits and stored as given by the others.
TEST(FilterJobs, DesignSettingsAreClampedOrStoredAsTheJobSays) {
    struct TCase {
        const char* Job;
        bool Clamps;
    };
    const TCase cases[] = {{"TFileRateConverter", true},  {"TFileDemodulator", true}, {"TFileEnvelopeDetector", true},
                           {"TFileNarrowBandpass", false}, {"TFileModulator", false}};
    for (const TCase& c : cases) {
        const auto job = CreateFileProcessor(c.Job);
        auto* d = dynamic_cast<TDesignTolerances*>(job.get());
        ASSERT_NE(d, nullptr) << c.Job;
        EXPECT_EQ(d->Ripple(), 1e-5) << c.Job;
        EXPECT_EQ(d->TransBW(), 0.05) << c.Job;
        d->SetRipple(1);
        d->SetTransBW(0);
        EXPECT_EQ(d->Ripple(), c.Clamps ? 0.1 : 1) << c.Job;
        EXPECT_EQ(d->TransBW(), c.Clamps ? 0.001 : 0) << c.Job;
        d->SetRipple(-1);
        d->SetTransBW(2);
        EXPECT_EQ(d->Ripple(), c.Clamps ? 1e-16 : -1) << c.Job;
        EXPECT_EQ(d->TransBW(), c.Clamps ? 0.5 : 2) << c.Job;
        d->SetRipple(1e-3);
        d->SetTransBW(0.2);
        EXPECT_EQ(d->Ripple(), 1e-3) << c.Job;
        EXPECT_EQ(d->TransBW(), 0.2) << c.Job;
        if (auto* band = dynamic_cast<TFileBandProcessor*>(job.get())) {
            band->SetSubBandFrequency(-1);
            band->SetSubBandWidth(3);
            EXPECT_EQ(band->SubBandFrequency(), c.Clamps ? 0 : -1) << c.Job;
            EXPECT_EQ(band->SubBandWidth(), c.Clamps ? 1 : 3) << c.Job;
            band->SetSubBandFrequency(0.3);
            EXPECT_EQ(band->SubBandFrequency(), 0.3) << c.Job;
        }
    }
}

// The default modulator (Factor 2, carrier 0.5): a 250 Hz tone at 8 kHz comes out at
// 16 kHz, at 0.5 x 8000 + 250 Hz, with its amplitude.
TEST(FileModulator, ToneMovesAboveTheCarrierAtTwiceTheRate) {
    TTempDir dir;
    const std::string src = ToneFile(dir, "tone.dat", 8000, 16384, {{{0.8, 250}}});
    TFileModulator job;
    RunJob(job, src, dir("mod.dat"));
    const TFileValues out = ReadAll(dir("mod.dat"));
    EXPECT_EQ(out.Fs, 16000);
    ASSERT_EQ(out.Values.size(), 2u * 16384u);
    const int m = 4096, start = 16384 - m / 2;
    EXPECT_NEAR(PeakFrequency(out.Values, out.Fs, start, m), 4250, out.Fs / m);
    EXPECT_NEAR(ToneAmplitude(out.Values, out.Fs, 4250, start, m), 0.8, 1e-3);
}

// The band 0.2 .. 0.2625 of 8 kHz (1600 .. 2100 Hz) comes out at 2 x 0.0625 x 8000 =
// 1000 Hz, the band's centre at a quarter of that rate: a 1850 Hz tone becomes 250 Hz.
TEST(FileDemodulator, BandComesOutAtTheLowRate) {
    TTempDir dir;
    const std::string src = ToneFile(dir, "tone.dat", 8000, 65536, {{{0.5, 1850}}, {{0.25, 1850}}});
    TFileDemodulator job;
    job.SetSubBandFrequency(0.2);
    job.SetSubBandWidth(0.0625);
    RunJob(job, src, dir("demod.dat"));
    const TFileValues out = ReadAll(dir("demod.dat"));
    ASSERT_EQ(out.Channels, 2);
    EXPECT_EQ(out.Fs, 1000);
    ASSERT_EQ(out.Values.size(), 2u * 8192u);
    const int m = 4096, start = 2048;
    for (int ch = 0; ch < 2; ++ch) {
        const std::vector<double> x = ChannelOf(out.Values, 2, ch);
        EXPECT_NEAR(PeakFrequency(x, out.Fs, start, m), 250, out.Fs / m) << ch;
        EXPECT_NEAR(ToneAmplitude(x, out.Fs, 250, start, m), ch ? 0.25 : 0.5, 1e-3) << ch;
    }
}

// Band 0.1 .. 0.1625 of 8 kHz: a 1000 Hz tone passes at its amplitude and rate, a
// 2500 Hz tone is cut.
TEST(FileNarrowBandpass, ToneInTheBandPassesOthersAreCut) {
    TTempDir dir;
    const std::string src = ToneFile(dir, "tones.dat", 8000, 32768, {{{0.6, 1000}, {0.4, 2500}}});
    TFileNarrowBandpass job;
    job.SetSubBandFrequency(0.1);
    job.SetSubBandWidth(0.0625);
    RunJob(job, src, dir("bp.dat"));
    const TFileValues out = ReadAll(dir("bp.dat"));
    EXPECT_EQ(out.Fs, 8000);
    ASSERT_EQ(out.Values.size(), 32768u);
    const int m = 4096, start = 16384;
    EXPECT_NEAR(PeakFrequency(out.Values, out.Fs, start, m), 1000, out.Fs / m);
    EXPECT_NEAR(ToneAmplitude(out.Values, out.Fs, 1000, start, m), 0.6, 1e-3);
    EXPECT_LT(ToneAmplitude(out.Values, out.Fs, 2500, start, m), 1e-3);
}

double SlowEnvelope(double Seconds) { return 1 + 0.5 * std::sin(2 * M_PI * 2 * Seconds); }

// A 1000 Hz carrier at 8 kHz whose amplitude swings 1 +- 0.5 twice a second: after the
// Hilbert transformer's delay the envelope follows the amplitude (the delay found by the
// best fit), at the source rate with Factor 1 and a quarter of it with Factor 4.
TEST(FileEnvelopeDetector, AmEnvelopeAfterSettling) {
    TTempDir dir;
    const int frames = 32768;
    const std::string src = ToneFile(dir, "am.dat", 8000, frames, {{{1, 1000}}, {{0.5, 1000}}}, SlowEnvelope);
    for (int factor : {1, 4}) {
        TFileEnvelopeDetector job;
        job.SetFactor(factor);
        const std::string dst = dir("env" + std::to_string(factor) + ".dat");
        RunJob(job, src, dst);
        const TFileValues out = ReadAll(dst);
        ASSERT_EQ(out.Channels, 2);
        EXPECT_EQ(out.Fs, 8000 / factor);
        ASSERT_EQ(out.Values.size(), 2u * frames / factor);
        for (int ch = 0; ch < 2; ++ch) {
            const std::vector<double> e = ChannelOf(out.Values, 2, ch);
            const double scale = ch ? 0.5 : 1;
            double best = 1e9;
            int lag = -1;
            for (int d = 0; d < 3000; ++d) {
                double worst = 0;
                for (size_t k = 4000 / factor; k < e.size() && worst < best; ++k)
                    worst = std::max(worst, std::fabs(e[k] - scale * SlowEnvelope((double(k) * factor - d) / 8000)));
                if (worst < best) best = worst, lag = d;
            }
            EXPECT_LT(best, factor == 1 ? 1e-3 : 2e-3) << "factor " << factor << " ch " << ch << " lag " << lag;
        }
    }
}

TEST(FilterJobs, MadeByClassName) {
    for (const char* name : {"TFileDigitalFilter", "TFileCrossCorrelation", "TFileRateConverter", "TFileDemodulator",
                             "TFileNarrowBandpass", "TFileModulator", "TFileEnvelopeDetector"}) {
        const auto job = CreateFileProcessor(name);
        EXPECT_EQ(job->ClassName(), name);
        EXPECT_TRUE(job->Finished());
        EXPECT_NE(dynamic_cast<TFileChannelProcessor*>(job.get()), nullptr) << name;
    }
}

}  // namespace test_filter_jobs
}  // namespace
