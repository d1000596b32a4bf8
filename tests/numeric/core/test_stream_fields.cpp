// The 32-bit stream field at the end of a stream: a short read raises instead of
// returning a value made of the bytes that were there.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "numeric/core/utils.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace {
namespace test_stream_fields {

TEST(StreamFields, ShortIntegerReadRaisesReadError) {
    // Fewer than four bytes left, including bytes that would read as 0 or as a small count.
    const std::vector<std::vector<uint8_t>> tails = {{}, {0x00}, {0x05, 0x00}, {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}};
    for (const auto& tail : tails) {
        TMemoryStream stream(tail);
        EXPECT_THROW(ReadInteger(stream), EReadError) << tail.size() << " bytes";
    }
}

TEST(StreamFields, WholeIntegerStillReadsAfterTheCheck) {
    TMemoryStream stream(std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12, 0xAB});
    EXPECT_EQ(ReadInteger(stream), 0x12345678);
    EXPECT_THROW(ReadInteger(stream), EReadError);
}

TEST(StreamFields, CountingFormsReportShortReadsWithoutRaising) {
    TMemoryStream stream(std::vector<uint8_t>{0x07, 0x00});
    int32_t got = -1;
    EXPECT_NO_THROW(ReadInteger(stream, got));
    EXPECT_EQ(got, 2);
}

}  // namespace test_stream_fields
}  // namespace
