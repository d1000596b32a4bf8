// The window routines, the small signal measures and the channel routines at the ends of
// their lengths and parameters, against tools/dsp/routines/windows_measures_sweep.py.
#include <climits>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "dsp/routines/channels.h"
#include "dsp/routines/measures.h"
#include "dsp/routines/windows.h"
#include "tests/dsp/routines/routines_test_support.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_windows_measures_sweep {

// Every test reads its rows from this one table and picks them by kind ("win", "log", "sort" and
// so on). A row's lambda returns an empty string when the row matches, otherwise a text starting
// with a space that says what differed first.
const char* const Table = "dsp/routines/windows_measures_sweep.txt";

// std::to_string prints six decimals, which would show two values 1e-12 apart as the same number,
// so failure texts for samples go through the test library's printer.
std::string Show(double x) { return testing::PrintToString(x); }

// Within Rel of Expected (NaN matches NaN, infinities match exactly), or within Abs.
bool Close(double Got, double Expected, double Rel, double Abs) {
    // NaN compares false with everything, so without this branch an expected NaN could not match.
    // The reverse case needs no branch: a NaN in Got alone fails the last comparison.
    if (std::isnan(Expected)) return std::isnan(Got);
    // The difference of two equal infinities is NaN, so infinities are compared directly, which
    // also makes the sign count.
    if (std::isinf(Expected)) return Got == Expected;
    // The two allowances add up: Expected 2 with Rel 1e-12 and Abs 1e-14 accepts a difference of
    // 2.01e-12, while Expected 0 leaves Abs alone. With Abs 0 as well, a zero must be hit exactly.
    return std::fabs(Got - Expected) <= Rel * std::fabs(Expected) + Abs;
}

// The complex vector that starts at Values[i] (its count, then re im pairs); i moves past it.
std::vector<std::complex<double>> OracleCplxVector(const OracleRow& Row, size_t& i) {
    // A row holding 2, 1, 0, 3, -1 from i on gives 1 and 3 - i, and leaves i five places further.
    // The checked at() throws on a row that ends too early.
    const size_t n = static_cast<size_t>(Row.values.at(i++));
    std::vector<std::complex<double>> z;
    for (size_t k = 0; k < n; ++k, i += 2) z.emplace_back(Row.values.at(i), Row.values.at(i + 1));
    return z;
}

// The values of a real or complex row vector.
std::vector<std::complex<double>> OracleValues(const OracleRow& Row, size_t& i, bool Complex) {
    // Only the chosen branch runs, so i moves once. Complex has to agree with how the row was
    // written, since a wrong choice would leave i in the wrong place for every later read.
    return Complex ? OracleCplxVector(Row, i) : RealValues(OracleVector(Row, i));
}

// A real vector of the real parts, or a complex one.
TVec& MakeVec(TVec& Vec, const std::vector<std::complex<double>>& Values, bool Complex) {
    // On the real path below, imaginary parts are dropped without a check, so the caller passes
    // Complex as the row states it.
    if (Complex) return CplxVec(Vec, Values);
    std::vector<double> re;
    for (const auto& z : Values) re.push_back(z.real());
    return RealVec(Vec, re);
}

// ---- Windows ------------------------------------------------------------------------

// The window of a row over Vec (ones, or any data to be windowed), or over the range
// Index, Len of it.
TVec& Window(TVec& Vec, const std::string& Name, TWindowMode Mode, const std::vector<double>& P, int Index = 0,
             int Len = -1) {
    // Bartlett and the windows after it take no mode, so periodic and symmetric rows of those
    // names would run the same call. Parameters are read with at(), so a row lacking one throws
    // instead of reading past the end.
    if (Name == "hann") return Hanning(Vec, Mode, Index, Len);
    if (Name == "hamming") return Hamming(Vec, Mode, Index, Len);
    if (Name == "flattop3") return FlatTop(Vec, Mode, Index, Len);
    if (Name == "bharris3") return BlackmanHarris(Vec, Mode, Index, Len);
    if (Name == "bexact3") return BlackmanExact(Vec, Mode, Index, Len);
    if (Name == "blackman") return Blackman(Vec, Mode, P.at(0), Index, Len);
    if (Name == "bartlett") return Bartlett(Vec, Index, Len);
    if (Name == "kaiser") return Kaiser(Vec, P.at(0), Index, Len);
    if (Name == "fkaiser") return FractionalKaiser(Vec, P.at(0), P.at(1), P.at(2), Index, Len);
    if (Name == "chebyshev") return Chebyshev(Vec, P.at(0), Index, Len);
    if (Name == "tapered") return CosineTappered(Vec, P.at(0), Index, Len);
    if (Name == "exponent") return ExponentDown(Vec, P.at(0), Index, Len);
    // An unknown name must throw: returning Vec untouched would let a row of ones be compared as
    // if a window had been applied.
    throw std::invalid_argument("unknown window " + Name);
}

