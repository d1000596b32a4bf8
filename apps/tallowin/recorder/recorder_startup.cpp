#include "apps/tallowin/recorder/recorder_startup.h"

#include <mutex>

#include "apps/tallowin/recorder/browse_buffer.h"
#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recorder/saturation_warning.h"
#include "apps/tallowin/recorder/stats_buffer.h"
#include "dsp/pipeline/pipeline_startup.h"
#include "expression/engine/expression_startup.h"
#include "platform/class_registry.h"

void RecorderStartup() {
    static std::once_flag once;
    std::call_once(once, [] {
        PipelineStartup();
        FunctionEvaluatorStartup();
        RegisterClass<TRecorderAppState>();
        RegisterClass<TStatsBuffer>();
        RegisterClass<TSignalStatsBuffer>();
        RegisterClass<TSignalBrowseBuffer>();
        RegisterClass<TSignalSaturationWarning>();
        RegisterClass<TSignalStatsBufferList>();
        RegisterClass<TSignalBrowseBufferList>();
        RegisterClass<TSignalSaturationWarningList>();
    });
}
