// Scaled sums, accumulated products and normalization against numpy
// (tools/numeric/vector/stats_reference.py): every real/complex mix of operands and scales, whole and
// range forms, the zero and unit scales, and the refusals with their messages.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/errors.h"
#include "numeric/vector/vec.h"
#include "tests/support/stats_test_support.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_scaled_sums {

using namespace stats_test;

namespace {

// Filler for the elements around a range. It is compared with ==, without tolerance, because a
// range call must not touch those elements at all.
constexpr TSample Pad = 9;

// S is the vector each call works on, V and W are its operands. GoogleTest builds a new fixture
// for each test, so nothing carries over between tests, but within one test S and V keep their
// contents from step to step and several steps rely on that.
class ScaledSums : public ::testing::Test {
protected:
    TVec S, V, W;
    void SetUp() override {
        // Set explicitly because most refusals below are expected only while checks are on.
        for (TVec* v : {&S, &V, &W}) v->SetConditionCheck(true);
    }
};

// The reference row must hold at least nine values: 0 is the real scale, 1 and 2 the complex
// scale, 3 and 4 the real offset and divisor, 5 to 8 the complex offset and divisor as (re, im)
// pairs. at() throws on a shorter row instead of reading past its end.
TSample Scale(int i) { return static_cast<TSample>(Numbers("values scales").at(i)); }
TSample RealScale() { return Scale(0); }
TCplx CplxScale() { return TCplx(Scale(1), Scale(2)); }
TSample NormSub() { return Scale(3); }
TSample NormDiv() { return Scale(4); }
TCplx NormCSub() { return TCplx(Scale(5), Scale(6)); }
TCplx NormCDiv() { return TCplx(Scale(7), Scale(8)); }

// Vec := Before pads, the named operand's first Count elements, After pads.
void LoadPadded(TVec& Vec, const std::string& Name, int Count, int Before, int After) {
    TVec t;
    LoadPrefix(t, Name, Count);
    // The result takes its kind from the loaded operand. With Before 2, Count 11 and After 3 it
    // has 16 elements, the data sitting at 2 to 12.
    Vec.Size(Before + Count + After, t.Complex());
    // The fill covers the whole vector, so it has to come before the copy or it would wipe out the
    // data.
    Vec.SetVal(Pad);
    Vec.Copy(t, 0, Before, Count);
}

// Works for either kind: a real element is widened to (x, 0). A real vector that the call turned
// complex therefore still passes if its pads became (9, 0).
void ExpectPads(const TVec& Vec, int Before, int After, const std::string& What) {
    for (int i = 0; i < Vec.Length(); ++i) {
        // Skips the data. The trailing pads are counted back from the current length, so 16
        // elements with pads 2 and 3 leave 0, 1, 13, 14 and 15 to be compared.
        if (i >= Before && i < Vec.Length() - After) continue;
        const TCplx z = Vec.Complex() ? Vec.CValues()[i] : TCplx(Vec.Values()[i], 0);
        EXPECT_TRUE(z.Re == Pad && z.Im == 0) << What << ": pad " << i << " changed";
    }
}

}  // namespace

// ---- Against numpy -------------------------------------------------------------------

