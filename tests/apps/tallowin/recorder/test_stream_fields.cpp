// Awkward numbers in the streams of every class the recorder registers, its own and those
// of the libraries below it: refused, or loaded and saved back alike.
#include <gtest/gtest.h>

#include "apps/tallowin/recorder/recorder_startup.h"
#include "tests/apps/stream_field_check.h"

namespace {
namespace test_stream_fields {

TEST(StreamFields, EveryRegisteredClassRefusesOrLoadsAwkwardNumbersStably) {
    RegisterLibraryClasses();
    RecorderStartup();
    ExpectEveryRegisteredClassRefusesOrLoadsAwkwardNumbersStably();
}

TEST(StreamFields, EveryRegisteredClassLoadsWhatItSaved) {
    RegisterLibraryClasses();
    RecorderStartup();
    ExpectEveryRegisteredClassLoadsWhatItSaved();
    ExpectDependentConfigurationsLoadAsSaved();
}

}  // namespace test_stream_fields
}  // namespace
