// The integer vector's binary stream, in either byte order and into each width.
#include "platform/codepage.h"
#include "platform/streams.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzz;

FUZZ_TARGET(vecint_stream, 4096) {
    TFuzzInput in(Data, Size);
    const uint8_t choice = in.Byte();
    const bool big = choice & 1;
    const TIntPrecision widths[] = {prInt32, prInt16, prInt8};
    const TIntPrecision width = widths[(choice >> 1) % 3];
    TVecInt v;
    v.Size(3, width);
    v.SetDefaultArray(1, 9);
    v.SetTag(4);
    v.SetCaption("before");
    const TVecIntSnapshot before = Snap(v);

    const std::vector<uint8_t> bytes(in.Rest(), in.Rest() + in.RestSize());
    TPrecision precision = prDouble;
    const bool refused = ReadRefused(v, bytes, big, precision);
    if (refused) {
        FUZZ_CHECK(Snap(v) == before);
        return;
    }
    FUZZ_CHECK(bytes.size() >= 48);
    const uint8_t* p = bytes.data();
    const auto length = WordInt(Word(p, 0, 1, big));
    FUZZ_CHECK(length && v.Length() == *length && *length <= 16777216);
    FUZZ_CHECK(v.IntPrecision() == width);
    FUZZ_CHECK(int(precision) == WordInt(Word(p, 0, 4, big)).value_or(-1));
    FUZZ_CHECK(v.Tag() == WordInt(Word(p, 0, 7, big)).value_or(v.Tag() + 1));
    size_t captionBytes = 0;
    FUZZ_CHECK(v.Caption() == StoredCaption(p + 44, captionBytes));
    // The integer formats read into 32 bits as they are; into the narrow widths they
    // saturate (the 8-bit width keeps the low byte of prInteger).
    const size_t valuesAt = 44 + captionBytes;
    const bool integerFormat = precision >= prInteger && precision <= prByte && precision != prShortInt;
    if (width == prInt32 && (integerFormat || precision == prShortInt || precision == prInt24)) {
        for (int k = 0; k < v.Length(); ++k) {
            const double stored = StoredValue(p + valuesAt, precision, size_t(k), big).value();
            FUZZ_CHECK(v.DefaultArray(k) == static_cast<int32_t>(std::min(stored, 2147483647.0)));
        }
    }
}
