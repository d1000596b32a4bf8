#include "numeric/math/cplx_math.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "numeric/kernels/arc_parts.h"
#include "numeric/kernels/ulps.h"
#include "numeric/math/detail/long_double.h"

namespace {

using long_double_math::LD;
using long_double_math::PiL;
using long_double_math::HalfPiL;
using long_double_math::CoshOfExpL;
using long_double_math::ExpSplitL;
using long_double_math::SinhOfExpL;
using long_double_math::TwoPiL;
using long_double_math::LnPiL;
using long_double_math::LnSqrt2PiL;
using long_double_math::ArcTan2Of;
using long_double_math::FixAngleL;

using long_double_math::Ln2L;
using long_double_math::Log2EL;
constexpr LD Ln10L = 2.30258509299404568401799145468436421L;
constexpr LD Log10EL = 0.434294481903251827651128918916605082L;

const LD InfL = std::numeric_limits<LD>::infinity();

// Beyond this |argument| the tangent-like quotients are +-1 to every digit and their
// hyperbolic parts would leave the long double range (INF / INF). The limit is taken only
// where the other part is finite: with a NaN or infinite one the quotient has no value.
constexpr LD QuotientGuard = 2800;

// A complex value in long double, used for the intermediate results.
struct LC {
    LD re, im;
};

LC L(const TCplx& z) { return {z.Re, z.Im}; }
TCplx Out(const LC& z) { return {static_cast<TSample>(z.re), static_cast<TSample>(z.im)}; }

// The written steps are formed in the sample type: every operation rounded to a sample, every
// real function the library's own (Sin, Cos, Exp, Ln, ArcTan2, Power, FixAngle: formed in
// extended precision and rounded once to a sample), the square roots rounded to a sample.
using W = TSample;
constexpr W Half = W(0.5);

// A value as its written steps give it, in sample parts.
struct DC {
    W re, im;
};

bool WithinFourUnits(W written, W guarded) { return written == guarded || kernels::WithinFourUlps(written, guarded); }

// Each part of the written steps' value wherever it lies within 4 units in the last place (of
// the sample type) of the guarded form's part; the guarded form's part where it loses digits
// or leaves the range. The parts are chosen one by one: a part that keeps its digits stays
// as written though the other one does not.
TCplx WrittenOrGuarded(const DC& written, const LC& guarded) {
    const W gr = static_cast<W>(guarded.re), gi = static_cast<W>(guarded.im);
    return {WithinFourUnits(written.re, gr) ? written.re : gr, WithinFourUnits(written.im, gi) ? written.im : gi};
}

// m·(cos t, sin t) of a guarded polar form with the magnitude and the angle it was formed from.
struct PolarL {
    LD magnitude, angle;
};

LC FromPolarL(const PolarL& p) { return {p.magnitude * std::cos(p.angle), p.magnitude * std::sin(p.angle)}; }

// Where the exact angle of a polar form is a whole multiple of π/2, one exact part is 0 and
// neither form keeps a digit of it: the guarded part is m·sin of the long double angle's
// rounding (units of 2^-64 of m·|t|), the written part the same of the sample angle's. The
// guarded part mends nothing there (it is often of the other sign), and the written one
// stands: a guarded part below the long double form's own rounding of m·(1 + |t|) with a
// finite written part below the sample form's rounding of it.
bool BothRoundZero(W written, LD guarded, const PolarL& p) {
    const LD m = std::fabs(p.magnitude) * (1 + std::fabs(p.angle));
    if (!std::isfinite(m) || !std::isfinite(written) || !std::isfinite(guarded)) return false;
    const LD sampleFloor = 8 * LD(std::numeric_limits<W>::epsilon());
    return std::fabs(guarded) <= m * 0x1p-62L && std::fabs(LD(written)) <= m * sampleFloor;
}

// WrittenOrGuarded for a polar form g = m·(cos t, sin t), the written part also where both
// forms are the rounding of an exact 0.
TCplx WrittenOrGuardedPolar(const DC& written, const LC& g, const PolarL& polar) {
    const TCplx chosen = WrittenOrGuarded(written, g);
    return {BothRoundZero(written.re, g.re, polar) ? written.re : chosen.Re,
            BothRoundZero(written.im, g.im, polar) ? written.im : chosen.Im};
}
TCplx WrittenOrGuardedPolar(const DC& written, const PolarL& guarded) {
    return WrittenOrGuardedPolar(written, FromPolarL(guarded), guarded);
}

// A library function's result as a value of the written steps of a function composed of it.
DC Stored(const TCplx& z) { return {z.Re, z.Im}; }

// The real Sin, Cos and Ln at an argument that is a double whatever the sample type (the
// angle of Expj, a real base or exponent): the library's own functions in the double build;
// in the single build the same extended value rounded once to a sample, as the argument is
// not rounded to a sample first.
W SinOfDouble(double v) {
    if constexpr (std::is_same_v<W, double>) return ::Sin(v);
    else return static_cast<W>(std::sin(LD(v)));
}
W CosOfDouble(double v) {
    if constexpr (std::is_same_v<W, double>) return ::Cos(v);
    else return static_cast<W>(std::cos(LD(v)));
}
W LnOfDouble(double v) {
    if constexpr (std::is_same_v<W, double>) return ::Ln(v);
    else return static_cast<W>(std::log(LD(v)));
}

// The double-angle quotient (a, b) / d of Tan, Cot, Tanh and Coth as written.
DC WrittenQuotient(W a, W b, W d) { return {a / d, b / d}; }

LC operator+(const LC& a, const LC& b) { return {a.re + b.re, a.im + b.im}; }
LC operator-(const LC& a, const LC& b) { return {a.re - b.re, a.im - b.im}; }
LC operator*(const LC& a, const LC& b) { return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im}; }
LC operator*(const LC& a, LD x) { return {a.re * x, a.im * x}; }
LC operator/(const LC& a, const LC& b) {
    const LD k = 1 / (b.re * b.re + b.im * b.im);
    return {(b.re * a.re + b.im * a.im) * k, (b.re * a.im - b.im * a.re) * k};
}

LC InvL(const LC& z) {
    const LD k = 1 / (z.re * z.re + z.im * z.im);
    return {z.re * k, -z.im * k};
}
LC MulByIL(const LC& z) { return {-z.im, z.re}; }
LC MulByMinusIL(const LC& z) { return {z.im, -z.re}; }
// i / Z = (y k, x k), k = 1 / (x^2 + y^2).
LC IDivL(const LC& z) {
    const LD k = 1 / (z.re * z.re + z.im * z.im);
    return {z.im * k, z.re * k};
}

// ln |Z| = ln(x^2 + y^2) / 2. Next to the unit circle, where it vanishes, x^2 + y^2 - 1 is
// formed from the exact squares (each the sum of its rounded value and the fused
// remainder) with the larger square's 1 taken out first, so that its digits survive.
LD LnAbsL(LD x, LD y) {
    const LD s = x * x + y * y;
    if (!(s > 0.5L && s < 2)) return 0.5L * std::log(s);
    return 0.5L * std::log1p(kernels::arc_parts::SquaresMinusOne(x, y));
}

LC LnL(const LC& z) { return {LnAbsL(z.re, z.im), ArcTan2Of(z.im, z.re)}; }

// f * h for a hyperbolic or exponential factor h that may have left the long double
// range: a zero f gives a zero (never 0 * INF = NaN), as the limit does.
LD TimesGrowing(LD f, LD h) {
    if (f == 0 && std::isinf(h)) return std::signbit(h) ? -f : f;
    return f * h;
}

