#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dsp/filters/signal_filter.h"
#include "signalio/processors/file_filter_jobs.h"
#include "signalio/processors/file_mux_jobs.h"
#include "signalio/processors/file_sample_jobs.h"
#include "signalio/writer/signal_write.h"
#include "tests/signalio/processors/processor_test_support.h"

namespace {
namespace test_sweep_jobs {

using namespace processor_test;

constexpr bool Single = sizeof(TSample) == sizeof(float);

// One row of sweep_jobs.txt (tools/signalio/processors/processor_jobs_sweep.py): a job, its source
// and settings, and scipy's summary of what the job must write.
struct TCase {
    int Kind = 0, Seed = 0, Frames = 0, Channels = 0, Precision = 0;
    std::string Ext;
    double Fs = 0;
    int Pick = -1, Param = 0;
    int OutChannels = 0;
    double OutFs = 0;
    int OutFrames = 0;
    double Sum = 0, SumAbs = 0, SumSq = 0, First = 0, Last = 0;
};

std::vector<TCase> Cases() {
    std::vector<TCase> cases;
    std::ifstream in(Fixture("sweep_jobs.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        TCase c;
        s >> c.Kind >> c.Seed >> c.Frames >> c.Channels >> c.Precision >> c.Ext >> c.Fs >> c.Pick >> c.Param >>
            c.OutChannels >> c.OutFs >> c.OutFrames >> c.Sum >> c.SumAbs >> c.SumSq >> c.First >> c.Last;
        cases.push_back(c);
    }
    return cases;
}

// Integers in -100 .. 100, exact in every sample format.
double SourceValue(int Seed, int64_t N, int64_t C) {
    return static_cast<double>((N * N * 7 + N * 7919 + C * 104729 + Seed * 31) % 201 - 100);
}

// Channels 0 .. Channels - 1 of the source in Frames frames, or only channel Only.
std::string WriteSource(const TTempDir& Dir, const TCase& C, const std::string& Name, int Frames, int Only = -1) {
    std::vector<TVec> ch(static_cast<size_t>(C.Channels));
    std::vector<const TVec*> ptr;
    for (int c = 0; c < C.Channels; ++c) {
        if (Only >= 0 && c != Only) continue;
        ch[c].Size(Frames);
        for (int n = 0; n < Frames; ++n) ch[c].Values()[n] = static_cast<TSample>(SourceValue(C.Seed, n, c));
        ptr.push_back(&ch[c]);
    }
    const std::string file = Dir(Name + C.Ext);
    SaveSignalFile(ptr, file, static_cast<TPrecision>(C.Precision), static_cast<TSample>(C.Fs));
    return file;
}

// The lengths of the mono sources of a multiplexing case.
int MuxLength(const TCase& C, int I) { return std::max(1, C.Frames - (C.Seed * (I + 1)) % (C.Frames / 3 + 1)); }

void UseCoefficients(TSignalFilter& F, const std::vector<double>& V, TResponseType Response) {
    TVec t;
    t.Size(static_cast<int>(V.size()));
    for (size_t i = 0; i < V.size(); ++i) t.Values()[i] = static_cast<TSample>(V[i]);
    F.SetTaps(&t);
    F.SetExternalTaps(true);
    F.SetResponse(Response);
}

std::unique_ptr<TFileProcessor> MakeJob(const TCase& C) {
    if (C.Kind == 0) {
        auto job = std::make_unique<TFileDigitalFilter>();
        std::vector<double> taps;
        for (int i = 0; i < C.Param / 100; ++i) taps.push_back(((i * 37 + C.Seed * 11) % 19 - 9) / 16.0);
        UseCoefficients(job->SignalFilter(), taps, rstFIR);
        job->SignalFilter().SetDownSample(C.Param % 100);
        return job;
    }
    if (C.Kind == 1) {
        auto job = std::make_unique<TFileDigitalFilter>();
        std::vector<double> sos;
        for (int i = 0; i < C.Param; ++i) {
            for (int k = 0; k < 3; ++k) sos.push_back(((C.Seed + 7 * i + k) % 5 - 2) / 4.0);
            sos.push_back(1.0);
            sos.push_back(((C.Seed * 5 + i) % 9 - 4) / 8.0);
            sos.push_back(((C.Seed + 3 * i) % 7 - 3) / 8.0);
        }
        UseCoefficients(job->SignalFilter(), sos, rstIIR);
        return job;
    }
    if (C.Kind == 2) {
        auto job = std::make_unique<TFileIntDiff>();
        job->SetIntegration(static_cast<TIntegration>(C.Param));
        return job;
    }
    if (C.Kind == 3) return std::make_unique<TFileBandFlipper>();
    if (C.Kind == 4) return std::make_unique<TFileDemultiplex>();
    return std::make_unique<TFileMultiplex>();
}

// Random sources (1 to 200000 frames, 1 to 8 channels, every WAV sample format and
// .dat, 1 Hz to 384 kHz, all channels or one) through the filter, integration, band flip,
// demultiplexing and multiplexing (mono sources of unequal lengths) jobs: rate, channel
// count, length and the sums of the written values agree with scipy's run of each job's
// rule over the whole channel.
TEST(ProcessorSweep, JobsAgreeWithScipyOverRandomFiles) {
    const std::vector<TCase> cases = Cases();
    ASSERT_FALSE(cases.empty());
    TTempDir dir;
    for (size_t k = 0; k < cases.size(); ++k) {
        const TCase& c = cases[k];
        const std::string name = "case" + std::to_string(k);
        SCOPED_TRACE(name + " kind " + std::to_string(c.Kind) + " frames " + std::to_string(c.Frames) + " fs " +
                     std::to_string(c.Fs) + " param " + std::to_string(c.Param));
        const auto job = MakeJob(c);
        job->SetChannel(c.Pick);
        job->SetSourcePrecision(false);
        job->SetPrecision(prDouble);
        const std::string dst = dir(name + "/out.dat");
        std::filesystem::create_directories(dir(name));
        if (c.Kind == 5) {
            std::vector<std::string> sources;
            for (int i = 0; i < c.Channels; ++i)
                sources.push_back(WriteSource(dir, c, name + "_" + std::to_string(i), MuxLength(c, i), i));
            auto* mux = static_cast<TFileMultiplex*>(job.get());
            mux->Process(sources, dst);
            ASSERT_TRUE(WaitAll({mux}));
            ASSERT_EQ(mux->TerminatingException(), "");
        } else {
            RunJob(*job, WriteSource(dir, c, name, c.Frames), dst);
        }

        std::vector<double> y;
        if (c.Kind == 4) {
            auto* demux = static_cast<TFileDemultiplex*>(job.get());
            // One output per channel, or the picked channel alone as output 0.
            const int outputs = c.Pick < 0 ? c.Channels : 1;
            for (int ch = 0; ch < c.Channels; ++ch) {
                const std::string file = demux->OutputFileName(ch);
                ASSERT_EQ(std::filesystem::exists(file), ch < outputs) << ch;
                if (!std::filesystem::exists(file)) continue;
                const TFileValues out = ReadAll(file);
                ASSERT_EQ(out.Channels, 1);
                EXPECT_NEAR(out.Fs, c.OutFs, c.OutFs * (Single ? 1e-6 : 1e-12));
                ASSERT_EQ(out.Values.size(), static_cast<size_t>(c.OutFrames));
                y.insert(y.end(), out.Values.begin(), out.Values.end());
            }
        } else {
            const TFileValues out = ReadAll(dst);
            ASSERT_EQ(out.Channels, c.OutChannels);
            EXPECT_NEAR(out.Fs, c.OutFs, c.OutFs * (Single ? 1e-6 : 1e-12));
            ASSERT_EQ(out.Values.size(), static_cast<size_t>(c.OutFrames) * c.OutChannels);
            y = out.Values;
        }
        double sum = 0, sumAbs = 0, sumSq = 0;
        for (double v : y) {
            sum += v;
            sumAbs += std::fabs(v);
            sumSq += v * v;
        }
        // The sums are scaled by the sum of magnitudes; the end values by the largest one
        // an output of this size may hold.
        const double tol = Single ? 2e-4 : 1e-10;
        const double peak = std::sqrt(c.SumSq) + 1e-300;
        EXPECT_NEAR(sum, c.Sum, tol * c.SumAbs);
        EXPECT_NEAR(sumAbs, c.SumAbs, tol * c.SumAbs);
        EXPECT_NEAR(sumSq, c.SumSq, tol * c.SumSq);
        EXPECT_NEAR(y.front(), c.First, tol * peak);
        EXPECT_NEAR(y.back(), c.Last, tol * peak);
    }
}

}  // namespace test_sweep_jobs
}  // namespace