// The ApplyWindow type of a row, -1 where the dispatch does not reach the row's window.
int DispatchedType(const std::string& Name, const std::vector<double>& P) {
    if (Name == "hann") return wtHanning;
    if (Name == "hamming") return wtHamming;
    if (Name == "flattop3") return wtFlatTop;
    if (Name == "bharris3") return wtBlackmanHarris;
    if (Name == "bexact3") return wtBlackmanExact;
    if (Name == "blackman") return wtBlackman;
    if (Name == "bartlett") return wtBartlett;
    if (Name == "kaiser") return wtKaiser;
    if (Name == "chebyshev") return wtChebyshev;
    // The name is tested first, so P.at(0) is not evaluated for windows without parameters. A
    // taper other than 20 falls through to -1 and skips the dispatch check, as does "fkaiser",
    // whose three parameters do not fit the single number passed to ApplyWindow.
    if (Name == "tapered" && P.at(0) == 20) return wtCosineTappered;
    if (Name == "exponent") return wtExponent;
    return -1;
}

// Relative tolerance of a window's values: the Chebyshev recurrence's long products lose
// a few digits over thousands of factors; the Bessel series and exp(i·ln F) a few
// roundings of their largest terms. A Kaiser value moves by Beta/2 times the rounding of
// 1 - t², so the tolerance grows with Beta.
double WindowTolerance(const std::string& Name, const std::vector<double>& P) {
    // For Beta 1000 this adds 9.2e-13 to the 2e-12 of the double build; for Beta 10 it adds only
    // 9.2e-15. The absolute value keeps a negative Beta from narrowing the tolerance.
    const double kaiser = (Name == "kaiser" || Name == "fkaiser") ? 4 * std::fabs(P.at(0)) * 2.3e-16 : 0;
    if (TPrecisionTraits::Single) return 4e-7 + kaiser;
    return (Name == "chebyshev" ? 1e-9 : 2e-12) + kaiser;
}