LC ExpL(const LC& z) {
    const LD e = ExpSplitL(z.re);
    return {TimesGrowing(std::cos(z.im), e), TimesGrowing(std::sin(z.im), e)};
}

// sin(pi x) and cos(pi x) with the argument reduced exactly first.
LD SinPi(LD x) { return std::sin(PiL * std::fmod(x, 2.0L)); }
LD CosPi(LD x) { return std::cos(PiL * std::fmod(x, 2.0L)); }

// The arc sine and the arc cosine (the parts of kernels/arc_parts.h in long double): the
// real part of the arc sine, that of the arc cosine (formed directly, so that it keeps
// its digits where it is small) and the imaginary part of the arc sine, m for y > 0, −m
// for y < 0 and on the real axis −m for x > 0, m for x < 0.
struct ArcL {
    LD asinRe, acosRe, im;
};

ArcL ArcFrom(const kernels::arc_parts::ArcSinCos<LD>& p, LD a, LD b) {
    const LD m = kernels::arc_parts::ArcSinSign(a, b) * p.m;
    if (a < 0) return {-p.asinRe, PiL - p.acosRe, m};
    return {p.asinRe, p.acosRe, m};
}

ArcL ArcSinCosL(const LC& z) {
    if (std::isnan(z.re) || std::isnan(z.im)) return {z.re + z.im, z.re + z.im, z.re + z.im};
    return ArcFrom(kernels::arc_parts::Direct(std::fabs(z.re), std::fabs(z.im)), z.re, z.im);
}

LC ArcSinL(const LC& z) {
    const ArcL a = ArcSinCosL(z);
    return {a.asinRe, a.im};
}

// The same at w = (u, v) / (u² + v²): 1/Z = (x, −y) / |Z|² and i/Z = (y, x) / |Z|². The
// parts that cancel next to the branch points are taken from Z; a zero or non-finite Z
// takes the reciprocal as it is.
bool QuotientL(const TCplx& z) { return std::isfinite(z.Re) && std::isfinite(z.Im) && (z.Re != 0 || z.Im != 0); }
ArcL ArcSinCosOfQuotientL(LD u, LD v) { return ArcFrom(kernels::arc_parts::OfQuotient(u, v), u, v); }

// The arc tangent: (atan2(2x, 1 - x^2 - y^2) / 2, ln((x^2 + (y+1)^2) / (x^2 + (y-1)^2)) / 4).
LC ArcTanL(const LC& z) {
    const auto [re, im] = kernels::arc_parts::ArcTanDirect(z.re, z.im);
    return {re, im};
}
LC ArcTanOfQuotientL(LD u, LD v) {
    const auto [re, im] = kernels::arc_parts::ArcTanOfQuotient(u, v);
    return {re, im};
}

// ln Gamma by the Stirling series, for |Z| >= 9 away from the negative real axis.
LC StirlingLnGammaL(const LC& z) {
    static constexpr LD c[] = {1.0L / 12, -1.0L / 360, 1.0L / 1260, -1.0L / 1680,
                               1.0L / 1188, -691.0L / 360360, 1.0L / 156, -3617.0L / 122400};
    const LC w = InvL(z);
    const LC w2 = w * w;
    LC powers[8];
    powers[0] = w;
    for (int k = 1; k < 8; ++k) powers[k] = powers[k - 1] * w2;
    LC sum{0, 0};
    for (int k = 7; k >= 0; --k) sum = sum + powers[k] * c[k];
    return (z - LC{0.5L, 0}) * LnL(z) - z + LC{LnSqrt2PiL, 0} + sum;
}

// Far left of the imaginary axis the upward recurrence would take too many steps;
// there the reflection formula ln Gamma(Z) = ln pi - ln sin(pi Z) - ln Gamma(1 - Z)
// takes over. For y > 0, sin(pi Z) = e^(pi y) / 2 * i e^(-i pi x) * (1 - w) with
// w = e^(2 pi i Z), |w| < 1, which gives the logarithm on the branch that continues
// the recurrence: (pi y - ln 2 + ln |1 - w|, pi/2 - pi x + arg(1 - w)).
constexpr LD RecurrenceLimit = -1000;

LC LnGammaL(const LC& z);

LC ReflectedLnGammaL(const LC& z) {
    const LC lg = LnGammaL({1 - z.re, -z.im});
    if (z.im == 0) {
        // On the real axis the recurrence gives the imaginary part -pi for every
        // negative factor it divides by (Ln of a negative real is pi from either zero).
        const LD re = LnPiL - std::log(std::fabs(SinPi(z.re))) - lg.re;
        const LD count = std::ceil(-z.re);
        return {re, -PiL * count};
    }
    const LD e = std::exp(-TwoPiL * z.im);
    const LD wre = e * CosPi(2 * std::fmod(z.re, 1.0L)), wim = e * SinPi(2 * std::fmod(z.re, 1.0L));
    const LC lnSin{PiL * z.im - Ln2L + 0.5L * std::log((1 - wre) * (1 - wre) + wim * wim),
                   HalfPiL - PiL * z.re + std::atan2(-wim, 1 - wre)};
    return LC{LnPiL, 0} - lnSin - lg;
}

LC LnGammaL(const LC& z) {
    if (z.im == 0 && z.re <= 0 && std::trunc(z.re - 1e-8L) == z.re) return {InfL, InfL};
    if (z.im < 0) {
        const LC r = LnGammaL({z.re, -z.im});
        return {r.re, -r.im};
    }
    if (z.re >= 9) return StirlingLnGammaL(z);
    if (z.re < RecurrenceLimit) return ReflectedLnGammaL(z);
    LC sum{0, 0};
    LC w = z;
    while (w.re < 9) {
        sum = sum + LnL(w);
        w.re += 1;
    }
    return StirlingLnGammaL(w) - sum;
}

// Zone of the phase order: 1 for x < 0, y < 0; 2 for x >= 0, y < 0; 3 for x >= 0,
// y >= 0; 4 for x < 0, y >= 0.
int PhaseZone(const TCplx& z) {
    if (z.Im < 0) return z.Re < 0 ? 1 : 2;
    return z.Re < 0 ? 4 : 3;
}

double SquaredMagnitude(const TCplx& z) { return static_cast<double>(LD(z.Re) * z.Re + LD(z.Im) * z.Im); }
double SquaredMagnitude(double x) { return x * x; }

bool HasNan(const TCplx& z) { return std::isnan(z.Re) || std::isnan(z.Im); }
bool HasInf(const TCplx& z) { return std::isinf(z.Re) || std::isinf(z.Im); }

