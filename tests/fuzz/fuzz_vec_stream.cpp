// The vector's binary stream, in either byte order, into a plain real vector, a complex
// one and a window on another vector.
#include "numeric/core/stream_header.h"
#include "platform/codepage.h"
#include "platform/streams.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzz;

FUZZ_TARGET(vec_stream, 4096) {
    TFuzzInput in(Data, Size);
    const uint8_t choice = in.Byte();
    // Bit 2 gives the byte order and the two bits below it pick the target, so the choices are
    // independent: 6 is the window read big-endian.
    const bool big = choice & 4;
    TVec base;
    base.SetIt({1, 2, 3, 4, 5, 6});
    TVec v;
    switch (choice % 4) {
        case 0: v.SetIt({1, 2, 3}); break;
        case 1: v.Size(2, true); v.CValues()[1] = TCplx(5, -5); break;
        // The window covers base's elements 1 to 4 and shares their storage, so a read into v can
        // write into base; that is why base gets a snapshot too.
        case 2: v.SetSubRange(base, 1, 4); break;
        default: break;
    }
    v.SetTag(11);
    v.SetCaption("before");
    const TVecSnapshot before = Snap(v);
    const TVecSnapshot baseBefore = Snap(base);

    const std::vector<uint8_t> bytes(in.Rest(), in.Rest() + in.RestSize());
    TPrecision precision = prDouble;
    const bool refused = ReadRefused(v, bytes, big, precision);
    if (refused) {
        FUZZ_CHECK(Snap(v) == before);
        FUZZ_CHECK(Snap(base) == baseBefore);
        return;
    }
    // Accepted: the header words and the values are what the bytes say.
    FUZZ_CHECK(bytes.size() >= 44);
    // Word checks no bounds: the 44 bytes required above hold eleven 4-byte words, and the highest
    // index read below is 8.
    const uint8_t* p = bytes.data();
    const auto version = WordInt(Word(p, 0, 5, big));
    const auto length = WordInt(Word(p, 0, 1, big));
    const auto complex = WordInt(Word(p, 0, 0, big));
    FUZZ_CHECK(length && complex && version);
    FUZZ_CHECK(v.Length() == *length);
    FUZZ_CHECK(v.Complex() == (*complex != 0));
    FUZZ_CHECK(v.ConditionCheck() == (WordInt(Word(p, 0, 3, big)).value_or(0) != 0));
    FUZZ_CHECK(int(precision) == WordInt(Word(p, 0, 4, big)).value_or(-1));
    size_t valuesAt = 44;
    if (*version > 104) {
        FUZZ_CHECK(WordInt(Word(p, 0, 8, big)) == 64019);
        FUZZ_CHECK(v.Tag() == WordInt(Word(p, 0, 7, big)).value_or(v.Tag() + 1));
        size_t captionBytes = 0;
        FUZZ_CHECK(v.Caption() == StoredCaption(p + 44, captionBytes));
        // StoredCaption reports the full count, not the 254 bytes it keeps: a count of 300 puts
        // the values at 44 + 304 = 348.
        valuesAt = 44 + captionBytes;
    } else {
        FUZZ_CHECK(v.Tag() == 11 && v.Caption() == "before");
    }
    // Beyond the lengths a header counts exactly, only those whose values are in the stream.
    if (*length > 16777216)
        FUZZ_CHECK(DeliveredValues(int64_t(bytes.size()) - int64_t(valuesAt), precision) >=
                   size_t(*length) * (v.Complex() ? 2 : 1));
    // Only values that arrived whole are compared: complex length 3 needs 6, but 20 bytes of
    // prSingle give 5. The signed subtraction makes an offset past the end count as 0 values.
    const size_t n = std::min(static_cast<size_t>(v.Length()) * (v.Complex() ? 2 : 1),
                              DeliveredValues(int64_t(bytes.size()) - int64_t(valuesAt), precision));
    for (size_t k = 0; k < n; ++k) {
        const auto stored = StoredValue(p + valuesAt, precision, k, big);
        if (stored) FUZZ_CHECK(SampleHolds(v.Values()[k], *stored));
    }
    // An accepted read must fill the window in place, not detach it from base.
    if (choice % 4 == 2) FUZZ_CHECK(v.IsSubRange() && v.Values() == base.Values() + 1);
}