TEST_F(ScaledSums, AddScaledMatchesNumpy) {
    // All eight mixes of real and complex Self, Vec and scale. The first letter of an operand
    // name, r or c, gives its kind and is read as such below.
    const struct {
        const char* self;
        const char* vec;
        bool complexScale;
    } cases[] = {{"ra", "rb", false}, {"ca", "cb", false}, {"ca", "rb", false}, {"ra", "cb", false},
                 {"ca", "cb", true},  {"ca", "rb", true},  {"ra", "cb", true},  {"ra", "rb", true}};
    for (const auto& c : cases) {
        // This text is the lookup key of the reference row, for example "AddScaled ca rb c", so
        // its spelling and spacing must match the reference data.
        const std::string row = std::string("AddScaled ") + c.self + " " + c.vec + (c.complexScale ? " c" : " r");
        const std::vector<double>& e = Numbers(row);
        const bool complexOperand = c.self[0] == 'c' || c.vec[0] == 'c';
        const bool complexResult = complexOperand || c.complexScale;
        // A real operand paired with a complex one is cut to its first 8 elements, so that both
        // lengths agree.
        const int n = complexOperand ? 8 : 11;  // the complex operands have 8 elements
        // A complex result takes two numbers per element: 8 complex elements need 16, and the
        // all-real pair with a complex scale needs 22.
        ASSERT_EQ(static_cast<int>(e.size()), n * (complexResult ? 2 : 1)) << row;
        // V is only read by the calls, so one load serves all three forms. S accumulates and has
        // to be reloaded before each.
        LoadPrefix(V, c.vec, n);

        // Whole forms.
        LoadPrefix(S, c.self, n);
        if (c.complexScale)
            S.AddScaled(V, CplxScale());
        else
            S.AddScaled(V, RealScale());
        EXPECT_EQ(S.Complex(), complexResult) << row;
        ExpectValues(S, e, row);

        // (RScale, IScale) gives the same where an operand is complex.
        if (complexOperand) {
            // Real operands are left out here because this form then keeps Self real and ignores
            // IScale, so it cannot match a complex result.
            LoadPrefix(S, c.self, n);
            const TCplx a = c.complexScale ? CplxScale() : TCplx(RealScale(), 0);
            S.AddScaled(V, a.Re, a.Im);
            ExpectValues(S, e, row + " (R, I)");
        }

        // Range forms: into the middle of a padded Self.
        LoadPadded(S, c.self, n, 2, 3);
        if (c.complexScale)
            S.AddScaled(V, CplxScale(), 0, 2, n);
        else
            S.AddScaled(V, RealScale(), 0, 2, n);
        // The kind belongs to the whole vector: a range call with a complex scale or Vec converts
        // the pads as well, to (9, 0).
        EXPECT_EQ(S.Complex(), complexResult) << row << " range";
        // The last argument is the element of S where the expected values begin, equal to the
        // leading pad count.
        ExpectValues(S, e, row + " range", 2);
        ExpectPads(S, 2, 3, row + " range");
    }
}

TEST_F(ScaledSums, AddProductMatchesNumpy) {
    // There are two rows because AddProduct refuses mixed kinds: Self, Vec1 and Vec2 must be all
    // real or all complex.
    for (const char* row : {"AddProduct rc ra rb", "AddProduct cc ca cb"}) {
        const std::string r(row);
        // Fixed positions: "AddProduct " takes 11 characters and each name two plus a space,
        // giving 11, 14 and 17. A longer operand name would break the split.
        const std::string self = r.substr(11, 2), v1 = r.substr(14, 2), v2 = r.substr(17, 2);
        const int n = self[0] == 'c' ? 8 : 11;
        LoadPrefix(V, v1, n);
        LoadPrefix(W, v2, n);
        LoadPrefix(S, self, n);
        S.AddProduct(V, W);
        ExpectValues(S, Numbers(r), r);
        LoadPadded(S, self, n, 1, 2);
        // The indexes are the starts in Vec1, Vec2 and Self, then the length. Self starts at 1,
        // behind its single leading pad.
        S.AddProduct(V, W, 0, 0, 1, n);
        ExpectValues(S, Numbers(r), r + " range", 1);
        ExpectPads(S, 1, 2, r + " range");
    }
}

