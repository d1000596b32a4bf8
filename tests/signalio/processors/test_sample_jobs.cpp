#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "signalio/processors/file_sample_jobs.h"
#include "signalio/writer/signal_write.h"
#include "tests/signalio/processors/processor_test_support.h"

namespace {
namespace test_sample_jobs {

using namespace processor_test;

// A stereo .dat of Frames frames: a sine at 0.1 Fs and the same sine halved.
std::string Tone(const TTempDir& Dir, const std::string& Name, int Frames) {
    TVec a, b;
    a.Size(Frames);
    b.Size(Frames);
    for (int i = 0; i < Frames; ++i) {
        a.Values()[i] = static_cast<TSample>(std::sin(2 * M_PI * 0.1 * i));
        b.Values()[i] = static_cast<TSample>(0.5 * std::sin(2 * M_PI * 0.1 * i));
    }
    const std::string file = Dir(Name);
    SaveSignalFile({&a, &b}, file, prDouble, 1000);
    return file;
}

// (-1)^n sin(2 pi 0.1 n) = -sin(2 pi 0.4 n): the tone moves to 0.4 Fs. 1001 frames are
// read in blocks of about 63 frames, odd-length ones among them, so the sign pattern must
// run on across blocks and an odd block is flipped too.
TEST(FileBandFlipper, ToneAtTenthMovesToFourTenthsEveryBlock) {
    TTempDir dir;
    const std::string src = Tone(dir, "tone.dat", 1001);
    struct TCase {
        int Channel;
        int Channels;
        double Amplitude;  // of the first written channel
    };
    for (const TCase& c : {TCase{-1, 2, 1.0}, TCase{1, 1, 0.5}}) {
        TFileBandFlipper job;
        const std::string dst = dir("flip" + std::to_string(c.Channel + 1) + ".dat");
        job.SetChannel(c.Channel);
        RunJob(job, src, dst);
        const TFileValues in = ReadAll(src);
        const TFileValues out = ReadAll(dst);
        ASSERT_EQ(out.Channels, c.Channels);
        ASSERT_EQ(out.Values.size(), 1001u * c.Channels);
        for (int n = 0; n < 1001; ++n) {
            for (int ch = 0; ch < c.Channels; ++ch) {
                const int srcCh = c.Channel < 0 ? ch : c.Channel;
                const double want = (n % 2 ? -1 : 1) * in.Values[2 * n + srcCh];
                ASSERT_EQ(out.Values[c.Channels * n + ch], want) << "frame " << n;
            }
            EXPECT_NEAR(out.Values[c.Channels * n], -c.Amplitude * std::sin(2 * M_PI * 0.4 * n), 1e-5);
        }
    }
}

// Over 1001 frames at 1000 Hz (blocks of about 63 frames, the states carried across):
// diffOnce of a ramp of slope 3 per second gives 3 from the third sample on, inOnce of
// the constant 2 grows by 2 * Dt per sample from the third sample on.
TEST(FileIntDiff, RampDifferentiatedAndConstantIntegrated) {
    TTempDir dir;
    const int frames = 1001;
    const double dt = 1e-3;
    TVec ramp, level;
    ramp.Size(frames);
    level.Size(frames);
    for (int i = 0; i < frames; ++i) {
        ramp.Values()[i] = static_cast<TSample>(3.0 * i * dt);
        level.Values()[i] = 2;
    }
    const std::string src = dir("src.dat");
    SaveSignalFile({&ramp, &level}, src, prDouble, 1000);
    const double tol = sizeof(TSample) == sizeof(float) ? 2e-3 : 1e-9;

    TFileIntDiff diff;
    diff.SetIntegration(diffOnce);
    diff.SetChannel(0);
    RunJob(diff, src, dir("diff.dat"));
    const TFileValues d = ReadAll(dir("diff.dat"));
    ASSERT_EQ(d.Values.size(), static_cast<size_t>(frames));
    EXPECT_EQ(d.Values[0], 0);
    EXPECT_NEAR(d.Values[1], 1.5, tol);
    for (int n = 2; n < frames; ++n) ASSERT_NEAR(d.Values[n], 3, tol) << "frame " << n;

    TFileIntDiff in;
    EXPECT_EQ(in.Integration(), inNone);
    in.SetIntegration(inOnce);
    RunJob(in, src, dir("int.dat"));
    const TFileValues i = ReadAll(dir("int.dat"));
    ASSERT_EQ(i.Channels, 2);
    ASSERT_EQ(i.Values.size(), 2u * frames);
    EXPECT_NEAR(i.Values[1], 2 * dt / 6, 1e-9);
    for (int n = 2; n < frames; ++n)
        ASSERT_NEAR(i.Values[2 * n + 1] - i.Values[2 * n - 1], 2 * dt, sizeof(TSample) == sizeof(float) ? 1e-5 : 1e-9) << "frame " << n;
    EXPECT_NEAR(i.Values[2 * (frames - 1) + 1], 2 * dt * (frames - 1), 1e-6 + tol);
}

// The four integrations against numpy's loop of the formulas over the whole file (the
// twice forms apply the formula again to the first pass with a state of its own). The
// file of 301 frames is read in blocks of 32, so every state is carried across blocks.
TEST(FileIntDiff, OnceAndTwiceEqualTheFormulasOverTheWholeFile) {
    TTempDir dir;
    const std::string src = Fixture("intdiff_f32.wav");
    const std::pair<TIntegration, const char*> cases[] = {
        {inOnce, "intdiff_inOnce"}, {inTwice, "intdiff_inTwice"}, {diffOnce, "intdiff_diffOnce"},
        {diffTwice, "intdiff_diffTwice"}};
    for (const auto& [integration, name] : cases) {
        TFileIntDiff job;
        job.SetIntegration(integration);
        job.SetSourcePrecision(false);
        job.SetPrecision(prDouble);
        const std::string dst = dir(std::string(name) + ".dat");
        RunJob(job, src, dst);
        const std::vector<double>& want = Expected(name);
        const TFileValues out = ReadAll(dst);
        ASSERT_EQ(out.Channels, 2) << name;
        ASSERT_EQ(out.Values.size(), want.size()) << name;
        double top = 0;
        for (double v : want) top = std::max(top, std::fabs(v));
        const double tol = (sizeof(TSample) == sizeof(float) ? 1e-4 : 1e-11) * top;
        for (size_t i = 0; i < want.size(); ++i) ASSERT_NEAR(out.Values[i], want[i], tol) << name << " at " << i;
    }
}

}  // namespace test_sample_jobs
}  // namespace