// Each row checks one window in up to five ways: picked values and sums on ones, then complex
// data, a range inside a longer vector, and the normalized dispatch on real and complex data. The
// later checks use w from the first as their reference, so they rely on it having passed.
TEST(WindowsMeasuresSweep, WindowsMatchTheirDefinitions) {
    CheckOracleRows(Table, "win", 400, 6, [](const OracleRow& Row) -> std::string {
        const std::string& name = Row.words.at(1);
        const TWindowMode mode = Row.words.at(2) == "per" ? wmPeriodic : wmSymmetric;
        // The reads below follow the row's layout and each one moves i, so their order cannot
        // change: length, parameters, picked indices, expected values, flags, then the two sums.
        size_t i = 0;
        const int n = static_cast<int>(Row.values.at(i++));
        const std::vector<double> params = OracleVector(Row, i);
        // The table lists values only at these picked indices; expected and flags run parallel to
        // them. An error between the picks shows up in the two sums, which cover the whole window.
        const std::vector<double> at = OracleVector(Row, i);
        std::vector<double> expected = OracleVector(Row, i);
        const std::vector<double> flags = OracleVector(Row, i);
        // Declarators in one declaration are evaluated left to right, so the first i++ reads the
        // sum and the second the sum of squares.
        double expectedSum = Row.values.at(i++), expectedSumSq = Row.values.at(i++);
        // In the single build a sum too large for TSample becomes infinite here, to match what
        // such samples add up to. In the double build no finite value exceeds the limit, so
        // nothing changes.
        for (double* x : {&expectedSum, &expectedSumSq})
            if (std::fabs(*x) > std::numeric_limits<TSample>::max()) *x = TSample(*x);
        const double rel = WindowTolerance(name, params), abs = TPrecisionTraits::Single ? 1e-7 : 1e-14;
        TVec w;
        Window(Ones(w, n), name, mode, params);
        if (w.Length() != n) return " length " + std::to_string(w.Length());
        double sum = 0, sumSq = 0;
        for (int k = 0; k < n; ++k) {
            sum += w[k];
            // The cast makes the product double; two single samples would otherwise be multiplied
            // and rounded in single precision before being added.
            sumSq += double(w[k]) * w[k];
        }
        for (size_t k = 0; k < at.size(); ++k) {
            const int j = static_cast<int>(at[k]);
            const double got = w[j];
            // A window value beyond the single build's range is INF there.
            if (std::fabs(expected[k]) > std::numeric_limits<TSample>::max()) expected[k] = TSample(expected[k]);
            // A flagged end may come out as 0 or as the expected value, so its contribution cannot
            // be known in advance. It is taken out of both sums again, and the table's sums are
            // compared without it.
            if (flags[k] != 0) {
                // 1/I0(Beta) in exact arithmetic, 0 where rounding puts the end outside.
                if (got != 0 && !Close(got, expected[k], rel, abs))
                    return " end " + std::to_string(j) + ": " + Show(got) + " expected 0 or " + Show(expected[k]);
                sum -= got;
                sumSq -= got * got;
                continue;
            }
            if (!Close(got, expected[k], rel, abs))
                return " index " + std::to_string(j) + ": " + Show(got) + " expected " + Show(expected[k]);
        }
        // The sums give the coherent gain (sum/n) and the noise bandwidth (n·sumsq/sum²).
        const double sumTol = TPrecisionTraits::Single ? 2e-6 : 1e-9;
        if (!Close(sum, expectedSum, sumTol, sumTol))
            return " sum " + Show(sum) + " expected " + Show(expectedSum);
        if (!Close(sumSq, expectedSumSq, sumTol, sumTol))
            return " sum of squares " + Show(sumSq) + " expected " + Show(expectedSumSq);
        // The Chebyshev recurrence takes time quadratic in the length: a long one is built once.
        if (name == "chebyshev" && n > 4096) return "";
        // Complex samples are scaled by the same real window in both parts.
        TVec c;
        // Parts that differ in size and sign make swapped parts or a lost sign visible.
        CplxVec(c, std::vector<std::complex<double>>(size_t(n), {2, -3}));
        Window(c, name, mode, params);
        for (int k = 0; k < n; ++k) {
            const TCplx z = c.CValues()[k];
            // The expected parts are formed by the same single TSample product, so they are
            // compared exactly, without a tolerance; only NaN needs its own test.
            const TSample re = TSample(2) * w[k], im = TSample(-3) * w[k];
            if (!(z.Re == re || (std::isnan(z.Re) && std::isnan(re))) ||
                !(z.Im == im || (std::isnan(z.Im) && std::isnan(im))))
                return " complex sample " + std::to_string(k) + ": " + Show(z.Re) + " " + Show(z.Im);
        }
        // Over a range inside a longer vector: the same window, the rest unchanged.
        if (n <= 300) {
            TVec r;
            // The vector has 4 samples before the range and 3 after it. For n = 5 it has 12
            // samples: 4 to 8 are windowed, while 0 to 3 and 9 to 11 must still be 3.
            RealVec(r, std::vector<double>(size_t(n) + 7, 3));
            Window(r, name, mode, params, 4, n);
            for (int k = 0; k < r.Length(); ++k) {
                const TSample want = k < 4 || k >= n + 4 ? TSample(3) : TSample(3) * w[k - 4];
                if (!(r[k] == want || (std::isnan(r[k]) && std::isnan(want))))
                    return " range sample " + std::to_string(k) + ": " + Show(r[k]) + " expected " + Show(want);
            }
        }
        // Through the dispatch, normalized: the window over its mean.
        const int type = DispatchedType(name, params);
        // Normalizing divides by the mean, so rows whose sum is infinite, NaN or close to zero
        // have no useful quotient to compare.
        const bool usable = std::isfinite(expectedSum) && std::fabs(expectedSum) > 1e-3 && n > 0;
        if (type >= 0 && usable && at.size() == flags.size()) {
            TVec v;
            ApplyWindow(Ones(v, n), static_cast<TSignalWindowType>(type), mode, params.empty() ? 0 : params[0], true);
            // The sum is built anew because flagged ends were subtracted from the earlier one,
            // while normalization works with the whole window.
            double fullSum = 0;
            for (int k = 0; k < n; ++k) fullSum += w[k];
            for (size_t k = 0; k < at.size(); ++k) {
                const int j = static_cast<int>(at[k]);
                // A window 0.5, 1, 0.5 has n = 3 and sum 2, so it becomes 0.75, 1.5, 0.75, whose
                // mean is 1.
                const double want = double(w[j]) * n / fullSum;
                // Single serves as a factor of 0 or 1, so the extra 1e-6 applies in the single
                // build only.
                if (!Close(v[j], want, 8 * rel + 1e-6 * TPrecisionTraits::Single, abs))
                    return " normalized index " + std::to_string(j) + ": " + Show(v[j]) + " expected " + Show(want);
            }
            const double mean = v.Mean();
            if (!Close(mean, 1, TPrecisionTraits::Single ? 1e-5 : 1e-10, 0)) return " normalized mean " + Show(mean);
            // Complex data over their complex mean: (1 + i)·w/((1 + i)·mean) is real.
            CplxVec(v, std::vector<std::complex<double>>(size_t(n), {1, 1}));
            ApplyWindow(v, static_cast<TSignalWindowType>(type), mode, params.empty() ? 0 : params[0], true);
            for (size_t k = 0; k < at.size(); ++k) {
                const int j = static_cast<int>(at[k]);
                const TCplx z = v.CValues()[j];
                // The imaginary part is expected to be zero, where a relative tolerance allows
                // nothing, so it gets a purely absolute one.
                if (!Close(z.Re, double(w[j]) * n / fullSum, 8 * rel + 1e-6 * TPrecisionTraits::Single, abs) ||
                    !Close(z.Im, 0, 0, 4 * TPrecisionTraits::Epsilon))
                    return " complex normalized index " + std::to_string(j) + ": " + Show(z.Re) + " " + Show(z.Im);
            }
        }
        return "";
    });
}

