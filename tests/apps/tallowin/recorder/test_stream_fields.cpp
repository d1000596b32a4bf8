// Awkward numbers in the streams of every class the recorder registers, its own and those
// of the libraries below it: refused, or loaded and saved back alike.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/tallowin/recorder/recorder_startup.h"
#include "platform/class_registry.h"
#include "tests/apps/stream_field_check.h"

namespace {
namespace test_stream_fields {

TEST(StreamFields, EveryRegisteredClassRefusesOrLoadsAwkwardNumbersStably) {
    RegisterLibraryClasses();
    RecorderStartup();
    ExpectEveryRegisteredClassRefusesOrLoadsAwkwardNumbersStably();
}

// The stream components are registered at start-up: created by class name, each answers
// its own class.
TEST(StreamFields, TheStreamComponentsAreRegistered) {
    RecorderStartup();
    for (const std::string name : {"TSignalCoreAudioIn", "TSignalCoreAudioOut", "TSignalAsio"}) {
        const TRegisteredClass* cls = GetRegisteredClass(name);
        ASSERT_NE(cls, nullptr) << name;
        std::unique_ptr<TComponent> made(cls->Create(nullptr));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->ClassInfo()->Name(), name);
    }
}

TEST(StreamFields, EveryRegisteredClassLoadsWhatItSaved) {
    RegisterLibraryClasses();
    RecorderStartup();
    ExpectEveryRegisteredClassLoadsWhatItSaved();
    ExpectDependentConfigurationsLoadAsSaved();
}

}  // namespace test_stream_fields
}  // namespace