// The equality rules once the finite case has been decided by the caller.
bool SpecialEqual(bool aNan, bool aInf, bool bNan, bool bInf) {
    if (aNan) return bNan;
    if (aInf) return bInf;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and arithmetic

TCplx Cplx(TSample Re, TSample Im) { return {Re, Im}; }
void CplxAdd(const TCplx& A, const TCplx& B, TCplx& Result) { Result = Out(L(A) + L(B)); }
void CplxSub(const TCplx& A, const TCplx& B, TCplx& Result) { Result = Out(L(A) - L(B)); }
void CplxMul(const TCplx& A, const TCplx& B, TCplx& Result) { Result = Out(L(A) * L(B)); }
void CplxDiv(const TCplx& A, const TCplx& B, TCplx& Result) { Result = Out(L(A) / L(B)); }
TCplx Conj(const TCplx& Z) { return {Z.Re, -Z.Im}; }
TCplx Inv(const TCplx& Z) { return Out(InvL(L(Z))); }
TCplx MulByI(const TCplx& Z) { return {-Z.Im, Z.Re}; }
TCplx MulByMinusI(const TCplx& Z) { return {Z.Im, -Z.Re}; }
TCplx RealMinusCplx(double X, const TCplx& Z) { return {static_cast<TSample>(LD(X) - Z.Re), -Z.Im}; }
namespace {
// (x² − y², 2xy) as written.
DC WrittenSqr(W x, W y) { return {x * x - y * y, 2 * x * y}; }
// x^2 - y^2 as (x - y)(x + y): no digits lost where |x| and |y| are close, and no
// INF - INF where both squares overflow.
LC SqrL(LD x, LD y) { return {(x - y) * (x + y), 2 * x * y}; }
DC WrittenSqrt(W x, W y);
LC SqrtL(LD x, LD y);
}  // namespace
TCplx Sqr(const TCplx& Z) { return WrittenOrGuarded(WrittenSqr(Z.Re, Z.Im), SqrL(Z.Re, Z.Im)); }
namespace {
// A part of a sum rounded to a sample that still carries the sum: finite, and normal or an
// exact zero.
bool HoldsPart(TSample Rounded, LD Exact) {
    if (Rounded == 0) return Exact == 0;
    return std::isfinite(Rounded) && std::fabs(Rounded) >= std::numeric_limits<TSample>::min();
}
}  // namespace
// Sqrt(Sqr(A) + Sqr(B)) as composed: the library's Sqr of each, their sum as CplxAdd forms it
// (in long double, each part rounded to a sample), the library's Sqrt of the sum.
TCplx Pythag(const TCplx& A, const TCplx& B) {
    TCplx sum;
    CplxAdd(Sqr(A), Sqr(B), sum);
    const DC written = Stored(Sqrt(sum));
    const LC s = L(A) * L(A) + L(B) * L(B);
    const TCplx r = Out(s);
    // Where a part of the sum of squares leaves the range of the samples (or sinks below
    // their normal numbers) its root need not: the root is then taken of the sum as formed.
    if (HoldsPart(r.Re, s.re) && HoldsPart(r.Im, s.im)) return WrittenOrGuarded(written, SqrtL(r.Re, r.Im));
    return WrittenOrGuarded(written, SqrtL(s.re, s.im));
}

// ---------------------------------------------------------------------------
// Magnitude, phase and polar form

// √(x² + y²) as written, in double, wherever it lies within 4 units in the last place of the
// root taken in long double; that root where x² + y² leaves the range of the doubles.
double Abs(const TCplx& Z) {
    const double x = Z.Re, y = Z.Im;
    const double written = std::sqrt(x * x + y * y);
    const double guarded = static_cast<double>(std::sqrt(LD(Z.Re) * Z.Re + LD(Z.Im) * Z.Im));
    return written == guarded || kernels::WithinFourUlps(written, guarded) ? written : guarded;
}
// x² + y² as written, in double, wherever it lies within 4 units in the last place of the sum
// taken in long double; that sum where the squares leave the range of the doubles.
double Norm(const TCplx& Z) {
    const double x = Z.Re, y = Z.Im;
    const double written = x * x + y * y;
    const double guarded = static_cast<double>(LD(Z.Re) * Z.Re + LD(Z.Im) * Z.Im);
    return written == guarded || kernels::WithinFourUlps(written, guarded) ? written : guarded;
}
double CAbs1(const TCplx& Z) { return std::fabs(double(Z.Re)) + std::fabs(double(Z.Im)); }
// ArcTan2 as the real function forms it, in extended precision, rounded once to a double.
double Arg(const TCplx& Z) { return static_cast<double>(ArcTan2Of(LD(Z.Im), LD(Z.Re))); }
TCplx CartToPolar(const TCplx& Z) { return {static_cast<TSample>(Abs(Z)), static_cast<TSample>(Arg(Z))}; }
// (r·Cos θ, r·Sin θ) as written.
TCplx PolarToCart(const TCplx& P) {
    const W rd = P.Re, td = P.Im;
    const LD r = P.Re, t = P.Im;
    return WrittenOrGuarded({rd * ::Cos(td), rd * ::Sin(td)}, {r * std::cos(t), r * std::sin(t)});
}
// (Cos Ω, Sin Ω) as written.
TCplx Expj(double Omega) {
    return WrittenOrGuarded({CosOfDouble(Omega), SinOfDouble(Omega)}, {std::cos(LD(Omega)), std::sin(LD(Omega))});
}

// ---------------------------------------------------------------------------
// Logarithms, exponentials, powers and roots

namespace {
// The logarithms as written, every operation rounded to a sample and the real Ln and ArcTan2:
// Ln = (Ln √(x² + y²), ArcTan2(y, x)), Log10 and Log2 = (½·Ln(x² + y²)·c, ArcTan2(y, x)·c)
// with c the sample log10 e or log2 e. Each part stands wherever it lies within 4 units in
// the last place of LnL's; next to the unit circle (where x² + y² rounds away the digits of
// its distance from 1) and where x² + y² leaves the range of the samples, LnL's forms stand.
DC WrittenLn(W x, W y) { return {::Ln(std::sqrt(x * x + y * y)), ::ArcTan2(y, x)}; }
DC WrittenLogScaled(W x, W y, W c) { return {Half * ::Ln(x * x + y * y) * c, ::ArcTan2(y, x) * c}; }

// The complex product and quotient of two written values as the complex operators form them:
// in long double, each part rounded to a sample.
DC StoredProduct(const DC& a, const DC& b) {
    const LC p = LC{a.re, a.im} * LC{b.re, b.im};
    return {static_cast<W>(p.re), static_cast<W>(p.im)};
}
DC StoredQuotient(const DC& a, const DC& b) {
    const LC q = LC{a.re, a.im} / LC{b.re, b.im};
    return {static_cast<W>(q.re), static_cast<W>(q.im)};
}
}  // namespace

TCplx Ln(const TCplx& Z) { return WrittenOrGuarded(WrittenLn(Z.Re, Z.Im), LnL(L(Z))); }
TCplx Log10(const TCplx& Z) { return WrittenOrGuarded(WrittenLogScaled(Z.Re, Z.Im, Log10E), LnL(L(Z)) * Log10EL); }
TCplx Log2(const TCplx& Z) { return WrittenOrGuarded(WrittenLogScaled(Z.Re, Z.Im, Log2E), LnL(L(Z)) * Log2EL); }
// Ln(X)·(1 / Ln(Base)) with the library's Ln(X): the reciprocal as written, the
// complex-times-real product as the operator forms it.
TCplx LogN(double Base, const TCplx& X) {
    const DC l = Stored(Ln(X));
    const W k = 1 / LnOfDouble(Base);
    return WrittenOrGuarded({static_cast<W>(LD(l.re) * k), static_cast<W>(LD(l.im) * k)},
                            LnL(L(X)) * (1 / std::log(LD(Base))));
}
// (p·w, −q·w) with (p, q) = Ln(Base), the library's, and w = Ln(X)/(p² + q²), as written.
TCplx LogN(const TCplx& Base, double X) {
    const DC b = Stored(Ln(Base));
    const W w = LnOfDouble(X) / (b.re * b.re + b.im * b.im);
    const LC lb = LnL(L(Base));
    const LD wl = std::log(LD(X)) / (lb.re * lb.re + lb.im * lb.im);
    return WrittenOrGuarded({b.re * w, -b.im * w}, {lb.re * wl, -lb.im * wl});
}
// Ln(X) / Ln(Base) of the library's Ln, divided as CplxDiv divides.
TCplx LogN(const TCplx& Base, const TCplx& X) {
    return WrittenOrGuarded(StoredQuotient(Stored(Ln(X)), Stored(Ln(Base))),
                            LnL(L(X)) / LnL(L(Base)));
}

namespace {
// e^x · (cos y, sin y) as written: Exp(x), Cos(y) and Sin(y) the real functions, each
// product rounded to a sample. Each part stands wherever it lies within 4 units in the last
// place of the extended-precision form; where e^x overflows while the product is finite, or
// INF·0 gives NaN, the extended form stands.
DC WrittenExp(W x, W y) {
    const W e = ::Exp(x);
    return {e * ::Cos(y), e * ::Sin(y)};
}
}  // namespace

TCplx Exp(const TCplx& Z) { return WrittenOrGuarded(WrittenExp(Z.Re, Z.Im), ExpL(L(Z))); }
namespace {
// e^(c·Z) for c = ln 2 or ln 10 given as c1 + c2, c1 with 11 significant bits: y·c1 is
// exact in long double, so the phase y·c keeps its digits for large |y| (the rounding
// of a long double c alone would shift it by |y|·1e-20).
LC ExpScaledL(const LC& z, LD c, LD c1, LD c2) {
    const LD e = std::exp(z.re * c);
    const LD a = z.im * c1, b = z.im * c2;
    const LD sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    return {TimesGrowing(ca * cb - sa * sb, e), TimesGrowing(sa * cb + ca * sb, e)};
}
}  // namespace

// e^(x·c) · (cos(y·c), sin(y·c)) with c = ln 2 or ln 10 as a sample, both products rounded
// to samples; for large |y| the rounding of y·c moves the phase, and the extended form stands.
TCplx Exp2(const TCplx& Z) {
    return WrittenOrGuarded(WrittenExp(Ln2 * Z.Re, Ln2 * Z.Im),
                            ExpScaledL(L(Z), Ln2L, 1420.0L / 2048, -0.000212194440054690582767878541823431924L));
}
TCplx Exp10(const TCplx& Z) {
    return WrittenOrGuarded(WrittenExp(Ln10 * Z.Re, Ln10 * Z.Im),
                            ExpScaledL(L(Z), Ln10L, 1179.0L / 512, -0.000149282005954315982008545315635792399L));
}

namespace {
// The powers and roots as written, every operation rounded to a sample, the real functions
// Ln, Exp, Power, ArcTan2, FixAngle, Sin and Cos the library's and the square roots rounded
// to a sample; the complex product of Power(TCplx, TCplx) as the operator forms it, and the
// library's Exp of it. Each part stands wherever it lies within 4 units in the last place of
// the long double forms, which take over where an exponential or a square leaves the range of
// the samples or the steps lose digits.

// m·(Cos t, Sin t).
DC WrittenPolar(W m, W t) { return {m * ::Cos(t), m * ::Sin(t)}; }

// Base ≠ 0: with L = Ln|Base|, e^(L·p)·(cos(L·q), sin(L·q)) for Base > 0 and
// e^(L·p − π·q)·(cos(π·p + L·q), sin(π·p + L·q)) for Base < 0.
DC WrittenPowerOfReal(double base, W p, W q) {
    if (base > 0) {
        const W l = LnOfDouble(base);
        return WrittenPolar(::Exp(l * p), l * q);
    }
    const W l = LnOfDouble(-base);
    return WrittenPolar(::Exp(l * p - Pi * q), Pi * p + l * q);
}

PolarL PowerOfRealL(LD base, LD p, LD q) {
    if (base > 0) {
        const LD l = std::log(base);
        return {std::exp(l * p), l * q};
    }
    const LD l = std::log(-base);
    return {std::exp(l * p - PiL * q), PiL * p + l * q};
}

// e^(Exponent·½·Ln(x² + y²))·(cos(Exponent·Arg), sin(Exponent·Arg)). The Exponent is a double
// in both builds: its products are rounded to samples, the Exponent itself is not. Arg Base is
// the library's Arg, a double in both builds: Exponent·Arg is formed in double and rounded
// once to a sample.
DC WrittenPowerOfCplx(W x, W y, double exponent) {
    const W e = ::Exp(static_cast<W>(exponent * (Half * ::Ln(x * x + y * y))));
    return WrittenPolar(e, static_cast<W>(exponent * Arg(TCplx{x, y})));
}

// Exp(Exponent·Ln(Base)), Ln(Base) = (½·Ln(x² + y²), Arg Base), Exp the library's.
DC WrittenPowerCplx(W x, W y, W p, W q) {
    const DC w = StoredProduct({p, q}, {Half * ::Ln(x * x + y * y), ::ArcTan2(y, x)});
    return Stored(Exp(TCplx{w.re, w.im}));
}

// |Z|^|N| by repeated squaring (its reciprocal for N < 0), angle N·Arg(Z) with Arg the
// library's, a double in both builds: the product is formed in double and rounded once to a
// sample.
DC WrittenIntPower(W x, W y, int n) {
    uint64_t bits = n < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(n)) : static_cast<uint64_t>(n);
    W magnitude = 1;
    W base = std::sqrt(x * x + y * y);
    while (bits != 0) {
        if (bits & 1) magnitude *= base;
        base *= base;
        bits >>= 1;
    }
    if (n < 0) magnitude = 1 / magnitude;
    return WrittenPolar(magnitude, static_cast<W>(n * Arg(TCplx{x, y})));
}

// Magnitude Power(|Z|, 1/N) (the real Power takes and gives doubles), angle
// FixAngle((K·2π + Arg Z)·(1/N)) with Arg the library's, a double in both builds: K·2π is a
// sample, the sum with Arg and its product with 1/N are formed in double, and FixAngle takes
// that rounded to a sample.
DC WrittenRoot(W x, W y, int k, int n) {
    const W inv = W(1) / W(n);
    const W magnitude = static_cast<W>(::Power(std::sqrt(x * x + y * y), inv));
    const W angle = ::FixAngle(static_cast<W>((W(k) * TwoPi + Arg(TCplx{x, y})) * inv));
    return WrittenPolar(magnitude, angle);
}
}  // namespace

