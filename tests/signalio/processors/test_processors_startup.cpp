/*
 * Checks a factory that turns a class name into a new file-processing job. The first test walks a
 * list of names, asking for each as spelled and in lower case, then asks for two names that must
 * be refused. The second registers its own factories under a name absent from that list, so
 * neither test disturbs the other, whichever runs first.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "signalio/processors/file_copy_jobs.h"
#include "signalio/processors/file_filter_jobs.h"
#include "signalio/processors/processors_startup.h"
#include "tests/signalio/processors/processor_test_support.h"

namespace {
namespace test_processors_startup {

using namespace processor_test;

std::string Lower(std::string S) {
    // The cast to unsigned char comes first because std::tolower is undefined for negative values
    // other than EOF, which a signed char can hold.
    for (char& c : S) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return S;
}

// Every job of the folder, by the name its class gives, in any case of its letters.
TEST(ProcessorsStartup, EveryJobOfTheFolderIsMadeByItsClassName) {
    for (const char* name :
         {"TFileConvert", "TFileScale", "TFileFunction", "TFileSignalCut", "TFileBandFlipper", "TFileIntDiff",
          "TFileStats", "TFileNormalize", "TFileDigitalFilter", "TFileCrossCorrelation", "TFileRateConverter",
          "TFileDemodulator", "TFileNarrowBandpass", "TFileModulator", "TFileEnvelopeDetector", "TFileDemultiplex",
          "TFileMultiplex", "TFileConcatenate", "TFileSignalGenerator"}) {
        for (const std::string& asked : {std::string(name), Lower(name)}) {
            const auto job = CreateFileProcessor(asked);
            // ASSERT stops the test here, since the next checks dereference job.
            ASSERT_NE(job, nullptr) << asked;
            // Compared with name, not asked: a job requested as "tfilescale" must still report
            // "TFileScale".
            EXPECT_EQ(job->ClassName(), name);
            EXPECT_TRUE(job->Finished()) << asked;
        }
    }
    EXPECT_EQ(MessageOf([] { CreateFileProcessor("TFileProcessor"); }), "Unknown file processor: TFileProcessor");
    EXPECT_EQ(MessageOf([] { CreateFileProcessor(""); }), "Unknown file processor: ");
}

// A job registered from elsewhere: a second registration of its name (in any case)
// replaces the first.
TEST(ProcessorsStartup, RegisteringANameAgainReplacesItsFactory) {
    RegisterFileProcessor("TFileOwnJob", [] { return std::unique_ptr<TFileProcessor>(new TFileScale()); });
    // ClassName comes from the object made, not from the name it was registered under.
    EXPECT_EQ(CreateFileProcessor("TFileOwnJob")->ClassName(), "TFileScale");
    RegisterFileProcessor("TFILEOWNJOB", [] { return std::unique_ptr<TFileProcessor>(new TFileModulator()); });
    const auto job = CreateFileProcessor("tfileownjob");
    EXPECT_EQ(job->ClassName(), "TFileModulator");
    EXPECT_NE(dynamic_cast<TFileModulator*>(job.get()), nullptr);
}

}  // namespace test_processors_startup
}  // namespace
