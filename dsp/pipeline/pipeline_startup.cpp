/*
 * Runs the component start-up and then registers the stages, their lists, the collection items and
 * the connector collections, all inside one std::call_once, so a concurrent caller waits for the
 * first to finish and a later call does nothing.
 */
#include "dsp/pipeline/pipeline_startup.h"

#include <mutex>

#include "dsp/components/components_startup.h"
#include "dsp/pipeline/connectors.h"
#include "dsp/pipeline/lists.h"
#include "dsp/pipeline/signal.h"
#include "dsp/pipeline/spectrum.h"
#include "platform/class_registry.h"

void PipelineStartup() {
    static std::once_flag once;
    std::call_once(once, [] {
        ComponentsStartup();
        RegisterClass<TSignal>();
        RegisterClass<TSpectrum>();
        RegisterClass<TSignalList>();
        RegisterCollectionItemClass(TSpectrumItem::StaticClassInfo());
        RegisterCollectionItemClass(TSignalItem::StaticClassInfo());
        RegisterCollectionClass<TSpectrumCollection>();
        RegisterCollectionClass<TSignalCollection>();
    });
}