TEST(WindowsMeasuresSweep, BesselAndKaiserBetaAtTheirEnds) {
    // The three functions share the signature double to double, so one loop covers them, each with
    // its own row kind and tolerance. A row holds the argument and then the expected result.
    struct Case {
        const char* kind;
        double (*function)(double);
        double tolerance;  // the series sums up to about 2X positive terms
    };
    for (const Case& c : {Case{"besseli0", BesselI0, 1e-13}, Case{"kbetaripple", KaiserBetaFromRipple, 1e-14},
                          Case{"kbetaatt", KaiserBetaFromSidelobeAtt, 1e-14}})
        CheckOracleRows(Table, c.kind, 4, 1, [&c](const OracleRow& Row) -> std::string {
            // The absolute tolerance is 0, so an expected 0 must be returned exactly.
            const double got = c.function(Row.values[0]);
            return Close(got, Row.values[1], c.tolerance, 0) ? "" : " got " + Show(got);
        });
}

// ---- Measures -----------------------------------------------------------------------

TEST(WindowsMeasuresSweep, CrestAndPeak) {
    CheckOracleRows(Table, "crest", 4, 2, [](const OracleRow& Row) -> std::string {
        // The tolerance of 1e-15 is less than five roundings of a double and is the same in both
        // builds.
        const double got = CrestFactor(Row.values[0], Row.values[1]);
        return Close(got, Row.values[2], 1e-15, 0) ? "" : " got " + Show(got);
    });
    CheckOracleRows(Table, "peak", 4, 3, [](const OracleRow& Row) -> std::string {
        const double got = PeakFromMinMax(Row.values[0], Row.values[1], Row.values[2]);
        return Close(got, Row.values[3], 1e-15, 0) ? "" : " got " + Show(got);
    });
    // The complex form answers a double: differences of huge samples do not overflow.
    CheckOracleRows(Table, "cpeak", 2, 6, [](const OracleRow& Row) -> std::string {
        size_t i = 0;
        const auto z = OracleCplxVector(Row, i);
        // The inputs are rounded to TSample before the call, so in the single build the answer
        // carries their rounding error, hence the wider 1e-7 below.
        auto cplx = [](std::complex<double> x) { return TCplx(TSample(x.real()), TSample(x.imag())); };
        const double got = PeakFromMinMax(cplx(z.at(0)), cplx(z.at(1)), cplx(z.at(2)));
        return Close(got, Row.values.at(i), TPrecisionTraits::Single ? 1e-7 : 1e-15, 0) ? ""
                                                                                       : " got " + Show(got);
    });
}

