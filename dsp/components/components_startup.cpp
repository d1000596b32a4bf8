/*
 * Registers the component base class once; concurrent callers wait until that registration has
 * finished.
 */
#include "dsp/components/components_startup.h"

#include <mutex>

#include "dsp/components/rix_component.h"
#include "platform/class_registry.h"

void ComponentsStartup() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClass<TRixComponent>(); });
}
