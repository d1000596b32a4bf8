/*
 * Registers TSignalFilter behind a once_flag: concurrent callers wait, and a throw lets the next
 * call retry.
 */
#include "dsp/filters/filters_startup.h"

#include <mutex>

#include "dsp/filters/signal_filter.h"
#include "dsp/pipeline/pipeline_startup.h"
#include "platform/class_registry.h"

void FiltersStartup() {
    static std::once_flag once;
    std::call_once(once, [] {
        PipelineStartup();
        RegisterClass<TSignalFilter>();
    });
}
