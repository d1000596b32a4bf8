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

}  // namespace test_program_startup
}  // namespace
