#include "apps/tallowin/recorder/recorder_startup.h"

#include <mutex>

#include "apps/tallowin/audio/signal_asio.h"
#include "apps/tallowin/audio/signal_core_audio_in.h"
#include "apps/tallowin/audio/signal_core_audio_out.h"
#include "apps/tallowin/recorder/browse_buffer.h"
#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recorder/saturation_warning.h"
#include "apps/tallowin/recorder/stats_buffer.h"
#include "dsp/pipeline/pipeline_startup.h"
#include "expression/engine/expression_startup.h"
#include "platform/class_registry.h"
#include "signalio/browse/signal_browse.h"

void RecorderStartup() {
    static std::once_flag once;
    std::call_once(once, [] {
        PipelineStartup();
        FunctionEvaluatorStartup();
        // The file components: readers, writers, overviews and their lists.
        BrowseStartup();
        RegisterClass<TRecorderAppState>();
        RegisterClass<TStatsBuffer>();
        RegisterClass<TSignalStatsBuffer>();
        RegisterClass<TSignalBrowseBuffer>();
        RegisterClass<TSignalSaturationWarning>();
        RegisterClass<TSignalStatsBufferList>();
        RegisterClass<TSignalBrowseBufferList>();
        RegisterClass<TSignalSaturationWarningList>();
        // The stream components: the two sound-server ones and the driver host (its
        // buffer-switch table is filled when the program is built).
        RegisterClass<TSignalCoreAudioIn>();
        RegisterClass<TSignalCoreAudioOut>();
        RegisterClass<TSignalAsio>();
    });
}
