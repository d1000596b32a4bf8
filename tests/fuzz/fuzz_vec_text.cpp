// Vector and integer vector text: lines into a real, a complex and a window vector, in
// the whole and the range forms; what is accepted is what the lines say, and it is
// written back readably.
#include <cmath>

#include "numeric/math/number_text.h"
#include "platform/integer_text.h"
#include "platform/string_list.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzz;

namespace {

bool Same(TSample A, TSample B) { return (std::isnan(A) && std::isnan(B)) || A == B; }

}  // namespace

FUZZ_TARGET(vec_text, 2048) {
    TFuzzInput in(Data, Size);
    const uint8_t choice = in.Byte();
    const int index = in.Byte() % 4, listIndex = in.Byte() % 4, len = int(in.Byte() % 6) - 1;
    TStringList lines;
    lines.SetText(in.RestText());

    TVec base;
    base.SetIt({1, 2, 3, 4, 5, 6});
    TVec v;
    switch (choice % 3) {
        case 0: v.SetIt({1, 2, 3}); break;
        case 1: v.Size(3, true); break;
        default: v.SetSubRange(base, 1, 3); break;
    }
    const TVecSnapshot before = Snap(v);
    const TVecSnapshot baseBefore = Snap(base);
    const bool whole = choice & 8;
    const bool refused = Refused([&] {
        if (whole)
            v.StringsToValues(lines);
        else
            v.StringsToValues(lines, listIndex, index, len);
    });
    if (refused) {
        FUZZ_CHECK(Snap(v) == before);
        FUZZ_CHECK(Snap(base) == baseBefore);
    } else {
        const int n = whole ? lines.Count() : (len < 0 ? lines.Count() - listIndex : len);
        const int from = whole ? 0 : index, first = whole ? 0 : listIndex;
        if (whole) FUZZ_CHECK(v.Length() == lines.Count());
        for (int k = 0; k < n; ++k) {
            const TCplx z = StrToCplx(lines.Strings(first + k));
            if (v.Complex()) {
                FUZZ_CHECK(Same(v.CValues()[from + k].Re, z.Re) && Same(v.CValues()[from + k].Im, z.Im));
            } else {
                FUZZ_CHECK(z.Im == 0 && Same(v.Values()[from + k], z.Re));
            }
        }
        // Written back as text, the values read again.
        std::string text;
        v.ValuesToText(text, "", "");
        TStringList written;
        written.SetText(text);
        TVec back;
        FUZZ_CHECK(!Refused([&] { back.StringsToValues(written); }));
        FUZZ_CHECK(back.Length() == v.Length());
    }

    // The integer vector's lines.
    TVecInt iv;
    iv.Size(3, choice & 16 ? prInt16 : prInt32);
    iv.SetDefaultArray(0, 5);
    const TVecIntSnapshot intBefore = Snap(iv);
    const bool intRefused = Refused([&] {
        if (whole)
            iv.StringsToValues(lines);
        else
            iv.StringsToValues(lines, listIndex, index, len);
    });
    // A line's value as the vector holds it; false when the line is no integer.
    auto held = [&](int Line, int32_t& X) {
        if (Refused([&] { X = StrToInt(lines.Strings(Line)); })) return false;
        if (iv.IntPrecision() == prInt16) X = std::clamp(X, -32768, 32767);
        return true;
    };
    int32_t x = 0;
    if (whole) {
        // Length is the line count; the lines are read in order up to the first that is no
        // integer, which ends the read.
        FUZZ_CHECK(iv.Length() == lines.Count());
        int k = 0;
        for (; k < lines.Count() && held(k, x); ++k) FUZZ_CHECK(iv.DefaultArray(k) == x);
        FUZZ_CHECK(intRefused == (k < lines.Count()));
    } else if (intRefused) {
        // The range tests refuse before anything changes; a line that is no integer
        // leaves the elements read before it, the others as they were.
        const int n = len < 0 ? lines.Count() : len;
        if (index + n > intBefore.Length || listIndex + n > lines.Count()) {
            FUZZ_CHECK(Snap(iv) == intBefore);
        } else {
            int k = 0;
            for (; k < n && held(listIndex + k, x); ++k) FUZZ_CHECK(iv.DefaultArray(index + k) == x);
            FUZZ_CHECK(k < n);
            for (int i = 0; i < intBefore.Length; ++i)
                if (i < index || i >= index + k) FUZZ_CHECK(iv.DefaultArray(i) == intBefore.Values[size_t(i)]);
        }
    }
}
