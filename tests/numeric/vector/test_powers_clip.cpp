// Powers (with the zero-base, zero-exponent and negative-base conventions), integer
// powers on both routes, logarithms to a base, signs, replacement and clipping, against
// numpy (tools/numeric/vector/powers_trig_rounding_reference.py), with their checks and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/controller.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/math/cplx_math.h"
#include "numeric/math/scalar_math.h"
#include "numeric/vector/vec.h"
#include "tests/support/four_forms.h"
#include "tests/support/powers_trig_rounding_reference.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_powers_clip {

using namespace powers_trig_rounding;

namespace {

// The first n elements of a row.
void FillFirst(TVec& v, const TRef& row, int n) {
    Fill(v, row);
    // Resize has to keep the first n values that Fill has just loaded, so the order is fixed: load
    // the whole row, then cut it. The row must hold at least n elements for the result to be
    // reference data throughout.
    v.Resize(n);
}

// The tests compare with this constant through TCplx's own ==. They can pass only if that operator
// counts NaN parts as equal; a plain IEEE comparison of the parts would be false for a NaN result.
const TCplx NaNPair(NaN, NaN);

}  // namespace

// ---------------------------------------------------------------------------------
// Powers against the table

TEST(PowerOracle, OneExponentForEveryElement) {
    // Each tag is part of a row name in the reference table, so it must match the table's
    // spelling: the exponent -2.5 has the tag "m2.5" and reads the rows "Power_m2.5 r" and
    // "Power_m2.5 c".
    const struct {
        const char* Tag;
        TSample Exponent;
    } reals[] = {{"2", 2}, {"m1", -1}, {"half", 0.5}, {"m2.5", -2.5}};
    for (const std::string kind : {"r", "c"}) {
        TVec base, self;
        Fill(base, Ref("input pb_" + kind));
        for (const auto& e : reals) {
            const TRef& expected = Ref(std::string("Power_") + e.Tag + " " + kind);
            // In-place powers overwrite their input, so the base is copied afresh for each
            // exponent; otherwise the second exponent would act on the result of the first.
            self.Copy(base);
            self.Power(e.Exponent);
            ExpectRef(self, expected, 0, std::string("Power(") + e.Tag + ") " + kind);
            // Self gets a wrong length and the opposite kind on purpose (complex before a real
            // Base, real before a complex one). The form with a Base must set both itself, and
            // nothing left over from the in-place result can make the check pass.
            self.Size(1, kind == "r");
            self.Power(base, e.Exponent);
            ExpectRef(self, expected, 0, std::string("Power(Base, ") + e.Tag + ") " + kind);
        }
    }
    // Neither exponent has a zero imaginary part, so neither falls under the rule that a
    // real-valued complex exponent takes the real route.
    const struct {
        const char* Tag;
        TCplx Exponent;
    } complexes[] = {{"ci", TCplx(0.5, 1)}, {"cm", TCplx(-1.5, 0.25)}};
    for (const auto& e : complexes) {
        TVec realBase, cplxBase, self;
        Fill(realBase, Ref("input pb_r"));
        Fill(cplxBase, Ref("input pb_c"));
        const std::string tag = e.Tag;
        // Complex data in place and from a complex Base; real data from a real Base (the
        // principal power of negative bases) and in place (the real logarithm: NaN).
        self.Copy(cplxBase);
        self.Power(e.Exponent);
        ExpectRef(self, Ref("Power_" + tag + " c"), 0, "Power(" + tag + ") c");
        self.Power(cplxBase, e.Exponent);
        ExpectRef(self, Ref("Power_" + tag + " c"), 0, "Power(Base, " + tag + ") c");
        self.Power(realBase, e.Exponent);
        ExpectRef(self, Ref("Power_" + tag + " r"), 0, "Power(Base, " + tag + ") r");
        // The same real input has two expected rows. With a Base argument a negative element gets
        // its principal power ("Power_" rows); in place it goes through the real logarithm, which
        // is NaN there ("PowerRealLog_" rows). Merging the two routes would break one of these
        // checks.
        self.Copy(realBase);
        self.Power(e.Exponent);
        ExpectRef(self, Ref("PowerRealLog_" + tag + " r"), 0, "Power(" + tag + ") r in place");
    }
}

// Turns the roles round: one scalar base, a whole vector of exponents. Self is reused without a
// reset, so its kind changes between calls as the scalar and the exponents require, and each call
// must set it anew.
TEST(PowerOracle, OneBaseForEveryExponent) {
    TVec realExp, cplxExp, self;
    Fill(realExp, Ref("input pe_r"));
    Fill(cplxExp, Ref("input pe_c"));
    // Only the first entry spells out the pair type; the list's element type is deduced from it,
    // and the shorter entries convert to it. The bases stand for the three cases of a real base:
    // positive, negative and zero.
    for (const auto& [tag, base] : {std::pair<std::string, TSample>{"b2", 2}, {"bm3", -3}, {"b0", 0}}) {
        self.Power(base, realExp);
        ExpectRef(self, Ref("PowerBase_" + tag + " r"), 0, "Power(" + tag + ", real Exponent)");
        self.Power(base, cplxExp);
        ExpectRef(self, Ref("PowerBase_" + tag + " c"), 0, "Power(" + tag + ", complex Exponent)");
    }
    // The second base is a complex zero, which has no finite logarithm, so its row checks the
    // zero-base convention rather than the general formula.
    for (const auto& [tag, base] : {std::pair<std::string, TCplx>{"bc", TCplx(0.5, -1.5)}, {"bc0", TCplx(0, 0)}}) {
        self.Power(base, realExp);
        ExpectRef(self, Ref("PowerBase_" + tag + " r"), 0, "Power(" + tag + ", real Exponent)");
        self.Power(base, cplxExp);
        ExpectRef(self, Ref("PowerBase_" + tag + " c"), 0, "Power(" + tag + ", complex Exponent)");
    }
}

// Covers the four pairings of real and complex Base and Exponent, first through PowerVec and then
// through the Power overload that takes two vectors; both are held to the same reference row.
TEST(PowerOracle, ElementWisePowersInEveryMix) {
    TVec br, bc, er, ec, self;
    // Base and Exponent must have equal lengths, so the real row is cut to 8 elements to pair with
    // the exponent rows. Eight is also 2 x 4, the size of the matrix Base further down.
    FillFirst(br, Ref("input pb_r"), 8);
    Fill(bc, Ref("input pb_c"));
    Fill(er, Ref("input pe_r"));
    Fill(ec, Ref("input pe_c"));
    // Base and Exponent are references to the vectors above, not copies, so those vectors must
    // stay alive and unchanged while the loop runs.
    const struct {
        const char* Kind;
        const TVec& Base;
        const TVec& Exponent;
    } mixes[] = {{"rr", br, er}, {"rc", br, ec}, {"cr", bc, er}, {"cc", bc, ec}};
    for (const auto& m : mixes) {
        self.PowerVec(m.Base, m.Exponent);
        ExpectRef(self, Ref(std::string("PowerVec ") + m.Kind), 0, std::string("PowerVec ") + m.Kind);
        // Empties Self, so that the next call has to size it and fill it again; without this the
        // values PowerVec left behind would satisfy the check even if Power did nothing.
        self.Size(0);
        self.Power(m.Base, m.Exponent);
        ExpectRef(self, Ref(std::string("PowerVec ") + m.Kind), 0, std::string("Power(Base, Exponent) ") + m.Kind);
    }
    // A matrix Base gives Self its shape.
    TRix rb, out;
    rb.Size(2, 4);
    // The matrix is filled through its flat value array with the same eight bases, so its result
    // can be compared element by element with the vector row "PowerVec rc".
    for (int i = 0; i < 8; ++i) rb.Values()[i] = br.Values()[i];
    out.PowerVec(rb, ec);
    // The exponent is a plain vector, so the two rows can only come from the Base. The kind comes
    // from both operands: a real Base with a complex Exponent gives a complex result.
    EXPECT_EQ(out.Rows(), 2);
    EXPECT_TRUE(out.Complex());
    ExpectRef(out, Ref("PowerVec rc"), 0, "PowerVec matrix");
}