TEST(WindowsMeasuresSweep, AmpltToLogFloorsAndScales) {
    CheckOracleRows(Table, "log", 8, 5, [](const OracleRow& Row) -> std::string {
        size_t i = 0;
        const bool normalized = Row.values.at(i++) != 0;
        const double base = Row.values.at(i++), span = Row.values.at(i++), amax = Row.values.at(i++);
        const std::vector<double> src = OracleVector(Row, i);
        const std::vector<double> expected = OracleVector(Row, i);
        TVec v;
        RealVec(v, src);
        const double answer = AmpltToLog(v, normalized, base, span, amax);
        // The answer must be the negated span exactly, whatever the data are; the vector itself is
        // converted in place and checked element by element below.
        if (answer != -span) return " answer " + Show(answer);
        // One rounding of the ratio is eps/ln(b) in the logarithm; the log itself a rounding.
        // The wide path takes the difference of two logarithms: roundings of the larger.
        const double eps = TPrecisionTraits::Epsilon, lnB = std::log(std::pow(base, 0.05));
        // For base 10, lnB is ln(10)/20, about 0.115, so the absolute tolerance is about 35 eps. A
        // normalized row with amax 1000 adds lnMax of about 6.9 and widens it to about 275 eps. An
        // amax of zero or below has no usable logarithm and adds nothing.
        const double lnMax = normalized && amax > 0 ? std::fabs(std::log(amax)) : 0;
        for (size_t k = 0; k < expected.size(); ++k)
            if (!Close(v[int(k)], expected[k], 8 * eps, 4 * eps * (1 + lnMax) / lnB))
                return " element " + std::to_string(k) + ": " + Show(v[int(k)]) + " expected " + Show(expected[k]);
        return "";
    });
}

TEST(WindowsMeasuresSweep, AmpltToLogOfComplexData) {
    CheckOracleRows(Table, "clog", 1, 5, [](const OracleRow& Row) -> std::string {
        size_t i = 0;
        const bool normalized = Row.values.at(i++) != 0;
        const double base = Row.values.at(i++), span = Row.values.at(i++), amax = Row.values.at(i++);
        TVec v;
        // The source has to be read before the expected values, because both reads advance the
        // same i.
        CplxVec(v, OracleCplxVector(Row, i));
        const auto expected = OracleCplxVector(Row, i);
        if (AmpltToLog(v, normalized, base, span, amax) != -span) return " answer";
        // For base 10 this is about 69 Epsilon, used both as relative and as absolute tolerance
        // for each part.
        const double tol = 8 * TPrecisionTraits::Epsilon / std::log(std::pow(base, 0.05));
        for (int k = 0; k < v.Length(); ++k)
            if (!Close(At(v, k).real(), expected[size_t(k)].real(), tol, tol) ||
                !Close(At(v, k).imag(), expected[size_t(k)].imag(), tol, tol))
                return " element " + std::to_string(k) + ": " + testing::PrintToString(At(v, k)) + " expected " +
                       testing::PrintToString(expected[size_t(k)]);
        return "";
    });
}

