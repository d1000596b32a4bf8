// Trigonometric and hyperbolic members with their reciprocals and inverses, against
// numpy and mpmath (tools/numeric/vector/powers_trig_rounding_reference.py) on real and complex data and on the
// branch cuts; the complex members' compositions of whole-vector steps against mpmath
// (tools/numeric/vector/trig_composition_reference.py); large arguments of the complex
// quotients; ArcTan2, SinCos, SinhCosh;
// conjugation and multiplication by i; their checks; the vector kernels against the C
// library and the complex scalar functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/controller.h"
#include "numeric/math/cplx_math.h"
#include "numeric/kernels/vmath_trig.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/math/scalar_math.h"
#include "numeric/vector/vec.h"
#include "tests/support/powers_trig_rounding_reference.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_trig {

using namespace powers_trig_rounding;

namespace {

struct TMember {
    TFourForms Forms;
    bool Inverse;  // has rows on the branch cuts
};

#define MEMBER(Name, Inverse) TMember{FOUR_FORMS(Name), Inverse}

const std::vector<TMember>& Members() {
    static const std::vector<TMember> members = {
        MEMBER(Sin, false),     MEMBER(Cos, false),     MEMBER(Tan, false),     MEMBER(Cot, false),
        MEMBER(Sec, false),     MEMBER(Csc, false),     MEMBER(ArcSin, true),   MEMBER(ArcCos, true),
        MEMBER(ArcTan, true),   MEMBER(ArcCot, true),   MEMBER(ArcSec, true),   MEMBER(ArcCsc, true),
        MEMBER(Sinh, false),    MEMBER(Cosh, false),    MEMBER(Tanh, false),    MEMBER(Coth, false),
        MEMBER(Sech, false),    MEMBER(Csch, false),    MEMBER(ArcSinh, true),  MEMBER(ArcCosh, true),
        MEMBER(ArcTanh, true),  MEMBER(ArcCoth, true),  MEMBER(ArcSech, true),  MEMBER(ArcCsch, true),
    };
    return members;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Against the table

TEST(TrigOracle, EveryMemberInItsFourFormsOnRealAndComplexData) {
    const int poolInUse = Controller().Pool(0).Vec->CacheUsed();
    for (const TMember& m : Members()) {
        std::vector<std::string> kinds = {"r", "c"};
        if (m.Inverse) kinds.push_back("cut");
        for (const std::string& kind : kinds) {
            const TRef& input = Ref("input " + kind);
            const TRef& expected = Ref(m.Forms.Name + " " + kind);
            const std::string what = m.Forms.Name + " " + kind;
            TVec x;
            Fill(x, input);
            RunFourForms(m.Forms, x, what, [&](const TKorvane& got, int offset, const std::string& form) {
                ExpectRef(got, expected, offset, form);
            });
        }
    }
    EXPECT_EQ(Controller().Pool(0).Vec->CacheUsed(), poolInUse) << "temporaries not returned";
}

TEST(TrigOracle, ArcTan2OfTwoVectors) {
    TVec y, x, self;
    Fill(y, Ref("input atan2_y"));
    Fill(x, Ref("input atan2_x"));
    self.ArcTan2(y, x);
    ExpectRef(self, Ref("ArcTan2 r"), 0, "ArcTan2");
    // The range form, from offsets of both sources into Self's second element on.
    TVec yp, xp;
    Fill(yp, Ref("input atan2_y"), 1, 0);
    Fill(xp, Ref("input atan2_x"), 3, 0);
    self.Size(x.Length() + 1);
    self.Values()[0] = 5;
    self.ArcTan2(yp, xp, 1, 3, 1, -1);
    ExpectRef(self, Ref("ArcTan2 r"), 1, "ArcTan2 range");
    EXPECT_EQ(self.Values()[0], 5);
}

// ---------------------------------------------------------------------------------
// Large arguments of the complex quotients: ±i and ±1 instead of NaN

TEST(TrigValues, TangentsOfLargeArgumentsReachTheirLimits) {
    TVec z;
    Set(z, {TCplx(0.5, 1000), TCplx(-2, -1000), TCplx(0, 20000), TCplx(3, 50)});
    TVec t;
    t.Tan(z);
    EXPECT_TRUE(t.CValues()[0] == TCplx(0, 1));
    EXPECT_TRUE(t.CValues()[1] == TCplx(0, -1));
    EXPECT_TRUE(t.CValues()[2] == TCplx(0, 1));
    EXPECT_EQ(t.CValues()[3].Im, 1);
    t.Cot(z);
    EXPECT_TRUE(t.CValues()[0] == TCplx(0, -1));
    EXPECT_TRUE(t.CValues()[1] == TCplx(0, 1));

    TVec w;
    Set(w, {TCplx(1000, 0.5), TCplx(-1000, 2), TCplx(20000, 0), TCplx(-710, -1)});
    t.Tanh(w);
    EXPECT_TRUE(t.CValues()[0] == TCplx(1, 0));
    EXPECT_TRUE(t.CValues()[1] == TCplx(-1, 0));
    EXPECT_TRUE(t.CValues()[2] == TCplx(1, 0));
    EXPECT_TRUE(t.CValues()[3] == TCplx(-1, 0));
    t.Coth(w);
    EXPECT_TRUE(t.CValues()[0] == TCplx(1, 0));
    EXPECT_TRUE(t.CValues()[1] == TCplx(-1, 0));

    // The reciprocal members vanish instead of becoming NaN; the growing functions keep
    // their exact zero parts.
    TVec s;
    s.Sec(z);
    EXPECT_TRUE(s.CValues()[0] == TCplx(0, 0));
    s.Csch(w);
    EXPECT_TRUE(s.CValues()[0] == TCplx(0, 0));
    TVec axis;
    Set(axis, {TCplx(0, 800)});
    s.Sin(axis);
    EXPECT_TRUE(s.CValues()[0] == TCplx(0, INF));
    s.Cos(axis);
    EXPECT_EQ(s.CValues()[0].Re, INF);
    EXPECT_EQ(s.CValues()[0].Im, 0);
}

TEST(TrigValues, ComplexKernelsAgreeWithTheScalarFunctions) {
    // The guarded scalar forms of numeric/math/cplx_math.h over a wide spread of arguments,
    // including the region where the plain quotient overflows.
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> part(-8, 8), big(-3000, 3000);
    const int n = 600;
    std::vector<TCplx> z(n), got(n);
    for (int i = 0; i < n; ++i) {
        const bool large = i % 3 == 0;
        z[i] = TCplx(static_cast<TSample>(part(gen)), static_cast<TSample>(large ? big(gen) : part(gen)));
    }
    struct TPair {
        const char* Name;
        kernels::Status (*Kernel)(const TCplx*, TCplx*, int);
        TCplx (*Scalar)(const TCplx&);
        bool SwapParts;  // the hyperbolic function grows with the real part
    };
    const TPair pairs[] = {
        {"Tan", kernels::Tan, ::Tan, false},     {"Cot", kernels::Cot, ::Cot, false},
        {"Tanh", kernels::Tanh, ::Tanh, true},   {"Coth", kernels::Coth, ::Coth, true},
        {"Sin", kernels::Sin, ::Sin, false},     {"Cosh", kernels::Cosh, ::Cosh, true},
        {"Sec", kernels::Sec, ::Sec, false},     {"Csch", kernels::Csch, ::Csch, true},
        {"ArcSin", kernels::ArcSin, ::ArcSin, false}, {"ArcTan", kernels::ArcTan, ::ArcTan, false},
        {"ArcSinh", kernels::ArcSinh, ::ArcSinh, false}, {"ArcTanh", kernels::ArcTanh, ::ArcTanh, false},
    };
    for (const TPair& p : pairs) {
        std::vector<TCplx> args = z;
        if (p.SwapParts)
            for (TCplx& a : args) a = TCplx(a.Im, a.Re);
        ASSERT_EQ(p.Kernel(args.data(), got.data(), n), kernels::StsNoErr);
        for (int i = 0; i < n; ++i) {
            const TCplx want = p.Scalar(args[i]);
            ASSERT_TRUE(CplxClose(got[i], want.Re, want.Im, 4 * TPrecisionTraits::Tolerance))
                << p.Name << "(" << args[i].Re << ", " << args[i].Im << "): got (" << got[i].Re << ", " << got[i].Im
                << "), scalar (" << want.Re << ", " << want.Im << ")";
        }
    }
}

// The compositions of the complex Sin, Cos, Tan, Cot, Sec, Csc and their hyperbolic twins,
// built step by step from the real members: sin and cos of the one part a, the sinh/cosh
// step of the other part b (E = Exp(b), R = Inv(E), sinh = (E − R)·0.5, cosh = (E + R)·0.5)
// and their products; for the tangents the steps of 2a and 2b and (sin 2a, sinh 2b)·Inv(d),
// d = cos 2a + cosh 2b; for Cot, Sec, Csc, Coth, Sech and Csch then the complex Inv. The
// circular members take a = x, b = y, the hyperbolic ones a = y, b = x.
namespace {
struct TComposition { const char* Name; const char* Base; bool Hyperbolic, Reciprocal; };
const TComposition Compositions[] = {
    {"Sin", "Sin", false, false},   {"Cos", "Cos", false, false},   {"Tan", "Tan", false, false},
    {"Cot", "Tan", false, true},    {"Sec", "Cos", false, true},    {"Csc", "Sin", false, true},
    {"Sinh", "Sinh", true, false},  {"Cosh", "Cosh", true, false},  {"Tanh", "Tanh", true, false},
    {"Coth", "Tanh", true, true},   {"Sech", "Cosh", true, true},   {"Csch", "Sinh", true, true},
};
TKorvane& (TKorvane::*MemberOf(const std::string& Name))(const TKorvane&) {
    static const std::pair<const char*, TKorvane& (TKorvane::*)(const TKorvane&)> members[] = {
        {"Sin", &TKorvane::Sin},   {"Cos", &TKorvane::Cos},   {"Tan", &TKorvane::Tan},   {"Cot", &TKorvane::Cot},
        {"Sec", &TKorvane::Sec},   {"Csc", &TKorvane::Csc},   {"Sinh", &TKorvane::Sinh}, {"Cosh", &TKorvane::Cosh},
        {"Tanh", &TKorvane::Tanh}, {"Coth", &TKorvane::Coth}, {"Sech", &TKorvane::Sech}, {"Csch", &TKorvane::Csch}};
    for (const auto& m : members)
        if (Name == m.first) return m.second;
    return nullptr;
}

std::vector<TCplx> Composed(const TComposition& m, const TVec& z) {
    const int n = z.Length();
    const std::string base = m.Base;
    const bool doubled = base == "Tan" || base == "Tanh";
    TVec x, y, a, b, s, c, e, r, d, inv;
    x.RealPart(z);
    y.ImagPart(z);
    a.Copy(m.Hyperbolic ? y : x);
    b.Copy(m.Hyperbolic ? x : y);
    if (doubled)
        for (int i = 0; i < n; ++i) a.Values()[i] *= 2, b.Values()[i] *= 2;
    s.Sin(a);
    c.Cos(a);
    e.Exp(b);
    r.Inv(e);
    std::vector<TSample> sh(n), ch(n);
    for (int i = 0; i < n; ++i) {
        sh[i] = (e.Values()[i] - r.Values()[i]) * TSample(0.5);
        ch[i] = (e.Values()[i] + r.Values()[i]) * TSample(0.5);
    }
    d.Size(n);
    for (int i = 0; i < n; ++i) d.Values()[i] = c.Values()[i] + ch[i];
    inv.Inv(d);
    TVec out;
    out.Size(n, true);
    for (int i = 0; i < n; ++i) {
        const TSample S = s.Values()[i], C = c.Values()[i], Q = inv.Values()[i];
        TCplx v;
        if (base == "Sin") v = TCplx(S * ch[i], C * sh[i]);
        if (base == "Cos") v = TCplx(C * ch[i], -S * sh[i]);
        if (base == "Sinh") v = TCplx(sh[i] * C, ch[i] * S);
        if (base == "Cosh") v = TCplx(ch[i] * C, sh[i] * S);
        if (base == "Tan") v = TCplx(S * Q, sh[i] * Q);
        if (base == "Tanh") v = TCplx(sh[i] * Q, S * Q);
        out.CValues()[i] = v;
    }
    if (m.Reciprocal) out.Inv();
    return std::vector<TCplx>(out.CValues(), out.CValues() + n);
}

// Units in the last place of the sample type between a and b (+0 and −0 are 0 apart).
double UlpsApart(TSample a, TSample b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return INF;
    if (a == b) return 0;
    const TSample m = std::max(std::fabs(a), std::fabs(b));
    const TSample unit = m < std::numeric_limits<TSample>::min()
                             ? std::numeric_limits<TSample>::denorm_min()
                             : std::nextafter(m, TSample(INF)) - m;
    return std::fabs(double(a) - double(b)) / double(unit);
}
bool WithinUlps(const TCplx& a, const TCplx& b, double Ulps) {
    return UlpsApart(a.Re, b.Re) <= Ulps && UlpsApart(a.Im, b.Im) <= Ulps;
}
bool Same(const TCplx& a, const TCplx& b) { return a.Re == b.Re && a.Im == b.Im; }
}  // namespace

// Away from overflow and small |b| the complex Sin, Cos, Sinh and Cosh are the composition
// of the real members' steps; where the composition loses more than a few units in the
// last place (the sinh/cosh step cancels for small |b|) they keep the products of the real
// members' values sin x·cosh y + i·cos x·sinh y, cos x·cosh y − i·sin x·sinh y,
// sinh x·cos y + i·cosh x·sin y, cosh x·cos y + i·sinh x·sin y.
TEST(TrigValues, ComplexPartsAreTheCompositionOrTheProductsOfTheRealMembers) {
    std::mt19937 gen(9);
    std::uniform_real_distribution<double> part(-6, 6);
    const int n = 500;
    TVec z, x, y, sx, cx, shx, chx, sy, cy, shy, chy, got;
    z.Size(n, true);
    for (int i = 0; i < n; ++i) z.CValues()[i] = TCplx(static_cast<TSample>(part(gen)), static_cast<TSample>(part(gen)));
    x.RealPart(z);
    y.ImagPart(z);
    sx.Sin(x), cx.Cos(x), shx.Sinh(x), chx.Cosh(x);
    sy.Sin(y), cy.Cos(y), shy.Sinh(y), chy.Cosh(y);
    const TSample* v[] = {sx.Values(), cx.Values(), shx.Values(), chx.Values(),
                          sy.Values(), cy.Values(), shy.Values(), chy.Values()};
    enum { SX, CX, SHX, CHX, SY, CY, SHY, CHY };
    const struct {
        int Composition;  // in Compositions
        int Re1, Re2, Im1, Im2;
        bool NegateIm;
    } members[] = {{0, SX, CHY, CX, SHY, false}, {1, CX, CHY, SX, SHY, true},
                   {6, SHX, CY, CHX, SY, false}, {7, CHX, CY, SHX, SY, false}};
    for (const auto& m : members) {
        const TComposition& c = Compositions[m.Composition];
        (got.*MemberOf(c.Name))(z);
        const std::vector<TCplx> composed = Composed(c, z);
        int differ = 0, fromComposition = 0;
        for (int i = 0; i < n; ++i) {
            const TSample im = v[m.Im1][i] * v[m.Im2][i];
            const TCplx product(v[m.Re1][i] * v[m.Re2][i], m.NegateIm ? -im : im);
            const TCplx& comp = composed[i];
            const bool keeps = WithinUlps(comp, product, 4);
            fromComposition += keeps && !Same(comp, product);
            differ += !Same(got.CValues()[i], keeps ? comp : product);
        }
        EXPECT_EQ(differ, 0) << c.Name;
        EXPECT_GT(fromComposition, n / 10) << c.Name << ": the composition's own last bits are not seen";
    }
}

// Against mpmath (tools/numeric/vector/trig_composition_reference.py): where the
// composition of the steps is within a unit in the last place of the value, the member
// gives the composition's value to the bit (unless its guarded formula lies more than four
// units from it); where it loses its digits (small |b|: the
// sinh/cosh step cancels; large |b|: it overflows and INF·0 gives NaN parts; next to the
// poles of Tan and Cot) the member still gives the value within a few units.
namespace {
struct TrigCompositionCase { const char* Name; double X, Y, Re, Im; int ComposedUlps; bool DoubleOnly; };
#include "tests/data/numeric/vector/trig_composition_reference.inc"
}  // namespace

// Checks one row: the member's value against the composition's (comp) and mpmath's.
// Counts the rows where the member gives the composition's value and where the
// composition has lost its digits.
void CheckCompositionRow(const TrigCompositionCase& row, const TCplx& g, const TCplx& comp, int& exact, int& guarded) {
    const TCplx want(static_cast<TSample>(row.Re), static_cast<TSample>(row.Im));
    const std::string where = std::string(row.Name) + "(" + std::to_string(row.X) + ", " + std::to_string(row.Y) + ")";
    if (WithinUlps(comp, want, 1)) {
        // The composition's value, or (where the guarded formula itself strays more than
        // four units from the composition) a value still within a few units.
        exact += Same(g, comp);
        EXPECT_TRUE(Same(g, comp) || (!WithinUlps(g, comp, 4) && WithinUlps(g, want, 8)))
            << where << ": got (" << g.Re << ", " << g.Im << "), composition (" << comp.Re << ", " << comp.Im << ")";
    } else if (!WithinUlps(comp, want, 64)) {
        ++guarded;
        EXPECT_TRUE(WithinUlps(g, want, 8))
            << where << ": got (" << g.Re << ", " << g.Im << "), want (" << want.Re << ", " << want.Im << ")";
    }
}
bool RowHolds(const TrigCompositionCase& row) {
    if (row.DoubleOnly && TPrecisionTraits::Single) return false;
    return std::isfinite(static_cast<TSample>(row.Re)) && std::isfinite(static_cast<TSample>(row.Im));
}

TEST(TrigValues, ComplexCompositionsKeepTheirValueWhereTheyKeepTheirDigits) {
    int exact = 0, guarded = 0;
    for (const TComposition& m : Compositions) {
        for (const TrigCompositionCase& row : TrigCompositionReference) {
            if (std::string(row.Name) != m.Name || !RowHolds(row)) continue;
            TVec z, got;
            Set(z, {TCplx(static_cast<TSample>(row.X), static_cast<TSample>(row.Y))});
            (got.*MemberOf(m.Name))(z);
            CheckCompositionRow(row, got.CValues()[0], Composed(m, z)[0], exact, guarded);
        }
    }
    EXPECT_GT(exact, 100);
    EXPECT_GT(guarded, 20);
}

// The inverse members' compositions, from the members' steps: ArcSin's (the real parts
// doubled, the power spectrum plus 1, A = √(P + T)·0.5, B = √(P − T)·0.5, α = A + B,
// β = arcsin(A − B), ln(α + √(α·α − 1)) times the signum of y − i·x) and ArcTan's
// (0.5·atan2(2x, 1 − p), 0.25·ln((1 + p + 2y)/(1 + p − 2y))), after i·z, the complex Inv
// or both, and followed by π/2 − w, i·w or −i·w.
namespace {
struct TArcComposition { const char* Name; bool Tan, Reciprocal, TimesI, HalfPiLess, ThenI, ThenMinusI; };
const TArcComposition ArcCompositions[] = {
    {"ArcSin", false, false, false, false, false, false}, {"ArcCos", false, false, false, true, false, false},
    {"ArcTan", true, false, false, false, false, false},  {"ArcCot", true, true, false, false, false, false},
    {"ArcSec", false, true, false, true, false, false},   {"ArcCsc", false, true, false, false, false, false},
    {"ArcSinh", false, false, true, false, false, true},  {"ArcCosh", false, false, false, true, true, false},
    {"ArcTanh", true, false, true, false, false, true},   {"ArcCoth", true, true, true, false, false, true},
    {"ArcSech", false, true, false, true, true, false},   {"ArcCsch", false, true, true, false, false, true},
};
TKorvane& (TKorvane::*ArcMemberOf(const std::string& Name))(const TKorvane&) {
    static const std::pair<const char*, TKorvane& (TKorvane::*)(const TKorvane&)> members[] = {
        {"ArcSin", &TKorvane::ArcSin},   {"ArcCos", &TKorvane::ArcCos},   {"ArcTan", &TKorvane::ArcTan},
        {"ArcCot", &TKorvane::ArcCot},   {"ArcSec", &TKorvane::ArcSec},   {"ArcCsc", &TKorvane::ArcCsc},
        {"ArcSinh", &TKorvane::ArcSinh}, {"ArcCosh", &TKorvane::ArcCosh}, {"ArcTanh", &TKorvane::ArcTanh},
        {"ArcCoth", &TKorvane::ArcCoth}, {"ArcSech", &TKorvane::ArcSech}, {"ArcCsch", &TKorvane::ArcCsch}};
    for (const auto& m : members)
        if (Name == m.first) return m.second;
    return nullptr;
}
TCplx ArcComposed(const TArcComposition& m, const TVec& z) {
    TVec w, p, x, y, a, b, c, re, q;
    w.Copy(z);
    if (m.Reciprocal) w.Inv();
    if (m.TimesI) w.MulI();
    x.RealPart(w);
    y.ImagPart(w);
    p.PowerSpectrum(w);
    const int n = w.Length();
    TVec out;
    out.Size(n, true);
    if (m.Tan) {
        TVec u, v, x2;
        u.Size(n), v.Size(n), x2.Size(n), q.Size(n);
        for (int i = 0; i < n; ++i) {
            u.Values()[i] = p.Values()[i] + 1, v.Values()[i] = 1 - p.Values()[i];
            x2.Values()[i] = x.Values()[i] * 2;
        }
        re.ArcTan2(x2, v);
        for (int i = 0; i < n; ++i) {
            const TSample y2 = y.Values()[i] * 2;
            q.Values()[i] = (u.Values()[i] + y2) / (u.Values()[i] - y2);
        }
        q.Ln();
        for (int i = 0; i < n; ++i)
            out.CValues()[i] = TCplx(TSample(0.5) * re.Values()[i], TSample(0.25) * q.Values()[i]);
    } else {
        TVec W;
        W.Copy(w);
        W.FlipConj();  // y − i·x
        a.Size(n), b.Size(n);
        for (int i = 0; i < n; ++i) {
            const TSample t = x.Values()[i] * 2, P = p.Values()[i] + 1;
            a.Values()[i] = P + t, b.Values()[i] = P - t;
        }
        a.Sqrt();
        b.Sqrt();
        TVec alpha, beta;
        alpha.Size(n), beta.Size(n);
        for (int i = 0; i < n; ++i) {
            const TSample A = TSample(0.5) * a.Values()[i], B = TSample(0.5) * b.Values()[i];
            alpha.Values()[i] = A + B, beta.Values()[i] = A - B;
        }
        beta.ArcSin();
        c.Copy(alpha);
        for (int i = 0; i < n; ++i) {
            TSample& v = alpha.Values()[i];
            v = v * v;
            v = v - 1;
        }
        alpha.Sqrt();
        for (int i = 0; i < n; ++i) alpha.Values()[i] += c.Values()[i];
        alpha.Ln();
        alpha.SgnMul(W);
        for (int i = 0; i < n; ++i) out.CValues()[i] = TCplx(beta.Values()[i], alpha.Values()[i]);
    }
    TCplx v = out.CValues()[0];
    if (m.HalfPiLess) v = TCplx(TSample(HalfPi) - v.Re, TSample(0) - v.Im);
    if (m.ThenI) v = TCplx(-v.Im, v.Re);
    if (m.ThenMinusI) v = TCplx(v.Im, -v.Re);
    return v;
}
}  // namespace

TEST(TrigValues, ComplexInverseCompositionsKeepTheirValueWhereTheyKeepTheirDigits) {
    int exact = 0, guarded = 0;
    for (const TArcComposition& m : ArcCompositions) {
        for (const TrigCompositionCase& row : TrigCompositionReference) {
            if (std::string(row.Name) != m.Name || !RowHolds(row)) continue;
            TVec z, got;
            Set(z, {TCplx(static_cast<TSample>(row.X), static_cast<TSample>(row.Y))});
            (got.*ArcMemberOf(m.Name))(z);
            CheckCompositionRow(row, got.CValues()[0], ArcComposed(m, z), exact, guarded);
        }
    }
    EXPECT_GT(exact, 60);
    EXPECT_GT(guarded, 60);
}

// ---------------------------------------------------------------------------------
// Values named by the members' descriptions

TEST(TrigValues, CasesOfTheMembers) {
    const double tol = 4 * TPrecisionTraits::Epsilon;
    TVec i1;
    Set(i1, {TCplx(0, 1)});
    TVec r;
    r.Sin(i1);
    EXPECT_EQ(r.CValues()[0].Re, 0);
    EXPECT_NEAR(r.CValues()[0].Im, 1.1752011936438014, tol);
    r.Cos(i1);
    EXPECT_NEAR(r.CValues()[0].Re, 1.5430806348152437, 2 * tol);
    EXPECT_EQ(r.CValues()[0].Im, 0);

    // On the cut the imaginary part takes the sign of 0 − 2i: negative.
    TVec two;
    Set(two, {TCplx(2, 0)});
    r.ArcSin(two);
    EXPECT_NEAR(r.CValues()[0].Re, HalfPi, tol);
    EXPECT_NEAR(r.CValues()[0].Im, -1.3169578969248166, 2 * tol);
    r.ArcCos(two);
    EXPECT_NEAR(r.CValues()[0].Re, 0, tol);
    EXPECT_NEAR(r.CValues()[0].Im, 1.3169578969248166, 2 * tol);
    TVec real2;
    Set(real2, {2, -1, 0.5});
    r.ArcCos(real2);
    EXPECT_FALSE(r.Complex());
    EXPECT_TRUE(std::isnan(r.Values()[0]));
    EXPECT_NEAR(r.Values()[1], Pi, tol);
    r.ArcCosh(real2);
    EXPECT_NEAR(r.Values()[0], 1.3169578969248166, 2 * tol);
    EXPECT_TRUE(std::isnan(r.Values()[2]));
    r.ArcTanh(real2);
    EXPECT_TRUE(std::isnan(r.Values()[0]));
    EXPECT_EQ(r.Values()[1], -INF);

    TVec quarter;
    Set(quarter, {Pi / 4, 0});
    r.Cot(quarter);
    EXPECT_NEAR(r.Values()[0], 1, tol);
    EXPECT_EQ(r.Values()[1], INF);
    r.Csc(quarter);
    EXPECT_EQ(r.Values()[1], INF);
}

TEST(TrigValues, ArcTan2SizesLikeAMatrixY) {
    TVec y, x;
    Set(y, {1, -1});
    Set(x, {-1, -1});
    TVec self;
    self.ArcTan2(y, x);
    EXPECT_NEAR(self.Values()[0], 3 * Pi / 4, 4 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(self.Values()[1], -3 * Pi / 4, 4 * TPrecisionTraits::Epsilon);

    TRix ym, out;
    ym.Size(1, 2);
    ym.Values()[0] = 1, ym.Values()[1] = -1;
    out.ArcTan2(ym, x);
    EXPECT_EQ(out.Rows(), 1);
    EXPECT_EQ(out.Cols(), 2);
    TVec v;
    v.ArcTan2(x, ym);  // a vector Y: Self sized like X, a matrix (a vector takes its length)
    EXPECT_EQ(v.Length(), 2);
}

TEST(TrigValues, SinCosAndSinhCosh) {
    TVec self;
    Set(self, {0, 800, -1.5});
    TVec a, b;
    self.SinhCosh(a, b);
    EXPECT_EQ(a.Values()[0], 0);
    EXPECT_EQ(a.Values()[1], INF);
    EXPECT_EQ(b.Values()[0], 1);
    EXPECT_EQ(b.Values()[1], INF);
    EXPECT_NEAR(a.Values()[2], std::sinh(-1.5), 4 * TPrecisionTraits::Epsilon * 3);
    EXPECT_NEAR(b.Values()[2], std::cosh(-1.5), 4 * TPrecisionTraits::Epsilon * 3);

    self.SinCos(a, b);
    EXPECT_EQ(a.Values()[0], 0);
    EXPECT_EQ(b.Values()[0], 1);
    EXPECT_NEAR(a.Values()[2], std::sin(-1.5), 4 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(b.Values()[2], std::cos(-1.5), 4 * TPrecisionTraits::Epsilon);

    // Ranges: Self[1..2] into a[0..1] and b[2..3]; nothing is resized.
    a.Size(2);
    b.Size(4);
    b.SetZero();
    self.SinhCosh(a, b, 0, 2, 1, 2);
    EXPECT_EQ(a.Values()[0], INF);
    EXPECT_EQ(b.Values()[1], 0);
    EXPECT_EQ(b.Values()[2], INF);
    EXPECT_NEAR(b.Values()[3], std::cosh(-1.5), 12 * TPrecisionTraits::Epsilon);
    self.SinCos(a, b, 1, 0, 2, -1);
    EXPECT_NEAR(a.Values()[1], std::sin(-1.5), 4 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(b.Values()[0], std::cos(-1.5), 4 * TPrecisionTraits::Epsilon);
    EXPECT_EQ(b.Length(), 4);
}

// ArcSec, ArcCsc, ArcCoth, ArcSech and ArcCsch of real data are the inverse function of
// the reciprocal (as Inv then ArcCos, ArcSin, ArcTanh, ArcCosh, ArcSinh give them), except
// next to |x| = 1 (1 < |x| < 1.25 for ArcSec and ArcCoth, 1 < |x| < 1.09 for ArcCsc,
// 0.75 < x < 1 for ArcSech) where the rounded reciprocal costs them more than 4 units in the
// last place, and at subnormal x, where 1/x overflows
// (tools/numeric/vector/reciprocal_inverse_reference.py).
namespace {
struct ReciprocalInverseCase { const char* Name; double X, Value; bool DoubleOnly; };
#include "tests/data/numeric/vector/reciprocal_inverse_reference.inc"

using TMemberOf = TKorvane& (TKorvane::*)();
struct TReciprocalInverse { const char* Name; TMemberOf Member, Inverse; double Lo, Hi; };
const TReciprocalInverse ReciprocalInverses[] = {
    {"ArcSec", &TKorvane::ArcSec, &TKorvane::ArcCos, 1.25, 1e30},
    {"ArcCsc", &TKorvane::ArcCsc, &TKorvane::ArcSin, 1.09, 1e30},
    {"ArcCoth", &TKorvane::ArcCoth, &TKorvane::ArcTanh, 1.25, 1e30},
    {"ArcSech", &TKorvane::ArcSech, &TKorvane::ArcCosh, 1e-30, 0.75},
    {"ArcCsch", &TKorvane::ArcCsch, &TKorvane::ArcSinh, 1e-30, 1e30},
};
}  // namespace

TEST(TrigValues, InverseReciprocalsOfRealData) {
    for (const auto& c : ReciprocalInverseReference) {
        if (c.DoubleOnly && TPrecisionTraits::Single) continue;
        const auto* m = std::find_if(std::begin(ReciprocalInverses), std::end(ReciprocalInverses),
                                     [&](const TReciprocalInverse& r) { return std::string(r.Name) == c.Name; });
        ASSERT_NE(m, std::end(ReciprocalInverses)) << c.Name;
        TVec v;
        Set(v, {static_cast<TSample>(c.X)});
        (v.*m->Member)();
        EXPECT_NEAR(v.Values()[0], c.Value, 4 * TPrecisionTraits::Epsilon * std::fabs(c.Value)) << c.Name << "(" << c.X << ")";
    }
    // Elsewhere: exactly the inverse function of the reciprocal, from the edge of the band
    // next to 1 on (a fifth of the values within a factor 1.6 of that edge).
    std::mt19937 gen(11);
    for (const TReciprocalInverse& r : ReciprocalInverses) {
        std::uniform_real_distribution<double> decade(std::log10(r.Lo), std::log10(r.Hi));
        const bool below = std::string(r.Name) == "ArcSech";
        std::uniform_real_distribution<double> edge(below ? r.Hi / 1.6 : r.Lo, below ? r.Hi : 1.6 * r.Lo);
        TVec x, member, composed;
        x.Size(1000);
        for (int i = 0; i < x.Length(); ++i) {
            const TSample a = static_cast<TSample>(i % 5 == 0 ? edge(gen) : std::pow(10.0, decade(gen)));
            x.Values()[i] = std::string(r.Name) != "ArcSech" && (gen() & 1) ? -a : a;
        }
        member.Copy(x);
        (member.*r.Member)();
        composed.Copy(x);
        composed.Inv();
        (composed.*r.Inverse)();
        for (int i = 0; i < x.Length(); ++i)
            ASSERT_EQ(member.Values()[i], composed.Values()[i]) << r.Name << "(" << x.Values()[i] << ")";
    }
}

// Next to |x| = 1 the members are still the inverse function of the reciprocal wherever
// that composition keeps its digits (within a few units in the last place of the value);
// only where the rounded 1/x costs it more do they take the value formed from x. The
// reference is the closed form from x in long double.
TEST(TrigValues, InverseReciprocalsNextToOneKeepTheCompositionWhereItHolds) {
    using LD = long double;
    struct TBand {
        const char* Name;
        TMemberOf Member, Inverse;
        double Lo, Hi;
        bool Signed;
        LD (*Reference)(LD);
    };
    const TBand bands[] = {
        {"ArcSec", &TKorvane::ArcSec, &TKorvane::ArcCos, 1, 1.25, true,
         [](LD x) { const LD a = std::fabs(x); return std::atan2(std::sqrt((a - 1) * (a + 1)), x < 0 ? LD(-1) : LD(1)); }},
        {"ArcCsc", &TKorvane::ArcCsc, &TKorvane::ArcSin, 1, 1.09, true,
         [](LD x) { const LD a = std::fabs(x); return std::atan2(x < 0 ? LD(-1) : LD(1), std::sqrt((a - 1) * (a + 1))); }},
        {"ArcCoth", &TKorvane::ArcCoth, &TKorvane::ArcTanh, 1, 1.25, true,
         [](LD x) { return std::copysign(LD(0.5) * std::log1p(2 / (std::fabs(x) - 1)), x); }},
        {"ArcSech", &TKorvane::ArcSech, &TKorvane::ArcCosh, 0.75, 1, false,
         [](LD x) { const LD c = 1 - x; return std::log1p((std::sqrt(c * (1 + x)) + c) / x); }},
    };
    std::mt19937 gen(23);
    for (const TBand& b : bands) {
        std::uniform_real_distribution<double> in(b.Lo, b.Hi);
        TVec x, member, composed;
        x.Size(2000);
        for (int i = 0; i < x.Length(); ++i) {
            const TSample a = static_cast<TSample>(in(gen));
            x.Values()[i] = b.Signed && (gen() & 1) ? -a : a;
        }
        member.Copy(x);
        (member.*b.Member)();
        composed.Copy(x);
        composed.Inv();
        (composed.*b.Inverse)();
        int kept = 0, replaced = 0;
        for (int i = 0; i < x.Length(); ++i) {
            const TSample xi = x.Values()[i];
            if (std::fabs(xi) <= 1 && b.Signed) continue;  // rounded onto 1
            const TSample want = static_cast<TSample>(b.Reference(xi));
            const double off = UlpsApart(composed.Values()[i], want);
            if (off <= 2) {
                ++kept;
                EXPECT_EQ(member.Values()[i], composed.Values()[i]) << b.Name << "(" << xi << ")";
            } else if (off > 8) {
                ++replaced;
                EXPECT_LE(UlpsApart(member.Values()[i], want), 3) << b.Name << "(" << xi << ")";
            }
        }
        // Both kinds of element occur in every band.
        EXPECT_GT(kept, 100) << b.Name;
        EXPECT_GT(replaced, 3) << b.Name;
    }
}

// Where 1/x overflows, arsech of a positive x and arcsch of either sign are finite; arsech
// of a negative x, subnormal or not, lies outside its domain and is NaN.
TEST(TrigValues, ArcSechOfNegativeDataIsNaN) {
    const TSample sub = std::numeric_limits<TSample>::denorm_min();
    const TSample small = std::numeric_limits<TSample>::min() / 4;
    TVec x, sech, csch;
    Set(x, {-sub, -small, TSample(-0.75), sub});
    sech.ArcSech(x);
    csch.ArcCsch(x);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isnan(sech.Values()[i])) << x.Values()[i];
        EXPECT_TRUE(std::isfinite(csch.Values()[i]) && csch.Values()[i] < 0) << x.Values()[i];
    }
    EXPECT_TRUE(std::isfinite(sech.Values()[3]) && sech.Values()[3] > 0);
    EXPECT_EQ(csch.Values()[0], -csch.Values()[3]);
}

// The sinh/cosh step: (e^x - 1/e^x)/2 and (e^x + 1/e^x)/2, except a sinh of 0 for a tiny x
// and an infinity where the value is finite.
TEST(TrigValues, SinhCoshFromTheExponential) {
    const bool single = TPrecisionTraits::Single;
    TVec x, sinh, cosh, e, r;
    Set(x, {0.5, -3, 1e-3, 20, -40});
    x.SinhCosh(sinh, cosh);
    e.Exp(x);
    r.Inv(e);
    for (int i = 0; i < x.Length(); ++i) {
        EXPECT_EQ(sinh.Values()[i], (e.Values()[i] - r.Values()[i]) * TSample(0.5)) << x.Values()[i];
        EXPECT_EQ(cosh.Values()[i], (e.Values()[i] + r.Values()[i]) * TSample(0.5)) << x.Values()[i];
    }
    const TSample tiny = single ? TSample(1e-20) : TSample(1e-30);
    const TSample edge = single ? TSample(89) : TSample(710);  // e^x overflows, sinh and cosh do not
    Set(x, {tiny, -tiny, edge, -edge});
    x.SinhCosh(sinh, cosh);
    EXPECT_EQ(sinh.Values()[0], tiny);
    EXPECT_EQ(sinh.Values()[1], -tiny);
    EXPECT_EQ(cosh.Values()[0], 1);
    EXPECT_NEAR(sinh.Values()[2], std::sinh(double(edge)), 4 * TPrecisionTraits::Epsilon * std::sinh(double(edge)));
    EXPECT_NEAR(cosh.Values()[2], std::cosh(double(edge)), 4 * TPrecisionTraits::Epsilon * std::cosh(double(edge)));
    EXPECT_NEAR(sinh.Values()[3], -std::sinh(double(edge)), 4 * TPrecisionTraits::Epsilon * std::sinh(double(edge)));
    EXPECT_NEAR(cosh.Values()[3], std::cosh(double(edge)), 4 * TPrecisionTraits::Epsilon * std::cosh(double(edge)));
}

// Real Sech and Csch are 1/Cosh and 1/Sinh wherever those are finite, right up to their
// overflow; only past it, where the reciprocal would be 0, 2e^-|x| (signed for Csch).
TEST(TrigValues, SechAndCschAreReciprocalsUpToTheOverflow) {
    const double start = TPrecisionTraits::Single ? 88.6 : 709.5;
    TVec x, sech, csch, f, want;
    x.Size(64);
    for (int i = 0; i < 64; ++i) x.Values()[i] = static_cast<TSample>((i % 2 ? -1 : 1) * (start + 0.03 * i));
    sech.Sech(x);
    csch.Csch(x);
    int finite = 0, past = 0;
    for (const bool odd : {false, true}) {
        if (odd)
            f.Sinh(x);
        else
            f.Cosh(x);
        want.Inv(f);
        const TVec& got = odd ? csch : sech;
        for (int i = 0; i < 64; ++i) {
            const TSample v = x.Values()[i];
            if (std::isfinite(f.Values()[i])) {
                ++finite;
                EXPECT_EQ(got.Values()[i], want.Values()[i]) << (odd ? "Csch(" : "Sech(") << v << ")";
            } else {
                ++past;
                const TSample e = 2 * std::exp(-std::fabs(v));
                EXPECT_EQ(got.Values()[i], odd ? std::copysign(e, v) : e) << (odd ? "Csch(" : "Sech(") << v << ")";
                EXPECT_NE(got.Values()[i], 0) << v;
            }
        }
    }
    EXPECT_GT(finite, 20);
    EXPECT_GT(past, 20);
}

// ---------------------------------------------------------------------------------
// Checks

TEST(TrigChecks, MessagesOfEveryMember) {
    for (const TMember& member : Members()) {
        const TFourForms& m = member.Forms;
        SCOPED_TRACE(m.Name);
        TVec self, cplx, shortVec;
        self.Size(4);
        cplx.Size(4, true);
        shortVec.Size(2);
        ExpectRaises<EKorvaneInvalidArgument>([&] { m.From(self, self); }, m.Name + ": X = Self");
        ExpectRaises<EKorvaneInvalidArgument>([&] { m.FromRange(self, cplx, 0, 0, 2); },
                                              m.Name + ": Self.Complex <> X.Complex");
        ExpectRaises<EKorvaneRangeError>([&] { m.FromRange(self, shortVec, 0, 0, -1); },
                                         "X params out of range: xIndex: 0, Len: 4,X.Length: 2");
        ExpectRaises<EKorvaneRangeError>([&] { m.Range(self, 3, 2); },
                                         "Self params out of range: Index: 3, Len: 2,Length: 4");
        EXPECT_FALSE(self.Complex());
    }
    // With the checks off the complex mismatch is not tested (a complex X into complex Self).
    TVec c, d;
    Set(c, {TCplx(0, 1)});
    d.Size(1, true);
    d.SetConditionCheck(false);
    d.Sin(c, 0, 0, 1);
    EXPECT_NEAR(d.CValues()[0].Im, 1.1752011936438014, 4 * TPrecisionTraits::Epsilon);
}

TEST(TrigChecks, ArcTan2SinCosAndSinhCosh) {
    TVec y, x, self, c, shortVec;
    Set(y, {1, 2});
    Set(x, {3, 4});
    Set(shortVec, {1});
    c.Size(2, true);
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.ArcTan2(c, x); }, "TKorvane.ArcTan2: X.Complex or Y.Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.ArcTan2(y, shortVec); }, "TKorvane.ArcTan2: X.Length <> Y.Length");
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.ArcTan2(y, x); }, "TKorvane.ArcTan2: Y = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { x.ArcTan2(y, x); }, "TKorvane.ArcTan2: X = Self");
    self.Size(2);
    ExpectRaises<EKorvaneInvalidArgument>([&] { x.ArcTan2(y, x, 0, 0, 0, 2); },
                                          "Invalid params: X1 or X2 is equal to Self");
    ExpectRaises<EKorvaneRangeError>([&] { self.ArcTan2(y, shortVec, 0, 0, 0, 2); },
                                     "X1 params out of range: Index: 0, Len: 2,Length: 1");
    ExpectRaises<EKorvaneRangeError>([&] { self.ArcTan2(shortVec, x, 0, 0, 0, 2); },
                                     "X2 params out of range: Index: 0, Len: 2,Length: 1");
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.ArcTan2(c, x, 0, 0, 0, 2); },
                                          "TVec.ArcTan2: X.Complex or Y.Complex or Self.Complex");

    TVec a, b;
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.SinCos(c, b); }, "TKorvane.SinCos: Complex = True");
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.SinCos(y, b); }, "TKorvane.SinCos: Sinx = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.SinCos(a, y); }, "TKorvane.SinCos: Cosx = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.SinhCosh(a, b); }, "TKorvane.SinhCosh: Complex = True");
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.SinhCosh(y, b); }, "TKorvane.SinhCosh: SinhX = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.SinhCosh(a, y); }, "TKorvane.SinhCosh: CoshX = Self");
    a.Size(2);
    b.Size(2);
    TVec c2;
    c2.Size(2, true);
    ExpectRaises<EKorvaneInvalidArgument>([&] { c2.SinCos(a, b, 0, 0, 0, 2); }, "TVec.SinCos: Complex = True");
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.SinCos(c2, b, 0, 0, 0, 2); }, "TVec.SinCos: Complex <> SinX.Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.SinCos(a, c2, 0, 0, 0, 2); }, "TVec.SinCos: Complex <> CosX.Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.SinhCosh(c2, b, 0, 0, 0, 2); }, "TVec.SinhCosh: SinhX.Complex = True");
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.SinhCosh(a, c2, 0, 0, 0, 2); }, "TVec.SinhCosh: CoshX.Complex = True");
    ExpectRaises<EKorvaneRangeError>([&] { y.SinCos(a, b, 1, 0, 0, 2); },
                                     "X1 params out of range: Index: 1, Len: 2,Length: 2");
}