TCplx Power(double Base, const TCplx& Exponent) {
    const LD p = Exponent.Re, q = Exponent.Im;
    if (p == 0 && q == 0) return {1, 0};
    if (Base > 0 || Base < 0)
        return WrittenOrGuardedPolar(WrittenPowerOfReal(Base, Exponent.Re, Exponent.Im), PowerOfRealL(Base, p, q));
    if (Base == 0) return {0, 0};
    return {NaN, NaN};
}

TCplx Power(const TCplx& Base, double Exponent) {
    if (Exponent == 0) return {1, 0};
    if (Base.Re == 0 && Base.Im == 0) return {0, 0};
    const LD x = Base.Re, y = Base.Im;
    const LD e = std::exp(Exponent * 0.5L * std::log(x * x + y * y));
    const LD t = Exponent * ArcTan2Of(y, x);
    return WrittenOrGuardedPolar(WrittenPowerOfCplx(Base.Re, Base.Im, Exponent), {e, t});
}

TCplx Power(const TCplx& Base, const TCplx& Exponent) {
    if (Exponent.Re == 0 && Exponent.Im == 0) return {1, 0};
    if (Base.Re == 0 && Base.Im == 0) return {0, 0};
    const LC w = L(Exponent) * LnL(L(Base));
    return WrittenOrGuardedPolar(WrittenPowerCplx(Base.Re, Base.Im, Exponent.Re, Exponent.Im), ExpL(w),
                                 {ExpSplitL(w.re), w.im});
}