TEST_F(ScaledSums, NormalizeMatchesNumpy) {
    const std::vector<double>& rrr = Numbers("Normalize ra r r");
    // Real data, real offset and divisor: in place, over a range, from Vec and its range.
    Load(S, "ra");
    // Each element becomes (x - offset) / divisor, with the subtraction first.
    S.Normalize(NormSub(), NormDiv());
    ExpectValues(S, rrr, "in place");
    LoadPadded(S, "ra", 11, 2, 1);
    S.Normalize(NormSub(), NormDiv(), 2, 11);
    ExpectValues(S, rrr, "in place range", 2);
    ExpectPads(S, 2, 1, "in place range");
    Load(V, "ra");
    // S still holds the 14 padded elements of the step before. This form replaces them with the
    // results for V and leaves V unchanged for the range call below.
    S.Normalize(V, NormSub(), NormDiv());
    ExpectValues(S, rrr, "from Vec");
    LoadPadded(S, "ra", 11, 1, 1);
    S.Normalize(V, NormSub(), NormDiv(), 0, 1, 11);
    ExpectValues(S, rrr, "from Vec range", 1);
    ExpectPads(S, 1, 1, "from Vec range");

    // Complex data with a real offset (on the real parts) and divisor (on both).
    const std::vector<double>& crr = Numbers("Normalize ca r r");
    Load(V, "ca");
    // S comes in real and has to turn complex, following V.
    S.Normalize(V, NormSub(), NormDiv());
    EXPECT_TRUE(S.Complex());
    ExpectValues(S, crr, "complex from Vec");
    LoadPadded(S, "ca", 8, 1, 0);
    S.Normalize(V, NormSub(), NormDiv(), 0, 1, 8);
    ExpectValues(S, crr, "complex from Vec range", 1);

    // Complex offset and divisor.
    const std::vector<double>& ccc = Numbers("Normalize ca c c");
    Load(S, "ca");
    S.Normalize(NormCSub(), NormCDiv());
    ExpectValues(S, ccc, "complex in place");
    LoadPadded(S, "ca", 8, 1, 1);
    S.Normalize(NormCSub(), NormCDiv(), 1, 8);
    ExpectValues(S, ccc, "complex in place range", 1);
    ExpectPads(S, 1, 1, "complex in place range");
    // V still holds "ca" from its load further up; the in-place steps in between changed only S.
    S.Normalize(V, NormCSub(), NormCDiv());
    ExpectValues(S, ccc, "complex from Vec");
    LoadPadded(S, "ca", 8, 0, 2);
    S.Normalize(V, NormCSub(), NormCDiv(), 0, 0, 8);
    ExpectValues(S, ccc, "complex from Vec range");
    ExpectPads(S, 0, 2, "complex from Vec range");

    // Complex offset, real divisor.
    const std::vector<double>& ccr = Numbers("Normalize ca c r");
    Load(S, "ca");
    S.Normalize(NormCSub(), NormDiv());
    ExpectValues(S, ccr, "complex offset in place");
    Load(S, "ca");
    // A length of -1 means everything from the index to the end, so the whole reference row
    // applies.
    S.Normalize(NormCSub(), NormDiv(), 0, -1);
    ExpectValues(S, ccr, "complex offset in place range");
    S.Normalize(V, NormCSub(), NormDiv());
    ExpectValues(S, ccr, "complex offset from Vec");
    // The range form does not size or convert Self. It relies on S being complex with 8 elements
    // from the previous call.
    S.Normalize(V, NormCSub(), NormDiv(), 0, 0, 8);
    ExpectValues(S, ccr, "complex offset from Vec range");

    // Real Vec with complex offsets: Self becomes complex, Vec's values count as (x, 0).
    Load(V, "ra");
    S.Normalize(V, NormCSub(), NormCDiv());
    EXPECT_TRUE(S.Complex());
    ExpectValues(S, Numbers("Normalize ra c c"), "real Vec, complex offset and divisor");
    // Clears the previous results, which are the same numbers, so that a range call that wrote
    // nothing would fail. S has to stay complex with 11 elements, since the range form refuses a
    // real Self.
    S.SetZero();
    S.Normalize(V, NormCSub(), NormCDiv(), 0, 0, 11);
    ExpectValues(S, Numbers("Normalize ra c c"), "real Vec into complex range");
    S.Normalize(V, NormCSub(), NormDiv());
    EXPECT_TRUE(S.Complex());
    ExpectValues(S, Numbers("Normalize ra c r"), "real Vec, complex offset");
    // Zeroed for the same reason: the call above has just stored the values expected here.
    S.SetZero();
    S.Normalize(V, NormCSub(), NormDiv(), 0, 0, 11);
    ExpectValues(S, Numbers("Normalize ra c r"), "real Vec, complex offset, range");
}

// ---- Unit and zero scales, kinds ------------------------------------------------------

