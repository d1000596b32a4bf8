/*
 * Runs the copying jobs on small fixtures and generated ramps, compares the written files value by
 * value, and checks that bad input is refused with its message. A job works in two stages: Process
 * raises refusals in the caller, then a worker copies the blocks, and the run ends only on the
 * event loop, which the tests drive through RunJob or WaitAll. Failures on the worker are read
 * afterwards from TerminatingException. Several tests rely on the same object taking another file
 * after a success or a failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "signalio/processors/file_copy_jobs.h"
#include "signalio/writer/signal_write.h"
#include "tests/signalio/processors/processor_test_support.h"

namespace {
namespace test_copy_jobs {

using namespace processor_test;

void ExpectValues(const std::vector<double>& Got, const std::vector<double>& Want, const std::string& Case) {
    // A failed ASSERT leaves this helper but not the calling test. The size check keeps the loop
    // within both vectors, and the comparison is exact, ending at the first difference.
    ASSERT_EQ(Got.size(), Want.size()) << Case;
    for (size_t i = 0; i < Want.size(); ++i) ASSERT_EQ(Got[i], Want[i]) << Case << " at " << i;
}

std::vector<double> SourceS16() {
    const TFileValues v = ReadAll(Fixture("s16_stereo.wav"));
    return v.Values;
}

// A mono .dat of Frames values 0, 1, 2, ...
std::string Ramp(const TTempDir& Dir, const std::string& Name, int Frames) {
    TVec v;
    // Each value equals its index, so a lost, repeated or reordered block shows at once. A float
    // holds whole numbers exactly up to 16777216, well above the longest ramp here, 400000. Frames
    // of 0 gives a file without samples.
    v.Size(Frames);
    for (int i = 0; i < Frames; ++i) v.Values()[i] = static_cast<TSample>(i);
    const std::string file = Dir(Name);
    SaveSignalFile({&v}, file, prDouble, 1000);
    return file;
}

TEST(FileConvert, FormatsAndPrecisionsEqualNumpy) {
    TTempDir dir;
    struct TCase {
        const char* Src;
        const char* Dst;
        // When true, the source's precision wins over Precision, as in the first row: double is
        // asked for and 16-bit integers are written.
        bool SourcePrecision;
        TPrecision Precision;
        TPrecision Written;
        const char* Expected;  // empty: the source's own values
    };
    const TCase cases[] = {
        {"s16_stereo.wav", "a.dat", true, prDouble, prSmallInt, ""},
        {"s16_stereo.wav", "b.wav", false, prSingle, prSingle, ""},
        {"f32_stereo.wav", "c.wav", false, prSmallInt, prSmallInt, "f32_to_s16"},
        {"f32_stereo.wav", "d.wav", false, prInt24, prInt24, "f32_to_s24"},
    };
    for (const TCase& c : cases) {
        // A new job per row, so that settings do not carry over to the next one.
        TFileConvert job;
        job.SetSourcePrecision(c.SourcePrecision);
        job.SetPrecision(c.Precision);
        RunJob(job, Fixture(c.Src), dir(c.Dst));
        const TFileValues src = ReadAll(Fixture(c.Src));
        const TFileValues out = ReadAll(dir(c.Dst));
        EXPECT_EQ(out.Channels, 2) << c.Dst;
        EXPECT_EQ(out.Fs, src.Fs) << c.Dst;
        EXPECT_EQ(out.Precision, c.Written) << c.Dst;
        // The dereference tests for an empty name, in which case the values just read from the
        // source are the expectation.
        ExpectValues(out.Values, *c.Expected ? Expected(c.Expected) : src.Values, c.Dst);
    }
    // The float WAV as another WAV reader sees it (libsndfile scales 16-bit by 1/32768
    // but hands float data over as stored).
    SF_INFO info{};
    // libsndfile wants the format field to be zero when it opens such a file for reading, hence
    // the zeroed info.
    SNDFILE* f = sf_open(dir("b.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 8000);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);
    // sf_readf_float counts frames, not values, so the stereo file needs two floats per frame.
    std::vector<float> frames(static_cast<size_t>(info.frames) * 2);
    sf_command(f, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
    EXPECT_EQ(sf_readf_float(f, frames.data(), info.frames), info.frames);
    sf_close(f);
    ExpectValues(std::vector<double>(frames.begin(), frames.end()), SourceS16(), "libsndfile");
}

TEST(FileConvert, ScaleAndExpressionDoubleEveryValue) {
    TTempDir dir;
    TFileScale scale;
    scale.SetScaleFactor(2);
    TFileFunction function;
    function.SetExpression("x*2");
    // The jobs reach the same expected values by different routes, a scale factor and an
    // expression. ClassName keeps their output files apart.
    for (TFileProcessor* job : std::vector<TFileProcessor*>{&scale, &function}) {
        job->SetSourcePrecision(false);
        job->SetPrecision(prDouble);
        const std::string dst = dir(job->ClassName() + ".dat");
        RunJob(*job, Fixture("s16_stereo.wav"), dst);
        ExpectValues(ReadAll(dst).Values, Expected("s16_times2"), job->ClassName());
    }
    // An expression that does not compile is refused by Process, on the first block.
    TFileFunction broken;
    broken.SetExpression("x*");
    EXPECT_THAT(MessageOf([&] { broken.Process(Fixture("s16_stereo.wav"), dir("broken.dat")); }),
                testing::EndsWith("Syntax error: function or operand has too few arguments"));
    // A refused run has to leave the object idle, since it is used again below.
    EXPECT_TRUE(broken.Finished());
    // The same object runs the next file.
    broken.SetExpression("x+1");
    // Kept at the source's 16 bits, a sample of 32767 plus 1 would not fit.
    broken.SetSourcePrecision(false);
    RunJob(broken, Fixture("s16_stereo.wav"), dir("fixed.dat"));
    std::vector<double> plus1 = SourceS16();
    for (double& v : plus1) v += 1;
    ExpectValues(ReadAll(dir("fixed.dat")).Values, plus1, "x+1");
}

TEST(FileConvert, ChannelWritesOneChannelAndIsChecked) {
    TTempDir dir;
    TFileConvert job;
    // Channels count from 0, so 1 is the second of the two and 2 is the first number out of range.
    job.SetChannel(1);
    RunJob(job, Fixture("s16_stereo.wav"), dir("right.dat"));
    const TFileValues out = ReadAll(dir("right.dat"));
    EXPECT_EQ(out.Channels, 1);
    ExpectValues(out.Values, Expected("s16_channel1"), "channel 1");

    job.SetChannel(2);
    EXPECT_EQ(MessageOf([&] { job.Process(Fixture("s16_stereo.wav"), dir("none.dat")); }),
              "Channel 2 is beyond the channels of the source (2)!");
    EXPECT_TRUE(job.Finished());
    EXPECT_FALSE(std::filesystem::exists(dir("none.dat")));
}

TEST(FileSignalCut, SelectionIsCopiedOrRefused) {
    TTempDir dir;
    TFileSignalCut cut;
    // The stop is exclusive: 100 to 600 is 500 frames. That makes 100 to 100 below an empty
    // selection, and with 2000 frames in the fixture, 2001 is the first stop beyond the end.
    cut.SetSelectionStart(100);
    cut.SetSelectionStop(600);
    RunJob(cut, Fixture("s16_stereo.wav"), dir("cut.wav"));
    ExpectValues(ReadAll(dir("cut.wav")).Values, Expected("s16_cut_100_600"), "100..600");

    // -1 stands for the end of the record; the start of 100 still holds from above.
    cut.SetSelectionStop(-1);
    RunJob(cut, Fixture("s16_stereo.wav"), dir("tail.wav"));
    ExpectValues(ReadAll(dir("tail.wav")).Values, Expected("s16_cut_100_end"), "100..end");

    cut.SetSelectionStop(100);
    EXPECT_EQ(MessageOf([&] { cut.Process(Fixture("s16_stereo.wav"), dir("empty.wav")); }),
              "SelectionStop - SelectionStart < 1");
    cut.SetSelectionStop(2001);
    EXPECT_EQ(MessageOf([&] { cut.Process(Fixture("s16_stereo.wav"), dir("long.wav")); }),
              "SelectionStop > SRead.RecordLength");
    EXPECT_TRUE(cut.Finished());
}

TEST(FileProcessor, ProcessRefusesBeforeTheWorkerStarts) {
    TTempDir dir;
    const std::string src = dir("src.wav");
    std::filesystem::copy_file(Fixture("s16_stereo.wav"), src);
    // The link is a second path to the same data, so comparing names alone would not reveal that
    // source and destination are one file.
    std::filesystem::create_hard_link(src, dir("link.wav"));
    const auto before = std::filesystem::file_size(src);

    struct TCase {
        // Adjusts the job before the run; null leaves the defaults. It is tested before the call,
        // because calling an empty std::function throws.
        std::function<void(TFileProcessor&)> Set;
        std::string Dst;
        std::string Message;
    };
    const TCase cases[] = {
        {nullptr, "", "Destination filename must be specified!"},
        {nullptr, dir("noext"), "File extension must be specified: " + dir("noext") + " !"},
        {[](TFileProcessor& j) { j.SetSelectionStart(2001); }, dir("late.wav"),
         "The start of the selection is beyond the end of the file!"},
        {nullptr, src, "The destination is the source file itself: " + src + " !"},
        {nullptr, dir("link.wav"), "The destination is the source file itself: " + dir("link.wav") + " !"},
    };
    for (const TCase& c : cases) {
        TFileConvert job;
        if (c.Set) c.Set(job);
        EXPECT_EQ(MessageOf([&] { job.Process(src, c.Dst); }), c.Message);
        EXPECT_TRUE(job.Finished());
    }
    // The refusal has to come before the destination is opened for writing, or the source would
    // already be truncated in the rows where both are one file.
    EXPECT_EQ(std::filesystem::file_size(src), before);
    EXPECT_EQ(ReadAll(src).Values, SourceS16());
    EXPECT_FALSE(std::filesystem::exists(dir("late.wav")));
    // A source without samples would come out as one block of padding.
    const std::string empty = Ramp(dir, "empty.dat", 0);
    TFileConvert job;
    EXPECT_EQ(MessageOf([&] { job.Process(empty, dir("empty_out.dat")); }),
              "The source holds no samples: " + empty + " !");
    EXPECT_FALSE(std::filesystem::exists(dir("empty_out.dat")));
}

TEST(FileProcessor, MissingFolderIsMadeAndBusyObjectRefuses) {
    TTempDir dir;
    TFileConvert job;
    int cleanUps = 0;
    // Adds 1 for a clean-up event and 0 for other events. The handler stays set for the second
    // run, so the count ends at 2, and the refused call in between adds nothing.
    job.SetOnProgress([&](TObject*, TRixProgressEvent e) { cleanUps += e == peCleanUp; });
    const std::string dst = dir("new/deeper/out.wav");
    job.Process(Fixture("s16_stereo.wav"), dst);
    // The run ends only on the event loop: until then the object is busy.
    EXPECT_EQ(MessageOf([&] { job.Process(Fixture("s16_stereo.wav"), dir("other.wav")); }),
              "Thread is still running!");
    ASSERT_TRUE(WaitAll({&job}));
    EXPECT_EQ(cleanUps, 1);
    EXPECT_EQ(job.DestinationFile(), dst);
    EXPECT_EQ(ReadAll(dst).Values, SourceS16());
    RunJob(job, Fixture("s16_stereo.wav"), dir("other.wav"));
    EXPECT_EQ(ReadAll(dir("other.wav")).Values, SourceS16());
    EXPECT_EQ(cleanUps, 2);
}

// A folder that cannot be made (a file stands where a folder of its path would be) is not
// refused by Process: the destination cannot be created on the worker, and the run ends
// with that error, the source closed and the job ready for the next file.
TEST(FileProcessor, AFolderThatCannotBeMadeEndsTheRunWithTheWritersError) {
    TTempDir dir;
    std::ofstream(dir("plain")) << "a file, not a folder";
    TFileConvert job;
    const std::string dst = dir("plain/sub/out.wav");
    // MessageOf gives this text when the call raises nothing, so the failure has to be looked for
    // after the wait.
    EXPECT_EQ(MessageOf([&] { job.Process(Fixture("s16_stereo.wav"), dst); }), "(nothing raised)");
    ASSERT_TRUE(WaitAll({&job}));
    // (the writer's name, empty here, stands before a failure while it updates)
    EXPECT_EQ(job.TerminatingException(), ": Error occured while saving audio file. Possibly unable to overwrite!");
    EXPECT_FALSE(job.SourceReader().FileIsOpen());
    EXPECT_FALSE(std::filesystem::exists(dir("plain/sub")));
    RunJob(job, Fixture("s16_stereo.wav"), dir("out.wav"));
    EXPECT_EQ(ReadAll(dir("out.wav")).Values, SourceS16());
}

TEST(FileProcessor, BlockLengthFollowsTheRemainingRecordAndTheRate) {
    TTempDir dir;
    const std::string big = Ramp(dir, "big.dat", 100000);
    const std::string small = Ramp(dir, "small.dat", 1000);
    TFileConvert job;
    // The job's own reader: BlockLength depends on the file open in it and on its position, so the
    // test steers the result through r.
    TSignalRead& r = job.SourceReader();
    r.SetFileName(big);
    r.OpenFile();
    // A sixteenth of the remaining record, rounded up to a power of two: 100000 / 16 = 6250 gives
    // 8192. A factor a hair above 1, or one of 0.5, gives the same block.
    EXPECT_EQ(job.BlockLength(1), 8192);
    EXPECT_EQ(job.BlockLength(1 + 1e-11), 8192);
    EXPECT_EQ(job.BlockLength(0.5), 8192);
    // Extreme factors lengthen the block: 131072 is the first power of two above 100000, the
    // source samples behind one output sample, and 32768 is the first above 20000.
    EXPECT_EQ(job.BlockLength(1.0 / 100000), 131072);
    EXPECT_EQ(job.BlockLength(20000), 32768);
    // A zero, negative or absurd factor is refused rather than dividing by zero.
    EXPECT_EQ(MessageOf([&] { job.BlockLength(0); }), "The rate factor must be above 0!");
    EXPECT_EQ(MessageOf([&] { job.BlockLength(-2); }), "The rate factor must be above 0!");
    EXPECT_EQ(MessageOf([&] { job.BlockLength(1e-12); }), "The rate factor is out of range!");
    r.SetFileName(small);
    r.OpenFile();
    EXPECT_EQ(job.BlockLength(1), 64);
    r.SetFileName(Fixture("s16_stereo.wav"));
    r.OpenFile();
    EXPECT_EQ(job.BlockLength(1), 2 * 128);  // 2000 / 16 = 125 -> 128 per channel
    // The position as it stands: -1 on a source just opened (1040 / 16 = 65 -> 128), 0 once
    // the first block was read (1039 / 16 = 64).
    r.SetFileName(Ramp(dir, "edge.dat", 1039));
    r.OpenFile();
    EXPECT_EQ(job.BlockLength(1), 128);
    r.SetLength(16);
    r.SetRecordPosition(0);
    EXPECT_EQ(job.BlockLength(1), 64);
    // The run below goes through the same reader, so the file opened by hand is closed first.
    r.CloseFile();

    // A whole run over the long file reads every value once, in order.
    RunJob(job, big, dir("copy.dat"));
    const TFileValues out = ReadAll(dir("copy.dat"));
    ASSERT_EQ(out.Values.size(), 100000u);
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(out.Values[i], i);
}

TEST(FileProcessor, FourJobsAtOnceWriteWhatOneAfterAnotherWrites) {
    TTempDir dir;
    const std::string big = Ramp(dir, "big.dat", 60000);
    // Even i makes a scale job and odd i an expression job with x*3; both kinds also get the scale
    // factor i + 1. Serial and parallel runs share this setup, so their files are comparable.
    auto setUp = [](int i) {
        std::unique_ptr<TFileProcessor> job = CreateFileProcessor(i % 2 ? "TFileFunction" : "TFileScale");
        job->SetScaleFactor(i + 1);
        job->SetExpression(i % 2 ? "x*3" : "");
        return job;
    };
    for (int i = 0; i < 4; ++i) {
        auto job = setUp(i);
        RunJob(*job, big, dir("serial" + std::to_string(i) + ".dat"));
    }
    std::vector<std::unique_ptr<TFileProcessor>> jobs;
    std::vector<TFileProcessor*> raw;
    for (int i = 0; i < 4; ++i) {
        jobs.push_back(setUp(i));
        raw.push_back(jobs.back().get());
    }
    // All four are started before the wait, so the runs can overlap; waiting inside the loop would
    // make them serial. jobs keeps ownership meanwhile, and raw just lends the pointers to
    // WaitAll.
    for (int i = 0; i < 4; ++i) jobs[i]->Process(big, dir("parallel" + std::to_string(i) + ".dat"));
    ASSERT_TRUE(WaitAll(raw));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(jobs[i]->TerminatingException(), "");
        const TFileValues p = ReadAll(dir("parallel" + std::to_string(i) + ".dat"));
        EXPECT_EQ(p.Values, ReadAll(dir("serial" + std::to_string(i) + ".dat")).Values) << i;
        // Scale and expression multiply, which gives the factors 1, 6, 3 and 12. Checking the last
        // value against them catches an error that the serial and parallel runs have in common.
        const double f = (i + 1) * (i % 2 ? 3 : 1);
        EXPECT_EQ(p.Values.at(59999), 59999 * f) << i;
    }
}

TEST(FileProcessor, JobsAreMadeByClassName) {
    for (const char* name : {"TFileConvert", "TFileScale", "TFileFunction", "TFileSignalCut", "TFileStats",
                             "TFileNormalize", "TFileConcatenate"}) {
        const auto job = CreateFileProcessor(name);
        EXPECT_EQ(job->ClassName(), name);
        // The defaults select the whole source: all channels, up to the end, in the source's
        // precision.
        EXPECT_EQ(job->Channel(), -1);
        EXPECT_EQ(job->SelectionStop(), -1);
        EXPECT_TRUE(job->SourcePrecision());
        EXPECT_TRUE(job->Finished());
    }
    EXPECT_EQ(MessageOf([] { CreateFileProcessor("TFileNothing"); }), "Unknown file processor: TFileNothing");
    // Concatenation has no defined run: refused at once instead of failing on the worker.
    TTempDir dir;
    const auto concat = CreateFileProcessor("TFileConcatenate");
    EXPECT_EQ(MessageOf([&] { concat->Process(Fixture("s16_stereo.wav"), dir("joined.wav")); }),
              "TFileConcatenate: joining files is not supported!");
    EXPECT_TRUE(concat->Finished());
    EXPECT_FALSE(std::filesystem::exists(dir("joined.wav")));
}

TEST(FileProcessor, CancelEndsTheRunWithTheFileValid) {
    TTempDir dir;
    const std::string big = Ramp(dir, "big.dat", 400000);
    TFileConvert job;
    job.Process(big, dir("part.dat"));
    // Cancel races with the worker, so the test accepts no file, a partial copy or a complete one,
    // as long as no error is reported.
    job.Cancel();
    ASSERT_TRUE(WaitAll({&job}));
    EXPECT_EQ(job.TerminatingException(), "");
    // Cancelled before its first block the job has written nothing; otherwise a valid
    // file holding a beginning of the source.
    if (!std::filesystem::exists(dir("part.dat"))) return;
    const TFileValues out = ReadAll(dir("part.dat"));
    // A cancel that reaches a worker already past its last block leaves the whole copy.
    EXPECT_LE(out.Values.size(), 400000u);
    // Whatever was written must be an unbroken beginning of the ramp, so a gap or a padded block
    // would fail here.
    for (size_t i = 0; i < out.Values.size(); ++i) ASSERT_EQ(out.Values[i], static_cast<double>(i));
}

}  // namespace test_copy_jobs
}  // namespace