TEST(PowerOracle, IntegerPowersOnBothRoutes) {
    for (const std::string kind : {"r", "c"}) {
        TVec base, self;
        Fill(base, Ref("input ip_" + kind));
        // The positive exponents lie on both sides of the switch at 4 that IntegerPowerRoutes
        // describes: 1 to 4 below it, 5, 7 and 12 above it. The negative ones add the reciprocals,
        // with odd and even exponents among them.
        for (int n : {1, 2, 3, 4, 5, 7, -1, -2, -3, -6, 12}) {
            const TRef& expected = Ref("IntPower_" + std::to_string(n) + " " + kind);
            self.Copy(base);
            self.IntPower(n);
            ExpectRef(self, expected, 0, "IntPower(" + std::to_string(n) + ") " + kind);
            // Self still holds the in-place result, which already has the right length, kind and
            // values, so this call mainly shows that the form with a Base agrees with the in-place
            // form.
            self.IntPower(base, n);
            ExpectRef(self, expected, 0, "IntPower(Base, " + std::to_string(n) + ") " + kind);
        }
    }
}

// ---------------------------------------------------------------------------------
// The conventions of the powers

TEST(PowerValues, ZeroBasesZeroExponentsAndNegativeBases) {
    TVec z;
    // The second element has a power that is easy to check by hand: (1 + i)^2 = 2i. It gets a
    // tolerance because it passes through rounded steps, while the zero base is a convention and
    // must come out exactly.
    Set(z, {TCplx(0, 0), TCplx(1, 1)});
    z.Power(TSample(2));
    EXPECT_TRUE(z.CValues()[0] == TCplx(0, 0));
    EXPECT_NEAR(z.CValues()[1].Re, 0, 4 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(z.CValues()[1].Im, 2, 4 * TPrecisionTraits::Epsilon);
    // The data are set again because the square above replaced them. Now (1 + i)^-1 = (1 - i)/2 =
    // (0.5, -0.5), and a zero base with a negative exponent gives (INF, 0), not a NaN.
    Set(z, {TCplx(0, 0), TCplx(1, 1)});
    z.Power(TSample(-1));
    EXPECT_TRUE(z.CValues()[0] == TCplx(INF, 0));
    EXPECT_NEAR(z.CValues()[1].Re, 0.5, 4 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(z.CValues()[1].Im, -0.5, 4 * TPrecisionTraits::Epsilon);

    // Exponent 0: every element 1, (1, 0) for complex data, also for a zero base.
    z.Power(TSample(0));
    // This element is (INF, 0) from the previous power, so the check shows that exponent 0 gives 1
    // for an infinite base too. The zero base is checked by the IntPower call that follows.
    EXPECT_TRUE(z.CValues()[0] == TCplx(1, 0));
    Set(z, {TCplx(0, 0), TCplx(3, 3)});
    z.IntPower(0);
    EXPECT_TRUE(z.CValues()[0] == TCplx(1, 0) && z.CValues()[1] == TCplx(1, 0));
    TVec r;
    // A zero exponent takes precedence over the real logarithm: 0 and -2 both give (1, 0) here,
    // while the next exponent, which is not zero, turns the same two elements into NaN pairs.
    Set(r, {0, -2});
    r.Power(TCplx(0, 0));
    ASSERT_TRUE(r.Complex());
    EXPECT_TRUE(r.CValues()[0] == TCplx(1, 0) && r.CValues()[1] == TCplx(1, 0));

    // A complex exponent on real data in place: 0 and negative values give (NaN, NaN).
    Set(r, {0, -2, 4});
    r.Power(TCplx(0.5, 1));
    EXPECT_TRUE(r.CValues()[0] == NaNPair);
    EXPECT_TRUE(r.CValues()[1] == NaNPair);
    // A real-valued complex exponent takes the real route and turns the result complex.
    Set(r, {-8, 4});
    // Exact equality is expected: (-8)^2 = 64 and 4^2 = 16. Going through the real logarithm
    // instead would make the first element NaN, since -8 has none.
    r.Power(TCplx(2, 0));
    ASSERT_TRUE(r.Complex());
    EXPECT_TRUE(r.CValues()[0] == TCplx(64, 0));
    EXPECT_TRUE(r.CValues()[1] == TCplx(16, 0));

    // Negative real bases with complex exponents: the principal complex power.
    TVec base, exponent, self;
    Set(base, {-8, 0, 2});
    // Paired with the bases this gives three cases. (-8)^(1/3) is the principal root 2·(cos 60° +
    // i·sin 60°) = (1, √3), not the real root -2; 0 to the power i has no value and gives a NaN
    // pair; 2^0 is 1.
    Set(exponent, {TCplx(TSample(1) / 3, 0), TCplx(0, 1), TCplx(0, 0)});
    self.PowerVec(base, exponent);
    EXPECT_NEAR(self.CValues()[0].Re, 1, 8 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(self.CValues()[0].Im, std::sqrt(3.0), 8 * TPrecisionTraits::Epsilon);
    EXPECT_TRUE(self.CValues()[1] == NaNPair);
    EXPECT_TRUE(self.CValues()[2] == TCplx(1, 0));

    // A real zero base against a positive, a zero and a negative exponent: 0^2 = 0, 0^0 = 1 and
    // 0^-1 = INF, each with imaginary part 0.
    Set(exponent, {TCplx(2, 0), TCplx(0, 0), TCplx(-1, 0)});
    self.Power(TSample(0), exponent);
    EXPECT_TRUE(self.CValues()[0] == TCplx(0, 0));
    EXPECT_TRUE(self.CValues()[1] == TCplx(1, 0));
    EXPECT_TRUE(self.CValues()[2] == TCplx(INF, 0));

    // Empty objects: a complex exponent still makes Self complex.
    TVec empty;
    // The kind has to be changed even though there is no element to work on; a return on zero
    // length placed before the change of kind would break this.
    empty.Power(TCplx(0.5, 1));
    EXPECT_TRUE(empty.Complex());
    empty.Power(TSample(3));
    EXPECT_EQ(empty.Length(), 0);
}

// The single-precision build runs the same steps (Ln, Mul and Exp in single precision);
// only an element that the rounding of ln and of the product leaves more than a few units
// in the last place from the power formed in double takes that power instead. The
// reference is the principal power exp(e·ln b) in long double.
TEST(PowerValues, SingleStepsStandWhereTheyKeepTheirDigits) {
    // GTEST_SKIP returns from the test body, so nothing below runs in the double build, where no
    // element is replaced by a power formed in a wider type.
    if constexpr (!TPrecisionTraits::Single)
        GTEST_SKIP() << "the double build's powers are the steps throughout (LnMulAndExpSteps)";
    using LC = std::complex<long double>;
    // Distance between two samples in units in the last place, measured at the larger magnitude.
    // In single precision 1 and 1 + 2^-23 are one unit apart. Equal values return early, which
    // also covers two equal infinities, whose difference would be NaN.
    const auto partUlps = [](TSample a, TSample b) {
        if (a == b) return 0.0;
        const TSample m = std::max(std::fabs(a), std::fabs(b));
        return std::fabs(double(a) - double(b)) / double(std::nextafter(m, TSample(INF)) - m);
    };
    const int n = 2000;
    // The fixed seed makes the generator repeat its sequence from run to run. How the
    // distributions turn it into numbers is left to the standard library, so the counts at the end
    // of the test are lower bounds, not exact figures.
    std::mt19937 gen(29);
    // mag is a power of ten, so the moduli run from about 0.05 to 20. The angle stops short of π
    // on both sides, which keeps the bases off the negative real axis, where the phase of the
    // logarithm jumps.
    std::uniform_real_distribution<double> mag(-1.3, 1.3), angle(-3.1, 3.1), ex(-6, 6);
    TVec bases, positives, cplxExps;
    bases.Size(n, true);
    positives.Size(n, false);
    cplxExps.Size(n, true);
    for (int k = 0; k < n; ++k) {
        const double r = std::pow(10.0, mag(gen)), a = angle(gen);
        bases.CValues()[k] = TCplx(static_cast<TSample>(r * std::cos(a)), static_cast<TSample>(r * std::sin(a)));
        // Strictly positive, so the real logarithm is finite for every element and the conventions
        // for zero and negative bases stay out of this test.
        positives.Values()[k] = static_cast<TSample>(std::pow(10.0, mag(gen)));
        cplxExps.CValues()[k] = TCplx(static_cast<TSample>(ex(gen)), static_cast<TSample>(ex(gen) / 3));
    }
    // The scalars are held as TSample because the references widen these very variables. 5.3 is
    // not exact in single precision; a reference built from the double literal would count that
    // input error as an error of the power.
    const TSample realExp = TSample(5.3);
    const TCplx cplxExp(TSample(4.7), TSample(-1.9));
    const TSample scalarBase = TSample(7.5);
    // One way to form a power, given three times: Power is the call under test, Steps the same
    // power spelled out as Ln, Mul and Exp, and Reference the long double value of element k.
    struct TRoute {
        const char* Name;
        std::function<void(TVec&)> Power, Steps;
        std::function<LC(int)> Reference;
    };
    // Scratch vector for the Steps of the real-base route. The lambdas capture it and the inputs
    // by reference, so all of them must be declared before the table and outlive it.
    TVec a;
    const TRoute routes[] = {
        {"Power(Double) of complex data", [&](TVec& v) { v.Copy(bases); v.Power(realExp); },
         [&](TVec& v) { v.Copy(bases); v.Ln(); v.Mul(realExp); v.Exp(); },
         [&](int k) { return std::exp((long double)realExp * std::log(LC(bases.CValues()[k].Re, bases.CValues()[k].Im))); }},
        {"Power(real Base, TCplx)", [&](TVec& v) { v.Power(positives, cplxExp); },
         [&](TVec& v) { a.Ln(positives); v.Mul(a, cplxExp); v.Exp(); },
         [&](int k) { return std::exp(LC(cplxExp.Re, cplxExp.Im) * std::log((long double)positives.Values()[k])); }},
        {"Power(Double, complex Exponent)", [&](TVec& v) { v.Power(scalarBase, cplxExps); },
         [&](TVec& v) { v.Mul(cplxExps, ::Ln(scalarBase)); v.Exp(); },
         [&](int k) { return std::exp(LC(cplxExps.CValues()[k].Re, cplxExps.CValues()[k].Im) * std::log((long double)scalarBase)); }},
        {"PowerVec(real, complex)", [&](TVec& v) { v.PowerVec(positives, cplxExps); },
         [&](TVec& v) { v.Ln(positives); v.Mul(cplxExps); v.Exp(); },
         [&](int k) { return std::exp(LC(cplxExps.CValues()[k].Re, cplxExps.CValues()[k].Im) * std::log((long double)positives.Values()[k])); }},
    };
    for (const TRoute& r : routes) {
        TVec got, steps;
        r.Power(got);
        r.Steps(steps);
        int kept = 0, replaced = 0;
        for (int k = 0; k < n; ++k) {
            const LC w = r.Reference(k);
            const TCplx want(static_cast<TSample>(w.real()), static_cast<TSample>(w.imag()));
            // Skips elements whose reference overflows the sample type or has a modulus below the
            // smallest normal number: there a unit in the last place no longer measures relative
            // precision, and the limits below would mean nothing.
            if (!std::isfinite(want.Re) || !std::isfinite(want.Im) || std::abs(w) < std::numeric_limits<TSample>::min()) continue;
            const TCplx s = steps.CValues()[k], g = got.CValues()[k];
            // Error of the plain steps against the reference, taken part by part in units of that
            // part, with the worse part deciding.
            const double off = std::max(partUlps(s.Re, want.Re), partUlps(s.Im, want.Im));
            // A second, coarser measure: the spacing of samples at the modulus of the result. A
            // part close to 0 can be off by many of its own units and still be small against the
            // modulus. For a modulus between 8 and 16 in single precision the unit is 2^-20.
            const TSample m = static_cast<TSample>(std::abs(w));
            const double unit = double(std::nextafter(m, TSample(INF)) - m);
            // The steps are good to one unit in both parts, so they must be returned bit for bit;
            // a replacement here, even a more accurate one, fails the test. Elements between this
            // limit and the 10 units below are left unchecked, as either result is acceptable
            // there.
            if (off <= 1) {
                ++kept;
                EXPECT_TRUE(g == s) << r.Name << " element " << k;
            } else if (std::max(std::fabs(double(s.Re) - double(want.Re)), std::fabs(double(s.Im) - double(want.Im))) > 10 * unit) {
                ++replaced;
                // The steps missed by more than 10 units, so the result must come from the power
                // formed in double. Two units at the modulus leave room for the final rounding.
                EXPECT_LE(std::fabs(double(g.Re) - double(want.Re)), 2 * unit) << r.Name << " element " << k;
                EXPECT_LE(std::fabs(double(g.Im) - double(want.Im)), 2 * unit) << r.Name << " element " << k;
            }
        }
        // Both groups must really occur. Without these two counts the loop would pass silently if
        // every element fell into the unchecked middle range or was skipped.
        EXPECT_GT(kept, 50) << r.Name;
        EXPECT_GT(replaced, 3) << r.Name;
    }
}

// Here the powers must equal Ln, Mul and Exp called one after the other, compared with == and no
// tolerance. Any rewrite that rounds in another order, such as a polar form, changes last digits
// and fails, even if it is just as accurate.
TEST(PowerValues, LnMulAndExpSteps) {
    if constexpr (TPrecisionTraits::Single)
        GTEST_SKIP() << "the single-precision build keeps the steps where they hold their digits (SingleStepsStandWhereTheyKeepTheirDigits)";
    // Complex data and a real exponent; real data and a complex exponent (the real logarithm).
    TVec base, self, steps;
    base.Size(64, true);
    // The two parts run at different rates, so the bases spread over all four quadrants; the first
    // element is (0, 3), a purely imaginary base.
    for (int k = 0; k < 64; ++k) base.CValues()[k] = TCplx(3 * std::sin(0.7 * k), 3 * std::cos(1.3 * k));
    for (const TSample e : {TSample(2.5), TSample(-1.7), TSample(7.3), TSample(0.5)}) {
        steps.Copy(base);
        steps.Ln();
        steps.Mul(e);
        steps.Exp();
        self.Copy(base);
        self.Power(e);
        TVec fromBase;
        fromBase.Power(base, e);
        for (int k = 0; k < 64; ++k) {
            EXPECT_TRUE(self.CValues()[k] == steps.CValues()[k]) << "Power(" << e << ") element " << k;
            EXPECT_TRUE(fromBase.CValues()[k] == steps.CValues()[k]) << "Power(Base, " << e << ") element " << k;
        }
    }
    TVec reals;
    reals.Size(64, false);
    // Element 0 is exactly 0 and the others are positive. The zero is the case without a finite
    // logarithm, so it is checked on its own below and the comparison with the steps starts at
    // element 1.
    for (int k = 0; k < 64; ++k) reals.Values()[k] = 4 * std::fabs(std::sin(0.9 * k));
    for (const TCplx e : {TCplx(0.5, 1), TCplx(-1.5, 0.25), TCplx(6.1, -2)}) {
        steps.Copy(reals);
        steps.Ln();
        steps.Mul(e);
        steps.Exp();
        self.Copy(reals);
        self.Power(e);
        ASSERT_TRUE(self.Complex());
        EXPECT_TRUE(self.CValues()[0] == NaNPair) << "a zero input";
        for (int k = 1; k < 64; ++k)
            EXPECT_TRUE(self.CValues()[k] == steps.CValues()[k]) << "real data, Power(" << e.Re << ", " << e.Im << ") element " << k;
    }
    // The other routes: each result as the steps Ln, Mul and Exp give it.
    TVec positives, cplxExps, realExps, a;
    positives.Size(64, false);
    cplxExps.Size(64, true);
    realExps.Size(64, false);
    for (int k = 0; k < 64; ++k) {
        // The 0.25 keeps every base above 0, so the zero-base convention cannot step in and each
        // element is a plain product of the three steps.
        positives.Values()[k] = 0.25 + 4 * std::fabs(std::sin(0.9 * k));
        cplxExps.CValues()[k] = TCplx(2 * std::cos(0.4 * k), std::sin(1.1 * k));
        realExps.Values()[k] = 3 * std::sin(0.3 * k) + 0.5;
    }
    const TCplx z(0.5, -1.5);
    const TCplx e(1.25, -0.75);
    struct TRoute {
        const char* Name;
        std::function<void(TVec&)> Power, Steps;
    };
    // Where the base is a scalar, its logarithm is taken once by the scalar Ln and scales all the
    // exponents. In "PowerVec(complex, real)" the vector cplxExps serves as the base; it has no
    // zero element, so its logarithm is finite.
    const TRoute routes[] = {
        {"Power(real Base, TCplx)", [&](TVec& v) { v.Power(positives, e); },
         [&](TVec& v) { a.Ln(positives); v.Mul(a, e); v.Exp(); }},
        {"Power(Double, complex Exponent)", [&](TVec& v) { v.Power(TSample(2.5), cplxExps); },
         [&](TVec& v) { v.Mul(cplxExps, ::Ln(TSample(2.5))); v.Exp(); }},
        {"Power(TCplx, complex Exponent)", [&](TVec& v) { v.Power(z, cplxExps); },
         [&](TVec& v) { v.Mul(cplxExps, ::Ln(z)); v.Exp(); }},
        {"Power(TCplx, real Exponent)", [&](TVec& v) { v.Power(z, realExps); },
         [&](TVec& v) { v.Mul(realExps, ::Ln(z)); v.Exp(); }},
        {"PowerVec(complex, real)", [&](TVec& v) { v.PowerVec(cplxExps, realExps); },
         [&](TVec& v) { v.Ln(cplxExps); v.Mul(realExps); v.Exp(); }},
        {"PowerVec(real, complex)", [&](TVec& v) { v.PowerVec(positives, cplxExps); },
         [&](TVec& v) { v.Ln(positives); v.Mul(cplxExps); v.Exp(); }},
    };
    for (const TRoute& r : routes) {
        TVec got, want;
        r.Power(got);
        r.Steps(want);
        // These are assertions that stop the test, since the loop reads both results as complex
        // data of one length and would otherwise go through the wrong array or past its end.
        ASSERT_TRUE(got.Complex() && want.Complex()) << r.Name;
        ASSERT_EQ(got.Length(), want.Length()) << r.Name;
        for (int k = 0; k < got.Length(); ++k)
            EXPECT_TRUE(got.CValues()[k] == want.CValues()[k]) << r.Name << " element " << k;
    }

    // Far from 0, e^t is applied in halves: no INF·0 in a part that is 0.
    Set(self, {TCplx(10, 0)});
    self.Power(TSample(400));
    EXPECT_TRUE(self.CValues()[0] == TCplx(INF, 0)) << self.CValues()[0].Re << ", " << self.CValues()[0].Im;

    // Where e^Re t is still a finite normal number (|Re t| from 700 up to the ends of the
    // range), the steps' own products stand.
    TVec far;
    far.Size(64, true);
    // The moduli run from 1000 to about 1032, with logarithms from 6.908 to 6.939. Times 101.7
    // that gives about 702.5 to 705.7, and times 101.2 about 699 to 702, so the four exponents
    // reach close to both ends of the double range.
    for (int k = 0; k < 64; ++k) far.CValues()[k] = TCplx(1000 + 0.5 * k, 1 + 0.3 * k);
    for (const TSample e : {TSample(101.7), TSample(101.2), TSample(-101.7), TSample(-101.2)}) {
        TVec got, want;
        got.Power(far, e);
        want.Copy(far);
        want.Ln();
        want.Mul(e);
        TVec t;
        // Keeps the argument of the exponential, because Exp overwrites want in place and the loop
        // needs Re t to decide which elements count.
        t.Copy(want);
        want.Exp();
        int inRange = 0;
        for (int k = 0; k < 64; ++k) {
            const double m = std::fabs(t.CValues()[k].Re);
            // e^708 is still finite and e^-708 still a normal number (the limits lie near 709.8
            // and -708.4). Beyond that the plain product may overflow or lose digits, and equality
            // with the steps is not asked for.
            if (m > 708) continue;
            inRange += m >= 700;
            EXPECT_TRUE(got.CValues()[k] == want.CValues()[k]) << "Power(" << e << ") element " << k;
        }
        // Makes sure that enough elements lie between 700 and 708, so the check is not passed by
        // smaller arguments alone if the inputs are changed.
        EXPECT_GT(inRange, 4) << e;
    }
}

TEST(PowerValues, RealBasesWithComplexExponents) {
    // A positive base scales both parts of each exponent by its real logarithm: an infinite
    // exponent part meets no zero part of a complex logarithm.
    TVec exponent, self;
    // Scaling by the real ln 2 = 0.693 gives (-INF, 0.693) and (INF, 0.693). The first goes to 0;
    // in the second cos and sin of 0.693 are both positive, hence (INF, INF). With a complex
    // logarithm (0.693, 0) the product INF·0 would put a NaN into the imaginary part.
    Set(exponent, {TCplx(-INF, 1), TCplx(INF, 1)});
    self.Power(TSample(2), exponent);
    EXPECT_TRUE(self.CValues()[0] == TCplx(0, 0)) << self.CValues()[0].Re << ", " << self.CValues()[0].Im;
    EXPECT_TRUE(self.CValues()[1] == TCplx(INF, INF)) << self.CValues()[1].Re << ", " << self.CValues()[1].Im;

    // A negative base takes the complex scalar power of (base, 0), on every route.
    const TSample bases[] = {-3, TSample(-0.7), TSample(-12345.678), TSample(-1.0000001)};
    const TCplx exponents[] = {TCplx(2.5, 0.7), TCplx(TSample(1) / 3, 0), TCplx(-1.25, -2), TCplx(37.1, 0.3)};
    TVec base, exps;
    exps.Size(4, true);
    for (int j = 0; j < 4; ++j) exps.CValues()[j] = exponents[j];
    base.Size(4, false);
    for (int j = 0; j < 4; ++j) base.Values()[j] = bases[j];
    // Walks the 4 x 4 grid of bases and exponents in both directions: self holds base i with all
    // the exponents, vecRoute all the bases with exponent i. Each is compared exactly with the
    // scalar Power, so vector and scalar code must round alike.
    for (int i = 0; i < 4; ++i) {
        self.Power(bases[i], exps);
        TVec vecRoute;
        vecRoute.Power(base, exponents[i]);
        for (int j = 0; j < 4; ++j) {
            const TCplx one = ::Power(TCplx(bases[i], 0), exponents[j]);
            EXPECT_TRUE(self.CValues()[j] == one) << "Power(" << bases[i] << ", Exponent) element " << j;
            const TCplx each = ::Power(TCplx(bases[j], 0), exponents[i]);
            EXPECT_TRUE(vecRoute.CValues()[j] == each) << "Power(Base, " << i << ") element " << j;
        }
    }
    // PowerVec pairs the elements, so it covers the diagonal of the grid: base j with exponent j.
    self.PowerVec(base, exps);
    for (int j = 0; j < 4; ++j)
        EXPECT_TRUE(self.CValues()[j] == ::Power(TCplx(bases[j], 0), exponents[j])) << "PowerVec element " << j;
}

TEST(PowerValues, IntegerPowerRoutes) {
    // n <= 4 multiplies out (z·z·z, exact for these parts); n >= 5 goes the polar way.
    TVec z;
    // (1 + 2i)^2 = -3 + 4i, and times (1 + 2i) again gives -11 - 2i. All the intermediate values
    // are small integers, so the result can be compared exactly.
    Set(z, {TCplx(1, 2)});
    z.IntPower(3);
    EXPECT_TRUE(z.CValues()[0] == TCplx(-11, -2));
    // (1 + i)^8 = 16, so (1 + i)^7 = 16/(1 + i) = 8 - 8i.
    Set(z, {TCplx(1, 1)});
    z.IntPower(7);
    // The phase, rounded once, is multiplied by 7: a few units of the sample's precision.
    EXPECT_NEAR(z.CValues()[0].Re, 8, 128 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(z.CValues()[0].Im, -8, 128 * TPrecisionTraits::Epsilon);
    TVec r;
    // 2^-2 = 0.25 and (-4)^-2 = 0.0625 are powers of two, exact in either precision, which allows
    // equality without a tolerance.
    Set(r, {2, -4});
    r.IntPower(-2);
    EXPECT_EQ(r.Values()[0], 0.25);
    EXPECT_EQ(r.Values()[1], 0.0625);
    // The lowest exponent is squared without overflow of its magnitude.
    Set(r, {1, -1});
    r.IntPower(std::numeric_limits<int>::min());
    EXPECT_EQ(r.Values()[0], 1);
    EXPECT_EQ(r.Values()[1], 1);
}

// ---------------------------------------------------------------------------------
// Logarithms to a base

TEST(LogNOracle, FourFormsOnRealAndComplexData) {
    for (const std::string kind : {"r", "c"}) {
        TVec x;
        Fill(x, Ref("input lg_" + kind));
        for (const auto& [tag, base] : {std::pair<std::string, TSample>{"2", 2}, {"10", 10}, {"0.5", 0.5}}) {
            const TRef& expected = Ref("LogN_" + tag + " " + kind);
            // The lambdas below need a plain variable to capture: C++17 does not allow a lambda to
            // capture a structured binding such as base.
            const TSample n = base;
            // The fields are given in the order in place, range in place, from a source, and range
            // from a source. In the last one si is the start in the source and i the start in
            // Self.
            const TFourForms logN{"LogN", [n](TKorvane& s) { s.LogN(n); },
                                  [n](TKorvane& s, int i, int len) { s.LogN(n, i, len); },
                                  [n](TKorvane& s, const TKorvane& src) { s.LogN(n, src); },
                                  [n](TKorvane& s, const TKorvane& src, int si, int i, int len) {
                                      s.LogN(n, src, si, i, len);
                                  }};
            RunFourForms(logN, x, "LogN(" + tag + ") " + kind,
                         [&](const TKorvane& got, int offset, const std::string& form) {
                             ExpectRef(got, expected, offset, form);
                         });
        }
    }
    TVec v;
    // ln 1 is exactly 0 and stays 0 after scaling, so the first result is compared exactly. The
    // second, log2 8 = 3, is a rounded product and gets a tolerance.
    Set(v, {1, 8});
    v.LogN(TSample(2));
    EXPECT_EQ(v.Values()[0], 0);
    EXPECT_NEAR(v.Values()[1], 3, 4 * TPrecisionTraits::Epsilon);
    // Base 1 and negative bases are not refused: infinite and NaN factors.
    Set(v, {2});
    v.LogN(TSample(1));
    EXPECT_EQ(v.Values()[0], INF);
    Set(v, {2});
    v.LogN(TSample(-2));
    EXPECT_TRUE(std::isnan(v.Values()[0]));
}

TEST(LogNChecks, Messages) {
    TVec v, x, c;
    Set(v, {1, 2});
    Set(x, {3, 4});
    c.Size(2, true);
    // The next four calls must raise with the condition checks switched off, so these tests may
    // not be moved behind that switch. The checks on kind and range further down are tried with it
    // on.
    v.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.LogN(TSample(0)); }, "N = 0");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.LogN(TSample(0), 0, 1); }, "N = 0");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.LogN(TSample(2), v); }, "TVec.LogN: X = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.LogN(TSample(0), x); }, "TVec.LogN: N = 0");
    v.SetConditionCheck(true);
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.LogN(TSample(2), c, 0, 0, 2); },
                                          "TKorvane.LogN: X.Complex <> Self.Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.LogN(TSample(0), x, 0, 0, 2); }, "TKorvane.LogN: N = 0");
    ExpectRaises<EKorvaneRangeError>([&] { v.LogN(TSample(2), x, 1, 0, 2); },
                                     "X params out of range: xIndex: 1, Len: 2,X.Length: 2");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.LogN(TSample(2), v, 0, 0, 2); }, "Invalid params: X is equal to Self");
    // None of the refused calls may have touched the data: v still holds the value set at the
    // start.
    EXPECT_EQ(v.Values()[1], 2);
}

