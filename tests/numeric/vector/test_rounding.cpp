// Rounding, splitting, integer conversion, the error functions, angle reduction and
// remainders, against numpy and scipy.special (tools/numeric/vector/powers_trig_rounding_reference.py), with
// their checks, which partly hold with ConditionCheck off.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/controller.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/powers_trig_rounding_reference.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_rounding {

using namespace powers_trig_rounding;

namespace {

// The same values as complex pairs: element k = (values[2k], values[2k + 1]) (the row
// must have an even count).
void FillPairs(TVec& v, const TRef& row) {
    // Count / 2 complex elements hold Count stored values only when Count is even. A row of 5
    // would give two elements with room for four values while the loop below still runs five
    // times.
    v.Size(row.Count / 2, true);
    for (int i = 0; i < row.Count; ++i) v.Values()[i] = static_cast<TSample>(row.Values[i]);
}

// Every stored value of Got (both parts of complex data) against the real row.
void ExpectParts(const TKorvane& Got, const TRef& Expected, int Offset, const std::string& What) {
    // Offset counts elements while i counts stored values, so only Offset is scaled. For complex
    // data an Offset of 1 starts the comparison at stored value 2.
    const int parts = Got.Complex() ? 2 : 1;
    for (int i = 0; i < Expected.Count; ++i)
        EXPECT_TRUE(OracleClose(Got.Values()[parts * Offset + i], Expected.Values[i], TPrecisionTraits::Tolerance))
            << What << " value " << i << ": got " << Got.Values()[parts * Offset + i] << ", expected "
            << Expected.Values[i];
}

// Loads the input row as real or complex data and sends it through the call forms of m, comparing
// each result with the same expected row. One row serves both kinds because these members treat
// the two parts of a complex element as separate numbers.
void RunOnParts(const TFourForms& m, const std::string& inputKey, const std::string& expectedKey, bool Complex) {
    const TRef& input = Ref(inputKey);
    const TRef& expected = Ref(expectedKey);
    TVec x;
    if (Complex)
        FillPairs(x, input);
    else
        Fill(x, input);
    RunFourForms(m, x, m.Name + (Complex ? " complex" : " real"),
                 [&](const TKorvane& got, int offset, const std::string& form) {
                     // The kind is checked by itself because ExpectParts takes its step from
                     // whatever kind Got has. It is reported under the name of the form that
                     // failed.
                     EXPECT_EQ(got.Complex(), Complex) << form;
                     ExpectParts(got, expected, offset, form);
                 });
}

}  // namespace

// ---------------------------------------------------------------------------------
// Rounding and splitting

TEST(RoundingOracle, EveryPartOfRealAndComplexData) {
    // The count of cached vectors in use is taken before any member runs and must be the same at
    // the end. A member that borrows a temporary and does not give it back would raise it.
    const int poolInUse = Controller().Pool(0).Vec->CacheUsed();
    const TFourForms members[] = {FOUR_FORMS(Round), FOUR_FORMS(Trunc), FOUR_FORMS(Ceil), FOUR_FORMS(Floor),
                                  FOUR_FORMS(Frac)};
    // The member's name is also the first part of its key in the reference table, so a new entry
    // in the list needs a row of that name followed by " r".
    for (const TFourForms& m : members) {
        RunOnParts(m, "input rd", m.Name + " r", false);
        RunOnParts(m, "input rd", m.Name + " r", true);
    }
    EXPECT_EQ(Controller().Pool(0).Vec->CacheUsed(), poolInUse) << "temporaries not returned";
}

TEST(RoundingValues, CasesOfTheMembers) {
    TVec c;
    // Each part is rounded on its own and towards minus infinity, so -1.5 gives -2 where
    // truncation would give -1. The input is set again before Ceil because the call works in
    // place.
    Set(c, {TCplx(1.5, -1.5)});
    c.Floor();
    EXPECT_TRUE(c.CValues()[0] == TCplx(1, -2));
    Set(c, {TCplx(1.5, -1.5)});
    c.Ceil();
    EXPECT_TRUE(c.CValues()[0] == TCplx(2, -1));
    TVec f;
    // The fraction keeps the sign of the value: -2.75 loses its whole part -2 and leaves -0.75,
    // not the 0.25 measured from the floor.
    Set(f, {2.75, -2.75});
    f.Frac();
    EXPECT_EQ(f.Values()[0], 0.75);
    EXPECT_EQ(f.Values()[1], -0.75);

    // Matrices keep their shape.
    TRix m, out;
    m.Size(2, 2);
    // Element 3 is the last of the 2 by 2 matrix. Its value is a tie that goes to the even
    // neighbour, so Round gives -2 and not -3.
    m.Values()[3] = TSample(-2.5);
    out.Round(m);
    EXPECT_EQ(out.Rows(), 2);
    EXPECT_EQ(out.Values()[3], -2);
}

