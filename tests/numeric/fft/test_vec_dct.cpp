// TVec.DCT against scipy.fft.dct(x, type=2, norm='ortho'); the inverse transform of the
// kernel layer brings the input back and matches scipy.fft.idct.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/kernels/fft/dct.h"
#include "numeric/kernels/status.h"
#include "numeric/core/precision_traits.h"
#include "numeric/vector/vec.h"

namespace {
namespace test_vec_dct {

namespace {

// Each table row holds one input with two expected results, and a single loop sends it through the
// out-of-place transform, the in-place transform and a separately created inverse. The row lengths
// are 1, 2, 7, 16 and 33, so a single element, odd lengths, a power of two and one past a power of
// two all occur. Load fills a TVec from a row, and ExpectClose compares with a tolerance tied to
// the largest expected value. The second test needs no table and covers complex, aliased and empty
// vectors.
struct TDctCase {
    // Idct is the inverse applied to X itself, not to Dct, so it checks the inverse independently
    // of the forward transform. For two values a and b both directions are ((a + b) / sqrt(2), (a
    // - b) / sqrt(2)), which is why that row's two results agree: -5.3984375 / 1.41421 = -3.81727.
    std::vector<double> X, Dct, Idct;
};

// Printed by tools/numeric/fft/vec_dct_reference.py.
const TDctCase DctCases[] = {
// scipy 1.10.1; printed by tools/numeric/fft/vec_dct_reference.py
    {{2.328125},
     {2.3281250000000004},
     {2.3281250000000004}},
    {{-3.94140625, -1.45703125},
     {-3.817271764061753, -1.7567184095103288},
     {-3.817271764061753, -1.7567184095103294}},
    {{2.84765625, -0.6484375, -3.57421875, -2.2421875, -1.63671875, 2.94140625, -2.34375},
     {-1.7598970774492144, 0.7557849931246181, 3.4505517814463404, 4.01175293601772, -1.5150280095586468, 2.2650428363493216, -2.015266237706114},
     {-2.06199420119538, 0.9367058615312223, 3.580741042457258, 3.364737277717816, -0.9138540157122192, 3.5043158391749474, -0.8764615470748687}},
    {{-0.59765625, 3.8828125, 1.60546875, -2.3125, -0.7265625, -2.140625, 2.40625, -0.625, 1.2734375, -2.24609375, 1.28125, 2.1796875, 1.8828125, -3.57421875, 2.171875, -2.453125},
     {0.5019531250000001, 0.8897220203933385, 0.10229363431096022, 2.923742751416948, 0.10450512855650751, 1.4929284210048992, -0.7395137429834187, -4.074461143748294, -1.19140625, -0.6100669579847573, -3.4006090979162042, 1.2396754295698404, -3.417306878434596, 0.5647013268587455, -1.0862166699501046, 4.2076207825700696},
     {1.0050790824864113, 0.24101499251526437, 1.433334456462756, 2.660404078990096, 0.5558808167225942, 2.9509120853445623, -0.471073788510445, -2.963504389825138, 0.00513536649202706, -0.761272329702009, -2.8754435127488955, 1.2239328494556652, -3.834107623306874, -0.5266709052396481, -3.7329884981215846, 2.6987423189852184}},
    {{-2.15625, 3.51171875, 2.86328125, 0.51953125, 0.3203125, 2.6328125, -0.3359375, 3.80859375, -0.71875, -0.5859375, 2.921875, -0.10546875, 1.69921875, -1.796875, -3.0234375, 3.28125, 1.80859375, -2.6953125, -1.30859375, -3.44140625, 3.70703125, 0.03515625, -2.1875, -3.41015625, 1.4453125, -0.21875, -3.92578125, -0.98828125, 1.203125, 2.1640625, -0.35546875, -2.99609375, 1.96875},
     {0.6337514662137125, 3.719078992579694, 2.0577349732624106, -1.4973136443322466, 0.21482656196116728, -1.0900609838656656, -0.2500618951539646, 0.06809958491691925, -1.234065837193322, 0.769117005776057, -1.8865645992691489, -1.185096169429819, 0.8215704582827763, 0.8018343319776481, -4.07123655727501, -6.107245809904485, 4.508547717667368, -3.351351436584947, -0.5839965665679863, -1.4237636659291786, -1.4232178671087685, -0.7341949096205458, -0.6351713264988226, -4.341260484744143, 0.307906943765188, 1.9992405862883498, 3.8090352928189866, -1.2833233985796813, -1.594177860472517, 0.3464664485495786, -2.2638875295515444, -2.047810286814037, 1.472874257208677},
     {2.032920888972282, 4.342324009799961, 0.07311128324917027, -0.37984406939881554, 0.3482648048337452, -0.8598562328681152, 0.7585372692326275, -0.23394584628335835, -0.176015723645511, 1.206332954350849, -2.1380939434814827, 0.3100476376257737, 1.1657546606840767, 2.6485580078111153, -5.331798513744912, -3.791918852648385, 3.7568648726126583, -3.279258001631879, 0.3569997866936736, -1.6827040039219874, -1.1237982748913065, -0.6248783857584219, -0.3172431225846568, -5.344907643623117, -2.023938976763681, -0.678263123648355, 3.862132197964696, -0.22358534499434124, -0.8667092459965633, 0.8604759426674394, -1.3149148784629225, -3.384178807959896, -0.3331845307879868}},
};

// Got may be a bare pointer without a length, so N is passed in; both sides must hold at least N
// values.
template <class A, class B>
void ExpectClose(const A& Got, const B& Want, size_t N) {
    // Rounding errors of a transform follow its largest output, so a small element may be off by
    // more than its own size would allow. Starting at 1 keeps the tolerance absolute when every
    // expected value is below 1.
    double scale = 1;
    for (size_t i = 0; i < N; ++i) scale = std::max(scale, std::fabs(double(Want[i])));
    for (size_t i = 0; i < N; ++i)
        EXPECT_NEAR(double(Got[i]), double(Want[i]), TPrecisionTraits::FftTolerance * scale) << "at " << i;
}

// The buffer is asked for after Size, since sizing may replace it.
void Load(TVec& v, const std::vector<double>& x) {
    v.Size(static_cast<int>(x.size()));
    std::copy(x.begin(), x.end(), v.Values());
}

}  // namespace

TEST(VecDct, MatchesScipyInPlaceAndFromAnotherVector) {
    for (const TDctCase& c : DctCases) {
        SCOPED_TRACE(c.X.size());
        TVec x, y;
        Load(x, c.X);
        y.Size(3, true);  // sized and made real by the transform
        y.DCT(x);
        EXPECT_FALSE(y.Complex());
        ASSERT_EQ(y.Length(), static_cast<int>(c.X.size()));
        ExpectClose(y.Values(), c.Dct, c.X.size());
        // This overwrites x, so the out-of-place call that reads x has to come first.
        x.DCT();
        ExpectClose(x.Values(), c.Dct, c.X.size());

        // The inverse of the kernel layer undoes it, and agrees with scipy's idct.
        kernels::DctSpec<TSample>* inverse = nullptr;
        // The spec serves one length and belongs to the caller. ASSERT leaves the test on failure,
        // so the calls below do not run without a spec.
        ASSERT_EQ(kernels::DctCreate(inverse, y.Length(), kernels::DctDirection::Inverse), kernels::StsNoErr);
        kernels::DctInverse(inverse, y.Values());
        ExpectClose(y.Values(), c.X, c.X.size());
        // x still holds its forward transform from above; Idct expects the untouched input.
        Load(x, c.X);
        kernels::DctInverse(inverse, x.Values());
        ExpectClose(x.Values(), c.Idct, c.X.size());
        // The comparisons above are EXPECT checks, which do not return, so a mismatch still
        // reaches this release.
        kernels::DctFree(inverse);
    }
}

TEST(VecDct, RefusedCasesAndEmptyVectors) {
    TVec v, c;
    c.Size(4, true);
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.DCT(); }, "TVec.DCT: Self.Complex is True");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.DCT(c); }, "TVec.DCT: Vec.Complex is True");
    v.Size(4);
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.DCT(v); }, "TVec.DCT: Self = Vec");
    // Neither switching the checks off nor having no elements lifts the refusal of a complex Self.
    c.SetConditionCheck(false);
    c.Size(0, true);
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.DCT(); }, "TVec.DCT: Self.Complex is True");

    TVec empty;
    EXPECT_EQ(&empty.DCT(), &empty);
    // v had four elements; an empty source shrinks it to none instead of leaving old values.
    v.DCT(empty);
    EXPECT_EQ(v.Length(), 0);
}

}  // namespace test_vec_dct
}  // namespace