// ---------------------------------------------------------------------------------
// Signs

TEST(SgnOracle, EveryKindOfSourceAndDestination) {
    TVec sr, sc, self;
    Fill(sr, Ref("input sg_r"));
    Fill(sc, Ref("input sg_c"));
    const TRef& realSigns = Ref("Sgn r");
    const TRef& cplxSigns = Ref("Sgn c");  // real numbers
    self.Sgn(sr);
    ExpectRef(self, realSigns, 0, "Sgn(real Src)", 0);
    self.Sgn(sc);
    ExpectRef(self, cplxSigns, 0, "Sgn(complex Src)", 0);
    self.Copy(sr);
    self.Sgn();
    ExpectRef(self, realSigns, 0, "Sgn() real", 0);
    // Complex data in place keep their kind: (s, 0).
    self.Copy(sc);
    // Starts at index 1 with length -1, which reaches to the end of the data. Element 0 lies
    // outside the range and must keep its original value.
    self.Sgn(1, -1);
    ASSERT_TRUE(self.Complex());
    EXPECT_TRUE(self.CValues()[0] == sc.CValues()[0]);
    for (int i = 1; i < sc.Length(); ++i)
        EXPECT_TRUE(self.CValues()[i] == TCplx(static_cast<TSample>(cplxSigns.Values[i]), 0)) << i;
    // The range form keeps Self's kind in all four mixes.
    TVec dst;
    // One element longer than the source and complex, so the range form writes at an offset of 1
    // and real signs land in complex data as (s, 0).
    dst.Size(sr.Length() + 1, true);
    dst.SetZero();
    dst.Sgn(sr, 0, 1, -1);
    for (int i = 0; i < sr.Length(); ++i)
        EXPECT_TRUE(dst.CValues()[i + 1] == TCplx(static_cast<TSample>(realSigns.Values[i]), 0)) << i;
    dst.Size(sc.Length());
    dst.Sgn(sc, 0, 0, -1);
    ExpectRef(dst, cplxSigns, 0, "Sgn(complex Src range) into real Self", 0);
}

