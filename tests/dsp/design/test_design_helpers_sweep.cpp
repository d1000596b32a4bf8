// A random sweep of the small design routines against tools/dsp/design/design_helpers_sweep.py
// (tests/data/dsp/design/design_helpers_sweep.txt): the ideal FIR impulse responses of every kind
// and edge form over lengths 1 .. 400 and sampling frequencies 1e-3 .. 1e6, the notch and
// DC-removal designs up to the ends of their ranges, the optimal FIR length estimate of every
// kind, and the complete elliptic integral of a parameter near 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "dsp/design/detail/complete_elliptic.h"
#include "dsp/design/fir_window_design.h"
#include "dsp/design/optimal_fir.h"
#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_design_helpers_sweep {
namespace {

constexpr const char* Table = "dsp/design/design_helpers_sweep.txt";
// CompareVectors applies this relative to the largest entry of the expected vector, and the
// elliptic integral test uses it as the floor of its relative tolerance.
constexpr double Tol = TPrecisionTraits::Single ? 2e-5 : 1e-12;

// The position of a name in the list is cast straight to TFilterType, so the strings must stay in
// the order of the enumerators with values 0 to 7. Reordering either side would silently test
// another kind. A name outside the list throws instead of falling back to some kind.
TFilterType KindOf(const std::string& Name) {
    const char* names[] = {"lowpass",    "highpass",    "bandpass",          "bandstop",
                           "hilbertodd", "hilberteven", "differentiatorodd", "differentiatoreven"};
    for (int t = 0; t < 8; ++t)
        if (Name == names[t]) return static_cast<TFilterType>(t);
    throw std::runtime_error("unknown kind " + Name);
}

// The rows of Kind that this build takes (rows marked @d only in the double build).
template <class TCheck>
void CheckRows(const std::string& Kind, TCheck&& Check) {
    // Check receives a row and returns a text: empty when the row agrees, otherwise the mismatches
    // to report. The lambdas below all keep to this.
    CheckSweepRows(Table, Kind, 5, std::forward<TCheck>(Check));
}

// Got against Want, each entry within Tol of the largest magnitude of Want.
std::string CompareVectors(const TVec& Got, const std::vector<double>& Want, const char* What) {
    // Leaving here on a length mismatch also keeps the loop below from reading past the end of
    // Got.
    if (Got.Length() != static_cast<int>(Want.size())) return std::string(" ") + What + " length";
    double scale = 0;
    // One scale serves the whole vector, so tiny entries are not held to their own relative
    // precision. For Want = {0.5, -2, 1e-9} the scale is 2 and each entry may be off by 2e-12 in
    // the double build. If Want is all zeros the scale is 0 and only exact zeros pass.
    for (double w : Want) scale = std::max(scale, std::fabs(w));
    std::ostringstream bad;
    bad.precision(17);
    // The condition is written as a negated <= so that a NaN in Got counts as a mismatch; a plain
    // > would let it through. The loop goes on after a bad entry, so the report names each of
    // them.
    for (size_t i = 0; i < Want.size(); ++i)
        if (!(std::fabs(Got.Values()[i] - Want[i]) <= Tol * scale))
            bad << " " << What << "[" << i << "] " << Got.Values()[i] << " != " << Want[i];
    return bad.str();
}

}  // namespace

TEST(DesignHelpersSweep, IdealImpulseResponsesOfEveryKind) {
    CheckRows("ideal", [](const OracleRow& row) {
        // OracleVector moves i past the vector it reads, and the declarators of one statement are
        // initialised from left to right. The order n, fs, w, h is therefore the layout of the row
        // and cannot be rearranged.
        size_t i = 0;
        const int n = static_cast<int>(row.values.at(i++));
        const double fs = row.values.at(i++);
        const std::vector<double> w = OracleVector(row, i), h = OracleVector(row, i);
        TVec got;
        // The number of taps is not an argument of FirIdealImpulse: it is the length that got has
        // on entry.
        got.Size(n);
        FirIdealImpulse(got, w, KindOf(row.words.at(1)), fs);
        return CompareVectors(got, h, "h");
    });
}

// Two refusals are told apart by their text. A bandpass with 1 edge fails the range check of its
// kind, while one with 3 edges gets past that and fails the general check for 1, 2 or 4 edges.
TEST(DesignHelpersSweep, IdealImpulseRefusesEdgeCountsItCannotUse) {
    struct Case {
        TFilterType Type;
        int Edges;
        const char* Message;
    };
    const Case cases[] = {{ftyLowpass, 0, "not (1 < Length(W) < 2)"},   {ftyHighpass, 3, "not (1 < Length(W) < 2)"},
                          {ftyBandpass, 1, "not (2 < Length(W) < 4)"},  {ftyBandstop, 5, "not (2 < Length(W) < 4)"},
                          {ftyBandpass, 3, "Length(W) must be 1,2 or 4"}, {ftyHilbertOdd, 3, "Length(W) must be 1,2 or 4"},
                          {ftyDifferentiatorEven, 0, "Length(W) must be 1,2 or 4"}};
    for (const Case& c : cases) {
        const std::vector<double> w(static_cast<size_t>(c.Edges), 0.1);
        TVec h;
        h.Size(8);
        try {
            FirIdealImpulse(h, w, c.Type, 1);
            ADD_FAILURE() << c.Type << " with " << c.Edges << " edges passed";
        } catch (const std::exception& e) {
            // Catching std::exception leaves the exception class open; only a part of the message
            // is compared.
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.Type << ": " << e.what();
        }
    }
}

