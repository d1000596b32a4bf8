// Running phase unwrapping, all four methods, over random phase curves, spans,
// tolerances and lengths against a numpy transcription (tools/dsp/routines/unwrap_sweep.py).
#include "dsp/routines/cepstrum.h"
#include "tests/dsp/routines/routines_test_support.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_unwrap_sweep {

const char* const Table = "dsp/routines/unwrap_sweep.txt";

// What is wrong with Got against Expected. The outputs are sums of the source, whole
// periods and multiples of the slope, each rounded to a sample: a few roundings of the
// largest of those terms.
std::string Compare(const TVec& Got, const std::vector<double>& Expected, double Scale) {
    if (Got.Length() != static_cast<int>(Expected.size())) return " length " + std::to_string(Got.Length());
    const double tol = 4 * TPrecisionTraits::Epsilon * Scale;
    for (int k = 0; k < Got.Length(); ++k)
        if (!(std::fabs(Got.Values()[k] - Expected[static_cast<size_t>(k)]) <= tol))
            return " element " + std::to_string(k) + ": " + testing::PrintToString(double(Got.Values()[k])) +
                   " expected " + testing::PrintToString(Expected[static_cast<size_t>(k)]);
    return "";
}

TEST(UnwrapSweep, EveryMethodMatchesTheTranscription) {
    CheckOracleRows(Table, "unwrap", 100, 7, [](const OracleRow& Row) -> std::string {
        size_t i = 0;
        const auto method = static_cast<TRunningPhase>(static_cast<int>(Row.values.at(i++)));
        const double span = Row.values.at(i++);
        const bool radians = Row.values.at(i++) != 0;
        const double tolerance = Row.values.at(i++);
        const auto src = OracleVector(Row, i);
        const double answer = Row.values.at(TPrecisionTraits::Single ? i + 1 : i);
        i += 2;
        auto expected = OracleVector(Row, i);
        const auto single = OracleVector(Row, i);
        if (TPrecisionTraits::Single && !single.empty()) expected = single;
        const double period = radians ? 2 * std::numbers::pi : 360;
        // The running sum of whole periods can reach one period per value.
        const double n = static_cast<double>(src.size());
        double scale = period * (n + 1) + std::fabs(period / (2 * span)) * n;
        for (size_t k = 0; k < src.size(); ++k) scale = std::max({scale, std::fabs(src[k]), std::fabs(expected[k])});
        TVec s, d;
        RealVec(s, src);
        const double got = UnwrapRunningPhase(s, d, method, span, radians, tolerance);
        if (!(std::fabs(got - answer) <= 4 * TPrecisionTraits::Epsilon * std::fabs(answer)))
            return " answer " + testing::PrintToString(got) + " expected " + testing::PrintToString(answer);
        if (std::string bad = Compare(d, expected, scale); !bad.empty()) return bad;
        // In place: every value is read before it is overwritten.
        UnwrapRunningPhase(s, s, method, span, radians, tolerance);
        if (std::string bad = Compare(s, expected, scale); !bad.empty()) return " in place" + bad;
        return "";
    });
}

}  // namespace test_unwrap_sweep
}  // namespace