TCplx IntPower(const TCplx& Z, int N) {
    if (N == 0) return {1, 0};
    uint64_t bits = N < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(N)) : static_cast<uint64_t>(N);
    LD magnitude = 1;
    LD base = std::sqrt(LD(Z.Re) * Z.Re + LD(Z.Im) * Z.Im);
    while (bits != 0) {
        if (bits & 1) magnitude *= base;
        base *= base;
        bits >>= 1;
    }
    if (N < 0) magnitude = 1 / magnitude;
    const LD angle = LD(N) * ArcTan2Of(LD(Z.Im), LD(Z.Re));
    return WrittenOrGuardedPolar(WrittenIntPower(Z.Re, Z.Im, N), {magnitude, angle});
}

TCplx Root(const TCplx& Z, int K, int N) {
    const LD inv = 1 / LD(N);
    // |Z| in long double: its square root rounded to a sample would overflow for parts
    // near the top of the range, where the root itself is finite.
    const LD magnitude = std::pow(std::sqrt(LD(Z.Re) * Z.Re + LD(Z.Im) * Z.Im), inv);
    const LD angle = FixAngleL((K * TwoPiL + ArcTan2Of(LD(Z.Im), LD(Z.Re))) * inv);
    return WrittenOrGuardedPolar(WrittenRoot(Z.Re, Z.Im, K, N), {magnitude, angle});
}

namespace {
// t = √((√(x² + y²) + |x|) / 2); (0, 0) for t = 0; else d = y / (2t), (t, d) for x ≥ 0 and
// (|d|, t with the sign of y) for x < 0. As written in samples, and in long double.
template <class T, class R>
R SqrtSteps(T x, T y) {
    const T t = std::sqrt((std::sqrt(x * x + y * y) + std::fabs(x)) / 2);
    if (t == 0) return {0, 0};
    const T d = y / (2 * t);
    if (x >= 0) return {t, d};
    if (x < 0) return {std::fabs(d), y < 0 ? -t : t};
    return {T(NaN), T(NaN)};
}
DC WrittenSqrt(W x, W y) { return SqrtSteps<W, DC>(x, y); }
LC SqrtL(LD x, LD y) { return SqrtSteps<LD, LC>(x, y); }
}  // namespace

TCplx Sqrt(const TCplx& Z) { return WrittenOrGuarded(WrittenSqrt(Z.Re, Z.Im), SqrtL(Z.Re, Z.Im)); }

// ---------------------------------------------------------------------------
// Trigonometric and hyperbolic functions. Each is first formed as written, every operation
// rounded to a sample and the real Exp, Sin and Cos the library's, the hyperbolic parts from
// E = Exp(t) as (E + 1/E)/2 and (E - 1/E)/2.
// Each part of that value stands wherever it lies within 4 units in the last place of the
// extended-precision form; where it loses digits (sinh next to 0, the quotients next to
// their zeros and poles) or leaves the range while the value does not, the extended form
// stands. Its hyperbolic parts come from the real exponential's e^x (long_double.h); its
// quotients use cos 2x + cosh 2y = 2 (cos^2 x + sinh^2 y) and
// cosh 2y - cos 2x = 2 (sin^2 x + sinh^2 y), which avoid the cancellation of the
// double-angle forms near their zeros.

namespace {
// cosh t and sinh t as written: (E + 1/E)/2 and (E - 1/E)/2, E = Exp(t).
struct CoshSinhD {
    W c, s;
};
CoshSinhD WrittenCoshSinh(W t) {
    const W e = ::Exp(t), r = 1 / e;
    return {(e + r) / 2, (e - r) / 2};
}

DC WrittenSin(W x, W y) {
    const CoshSinhD h = WrittenCoshSinh(y);
    return {::Sin(x) * h.c, ::Cos(x) * h.s};
}
DC WrittenCos(W x, W y) {
    const CoshSinhD h = WrittenCoshSinh(y);
    return {::Cos(x) * h.c, -::Sin(x) * h.s};
}
DC WrittenSinh(W x, W y) {
    const CoshSinhD h = WrittenCoshSinh(x);
    return {h.s * ::Cos(y), h.c * ::Sin(y)};
}
DC WrittenCosh(W x, W y) {
    const CoshSinhD h = WrittenCoshSinh(x);
    return {h.c * ::Cos(y), h.s * ::Sin(y)};
}
}  // namespace

TCplx Sin(const TCplx& Z) {
    const LD x = Z.Re, y = Z.Im;
    return WrittenOrGuarded(WrittenSin(Z.Re, Z.Im),
                            {TimesGrowing(std::sin(x), CoshOfExpL(y)), TimesGrowing(std::cos(x), SinhOfExpL(y))});
}

TCplx Cos(const TCplx& Z) {
    const LD x = Z.Re, y = Z.Im;
    return WrittenOrGuarded(WrittenCos(Z.Re, Z.Im),
                            {TimesGrowing(std::cos(x), CoshOfExpL(y)), TimesGrowing(-std::sin(x), SinhOfExpL(y))});
}

TCplx Tan(const TCplx& Z) {
    const LD x = Z.Re, y = Z.Im;
    if (std::fabs(y) > QuotientGuard && std::isfinite(x))
        return Out({0.0L * std::sin(2 * x), y > 0 ? 1.0L : -1.0L});
    const LD s = std::sin(x), c = std::cos(x), sh = std::sinh(y), ch = std::cosh(y);
    const LD d = c * c + sh * sh;
    const W x2 = 2 * Z.Re, c2 = ::Cos(x2);
    const CoshSinhD h = WrittenCoshSinh(2 * Z.Im);
    return WrittenOrGuarded(WrittenQuotient(::Sin(x2), h.s, c2 + h.c), {s * c / d, sh * ch / d});
}

TCplx Cot(const TCplx& Z) {
    const LD x = Z.Re, y = Z.Im;
    if (std::fabs(y) > QuotientGuard && std::isfinite(x))
        return Out({0.0L * std::sin(2 * x), y > 0 ? -1.0L : 1.0L});
    const LD s = std::sin(x), c = std::cos(x), sh = std::sinh(y), ch = std::cosh(y);
    const LD d = s * s + sh * sh;
    const W x2 = 2 * Z.Re, c2 = ::Cos(x2);
    const CoshSinhD h = WrittenCoshSinh(2 * Z.Im);
    return WrittenOrGuarded(WrittenQuotient(::Sin(x2), -h.s, h.c - c2), {s * c / d, -sh * ch / d});
}

// Beyond QuotientGuard the reciprocals are 2e^(-|t|) times the unit factor (cosh t and
// sinh t there equal e^|t| / 2 to every digit), as their squared magnitudes would leave
// the long double range. Below it, Inv of the library's Cos or Sin.
TCplx Sec(const TCplx& Z) {
    const LD x = Z.Re, y = Z.Im;
    if (std::fabs(y) > QuotientGuard) {
        const LD e = 2 * std::exp(-std::fabs(y));
        return Out({std::cos(x) * e, std::sin(x) * (y > 0 ? e : -e)});
    }
    return WrittenOrGuarded(Stored(Inv(Cos(Z))),
                            InvL({std::cos(x) * CoshOfExpL(y), -std::sin(x) * SinhOfExpL(y)}));
}

