/*
 * Registers the reader classes once, after the pipeline's own start-up; concurrent callers wait
 * until that first run ends.
 */
#include "signalio/reader/reader_startup.h"

#include <mutex>

#include "dsp/pipeline/pipeline_startup.h"
#include "platform/class_registry.h"
#include "signalio/reader/signal_read_list.h"

void ReaderStartup() {
    static std::once_flag once;
    std::call_once(once, [] {
        PipelineStartup();
        RegisterClass<TSignalRead>();
        RegisterClass<TSignalReadList>();
    });
}