// ---------------------------------------------------------------------------------
// Conjugation and multiplication by i

TEST(ConjOracle, FourFormsOnComplexData) {
    const TRef& input = Ref("input c");
    TVec x;
    Fill(x, input);
    x.Resize(8);
    using F = std::function<void(TKorvane&)>;
    using FR = std::function<void(TKorvane&, int, int)>;
    using FX = std::function<void(TKorvane&, const TKorvane&)>;
    using FXR = std::function<void(TKorvane&, const TKorvane&, int, int, int)>;
    struct TOp {
        const char* Name;
        F InPlace;
        FR Range;
        FX From;
        FXR FromRange;
    };
    const TOp ops[] = {
        {"Conj", [](TKorvane& s) { s.Conj(); }, [](TKorvane& s, int i, int n) { s.Conj(i, n); },
         [](TKorvane& s, const TKorvane& v) { s.Conj(v); },
         [](TKorvane& s, const TKorvane& v, int vi, int i, int n) { s.Conj(v, vi, i, n); }},
        {"MulI", [](TKorvane& s) { s.MulI(); }, [](TKorvane& s, int i, int n) { s.MulI(i, n); },
         [](TKorvane& s, const TKorvane& v) { s.MulI(v); },
         [](TKorvane& s, const TKorvane& v, int vi, int i, int n) { s.MulI(v, vi, i, n); }},
        {"Flip", [](TKorvane& s) { s.Flip(); }, [](TKorvane& s, int i, int n) { s.Flip(i, n); },
         [](TKorvane& s, const TKorvane& v) { s.Flip(v); },
         [](TKorvane& s, const TKorvane& v, int vi, int i, int n) { s.Flip(v, vi, i, n); }},
        {"FlipConj", [](TKorvane& s) { s.FlipConj(); }, [](TKorvane& s, int i, int n) { s.FlipConj(i, n); },
         [](TKorvane& s, const TKorvane& v) { s.FlipConj(v); },
         [](TKorvane& s, const TKorvane& v, int vi, int i, int n) { s.FlipConj(v, vi, i, n); }},
    };
    for (const TOp& op : ops) {
        const TRef& expected = Ref(std::string(op.Name) + " c");
        TVec self, padded;
        self.Size(2);
        op.From(self, x);
        ExpectRef(self, expected, 0, std::string(op.Name) + " (X)", 0);
        self.Copy(x);
        op.InPlace(self);
        ExpectRef(self, expected, 0, std::string(op.Name) + " ()", 0);
        Fill(self, expected, 1, 1);
        self.Copy(x, 0, 1, 8);
        op.Range(self, 1, 8);
        ExpectRef(self, expected, 1, std::string(op.Name) + " (Index, Len)", 0);
        ExpectPads(self, 1, 1, op.Name);
        padded.Size(10, true);
        padded.Copy(x, 0, 2, 8);
        self.Size(9, true);
        self.CValues()[0] = TCplx(9, 0);
        op.FromRange(self, padded, 2, 1, -1);
        ExpectRef(self, expected, 1, std::string(op.Name) + " (X, XIndex, Index, Len)", 0);
        ExpectPads(self, 1, 0, op.Name);
    }

    // ConjMul: the cross-spectrum product, whole and over ranges.
    TVec a, b, self;
    Fill(a, input);
    b.Size(8, true);
    b.Copy(a, 8, 0, 8);
    a.Resize(8);
    self.Copy(a);
    self.ConjMul(b);
    ExpectRef(self, Ref("ConjMul cc"), 0, "ConjMul(Vec)");
    self.ConjMul(a, b);
    ExpectRef(self, Ref("ConjMul cc"), 0, "ConjMul(Vec1, Vec2)");
    self.Size(9, true);
    self.ConjMul(a, b, 0, 0, 1, 8);
    ExpectRef(self, Ref("ConjMul cc"), 1, "ConjMul(Vec1, Vec2, ...)");
    self.Copy(a, 0, 1, 8);
    self.ConjMul(b, 0, 1, 8);
    ExpectRef(self, Ref("ConjMul cc"), 1, "ConjMul(Vec, VecIndex, Index, Len)");
}