TEST(WindowsMeasuresSweep, RemoveMeanOfRanges) {
    CheckOracleRows(Table, "mean", 4, 5, [](const OracleRow& Row) -> std::string {
        size_t i = 0;
        const bool complex = Row.values.at(i++) != 0;
        const int index = static_cast<int>(Row.values.at(i++)), len = static_cast<int>(Row.values.at(i++));
        const auto src = OracleValues(Row, i, complex);
        const auto want = OracleValues(Row, i, complex);
        TVec v;
        MakeVec(v, src, complex);
        RemoveMean(v, index, len);
        // Removing a mean can leave results near zero whose error still has the size of the input,
        // so the tolerance follows the largest source magnitude: samples around 1000 allow 4000
        // Epsilon. Infinite and NaN samples are left out, since an infinite scale would accept any
        // finite result.
        double scale = 0;
        for (const auto& x : src)
            if (std::isfinite(std::abs(x))) scale = std::max(scale, std::abs(x));
        // The loop runs over the whole vector, not just Index and Len, so samples outside the
        // range are checked against the table too.
        for (int k = 0; k < v.Length(); ++k) {
            const auto got = At(v, k);
            if (!Close(got.real(), want[size_t(k)].real(), 0, 4 * TPrecisionTraits::Epsilon * scale) ||
                !Close(got.imag(), want[size_t(k)].imag(), 0, 4 * TPrecisionTraits::Epsilon * scale))
                return " element " + std::to_string(k) + ": " + testing::PrintToString(got);
        }
        return "";
    });
}

TEST(WindowsMeasuresSweep, SortRootsPairsConjugates) {
    CheckOracleRows(Table, "sort", 4, 5, [](const OracleRow& Row) -> std::string {
        size_t i = 0;
        const double tol = Row.values.at(i++);
        const int index = static_cast<int>(Row.values.at(i++)), len = static_cast<int>(Row.values.at(i++));
        const auto src = OracleCplxVector(Row, i);
        const auto expected = OracleCplxVector(Row, i);
        TVec v;
        CplxVec(v, src);
        SortRoots(v, index, len, tol);
        for (int k = 0; k < v.Length(); ++k) {
            const auto got = At(v, k);
            // The table value is rounded to TSample and widened again, so the comparison can be
            // exact in both builds. Comparing with the unrounded double would fail in the single
            // build for a root such as 0.1.
            if (got != std::complex<double>(std::complex<TSample>(expected[size_t(k)])))
                return " element " + std::to_string(k) + ": " + testing::PrintToString(got) + " expected " +
                       testing::PrintToString(expected[size_t(k)]);
        }
        return "";
    });
}

TEST(WindowsMeasuresSweep, IndexOfNearestPassesOverNaN) {
    CheckOracleRows(Table, "nearest", 6, 2, [](const OracleRow& Row) -> std::string {
        size_t i = 0;
        const bool complex = Row.values.at(i++) != 0;
        const double value = Row.values.at(i++);
        TVec v;
        MakeVec(v, OracleValues(Row, i, complex), complex);
        const int got = IndexOfNearest(v, value);
        // Reading the vector has moved i to the value behind it, which is the expected index.
        return got == static_cast<int>(Row.values.at(i)) ? "" : " got " + std::to_string(got);
    });
}

// ---- Channels -----------------------------------------------------------------------

// Interleaved source of Length samples: k + 0.5, with -k as imaginary part when complex.
TVec& ChannelSource(TVec& Vec, int Length, bool Complex) {
    Vec.Size(Length, Complex);
    for (int k = 0; k < Length; ++k) {
        // Each sample tells where it came from: 7.5 was at index 7, and in complex data its
        // imaginary part is -7. A sample taken from the wrong place is therefore recognizable in
        // the failure text.
        if (Complex)
            Vec.CValues()[k] = TCplx(TSample(k + 0.5), TSample(-k));
        else
            Vec.Values()[k] = TSample(k + 0.5);
    }
    return Vec;
}

std::string SameAs(const TVec& Got, bool Complex, const std::vector<std::complex<double>>& want) {
    // Complexity and length are settled before any element is read; the length check also keeps
    // want from being indexed past its end. Elements are compared exactly.
    if (Got.Complex() != Complex) return " complexity";
    if (Got.Length() != static_cast<int>(want.size())) return " length " + std::to_string(Got.Length());
    for (int k = 0; k < Got.Length(); ++k)
        if (At(Got, k) != want[size_t(k)])
            return " element " + std::to_string(k) + ": " + testing::PrintToString(At(Got, k));
    return "";
}