TEST(SgnValues, SgnMulAndChecks) {
    TVec self, src;
    Set(self, {2, 3, 4});
    Set(src, {-1, 2, 5});
    self.SgnMul(src);
    EXPECT_EQ(self.Values()[0], -2);
    EXPECT_EQ(self.Values()[1], 3);
    EXPECT_EQ(self.Values()[2], 4);
    TVec c, w;
    Set(c, {TCplx(1, 2), TCplx(3, 4)});
    // The real part decides and the imaginary part counts only when the real part is 0: (0, -5)
    // has sign -1 from its imaginary part, while (-1, 9) has sign -1 in spite of the positive 9.
    Set(w, {TCplx(0, -5), TCplx(-1, 9)});
    c.SgnMul(w);  // the signs of the imaginary part, then of the real part
    EXPECT_TRUE(c.CValues()[0] == TCplx(-1, -2));
    EXPECT_TRUE(c.CValues()[1] == TCplx(-3, -4));
    // Complex signs are applied to real data here; Self stays real and only its signs change.
    Set(self, {2, 3});
    self.SgnMul(w);
    EXPECT_EQ(self.Values()[0], -2);
    EXPECT_EQ(self.Values()[1], -3);
    // The sign of 0 is 0, so SgnMul wipes out the matching element instead of leaving it alone.
    Set(src, {-1, 0});
    Set(c, {TCplx(1, 2), TCplx(3, 4)});
    c.SgnMul(src);
    EXPECT_TRUE(c.CValues()[0] == TCplx(-1, -2));
    EXPECT_TRUE(c.CValues()[1] == TCplx(0, 0));

    ExpectRaises<EKorvaneInvalidArgument>([&] { self.SgnMul(self); }, "TKorvane.SgnMul: Self = Src");
    // Set shortens src to one element inside the call, against two in self. The range check at the
    // end of this test relies on that length: its message names X.Length: 1.
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.SgnMul(Set(src, {1})); },
                                          "TKorvane.SgnMul: Self.Length <> Src.Length");
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.Sgn(self); }, "TKorvane.Sgn: Self = Src");
    ExpectRaises<EKorvaneRangeError>([&] { self.Sgn(src, 0, 0, 2); }, "X params out of range: xIndex: 0, Len: 2,X.Length: 1");
}

