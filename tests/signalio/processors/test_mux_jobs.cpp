/*
 * Splits a multichannel file into mono files, joins mono files into one, and makes tones from
 * nothing, checking the files that come out. Settings go into a job first, then a run writes into
 * a temporary folder, and the result is read back as interleaved values and compared with a column
 * of the source, stored expected values or a computed sine. Bad input shows up in two ways:
 * Process raises at once and leaves the job finished, or the run starts and its message is found
 * in TerminatingException after the wait. Several tests reuse one job object after a refusal or a
 * finished run, so a leftover of the earlier run would show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dsp/processing_lists/processing_lists.h"
#include "signalio/processors/file_generator_job.h"
#include "signalio/processors/file_mux_jobs.h"
#include "signalio/writer/signal_write.h"
#include "tests/signalio/processors/generator_test_support.h"
#include "tests/signalio/processors/processor_test_support.h"

namespace {
namespace test_mux_jobs {

using namespace processor_test;

// Channel C of an interleaved record of Channels channels.
std::vector<double> Column(const std::vector<double>& Values, int Channels, int C) {
    std::vector<double> v;
    // Starts at the channel's own index and steps over whole frames: with 3 channels and C = 1 it
    // takes values 1, 4, 7 and so on.
    for (size_t i = static_cast<size_t>(C); i < Values.size(); i += static_cast<size_t>(Channels))
        v.push_back(Values[i]);
    return v;
}

// The destination given to the job is a pattern, not a file: the output's index goes between the
// stem and the extension, so ch.wav becomes ch0.wav, ch1.wav and ch2.wav.
TEST(FileDemultiplex, EveryChannelToAFileOfItsOwn) {
    TTempDir dir;
    const TFileValues src = ReadAll(Fixture("stats_f32.wav"));
    ASSERT_EQ(src.Channels, 3);
    TFileDemultiplex job;
    RunJob(job, Fixture("stats_f32.wav"), dir("out/ch.wav"));
    EXPECT_FALSE(std::filesystem::exists(dir("out/ch.wav")));
    EXPECT_EQ(job.OutputFileName(2), dir("out/ch2.wav"));
    for (int c = 0; c < 3; ++c) {
        const TFileValues out = ReadAll(dir("out/ch" + std::to_string(c) + ".wav"));
        EXPECT_EQ(out.Channels, 1) << c;
        EXPECT_EQ(out.Precision, prSingle) << c;
        EXPECT_EQ(out.Fs, 1000) << c;
        // Exact equality is possible because single-precision source samples are written back as
        // single precision, with no scaling or rounding between.
        EXPECT_EQ(out.Values, Column(src.Values, 3, c)) << c;
    }
    EXPECT_FALSE(std::filesystem::exists(dir("out/ch3.wav")));

    // Channel 1 alone: one output, named as the first (writer 0).
    TFileDemultiplex one;
    // The number in the name counts outputs, not source channels. With channel 1 selected its data
    // lands in ch0.wav, and neither ch1.wav nor ch2.wav may appear.
    one.SetChannel(1);
    RunJob(one, Fixture("stats_f32.wav"), dir("one/ch.wav"));
    EXPECT_EQ(ReadAll(dir("one/ch0.wav")).Values, Column(src.Values, 3, 1));
    EXPECT_FALSE(std::filesystem::exists(dir("one/ch1.wav")));
    EXPECT_FALSE(std::filesystem::exists(dir("one/ch2.wav")));
}

// Every output, not only the first, gets the text format and the custom rate.
TEST(FileDemultiplex, EveryOutputGetsTheSettingsOfTheFirst) {
    TTempDir dir;
    const TFileValues src = ReadAll(Fixture("stats_f32.wav"));
    TFileDemultiplex rate;
    // The custom rate only relabels the output: the files report 250 instead of the source's 1000,
    // while the sample values and their count must stay as they were. Nothing is resampled.
    rate.SetDestinationFSCustom(true);
    rate.SetDestinationFS(250);
    rate.SetSourcePrecision(false);
    rate.SetPrecision(prDouble);
    RunJob(rate, Fixture("stats_f32.wav"), dir("r.dat"));
    for (int c = 0; c < 3; ++c) {
        const TFileValues out = ReadAll(dir("r" + std::to_string(c) + ".dat"));
        EXPECT_EQ(out.Fs, 250) << c;
        EXPECT_EQ(out.Precision, prDouble) << c;
        EXPECT_EQ(out.Values, Column(src.Values, 3, c)) << c;
    }
    TFileDemultiplex text;
    text.SetTextReFormat("0.00");
    RunJob(text, Fixture("stats_f32.wav"), dir("t.txt"));
    for (int c = 0; c < 3; ++c) {
        const std::vector<double> want = Column(src.Values, 3, c);
        const TFileValues out = ReadAll(dir("t" + std::to_string(c) + ".txt"));
        ASSERT_EQ(out.Values.size(), want.size()) << c;
        // Counts the values that the two-decimal format changed. Without it the test would also
        // pass on data that already had two decimals, or tell nothing about whether the format
        // reached outputs 1 and 2.
        int rounded = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            // Two decimals: within half a hundredth, and a whole number of hundredths.
            ASSERT_NEAR(out.Values[i], want[i], 0.005 + 1e-6 * std::fabs(want[i])) << c << " at " << i;
            const double hundredths = out.Values[i] * 100;
            // The tolerance grows with the value, because a decimal number read back and
            // multiplied by 100 carries an error in proportion to its size. Below 1 it stays at
            // 1e-4.
            ASSERT_NEAR(hundredths, std::round(hundredths), 1e-4 * std::max(1.0, std::fabs(hundredths)))
                << c << " at " << i;
            rounded += out.Values[i] != want[i];
        }
        EXPECT_GT(rounded, 0) << c;
    }
}

// The clash is with a derived name: ch.wav differs from the source ch1.wav, but the output for
// channel 1 would be exactly that file. Comparing only the name passed to Process would miss it.
TEST(FileDemultiplex, OutputThatIsTheSourceIsRefused) {
    TTempDir dir;
    std::filesystem::copy_file(Fixture("stats_f32.wav"), dir("ch1.wav"));
    const auto before = std::filesystem::file_size(dir("ch1.wav"));
    TFileDemultiplex job;
    EXPECT_EQ(MessageOf([&] { job.Process(dir("ch1.wav"), dir("ch.wav")); }),
              "The destination is the source file itself: " + dir("ch1.wav") + " !");
    EXPECT_TRUE(job.Finished());
    // Output 0 comes before the clashing one, so its absence shows that the names are checked
    // before the first file is created.
    EXPECT_FALSE(std::filesystem::exists(dir("ch0.wav")));
    EXPECT_EQ(std::filesystem::file_size(dir("ch1.wav")), before);
    // The same object then runs a proper destination.
    RunJob(job, dir("ch1.wav"), dir("split/ch.wav"));
    EXPECT_TRUE(std::filesystem::exists(dir("split/ch2.wav")));
}

TEST(FileMultiplex, MonoFilesEqualTheirStack) {
    TTempDir dir;
    TFileMultiplex job;
    job.Process({Fixture("mux_a.wav"), Fixture("mux_b.wav"), Fixture("mux_c.wav")}, dir("abc.wav"));
    // Process with a list of sources only starts the run, so the wait must come before the message
    // and the output are read. An empty message means the run ended normally.
    ASSERT_TRUE(WaitAll({&job}));
    ASSERT_EQ(job.TerminatingException(), "");
    const TFileValues out = ReadAll(dir("abc.wav"));
    EXPECT_EQ(out.Channels, 3);
    EXPECT_EQ(out.Fs, 11025);
    EXPECT_EQ(out.Precision, prSingle);
    EXPECT_EQ(out.Values, Expected("mux_stack"));

    // Sources of unequal length end with the shortest, its last (short) block written.
    job.Process({Fixture("mux_a.wav"), Fixture("mux_short.wav"), Fixture("mux_c.wav")}, dir("short.dat"));
    ASSERT_TRUE(WaitAll({&job}));
    ASSERT_EQ(job.TerminatingException(), "");
    const TFileValues s = ReadAll(dir("short.dat"));
    EXPECT_EQ(s.Channels, 3);
    EXPECT_EQ(s.Values, Expected("mux_short"));
}

TEST(FileMultiplex, MixedSourcesAreRefusedBeforeTheRun) {
    TTempDir dir;
    TFileMultiplex job;
    struct TCase {
        std::vector<std::string> Sources;
        std::string Destination, Message;
    };
    const std::string a = Fixture("mux_a.wav");
    // The source that doubles as the destination is a copy in the temporary folder, so a refusal
    // that failed to happen would overwrite the copy and not the shared fixture.
    std::filesystem::copy_file(a, dir("a.wav"));
    const TCase cases[] = {
        {{a, Fixture("s16_stereo.wav")}, dir("x.wav"),
         "Only mono files can be multiplexed: " + Fixture("s16_stereo.wav") + " has 2 channels!"},
        {{a, Fixture("mux_rate.wav")}, dir("x.wav"),
         "The sampling frequency of " + Fixture("mux_rate.wav") + " differs from that of " + a + "!"},
        {{Fixture("mux_b.wav"), dir("a.wav")}, dir("a.wav"), "The destination is the source file itself: " + dir("a.wav") + " !"},
        {{a}, dir("noext"), "File extenstion must be specified: " + dir("noext") + " !"},
        {{}, dir("x.wav"), "No source files to multiplex!"},
        {{a}, "", "Destination filename must be specified!"},
    };
    for (const TCase& c : cases) {
        // One job object goes through the whole table, so a refused call must leave nothing behind
        // that changes the message of the next. Finished must hold right after the call, with no
        // wait.
        EXPECT_EQ(MessageOf([&] { job.Process(c.Sources, c.Destination); }), c.Message);
        EXPECT_TRUE(job.Finished());
    }
    EXPECT_FALSE(std::filesystem::exists(dir("x.wav")));
    EXPECT_EQ(std::filesystem::file_size(dir("a.wav")), std::filesystem::file_size(a));

    // A complex source beside a real one.
    TVec re;
    re.Size(100);
    for (int i = 0; i < 100; ++i) re.Values()[i] = static_cast<TSample>(i);
    SaveSignalFile({&re}, dir("re.dat"), prDouble, 1000);
    TSignalWrite cx(nullptr);
    cx.SetComplex(true);
    cx.SetLength(100);
    cx.SetSamplingFrequency(1000);
    cx.SetPrecision(prDouble);
    // The imaginary part is a constant 1, so the data is truly complex. Length and rate match
    // those of the real file, which leaves the kind of data as the only reason for a refusal.
    for (int i = 0; i < 100; ++i) cx.Data().CValues()[i] = TCplx(static_cast<TSample>(i), 1);
    cx.SaveDataToFile(dir("cx.dat"));
    ASSERT_TRUE(ReadAll(dir("cx.dat")).Values.size() >= 100u);
    EXPECT_EQ(MessageOf([&] { job.Process({dir("re.dat"), dir("cx.dat")}, dir("x.dat")); }),
              "Real and complex sources cannot be multiplexed: " + dir("cx.dat") + " !");
    EXPECT_FALSE(std::filesystem::exists(dir("x.dat")));
    // The base Process with one source: a one-channel copy.
    RunJob(job, dir("re.dat"), dir("copy.dat"));
    const TFileValues copy = ReadAll(dir("copy.dat"));
    EXPECT_EQ(copy.Channels, 1);
    ASSERT_EQ(copy.Values.size(), 100u);
    // The integers 0 to 99 are exact in both single and double precision, so the copy is compared
    // without a tolerance.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(copy.Values[i], i);
}

// Records the generators' block length after every cycle of the worker.
class TRecordingGenerator : public TFileSignalGenerator {
public:
    // Lengths are in samples per channel. The list grows from run to run, so a test that runs the
    // job again must clear it first.
    std::vector<int> Blocks;

protected:
    void Step() override {
        // The block length is the growth of the written count across the base step. A cycle that
        // writes nothing, such as one that only ends the run, is left out instead of being
        // recorded as 0.
        const int before = WrittenSampleCount();
        TFileSignalGenerator::Step();
        if (WrittenSampleCount() != before) Blocks.push_back(WrittenSampleCount() - before);
    }
};

TEST(FileSignalGenerator, SampleCountInBlocksOf4096AndATone) {
    TTempDir dir;
    TRecordingGenerator job;
    EXPECT_EQ(job.SampleCount(), 10000);
    EXPECT_EQ(job.SamplingFrequency(), 11025);
    job.SetSamplingFrequency(8000);
    job.SetPrecision(prDouble);
    // Two generators give a two-channel file, generator 0 on channel 0 and generator 1 on channel
    // 1.
    job.SignalGenerators().SetCount(2);
    // The arguments are frequency in Hz, phase in degrees and amplitude: the 30 here is the M_PI /
    // 6 in the expected sine below.
    AddSine(*job.SignalGenerators().Items(0), 1000, 30, 0.5);
    AddSine(*job.SignalGenerators().Items(1), 250, 0, 2);
    RunJob(job, "", dir("tone.dat"));
    // 10000 = 4096 + 4096 + 1808: the last block is cut to what is left, not padded to full
    // length.
    EXPECT_EQ(job.Blocks, (std::vector<int>{4096, 4096, 1808}));
    EXPECT_EQ(job.WrittenSampleCount(), 10000);
    EXPECT_EQ(job.ProgressStatus(), 100);
    const TFileValues out = ReadAll(dir("tone.dat"));
    ASSERT_EQ(out.Channels, 2);
    EXPECT_EQ(out.Fs, 8000);
    ASSERT_EQ(out.Values.size(), 20000u);
    const double tol = sizeof(TSample) == sizeof(float) ? 1e-4 : 1e-9;
    for (int n = 0; n < 10000; ++n) {
        // The tolerance is scaled by the amplitude, so both channels are held to the same relative
        // accuracy. The index n runs on over the block borders at 4096 and 8192, where a phase
        // jump would show.
        ASSERT_NEAR(out.Values[2 * n], 0.5 * std::sin(2 * M_PI * 1000 * n / 8000 + M_PI / 6), tol * 0.5) << n;
        ASSERT_NEAR(out.Values[2 * n + 1], 2 * std::sin(2 * M_PI * 250 * n / 8000), tol * 2) << n;
    }

    // Run again: the tone starts afresh; a count below one block is one block.
    job.Blocks.clear();
    job.SetSampleCount(100);
    RunJob(job, "ignored.wav", dir("short.dat"));
    EXPECT_EQ(job.Blocks, (std::vector<int>{100}));
    const TFileValues s = ReadAll(dir("short.dat"));
    ASSERT_EQ(s.Values.size(), 200u);
    // The 100 frames of two channels must equal the first 200 values of the long run exactly,
    // which fails if the phase or the sample position carries over from it.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(s.Values[i], out.Values[i]) << i;
}

TEST(FileSignalGenerator, SettingsAndRefusals) {
    TTempDir dir;
    TFileSignalGenerator job;
    job.SetSampleCount(0);
    EXPECT_EQ(job.SampleCount(), 1);
    job.SetSampleCount(-5);
    EXPECT_EQ(job.SampleCount(), 1);
    job.SetSamplingFrequency(-3);
    EXPECT_EQ(job.SamplingFrequency(), 0);
    // NaN fails ordinary comparisons, so a plain test for a negative rate would let it through. It
    // has to be stored as 0, which Process then refuses.
    job.SetSamplingFrequency(std::nan(""));
    EXPECT_EQ(job.SamplingFrequency(), 0);
    job.SignalGenerators().SetCount(1);
    AddSine(*job.SignalGenerators().Items(0), 100, 0, 1);
    EXPECT_EQ(MessageOf([&] { job.Process("", dir("zero.dat")); }), "The sampling frequency must be above 0!");
    EXPECT_FALSE(std::filesystem::exists(dir("zero.dat")));
    // A valid rate is needed from here on, or the rate check would raise first and the
    // destinations below would never be tried.
    job.SetSamplingFrequency(1000);
    // The destination is taken as it is, its folder not made: the writer's refusal ends
    // the run (the writer's name, empty here, stands before it).
    struct TCase {
        std::string Dst, Message;
    };
    for (const TCase& c : {TCase{"", ": FileName is not defined!"},
                           TCase{dir("missing/tone.wav"),
                                 ": Error occured while saving audio file. Possibly unable to overwrite!"}}) {
        // The text in brackets is what the helper returns when the call raises nothing: a bad
        // destination is not refused by Process, and its message can only be read after the run
        // has ended.
        EXPECT_EQ(MessageOf([&] { job.Process("", c.Dst); }), "(nothing raised)");
        ASSERT_TRUE(WaitAll({&job}));
        EXPECT_EQ(job.TerminatingException(), c.Message) << c.Dst;
        EXPECT_EQ(job.DestinationFile(), c.Dst);
    }
    EXPECT_FALSE(std::filesystem::exists(dir("missing")));
    TFileSignalGenerator empty;
    EXPECT_EQ(MessageOf([&] { empty.Process("", dir("empty.dat")); }), "No signal generator defined!");

    // A line that cannot be computed ends the run with its message; nothing of it is written.
    TFileSignalGenerator bad;
    bad.SignalGenerators().SetCount(1);
    TSignalGenerator& g = *bad.SignalGenerators().Items(0);
    g.Sounds().AddTemplate("Sound");
    g.Sounds().Template().Add(SineLine(100, 0, 1));
    g.Sounds().Template().Add(SineLine(200, 0, 1));
    bad.Process("", dir("bad.dat"));
    ASSERT_TRUE(WaitAll({&bad}));
    // Only part of the message is matched, so the test does not depend on the details around it.
    EXPECT_NE(bad.TerminatingException().find("Invalid expression"), std::string::npos) << bad.TerminatingException();
    EXPECT_EQ(bad.WrittenSampleCount(), 0);
}

TEST(FileMuxJobs, MadeByClassName) {
    for (const char* name : {"TFileDemultiplex", "TFileMultiplex", "TFileSignalGenerator"}) {
        const auto job = CreateFileProcessor(name);
        EXPECT_EQ(job->ClassName(), name);
        EXPECT_TRUE(job->Finished());
    }
    const auto gen = CreateFileProcessor("TFileSignalGenerator");
    // The class name is just a string the object reports, so the cast confirms that the factory
    // really made an object of that type.
    EXPECT_NE(dynamic_cast<TFileSignalGenerator*>(gen.get()), nullptr);
}

}  // namespace test_mux_jobs
}  // namespace