TEST(RoundingValues, IntoIntegerArrays) {
    TVec c;
    Set(c, {TCplx(1.7f, -2.7f)});
    // The array starts with three entries, so the call has to resize it. One complex element gives
    // two integers, the real part followed by the imaginary one.
    TIntegerArray dst = {5, 5, 5};
    c.Trunc(dst);
    ASSERT_EQ(dst.size(), 2u);
    EXPECT_EQ(dst[0], 1);
    EXPECT_EQ(dst[1], -2);
    c.Round(dst);
    EXPECT_EQ(dst[0], 2);
    EXPECT_EQ(dst[1], -3);
    EXPECT_TRUE(c.Complex());  // Self is not changed

    TVec r;
    // The row mixes ties with values that have no 32-bit integer. Ties go to the even neighbour
    // (2.5 to 2, 3.5 to 4), values too large and infinities stop at the nearest limit, and NaN
    // becomes 0.
    Set(r, {2.5, -2.5, 1e10f, -1e10f, INF, -INF, NaN, 3.5});
    r.Round(dst);
    // The lowest value is spelled as a subtraction because 2147483648 does not fit a 32-bit int
    // before the minus sign is applied.
    const std::vector<int32_t> rounded = {2, -2, 2147483647, -2147483647 - 1, 2147483647, -2147483647 - 1, 0, 4};
    EXPECT_EQ(dst, rounded);
    r.Trunc(dst);
    EXPECT_EQ(dst[0], 2);
    EXPECT_EQ(dst[7], 3);

    // dst still holds the eight integers of the previous call, and an empty source must clear it
    // rather than leave them standing.
    TVec empty;
    empty.Round(dst);
    EXPECT_TRUE(dst.empty());
}

TEST(RoundingValues, TruncAndFrac) {
    TVec self, t, f;
    // The two results add up to the input, -3 + -0.5 = -3.5, so both carry its sign.
    Set(self, {-3.5});
    self.TruncAndFrac(t, f);
    EXPECT_EQ(t.Values()[0], -3);
    EXPECT_EQ(f.Values()[0], -0.5);

    // Self[5..7] into t[0..2] and f[2..4]; nothing is resized.
    self.Size(8);
    // A quarter is exact in binary, so both the whole part and the fraction can be compared for
    // equality.
    for (int i = 0; i < 8; ++i) self.Values()[i] = TSample(i) + TSample(0.25);
    t.Size(3);
    f.Size(5);
    // The zeros make a write in front of the range visible: f[1] must still be 0 after the call.
    f.SetZero();
    // The arguments after the targets are the index into the whole parts, the index into the
    // fractions, the index into Self, and Len.
    self.TruncAndFrac(t, f, 0, 2, 5, 3);
    EXPECT_EQ(t.Values()[0], 5);
    EXPECT_EQ(t.Values()[2], 7);
    EXPECT_EQ(f.Values()[1], 0);
    EXPECT_EQ(f.Values()[2], 0.25);
    EXPECT_EQ(f.Values()[4], 0.25);
    EXPECT_EQ(t.Length(), 3);

    // Complex data split both parts.
    TVec c, ct, cf;
    Set(c, {TCplx(1.75, -2.25)});
    c.TruncAndFrac(ct, cf);
    // Both targets started out real, so the whole form must have changed their kind. The test
    // stops here if it did not, before the results are read as complex numbers.
    ASSERT_TRUE(ct.Complex() && cf.Complex());
    EXPECT_TRUE(ct.CValues()[0] == TCplx(1, -2));
    EXPECT_TRUE(cf.CValues()[0] == TCplx(0.75, -0.25));
}

// ---------------------------------------------------------------------------------
// Error functions, angles, remainders

TEST(SpecialOracle, ErrorFunctionsInTheirFourForms) {
    const TFourForms members[] = {FOUR_FORMS(Erf), FOUR_FORMS(Erfc), FOUR_FORMS(ErfInv), FOUR_FORMS(FixAngle)};
    const char* inputs[] = {"input ef", "input ef", "input ei", "input fa"};
    // members and inputs are matched by position, so an entry added to one needs its partner in
    // the other. Only real data are run, as these functions refuse a complex Self in place and a
    // complex source.
    for (int k = 0; k < 4; ++k) RunOnParts(members[k], inputs[k], members[k].Name + " r", false);
}