TEST(DesignHelpersSweep, NotchAndDcDesigns) {
    CheckRows("notch", [](const OracleRow& row) {
        // The three scalars handed to NotchDesign come first in the row, so the vectors start at
        // index 3. The dc rows below have two scalars and start at 2.
        size_t i = 3;
        const std::vector<double> num = OracleVector(row, i), den = OracleVector(row, i);
        TVec gotNum, gotDen;
        NotchDesign(gotNum, gotDen, row.values.at(0), row.values.at(1), row.values.at(2));
        // The two reports are joined, so the row passes only if both are empty, and a bad
        // numerator does not hide a bad denominator.
        return CompareVectors(gotNum, num, "num") + CompareVectors(gotDen, den, "den");
    });
    CheckRows("dc", [](const OracleRow& row) {
        size_t i = 2;
        const std::vector<double> num = OracleVector(row, i), den = OracleVector(row, i);
        TVec gotNum, gotDen;
        DcFilterDesign(gotNum, gotDen, row.values.at(0), row.values.at(1));
        return CompareVectors(gotNum, num, "num") + CompareVectors(gotDen, den, "den");
    });
    TVec a, b;
    // Each refused call has one argument just outside its range. With FS = 100 the upper frequency
    // limit is 50, hence 50.001, and -1e-9 lies just below 0.
    EXPECT_THROW(NotchDesign(a, b, 10, 1.0001, 100), EKorvaneException);
    EXPECT_THROW(NotchDesign(a, b, 50.001, 0.5, 100), EKorvaneException);
    EXPECT_THROW(NotchDesign(a, b, -1e-9, 0.5, 100), EKorvaneException);
    EXPECT_THROW(DcFilterDesign(a, b, 50.001, 100), EKorvaneException);
    EXPECT_THROW(DcFilterDesign(a, b, -1e-9, 100), EKorvaneException);
}

TEST(DesignHelpersSweep, OptimalLengthEstimateOfEveryKind) {
    CheckRows("estimate", [](const OracleRow& row) -> std::string {
        size_t i = 2;
        const std::vector<double> wd = OracleVector(row, i);
        // The expected length follows the edge vector, so this read relies on OracleVector having
        // moved i.
        const int want = static_cast<int>(row.values.at(i));
        std::vector<TSample> w(wd.begin(), wd.end());
        const int got = OptimalFirEstimate(w, KindOf(row.words.at(1)), static_cast<TSample>(row.values.at(0)),
                                           static_cast<TSample>(row.values.at(1)));
        return got == want ? "" : " N " + std::to_string(got) + " != " + std::to_string(want);
    });
}

TEST(DesignHelpersSweep, CompleteIntegralNearParameterOne) {
    // The return type is spelled out because one return gives a string literal and the other a
    // std::string, which cannot be deduced together.
    CheckRows("kcomp", [](const OracleRow& row) -> std::string {
        const double x = row.values.at(0), got = design_detail::CompleteKComplement(x), want = row.values.at(1);
        // Above the expansion 1 - x is rounded: K moves by about eps/(2x).
        const double tol = std::max(Tol, x < 1e-6 ? 0.0 : 4 * std::numeric_limits<double>::epsilon() / (2 * x * want));
        // The tolerance is relative to K. In the double build at x = 1e-6, K is about 8.29 and the
        // tolerance about 5.4e-11, whereas at x = 0.5 the rounding term is far below Tol and Tol
        // decides. A NaN fails the comparison and is reported.
        if (std::fabs(got - want) <= tol * want) return "";
        std::ostringstream bad;
        bad.precision(17);
        bad << " K " << got << " != " << want;
        return bad.str();
    });
}

// K of the elliptic designs' ratios is EllipComplete's with its default tolerance: an
// averaging stopped at the single build's EPS leaves these float parameters one unit off
// (mpmath, tools/dsp/design/complete_k_float.py).
TEST(DesignHelpersSweep, CompleteIntegralOfTheDesigns) {
    // K is the reference for the double build and KFloat for the single build. They differ by only
    // about 6e-8 in the first case, so the single build has to be compared exactly to notice a
    // result one unit off.
    struct Case {
        double M, K, KFloat;
    };
    const Case cases[] = {{0.05752870813012123, 1.5941494108516976, 1.5941494703292847},
                          {0.08954468369483948, 1.6078499008250464, 1.6078499555587769},
                          {0.1000499278306961, 1.6124634176243915, 1.6124634742736816},
                          {0.5882935523986816, 1.937116802154555, 1.9371168613433838},
                          {0.6438212394714355, 1.9999571449688343, 1.9999572038650513},
                          {0.6873430013656616, 2.05711829889407, 2.0571184158325195}};
    for (const Case& c : cases) {
        const double got = design_detail::CompleteK(c.M);
        if (TPrecisionTraits::Single)
            EXPECT_EQ(got, c.KFloat) << c.M;
        else
            EXPECT_NEAR(got, c.K, 4 * std::numeric_limits<double>::epsilon() * c.K) << c.M;
    }
}

}  // namespace test_design_helpers_sweep
}  // namespace
