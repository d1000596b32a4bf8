// What the recorder's start-up registers: checked in a fresh run of this test program,
// where no test has registered a class yet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "apps/tallowin/recorder/recorder_startup.h"
#include "platform/class_registry.h"
#include "platform/component.h"

namespace {
namespace test_recorder_startup {

TEST(RecorderStartup, MakesTheExpressionClassesStreamable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto streamable = [] {
        RecorderStartup();
        const TRegisteredClass* evaluator = GetRegisteredClass("TRixFunctionEvaluator");
        if (!evaluator || !evaluator->Create || !GetRegisteredClass("TVariableCollection")) return false;
        const std::unique_ptr<TComponent> made(evaluator->Create(nullptr));
        return made && made->ClassName() == "TRixFunctionEvaluator";
    };
    EXPECT_EXIT(std::_Exit(streamable() ? 0 : 1), testing::ExitedWithCode(0), "");
}

// The recorder writes and reads its files through the file components, which its
// configuration names by class.
TEST(RecorderStartup, MakesTheSignalFileClassesStreamable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto streamable = [] {
        RecorderStartup();
        for (const char* name : {"TSignalRead", "TSignalWrite", "TSignalBrowse", "TSignalReadList", "TSignalWriteList",
                                 "TSignalBrowseList"}) {
            const TRegisteredClass* c = GetRegisteredClass(name);
            if (!c || !c->Create) return false;
            const std::unique_ptr<TComponent> made(c->Create(nullptr));
            if (!made || made->ClassName() != name) return false;
        }
        return true;
    };
    EXPECT_EXIT(std::_Exit(streamable() ? 0 : 1), testing::ExitedWithCode(0), "");
}

}  // namespace test_recorder_startup
}  // namespace