// ---------------------------------------------------------------------------------
// Replacement

TEST(ReplaceValues, NaNInfinitiesAndTolerances) {
    TVec v;
    Set(v, {NaN, 1, NaN, INF, -INF, 0.95f, 1.05f, 1.2f});
    // NaN is unequal to itself, so a search by plain comparison would find nothing; a NaN search
    // value has to be tested for as such.
    v.Replace(NaN, 0, 0);
    EXPECT_EQ(v.Values()[0], 0);
    EXPECT_EQ(v.Values()[2], 0);
    // An infinite search value matches by being infinite, whatever its sign: both INF and -INF
    // become 7.
    v.Replace(INF, 7, 0);
    EXPECT_EQ(v.Values()[3], 7);
    EXPECT_EQ(v.Values()[4], 7);
    // With tolerance 0.1 around 1 the elements 1, 0.95 and 1.05 are replaced, while 1.2 is 0.2
    // away and stays. The zeros and sevens written by the earlier calls lie outside the tolerance
    // as well.
    v.Replace(1, 5, 0.1f);
    EXPECT_EQ(v.Values()[1], 5);
    EXPECT_EQ(v.Values()[5], 5);
    EXPECT_EQ(v.Values()[6], 5);
    EXPECT_NEAR(v.Values()[7], 1.2, 1e-6);
    // A range leaves the rest alone.
    Set(v, {NaN, NaN, NaN});
    // The arguments after the new value are index 1, length 1 and the tolerance 0, so only the
    // middle NaN is replaced.
    v.Replace(NaN, 3, 1, 1, 0);
    EXPECT_TRUE(std::isnan(v.Values()[0]) && std::isnan(v.Values()[2]));
    EXPECT_EQ(v.Values()[1], 3);

    // Complex data with a real search value: a NaN or infinite part, or a real part within
    // Tol and an imaginary part of exactly 0.
    TVec c;
    Set(c, {TCplx(1, NaN), TCplx(INF, 0), TCplx(1.05f, 0), TCplx(1, 0.01f), TCplx(2, 0)});
    c.Replace(NaN, 9, 0);
    EXPECT_TRUE(c.CValues()[0] == TCplx(9, 0));
    c.Replace(-INF, 8, 0);
    EXPECT_TRUE(c.CValues()[1] == TCplx(8, 0));
    // Both (1.05, 0) and (1, 0.01) have a real part within 0.1 of 1, but the second has an
    // imaginary part other than 0. The tolerance does not extend to that part, so the element
    // stays.
    c.Replace(1, 6, 0.1f);
    EXPECT_TRUE(c.CValues()[2] == TCplx(6, 0));
    EXPECT_TRUE(c.CValues()[3] == TCplx(1, 0.01f));
    // A complex search value: both parts within Tol.
    c.Replace(TCplx(1, 0), TCplx(0, -1), 0.02f);
    EXPECT_TRUE(c.CValues()[3] == TCplx(0, -1));
    EXPECT_TRUE(c.CValues()[4] == TCplx(2, 0));
    Set(c, {TCplx(NaN, 0), TCplx(3, -INF), TCplx(3, 3)});
    // The part that holds the NaN or infinity does not matter: (0, NaN) finds (NaN, 0), and (INF,
    // 0) finds (3, -INF).
    c.Replace(TCplx(0, NaN), TCplx(1, 1), 0);
    c.Replace(TCplx(INF, 0), TCplx(2, 2), 0);
    EXPECT_TRUE(c.CValues()[0] == TCplx(1, 1));
    EXPECT_TRUE(c.CValues()[1] == TCplx(2, 2));
    c.Replace(TCplx(3, 3), TCplx(5, 5), 1, 2, 0);
    EXPECT_TRUE(c.CValues()[2] == TCplx(5, 5));

    // A finite search value matches finite elements only, the difference taken exactly: 3
    // lies farther from 0.2 than their rounded difference, and an infinite tolerance
    // reaches no infinite element.
    const TSample far = TSample(3) - TSample(0.2);
    // Traced with the search value 0.2: 2.5 is 2.3 away and within about 2.8, so it is replaced.
    // For INF the test |INF - 0.2| <= INF would hold, yet infinite elements must stay, while the
    // finite 1 does match under an infinite tolerance.
    const struct {
        TSample Element, Tol;
        bool Replaced;
    } near[] = {{3, far, false}, {TSample(2.5), far, true}, {INF, INF, false}, {-INF, INF, false}, {NaN, INF, false},
                {1, INF, true}};
    // Runs each case three ways: real data, complex data with a real search value, and complex
    // data with a complex one. In the last the imaginary parts are equal, so the real part alone
    // decides. No element starts as 5, so finding 5 means it was replaced.
    for (const auto& k : near) {
        TVec x;
        Set(x, {k.Element});
        x.Replace(TSample(0.2), 5, k.Tol);
        EXPECT_EQ(x.Values()[0] == 5, k.Replaced) << "real " << k.Element << " within " << k.Tol;
        Set(x, {TCplx(k.Element, 0)});
        x.Replace(TSample(0.2), 5, k.Tol);
        EXPECT_EQ(x.CValues()[0] == TCplx(5, 0), k.Replaced) << "complex " << k.Element << " within " << k.Tol;
        Set(x, {TCplx(k.Element, TSample(0.2))});
        x.Replace(TCplx(TSample(0.2), TSample(0.2)), TCplx(5, 0), k.Tol);
        EXPECT_EQ(x.CValues()[0] == TCplx(5, 0), k.Replaced) << "complex search " << k.Element << " within " << k.Tol;
    }

    TVec r;
    Set(r, {1});
    // A complex search value on real data must be refused even with the condition checks off.
    r.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { r.Replace(TCplx(1, 0), TCplx(2, 0), 0); }, "Not complex.");
    r.SetConditionCheck(true);
    ExpectRaises<EKorvaneRangeError>([&] { r.Replace(1, 2, 1, 1, 0); },
                                     "Self params out of range: Index: 1, Len: 1,Length: 1");
    // The range is tested before the kind of the data.
    ExpectRaises<EKorvaneRangeError>([&] { r.Replace(TCplx(1, 0), TCplx(2, 0), 1, 1, 0); },
                                     "Self params out of range: Index: 1, Len: 1,Length: 1");
}

