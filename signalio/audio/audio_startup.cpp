/*
 * Registers the sound-card classes for streaming once per process, after PipelineStartup; repeated
 * or concurrent calls to AudioStartup wait for that one run.
 */
#include "signalio/audio/audio_startup.h"

#include <mutex>

#include "dsp/pipeline/pipeline_startup.h"
#include "platform/class_registry.h"
#include "signalio/audio/signal_in.h"
#include "signalio/audio/signal_out.h"

void AudioStartup() {
    static std::once_flag once;
    std::call_once(once, [] {
        PipelineStartup();
        RegisterClass<TSignalIn>();
        RegisterClass<TSignalOut>();
        RegisterClass<TSignalInList>();
        RegisterClass<TSignalOutList>();
    });
}