TEST(SpecialOracle, Remainders) {
    TVec x, y, self;
    Fill(x, Ref("input rem_x"));
    Fill(y, Ref("input rem_y"));
    self.Rem(x, y);
    ExpectRef(self, Ref("Rem rr"), 0, "Rem(X, Y)");
    self.Rem(x, TSample(3));
    ExpectRef(self, Ref("Rem r3"), 0, "Rem(X, 3)");
    TVec xp, yp;
    Fill(xp, Ref("input rem_x"), 2, 0);
    Fill(yp, Ref("input rem_y"), 1, 0);
    // One extra element in front leaves exactly x.Length() places from index 1 on, which is what
    // Len = -1 has to cover. The 9 put there must survive.
    self.Size(x.Length() + 1);
    self.Values()[0] = 9;
    // The indexes are those of X, Y and Self in turn, all different in meaning even where the
    // numbers agree. The form with a scalar divisor below has no index for Y.
    self.Rem(xp, yp, 2, 1, 1, -1);
    ExpectRef(self, Ref("Rem rr"), 1, "Rem(X, Y, ranges)");
    EXPECT_EQ(self.Values()[0], 9);
    self.Rem(xp, TSample(3), 2, 1, -1);
    ExpectRef(self, Ref("Rem r3"), 1, "Rem(X, 3, ranges)");

    // A matrix X gives Self its shape.
    TRix mx, out;
    mx.Size(1, 2);
    // The remainder takes the sign of X: 7.5 - 3 * 2 = 1.5, and for -7.5 it is -1.5. Rounding the
    // quotient 3.75 to 4 would give -0.5 for the first instead.
    mx.Values()[0] = 7.5, mx.Values()[1] = -7.5;
    TVec two;
    Set(two, {2, 2});
    out.Rem(mx, two);
    EXPECT_EQ(out.Rows(), 1);
    EXPECT_EQ(out.Cols(), 2);
    EXPECT_EQ(out.Values()[1], -1.5);
}

// FixAngle divides by 2π held as a sample: a whole number of those turns leaves exactly 0,
// and large angles keep the sample divisor's own drift. x − k·d is exact in long double.
TEST(SpecialValues, FixAngleDividesByTheSampleTwoPi) {
    const TSample d = TSample(6.283185307179586);
    const struct {
        TSample x;
        // Turns are the quotient cut towards zero. 1e4 / d is about 1591.55, so 1591 turns are
        // taken off although 1592 is nearer, and -1000 loses -159 turns, which keeps its result
        // negative.
        int turns;
    } cases[] = {{d, 1}, {TSample(-2) * d, -2}, {TSample(1000), 159}, {TSample(-1000), -159}, {TSample(1e4), 1591}};
    TVec v;
    v.Size(5);
    for (int i = 0; i < 5; ++i) v.Values()[i] = cases[i].x;
    v.FixAngle();
    for (int i = 0; i < 5; ++i) {
        // For x = 1000 this leaves about 0.9735. Rounding to TSample happens once, at the
        // comparison, so the member must deliver the correctly rounded result and not just a close
        // one.
        const long double exact = (long double)cases[i].x - (long double)cases[i].turns * (long double)d;
        EXPECT_EQ(v.Values()[i], TSample(exact)) << "x = " << cases[i].x;
    }
}

TEST(SpecialValues, EdgesOfTheDomains) {
    TVec v;
    // The inverse runs to infinity at both ends of its domain, has no value outside it, and is 0
    // at 0. NaN compares unequal even to itself, hence the isnan test.
    Set(v, {1, -1, 1.5, 0});
    v.ErfInv();
    EXPECT_EQ(v.Values()[0], INF);
    EXPECT_EQ(v.Values()[1], -INF);
    EXPECT_TRUE(std::isnan(v.Values()[2]));
    EXPECT_EQ(v.Values()[3], 0);
    // An empty complex object passes the error functions, not FixAngle.
    TVec empty;
    empty.Size(0, true);
    empty.Erf();
    empty.ErfInv();
    ExpectRaises<EKorvaneInvalidArgument>([&] { empty.FixAngle(); }, "TKorvane.FixAngle: Self is Complex");
    // A complex Self's range receives (erf x, 0).
    TVec c, src;
    // Element 1 gets erf 0 = 0 in its real part and 0 in its imaginary part, replacing both 5s,
    // while element 0 lies outside the range. Only the forms without a source refuse a complex
    // Self.
    Set(c, {TCplx(5, 5), TCplx(5, 5)});
    Set(src, {0});
    c.Erf(src, 0, 1, 1);
    EXPECT_TRUE(c.CValues()[1] == TCplx(0, 0));
    EXPECT_TRUE(c.CValues()[0] == TCplx(5, 5));
}

