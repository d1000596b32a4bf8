/*
 * Registers the processing stages and their lists with the class registry, once per process. A
 * single table pairs each class's information getter with a function that creates an instance;
 * both the list of names and the registration loop walk it, so they agree in content and order.
 * ProcessingStartup runs the pipeline's start-up first, then the table, then the filter and
 * multirate start-ups.
 */
#include "dsp/processing_lists/processing_startup.h"

#include <mutex>

#include "dsp/filters/filters_startup.h"
#include "dsp/multirate/multirate_startup.h"
#include "dsp/pipeline/pipeline_startup.h"
#include "dsp/processing_lists/processing_lists.h"
#include "platform/class_registry.h"

namespace {

struct TEntry {
    // Kept as a function pointer, so the class information is not built until someone calls it.
    const TClassInfo& (*Info)();
    TComponentFactory Create;
};

template <class T>
TEntry Entry() {
    // The new object is returned as a raw pointer, with AOwner passed to its constructor.
    return {&T::StaticClassInfo, [](TComponent* AOwner) -> TComponent* { return new T(AOwner); }};
}

// The stages, then their lists, in this order.
const std::vector<TEntry>& Entries() {
    static const std::vector<TEntry> entries{
        Entry<TSignalToComplex>(),
        Entry<TSignalIncBuffer>(),
        Entry<TSignalDecBuffer>(),
        Entry<TSignalDecimator>(),
        Entry<TSignalInterpolator>(),
        Entry<TSignalMux>(),
        Entry<TSignalDemux>(),
        Entry<TSignalGenerator>(),
        Entry<TSignalFilter>(),
        Entry<TSignalDemodulator>(),
        Entry<TSignalModulator>(),
        Entry<TSignalRateConverter>(),
        Entry<TBandlimitedInterpolator>(),
        Entry<TSignalBuffer>(),
        Entry<TSignalStoreBuffer>(),
        Entry<TSignalEnvelopeDetector>(),
        Entry<TSignalBandpass>(),
        Entry<TSignalVariableRateConverter>(),
        Entry<TSignalToComplexList>(),
        Entry<TSignalIncBufferList>(),
        Entry<TSignalDecBufferList>(),
        Entry<TSignalDecimatorList>(),
        Entry<TSignalInterpolatorList>(),
        Entry<TSignalDemuxList>(),
        Entry<TSignalMuxList>(),
        Entry<TSignalGeneratorList>(),
        Entry<TSignalFilterList>(),
        Entry<TSignalDemodulatorList>(),
        Entry<TSignalModulatorList>(),
        Entry<TSignalRateConverterList>(),
        Entry<TBandlimitedInterpolatorList>(),
        Entry<TSignalBufferList>(),
        Entry<TSignalStoreBufferList>(),
        Entry<TSignalEnvelopeDetectorList>(),
        Entry<TSignalBandpassList>(),
        Entry<TSignalVariableRateConverterList>(),
    };
    return entries;
}

}  // namespace

const std::vector<std::string>& ProcessingClassNames() {
    // Filled by a lambda called on the spot, so the names are collected once and the returned
    // reference stays valid for later callers.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const TEntry& e : Entries()) n.push_back(e.Info().Name());
        return n;
    }();
    return names;
}

void ProcessingStartup() {
    static std::once_flag once;
    // Concurrent callers wait here until the first has finished. If a step throws, the flag stays
    // unset and the next call starts again from the first step.
    std::call_once(once, [] {
        PipelineStartup();
        for (const TEntry& e : Entries()) RegisterClass(e.Info(), e.Create);
        // The filter and multirate folders register their own classes too (registering a
        // class again is a no-op), the multirate one also its variable interpolator.
        FiltersStartup();
        MultiRateStartup();
    });
}