TEST(ConjValues, RealDataTakePartAsComplexValues) {
    TVec r;
    Set(r, {1, 2});
    r.Conj();
    EXPECT_FALSE(r.Complex());
    TVec copy;
    copy.Conj(r);
    EXPECT_FALSE(copy.Complex());
    EXPECT_EQ(copy.Values()[1], 2);

    r.MulI();
    ASSERT_TRUE(r.Complex());
    EXPECT_TRUE(r.CValues()[0] == TCplx(0, 1));
    EXPECT_TRUE(r.CValues()[1] == TCplx(0, 2));
    TVec c;
    Set(c, {TCplx(1, 2)});
    c.MulI();
    EXPECT_TRUE(c.CValues()[0] == TCplx(-2, 1));

    TVec f;
    Set(f, {TCplx(3, 4)});
    f.Flip();
    EXPECT_TRUE(f.CValues()[0] == TCplx(4, 3));
    Set(f, {TCplx(3, 4)});
    f.FlipConj();
    EXPECT_TRUE(f.CValues()[0] == TCplx(4, -3));
    TVec five;
    Set(five, {5});
    five.FlipConj();
    EXPECT_TRUE(five.CValues()[0] == TCplx(0, -5));

    // A real range turns the whole of Self complex; the rest keeps its values.
    TVec three;
    Set(three, {1, 2, 3});
    three.MulI(1, 1);
    ASSERT_TRUE(three.Complex());
    EXPECT_TRUE(three.CValues()[0] == TCplx(1, 0));
    EXPECT_TRUE(three.CValues()[1] == TCplx(0, 2));
    EXPECT_TRUE(three.CValues()[2] == TCplx(3, 0));

    // Two real operands of Flip's range form turn Self complex.
    TVec src, dst;
    Set(src, {7, 8});
    Set(dst, {1, 1});
    dst.Flip(src, 1, 0, 1);
    ASSERT_TRUE(dst.Complex());
    EXPECT_TRUE(dst.CValues()[0] == TCplx(0, 8));
    EXPECT_TRUE(dst.CValues()[1] == TCplx(1, 0));
    // A complex Vec's conjugates into a real Self's range turn it complex.
    TVec realSelf;
    Set(realSelf, {1, 1});
    TVec source;
    realSelf.Conj(Set(source, {TCplx(2, 3)}), 0, 1, 1);
    ASSERT_TRUE(realSelf.Complex());
    EXPECT_TRUE(realSelf.CValues()[1] == TCplx(2, -3));
    // A real Vec into a complex Self gives (x, 0).
    TVec cs;
    Set(cs, {TCplx(5, 5), TCplx(5, 5)});
    cs.Conj(Set(source, {4}), 0, 1, 1);
    EXPECT_TRUE(cs.CValues()[1] == TCplx(4, 0));

    TVec empty;
    empty.MulI();
    EXPECT_TRUE(empty.Complex());
    EXPECT_EQ(empty.Length(), 0);

    TVec v1, v2;
    Set(v1, {TCplx(1, 2)});
    Set(v2, {TCplx(3, 4)});
    v1.ConjMul(v2);
    EXPECT_TRUE(v1.CValues()[0] == TCplx(11, 2));

    // Conj(Vec) of real data is a move: two windows on one storage that overlap copy
    // as through a buffer, in either direction.
    for (const int shift : {1, -1}) {
        TVec storage, from, to;
        storage.Size(1002);
        storage.Ramp();
        from.SetSubRange(storage, shift > 0 ? 0 : 1, 1000);
        to.SetSubRange(storage, shift > 0 ? 1 : 0, 1000);
        to.Conj(from);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(to.Values()[i], (shift > 0 ? 0 : 1) + i) << "shift " << shift << ", value " << i;
    }
}

