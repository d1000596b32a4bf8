// Loading a configuration all or nothing: the reason a damaged file gives is shown as text.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/streams.h"
#include "visual/common/configuration_loading.h"

namespace {
namespace test_configuration_loading {

// A reader's message repeats what it read: each run of bytes that are no text becomes one
// "?", text (UTF-8 included) stays as it is.
TEST(ConfigurationLoading, ADamagedFilesReasonKeepsOnlyText) {
    const struct {
        const char* What;
        std::string Message;
        std::string Shown;
    } cases[] = {
        {"a byte flipped in a name", "Property FilePr\xB0" "cessing does not exist",
         "Property FilePr?cessing does not exist"},
        {"a run of control bytes", "Class T\x01\x02\x1FX not found", "Class T?X not found"},
        {"cut inside a character", "Name \xC3", "Name ?"},
        {"an overlong form", "a\xC0\xAF" "b", "a?b"},
        {"text in UTF-8", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x80\x93 ok", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x80\x93 ok"},
        {"lines", "first\nsecond", "first\nsecond"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TMemoryStream bytes;
        const TConfigLoadOutcome outcome = ReadAllOrNothing(
            bytes, [](TStream&) { return true; },
            [&](TStream&) { throw std::runtime_error(c.Message); }, [](TStream&) { FAIL() << "read twice"; });
        EXPECT_EQ(outcome.Result, TConfigLoadResult::Damaged);
        EXPECT_EQ(outcome.Error, c.Shown);
    }
}

}  // namespace test_configuration_loading
}  // namespace