TCplx Csc(const TCplx& Z) {
    const LD x = Z.Re, y = Z.Im;
    if (std::fabs(y) > QuotientGuard) {
        const LD e = 2 * std::exp(-std::fabs(y));
        return Out({std::sin(x) * e, std::cos(x) * (y > 0 ? -e : e)});
    }
    return WrittenOrGuarded(Stored(Inv(Sin(Z))),
                            InvL({std::sin(x) * CoshOfExpL(y), std::cos(x) * SinhOfExpL(y)}));
}

TCplx Sinh(const TCplx& Z) {
    const LD x = Z.Re, y = Z.Im;
    return WrittenOrGuarded(WrittenSinh(Z.Re, Z.Im),
                            {TimesGrowing(std::cos(y), SinhOfExpL(x)), TimesGrowing(std::sin(y), CoshOfExpL(x))});
}

TCplx Cosh(const TCplx& Z) {
    const LD x = Z.Re, y = Z.Im;
    return WrittenOrGuarded(WrittenCosh(Z.Re, Z.Im),
                            {TimesGrowing(std::cos(y), CoshOfExpL(x)), TimesGrowing(std::sin(y), SinhOfExpL(x))});
}

TCplx Tanh(const TCplx& Z) {
    const LD x = Z.Re, y = Z.Im;
    if (std::fabs(x) > QuotientGuard && std::isfinite(y))
        return Out({x > 0 ? 1.0L : -1.0L, 0.0L * std::sin(2 * y)});
    const LD s = std::sin(y), c = std::cos(y), sh = std::sinh(x), ch = std::cosh(x);
    const LD d = sh * sh + c * c;
    const W y2 = 2 * Z.Im, c2 = ::Cos(y2);
    const CoshSinhD h = WrittenCoshSinh(2 * Z.Re);
    return WrittenOrGuarded(WrittenQuotient(h.s, ::Sin(y2), h.c + c2), {sh * ch / d, s * c / d});
}

TCplx Coth(const TCplx& Z) {
    const LD x = Z.Re, y = Z.Im;
    if (std::fabs(x) > QuotientGuard && std::isfinite(y))
        return Out({x > 0 ? 1.0L : -1.0L, 0.0L * std::sin(2 * y)});
    const LD s = std::sin(y), c = std::cos(y), sh = std::sinh(x), ch = std::cosh(x);
    const LD d = sh * sh + s * s;
    const W y2 = 2 * Z.Im, c2 = ::Cos(y2);
    const CoshSinhD h = WrittenCoshSinh(2 * Z.Re);
    return WrittenOrGuarded(WrittenQuotient(h.s, -::Sin(y2), h.c - c2), {sh * ch / d, -s * c / d});
}

TCplx Sech(const TCplx& Z) {
    const LD x = Z.Re, y = Z.Im;
    if (std::fabs(x) > QuotientGuard) {
        const LD e = 2 * std::exp(-std::fabs(x));
        return Out({std::cos(y) * e, std::sin(y) * (x > 0 ? -e : e)});
    }
    return WrittenOrGuarded(Stored(Inv(Cosh(Z))),
                            InvL({CoshOfExpL(x) * std::cos(y), SinhOfExpL(x) * std::sin(y)}));
}

TCplx Csch(const TCplx& Z) {
    const LD x = Z.Re, y = Z.Im;
    if (std::fabs(x) > QuotientGuard) {
        const LD e = 2 * std::exp(-std::fabs(x));
        return Out({std::cos(y) * (x > 0 ? e : -e), -std::sin(y) * e});
    }
    return WrittenOrGuarded(Stored(Inv(Sinh(Z))),
                            InvL({SinhOfExpL(x) * std::cos(y), CoshOfExpL(x) * std::sin(y)}));
}

// ---------------------------------------------------------------------------
// Inverse functions

namespace {

// The arc sine family as written, every step rounded to a sample, ArcTan2 and Ln the real
// functions: s = x² + y² + 1, f = ½√(s + 2x), g = ½√(s − 2x), the real part
// ArcTan2(f − g, √(1 − (f − g)²)), h = f + g, m = Ln(h + √(h² − 1)), the imaginary part m for y > 0, −m for y < 0 and on the
// real axis −m for x > 0, m for x < 0. Each part stands wherever it lies within 4 units in
// the last place of the extended-precision form's; next to the real axis and the branch
// points it loses digits, and the extended form's part stands.
DC WrittenArcSin(W x, W y) {
    const W s = x * x + y * y + 1;
    const W f = Half * std::sqrt(s + 2 * x), g = Half * std::sqrt(s - 2 * x);
    const W d = f - g;
    const W re = ::ArcTan2(d, std::sqrt(1 - d * d));
    const W h = f + g;
    const W m = ::Ln(h + std::sqrt(h * h - 1));
    if (y > 0) return {re, m};
    if (y < 0) return {re, -m};
    return {re, x > 0 ? -m : (x < 0 ? m : W(0))};
}

// i/Z = (y k, x k), k = 1/(x² + y²), as Inv forms 1/Z: in long double, each part rounded to a
// sample.
DC WrittenIDiv(W x, W y) {
    const LD k = 1 / (LD(x) * x + LD(y) * y);
    return {static_cast<W>(y * k), static_cast<W>(x * k)};
}


}  // namespace

TCplx ArcSin(const TCplx& Z) { return WrittenOrGuarded(WrittenArcSin(Z.Re, Z.Im), ArcSinL(L(Z))); }

// RealMinusCplx(π/2, ArcSin(Z)) of the library's ArcSin; the arc cosine formed directly where
// π/2 − u cancels.
TCplx ArcCos(const TCplx& Z) {
    const ArcL a = ArcSinCosL(L(Z));
    return WrittenOrGuarded(Stored(RealMinusCplx(HalfPi, ArcSin(Z))), {a.acosRe, -a.im});
}

namespace {
// The arc tangent as written, every step rounded to a sample, ArcTan2 and Ln the real functions:
// (½·ArcTan2(2x, 1 − x² − y²), ¼·Ln((x² + y² + 1 + 2y) / (x² + y² + 1 − 2y))). As for the arc
// sine, each part stands wherever it lies within 4 units in the last place of the
// extended-precision forms; next to ±i, next to the real axis (where the quotient is
// next to 1) and where 1 − x² − y² cancels the extended forms stand.
DC WrittenArcTan(W x, W y) {
    const W q = x * x + y * y;
    return {Half * ::ArcTan2(2 * x, 1 - x * x - y * y), W(0.25) * ::Ln((q + 1 + 2 * y) / (q + 1 - 2 * y))};
}
}  // namespace

TCplx ArcTan(const TCplx& Z) { return WrittenOrGuarded(WrittenArcTan(Z.Re, Z.Im), ArcTanL(L(Z))); }
// The composed arcs take the library's ArcSin or ArcTan at the library's Inv(Z) (or i / Z as
// Inv forms it); where that point's rounding moves the value next to a branch point, the
// forms that take 1/Z or i/Z from Z itself stand.
TCplx ArcCot(const TCplx& Z) {
    return WrittenOrGuarded(Stored(ArcTan(Inv(Z))),
                            QuotientL(Z) ? ArcTanOfQuotientL(Z.Re, -LD(Z.Im)) : ArcTanL(InvL(L(Z))));
}

namespace {
// The arc sine and arc cosine at 1/Z.
ArcL ArcOfInverseL(const TCplx& Z) {
    return QuotientL(Z) ? ArcSinCosOfQuotientL(Z.Re, -LD(Z.Im)) : ArcSinCosL(InvL(L(Z)));
}
}  // namespace