TEST(ConjChecks, Messages) {
    TVec c, r, s;
    Set(c, {TCplx(1, 2), TCplx(3, 4)});
    Set(r, {1, 2});
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.Conj(c); }, "TVec.Conj: Self = Vec");
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.MulI(c); }, "MulI: X = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.Flip(c); }, "TKorvane.Flip: X = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.FlipConj(c); }, "X = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.ConjMul(c); }, "TVec.ConjMul: Self = Vec");
    // The kind test of Flip's range forms holds with the checks off.
    c.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.Flip(r, 0, 0, 1); }, "TKorvane.Flip: X.Complex <> Self.Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.FlipConj(r, 0, 0, 1); },
                                          "TKorvane.FlipConj: X.Complex <> Self.Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.Conj(c); }, "TVec.Conj: Self = Vec");
    c.SetConditionCheck(true);
    ExpectRaises<EKorvaneRangeError>([&] { c.Conj(1, 2); }, "Self params out of range: Index: 1, Len: 2,Length: 2");

    // ConjMul with a real Vec2 is Mul(Vec1, Vec2), messages included.
    TVec shortVec;
    Set(shortVec, {1});
    std::string mulMessage;
    try {
        s.Mul(c, shortVec);
    } catch (const std::exception& e) {
        mulMessage = e.what();
    }
    ASSERT_FALSE(mulMessage.empty());
    ExpectRaises<EKorvaneInvalidArgument>([&] { s.ConjMul(c, shortVec); }, mulMessage);
    TVec c1;
    Set(c1, {TCplx(1, 1)});
    ExpectRaises<EKorvaneInvalidArgument>([&] { s.ConjMul(c, c1); }, "Vec1.Length <> Vec2.Length");
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.ConjMul(r, c); }, "(Self = Vec1) or (Self = Vec2)");
}

