// Stored samples of every format and byte order, read from memory and from a stream
// that may end early, and the length-prefixed ANSI string.
#include <cmath>
#include <vector>

#include "numeric/core/precision_traits.h"
#include "numeric/math/sample_conversions.h"
#include "platform/codepage.h"
#include "platform/streams.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzz;

FUZZ_TARGET(sample_conversions, 4096) {
    TFuzzInput in(Data, Size);
    const uint8_t choice = in.Byte();
    const int precision = choice % 11;
    const bool big = choice & 16;
    const TEndianness endian = big ? boBigEndian : boLittleEndian;
    const std::vector<uint8_t> bytes(in.Rest(), in.Rest() + in.RestSize());
    const int width = PrecisionBytes(static_cast<TPrecision>(precision));
    FUZZ_CHECK(width > 0);
    const int n = static_cast<int>(bytes.size()) / width;

    // From memory: the values the bytes hold.
    std::vector<TSample> samples(static_cast<size_t>(n) + 1, TSample(-7));
    MemoryToSamples(bytes.data(), samples.data(), n, static_cast<TPrecision>(precision), endian);
    FUZZ_CHECK(samples[static_cast<size_t>(n)] == TSample(-7));
    for (int k = 0; k < n; ++k) {
        const auto stored = StoredValue(bytes.data(), precision, size_t(k), big);
        if (stored) FUZZ_CHECK(SampleHolds(samples[static_cast<size_t>(k)], *stored));
    }
    // Written back in the same format and read again, the values stay (a stored value
    // reads as a sample that the format holds exactly).
    if (!(TPrecisionTraits::Single && precision == prDouble)) {
        std::vector<uint8_t> again(static_cast<size_t>(n) * width + 1, 0xA5);
        SamplesToMemory(again.data(), samples.data(), n, static_cast<TPrecision>(precision), rnRound, endian);
        FUZZ_CHECK(again.back() == 0xA5);
        std::vector<TSample> twice(static_cast<size_t>(n));
        MemoryToSamples(again.data(), twice.data(), n, static_cast<TPrecision>(precision), endian);
        for (int k = 0; k < n; ++k) {
            const TSample a = samples[static_cast<size_t>(k)], b = twice[static_cast<size_t>(k)];
            FUZZ_CHECK((std::isnan(a) && std::isnan(b)) || a == b);
        }
    }

    // From a stream that ends early: the count delivered, nothing beyond the run.
    TMemoryStream stream(bytes);
    const int asked = n + 2;
    std::vector<TSample> fromStream(static_cast<size_t>(asked) + 1, TSample(-7));
    const int64_t delivered =
        ReadSamples(stream, fromStream.data(), asked, static_cast<TPrecision>(precision), endian);
    FUZZ_CHECK(delivered == std::min<int64_t>(int64_t(bytes.size()), int64_t(asked) * width));
    FUZZ_CHECK(fromStream[static_cast<size_t>(asked)] == TSample(-7));
    for (int k = 0; k < n; ++k) {
        const TSample a = samples[static_cast<size_t>(k)], b = fromStream[static_cast<size_t>(k)];
        FUZZ_CHECK((std::isnan(a) && std::isnan(b)) || a == b);
    }

    // The ANSI string: a count, then at most 254 of its bytes kept. (A stream too short
    // for the count is the caller's to refuse; the stream headers do.)
    if (bytes.size() < 4) return;
    TMemoryStream text(bytes);
    std::string caption = "before";
    const bool refused = Refused([&] { ReadAnsiString(text, caption); });
    const int32_t count = LittleInt32(bytes.data());
    if (refused) {
        FUZZ_CHECK(caption == "before");
        FUZZ_CHECK(int64_t(count) > int64_t(bytes.size()) - 4);
    } else {
        if (count <= 0)
            FUZZ_CHECK(caption == "before");
        else
            FUZZ_CHECK(caption == Cp1252ToUtf8(std::string(reinterpret_cast<const char*>(bytes.data()) + 4,
                                                           static_cast<size_t>(std::min(count, 254)))));
    }
}
