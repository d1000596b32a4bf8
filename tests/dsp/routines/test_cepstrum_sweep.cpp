// The real and complex cepstra over random lengths, paddings, windows and levels against
// numpy transcriptions (tools/dsp/routines/cepstrum_sweep.py).
#include "dsp/routines/cepstrum.h"
#include "tests/dsp/routines/routines_test_support.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_cepstrum_sweep {

// Replays stored cepstrum cases and compares each result with its reference. For each row a
// callback decodes the parameters and vectors in order, with one shared index moving through the
// values, runs the routine and returns an empty string for a match or a description of the
// difference. The reading order must therefore follow the layout of the table exactly.
const char* const Table = "dsp/routines/cepstrum_sweep.txt";

// The single build holds only levels well inside its range.
bool Representable(const std::vector<double>& x) {
    // An all-zero signal has a peak of 0 and is left out of the single build as well.
    double m = 0;
    for (double v : x) m = std::max(m, std::fabs(v));
    return !TPrecisionTraits::Single || (m > 1e-15 && m < 1e15);
}

// The code in the table is an index into this array, so the order of the entries must not change.
TSignalWindowType Window(int Code) {
    const TSignalWindowType windows[] = {wtRectangular, wtHanning, wtHamming};
    return windows[Code];
}

TEST(CepstrumSweep, RealCepstrumMatchesTheTranscription) {
    CheckOracleRows(Table, "realcepstrum", 10, 5, [](const OracleRow& Row) -> std::string {
        size_t i = 0;
        const bool removeMean = Row.values.at(i++) != 0;
        const TSignalWindowType window = Window(static_cast<int>(Row.values.at(i++)));
        const bool twice = Row.values.at(i++) != 0;
        const auto x = OracleVector(Row, i);
        const auto expected = OracleVector(Row, i);
        const double tol = Row.values.at(TPrecisionTraits::Single ? i + 1 : i);
        // The tolerance has one column for double and the next for single. Writing the test as a
        // negation also skips a NaN tolerance; skipped rows count as matching.
        if (!Representable(x) || !(tol < 1e-2)) return "";
        TVec X, C;
        RealVec(X, x);
        RealCepstrum(X, C, removeMean, window, twice);
        const ::testing::AssertionResult r = VecNear(C, RealValues(expected), tol);
        return r ? "" : std::string(" ") + r.message();
    });
}

TEST(CepstrumSweep, ComplexCepstrumMatchesTheTranscription) {
    CheckOracleRows(Table, "complexcepstrum", 10, 4, [](const OracleRow& Row) -> std::string {
        size_t i = 0;
        const int padding = static_cast<int>(Row.values.at(i++));
        const auto x = OracleVector(Row, i);
        const double lag = Row.values.at(i++);
        const auto expected = OracleVector(Row, i);
        const double tol = Row.values.at(TPrecisionTraits::Single ? i + 1 : i);
        if (!Representable(x) || !(tol < 1e-2)) return "";
        TVec X, C;
        RealVec(X, x);
        const double got = ComplexCepstrum(X, C, padding);
        // The lag is compared exactly, without the tolerance used for the cepstrum itself.
        if (got != lag) return " lag " + testing::PrintToString(got) + " expected " + testing::PrintToString(lag);
        const ::testing::AssertionResult r = VecNear(C, RealValues(expected), tol);
        return r ? "" : std::string(" ") + r.message();
    });
}

}  // namespace test_cepstrum_sweep
}  // namespace