// ---------------------------------------------------------------------------------
// Clipping

namespace {

// One clipping member reduced to its four call forms, so the tests can loop over members instead
// of repeating themselves. HasComplex tells whether the member accepts complex data, and selects
// the reference rows and expected messages.
struct TClipMember {
    const char* Name;
    bool HasComplex;
    std::function<void(TKorvane&, TSample)> InPlace;
    std::function<void(TKorvane&, TSample, int, int)> Range;
    std::function<void(TKorvane&, const TKorvane&, TSample)> From;
    std::function<void(TKorvane&, const TKorvane&, TSample, int, int, int)> FromRange;
};

// A macro is needed because the member's name serves both as text for messages and row names and
// as a call, where the arguments pick the overload. The lambdas capture nothing; the clipping
// value is passed in on each call.
#define CLIP(Name, HasComplex)                                                                        \
    TClipMember {                                                                                     \
        #Name, HasComplex, [](TKorvane& s, TSample v) { s.Name(v); },                                  \
            [](TKorvane& s, TSample v, int i, int n) { s.Name(v, i, n); },                           \
            [](TKorvane& s, const TKorvane& x, TSample v) { s.Name(x, v); },                          \
            [](TKorvane& s, const TKorvane& x, TSample v, int xi, int i, int n) { s.Name(x, v, xi, i, n); } \
    }

const TClipMember ClipMembers[] = {CLIP(ThreshBottom, true), CLIP(ThreshTop, true), CLIP(ThreshAbsGT, false),
                                   CLIP(ThreshAbsLT, false)};

// The four forms of a clipping member at one Value.
TFourForms AtValue(const TClipMember& m, TSample v) {
    // The value is captured by copy, since the parameter is gone once this returns, but the member
    // by reference: m must outlive the returned forms. The entries of ClipMembers do, as they last
    // for the whole program.
    return {m.Name, [&m, v](TKorvane& s) { m.InPlace(s, v); },
            [&m, v](TKorvane& s, int i, int n) { m.Range(s, v, i, n); },
            [&m, v](TKorvane& s, const TKorvane& x) { m.From(s, x, v); },
            [&m, v](TKorvane& s, const TKorvane& x, int xi, int i, int n) { m.FromRange(s, x, v, xi, i, n); }};
}

}  // namespace

