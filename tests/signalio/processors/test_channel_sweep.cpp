/*
 * Runs filter jobs from a text table and checks the files they write, once against listed output
 * values and once by fitting sinusoids to the result. Both tests take the same path: Cases parses
 * the rows, the test synthesizes a vector per channel, WriteSource saves them, MakeJob configures
 * the job a row names, and the values ReadAll returns are compared. Cross-correlation rows belong
 * to the first test and the remaining rows to the second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dsp/filters/signal_filter.h"
#include "signalio/processors/file_filter_jobs.h"
#include "signalio/writer/signal_write.h"
#include "tests/signalio/processors/processor_test_support.h"

namespace {
namespace test_channel_sweep {

using namespace processor_test;

// Selects the looser tolerances when samples are float; the expected values are parsed as double
// either way.
constexpr bool Single = sizeof(TSample) == sizeof(float);

std::vector<double> Numbers(const std::string& Text) {
    std::vector<double> v;
    // Empty fields are dropped, so doubled spaces do not turn into zeros that shift the values
    // after them.
    for (const auto& t : SplitFields(Text, ' '))
        if (!t.empty()) v.push_back(std::strtod(t.c_str(), nullptr));
    return v;
}

// One row of channel_sweep.txt (tools/signalio/processors/channel_sweep.py).
struct TCase {
    std::string Job;
    // A negative Channel means all channels; 0 and up picks one, counted from 0.
    int Channels = 1, Channel = -1;
    double Fs = 1;
    std::vector<std::pair<std::string, std::string>> Settings;
    // The columns after the settings, read according to Job: seed, frame count and expected values
    // for the cross-correlation; frame count, rate factor, input tones, output tones and tolerance
    // for the others.
    std::vector<std::string> Rest;
};

std::vector<TCase> Cases() {
    std::vector<TCase> cases;
    std::ifstream in(Fixture("channel_sweep.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto f = SplitFields(line, '\t');
        TCase c;
        c.Job = f[0];
        c.Channels = std::stoi(f[1]);
        c.Fs = std::stod(f[2]);
        c.Channel = std::stoi(f[3]);
        for (const auto& kv : SplitFields(f[4], ';')) {
            // Splits at the first '=', so "taps=1,2" gives the key taps and the value "1,2", whose
            // commas MakeJob takes apart later.
            const auto at = kv.find('=');
            c.Settings.emplace_back(kv.substr(0, at), kv.substr(at + 1));
        }
        c.Rest.assign(f.begin() + 5, f.end());
        cases.push_back(c);
    }
    return cases;
}

// The sub-band settings the demodulator and the narrow band-pass share.
template <class TJob>
void SetBand(TJob& Job, const std::string& Key, double Value) {
    // A key that matches none of the four is ignored without a failure.
    if (Key == "sbf") Job.SetSubBandFrequency(Value);
    if (Key == "sbw") Job.SetSubBandWidth(Value);
    if (Key == "ripple") Job.SetRipple(Value);
    if (Key == "transbw") Job.SetTransBW(Value);
}

std::unique_ptr<TFileProcessor> MakeJob(const TCase& C) {
    std::unique_ptr<TFileProcessor> job = CreateFileProcessor(C.Job);
    job->SetChannel(C.Channel);
    // The requested precision counts only when the source's is not taken over, so this call and
    // the next belong together.
    job->SetSourcePrecision(false);
    job->SetPrecision(prDouble);
    for (const auto& [k, v] : C.Settings) {
        const double x = std::strtod(v.c_str(), nullptr);
        // The casts find out which setters the job has, and the first branch that fits takes the
        // setting. A digital filter with a key other than taps falls through to the later casts.
        if (auto* j = dynamic_cast<TFileDigitalFilter*>(job.get()); j && k == "taps") {
            std::vector<double> taps;
            for (const auto& s : SplitFields(v, ',')) taps.push_back(std::strtod(s.c_str(), nullptr));
            TVec t;
            t.Size(static_cast<int>(taps.size()));
            for (size_t i = 0; i < taps.size(); ++i) t.Values()[i] = static_cast<TSample>(taps[i]);
            j->SignalFilter().SetTaps(&t);
            j->SignalFilter().SetExternalTaps(true);
            j->SignalFilter().SetResponse(rstFIR);
        } else if (auto* j = dynamic_cast<TFileRateConverter*>(job.get())) {
            if (k == "factor") j->SetFactor(x);
            if (k == "ripple") j->SetRipple(x);
            if (k == "transbw") j->SetTransBW(x);
        } else if (auto* j = dynamic_cast<TFileDemodulator*>(job.get())) {
            SetBand(*j, k, x);
        } else if (auto* j = dynamic_cast<TFileNarrowBandpass*>(job.get())) {
            SetBand(*j, k, x);
        } else if (auto* j = dynamic_cast<TFileModulator*>(job.get())) {
            if (k == "factor") j->SetFactor(x);
            if (k == "carrier") j->SetCarrierFrequency(x);
            if (k == "ripple") j->SetRipple(x);
            if (k == "transbw") j->SetTransBW(x);
        } else if (auto* j = dynamic_cast<TFileEnvelopeDetector*>(job.get())) {
            if (k == "factor") j->SetFactor(static_cast<int>(x));
            if (k == "ripple") j->SetRipple(x);
            if (k == "transbw") j->SetTransBW(x);
        }
    }
    return job;
}

std::string WriteSource(const TTempDir& Dir, const std::string& Name, const std::vector<TVec>& Channels, double Fs) {
    std::vector<const TVec*> ptr;
    for (const auto& v : Channels) ptr.push_back(&v);
    const std::string file = Dir(Name + ".dat");
    SaveSignalFile(ptr, file, prDouble, static_cast<TSample>(Fs));
    return file;
}

// Least squares of Y by a constant (with Dc) and a cosine and sine per frequency, through
// the normal equations: the fitted amplitudes (the constant first with Dc) and the rms of
// what they leave.
std::vector<double> ToneFit(const std::vector<double>& Y, const std::vector<double>& Freqs, bool Dc, double& Rest) {
    const int m = static_cast<int>(Freqs.size()) * 2 + (Dc ? 1 : 0);
    // Value of column j at sample n. With Dc, j = 3 becomes t = 2, the cosine of the second
    // frequency. Frequencies are in cycles per sample. n counts from the start of Y, wherever that
    // lay in the file, because a cosine and sine pair absorbs the phase.
    auto column = [&](int j, size_t n) {
        if (Dc && j == 0) return 1.0;
        const int t = j - (Dc ? 1 : 0);
        const double a = 2 * M_PI * Freqs[t / 2] * static_cast<double>(n);
        return t % 2 ? std::sin(a) : std::cos(a);
    };
    // An m by m + 1 matrix stored by rows: the summed products of the columns with each other, and
    // at the end of a row the product with Y.
    std::vector<double> a(m * (m + 1), 0.0);
    for (size_t n = 0; n < Y.size(); ++n) {
        std::vector<double> row(m);
        for (int j = 0; j < m; ++j) row[j] = column(j, n);
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < m; ++j) a[i * (m + 1) + j] += row[i] * row[j];
            a[i * (m + 1) + m] += row[i] * Y[n];
        }
    }
    // Gauss-Jordan elimination with row pivoting. The columns must be independent: a frequency
    // given twice, or one of 0 whose sine column is all zeros, leaves no usable pivot to divide
    // by.
    for (int p = 0; p < m; ++p) {
        int best = p;
        for (int i = p + 1; i < m; ++i)
            if (std::fabs(a[i * (m + 1) + p]) > std::fabs(a[best * (m + 1) + p])) best = i;
        for (int j = 0; j <= m; ++j) std::swap(a[p * (m + 1) + j], a[best * (m + 1) + j]);
        // Clearing column p above the pivot as well as below leaves a diagonal matrix, so one
        // division per unknown replaces back substitution. Starting at j = p is enough, since row
        // p is already zero to its left.
        for (int i = 0; i < m; ++i) {
            if (i == p) continue;
            const double f = a[i * (m + 1) + p] / a[p * (m + 1) + p];
            for (int j = p; j <= m; ++j) a[i * (m + 1) + j] -= f * a[p * (m + 1) + j];
        }
    }
    std::vector<double> c(m);
    for (int i = 0; i < m; ++i) c[i] = a[i * (m + 1) + m] / a[i * (m + 1) + i];
    double sq = 0;
    // The residual is taken on the samples themselves, so it holds whatever is neither the
    // constant nor a listed frequency.
    for (size_t n = 0; n < Y.size(); ++n) {
        double v = Y[n];
        for (int j = 0; j < m; ++j) v -= c[j] * column(j, n);
        sq += v * v;
    }
    Rest = std::sqrt(sq / static_cast<double>(Y.size()));
    std::vector<double> amps;
    if (Dc) amps.push_back(c[0]);
    for (size_t t = 0; t < Freqs.size(); ++t) {
        const int j = static_cast<int>(2 * t) + (Dc ? 1 : 0);
        // Independent of phase: coefficients 3 and 4 give an amplitude of 5. The constant, in
        // contrast, keeps its sign.
        amps.push_back(std::hypot(c[j], c[j + 1]));
    }
    return amps;
}

// The cross-correlation job filters every channel with the caller's kernel: its output
// is scipy's lfilter of the whole source, value by value (sources of 1 to 59 frames, so
// the output sits in the first, short block).
TEST(ChannelSweep, CrossCorrelationIsTheKernelsFilter) {
    TTempDir dir;
    int count = 0;
    for (const TCase& c : Cases()) {
        if (c.Job != "TFileCrossCorrelation") continue;
        const std::string name = "xcorr" + std::to_string(count++);
        SCOPED_TRACE(name);
        const int seed = std::stoi(c.Rest[0]), frames = std::stoi(c.Rest[1]);
        std::vector<TVec> ch(static_cast<size_t>(c.Channels));
        for (int k = 0; k < c.Channels; ++k) {
            ch[k].Size(frames);
            // The samples must follow the formula behind the expected values. With n = 1, k = 0
            // and seed 0, 7926 % 201 is 87, so the value is -13. The 64-bit n keeps the products
            // from overflowing.
            for (int64_t n = 0; n < frames; ++n)
                ch[k].Values()[n] =
                    static_cast<TSample>((n * n * 7 + n * 7919 + k * int64_t(104729) + seed * 31) % 201 - 100);
        }
        const auto job = MakeJob(c);
        RunJob(*job, WriteSource(dir, name, ch, c.Fs), dir(name + "_out.dat"));
        const TFileValues out = ReadAll(dir(name + "_out.dat"));
        const std::vector<double> want = Numbers(c.Rest[2]);
        ASSERT_EQ(out.Channels, c.Channel < 0 ? c.Channels : 1);
        ASSERT_EQ(out.Values.size(), want.size());
        // The sum of the absolute taps bounds the gain: inputs up to 100 give outputs up to 100 *
        // kernel, and the tolerance is a fraction of that. Taps 1 and -2 give 3, hence 3e-4 in
        // single precision. The taps must be the row's first setting.
        double kernel = 0;
        for (const auto& s : SplitFields(c.Settings[0].second, ','))
            kernel += std::fabs(std::strtod(s.c_str(), nullptr));
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(out.Values[i], want[i], 100 * kernel * (Single ? 1e-6 : 1e-13)) << "value " << i;
    }
    // Cases returns no rows when the table cannot be opened; without this check the test would
    // then pass having compared nothing.
    EXPECT_GT(count, 0);
}

// Rate conversion, modulation, demodulation, the narrow band-pass and the envelope: tones
// inside the pass band come out at the frequency the rules move them to, with their
// amplitude, within a tolerance of 20 design ripples (a few per filter stage), fitted over
// the second half of the source's length at the new rate (past the filters' start). The
// output has the rate the rules give and covers the whole source.
TEST(ChannelSweep, TonesLandWhereTheRulesMoveThem) {
    TTempDir dir;
    int count = 0;
    for (const TCase& c : Cases()) {
        if (c.Job == "TFileCrossCorrelation") continue;
        const std::string name = "tones" + std::to_string(count++);
        SCOPED_TRACE(name + " " + c.Job);
        const int frames = std::stoi(c.Rest[0]);
        const double factor = std::stod(c.Rest[1]);
        const std::vector<double> tones = Numbers(c.Rest[2]), outTones = Numbers(c.Rest[3]);
        const double tol = std::stod(c.Rest[4]) + (Single ? 2e-5 : 1e-9);
        const bool envelope = c.Job == "TFileEnvelopeDetector";
        std::vector<TVec> ch(static_cast<size_t>(c.Channels));
        for (int k = 0; k < c.Channels; ++k) {
            ch[k].Size(frames);
            for (int n = 0; n < frames; ++n) {
                double v = 0;
                // tones[0] is the carrier and tones[1] the modulating frequency. The depth varies
                // by channel from 0.1 to 0.7, below 1, so the envelope stays positive.
                if (envelope) {
                    v = (1 + (0.1 + 0.1 * (k % 7)) * std::cos(2 * M_PI * tones[1] * n)) *
                        std::sin(2 * M_PI * tones[0] * n + 0.7 * k);
                } else {
                    // Amplitudes depend on tone and channel, so that a mix-up is noticed: tone 1
                    // of channel 2 has 0.2 + 0.1 * 3 = 0.5.
                    for (size_t i = 0; i < tones.size(); ++i)
                        v += (0.2 + 0.1 * ((static_cast<int>(i) + k) % 7)) *
                             std::sin(2 * M_PI * tones[i] * n + 0.3 * static_cast<double>(i + 1) + 0.7 * k);
                }
                ch[k].Values()[n] = static_cast<TSample>(v);
            }
        }
        const auto job = MakeJob(c);
        RunJob(*job, WriteSource(dir, name, ch, c.Fs), dir(name + "_out.dat"));
        const TFileValues out = ReadAll(dir(name + "_out.dat"));
        const int channels = c.Channel < 0 ? c.Channels : 1;
        ASSERT_EQ(out.Channels, channels);
        EXPECT_NEAR(out.Fs, c.Fs * factor, c.Fs * factor * (Single ? 1e-6 : 1e-12));
        const int m = static_cast<int>(frames * factor);
        ASSERT_GE(static_cast<int>(out.Values.size()) / channels, m);
        for (int j = 0; j < channels; ++j) {
            // The source channel behind output channel j: with channel 3 selected, output channel
            // 0 must carry the amplitudes of source channel 3.
            const int k = c.Channel < 0 ? j : c.Channel;
            std::vector<double> y;
            // Samples are interleaved by channel. For 1000 frames at factor 0.5, m is 500 and the
            // fit takes frames 250 to 499.
            for (int n = m / 2; n < m; ++n) y.push_back(out.Values[static_cast<size_t>(n) * channels + j]);
            double rest = 0;
            const std::vector<double> amps = ToneFit(y, outTones, envelope, rest);
            if (envelope) {
                EXPECT_NEAR(amps[0], 1.0, tol) << "channel " << j;
                EXPECT_NEAR(amps[1], 0.1 + 0.1 * (k % 7), tol) << "channel " << j;
            } else {
                for (size_t i = 0; i < outTones.size(); ++i)
                    EXPECT_NEAR(amps[i], 0.2 + 0.1 * ((static_cast<int>(i) + k) % 7), tol) << "tone " << i;
            }
            // Right amplitudes alone would not reveal an extra tone, such as an image or alias; it
            // stays in the remainder and fails here.
            EXPECT_LT(rest, tol) << "channel " << j;
        }
    }
    EXPECT_GT(count, 0);
}

}  // namespace test_channel_sweep
}  // namespace