// ---------------------------------------------------------------------------------
// The real kernels against the C library in long double over wide ranges; a value's
// result does not depend on its position in the array.

TEST(TrigKernels, AccuracyOverWideRanges) {
    std::mt19937 gen(9);
    const int n = 4099;
    std::vector<TSample> x(n), y(n);
    struct TCase {
        const char* Name;
        kernels::Status (*Kernel)(const TSample*, TSample*, int);
        long double (*Reference)(long double);
        double Lo, Hi;  // decades of the magnitudes (both signs)
    };
    const bool single = TPrecisionTraits::Single;
    const TCase cases[] = {
        {"Sin", kernels::Sin, sinl, -8, 5},      {"Cos", kernels::Cos, cosl, -8, 5},
        {"Tan", kernels::Tan, tanl, -8, 5},      {"ArcSin", kernels::ArcSin, asinl, -30, 0},
        {"ArcCos", kernels::ArcCos, acosl, -30, 0}, {"ArcTan", kernels::ArcTan, atanl, -30, 30},
        {"Sinh", kernels::Sinh, sinhl, -8, single ? 1.9 : 2.8}, {"Cosh", kernels::Cosh, coshl, -8, single ? 1.9 : 2.8},
        {"Tanh", kernels::Tanh, tanhl, -8, 2},   {"ArcSinh", kernels::ArcSinh, asinhl, -30, 30},
        {"ArcTanh", kernels::ArcTanh, atanhl, -30, 0},
    };
    for (const TCase& c : cases) {
        std::uniform_real_distribution<double> u(c.Lo, c.Hi);
        for (TSample& v : x) {
            v = static_cast<TSample>(std::pow(10.0, u(gen)));
            if (gen() & 1) v = -v;
        }
        if (std::string(c.Name) == "ArcSin" || std::string(c.Name) == "ArcCos" || std::string(c.Name) == "ArcTanh")
            for (TSample& v : x) v = std::fmin(std::fmax(v, -std::nextafter(TSample(1), TSample(0))),
                                               std::nextafter(TSample(1), TSample(0)));
        ASSERT_EQ(c.Kernel(x.data(), y.data(), n), kernels::StsNoErr);
        for (int i = 0; i < n; ++i) {
            const long double want = c.Reference(x[i]);
            ASSERT_NEAR(y[i], double(want), 5 * TPrecisionTraits::Epsilon * std::fabs(double(want)) +
                                                std::numeric_limits<TSample>::denorm_min())
                << c.Name << "(" << x[i] << ")";
        }
        std::vector<TSample> same(11, x[5]), out(11);
        c.Kernel(same.data(), out.data(), 11);
        for (TSample o : out) EXPECT_EQ(o, y[5]) << c.Name;
    }
    // Special values follow the C library.
    const TSample special[] = {0, -TSample(0), INF, -INF, NaN, std::numeric_limits<TSample>::denorm_min()};
    TSample out[6];
    kernels::Sin(special, out, 6);
    EXPECT_TRUE(std::signbit(out[1]) && out[1] == 0);
    EXPECT_TRUE(std::isnan(out[2]) && std::isnan(out[3]) && std::isnan(out[4]));
    EXPECT_EQ(out[5], special[5]);
    kernels::ArcTanh(special, out, 6);
    EXPECT_EQ(out[0], 0);
    EXPECT_TRUE(std::isnan(out[2]));
}

#undef MEMBER

}  // namespace test_trig
}  // namespace
