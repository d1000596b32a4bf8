/*
 * Enters four component classes and their four list twins in the class registry, after the
 * spectrum module's own start-up.
 */
#include "dsp/analysers/analysers_startup.h"

#include <mutex>

#include "dsp/analysers/analysis_lists.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/analysers/time_signal.h"
#include "dsp/spectrum/spectrum_startup.h"
#include "platform/class_registry.h"

void AnalysersStartup() {
    static std::once_flag once;
    // Concurrent first callers wait here until registration is complete; an exception leaves the
    // flag unset, so the next call runs the whole body again.
    std::call_once(once, [] {
        SpectrumStartup();
        RegisterClass<TSpectrumAnalyzer>();
        RegisterClass<TBrevant>();
        RegisterClass<TCrossSpectrumAnalyzer>();
        RegisterClass<TBiSpectrumAnalyzer>();
        RegisterClass<TSpectrumAnalyzerList>();
        RegisterClass<TBrevantList>();
        RegisterClass<TCrossSpectrumAnalyzerList>();
        RegisterClass<TBiSpectrumAnalyzerList>();
    });
}