// ---------------------------------------------------------------------------------
// Checks

TEST(RoundingChecks, AlwaysAndWithConditionCheck) {
    // All three vectors have 3 elements, so the cases on kind cannot fail on length instead.
    TVec v, c, x;
    Set(v, {1, 2, 3});
    Set(c, {TCplx(1, 1), TCplx(2, 2), TCplx(3, 3)});
    Set(x, {4, 5, 6});
    v.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Round(v); }, "TKorvane.Round: Self = Src");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Trunc(v); }, "TKorvane.Trunc: Self = Src");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Round(c, 0, 0, 1); }, "TKorvane.Round: Complex <> Src.Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Trunc(c, 0, 0, 1); }, "TKorvane.Trunc: Complex <> Src.Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Frac(v); }, "TKorvane.Frac: X = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Frac(c, 0, 0, 1); }, "TKorvane.Frac: Complex <> Src.Complex");
    // The values are already whole, so rounding up in place changes nothing and element 2 must
    // still be 3.
    v.Ceil(v);  // Ceil and Floor test only with the checks on: in place
    EXPECT_EQ(v.Values()[2], 3);
    v.SetConditionCheck(true);
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Ceil(v); }, "TKorvane.Ceil: Src = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Floor(v); }, "TKorvane.Floor: Src = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Ceil(c, 0, 0, 1); }, "TKorvane.Ceil: Src.Complex <> Self.Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Floor(c, 0, 0, 1); }, "TKorvane.Floor: Src.Complex <> Self.Complex");
    // Starting at 1, three elements would end at 4 in a source of 3. The Frac case below reaches
    // the same end in Self, from 2 with two elements.
    ExpectRaises<EKorvaneRangeError>([&] { v.Round(x, 1, 0, 3); }, "X params out of range: xIndex: 1, Len: 3,X.Length: 3");
    ExpectRaises<EKorvaneRangeError>([&] { v.Frac(2, 2); }, "Self params out of range: Index: 2, Len: 2,Length: 3");

    TVec t, f;
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.TruncAndFrac(v, f); }, "TKorvane.TruncAndFrac, TruncDst: X = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.TruncAndFrac(t, v); }, "TKorvane.TruncAndFrac, FracDst: X = Self");
    // The range form does not size its targets, so t and f need their three elements before the
    // next cases can get as far as the alias, range and kind checks.
    t.Size(3);
    f.Size(3);
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.TruncAndFrac(v, f, 0, 0, 0, 1); }, "Invalid params: X is equal to Self");
    ExpectRaises<EKorvaneRangeError>([&] { v.TruncAndFrac(t, f, 0, 1, 0, 3); },
                                     "X params out of range: xIndex: 1, Len: 3,X.Length: 3");
    // ct has the right length but the wrong kind. It stands in first one and then the other target
    // position, and the message has to name the one it was in.
    TVec ct;
    ct.Size(3, true);
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.TruncAndFrac(ct, f, 0, 0, 0, 1); },
                                          "TKorvane.TruncAndFrac, Self.Complex <> TruncDst.Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.TruncAndFrac(t, ct, 0, 0, 0, 1); },
                                          "TKorvane.TruncAndFrac, Self.Complex <> FracDst.Complex");
}