TEST(ClipOracle, FourFormsOnRealAndComplexData) {
    const TSample level = 2;
    for (const TClipMember& m : ClipMembers) {
        std::vector<std::string> kinds = {"r"};
        // The members that work on magnitudes refuse complex data, so only their real rows are
        // looked up.
        if (m.HasComplex) kinds.push_back("c");
        for (const std::string& kind : kinds) {
            const TRef& expected = Ref(std::string(m.Name) + " " + kind);
            TVec x;
            Fill(x, Ref("input cl_" + kind));
            RunFourForms(AtValue(m, level), x, std::string(m.Name) + " " + kind,
                         [&](const TKorvane& got, int offset, const std::string& form) {
                             ExpectRef(got, expected, offset, form);
                         });
        }
    }
    TVec v;
    // The literals are floats and the expected values are built from the same floats, so the exact
    // comparison holds in the double build too, where 0.7f widened is not 0.7.
    Set(v, {0.1f, 0.7f});
    v.ThreshBottom(0.5f);
    EXPECT_EQ(v.Values()[0], TSample(0.5f));
    EXPECT_EQ(v.Values()[1], TSample(0.7f));
    // The limit applies to the magnitude and the sign is kept: -3 becomes -2, 5 becomes 2, and 1
    // is already within the limit.
    Set(v, {-3, 1, 5});
    v.ThreshAbsGT(2);
    EXPECT_EQ(v.Values()[0], -2);
    EXPECT_EQ(v.Values()[1], 1);
    EXPECT_EQ(v.Values()[2], 2);
    // The opposite limit: magnitudes below 2 are raised to 2 with their sign, so -1 becomes -2 and
    // 3 stays.
    Set(v, {-1, 3});
    v.ThreshAbsLT(2);
    EXPECT_EQ(v.Values()[0], -2);
    EXPECT_EQ(v.Values()[1], 3);
}