TEST_F(ScaledSums, ZeroScaleLeavesSelfAlone) {
    for (bool complexSelf : {false, true}) {
        for (bool complexVec : {false, true}) {
            SCOPED_TRACE(std::string(complexSelf ? "complex" : "real") + " Self, " + (complexVec ? "complex" : "real") +
                         " Vec");
            V.Size(3, complexVec);
            // NaN times zero is NaN, so S can stay at 2 only if Vec's values are skipped rather
            // than multiplied by the zero scale.
            V.SetVal(NaN);
            V.Values()[1] = INF;
            const std::function<void()> calls[] = {
                [&] { S.AddScaled(V, TSample(0)); },
                [&] { S.AddScaled(V, TCplx(0, 0)); },
                [&] { S.AddScaled(V, TSample(0), TSample(0)); },
                [&] { S.AddScaled(V, TSample(0), 0, 0, 3); },
                [&] { S.AddScaled(V, TCplx(0, 0), 1, 1, 2); },
            };
            for (const auto& call : calls) {
                // Rebuilt for each call, as an earlier call with a TCplx scale may have changed
                // the kind of S.
                S.Size(3, complexSelf);
                S.SetVal(TSample(2));
                call();
                for (int i = 0; i < 3; ++i) {
                    // Reads S by its current kind, not by complexSelf: this loop tests the values
                    // and leaves the resulting kind open.
                    const TCplx z = S.Complex() ? S.CValues()[i] : TCplx(S.Values()[i], 0);
                    EXPECT_TRUE(z.Re == 2 && z.Im == 0) << "element " << i;
                }
            }
        }
    }
    // (0, 1) with real operands keeps Self real and unchanged; a complex (0, 1) adds i·Vec.
    Set(S, {1, 2});
    Set(V, {3, 4});
    S.AddScaled(V, TSample(0), TSample(1));
    EXPECT_FALSE(S.Complex());
    EXPECT_EQ(S.Values()[0], 1);
    EXPECT_EQ(S.Values()[1], 2);
    S.AddScaled(V, TCplx(0, 1));
    // An assertion that stops the test, because the next lines read S through CValues.
    ASSERT_TRUE(S.Complex());
    // i times 3 is (0, 3), and added to (1, 0) it gives (1, 3).
    EXPECT_EQ(S.CValues()[0], TCplx(1, 3));
    EXPECT_EQ(S.CValues()[1], TCplx(2, 4));
}

TEST_F(ScaledSums, UnitScaleIsAddAndKindsFollowTheOperands) {
    Load(S, "ra");
    Load(V, "rb");
    TVec T;
    // T is copied before either call changes S, so Add and AddScaled start from the same values.
    // The results are compared exactly, without tolerance.
    T.Copy(S);
    T.Add(V);
    S.AddScaled(V, TSample(1));
    for (int i = 0; i < S.Length(); ++i) EXPECT_EQ(S.Values()[i], T.Values()[i]) << i;

    // A complex Self and a real Vec: the real parts only.
    S.Size(2, true);
    S.CValues()[0] = TCplx(1, 5);
    S.CValues()[1] = TCplx(2, 6);
    Set(V, {3, 4});
    S.AddScaled(V, TSample(2));
    // 1 + 2 * 3 = 7 in the real part, while the imaginary 5 stays.
    EXPECT_EQ(S.CValues()[0], TCplx(7, 5));
    EXPECT_EQ(S.CValues()[1], TCplx(10, 6));

    // A complex scale turns even an empty real Self complex; (1, 0) is Add.
    S.Size(0, false);
    V.Size(0, false);
    S.AddScaled(V, TCplx(1, 0));
    EXPECT_TRUE(S.Complex());
    S.Size(0, false);
    V.Size(0, true);
    // The scale is real here, so the change of kind comes from the empty complex Vec alone.
    S.AddScaled(V, TSample(3));
    EXPECT_TRUE(S.Complex());
    Set(S, {1, 2, 3});
    Set(V, {10, 20, 30});
    // Two elements of Vec from index 1 go to Self from index 0: 1 + 20 = 21 and 2 + 30 = 32. The
    // third lies outside the range and only changes kind, to (3, 0).
    S.AddScaled(V, TCplx(1, 0), 1, 0, 2);
    ASSERT_TRUE(S.Complex());
    EXPECT_EQ(S.CValues()[0], TCplx(21, 0));
    EXPECT_EQ(S.CValues()[1], TCplx(32, 0));
    EXPECT_EQ(S.CValues()[2], TCplx(3, 0));
}

