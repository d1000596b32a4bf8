// The matrix's binary stream, in either byte order.
#include "platform/codepage.h"
#include "platform/streams.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzz;

// Loads arbitrary bytes into a matrix that already has a shape, a value, a tag, a caption and a
// band setting, and compares the outcome with the bytes themselves. The first input byte selects
// the byte order and whether the starting matrix is complex; the rest is the stream. A refusal
// must leave the snapshot unchanged, while an accepted stream is decoded again here, header first,
// then caption, then values.
FUZZ_TARGET(rix_stream, 4096) {
    TFuzzInput in(Data, Size);
    const uint8_t choice = in.Byte();
    const bool big = choice & 1;
    TRix m;
    m.Size(2, 3, choice & 2);
    m.Values()[1] = 7;
    m.SetTag(3);
    m.SetCaption("before");
    m.SetSuperDiag(2);
    const TRixSnapshot before = Snap(m);

    const std::vector<uint8_t> bytes(in.Rest(), in.Rest() + in.RestSize());
    TPrecision precision = prDouble;
    const bool refused = ReadRefused(m, bytes, big, precision);
    if (refused) {
        FUZZ_CHECK(Snap(m) == before);
        return;
    }
    // Must come before any use of word(), which reads through p without being told the length.
    FUZZ_CHECK(bytes.size() >= 104);
    const uint8_t* p = bytes.data();
    auto word = [&](int w) { return WordInt(Word(p, 0, w, big)); };
    FUZZ_CHECK(word(1) && word(2) && word(0) && word(16));
    // Only shapes storage holds; beyond the values a header counts exactly, only those whose
    // values are in the stream.
    const int64_t values = int64_t{*word(1)} * *word(2) * (*word(0) != 0 ? 2 : 1);
    // A complex cell counts as two values: 40000 by 40000 fits as real (1.6e9) but not as complex
    // (3.2e9).
    FUZZ_CHECK(*word(1) >= 0 && *word(2) >= 0 && values <= INT32_MAX);
    FUZZ_CHECK(m.Rows() == *word(1) && m.Cols() == *word(2));
    FUZZ_CHECK(m.Complex() == (*word(0) != 0));
    FUZZ_CHECK(int(precision) == word(9).value_or(-1));
    FUZZ_CHECK(m.SuperDiag() == word(13).value_or(-1) && m.SubDiag() == word(14).value_or(-1));
    FUZZ_CHECK(int(m.Balance()) == word(6).value_or(-1) && int(m.TriangleForm()) == word(11).value_or(-1));
    size_t valuesAt = 104;
    if (*word(16) > 104) {
        FUZZ_CHECK(word(18) == 64019);
        // The fallback differs from the tag by one, so a word without an integer fails the check
        // whatever the tag is.
        FUZZ_CHECK(m.Tag() == word(17).value_or(m.Tag() + 1));
        size_t captionBytes = 0;
        FUZZ_CHECK(m.Caption() == StoredCaption(p + 104, captionBytes));
        // The values follow the caption directly: a caption taking 20 bytes puts them at 124.
        valuesAt = 104 + captionBytes;
    }
    if (values > 16777216) FUZZ_CHECK(DeliveredValues(int64_t(bytes.size()) - int64_t(valuesAt), precision) >= size_t(values));
    // A stream may end before the matrix is full, so only the values it delivers are compared.
    const size_t n = std::min(static_cast<size_t>(m.Length()) * (m.Complex() ? 2 : 1),
                              DeliveredValues(int64_t(bytes.size()) - int64_t(valuesAt), precision));
    for (size_t k = 0; k < n; ++k) {
        const auto stored = StoredValue(p + valuesAt, precision, k, big);
        if (stored) FUZZ_CHECK(SampleHolds(m.Values()[k], *stored));
    }
}
