// A random sweep of the conversions between zero-pole-gain, transfer function and state
// space, the zeros of dense state-space systems, the state-space band transformations, the
// bilinear transform and the digital all-pass substitutions against scipy.signal
// (tools/dsp/design/systems_sweep.py): orders up to 30, poles near the axis or the unit circle,
// gains from 1e-12 to 1e12, leading and trailing zero coefficients. Responses are compared,
// not state-space bases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dsp/design/analog_transforms.h"
#include "dsp/design/digital_transforms.h"
#include "dsp/design/linear_systems.h"
#include "dsp/design/state_space_zeros.h"
#include "tests/dsp/design/design_test_support.h"

namespace {
namespace test_systems_sweep {

namespace {

const char* Table = "dsp/design/systems_sweep.txt";

// A relative tolerance of the double build as the single build's: its rounding is about
// 5e8 times coarser; past 5 % the comparison says nothing.
double Widened(double Tol) { return TPrecisionTraits::Single ? std::max(2e-3, Tol * 5e8) : Tol; }
bool TooCoarse(double Tol) { return Widened(Tol) > 5e-2; }

struct TZpkRow {
    TVec z, p;
    TSample k = 0;
};

void ReadZpk(TRowCursor& In, TZpkRow& R) {
    SetComplexes(R.z, NextComplexes(In));
    SetComplexes(R.p, NextComplexes(In));
    R.k = TSample(In.Next());
}

struct TStateSpace {
    TRix a;
    TVec b, c;
    TSample d = 0;
    TComplexD At(TComplexD x) const { return SsAt(a, b, c, d, x); }
};

// The zeros, poles and gain of a row as the state-space cascade, built from a copy (the
// conversion may reorder them).
void Cascade(const TZpkRow& R, TStateSpace& S) {
    TZpkRow zpk;
    zpk.z.Copy(R.z);
    zpk.p.Copy(R.p);
    zpk.k = R.k;
    ZpkToSs(zpk.z, zpk.p, zpk.k, S.a, S.b, S.c, S.d);
}

// Relative to each value of H; a state-space response only relative to the largest one (a
// deep notch is a difference of terms of the system's scale).
template <class F>
void ExpectResponses(const std::vector<TComplexD>& X, const std::vector<TComplexD>& H, double Tol, const std::string& What,
                     F&& Response, bool RelativeToPeak = false) {
    double peak = 0;
    for (const TComplexD& h : H) peak = std::max(peak, std::abs(h));
    const double floor = RelativeToPeak || What.starts_with("ss") ? Tol * peak : 0;
    for (size_t i = 0; i < X.size(); ++i) {
        const TComplexD got = Response(X[i]);
        EXPECT_LE(std::abs(got - H[i]), Tol * std::abs(H[i]) + floor + 1e-300) << What << " at " << X[i] << ": " << got << " vs " << H[i];
    }
}

// The polynomial of the roots overflows the single sample type.
bool BeyondSingleRange(const TZpkRow& R) {
    double digits = std::log10(std::max(1e-30, std::fabs(double(R.k))));
    for (const TVec* v : {&R.z, &R.p})
        for (const TComplexD& r : ValuesD(*v)) digits += std::max(0.0, std::log10(std::abs(r)) + 0.3);
    return TPrecisionTraits::Single && digits > 30;
}

// Two values of V closer than 1 % of their magnitude.
bool NearDouble(const TVec& V) {
    const std::vector<TComplexD> v = ValuesD(V);
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j)
            if (std::abs(v[i] - v[j]) < 1e-2 * std::abs(v[i])) return true;
    return false;
}

}  // namespace

// A zero-pole system keeps its response through the transfer function, the state-space
// cascade and back: ZpkToTf, TfToZpk, ZpkToSs and SsToZpk.
TEST(SystemsSweep, ZeroPoleConversionsKeepTheResponse) {
    for (const OracleRow& row : DesignRows(Table, "zpk")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        TZpkRow r;
        ReadZpk(in, r);
        const std::vector<TComplexD> x = NextComplexes(in), h = NextComplexes(in);
        const double tfTol = in.Next();
        if (BeyondSingleRange(r)) continue;
        TVec num, den, z, p;
        TSample k = 0;
        if (!TooCoarse(tfTol)) {
            ZpkToTf(r.z, r.p, r.k, num, den);
            EXPECT_EQ(num.Length(), r.p.Length() + 1);
            EXPECT_EQ(den.Length(), r.p.Length() + 1);
            ExpectResponses(x, h, Widened(tfTol), "tf", [&](TComplexD v) { return TfAt(num, den, v); });
            TfToZpk(num, den, z, p, k);
            ExpectResponses(x, h, Widened(tfTol), "tf -> zpk",
                            [&](TComplexD v) { return ZpkAt(ValuesD(z), ValuesD(p), k, v); });
        }
        // In the single build the cascade's matrix (norms to 1e4) rounds poles of order 27
        // with magnitudes from 0.01 to 40 by percents: high orders are left to the double build.
        if (TPrecisionTraits::Single && r.p.Length() > 12) continue;
        TStateSpace s;
        Cascade(r, s);
        ASSERT_EQ(s.a.Rows(), r.p.Length());
        ExpectResponses(x, h, Widened(1e-9), "ss", [&](TComplexD v) { return s.At(v); });
        TVec z2, p2;
        SsToZpk(s.a, s.b, s.c, s.d, z2, p2, k);
        EXPECT_EQ(z2.Length(), r.z.Length());
        // The cascade's matrix reaches norms of 1e4 for wide spreads of roots: a near-double
        // zero or pole splits by about the square root of its rounding.
        const double roundTrip = NearDouble(r.z) || NearDouble(r.p) ? 1e-2 : 1e-7;
        ExpectResponses(x, h, Widened(roundTrip), "ss -> zpk", [&](TComplexD v) { return ZpkAt(ValuesD(z2), ValuesD(p2), k, v); });
    }
}

// Coefficient vectors with leading or trailing zeros and numerators shorter than the
// denominator (padded at their end): TfToZpk, and TfToSs where the lengths agree.
TEST(SystemsSweep, TransferFunctionConversionsKeepTheResponse) {
    for (const OracleRow& row : DesignRows(Table, "tf")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        TVec num, den;
        SetReals(num, NextReals(in));
        SetReals(den, NextReals(in));
        const std::vector<TComplexD> x = NextComplexes(in), h = NextComplexes(in);
        const double tol = in.Next();
        if (TooCoarse(tol) || (TPrecisionTraits::Single && den.Length() > 12)) continue;
        TVec z, p;
        TSample k = 0;
        TfToZpk(num, den, z, p, k);
        EXPECT_EQ(p.Length(), den.Length() - 1);
        ExpectResponses(x, h, Widened(tol), "zpk", [&](TComplexD v) { return ZpkAt(ValuesD(z), ValuesD(p), k, v); });
        if (num.Length() != den.Length()) continue;
        TRix a;
        TVec b, c;
        TSample d = 0;
        TfToSs(num, den, a, b, c, d);
        ExpectResponses(x, h, Widened(tol), "ss", [&](TComplexD v) { return SsAt(a, b, c, d, v); });
    }
}

// The zeros and gain of dense systems of every relative degree up to 4, within the
// accuracy that the eigenvalues of the system pencil allow.
TEST(SystemsSweep, ZerosOfDenseSystems) {
    for (const OracleRow& row : DesignRows(Table, "ss")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        const int n = in.Count();
        TRix a;
        in.Matrix(a, n, n, false);
        TVec b, c;
        SetReals(b, in.Real(n));
        SetReals(c, in.Real(n));
        const TSample d = TSample(in.Next());
        const int zeros = in.Count();
        const std::vector<TComplexD> x = NextComplexes(in), h = NextComplexes(in);
        const double tol = in.Next();
        if (TooCoarse(tol) || (TPrecisionTraits::Single && n > 12)) continue;
        TVec z, p;
        TSample k = 0;
        SsToZpk(a, b, c, d, z, p, k);
        EXPECT_EQ(p.Length(), n);
        EXPECT_EQ(z.Length(), zeros);
        ExpectResponses(x, h, Widened(tol), "zpk", [&](TComplexD v) { return ZpkAt(ValuesD(z), ValuesD(p), k, v); });
    }
}

// The state-space band transformations of analog prototypes and the bilinear transform of
// both forms.
TEST(SystemsSweep, StateSpaceTransformsMatchScipy) {
    for (const OracleRow& row : DesignRows(Table, "sslp")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        const std::string kind = row.words.at(1);
        const TSample wo = TSample(in.Next()), bw = TSample(in.Next());
        TZpkRow r;
        ReadZpk(in, r);
        const std::vector<TComplexD> x = NextComplexes(in), h = NextComplexes(in);
        TStateSpace s;
        Cascade(r, s);
        if (kind == "lp") SsLpToLp(s.a, s.b, s.c, wo);
        else if (kind == "hp") SsLpToHp(s.a, s.b, s.c, wo, s.d);
        else if (kind == "bp") SsLpToBp(s.a, s.b, s.c, bw, wo);
        else SsLpToBs(s.a, s.b, s.c, bw, wo, s.d);
        ExpectResponses(x, h, Widened(1e-8), "ss " + kind, [&](TComplexD v) { return s.At(v); });
    }
    for (const OracleRow& row : DesignRows(Table, "bil")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        const TSample fs = TSample(in.Next());
        TZpkRow r;
        ReadZpk(in, r);
        const std::vector<TComplexD> x = NextComplexes(in), h = NextComplexes(in);
        TStateSpace s;
        Cascade(r, s);
        SsBilinear(s.a, s.b, s.c, fs, s.d);
        ExpectResponses(x, h, Widened(1e-8), "ss", [&](TComplexD v) { return s.At(v); });
        ZpkBilinear(r.z, r.p, r.k, true, fs);
        // The zeros at -1 of the single build make deep notches near Nyquist only to their rounding.
        ExpectResponses(
            x, h, Widened(1e-8), "zpk", [&](TComplexD v) { return ZpkAt(ValuesD(r.z), ValuesD(r.p), r.k, v); },
            TPrecisionTraits::Single);
    }
}

// The digital substitutions against their formula |H(M(x))|/|H(M(V))|.
TEST(SystemsSweep, DigitalTransformsFollowTheirSubstitution) {
    for (const OracleRow& row : DesignRows(Table, "dlp")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        const std::string kind = row.words.at(1);
        const double fp = in.Next(), f1 = in.Next(), f2 = in.Next();
        TZpkRow r;
        ReadZpk(in, r);
        const std::vector<TComplexD> x = NextComplexes(in);
        const std::vector<double> mag = NextReals(in);
        const TSample bw = TSample(f2 - f1), wo = TSample(std::sqrt(f1 * f2));
        if (kind == "lp") ZpkDigitalLpToLp(r.z, r.p, r.k, TSample(fp), TSample(f1));
        else if (kind == "hp") ZpkDigitalLpToHp(r.z, r.p, r.k, TSample(fp), TSample(f1));
        else if (kind == "bp") ZpkDigitalLpToBp(r.z, r.p, r.k, TSample(fp), bw, wo);
        else ZpkDigitalLpToBs(r.z, r.p, r.k, TSample(fp), bw, wo);
        const double tol = Widened(1e-7);
        for (size_t i = 0; i < x.size(); ++i) {
            const double got = std::abs(ZpkAt(ValuesD(r.z), ValuesD(r.p), r.k, x[i]));
            EXPECT_LE(std::fabs(got - mag[i]), tol * std::max(mag[i], 1e-6)) << "|H| at " << x[i];
        }
    }
}

// Scaling the input or the output of a system scales its gain and keeps its zeros, however
// small or large the factor: the rank decisions do not mistake a small gain for none.
TEST(StateSpaceZeros, ScalingTheInputOrOutputKeepsTheZeros) {
    struct TCase {
        std::vector<double> num, den, zeros;
    };
    const TCase cases[] = {
        {{1, 2, 3}, {1, 4, 5}, {}},        // as many zeros as states
        {{0, 0, 1, 3}, {1, 4, 5, 6}, {-3}},  // relative degree 2
        {{0, 2}, {1, 0.5}, {}},              // no zeros
    };
    const double big = TPrecisionTraits::Single ? 1e9 : 1e20;
    for (const TCase& t : cases) {
        TVec num, den, b, c, z, z0;
        TRix a;
        TSample d = 0, k = 0, k0 = 0;
        SetReals(num, t.num);
        SetReals(den, t.den);
        TfToSs(num, den, a, b, c, d);
        SsZeros(z0, k0, a, d, c, b);
        ASSERT_EQ(z0.Length(), t.num.front() != 0 ? int(t.den.size()) - 1 : int(t.zeros.size()));
        if (!t.zeros.empty()) ExpectSameRoots(ValuesD(z0), {t.zeros[0]}, 10 * DesignTol);
        for (const double f : {1 / big, big})
            for (const bool input : {true, false}) {
                SCOPED_TRACE(std::to_string(f) + (input ? " input" : " output"));
                TVec bs, cs;
                bs.Copy(b);
                cs.Copy(c);
                for (int i = 0; i < bs.Length(); ++i) (input ? bs : cs).Values()[i] *= TSample(f);
                SsZeros(z, k, a, TSample(d * f), cs, bs);
                ExpectSameRoots(ValuesD(z), ValuesD(z0), 10 * DesignTol);
                ExpectRelative(double(k) / f, double(k0), 10 * DesignTol, "K");
            }
    }
}

// Modes that the input does not reach are zeros as well as poles: with B = 0 the response
// is D alone.
TEST(StateSpaceZeros, UnreachedModesAreZeros) {
    TVec num, den, b, c, z, p;
    TRix a;
    TSample d = 0, k = 0;
    SetReals(num, {1, 2, 3});
    SetReals(den, {1, 4, 5});
    TfToSs(num, den, a, b, c, d);
    SetReals(b, {0, 0});
    SsToZpk(a, b, c, 2, z, p, k);
    ExpectSameRoots(ValuesD(z), ValuesD(p), 10 * DesignTol);
    EXPECT_NEAR(k, 2, DesignTol);
}

}  // namespace test_systems_sweep
}  // namespace
