#include "dsp/processing_lists/processing_startup.h"

#include <mutex>

#include "dsp/filters/filters_startup.h"
#include "dsp/processing_lists/processing_lists.h"
#include "platform/class_registry.h"

namespace {

struct TEntry {
    const TClassInfo& (*Info)();
    TComponentFactory Create;
};

template <class T>
TEntry Entry() {
    return {&T::StaticClassInfo, [](TComponent* AOwner) -> TComponent* { return new T(AOwner); }};
}

// The stages, then their lists, in this order. The multirate stages and their lists
// (decimator, interpolator, band-limited interpolator, rate converters, modulator,
// demodulator, band-pass, envelope detector) take their places, marked below, once
// they exist.
const std::vector<TEntry>& Entries() {
    static const std::vector<TEntry> entries{
        Entry<TSignalToComplex>(),
        Entry<TSignalIncBuffer>(),
        Entry<TSignalDecBuffer>(),
        // TSignalDecimator, TSignalInterpolator
        Entry<TSignalMux>(),
        Entry<TSignalDemux>(),
        Entry<TSignalGenerator>(),
        Entry<TSignalFilter>(),
        // TSignalDemodulator, TSignalModulator, TSignalRateConverter, TBandlimitedInterpolator
        Entry<TSignalBuffer>(),
        Entry<TSignalStoreBuffer>(),
        // TSignalEnvelopeDetector, TSignalBandpass, TSignalVariableRateConverter
        Entry<TSignalToComplexList>(),
        Entry<TSignalIncBufferList>(),
        Entry<TSignalDecBufferList>(),
        // TSignalDecimatorList, TSignalInterpolatorList
        Entry<TSignalDemuxList>(),
        Entry<TSignalMuxList>(),
        Entry<TSignalGeneratorList>(),
        Entry<TSignalFilterList>(),
        // TSignalDemodulatorList, TSignalModulatorList, TSignalRateConverterList, TBandlimitedInterpolatorList
        Entry<TSignalBufferList>(),
        Entry<TSignalStoreBufferList>(),
        // TSignalEnvelopeDetectorList, TSignalBandpassList, TSignalVariableRateConverterList
    };
    return entries;
}

}  // namespace

const std::vector<std::string>& ProcessingClassNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const TEntry& e : Entries()) n.push_back(e.Info().Name());
        return n;
    }();
    return names;
}

void ProcessingStartup() {
    static std::once_flag once;
    std::call_once(once, [] {
        FiltersStartup();
        for (const TEntry& e : Entries()) RegisterClass(e.Info(), e.Create);
    });
}
