// The cascade forms of zeros, poles and gain: the balanced state-space cascade (its
// response is scipy's zpk2tf) and the biquad sections (their response is freqz_zpk's),
// both from tools/dsp/design/iir_design_reference.py.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "dsp/design/linear_systems.h"
#include "numeric/math/cplx_math.h"
#include "numeric/math/polynomials.h"
#include "numeric/core/errors.h"
#include "platform/exceptions.h"
#include "tests/dsp/design/design_test_support.h"

namespace {
namespace test_cascade_forms {

namespace {

const char* Table = "dsp/design/iir_design_reference.txt";

// The response of biquad sections at x (z = x, sections in negative powers).
TComplexD SectionsAt(const TVec& S, TComplexD x) {
    TComplexD h(1);
    const TComplexD xi = 1.0 / x;
    for (int i = 0; i < S.Length(); i += 6) {
        const TSample* s = S.Values() + i;
        h *= (double(s[0]) + double(s[1]) * xi + double(s[2]) * xi * xi) /
             (double(s[3]) + double(s[4]) * xi + double(s[5]) * xi * xi);
    }
    return h;
}

}  // namespace

TEST(CascadeForms, StateSpaceWorkedExamples) {
    TVec z, p, b, c;
    TRix a;
    TSample d = 5;
    SetReals(p, {-3});
    ZpkToSs(z, p, 2, a, b, c, d);
    ASSERT_EQ(a.Rows(), 1);
    EXPECT_EQ(a(0, 0), -3);
    EXPECT_EQ(ValuesD(b), std::vector<TComplexD>{1});
    EXPECT_EQ(ValuesD(c), std::vector<TComplexD>{2});
    EXPECT_EQ(d, 0);
    SetReals(z, {1, 2});
    ExpectRaisesWith<Exception>([&] { ZpkToSs(z, p, 1, a, b, c, d); }, "Z.Lenght > P.Length");
}

TEST(CascadeForms, StateSpaceCascadeHasTheTransferFunctionOfScipy) {
    for (const OracleRow& row : DesignRows(Table, "zpk2tf")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        TVec z, p, b, c, num, den, z2, p2;
        SetComplexes(z, NextComplexes(in));
        SetComplexes(p, NextComplexes(in));
        const double k = in.Next();
        SetReals(num, NextReals(in));
        SetReals(den, NextReals(in));
        TRix a;
        TSample d;
        ZpkToSs(z, p, TSample(k), a, b, c, d);
        for (const TComplexD x : {TComplexD(0.2, 0.9), TComplexD(-0.4, 2.5), TComplexD(1.5, 0)}) {
            const TComplexD expected = TfAt(num, den, x);
            EXPECT_LE(std::abs(SsAt(a, b, c, d, x) - expected),
                      (TPrecisionTraits::Single ? 1e-4 : 1e-11) * std::max(1.0, std::abs(expected)));
        }
        // And back: the same zeros, poles and gain.
        TSample k2;
        SsToZpk(a, b, c, d, z2, p2, k2);
        ExpectSameRoots(ValuesD(z2), ValuesD(z), TPrecisionTraits::Single ? 1e-3 : 1e-7);
        ExpectSameRoots(ValuesD(p2), ValuesD(p), TPrecisionTraits::Single ? 1e-3 : 1e-9);
        ExpectRelative(k2, k, TPrecisionTraits::Single ? 1e-4 : 1e-9, "K");
    }
}

TEST(CascadeForms, BiquadsHaveTheResponseOfTheZeroPoleForm) {
    for (const OracleRow& row : DesignRows(Table, "design")) {
        TRowCursor in(row);
        const bool analog = in.Count() == 1;
        in.Count();
        in.Next();
        in.Next();
        NextReals(in);
        const std::vector<TComplexD> ez = NextComplexes(in), ep = NextComplexes(in);
        const double k = in.Next();
        if (analog || ez.size() != ep.size()) continue;
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TVec z, p, sections;
        SetComplexes(z, ez);
        SetComplexes(p, ep);
        ZpkToBiquads(z, p, TSample(k), sections);
        ASSERT_EQ(sections.Length(), 6 * int((ep.size() + 1) / 2));
        for (double f : {0.05, 0.3, 0.62, 0.97}) {
            const TComplexD x = std::polar(1.0, std::numbers::pi * f), expected = ZpkAt(ez, ep, k, x);
            EXPECT_LE(std::abs(SectionsAt(sections, x) - expected),
                      (TPrecisionTraits::Single ? 1e-3 : 1e-9) * std::max(1.0, std::abs(expected)));
        }
        // The pair sort: complex values first, conjugates together, the negative one first.
        const std::vector<TComplexD> sorted = ValuesD(p);
        for (size_t i = 0; i + 1 < sorted.size(); ++i)
            if (sorted[i].imag() < 0) {
                EXPECT_EQ(sorted[i + 1], std::conj(sorted[i]));
            }
    }
}

TEST(CascadeForms, BiquadsOfAnOddOrder) {
    TVec z, p, s;
    SetReals(z, {-1, -1, -1});
    SetComplexes(p, {TComplexD(0.5, 0.3), TComplexD(0.5, -0.3), 0.2});
    ZpkToBiquads(z, p, 0.25, s);
    ASSERT_EQ(s.Length(), 12);
    EXPECT_EQ(s.Values()[8], 0);   // b2 of the first-order section
    EXPECT_EQ(s.Values()[11], 0);  // a2
    EXPECT_EQ(s.Values()[6], TSample(0.25));
    EXPECT_EQ(s.Values()[7], TSample(0.25));
    EXPECT_EQ(s.Values()[10], TSample(-0.2));
    // A real vector is sorted in place and stays real.
    SetReals(z, {0.5, -1, 0.25});
    SetReals(p, {0.3, -0.2, 0.1});
    ZpkToBiquads(z, p, 1, s);
    ASSERT_FALSE(z.Complex());
    ASSERT_FALSE(p.Complex());
    EXPECT_EQ(z.Values()[0], -1);
    EXPECT_EQ(z.Values()[2], TSample(0.5));
    EXPECT_EQ(p.Values()[0], TSample(-0.2));
    EXPECT_EQ(p.Values()[2], TSample(0.3));
    EXPECT_EQ(s.Values()[1], TSample(0.75));  // b1 of (x + 1)(x - 0.25)
    p.Size(0);
    ExpectRaisesWith<EKorvaneException>([&] { ZpkToBiquads(z, p, 1, s); }, "p.Length = 0");
    SetReals(p, {0.1, 0.2});
    ExpectRaisesWith<EKorvaneException>([&] { ZpkToBiquads(z, p, 1, s); }, "z.Length <> p.Length");
}

// The coefficients (1, c1, c2) of the pair V[i], V[i + 1] by PolyCoeff, real parts.
std::vector<TSample> PairCoeff(const TVec& V, int i) {
    TVec pair, coeff;
    pair.Size(2, V.Complex());
    for (int j = 0; j < 2; ++j) {
        if (V.Complex())
            pair.CValues()[j] = V.CValues()[i + j];
        else
            pair.Values()[j] = V.Values()[i + j];
    }
    PolyCoeff(pair, coeff);
    std::vector<TSample> c(3);
    for (int j = 0; j < 3; ++j) c[j] = coeff.Complex() ? coeff.CValues()[j].Re : coeff.Values()[j];
    return c;
}

// The pair polynomials of both cascade forms are PolyCoeff's, in the sample type, and the
// state-space blocks are formed from them and w = √(|p|·|p'|) rounded as they are stored:
// the same values to the last bit in both builds.
TEST(CascadeForms, PairPolynomialsArePolyCoeffs) {
    struct TCase {
        std::vector<TComplexD> z, p;
        double k;
    };
    const std::vector<TCase> cases = {
        {{TComplexD(0.3, 0.7), TComplexD(0.3, -0.7)}, {TComplexD(0.61, 0.37), TComplexD(0.61, -0.37)}, 0.9},
        {{TComplexD(-0.7, 0.1), TComplexD(-0.7, -0.1), TComplexD(0.11, 0.93), TComplexD(0.11, -0.93)},
         {TComplexD(0.123, 0.456), TComplexD(0.123, -0.456), TComplexD(-0.77, 0.21), TComplexD(-0.77, -0.21)},
         1.7},
        {{TComplexD(0.1, 0.9), TComplexD(0.1, -0.9)},
         {TComplexD(-0.35, 0.83), TComplexD(-0.35, -0.83), TComplexD(0.47, 0.19), TComplexD(0.47, -0.19)},
         0.3},
    };
    for (const TCase& c : cases) {
        // The biquads take as many zeros as poles: the missing ones at -1.
        std::vector<TComplexD> padded(c.z);
        padded.resize(c.p.size(), TComplexD(-1, 0));
        TVec z, p, s;
        SetComplexes(z, padded);
        SetComplexes(p, c.p);
        ZpkToBiquads(z, p, TSample(c.k), s);
        const int count = p.Length() / 2;
        for (int j = 0; j < count; ++j) {
            const std::vector<TSample> b = PairCoeff(z, 2 * j), a = PairCoeff(p, 2 * j);
            const TSample gain = j == count - 1 ? TSample(c.k) : TSample(1);
            EXPECT_EQ(s.Values()[6 * j + 1], b[1] * gain) << j;
            EXPECT_EQ(s.Values()[6 * j + 2], b[2] * gain) << j;
            EXPECT_EQ(s.Values()[6 * j + 4], a[1]) << j;
            EXPECT_EQ(s.Values()[6 * j + 5], a[2]) << j;
        }
        // The state-space cascade of the given zeros alone (a zero pair per leading pole pair).
        TVec zs, ps, bs, cs;
        TRix as;
        TSample d = 0;
        SetComplexes(zs, c.z);
        SetComplexes(ps, c.p);
        ZpkToSs(zs, ps, TSample(c.k), as, bs, cs, d);
        for (int r = 0; r < ps.Length(); r += 2) {
            const std::vector<TSample> a = PairCoeff(ps, r);
            const TSample w = std::sqrt(TSample(Abs(ps.CValues()[r])) * TSample(Abs(ps.CValues()[r + 1])));
            EXPECT_EQ(as(r, r), -a[1]) << r;
            EXPECT_EQ(as(r, r + 1), -a[2] / w) << r;
            EXPECT_EQ(as(r + 1, r), w) << r;
            if (zs.Length() == ps.Length()) {
                const std::vector<TSample> n = PairCoeff(zs, r);
                const TSample c1 = n[1] - a[1], c2 = (n[2] - a[2]) / w;
                EXPECT_EQ(cs.Values()[r], TSample(c.k) * c1) << r;
                EXPECT_EQ(cs.Values()[r + 1], TSample(c.k) * c2) << r;
            } else if (r + 2 == ps.Length()) {
                EXPECT_EQ(cs.Values()[r + 1], TSample(c.k) * (1 / w));  // the last block, without zeros
            }
        }
    }
}

}  // namespace test_cascade_forms
}  // namespace