TEST(ClipChecks, MessagesOfEveryFamily) {
    for (const TClipMember& m : ClipMembers) {
        const std::string name = std::string("TKorvane.") + m.Name;
        SCOPED_TRACE(name);
        TVec real, cplx, self;
        Set(real, {1, 2, 3});
        Set(cplx, {TCplx(1, 1), TCplx(2, 2), TCplx(3, 3)});
        self.Size(3);
        if (m.HasComplex) {
            // The in-place and Src tests hold with the checks off too.
            cplx.SetConditionCheck(false);
            self.SetConditionCheck(false);
            ExpectRaises<EKorvaneInvalidArgument>([&] { m.InPlace(cplx, -1); }, name + ": Complex and (Value < 0)");
            ExpectRaises<EKorvaneInvalidArgument>([&] { m.Range(cplx, -1, 0, 1); }, name + ": Complex and (Value < 0)");
            ExpectRaises<EKorvaneInvalidArgument>([&] { m.From(self, self, 1); }, name + ": Src = Self");
            ExpectRaises<EKorvaneInvalidArgument>([&] { m.From(self, cplx, -1); },
                                                  name + ": Src.Complex and (Value < 0)");
            self.SetConditionCheck(true);
            // Self is real and the source complex, so the mismatch of kinds is reported. The Value
            // is valid here, which leaves the kinds as the only cause.
            ExpectRaises<EKorvaneInvalidArgument>([&] { m.FromRange(self, cplx, 1, 0, 0, 2); },
                                                  name + ": Complex <> Vec.Complex");
            // A complex destination makes the kinds agree, so the call gets past that test and
            // reaches the one for a negative Value.
            TVec c2;
            c2.Size(3, true);
            c2.SetZero();
            ExpectRaises<EKorvaneInvalidArgument>([&] { m.FromRange(c2, cplx, -1, 0, 0, 2); },
                                                  name + ": Src.Complex and (Value < 0)");
            // A real object accepts a negative Value.
            m.InPlace(real, -1);
        } else {
            cplx.SetConditionCheck(false);
            self.SetConditionCheck(false);
            // These members refuse complex data whatever the Value, hence "or" in the message; the
            // two calls in place trip one half of the condition each.
            ExpectRaises<EKorvaneInvalidArgument>([&] { m.InPlace(cplx, 1); }, name + ": Complex or (Value < 0)");
            ExpectRaises<EKorvaneInvalidArgument>([&] { m.InPlace(real, -1); }, name + ": Complex or (Value < 0)");
            ExpectRaises<EKorvaneInvalidArgument>([&] { m.Range(real, -1, 0, 1); }, name + ": Complex or (Value < 0)");
            ExpectRaises<EKorvaneInvalidArgument>([&] { m.From(self, self, 1); }, name + ": Src = Self");
            ExpectRaises<EKorvaneInvalidArgument>([&] { m.From(self, cplx, 1); }, name + ": Src.Complex or (Value < 0)");
            self.SetConditionCheck(true);
            ExpectRaises<EKorvaneInvalidArgument>([&] { m.FromRange(self, cplx, 1, 0, 0, 2); },
                                                  name + ": Complex or Vec.Complex");
            ExpectRaises<EKorvaneInvalidArgument>([&] { m.FromRange(self, real, -1, 0, 0, 2); }, name + ": (Value < 0)");
        }
        // The range test comes before the validity test.
        ExpectRaises<EKorvaneRangeError>([&] { m.Range(self, -1, 2, 2); },
                                         "Self params out of range: Index: 2, Len: 2,Length: 3");
        ExpectRaises<EKorvaneRangeError>([&] { m.FromRange(self, real, 1, 2, 0, 2); },
                                         "X params out of range: xIndex: 2, Len: 2,X.Length: 3");
    }
}

// ---------------------------------------------------------------------------------
// Checks of the powers

TEST(PowerChecks, AliasesAndLengths) {
    TVec v, w, shortVec;
    Set(v, {1, 2});
    Set(w, {3, 4});
    Set(shortVec, {1});
    v.SetConditionCheck(false);  // these are tested always
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Power(v, TSample(2)); }, "Self = Base");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Power(v, TCplx(2, 1)); }, "Self = Base");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Power(TSample(2), v); }, "Self = Exponent");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Power(TCplx(2, 1), v); }, "Self = Exponent");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.IntPower(v, 2); }, "Self = Base");
    // Both operands are Self here and the message names Base, which fixes the order of the two
    // alias tests.
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.PowerVec(v, v); }, "Self = Base");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.PowerVec(w, v); }, "Self = Exponent");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Power(w, shortVec); }, "Base.Length <> Exponent.Length");
    // The refused calls must leave Self as it was, so the tests have to come before any resizing
    // or writing.
    EXPECT_EQ(v.Values()[1], 2);
}

#undef CLIP

}  // namespace test_powers_clip
}  // namespace
