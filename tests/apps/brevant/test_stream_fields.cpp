// Awkward numbers in the streams of every class the analyser program registers, its own
// and those of the libraries below it: refused, or loaded and saved back alike.
#include <gtest/gtest.h>

#include "apps/brevant/app_state.h"
#include "signalio/processors/processors_startup.h"
#include "tests/apps/stream_field_check.h"

namespace {
namespace test_stream_fields {

TEST(StreamFields, EveryRegisteredClassRefusesOrLoadsAwkwardNumbersStably) {
    RegisterLibraryClasses();
    ProcessorsStartup();
    AppStateStartup();
    ExpectEveryRegisteredClassRefusesOrLoadsAwkwardNumbersStably();
}

TEST(StreamFields, EveryRegisteredClassLoadsWhatItSaved) {
    RegisterLibraryClasses();
    ProcessorsStartup();
    AppStateStartup();
    ExpectEveryRegisteredClassLoadsWhatItSaved();
    ExpectDependentConfigurationsLoadAsSaved();
}

}  // namespace test_stream_fields
}  // namespace
