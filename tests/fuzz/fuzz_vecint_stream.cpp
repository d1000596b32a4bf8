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
    TMemoryStream stream(bytes);
    TPrecision precision = prDouble;
    int count = -1;
    const bool refused = Refused([&] {
        precision = v.ReadHeader(stream, big ? boBigEndian : boLittleEndian);
        count = v.ReadValues(stream, precision, big ? boBigEndian : boLittleEndian);
    });
    if (refused) {
        FUZZ_CHECK(Snap(v) == before);
        return;
    }
    FUZZ_CHECK(bytes.size() >= 48);
    const uint8_t* p = bytes.data();
    const auto length = WordInt(Word(p, 0, 1, big));
    FUZZ_CHECK(length && v.Length() == *length && *length <= 16777216 && count == v.Length());
    FUZZ_CHECK(v.IntPrecision() == width);
    FUZZ_CHECK(int(precision) == WordInt(Word(p, 0, 4, big)).value_or(-1));
    FUZZ_CHECK(v.Tag() == WordInt(Word(p, 0, 7, big)).value_or(v.Tag() + 1));
    const int32_t captionBytes = LittleInt32(p + 44);
    const std::string raw(reinterpret_cast<const char*>(p + 48), captionBytes > 0 ? std::min(captionBytes, 254) : 0);
    FUZZ_CHECK(v.Caption() == Cp1252ToUtf8(raw));
    // The integer formats read into 32 bits as they are; into the narrow widths they
    // saturate (the 8-bit width keeps the low byte of prInteger).
    const size_t valuesAt = 48 + static_cast<size_t>(std::max(captionBytes, 0));
    const bool integerFormat = precision >= prInteger && precision <= prByte && precision != prShortInt;
    if (width == prInt32 && (integerFormat || precision == prShortInt || precision == prInt24)) {
        for (int k = 0; k < v.Length(); ++k) {
            const double stored = StoredValue(p + valuesAt, precision, size_t(k), big).value();
            FUZZ_CHECK(v.DefaultArray(k) == static_cast<int32_t>(std::min(stored, 2147483647.0)));
        }
    }
}
