#include "numeric/core/detail/startup.h"

#include <cfenv>
#include <mutex>

void KorvaneLoadControlWord() {
    std::feclearexcept(FE_ALL_EXCEPT);
    // All floating-point exceptions masked: domain errors give NaN, overflow and
    // division by zero give infinities.
    fedisableexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
}

void KorvaneUnitStartup() {
    static std::once_flag once;
    std::call_once(once, [] { KorvaneLoadControlWord(); });
}

namespace {
struct StartupAtLoad {
    StartupAtLoad() { KorvaneUnitStartup(); }
} startupAtLoad;
}  // namespace
