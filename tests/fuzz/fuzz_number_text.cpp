// Number text: the real and complex parsers and the delimited reader, under either
// decimal separator. What they accept, the writers write back readably.
#include <cmath>
#include <limits>

#include "numeric/math/number_text.h"
#include "platform/format_settings.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

constexpr double Relative = std::numeric_limits<TSample>::epsilon() * 8;

bool NumberClose(TSample Back, TSample X) {
    if (std::isnan(X)) return std::isnan(Back);
    if (std::isinf(X)) return Back == X;
    return std::isfinite(Back) &&
           std::fabs(double(Back) - double(X)) <= std::fabs(double(X)) * Relative + double(std::numeric_limits<TSample>::denorm_min());
}

// The text SampleToStr writes of X at Precision reads back to X within its digits.
void ExpectReadsBack(TSample X) {
    for (const int precision : {1, 4, 7, 15, 17, 18}) {
        const std::string text = SampleToStr(X, 0, precision);
        TSample back = 0;
        FUZZ_CHECK(!Refused([&] { back = StrToSample(text); }));
        if (precision >= (std::numeric_limits<TSample>::digits10 + 3)) FUZZ_CHECK(NumberClose(back, X));
        if (std::isnan(X)) FUZZ_CHECK(std::isnan(back));
        if (std::isinf(X)) FUZZ_CHECK(back == X);
        if (std::isfinite(X)) FUZZ_CHECK(std::isfinite(back));
    }
    const std::string general = SampleToStr(X);
    FUZZ_CHECK(!Refused([&] { StrToSample(general); }));
}

}  // namespace

FUZZ_TARGET(number_text, 512) {
    TFuzzInput in(Data, Size);
    const uint8_t choice = in.Byte();
    TFormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = choice & 1 ? ',' : '.';
    const std::string text = in.RestText();

    double value = 0;
    if (!Refused([&] { value = StrToDouble(text); })) ExpectReadsBack(static_cast<TSample>(value));

    TCplx z;
    if (!Refused([&] { z = StrToCplx(text); })) {
        ExpectReadsBack(z.Re);
        ExpectReadsBack(z.Im);
        // The complex writer's text reads back as the same number.
        const std::string written = CplxToStr(z, 0, 18);
        TCplx back;
        FUZZ_CHECK(!Refused([&] { back = StrToCplx(written); }));
        FUZZ_CHECK(NumberClose(back.Re, z.Re) && NumberClose(back.Im, z.Im));
        // A text without an "i" is a real number, read as the real parser reads it.
        if (text.find('i') == std::string::npos) FUZZ_CHECK(z.Im == 0 && NumberClose(z.Re, TSample(value)));
        // The names of infinity and NaN are read as the real parser reads them.
        for (const char* name : {"inf", "-inf", "infinity", "-infinity", "Infinity", "nan", "INF"})
            if (text == name) FUZZ_CHECK(z.Im == 0 && NumberClose(z.Re, TSample(value)));
    }

    // The delimited reader always moves forward and ends.
    const std::string delimiters[] = {";", ",", " ", "<>", "\t"};
    const std::string& delimiter = delimiters[(choice >> 1) % 5];
    int position = 1;
    int steps = 0;
    Refused([&] {
        while (position <= static_cast<int>(text.size())) {
            const int from = position;
            ParseNextCplx(text, position, delimiter);
            FUZZ_CHECK(position > from);
            FUZZ_CHECK(++steps <= static_cast<int>(text.size()) + 1);
        }
    });
}