TEST(SpecialChecks, ErrorFunctionsFixAngleAndRem) {
    TVec v, c, x;
    Set(v, {0.5, 0.25});
    Set(c, {TCplx(1, 1), TCplx(2, 2)});
    Set(x, {1, 2});
    for (const std::string name : {"Erf", "Erfc", "ErfInv"}) {
        // The form numbers mean: 0 in place, 1 a range in place, 2 from a source, 3 a range from a
        // source. Forms 0 and 1 ignore src, so the callers below pass Self there merely to fill
        // the argument.
        const auto call = [&](int form, TKorvane& self, const TKorvane& src) {
            if (name == "Erf") {
                if (form == 0) self.Erf();
                if (form == 1) self.Erf(0, 1);
                if (form == 2) self.Erf(src);
                if (form == 3) self.Erf(src, 0, 0, 1);
            } else if (name == "Erfc") {
                if (form == 0) self.Erfc();
                if (form == 1) self.Erfc(0, 1);
                if (form == 2) self.Erfc(src);
                if (form == 3) self.Erfc(src, 0, 0, 1);
            } else {
                if (form == 0) self.ErfInv();
                if (form == 1) self.ErfInv(0, 1);
                if (form == 2) self.ErfInv(src);
                if (form == 3) self.ErfInv(src, 0, 0, 1);
            }
        };
        const std::string prefix = "TKorvane." + name;
        // Each pass must switch the checks off again, because the previous name left them on for
        // v. The five refusals that follow have to hold without them.
        c.SetConditionCheck(false);
        v.SetConditionCheck(false);
        ExpectRaises<EKorvaneInvalidArgument>([&] { call(0, c, c); }, prefix + ": Self.Complex = True");
        ExpectRaises<EKorvaneInvalidArgument>([&] { call(1, c, c); }, prefix + ": Self.Complex = True");
        ExpectRaises<EKorvaneInvalidArgument>([&] { call(2, v, v); }, prefix + ": Self = Src");
        ExpectRaises<EKorvaneInvalidArgument>([&] { call(2, v, c); }, prefix + ": Src.Complex = True");
        ExpectRaises<EKorvaneInvalidArgument>([&] { call(3, v, c); }, prefix + ": Src.Complex = True");
        // The alias in the range form is reported by the shared argument check, with its general
        // message, so this case runs with the checks on.
        v.SetConditionCheck(true);
        ExpectRaises<EKorvaneInvalidArgument>([&] { call(3, v, v); }, "Invalid params: X is equal to Self");
    }

    // Only c is switched off here. v keeps the setting from the end of the loop, so the two calls
    // on v below run with the checks on.
    c.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.FixAngle(); }, "TKorvane.FixAngle: Self is Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.FixAngle(0, 1); }, "TKorvane.FixAngle: Self is Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.FixAngle(v); }, "TKorvane.FixAngle: Src = Self ");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.FixAngle(c); }, "TKorvane.FixAngle: Src is Complex");
    c.SetConditionCheck(true);
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.FixAngle(x, 0, 0, 1); }, "TKorvane.FixAngle: Self is Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.FixAngle(c, 0, 0, 1); }, "TKorvane.FixAngle: Src is Complex");

    TVec self, y4;
    // Four elements against the two of x give the length mismatch, and further down a Y long
    // enough to start at 2 but not to supply three elements from there.
    Set(y4, {1, 2, 3, 4});
    self.Size(2);
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Rem(v, x); }, "TKorvane.Rem: X = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.Rem(c, x); }, "TKorvane.Rem: X is Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Rem(x, v); }, "TKorvane.Rem: Y = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.Rem(x, c); }, "TKorvane.Rem: Y is Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.Rem(x, y4); }, "TKorvane.Rem: X.Length <> Y.Length");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Rem(v, TSample(2)); }, "TKorvane.Rem: X = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.Rem(c, TSample(2)); }, "TKorvane.Rem: X is Complex");
    // The range form: X's checks, then Y's range, then the kinds.
    TVec x3, s3;
    Set(x3, {1, 2, 3});
    s3.Size(3);
    ExpectRaises<EKorvaneRangeError>([&] { s3.Rem(x3, y4, 0, 2, 0, 3); },
                                     "Y params out of range: YIndex: 2, Len: 3, Y.Length: 4");
    ExpectRaises<EKorvaneInvalidArgument>([&] { s3.Rem(x3, s3, 0, 0, 0, 3); }, "TKorvane.Rem: Y = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.Rem(c, x, 0, 0, 0, 2); }, "TKorvane.Rem: X is Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.Rem(x, c, 0, 0, 0, 2); }, "TKorvane.Rem: Y is Complex");
    TVec cs;
    // Both operands are real here, so the complex Self is the only thing to refuse, once for a
    // vector divisor and once for a scalar.
    cs.Size(2, true);
    ExpectRaises<EKorvaneInvalidArgument>([&] { cs.Rem(x, x, 0, 0, 0, 2); }, "TKorvane.Rem: Self is Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { cs.Rem(x, TSample(2), 0, 0, 2); }, "TKorvane.Rem: Self is Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.Rem(c, TSample(2), 0, 0, 2); }, "TKorvane.Rem: X is Complex");
}

}  // namespace test_rounding
}  // namespace
