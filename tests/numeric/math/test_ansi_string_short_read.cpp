// A string whose byte count is cut short by the end of the stream: the reader raises the
// stream read error and leaves the text as it was, whatever the bytes that were there.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "numeric/math/sample_conversions.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace {
namespace test_ansi_string_short_read {

TEST(AnsiStrings, TruncatedCountRaisesAndLeavesTheText) {
    // Zero bytes would have passed for an empty string; 0x05 for a short count.
    const std::vector<std::vector<uint8_t>> counts = {{}, {0x00}, {0x00, 0x00}, {0x00, 0x00, 0x00}, {0x05, 0x00, 0x00},
                                                      {0xFF, 0xFF, 0xFF}};
    for (const auto& count : counts) {
        TMemoryStream stream(count);
        std::string text = "kept";
        EXPECT_THROW(ReadAnsiString(stream, text), EReadError) << count.size() << " bytes";
        EXPECT_EQ(text, "kept");
    }
}

}  // namespace test_ansi_string_short_read
}  // namespace
