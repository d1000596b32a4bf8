#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "signalio/processors/file_copy_jobs.h"
#include "signalio/processors/processors_startup.h"
#include "signalio/writer/signal_write.h"
#include "tests/signalio/processors/processor_test_support.h"

namespace {
namespace test_job_lifetime {

using namespace processor_test;

// A job released while its worker still runs ends the run first: the worker must not
// touch what the job's own class holds (sums, scales, its stage) once that is gone. The
// sanitizer build reads freed memory here when a job leaves the ending to the base class.
TEST(FileJobLifetime, ReleasedWhileRunningEndsTheRunFirst) {
    TTempDir dir;
    // Long enough (2^21 frames) that every run is still going when its job is released.
    TVec a;
    a.Size(1 << 21);
    for (int i = 0; i < a.Length(); ++i) a.Values()[i] = static_cast<TSample>((i % 200) - 100);
    const std::string src = dir("long.dat");
    SaveSignalFile({&a}, src, prDouble, 48000);
    for (const char* name : {"TFileStats", "TFileNormalize", "TFileBandFlipper", "TFileIntDiff", "TFileConvert"}) {
        std::unique_ptr<TFileProcessor> job = CreateFileProcessor(name);
        job->Process(src, dir(std::string(name) + ".dat"));
        // Released in the middle of the run, while the worker is inside its blocks.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (job->ProgressStatus() < 1 && !job->Finished() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        EXPECT_FALSE(job->Finished()) << name << " ended before its release: the case is not exercised";
        job.reset();
    }
    // The source is untouched and readable after the released runs.
    const TFileValues back = ReadAll(src);
    ASSERT_EQ(back.Values.size(), static_cast<size_t>(a.Length()));
    EXPECT_EQ(back.Values[12345], static_cast<double>(12345 % 200 - 100));
}

// A run that ends with an error while its destination is open, where the destination's
// writes failed (a full device) so that it cannot be finished either: the clean-up still
// closes the source and ends the run, keeping the error that ended it, and the same job
// runs the next file.
TEST(FileJobLifetime, ADestinationThatCannotBeFinishedStillEndsTheRun) {
    TTempDir dir;
    TVec a;
    a.Size(10000);
    for (int i = 0; i < a.Length(); ++i) a.Values()[i] = static_cast<TSample>(i % 7);
    SaveSignalFile({&a}, dir("src.dat"), prDouble, 1000);
    std::filesystem::create_symlink("/dev/full", dir("full.wav"));
    TFileFunction job;
    job.SetSourcePrecision(false);
    job.SetPrecision(prSmallInt);
    // Blocks of 1024 frames; the last one (784) has no value 1023, which ends the run
    // after nine blocks went to the destination.
    job.SetExpression("x(0:1023)");
    job.Process(dir("src.dat"), dir("full.wav"));
    ASSERT_TRUE(WaitAll({&job}));
    EXPECT_EQ(job.TerminatingException(), ": : Vector index out of range: 0 <= 1023 < 784");
    EXPECT_FALSE(job.SourceReader().FileIsOpen());
    EXPECT_FALSE(job.DestinationWriter().FileIsOpen());
    job.SetExpression("");
    RunJob(job, dir("src.dat"), dir("copy.wav"));
    EXPECT_EQ(ReadAll(dir("copy.wav")).Values.size(), 10000u);
}

}  // namespace test_job_lifetime
}  // namespace