TEST_F(ScaledSums, NormalizeSmallCasesAndAliasing) {
    Set(S, {5, 7, 9});
    // (5 - 5) / 2 = 0, (7 - 5) / 2 = 1 and (9 - 5) / 2 = 2, all exact in floating point.
    S.Normalize(TSample(5), TSample(2));
    EXPECT_EQ(S.Values()[0], 0);
    EXPECT_EQ(S.Values()[1], 1);
    EXPECT_EQ(S.Values()[2], 2);
    Set(S, {5, 7, 9});
    // Real data may name Self as Vec and give the in-place result. With complex data the same call
    // is refused, as the table of refusals shows.
    S.Normalize(S, TSample(5), TSample(2));
    EXPECT_EQ(S.Values()[2], 2);
    S.Size(0, true);
    S.Normalize(TCplx(1, 1), TCplx(2, 0));
    EXPECT_EQ(S.Length(), 0);
}

// ---- Refusals -------------------------------------------------------------------------

TEST_F(ScaledSums, RefusalsCarryTheirMessages) {
    struct TCase {
        const char* What;
        bool ChecksOff;  // run with ConditionCheck off (refused whatever it says)
        std::function<void()> Call;
        const char* Message;
        // True expects EKorvaneRangeError instead of EKorvaneInvalidArgument. The default lets the
        // other entries leave it out.
        bool Range = false;
    };
    const auto real = [](TVec& v, int n) {
        v.Size(n, false);
        v.SetVal(1);
    };
    const auto cplx = [](TVec& v, int n) {
        v.Size(n, true);
        v.SetVal(TCplx(1, 1));
    };
    // Each call sizes and fills the operands it needs, so entries do not depend on their order.
    // Those with ChecksOff set run twice and must give the same message both times.
    const std::vector<TCase> cases = {
        {"AddScaled alias", false, [&] { real(S, 3); S.AddScaled(S, TSample(2)); }, "TKorvane.Add: Self = Vec"},
        {"AddScaled lengths", false, [&] { real(S, 3); real(V, 2); S.AddScaled(V, TCplx(2, 1)); },
         "TKorvane.Add: Vec.Length <> Length"},
        {"AddScaled (R, I) alias", false, [&] { real(S, 3); S.AddScaled(S, TSample(2), TSample(1)); },
         "TKorvane.Add: Self = Vec"},
        {"AddScaled range alias", false, [&] { real(S, 3); S.AddScaled(S, TSample(2), 0, 0, 1); },
         "Invalid params: X is equal to Self"},
        {"AddScaled range X", false, [&] { real(S, 3); real(V, 2); S.AddScaled(V, TCplx(2, 0), 1, 0, 2); },
         "X params out of range: xIndex: 1, Len: 2,X.Length: 2", true},
        {"AddProduct lengths", false, [&] { real(S, 3); real(V, 3); real(W, 2); S.AddProduct(V, W); },
         "TVec.AddProduct: Vec1.Length <> Vec2.Length"},
        {"AddProduct Self length", false, [&] { real(S, 2); real(V, 3); real(W, 3); S.AddProduct(V, W); },
         "TVec.AddProduct: Vec1.Length <> Length"},
        {"AddProduct kinds", false, [&] { real(S, 3); real(V, 3); cplx(W, 3); S.AddProduct(V, W); },
         "TVec.AddProduct: Vec1.Complex <> Vec2.Complex"},
        {"AddProduct Self kind", false, [&] { real(S, 3); cplx(V, 3); cplx(W, 3); S.AddProduct(V, W); },
         "TVec.AddProduct: Vec1.Complex <> fComplex"},
        {"AddProduct Vec1 = Self", false, [&] { real(S, 3); real(W, 3); S.AddProduct(S, W); },
         "TVec.AddProduct: Vec1 = Self"},
        {"AddProduct range kinds", true, [&] { real(S, 3); real(V, 3); cplx(W, 3); S.AddProduct(V, W, 0, 0, 0, 3); },
         "Vec1.Complex <> Vec2.Complex"},
        {"AddProduct range Self kind", true,
         [&] { real(S, 3); cplx(V, 3); cplx(W, 3); S.AddProduct(V, W, 0, 0, 0, 3); }, "Vec1.Complex <> fComplex"},
        {"AddProduct range Vec2 = Self, checks off", false,
         [&] {
             real(S, 3);
             real(V, 3);
             // Overrides the setting the loop has just made, to get past the general parameter
             // check. The same aliasing is then refused with a different message from the one in
             // the next entry.
             S.SetConditionCheck(false);
             S.AddProduct(V, S, 0, 0, 0, 3);
         },
         "TVec.AddProduct: Vec2 = Self"},
        {"AddProduct range alias with checks", false,
         [&] { real(S, 3); real(V, 3); S.AddProduct(V, S, 0, 0, 0, 3); }, "Invalid params: X1 or X2 is equal to Self"},
        {"Normalize real of complex", true, [&] { cplx(S, 3); S.Normalize(TSample(5), TSample(2)); },
         "Complex = True"},
        {"Normalize real range of complex", true, [&] { cplx(S, 3); S.Normalize(TSample(5), TSample(2), 0, 1); },
         "Complex = True"},
        {"Normalize complex of real", true, [&] { real(S, 3); S.Normalize(TCplx(1, 0), TCplx(2, 0)); },
         "not Complex"},
        {"Normalize complex offset of real", true, [&] { real(S, 3); S.Normalize(TCplx(1, 0), TSample(2)); },
         "Self.Complex = false"},
        {"Normalize complex offset range of real", true,
         [&] { real(S, 3); S.Normalize(TCplx(1, 0), TSample(2), 0, 2); }, "not Complex"},
        {"Normalize complex Vec = Self", false, [&] { cplx(S, 3); S.Normalize(S, TSample(5), TSample(2)); },
         "TKorvane.Copy: Vec = Self"},
        {"Normalize from Vec range kinds", true,
         [&] { real(S, 3); cplx(V, 3); S.Normalize(V, TSample(1), TSample(2), 0, 0, 3); }, "Vec.Complex <> Complex"},
        {"Normalize TCplx from Vec = Self", true, [&] { cplx(S, 3); S.Normalize(S, TCplx(1, 0), TCplx(2, 0)); },
         "Self = Vec"},
        {"Normalize TCplx, Double from Vec = Self", true,
         [&] { cplx(S, 3); S.Normalize(S, TCplx(1, 0), TSample(2)); }, "Self = Vec"},
        {"Normalize TCplx range into real Self", true,
         [&] { real(S, 3); cplx(V, 3); S.Normalize(V, TCplx(1, 0), TCplx(2, 0), 0, 0, 3); }, "not Complex"},
        {"Normalize TCplx, Double range into real Self", true,
         [&] { real(S, 3); real(V, 3); S.Normalize(V, TCplx(1, 0), TSample(2), 0, 0, 3); }, "not Complex"},
    };
    for (const TCase& c : cases) {
        for (bool checks : {true, false}) {
            if (!checks && !c.ChecksOff) continue;
            SCOPED_TRACE(std::string(c.What) + (checks ? "" : " (checks off)"));
            // Set anew for every run, since one entry switches it off inside its call. Only S is
            // switched; V and W keep their checks on.
            S.SetConditionCheck(checks);
            if (c.Range)
                ExpectRaises<EKorvaneRangeError>(c.Call, c.Message);
            else
                ExpectRaises<EKorvaneInvalidArgument>(c.Call, c.Message);
        }
    }
    // A refused call leaves Self as it was.
    S.SetConditionCheck(true);
    real(S, 3);
    real(V, 2);
    ExpectRaises<EKorvaneInvalidArgument>([&] { S.AddScaled(V, TCplx(0, 2)); }, "TKorvane.Add: Vec.Length <> Length");
    // The complex scale would have converted S, so a real S shows that the lengths were compared
    // before anything was changed.
    EXPECT_FALSE(S.Complex());
    EXPECT_EQ(S.Values()[2], 1);
}

}  // namespace test_scaled_sums
}  // namespace
