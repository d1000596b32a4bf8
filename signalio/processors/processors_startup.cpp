/*
 * Maps class names to factories and fills that table with this folder's jobs on first need.
 * CreateFileProcessor registers them before its lookup, while RegisterFileProcessor adds to the
 * same table without doing so.
 */
#include "signalio/processors/processors_startup.h"

#include <mutex>

#include "numeric/core/errors.h"
#include "platform/class_registry.h"
#include "signalio/processors/file_copy_jobs.h"
#include "signalio/processors/file_filter_jobs.h"
#include "signalio/processors/file_generator_job.h"
#include "signalio/processors/file_mux_jobs.h"
#include "signalio/processors/file_sample_jobs.h"
#include "signalio/processors/file_stats_jobs.h"

namespace {

// Built on first use, so a registration during another file's static initialisation already finds
// the table.
const TClassCategory<TFileProcessorFactory>& FileJobs() {
    static const TClassCategory<TFileProcessorFactory> category;
    return category;
}

// Under the name its class table gives it.
template <class T>
void Register() {
    RegisterFileProcessor(T::StaticClassInfo().Name(), [] { return std::unique_ptr<TFileProcessor>(new T()); });
}

}  // namespace

void RegisterFileProcessor(const std::string& ClassName, TFileProcessorFactory Create) {
    // The last registration wins: to override a job of this folder, call ProcessorsStartup first,
    // or its later run replaces the override.
    FileJobs().Add(ClassName, std::move(Create), TNameClash::Replace);
}

std::unique_ptr<TFileProcessor> CreateFileProcessor(const std::string& ClassName) {
    ProcessorsStartup();
    const auto create = FileJobs().Find(ClassName);
    if (!create) RaiseKorvaneError("Unknown file processor: " + ClassName);
    return (*create)();
}

void ProcessorsStartup() {
    static std::once_flag once;
    // Concurrent callers wait here until the table is filled, so none looks up a name in a
    // half-filled one. If a registration throws, the flag stays unset and the next call starts
    // over, replacing the entries already made.
    std::call_once(once, [] {
        // Copying, sample-wise and measuring jobs.
        Register<TFileConvert>();
        Register<TFileScale>();
        Register<TFileFunction>();
        Register<TFileSignalCut>();
        Register<TFileBandFlipper>();
        Register<TFileIntDiff>();
        Register<TFileStats>();
        Register<TFileNormalize>();
        // Jobs with one component per channel.
        Register<TFileDigitalFilter>();
        Register<TFileCrossCorrelation>();
        Register<TFileRateConverter>();
        Register<TFileDemodulator>();
        Register<TFileNarrowBandpass>();
        Register<TFileModulator>();
        Register<TFileEnvelopeDetector>();
        // Jobs that split or join files, and the generator.
        Register<TFileDemultiplex>();
        Register<TFileMultiplex>();
        Register<TFileConcatenate>();
        Register<TFileSignalGenerator>();
    });
}
