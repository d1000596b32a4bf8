// What the program's start-up registers: checked in a fresh run of this test program,
// whose main runs the start-up and where no test has registered a class yet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/class_registry.h"
#include "platform/component.h"

namespace {
namespace test_program_startup {

TEST(ProgramStartup, MakesTheExpressionClassesStreamable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto streamable = [] {
        const TRegisteredClass* evaluator = GetRegisteredClass("TRixFunctionEvaluator");
        if (!evaluator || !evaluator->Create || !GetRegisteredClass("TVariableCollection")) return false;
        const std::unique_ptr<TComponent> made(evaluator->Create(nullptr));
        return made && made->ClassName() == "TRixFunctionEvaluator";
    };
    EXPECT_EXIT(std::_Exit(streamable() ? 0 : 1), testing::ExitedWithCode(0), "");
}

// The file components (readers, writers, overviews and their lists) are made by class
// name from templates and configuration files read before any file is opened.
TEST(ProgramStartup, MakesTheSignalFileClassesStreamable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto streamable = [] {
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

}  // namespace test_program_startup
}  // namespace