TCplx ArcSec(const TCplx& Z) {
    const ArcL a = ArcOfInverseL(Z);
    return WrittenOrGuarded(Stored(RealMinusCplx(HalfPi, ArcSin(Inv(Z)))), {a.acosRe, -a.im});
}

TCplx ArcCsc(const TCplx& Z) {
    const ArcL a = ArcOfInverseL(Z);
    return WrittenOrGuarded(Stored(ArcSin(Inv(Z))), {a.asinRe, a.im});
}

TCplx ArcSinh(const TCplx& Z) {
    const DC w = WrittenArcSin(-Z.Im, Z.Re);
    return WrittenOrGuarded({w.im, -w.re}, MulByMinusIL(ArcSinL(MulByIL(L(Z)))));
}
TCplx ArcTanh(const TCplx& Z) {
    const DC w = WrittenArcTan(-Z.Im, Z.Re);
    return WrittenOrGuarded({w.im, -w.re}, MulByMinusIL(ArcTanL(MulByIL(L(Z)))));
}

TCplx ArcCosh(const TCplx& Z) {
    const ArcL a = ArcSinCosL(L(Z));
    const TCplx w = ArcSin(Z);
    return WrittenOrGuarded({w.Im, HalfPi - w.Re}, {a.im, a.acosRe});
}

TCplx ArcSech(const TCplx& Z) {
    const ArcL a = ArcOfInverseL(Z);
    const TCplx w = ArcSin(Inv(Z));
    return WrittenOrGuarded({-w.Im, w.Re - HalfPi}, {-a.im, -a.acosRe});
}

TCplx ArcCsch(const TCplx& Z) {
    const DC iz = WrittenIDiv(Z.Re, Z.Im);
    const TCplx a0 = ArcSin(TCplx{iz.re, iz.im});
    const DC w{a0.Re, a0.Im};
    if (!QuotientL(Z)) return WrittenOrGuarded({w.im, -w.re}, MulByMinusIL(ArcSinL(IDivL(L(Z)))));
    const ArcL a = ArcSinCosOfQuotientL(Z.Im, Z.Re);
    return WrittenOrGuarded({w.im, -w.re}, MulByMinusIL({a.asinRe, a.im}));
}

TCplx ArcCoth(const TCplx& Z) {
    const DC iz = WrittenIDiv(Z.Re, Z.Im);
    const TCplx a0 = ArcTan(TCplx{iz.re, iz.im});
    const DC w{a0.Re, a0.Im};
    return WrittenOrGuarded({w.im, -w.re},
                            MulByMinusIL(QuotientL(Z) ? ArcTanOfQuotientL(Z.Im, Z.Re) : ArcTanL(IDivL(L(Z)))));
}

// ---------------------------------------------------------------------------
// Gamma

namespace {
// The Stirling series as written for x >= 9: (Z − ½)·Ln(Z) − Z + ln √(2π) + Σ c_k / Z^(2k−1),
// the powers of 1/Z by repeated multiplication with 1/Z², the sum from the k = 8 term down;
// every complex result rounded as it is stored, Inv and Ln the library's.
TCplx WrittenStirling(const TCplx& z) {
    static constexpr TSample c[] = {TSample(1.0L / 12),    TSample(-1.0L / 360),         TSample(1.0L / 1260),
                                    TSample(-1.0L / 1680), TSample(1.0L / 1188),         TSample(-691.0L / 360360),
                                    TSample(1.0L / 156),   TSample(-3617.0L / 122400)};
    const TCplx w = Inv(z);
    const TCplx w2 = w * w;
    TCplx powers[8];
    powers[0] = w;
    for (int k = 1; k < 8; ++k) powers[k] = powers[k - 1] * w2;
    TCplx sum = powers[7] * c[7];
    for (int k = 6; k >= 0; --k) sum = sum + powers[k] * c[k];
    const TCplx head = (z - Half) * Ln(z);
    return head - z + LnSqrt2Pi + sum;
}

// LnGamma(Z) = LnGamma(Z + 1) − Ln(Z) as written, upward from Z (y >= 0, x < 9) to the
// Stirling series, each level's point Z + 1 and result rounded as stored.
TCplx WrittenLnGammaRecurrence(const TCplx& z) {
    std::vector<TCplx> points;
    TCplx w = z;
    while (w.Re < 9) {
        points.push_back(w);
        w = w + TSample(1);
    }
    TCplx result = WrittenStirling(w);
    for (auto it = points.rbegin(); it != points.rend(); ++it) result = result - Ln(*it);
    return result;
}
}  // namespace

// The written steps (the Stirling series, the recurrence below x = 9, the mirror for y < 0)
// wherever each part lies within 4 units in the last place of the long double form, which
// keeps its digits next to the zeros of ln Gamma (where the recurrence subtracts logarithms
// that nearly cancel) and takes the reflection far left of the axis.
TCplx LnGamma(const TCplx& Z) {
    if (HasNan(Z)) return {NaN, NaN};
    const LC guarded = LnGammaL(L(Z));
    if (Z.Im == 0 && Z.Re <= 0 && std::trunc(LD(Z.Re) - 1e-8L) == Z.Re) return Out(guarded);
    if (!(Z.Re >= RecurrenceLimit) || !std::isfinite(Z.Re) || !std::isfinite(Z.Im)) return Out(guarded);
    const bool lower = Z.Im < 0;
    const TCplx upper = lower ? Conj(Z) : Z;
    const TCplx w = upper.Re >= 9 ? WrittenStirling(upper) : WrittenLnGammaRecurrence(upper);
    return WrittenOrGuarded(lower ? Stored(Conj(w)) : Stored(w), guarded);
}

std::complex<double> special::ComplexLnGamma(std::complex<double> z) {
    if (std::isnan(z.real()) || std::isnan(z.imag())) return {NaN, NaN};
    const LC l = LnGammaL({z.real(), z.imag()});
    return {static_cast<double>(l.re), static_cast<double>(l.im)};
}

namespace {
// Gamma from its logarithm in extended precision: (+INF, +INF) where Re ln Gamma >= 75,
// (0, 0) where it is below -200.
LC GammaL(const LC& z) {
    const LC l = LnGammaL(z);
    if (l.re >= 75) return {InfL, InfL};
    if (l.re < -200) return {0, 0};
    return ExpL(l);
}
}  // namespace

// Exp(L) of L = LnGamma(Z) as the library rounds it, the cuts on its rounded real part. Where
// a large |L| makes the rounding of L cost more than 4 units in the last place, ExpL of the
// extended L stands; an axis part that vanishes (Im L a multiple of π) is the rounding of 0 in
// both, and stays as written.
TCplx Gamma(const TCplx& Z) {
    if (HasNan(Z)) return {NaN, NaN};
    const LC l = LnGammaL(L(Z));
    const TCplx rounded = LnGamma(Z);
    if (rounded.Re >= 75) return Out({InfL, InfL});
    if (rounded.Re < -200) return {0, 0};
    return WrittenOrGuardedPolar(Stored(Exp(rounded)), ExpL(l), {ExpSplitL(l.re), l.im});
}

std::complex<double> special::ComplexGamma(std::complex<double> z) {
    if (std::isnan(z.real()) || std::isnan(z.imag())) return {NaN, NaN};
    const LC g = GammaL({z.real(), z.imag()});
    return {static_cast<double>(g.re), static_cast<double>(g.im)};
}

// ---------------------------------------------------------------------------
// Rounding. Ceil and Floor keep values that are already whole (beyond the 64-bit
// range included) and NaN as they are.

