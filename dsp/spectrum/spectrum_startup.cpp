#include "dsp/spectrum/spectrum_startup.h"

#include <mutex>

#include "dsp/pipeline/pipeline_startup.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "platform/class_registry.h"

void SpectrumStartup() {
    static std::once_flag once;
    std::call_once(once, [] {
        PipelineStartup();
        // The static and the custom analyzer are not registered: their streams load only
        // into their own classes.
        RegisterClass<TSpectrumAnalyzer>();
    });
}
