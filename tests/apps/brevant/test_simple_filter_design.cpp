// The simple filter display's two designs: the default band against scipy, the band kinds
// at the edges of the range, and the band sum of method 2.
#include <gtest/gtest.h>

#include <cmath>

#include "apps/brevant/simple_filter_design.h"
#include "tests/apps/brevant/simple_filter_reference.h"

namespace {
namespace test_simple_filter_design {

using namespace simple_filter;

TEST(SimpleFilterDesign, DefaultBandEqualsScipy) {
    TVec taps;
    DesignBandFilter(taps, 30 - 10, 30 + 10, false, RippleOfAttenuation(0));
    const int n = int(std::size(SimpleFilterDefaultTaps));
    ASSERT_EQ(taps.Length(), n);
    // The window routine puts 0 at its two end samples where rounding leaves no room inside
    // the window (a choice the routine documents); scipy keeps 1/I0(beta) there.
    EXPECT_EQ(taps.Values()[0], 0);
    EXPECT_EQ(taps.Values()[n - 1], 0);
    for (int i = 1; i < n - 1; ++i) ASSERT_NEAR(taps.Values()[i], SimpleFilterDefaultTaps[i], 1e-12) << i;
}

TEST(SimpleFilterDesign, BandKindAndEdges) {
    struct TCase {
        int From, To;
        bool Stop;
        TFilterType Kind;
        std::vector<double> Edges;
    };
    const double h = TransitionHalfWidth;
    const std::vector<TCase> cases = {
        {20, 40, false, ftyBandpass, {20 / 152.0 - h, 20 / 152.0 + h, 40 / 152.0 - h, 40 / 152.0 + h}},
        {20, 40, true, ftyBandstop, {20 / 152.0 - h, 20 / 152.0 + h, 40 / 152.0 - h, 40 / 152.0 + h}},
        {-5, 15, false, ftyLowpass, {15 / 152.0 - h, 15 / 152.0 + h}},
        {-5, 15, true, ftyHighpass, {15 / 152.0 - h, 15 / 152.0 + h}},
        {140, 160, false, ftyHighpass, {140 / 152.0 - h, 140 / 152.0 + h}},
        {140, 160, true, ftyLowpass, {140 / 152.0 - h, 140 / 152.0 + h}},
        {0, 152, false, ftyLowpass, {1 - h, 1}},  // the top edge is clipped to 1
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + ".." + std::to_string(c.To) + (c.Stop ? " stop" : " pass"));
        const TBandDesign design = BandEdges(c.From, c.To, c.Stop);
        EXPECT_EQ(design.Kind, c.Kind);
        ASSERT_EQ(design.Edges.size(), c.Edges.size());
        for (size_t i = 0; i < c.Edges.size(); ++i) EXPECT_NEAR(design.Edges[i], c.Edges[i], 1e-15);
    }
}

TEST(SimpleFilterDesign, AttenuationGivesTheRipple) {
    const double ripples[] = {1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(RippleOfAttenuation(i) / ripples[i], 1, 1e-14) << i;
}

// All bands of a band-stop with every box off: the bands add up to an all-pass, so the
// taps are a unit impulse at the centre. Two boxes on give a band-pass whose response at
// the middle of those bands is 1 and far away 0.
TEST(SimpleFilterDesign, GainBandsSum) {
    for (int attenuation : {0, 5}) {
        SCOPED_TRACE(attenuation);
        TVec taps;
        DesignGainBands(taps, std::vector<double>(BandCount, 0), true, RippleOfAttenuation(attenuation));
        ASSERT_EQ(taps.Length() % 2, 1);
        const int centre = taps.Length() / 2;
        for (int i = 0; i < taps.Length(); ++i) ASSERT_NEAR(taps.Values()[i], i == centre ? 1 : 0, 1e-12) << i;

        std::vector<double> gains(BandCount, 0);
        gains[4] = gains[5] = 1;
        DesignGainBands(taps, gains, false, RippleOfAttenuation(attenuation));
        auto response = [&](double f) {  // |H| at f (sampling frequency 2)
            double re = 0, im = 0;
            for (int i = 0; i < taps.Length(); ++i) {
                re += taps.Values()[i] * std::cos(M_PI * f * i);
                im -= taps.Values()[i] * std::sin(M_PI * f * i);
            }
            return std::hypot(re, im);
        };
        const double b = 1.0 / 48;
        EXPECT_NEAR(response(4.5 * b), 1, 1e-3);
        EXPECT_LT(response(20 * b), 1e-3);
    }
}

// The analysed impulse holds every tap, however long the filter: at 180 dB the band sum
// needs more taps than a 1024-sample impulse can show.
TEST(SimpleFilterDesign, ImpulseResponseHoldsEveryTap) {
    for (int attenuation : {0, 5}) {
        SCOPED_TRACE(attenuation);
        TVec taps, signal;
        std::vector<double> gains(BandCount, 0);
        gains[4] = gains[5] = 1;
        DesignGainBands(taps, gains, false, RippleOfAttenuation(attenuation));
        FilterImpulseResponse(signal, taps);
        const int n = taps.Length(), length = signal.Length();
        EXPECT_EQ(length, attenuation == 0 ? 1024 : 2048) << n << " taps";
        EXPECT_GE(length, n);
        const int first = length / 2 - n / 2;
        for (int i = 0; i < length; ++i) {
            const double expected = i >= first && i < first + n ? length / 2 * taps.Values()[i - first] : 0;
            ASSERT_NEAR(signal.Values()[i], expected, 1e-9 * length) << i;
        }
    }
    // 1024 values hold every response of up to 1024 taps centred at 512.
    const std::pair<int, int> lengths[] = {{1, 1024}, {512, 1024}, {513, 1024}, {1024, 1024}, {1025, 2048}, {4097, 8192}};
    for (const auto& [taps, length] : lengths) EXPECT_EQ(ImpulseAnalysisLength(taps), length) << taps;
}

}  // namespace test_simple_filter_design
}  // namespace
