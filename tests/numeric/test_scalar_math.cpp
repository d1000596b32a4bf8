/*
 * Checks gamma, log-gamma, its sign and the factorial in double against tabulated references,
 * exact identities and the edges of the double range. The tables go through RelClose, which
 * applies one relative bound, while poles, infinities and small factorials are compared exactly.
 * The tests share only constants and keep no state, so their order does not matter. The factorial
 * test also ties Factorial to both FactorialTable and Gamma, so a change to either of those can
 * fail it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/precision_traits.h"
#include "numeric/scalar_math.h"

namespace {

// The gamma family works on double in both builds; references are correctly rounded
// values (mpmath), so a few units in the last place is the bound.
constexpr double DoubleTol = 16 * std::numeric_limits<double>::epsilon();
const double DInf = std::numeric_limits<double>::infinity();
const double DNaN = std::numeric_limits<double>::quiet_NaN();

::testing::AssertionResult RelClose(double actual, double expected, double tol) {
    // Equality is tried first because an infinite expected value would give inf - inf = NaN below,
    // and an expected NaN is matched only by a NaN.
    if (std::isnan(expected) ? std::isnan(actual) : actual == expected) return ::testing::AssertionSuccess();
    const double err = std::fabs(actual - expected);
    // Without the finite test an expected infinity would make the bound infinite, and any finite
    // result would pass. An expected 0 gives a bound of 0, so only an exact zero is accepted.
    if (std::isfinite(expected) && err <= tol * std::fabs(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected << " (rel err "
                                         << err / std::fabs(expected) << ")";
}

}  // namespace

TEST(GammaFamily, MatchesReferenceValues) {
    struct Case { double x, gamma; };
    // Reference: mpmath.gamma at 40 digits, rounded to double.
    const Case cases[] = {
        {0.5, 1.772453850905516},          {1.5, 0.886226925452758},
        {2.75, 1.6083594219855457},        {-0.5, -3.544907701811032},
        {-1.5, 2.363271801207355},         {-2.25, -1.7428148657282527},
        {0.0078125, 127.43045641142966},   {-0.0078125, -128.584998524804},
        {1e-05, 99999.42279422555},        {12.5, 136843365.46556586},
        {13.5, 1710542068.3195732},        {20.25, 2.5604013332847648e+17},
        {100.5, 9.320963104082716e+156},   {170.5, 5.56209241456e+305},
        {-13.5, 1.360449247303171e-10},    {-20.25, -8.569032663885128e-19},
        {-150.5, -4.478447658150641e-264}, {3.0, 2.0},
        {7.0, 720.0},                      {1024.5, DInf},
    };
    // The last case, 1024.5, lies far beyond the point near 171.6 where gamma leaves the double
    // range, so it must return infinity.
    for (const auto& c : cases) EXPECT_TRUE(RelClose(Gamma(c.x), c.gamma, DoubleTol)) << "Gamma(" << c.x << ")";
}

TEST(GammaFamily, LnGammaMatchesReferenceValues) {
    struct Case { double x, lngamma; };
    // Reference: mpmath.loggamma at 40 digits (real part), rounded to double.
    const Case cases[] = {
        {0.5, 0.5723649429247001},      {1.5, -0.12078223763524522},   {2.75, 0.47521466691493713},
        {-0.5, 1.2655121234846454},     {-1.5, 0.860047015376481},     {-2.25, 0.5555015450206475},
        {0.0078125, 4.847570775881665}, {-0.0078125, 4.856590152781422}, {1e-05, 11.512919692895826},
        {12.5, 18.734347511936445},     {13.5, 21.2600761562447},      {20.25, 40.08411059791735},
        {33.5, 83.30242550295006},      {34.5, 86.81397094178108},     {100.5, 361.4355404677776},
        {-33.5, -85.66924105593168},    {-34.5, -89.21020037996898},   {-100.25, -363.4009232278215},
        {1e6, 12815504.569147611},      {1e12, 26631021115915.652},    {1e300, 6.897755278982137e+302},
        {1.0078125, -0.0044594880379522995}, {0.9921875, 0.004559888861804559},
        {2.0078125, 0.00332265240410265}, {3.0, 0.6931471805599453},
    };
    // Near 1 and 2 the logarithm goes through zero, so a relative bound is strict there: at
    // 1.0078125 the value is about -0.00446, and taking the log of a rounded gamma would lose
    // leading digits.
    for (const auto& c : cases)
        EXPECT_TRUE(RelClose(LnGamma(c.x), c.lngamma, DoubleTol)) << "LnGamma(" << c.x << ")";
}

TEST(GammaFamily, PolesSignsAndSpecialValues) {
    // A pole takes the sign gamma has just to its left: negative on (-1, 0) gives -INF at 0,
    // positive on (-2, -1) gives +INF at -1.
    EXPECT_EQ(Gamma(0.0), -DInf);
    EXPECT_EQ(Gamma(-1.0), DInf);
    EXPECT_EQ(Gamma(-2.0), -DInf);
    EXPECT_EQ(Gamma(5.0), 24.0);
    EXPECT_TRUE(std::isnan(Gamma(DNaN)));
    EXPECT_TRUE(RelClose(Gamma(0.5), std::sqrt(M_PI), DoubleTol));
    EXPECT_TRUE(RelClose(Gamma(-0.5), -2 * std::sqrt(M_PI), DoubleTol));

    // ln |Gamma| at a pole is +INF.
    EXPECT_EQ(LnGamma(0.0), DInf);
    EXPECT_EQ(LnGamma(-3.0), DInf);
    EXPECT_EQ(LnGamma(1.0), 0.0);
    EXPECT_EQ(LnGamma(2.0), 0.0);
    // x * (ln x - 1) is about 3e305 * 702 = 2.1e308 here, above the largest double of about
    // 1.8e308.
    EXPECT_EQ(LnGamma(3e305), DInf);
    EXPECT_TRUE(std::isnan(LnGamma(DNaN)));

    struct SignCase { double x; int sign; };
    // GammaSign follows the same left-hand rule at the poles. Doubles as large as 1e300 are even
    // integers, so -1e300 is an even pole and yields -1.
    const SignCase signs[] = {{0.0, -1}, {-0.5, -1}, {-1.0, 1}, {-1.5, 1}, {-2.5, -1}, {2.5, 1}, {-1e300, -1}};
    for (const auto& c : signs) EXPECT_EQ(GammaSign(c.x), c.sign) << "GammaSign(" << c.x << ")";
}

TEST(GammaFamily, FactorialTableAndRange) {
    EXPECT_EQ(Factorial(0), 1.0);
    EXPECT_EQ(Factorial(1), 1.0);
    EXPECT_EQ(Factorial(10), 3628800.0);
    EXPECT_EQ(Factorial(20), 2432902008176640000.0);
    // 30! = 265252859812191058636308480000000; the table rounds at every step.
    EXPECT_TRUE(RelClose(Factorial(30), 2.6525285981219107e+32, DoubleTol));
    // Indices 30 and 31 pin the changeover: 30 must equal the table entry bit for bit, 31 must
    // equal Gamma(32).
    EXPECT_EQ(Factorial(30), FactorialTable[30]);
    EXPECT_EQ(Factorial(31), Gamma(32));
    EXPECT_TRUE(RelClose(Factorial(31), 8.222838654177922e+33, DoubleTol));
    EXPECT_TRUE(RelClose(Factorial(170), 7.257415615307999e+306, DoubleTol));
    // 170! is the largest factorial that fits a double, so 171 overflows to infinity.
    EXPECT_EQ(Factorial(171), DInf);
    EXPECT_TRUE(std::isnan(Factorial(-1)));
    // Each entry must be the previous, already rounded entry times k, rounded to double. Replacing
    // an entry with the correctly rounded factorial could therefore break this check.
    for (int k = 1; k <= 30; ++k) EXPECT_EQ(FactorialTable[k], static_cast<double>(static_cast<long double>(FactorialTable[k - 1]) * k));
}
