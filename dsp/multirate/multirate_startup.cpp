/*
 * Puts the pipeline's start-up and the rate-change class registrations under one call_once, so
 * concurrent callers wait for the first to finish. If a step throws, the flag stays unset and the
 * next call runs the whole list again.
 */
#include "dsp/multirate/multirate_startup.h"

#include <mutex>

#include "dsp/multirate/envelope_detector.h"
#include "dsp/multirate/modulation.h"
#include "dsp/multirate/multirate.h"
#include "dsp/multirate/rate_converter.h"
#include "dsp/pipeline/pipeline_startup.h"
#include "platform/class_registry.h"

void MultiRateStartup() {
    static std::once_flag once;
    std::call_once(once, [] {
        PipelineStartup();
        RegisterClass<TSignalDecimator>();
        RegisterClass<TSignalInterpolator>();
        RegisterClass<TBandlimitedInterpolator>();
        RegisterClass<TSignalRateConverter>();
        RegisterClass<TSignalVariableRateConverter>();
        RegisterClass<TSignalEnvelopeDetector>();
        RegisterClass<TSignalDemodulator>();
        RegisterClass<TSignalModulator>();
        RegisterClass<TSignalBandpass>();
    });
}