// An extract or scatter row: count, channel, source length, complexity, the expected result.
struct ChannelRow {
    // The length is that of the source in both kinds of row: the whole interleaved vector for an
    // extract, a single channel for a scatter, whose destination holds count times length samples.
    int count, number, length;
    bool complex;
    std::vector<std::complex<double>> expected;
    explicit ChannelRow(const OracleRow& Row) {
        size_t i = 0;
        count = int(Row.values.at(i++));
        number = int(Row.values.at(i++));
        length = int(Row.values.at(i++));
        // The flag has to be set before the next read, which uses it to choose between plain
        // values and re, im pairs.
        complex = Row.values.at(i++) != 0;
        expected = OracleValues(Row, i, complex);
    }
};

TEST(WindowsMeasuresSweep, ChannelsOfInterleavedData) {
    CheckOracleRows(Table, "extract", 100, 4, [](const OracleRow& Row) -> std::string {
        const ChannelRow r(Row);
        TVec src, dst;
        ChannelSource(src, r.length, r.complex);
        // The destination starts with an unrelated length and the opposite complexity, so the
        // check passes only if ExtractChannel sets both itself.
        dst.Size(5, !r.complex);
        ExtractChannel(src, dst, r.count, r.number);
        if (std::string bad = SameAs(dst, r.complex, r.expected); !bad.empty()) return bad;
        // In place the down-sampling refuses before anything changes.
        TVec before;
        // The copy is taken before the refused call, so that the comparison at the end can show
        // that the exception left the source as it was.
        before.Copy(src);
        try {
            ExtractChannel(src, src, r.count, r.number);
            return std::string(" in place passed");
        } catch (const EKorvaneException& e) {
            if (std::string(e.what()) != "Self = Src") return std::string(" in place: ") + e.what();
        }
        return src.IsEqual(before) ? "" : " in place changed Src";
    });
    CheckOracleRows(Table, "scatter", 50, 4, [](const OracleRow& Row) -> std::string {
        const ChannelRow r(Row);
        TVec src, dst;
        ChannelSource(src, r.length, r.complex);
        // A destination of the final size keeps the other channels' samples.
        dst.Size(r.count * r.length, r.complex);
        // The destination is filled with -1, -2, -3 and so on, while the real parts of the source
        // start at 0.5 and rise. The sign thus tells a kept sample from a scattered one.
        for (int k = 0; k < dst.Length(); ++k) {
            if (r.complex)
                dst.CValues()[k] = TCplx(TSample(-(k + 1)), 0);
            else
                dst.Values()[k] = TSample(-(k + 1));
        }
        ScatterChannel(src, dst, r.count, r.number);
        return SameAs(dst, r.complex, r.expected);
    });
    CheckOracleRows(Table, "chanerr", 4, 1, [](const OracleRow& Row) -> std::string {
        const int count = int(Row.values.at(0)), number = int(Row.values.at(1));
        TVec src, dst;
        ChannelSource(src, 10, false);
        // Failures of both calls are collected here instead of returned at once, so one run
        // reports the extract and the scatter.
        std::string bad;
        for (int scatter = 0; scatter < 2; ++scatter) {
            try {
                if (scatter)
                    ScatterChannel(src, dst, count, number);
                else
                    ExtractChannel(src, dst, count, number);
                // This is reached only when the call returned normally, which is a failure because
                // every row of this kind must raise an exception.
                bad += scatter ? " scatter passed" : " extract passed";
            } catch (const EKorvaneException& e) {
                // Extracting a negative channel is refused by the down-sampling.
                if (scatter || number >= 0 || std::string(e.what()) != "Phase < 0")
                    bad += std::string(" raised a numeric error: ") + e.what();
            } catch (const Exception& e) {
                // Apart from the negative extract above, this exact message is the only accepted
                // outcome. With 3 channels the highest number is 2, so channel 3 is refused, and a
                // scatter to a negative channel must be refused with the same text.
                if (std::string(e.what()) != "ChannelNumber > ChannelCount-1")
                    bad += std::string(" message ") + e.what();
            }
        }
        return bad;
    });
}

}  // namespace test_windows_measures_sweep
}  // namespace
