// Matrix text: one row per line with a delimiter between the values, the whole form
// (TextToValues) and the block form. A refused text changes nothing; an accepted one
// has the shape the lines give, and its text reads back to the same matrix.
#include <cmath>

#include "numeric/math/number_text.h"
#include "numeric/vector/korvane_text.h"
#include "platform/string_list.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzz;

namespace {

bool RixValueClose(TSample A, TSample B) {
    if (std::isnan(A) || std::isnan(B)) return std::isnan(A) && std::isnan(B);
    if (std::isinf(A) || std::isinf(B)) return A == B;
    return std::fabs(double(A) - double(B)) <= std::fabs(double(A)) * 1e-5 + 1e-30;
}

}  // namespace

FUZZ_TARGET(rix_text, 2048) {
    TFuzzInput in(Data, Size);
    const uint8_t choice = in.Byte();
    const int listIndex = in.Byte() % 3, listLen = in.Byte() % 4, row = in.Byte() % 3, col = in.Byte() % 3;
    const std::string delimiters[] = {",", ";", "\t", " ", "<>"};
    const std::string& delimiter = delimiters[choice % 5];
    const std::string text = in.RestText();

    TRix m;
    m.SetIt(2, 2, false, {1, 2, 3, 4});
    m.SetConditionCheck(choice & 8);
    const TRixSnapshot before = Snap(m);
    const bool whole = choice & 16;
    TStringList lines;
    lines.SetText(text);
    const bool refused = Refused([&] {
        if (whole)
            m.TextToValues(text, delimiter);
        else
            m.StringsToValues(lines, listIndex, listLen, row, col, delimiter);
    });
    if (refused) {
        FUZZ_CHECK(Snap(m) == before);
        return;
    }
    if (!whole) return;
    FUZZ_CHECK(m.Rows() == lines.Count());
    FUZZ_CHECK(m.Cols() == ColumnCount(lines, 0, delimiter));
    std::string written;
    m.ValuesToText(written, delimiter, "", "");
    TRix back;
    FUZZ_CHECK(!Refused([&] { back.TextToValues(written, delimiter); }) || m.Cols() == 0);
    if (m.Cols() == 0 || m.Rows() == 0) return;
    FUZZ_CHECK(back.Rows() == m.Rows());
    for (int r = 0; r < m.Rows(); ++r)
        for (int c = 0; c < m.Cols() && c < back.Cols(); ++c) {
            const TCplx a = m.Complex() ? m.CValues(r, c) : TCplx(m.Values(r, c), 0);
            const TCplx b = back.Complex() ? back.CValues(r, c) : TCplx(back.Values(r, c), 0);
            FUZZ_CHECK(RixValueClose(a.Re, b.Re) && RixValueClose(a.Im, b.Im));
        }
}