// Adding 0 turns a negative zero into +0, as a round trip through an integer does.
TCplx Trunc(const TCplx& Z) { return {std::trunc(Z.Re) + TSample(0), std::trunc(Z.Im) + TSample(0)}; }
TCplx Round(const TCplx& Z) { return {std::nearbyint(Z.Re) + TSample(0), std::nearbyint(Z.Im) + TSample(0)}; }
TCplx Ceil(const TCplx& Z) { return {std::ceil(Z.Re) + TSample(0), std::ceil(Z.Im) + TSample(0)}; }
TCplx Floor(const TCplx& Z) { return {std::floor(Z.Re) + TSample(0), std::floor(Z.Im) + TSample(0)}; }

// ---------------------------------------------------------------------------
// Special values and equality

bool IsNan(const TCplx& Z) { return HasNan(Z); }
bool IsInfinite(const TCplx& Z) { return HasInf(Z); }
bool IsNanOrInf(const TCplx& Z) { return HasNan(Z) || HasInf(Z); }

bool IsEqual(const TCplx& A, const TCplx& B, double Tolerance) {
    if (!IsNanOrInf(A) && !IsNanOrInf(B))
        return std::fabs(LD(A.Re) - B.Re) <= Tolerance && std::fabs(LD(A.Im) - B.Im) <= Tolerance;
    return SpecialEqual(HasNan(A), HasInf(A), HasNan(B), HasInf(B));
}

bool IsEqual(const TCplx& A, const TCplx& B) {
    if (!IsNanOrInf(A) && !IsNanOrInf(B)) return A.Re == B.Re && A.Im == B.Im;
    return SpecialEqual(HasNan(A), HasInf(A), HasNan(B), HasInf(B));
}

bool IsEqual(const TCplx& Z, double X) {
    if (!IsNanOrInf(Z) && std::isfinite(X)) return Z.Re == X && Z.Im == 0;
    return SpecialEqual(HasNan(Z), HasInf(Z), std::isnan(X), std::isinf(X));
}

bool IsEqual(double X, const TCplx& Z) {
    if (!IsNanOrInf(Z) && std::isfinite(X)) return Z.Re == X && Z.Im == 0;
    return SpecialEqual(std::isnan(X), std::isinf(X), HasNan(Z), HasInf(Z));
}

// ---------------------------------------------------------------------------
// Order

int CompareMagnitudesScaled(const TCplx& A, const TCplx& B) {
    const bool infA = HasInf(A), infB = HasInf(B);
    if (infA || infB) return int(infA) - int(infB);
    const double parts[4] = {A.Re, A.Im, B.Re, B.Im};
    int e = std::numeric_limits<int>::min();
    for (double x : parts)
        if (x != 0) e = std::max(e, std::ilogb(x));
    if (e == std::numeric_limits<int>::min()) return 0;  // all zero
    // The largest part becomes at least 1: its square cannot underflow, none overflows.
    // (In long double: near-equal magnitudes keep their order.)
    auto scaledSquare = [e](double re, double im) {
        const LD r = std::ldexp(re, -e), i = std::ldexp(im, -e);
        return r * r + i * i;
    };
    const LD a = scaledSquare(A.Re, A.Im), b = scaledSquare(B.Re, B.Im);
    return (a > b) - (a < b);
}

bool IsAfterInPhase(const TCplx& A, const TCplx& B) {
    const int za = PhaseZone(A), zb = PhaseZone(B);
    if (za != zb) return za > zb;
    return za <= 2 ? A.Re > B.Re : A.Re < B.Re;
}

bool IsBeforeInPhase(const TCplx& A, const TCplx& B) {
    const int za = PhaseZone(A), zb = PhaseZone(B);
    if (za != zb) return za < zb;
    return za <= 2 ? A.Re < B.Re : A.Re > B.Re;
}

namespace {

// The order of a and b with their squared magnitudes na, nb; equal() decides the
// "or equal" forms.

// The squared magnitudes rounded once order the magnitudes rightly wherever they differ; only
// equal ones that both left the normal range (both INF, or both rounded below it) no longer
// tell them apart, and the magnitudes themselves decide those.
int KeyOrder(double na, double nb, const TCplx& a, const TCplx& b) {
    if (na == nb && (std::isinf(na) || na < std::numeric_limits<double>::min())) return CompareMagnitudesScaled(a, b);
    if (na < nb) return -1;
    if (na > nb) return 1;
    return na == nb ? 0 : 2;
}

template <class Equal>
bool Greater(double na, double nb, const TCplx& a, const TCplx& b, bool orEqual, Equal equal) {
    const int order = KeyOrder(na, nb, a, b);
    if (order != 0) return order == 1;
    return IsAfterInPhase(a, b) || (orEqual && equal());
}

template <class Equal>
bool Less(double na, double nb, const TCplx& a, const TCplx& b, bool orEqual, Equal equal) {
    const int order = KeyOrder(na, nb, a, b);
    if (order != 0) return order == -1;
    return IsBeforeInPhase(a, b) || (orEqual && equal());
}

TCplx AsCplx(double x) { return {static_cast<TSample>(x), 0}; }

}  // namespace

bool IsGreater(const TCplx& A, const TCplx& B) {
    return Greater(SquaredMagnitude(A), SquaredMagnitude(B), A, B, false, [] { return false; });
}
bool IsGreater(const TCplx& Z, double X) {
    return Greater(SquaredMagnitude(Z), SquaredMagnitude(X), Z, AsCplx(X), false, [] { return false; });
}
bool IsGreater(double X, const TCplx& Z) {
    return Greater(SquaredMagnitude(X), SquaredMagnitude(Z), AsCplx(X), Z, false, [] { return false; });
}

bool IsLess(const TCplx& A, const TCplx& B) {
    return Less(SquaredMagnitude(A), SquaredMagnitude(B), A, B, false, [] { return false; });
}
bool IsLess(const TCplx& Z, double X) {
    return Less(SquaredMagnitude(Z), SquaredMagnitude(X), Z, AsCplx(X), false, [] { return false; });
}
bool IsLess(double X, const TCplx& Z) {
    return Less(SquaredMagnitude(X), SquaredMagnitude(Z), AsCplx(X), Z, false, [] { return false; });
}

bool IsGreaterOrEqual(const TCplx& A, const TCplx& B) {
    return Greater(SquaredMagnitude(A), SquaredMagnitude(B), A, B, true, [&] { return IsEqual(A, B); });
}
bool IsGreaterOrEqual(const TCplx& Z, double X) {
    return Greater(SquaredMagnitude(Z), SquaredMagnitude(X), Z, AsCplx(X), true, [&] { return IsEqual(Z, X); });
}
bool IsGreaterOrEqual(double X, const TCplx& Z) {
    return Greater(SquaredMagnitude(X), SquaredMagnitude(Z), AsCplx(X), Z, true, [&] { return IsEqual(X, Z); });
}

bool IsLessOrEqual(const TCplx& A, const TCplx& B) {
    return Less(SquaredMagnitude(A), SquaredMagnitude(B), A, B, true, [&] { return IsEqual(A, B); });
}
bool IsLessOrEqual(const TCplx& Z, double X) {
    return Less(SquaredMagnitude(Z), SquaredMagnitude(X), Z, AsCplx(X), true, [&] { return IsEqual(Z, X); });
}
bool IsLessOrEqual(double X, const TCplx& Z) {
    return Less(SquaredMagnitude(X), SquaredMagnitude(Z), AsCplx(X), Z, true, [&] { return IsEqual(X, Z); });
}
