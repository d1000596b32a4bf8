// Order estimates against scipy's buttord, cheb1ord, cheb2ord and ellipord
// (tools/dsp/design/iir_design_reference.py); the Butterworth natural frequency, which meets the
// attenuation at the stop edge; the refusals.
#include <gtest/gtest.h>

#include <numbers>

#include "dsp/design/iir_order.h"
#include "dsp/design/linear_systems.h"
#include "numeric/core/errors.h"
#include "platform/exceptions.h"
#include "tests/dsp/design/design_test_support.h"

namespace {
namespace test_iir_order {

namespace {

const char* Table = "dsp/design/iir_design_reference.txt";

TFilterType TypeOf(const std::string& Name) {
    if (Name == "lowpass") return ftyLowpass;
    if (Name == "highpass") return ftyHighpass;
    if (Name == "bandpass") return ftyBandpass;
    return ftyBandstop;
}

using TEstimate = int (*)(std::span<const TSample>, TFilterType, TSample, TSample, std::span<TSample>, bool);

TEstimate EstimateOf(const std::string& Family) {
    if (Family == "butter") return ButterworthOrder;
    if (Family == "cheby1") return ChebyshevIOrder;
    if (Family == "cheby2") return ChebyshevIIOrder;
    return EllipticOrder;
}

template <class F>
void ExpectMessage(F&& f, const std::string& Message) {
    ExpectRaisesWith<EKorvaneException>(f, Message);
}

// |H| in dB of a Butterworth lowpass of order N and cut-off Wc (prewarped) at W (prewarped).
double ButterworthDb(int N, double Wc, double W) { return -10 * std::log10(1 + std::pow(W / Wc, 2 * N)); }

}  // namespace

TEST(IirOrder, AgreesWithScipy) {
    for (const OracleRow& row : DesignRows(Table, "order")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        const std::string family = row.words.at(1);
        const TFilterType type = TypeOf(row.words.at(2));
        const bool analog = in.Count() == 1;
        const double rp = in.Next(), rs = in.Next();
        std::vector<TSample> edges;
        for (double e : NextReals(in)) edges.push_back(TSample(e));
        const int expected = in.Count();
        const std::vector<double> wn = NextReals(in);
        std::vector<TSample> natural(edges.size() / 2);
        int order = 0;
        try {
            order = EstimateOf(family)(edges, type, TSample(rp), TSample(rs), natural, analog);
        } catch (const EKorvaneException& e) {
            ADD_FAILURE() << e.Message();
            continue;
        }
        EXPECT_EQ(order, expected);
        if (family == "butter") continue;  // meets Rs at the stop edge instead (below)
        // The band-stop edge search minimises a flat function: 1e-4 (the single build: 1e-2).
        const double tol = type == ftyBandstop ? (TPrecisionTraits::Single ? 1e-2 : 1e-4)
                                               : TPrecisionTraits::Single ? 1e-5 : 1e-9;
        for (size_t i = 0; i < wn.size(); ++i) ExpectRelative(natural[i], wn[i], tol, "Wn");
    }
}

TEST(IirOrder, ButterworthMeetsTheAttenuationAtTheStopEdge) {
    const std::vector<TSample> edges{0.2, 0.3};
    std::vector<TSample> wn(1);
    EXPECT_EQ(ButterworthOrder(edges, ftyLowpass, 3, 40, wn, false), 11);
    EXPECT_NEAR(wn[0], 0.20592, 5e-6);
    const double wc = std::tan(std::numbers::pi * wn[0] / 2), ws = std::tan(std::numbers::pi * 0.3 / 2);
    EXPECT_NEAR(ButterworthDb(11, wc, ws), -40, TPrecisionTraits::Single ? 1e-3 : 1e-9);
    // Over a range of edges and both directions: Rs exactly at the stop edge, Rp met.
    for (double wp = 0.05; wp < 0.8; wp += 0.09) {
        for (double rs : {20.0, 45.0, 80.0}) {
            const double ws2 = wp + 0.1;
            std::vector<TSample> lp{TSample(wp), TSample(ws2)}, n1(1);
            const int n = ButterworthOrder(lp, ftyLowpass, 1, TSample(rs), n1, false);
            const double c = std::tan(std::numbers::pi * n1[0] / 2);
            EXPECT_NEAR(ButterworthDb(n, c, std::tan(std::numbers::pi * ws2 / 2)), -rs, TPrecisionTraits::Single ? 1e-2 : 1e-8);
            EXPECT_GE(ButterworthDb(n, c, std::tan(std::numbers::pi * wp / 2)), -1 - 1e-9);
            // The highpass mirror: Wp/W0 in the prewarped domain.
            std::vector<TSample> hp{TSample(wp), TSample(ws2)};
            const int nh = ButterworthOrder(hp, ftyHighpass, 1, TSample(rs), n1, false);
            const double ch = std::tan(std::numbers::pi * n1[0] / 2);
            EXPECT_NEAR(ButterworthDb(nh, 1 / ch, 1 / std::tan(std::numbers::pi * wp / 2)), -rs,
                        TPrecisionTraits::Single ? 1e-2 : 1e-8);
        }
    }
}

TEST(IirOrder, NaturalFrequenciesOfTheChebyshevFamilies) {
    const std::vector<TSample> edges{0.2, 0.3};
    std::vector<TSample> w1(1), w2(1);
    const int n1 = ChebyshevIOrder(edges, ftyLowpass, 1, 50, w1, false);
    const int n2 = ChebyshevIIOrder(edges, ftyLowpass, 1, 50, w2, false);
    EXPECT_EQ(n1, n2);
    EXPECT_EQ(w1[0], TSample(0.2));
    EXPECT_GT(w2[0], 0.2);
    EXPECT_LT(w2[0], 0.3);
    // Band-stop estimates move the pass edges towards the stop band.
    const std::vector<TSample> bs{0.1, 0.3, 0.5, 0.8};
    std::vector<TSample> wn(2);
    ChebyshevIOrder(bs, ftyBandstop, 1, 40, wn, false);
    const double slack = TPrecisionTraits::Single ? 1e-6 : 0;  // unwarped in floats
    EXPECT_GE(wn[0], 0.1 - slack);
    EXPECT_LE(wn[0], 0.3 + slack);
    EXPECT_GE(wn[1], 0.5 - slack);
    EXPECT_LE(wn[1], 0.8 + slack);
}

TEST(IirOrder, Refusals) {
    std::vector<TSample> one(1), two(2);
    const std::vector<TSample> three{0.1, 0.2, 0.3}, pair{0.2, 0.3};
    ExpectMessage([&] { ButterworthOrder(three, ftyLowpass, 1, 40, two, false); },
                  "(Length(CuttoffFreq)*2) <> Length(BEdges)");
    ExpectMessage([&] { ChebyshevIOrder(three, ftyLowpass, 1, 40, two, false); },
                  "(Length(CuttoffFreq) div 2) <> Length(BEdges)");
    ExpectMessage([&] { EllipticOrder(pair, ftyBandpass, 1, 40, one, false); }, "Length(Src) <> 4");
    ExpectMessage([&] { EllipticOrder(pair, ftyLowpass, 0, 40, one, false); }, "Order = Inf");
    // Equal edges: WA = 1 gives no finite order.
    const std::vector<TSample> equal{0.3, 0.3};
    for (TEstimate f : {ButterworthOrder, ChebyshevIOrder, ChebyshevIIOrder, EllipticOrder})
        ExpectMessage([&] { f(equal, ftyLowpass, 1, 40, one, false); }, "Order = Inf");
}

// The band-stop search takes the order as the formulas give it, also where it is not a
// number: with the stop edges given the wrong way round (Ws1 > Ws2) the Chebyshev ratio
// falls below 1 over part of the pass edge's interval, the search ends there and the
// estimate is not finite.
TEST(IirOrder, BandstopSearchKeepsAnOrderThatIsNotANumber) {
    const std::vector<TSample> reversed{0.36, 0.6, 0.56, 0.62};
    std::vector<TSample> cutoff(2);
    for (TEstimate f : {ChebyshevIOrder, ChebyshevIIOrder})
        ExpectMessage([&] { f(reversed, ftyBandstop, 2, 26, cutoff, false); }, "Order = Inf");
}

// Estimates below one order and stop edges inside the pass band are not refused by the
// estimate itself: the formulas give what they give, and the caller decides.
TEST(IirOrder, OrdersOfZeroAndBelowAreReturned) {
    const std::vector<TSample> pair{0.2, 0.3}, inverted{0.3, 0.2};
    std::vector<TSample> one(1);
    struct Case {
        const char* Name;
        TEstimate Estimate;
        std::vector<TSample> Edges;
        TSample Rp, Rs;
        int Order;
    };
    // tools/dsp/design/iir_order_below_one.py. Attenuation equal to the ripple: G = 1,
    // every family's formula gives 0. Butterworth
    // with the stop edge below the pass edge: log10 G/(2·log10 WA) = -11.7375 (WA =
    // tan(0.1π)/tan(0.15π)), its ceiling -11.
    const Case cases[] = {
        {"butter G = 1", ButterworthOrder, pair, 3, 3, 0},
        {"cheby1 G = 1", ChebyshevIOrder, pair, 3, 3, 0},
        {"cheby2 G = 1", ChebyshevIIOrder, pair, 3, 3, 0},
        {"ellip k1 = 1", EllipticOrder, pair, 3, 3, 0},
        {"butter inverted edges", ButterworthOrder, inverted, 1, 40, -11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Estimate(c.Edges, ftyLowpass, c.Rp, c.Rs, one, false), c.Order);
    }
    // The natural frequency of the negative Butterworth order: W0 = WA/Gs^(1/(2N)), W0·Wp
    // unwarped.
    EXPECT_NEAR(one[0], 0.29202573086478378, TPrecisionTraits::Single ? 1e-6 : 1e-12);
    // A Chebyshev order of a WA below 1 is not a number.
    for (TEstimate f : {ChebyshevIOrder, ChebyshevIIOrder})
        ExpectMessage([&] { f(inverted, ftyLowpass, 1, 40, one, false); }, "Order = Inf");
    // The elliptic formula takes K of k² = 1/WA² > 1, or of 1 - k1² < 0 when the attenuation
    // is below the ripple: the complete integral refuses the parameter.
    const Case refused[] = {{"ellip inverted edges", EllipticOrder, inverted, 1, 40, 0},
                            {"ellip Rs below Rp", EllipticOrder, pair, 3, 1, 0}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.Name);
        ExpectRaisesWith<Exception>([&] { c.Estimate(c.Edges, ftyLowpass, c.Rp, c.Rs, one, false); },
                                    "EllipComplete: (m < 0) or (1 < m)");
    }
}

}  // namespace test_iir_order
}  // namespace
