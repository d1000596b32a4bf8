// Conversions between real and complex vectors and matrices: parts, power and phase,
// splitting and joining, widening, the unit phasor and polar form, checked against
// numpy (tools/numeric/vector/copies_reference.py), with their argument checks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_real_complex {

namespace {

using Values = std::vector<double>;

// A row matches only when its single word equals Tag, and the first match wins. The table is
// searched again on each call, so a test asks for each record by name and does not depend on the
// order of rows.
Values Record(const std::string& Tag) {
    for (const auto& row : ReadOracleTable("numeric/vector/copies_reference.txt"))
        if (row.words.size() == 1 && row.words[0] == Tag) return row.values;
    // ADD_FAILURE does not end the function, so a missing record still has to return something.
    // The empty result then fails the length check in ExpectOracle as soon as it is compared with
    // data that is not empty.
    ADD_FAILURE() << "no record " << Tag;
    return {};
}

// Got and Expected hold stored values, so a complex vector of n elements is compared as 2n
// numbers, with the index in the message counting parts. OracleClose decides each pair with the
// tolerance of the sample type.
void ExpectOracle(const Values& Got, const Values& Expected, const std::string& What) {
    // The length has to agree before the loop indexes Expected. ASSERT leaves only this helper, so
    // the calling test goes on with its next comparison.
    ASSERT_EQ(Got.size(), Expected.size()) << What;
    for (size_t i = 0; i < Got.size(); ++i)
        EXPECT_TRUE(OracleClose(Got[i], Expected[i], TPrecisionTraits::Tolerance))
            << What << "[" << i << "]: " << Got[i] << " expected " << Expected[i];
}

// The part of v from element Index on, Count elements (stored values).
Values Slice(const TKorvane& v, int Index, int Count) {
    // A complex element takes two stored values, real part first, so Index and Count are scaled by
    // w. Slice(v, 1, 2) of a complex vector gives stored values 2 to 5, and of a real one values 1
    // and 2.
    const int w = v.Complex() ? 2 : 1;
    const Values all = StoredValues(v);
    return Values(all.begin() + w * Index, all.begin() + w * (Index + Count));
}

// Runs Action, which must raise E with Msg, and then checks that each listed object has the kind
// and stored values it had before. Callers list bystanders as well as operands, so a write to the
// wrong vector before the check is also caught.
template <class E>
void ExpectRefusedUnchanged(std::initializer_list<TKorvane*> Objects, const std::function<void()>& Action,
                            const std::string& Msg) {
    std::vector<Values> before;
    std::vector<bool> complex;
    for (TKorvane* o : Objects) {
        before.push_back(StoredValues(*o));
        // The kind is kept beside the values because the values alone do not tell it: four stored
        // numbers may be four real elements or two complex ones.
        complex.push_back(o->Complex());
    }
    ExpectRaises<E>(Action, Msg);
    // i walks the snapshots in step with Objects, so both loops must visit the list in the same
    // order.
    int i = 0;
    for (TKorvane* o : Objects) {
        EXPECT_EQ(o->Complex(), complex[i]) << Msg;
        EXPECT_EQ(StoredValues(*o), before[i]) << Msg;
        ++i;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------
// Results against numpy

TEST(RealComplex, PartsPowerAndPhaseMatchNumpy) {
    // The record holds real and imaginary parts in turn, so it has half as many elements as
    // values.
    const Values z = Record("parts");
    const int n = static_cast<int>(z.size() / 2);
    TVec vec;
    SetVector(vec, z, true);
    // One row for each operation: the record to compare with, the form that sizes Self, and the
    // form that writes into a range. Norm must give the same numbers as PowerSpectrum, hence the
    // second "power" row. It is called through TVec, and the cast holds because the loop below
    // passes a TVec as Self.
    struct {
        const char* tag;
        std::function<void(TKorvane&, const TKorvane&)> whole;
        std::function<void(TKorvane&, const TKorvane&, int, int, int)> range;
    } const ops[] = {
        {"real", [](TKorvane& s, const TKorvane& v) { s.RealPart(v); },
         [](TKorvane& s, const TKorvane& v, int vi, int i, int l) { s.RealPart(v, vi, i, l); }},
        {"imag", [](TKorvane& s, const TKorvane& v) { s.ImagPart(v); },
         [](TKorvane& s, const TKorvane& v, int vi, int i, int l) { s.ImagPart(v, vi, i, l); }},
        {"power", [](TKorvane& s, const TKorvane& v) { s.PowerSpectrum(v); },
         [](TKorvane& s, const TKorvane& v, int vi, int i, int l) { s.PowerSpectrum(v, vi, i, l); }},
        {"power", [](TKorvane& s, const TKorvane& v) { static_cast<TVec&>(s).Norm(v); }, nullptr},
        {"phase", [](TKorvane& s, const TKorvane& v) { s.PhaseSpectrum(v); },
         [](TKorvane& s, const TKorvane& v, int vi, int i, int l) { s.PhaseSpectrum(v, vi, i, l); }},
    };
    for (const auto& op : ops) {
        const Values expected = Record(op.tag);
        TVec self;
        // Starting out complex proves that the whole form resets the kind instead of keeping what
        // Self had.
        self.Size(3, true);  // the whole form makes it real
        op.whole(self, vec);
        EXPECT_FALSE(self.Complex());
        ExpectOracle(StoredValues(self), expected, op.tag);
        // The nullptr in the Norm row makes an empty std::function, which tests as false here.
        // Calling it would throw std::bad_function_call.
        if (!op.range) continue;
        // Range form: elements 2 .. n-1 of Vec into Self from 1, with Len = -1 meaning
        // to the end of Self.
        TVec part;
        // One element stays in front of the range and n - 2 are written. With n = 5, part has 4
        // elements, and elements 2 to 4 of vec land in 1 to 3.
        part.Size(n - 1);
        // The 9 marks the element in front of the range, which must survive the call.
        part.SetVal(9);
        op.range(part, vec, 2, 1, -1);
        EXPECT_EQ(part[0], 9);
        ExpectOracle(Slice(part, 1, n - 2), Values(expected.begin() + 2, expected.end()), op.tag);
    }
    // The polar form: magnitude and phase together.
    TVec ampl, phase;
    vec.CartToPolar(ampl, phase);
    ExpectOracle(StoredValues(ampl), Record("abs"), "abs");
    ExpectOracle(StoredValues(phase), Record("phase"), "phase");
    TVec ampl2, phase2;
    // The two targets get different lengths and offsets so that swapped indexes would show. Either
    // way exactly n elements remain: from 1 in n + 1, and from 2 in n + 2. The index arguments
    // come in the order amplitude, phase, Self, then Len.
    ampl2.Size(n + 1);
    phase2.Size(n + 2);
    vec.CartToPolar(ampl2, phase2, 1, 2, 0, -1);
    ExpectOracle(Slice(ampl2, 1, n), Record("abs"), "abs range");
    ExpectOracle(Slice(phase2, 2, n), Record("phase"), "phase range");
}

TEST(RealComplex, ExpjMatchesNumpy) {
    const Values w = Record("expj_in");
    const Values expected = Record("expj");
    const int n = static_cast<int>(w.size());
    TVec omega, self;
    SetVector(omega, w);
    self.Expj(omega);
    EXPECT_TRUE(self.Complex());
    ExpectOracle(StoredValues(self), expected, "Expj(Omega)");
    TVec inPlace;
    // The in-place form starts from a real vector and has to turn its n stored values into 2n, so
    // its result is compared with the same record as the form with a separate source.
    SetVector(inPlace, w);
    inPlace.Expj();
    ExpectOracle(StoredValues(inPlace), expected, "Expj()");
    TVec range;
    // The range form does not change the kind of Self and refuses a real one, so the target is
    // made complex first. Elements 1 to n - 1 of omega go to 2 to n, which fills the n + 1
    // elements to the end.
    range.Size(n + 1, true);
    range.Expj(omega, 1, 2, n - 1);
    // Skipping two expected values skips one complex element, the result for omega[0], which the
    // range leaves out.
    ExpectOracle(Slice(range, 2, n - 1), Values(expected.begin() + 2, expected.end()), "Expj range");
}

TEST(RealComplex, PolarToCartMatchesNumpy) {
    const Values a = Record("polar_ampl"), p = Record("polar_phase"), expected = Record("cart");
    const int n = static_cast<int>(a.size());
    TVec ampl, phase, self;
    SetVector(ampl, a);
    SetVector(phase, p);
    // The range form writes into existing storage and refuses a real Self, so size and kind are
    // set beforehand.
    self.Size(n, true);
    self.PolarToCart(ampl, phase, 0, 0, 0, -1);
    ExpectOracle(StoredValues(self), expected, "PolarToCart");
}

TEST(RealComplex, MagnitudeWithoutOverflowOrUnderflowOfTheSquares) {
    // With big at an eighth of the maximum, the parts 3 * big and 4 * big and the magnitude 5 *
    // big are all finite, the last being 5/8 of the maximum, but the squares of the parts
    // overflow. A plain square root of the sum of squares would give infinity.
    constexpr TSample big = std::numeric_limits<TSample>::max() / 8;
    constexpr TSample tiny = std::numeric_limits<TSample>::min() * 4;  // its square is 0
    TVec z, ampl, phase;
    z.Size(3, true);
    z.CValues()[0] = TCplx(3 * big, 4 * big);
    z.CValues()[1] = TCplx(-3 * tiny, 4 * tiny);
    z.CValues()[2] = TCplx(0, 0);
    z.CartToPolar(ampl, phase);
    // The parts form a 3-4-5 triangle, so the magnitude is known without a reference. Dividing by
    // it turns the tolerance into a relative one, which works at both ends of the range.
    EXPECT_NEAR(ampl[0] / (5 * big), 1, 4 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(ampl[1] / (5 * tiny), 1, 4 * TPrecisionTraits::Epsilon);
    // Zero is the one element without a direction. Its magnitude and phase must be exactly 0, not
    // NaN from a division by the magnitude.
    EXPECT_EQ(ampl[2], 0);
    EXPECT_EQ(phase[2], 0);
}

// ---------------------------------------------------------------------------------
// Splitting, joining and widening

TEST(RealComplex, SplitJoinAndWiden) {
    TVec z, re, im, joined;
    // The numbers are pairs: (1, -2), (3.5, 4) and (-5, 0.25).
    SetVector(z, {1, -2, 3.5, 4, -5, 0.25}, true);
    z.CplxToReal(re, im);
    EXPECT_EQ(StoredValues(re), (Values{1, 3.5, -5}));
    EXPECT_EQ(StoredValues(im), (Values{-2, 4, 0.25}));
    joined.RealToCplx(re, im);
    EXPECT_TRUE(joined.Complex());
    EXPECT_EQ(StoredValues(joined), StoredValues(z));

    // Range forms: element 1 of z into re/im at 2 and 0, and back into a complex Self.
    TVec re2, im2, back;
    SetVector(re2, {0, 0, 0});
    SetVector(im2, {0, 0});
    z.CplxToReal(re2, im2, 2, 0, 1, 1);
    EXPECT_EQ(StoredValues(re2), (Values{0, 0, 3.5}));
    EXPECT_EQ(StoredValues(im2), (Values{4, 0}));
    SetVector(back, {9, 9, 9, 9}, true);
    // The indexes again come in the order real, imaginary, Self. re2[2] = 3.5 and im2[0] = 4
    // become element 1, and element 0 keeps its 9s.
    back.RealToCplx(re2, im2, 2, 0, 1, 1);
    EXPECT_EQ(StoredValues(back), (Values{9, 9, 3.5, 4}));

    // Widening: in place, from another object and over a range; complex data stay.
    struct {
        // The flag chooses the imaginary part of a widened element: zero when true, a repeat of
        // the real part when false. So 2 becomes (2, 0) or (2, 2).
        bool zeros;
        Values expected;
    } const widen[] = {{true, {1, 0, 2, 0}}, {false, {1, 1, 2, 2}}};
    for (const auto& c : widen) {
        TVec v, src, w;
        SetVector(v, {1, 2});
        v.ExtendToComplex(c.zeros);
        EXPECT_TRUE(v.Complex());
        EXPECT_EQ(StoredValues(v), c.expected);
        // A second call finds Self complex and must leave it alone. Treating the four stored
        // values as real data again would double them.
        v.ExtendToComplex(c.zeros);
        EXPECT_EQ(StoredValues(v), c.expected);
        SetVector(src, {1, 2});
        w.ExtendToComplex(src, c.zeros);
        EXPECT_EQ(StoredValues(w), c.expected);
        TVec range;
        SetVector(range, {7, 7, 7, 7, 7, 7}, true);
        range.ExtendToComplex(src, c.zeros, 0, 1, -1);  // Len = -1: to the end of Self, 2 elements
        Values expected{7, 7};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(StoredValues(range), expected);
        // A complex source is copied.
        TVec csrc, cdst;
        SetVector(csrc, {1, 2, 3, 4}, true);
        cdst.ExtendToComplex(csrc, c.zeros);
        EXPECT_EQ(StoredValues(cdst), (Values{1, 2, 3, 4}));
        SetVector(range, {7, 7, 7, 7, 7, 7}, true);
        // Element 1 of the source, (3, 4), replaces element 0 of range. The expected result is the
        // same for both values of the flag, because a complex source already has its imaginary
        // parts.
        range.ExtendToComplex(csrc, c.zeros, 1, 0, 1);
        EXPECT_EQ(StoredValues(range), (Values{3, 4, 7, 7, 7, 7}));
    }
    // RealPart of a real vector is a copy.
    TVec r, rp;
    SetVector(r, {1, 2});
    rp.RealPart(r);
    EXPECT_EQ(StoredValues(rp), (Values{1, 2}));
}

TEST(RealComplex, MatricesKeepTheirShape) {
    TRix re, im, z, wide;
    re.Size(2, 3);
    im.Size(2, 3);
    // Element k becomes (k, -k), so the power spectrum checked below is 2k², for example 18 for k
    // = 3.
    for (int i = 0; i < 6; ++i) {
        re.Values()[i] = i;
        im.Values()[i] = -i;
    }
    TVec imVec;
    // The plain vector copy has the six values without being a matrix, so the shape of z can only
    // come from re.
    imVec.Copy(im);
    // A matrix ReVec gives Self its shape; otherwise Self is sized like ImVec.
    z.RealToCplx(re, imVec);
    EXPECT_EQ(z.Rows(), 2);
    EXPECT_EQ(z.Cols(), 3);
    EXPECT_TRUE(z.Complex());
    TVec zv;
    zv.RealToCplx(re, im);
    EXPECT_EQ(zv.Length(), 6);
    TRix p;
    p.PowerSpectrum(z);
    EXPECT_EQ(p.Rows(), 2);
    EXPECT_FALSE(p.Complex());
    EXPECT_EQ(StoredValues(p), (Values{0, 2, 8, 18, 32, 50}));
    wide.Copy(re);
    wide.ExtendToComplex(true);
    EXPECT_EQ(wide.Rows(), 2);
    EXPECT_EQ(wide.Cols(), 3);
    EXPECT_EQ(StoredValues(wide), (Values{0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0}));
    // Expj refuses a complex Self, and wide is complex after the widening above, so it is filled
    // again from the real matrix.
    wide.Copy(re);
    wide.Expj();
    EXPECT_EQ(wide.Rows(), 2);
    EXPECT_TRUE(wide.Complex());
}

TEST(RealComplex, EmptyObjects) {
    TVec e, self;
    // An empty object still has a kind, and PowerSpectrum checks it, so e has to be marked complex
    // even with no elements.
    e.Size(0, true);
    self.PowerSpectrum(e);
    EXPECT_EQ(self.Length(), 0);
    EXPECT_FALSE(self.Complex());
    TVec r;
    // r is real and empty. Without any element to compute, the call must still switch the kind to
    // complex.
    r.Expj();
    EXPECT_TRUE(r.Complex());
    EXPECT_EQ(r.Length(), 0);
    TVec a, p;
    e.CartToPolar(a, p);
    EXPECT_EQ(a.Length(), 0);
    TVec x;
    x.ExtendToComplex(true);
    EXPECT_TRUE(x.Complex());
}

// ---------------------------------------------------------------------------------
// Argument checks

TEST(RealComplex, ChecksOfTheWholeForms) {
    // The lengths are part of the cases: real has 2 elements and other has 1, which gives
    // RealToCplx a pair of unequal lengths.
    TVec real, cplx, cplx2, other, other2;
    SetVector(real, {1, 2});
    SetVector(cplx, {1, 2, 3, 4}, true);
    SetVector(cplx2, {1, 2, 3, 4}, true);
    SetVector(other, {5});
    SetVector(other2, {6});
    using IA = EKorvaneInvalidArgument;
    // Some calls break two rules at once, and their message then fixes which check comes first.
    // The cases share the vectors by reference, which works because a refused call must leave them
    // as they were.
    struct {
        std::function<void()> op;
        const char* msg;
    } const cases[] = {
        {[&] { cplx.RealPart(cplx); }, "Self = Vec"},
        {[&] { cplx.ImagPart(cplx); }, "Self = Vec"},
        {[&] { cplx.ImagPart(real); }, "Vec.Complex = False"},
        {[&] { real.ImagPart(real); }, "Vec.Complex = False"},  // the kind before the alias
        {[&] { real.PowerSpectrum(real); }, "Self = Vec"},     // the alias before the kind
        {[&] { other.PowerSpectrum(real); }, "Vec.Complex = False"},
        {[&] { real.PhaseSpectrum(real); }, "Self = Vec"},
        {[&] { other.PhaseSpectrum(real); }, "Vec.Complex = False"},
        {[&] { real.CplxToReal(other, other2); }, "Complex = False"},
        {[&] { cplx.CplxToReal(cplx, other); }, "(Self = ReVec) or (Self = ImVec)"},
        {[&] { cplx.CplxToReal(other, cplx); }, "(Self = ReVec) or (Self = ImVec)"},
        {[&] { other.RealToCplx(cplx, real); }, "ReVec.Complex = True"},
        {[&] { other.RealToCplx(real, cplx); }, "ImVec.Complex = True"},
        {[&] { cplx2.RealToCplx(real, other); }, "ReVec.Length <> ImVec.Length"},
        {[&] { real.RealToCplx(real, real); }, "(Self = ReVec) or (Self = ImVec)"},
        {[&] { real.ExtendToComplex(real, true); }, "Self = Src"},
        {[&] { other.Expj(cplx); }, "TKorvane.Expj: Omega.Complex = True"},
        {[&] { real.Expj(real); }, "TKorvane.Expj: Omega = Self"},
        {[&] { cplx.Expj(); }, "Complex = True"},
        {[&] { real.CartToPolar(other, other2); }, "TVec.CartToPolar: Not complex!"},
        {[&] { cplx.CartToPolar(cplx, other); }, "Invalid params: X1 or X2 is equal to Self"},
    };
    for (const auto& c : cases)
        ExpectRefusedUnchanged<IA>({&real, &cplx, &cplx2, &other, &other2}, c.op, c.msg);
}

TEST(RealComplex, ChecksOfTheRangeForms) {
    // The vectors have 3 elements except r5, which has 5. Calls meant to fail on kind or alias use
    // indexes that fit, so that a range error cannot come first.
    TVec real, real2, cplx, cplx2, r5;
    SetVector(real, {1, 2, 3});
    SetVector(real2, {4, 5, 6});
    SetVector(cplx, {1, 2, 3, 4, 5, 6}, true);
    SetVector(cplx2, {1, 2, 3, 4, 5, 6}, true);
    SetVector(r5, {1, 2, 3, 4, 5});
    using IA = EKorvaneInvalidArgument;
    using RE = EKorvaneRangeError;
    // For CplxToReal the index arguments are those of ReVec, ImVec and Self, reported as X1, X2
    // and Self. Each range case breaks just one of them: index 2 with Len 2 would end at 4 in a
    // vector of 3. RealPart from r5 starts at 4 in a Self of 3, so Len = -1 has no elements left
    // to stand for.
    struct {
        bool range;  // raises EKorvaneRangeError, else EKorvaneInvalidArgument
        std::function<void()> op;
        const char* msg;
    } const cases[] = {
        // The shared checks: alias, operand range, Self range.
        {false, [&] { real.RealPart(real, 0, 0, 1); }, "Invalid params: X is equal to Self"},
        {true, [&] { real.RealPart(cplx, 2, 0, 2); }, "X params out of range: xIndex: 2, Len: 2,X.Length: 3"},
        {true, [&] { real.RealPart(cplx, 0, 2, 2); }, "Self params out of range: Index: 2, Len: 2,Length: 3"},
        {true, [&] { real.RealPart(r5, 0, 4, -1); }, "Self params out of range: Index: 4, Len: -1,Length: 3"},
        {false, [&] { cplx.CplxToReal(cplx, real, 0, 0, 0, 1); }, "Invalid params: X1 or X2 is equal to Self"},
        {true, [&] { cplx.CplxToReal(real, real2, 2, 0, 0, 2); },
         "X1 params out of range: Index: 2, Len: 2,Length: 3"},
        {true, [&] { cplx.CplxToReal(real, real2, 0, -1, 0, 2); },
         "X2 params out of range: Index: -1, Len: 2,Length: 3"},
        {true, [&] { cplx.CplxToReal(real, real2, 0, 0, -1, 2); },
         "Self params out of range: Index: -1, Len: 2,Length: 3"},
        // The checks of each form, after the shared ones.
        {false, [&] { cplx.RealPart(cplx2, 0, 0, 1); }, "Self.Complex = True"},
        {false, [&] { real.ImagPart(real2, 0, 0, 1); }, "Vec.Complex = False"},
        {false, [&] { cplx.ImagPart(cplx2, 0, 0, 1); }, "Self.Complex = True"},
        {false, [&] { real.PowerSpectrum(real2, 0, 0, 1); }, "Vec.Complex = False"},
        {false, [&] { cplx.PowerSpectrum(cplx2, 0, 0, 1); }, "Complex = True"},
        {false, [&] { real.PhaseSpectrum(real2, 0, 0, 1); }, "Vec.Complex = False"},
        {false, [&] { cplx.PhaseSpectrum(cplx2, 0, 0, 1); }, "Complex = True"},
        {false, [&] { real.CplxToReal(real2, r5, 0, 0, 0, 1); }, "Complex = False"},
        {false, [&] { cplx.CplxToReal(cplx2, real, 0, 0, 0, 1); }, "ReVec.Complex = True"},
        {false, [&] { cplx.CplxToReal(real, cplx2, 0, 0, 0, 1); }, "ImVec.Complex = True"},
        {false, [&] { real.RealToCplx(real2, r5, 0, 0, 0, 1); }, "Complex = False"},
        {false, [&] { cplx.RealToCplx(cplx2, real, 0, 0, 0, 1); }, "ReVec.Complex = True"},
        {false, [&] { cplx.RealToCplx(real, cplx2, 0, 0, 0, 1); }, "ImVec.Complex = True"},
        {false, [&] { cplx.CartToPolar(cplx2, real, 0, 0, 0, 1); }, "AmplTKorvane.Complex = True"},
        {false, [&] { cplx.CartToPolar(real, cplx2, 0, 0, 0, 1); }, "PhaseVec.Complex = True"},
        {false, [&] { real.CartToPolar(real2, r5, 0, 0, 0, 1); }, "Not complex"},
        {false, [&] { cplx.PolarToCart(cplx2, real, 0, 0, 0, 1); }, "AmpltVec.Complex = True"},
        {false, [&] { cplx.PolarToCart(real, cplx2, 0, 0, 0, 1); }, "PhaseVec.Complex = True"},
        {false, [&] { real.PolarToCart(real2, r5, 0, 0, 0, 1); }, "Not complex"},
        {false, [&] { real.Expj(cplx, 0, 0, 1); }, "TKorvane.Expj: Omega.Complex = True"},
        {false, [&] { real.Expj(real2, 0, 0, 1); }, "TKorvane.Expj: Complex = False"},
        {false, [&] { cplx.ExtendToComplex(cplx, true, 0, 0, 1); }, "Self = Src"},
        {false, [&] { real.ExtendToComplex(real2, true, 0, 0, 1); }, "Complex = False"},
    };
    for (const auto& c : cases) {
        // The exception type is a template argument and must be known at compile time, so the flag
        // picks between two instantiations.
        if (c.range)
            ExpectRefusedUnchanged<RE>({&real, &real2, &cplx, &cplx2, &r5}, c.op, c.msg);
        else
            ExpectRefusedUnchanged<IA>({&real, &real2, &cplx, &cplx2, &r5}, c.op, c.msg);
    }
}

TEST(RealComplex, KindChecksThatRunWithoutConditionCheck) {
    TVec real, real2, cplx, cplx2;
    SetVector(real, {1, 2, 3});
    SetVector(real2, {4, 5, 6});
    SetVector(cplx, {1, 2, 3, 4, 5, 6}, true);
    SetVector(cplx2, {1, 2, 3, 4, 5, 6}, true);
    // The check setting belongs to each object, and the cases use different vectors as Self, so it
    // is switched off on all four.
    for (TVec* v : {&real, &real2, &cplx, &cplx2}) v->SetConditionCheck(false);
    // All lengths are 3 and all ranges fit, so only the kind or the alias can be the reason for
    // refusal. These calls must raise even with ConditionCheck off and, as above, leave all the
    // vectors unchanged.
    struct {
        std::function<void()> op;
        const char* msg;
    } const cases[] = {
        {[&] { cplx.RealPart(cplx2, 0, 0, 1); }, "Self.Complex = True"},
        {[&] { real.ImagPart(real2, 0, 0, 1); }, "Vec.Complex = False"},
        {[&] { cplx.ImagPart(cplx2, 0, 0, 1); }, "Self.Complex = True"},
        {[&] { real.PowerSpectrum(real2, 0, 0, 1); }, "Vec.Complex = False"},
        {[&] { cplx.PhaseSpectrum(cplx2, 0, 0, 1); }, "Complex = True"},
        {[&] { cplx.ExtendToComplex(cplx, true, 0, 0, 1); }, "Self = Src"},
        {[&] { cplx.RealPart(cplx); }, "Self = Vec"},
        {[&] { real.CplxToReal(real2, cplx); }, "Complex = False"},
        {[&] { cplx.Expj(); }, "Complex = True"},
    };
    for (const auto& c : cases)
        ExpectRefusedUnchanged<EKorvaneInvalidArgument>({&real, &real2, &cplx, &cplx2}, c.op, c.msg);
}

}  // namespace test_real_complex
}  // namespace
