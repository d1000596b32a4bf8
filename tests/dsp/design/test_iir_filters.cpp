// IIR designs against scipy.signal.iirfilter(output='zpk') (tools/dsp/design/iir_design_reference.py):
// 5 families x 4 band types x analog/digital x orders 1-8 in the three design paths; the
// band edges over a range of orders and frequencies; the transfer-function and
// state-space entry points; the edge cases and refusals of the design routines.
#include <gtest/gtest.h>

#include <numbers>
#include <utility>
#include <vector>

#include "dsp/design/iir_filters.h"
#include "dsp/design/linear_systems.h"
#include "numeric/core/errors.h"
#include "tests/dsp/design/design_test_support.h"

namespace {
namespace test_iir_filters {

namespace {

const char* Table = "dsp/design/iir_design_reference.txt";
constexpr double Pi = std::numbers::pi;

struct TDesignCase {
    std::string Family;
    TFilterType Type;
    bool Analog;
    int Order;
    double Rp, Rs;
    std::vector<TSample> W;
};

TFilterType TypeOf(const std::string& Name) {
    if (Name == "lowpass") return ftyLowpass;
    if (Name == "highpass") return ftyHighpass;
    if (Name == "bandpass") return ftyBandpass;
    return ftyBandstop;
}

TSample DesignZpk(const TDesignCase& c, TIirFrequencyTransform t, TVec& Z, TVec& P, TSample& K) {
    const TSample rp = TSample(c.Rp), rs = TSample(c.Rs);
    if (c.Family == "butter") return ButterworthZpk(c.Order, c.W, c.Type, c.Analog, t, Z, P, K);
    if (c.Family == "cheby1") return ChebyshevIZpk(c.Order, c.W, rp, c.Type, c.Analog, t, Z, P, K);
    if (c.Family == "cheby2") return ChebyshevIIZpk(c.Order, c.W, rs, c.Type, c.Analog, t, Z, P, K);
    if (c.Family == "ellip") return EllipticZpk(c.Order, c.W, rp, rs, c.Type, c.Analog, t, Z, P, K);
    return BesselZpk(c.Order, c.W, c.Type, c.Analog, t, Z, P, K);
}

TSample DesignTf(const TDesignCase& c, TIirFrequencyTransform t, TVec& Num, TVec& Den) {
    const TSample rp = TSample(c.Rp), rs = TSample(c.Rs);
    if (c.Family == "butter") return ButterworthTf(c.Order, c.W, c.Type, c.Analog, t, Num, Den);
    if (c.Family == "cheby1") return ChebyshevITf(c.Order, c.W, rp, c.Type, c.Analog, t, Num, Den);
    if (c.Family == "cheby2") return ChebyshevIITf(c.Order, c.W, rs, c.Type, c.Analog, t, Num, Den);
    if (c.Family == "ellip") return EllipticTf(c.Order, c.W, rp, rs, c.Type, c.Analog, t, Num, Den);
    return BesselTf(c.Order, c.W, c.Type, c.Analog, t, Num, Den);
}

TSample DesignSs(const TDesignCase& c, TRix& A, TVec& B, TVec& C, TSample& D) {
    const TSample rp = TSample(c.Rp), rs = TSample(c.Rs);
    if (c.Family == "butter") return ButterworthSs(c.Order, c.W, c.Type, c.Analog, A, B, C, D);
    if (c.Family == "cheby1") return ChebyshevISs(c.Order, c.W, rp, c.Type, c.Analog, A, B, C, D);
    if (c.Family == "cheby2") return ChebyshevIISs(c.Order, c.W, rs, c.Type, c.Analog, A, B, C, D);
    if (c.Family == "ellip") return EllipticSs(c.Order, c.W, rp, rs, c.Type, c.Analog, A, B, C, D);
    return BesselSs(c.Order, c.W, c.Type, c.Analog, A, B, C, D);
}

double Tolerance(const TDesignCase& c, TIirFrequencyTransform t) {
    double tol = c.Family == "ellip" ? 2e-7 : 1e-9;
    if (t == ftStateSpaceAnalog) tol = std::max(tol, 1e-7);
    // Single build: rounded inputs and results; the elliptic modulus from a float minimiser.
    if (TPrecisionTraits::Single) tol = c.Family == "ellip" ? 2e-2 : 2e-3;
    return tol;
}

// A point on the unit circle (digital) or the imaginary axis (analog) at F.
TComplexD At(bool Analog, double F) { return Analog ? TComplexD(0, F) : std::polar(1.0, Pi * F); }

double Db(const TVec& Z, const TVec& P, TSample K, bool Analog, double F) {
    return 20 * std::log10(std::abs(ZpkAt(ValuesD(Z), ValuesD(P), K, At(Analog, F))));
}

// The design of a "design" row; the cursor is left at the expected zeros.
TDesignCase ReadCase(const OracleRow& Row, TRowCursor& In) {
    TDesignCase c{Row.words.at(1), TypeOf(Row.words.at(2)), false, 0, 0, 0, {}};
    c.Analog = In.Count() == 1;
    c.Order = In.Count();
    c.Rp = In.Next();
    c.Rs = In.Next();
    for (double w : NextReals(In)) c.W.push_back(TSample(w));
    return c;
}

}  // namespace

TEST(IirFilters, DesignsAgreeWithScipyInEveryPath) {
    for (const OracleRow& row : DesignRows(Table, "design")) {
        TRowCursor in(row);
        const TDesignCase c = ReadCase(row, in);
        const std::vector<TComplexD> ez = NextComplexes(in), ep = NextComplexes(in);
        const double ek = in.Next();
        for (TIirFrequencyTransform t : {ftStateSpaceAnalog, ftZeroPoleAnalog, ftZeroPoleDiscrete}) {
            if (c.Analog && t == ftZeroPoleDiscrete) continue;
            SCOPED_TRACE(OracleRowTrace(Table, row) + " path " + std::to_string(int(t)));
            TVec z, p;
            TSample k = 0;
            DesignZpk(c, t, z, p, k);
            const double tol = Tolerance(c, t);
            ExpectSameRoots(ValuesD(z), ez, tol);
            ExpectSameRoots(ValuesD(p), ep, tol);
            // Normalised at their reference points, even Chebyshev I and elliptic orders
            // have unit gain where scipy keeps the pass-band ripple.
            double factor = 1;
            const bool ripple = (c.Family == "cheby1" || c.Family == "ellip") && c.Order % 2 == 0;
            if (ripple && ((t == ftZeroPoleAnalog && c.Type == ftyBandstop) || t == ftZeroPoleDiscrete))
                factor = std::pow(10.0, c.Rp / 20);
            ExpectRelative(k, ek * factor, 10 * tol, "K");
        }
    }
}

TEST(IirFilters, TransferFunctionAndStateSpaceGiveTheSameResponse) {
    for (const OracleRow& row : DesignRows(Table, "design")) {
        TRowCursor in(row);
        const TDesignCase c = ReadCase(row, in);
        if (c.Order > 6 || row.line % 3) continue;  // a third of the table, the well conditioned orders
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TVec z, p, num, den, b, cc;
        TRix a;
        TSample k, d;
        const TSample wz = DesignZpk(c, ftZeroPoleAnalog, z, p, k);
        const TSample wt = DesignTf(c, ftZeroPoleAnalog, num, den);
        const TSample ws = DesignSs(c, a, b, cc, d);
        EXPECT_EQ(wz, wt);
        EXPECT_EQ(wz, ws);
        const double scale = c.Analog ? c.W.back() : 1;
        for (double f : {0.13, 0.41, 0.77}) {
            const TComplexD x = At(c.Analog, f * scale * (c.Analog ? 2 : 1)), h = ZpkAt(ValuesD(z), ValuesD(p), k, x);
            const double tol = (TPrecisionTraits::Single ? 1e-2 : 1e-6) * std::max(1.0, std::abs(h));
            EXPECT_LE(std::abs(TfAt(num, den, x) - h), tol) << "tf at " << f;
            // The state-space form keeps scipy's gain for the rippled bandstop.
            const bool ripple = (c.Family == "cheby1" || c.Family == "ellip") && c.Order % 2 == 0 && c.Type == ftyBandstop;
            const double factor = ripple ? std::pow(10.0, -c.Rp / 20) : 1;
            EXPECT_LE(std::abs(SsAt(a, b, cc, d, x) - h * factor), tol) << "ss at " << f;
        }
    }
}

// Over orders 1-12 and frequencies across the band: the digital designs meet their
// specification at the band edges in every path.
TEST(IirFilters, BandEdgesMeetTheSpecificationOverTheRange) {
    const double tol = TPrecisionTraits::Single ? 0.1 : 1e-6;  // dB
    for (int order = 1; order <= 12; ++order) {
        for (double lo : {0.03, 0.21, 0.48, 0.83}) {
            for (TFilterType type : {ftyLowpass, ftyHighpass, ftyBandpass, ftyBandstop}) {
                const bool band = type == ftyBandpass || type == ftyBandstop;
                const double hi = lo + (1 - lo) * 0.3;
                std::vector<TSample> w{TSample(lo)};
                if (band) w.push_back(TSample(hi));
                for (TIirFrequencyTransform t : {ftStateSpaceAnalog, ftZeroPoleAnalog, ftZeroPoleDiscrete}) {
                    // The state-space path of the single build loses the clustered poles of
                    // high orders at the band ends (eigenvalues of float matrices).
                    if (t == ftStateSpaceAnalog && order > (TPrecisionTraits::Single ? 4 : 8)) continue;
                    SCOPED_TRACE("order " + std::to_string(order) + " lo " + std::to_string(lo) + " type " +
                                 std::to_string(int(type)) + " path " + std::to_string(int(t)));
                    TVec z, p;
                    TSample k;
                    ButterworthZpk(order, w, type, false, t, z, p, k);
                    for (double f : w) EXPECT_NEAR(Db(z, p, k, false, f), -10 * std::log10(2.0), tol);
                    ChebyshevIZpk(order, w, 1, type, false, t, z, p, k);
                    const bool normalised = t == ftZeroPoleDiscrete || (t == ftZeroPoleAnalog && type == ftyBandstop);
                    const double shift = normalised && order % 2 == 0 ? 1 : 0;
                    for (double f : w) EXPECT_NEAR(Db(z, p, k, false, f), -1 + shift, tol);
                    ChebyshevIIZpk(order, w, 50, type, false, t, z, p, k);
                    for (double f : w) EXPECT_NEAR(Db(z, p, k, false, f), -50, 10 * tol);
                    // The pass-band reference of every design has unit gain (scipy's even
                    // Chebyshev I level where the path keeps it).
                    BesselZpk(order, w, type, false, t, z, p, k);
                    const double centre = band ? std::sqrt(double(Prewarp(TSample(lo), 2)) * Prewarp(TSample(hi), 2)) : 0;
                    const double g = IirBandGain(z, p, type, TSample(centre));
                    EXPECT_NEAR(g * k, 1, tol);
                }
            }
        }
    }
}

// Narrow bands near 0 or Nyquist and high orders: the gain is far below 1, which the
// digital system's feed-through holds only to its rounding (the state-space path gave
// gains off by factors up to 1e27), and the zero-pole path's analog gain of a narrow band
// pass near Nyquist of order 47 lies below the double range (it gave K = 0). Both analog
// paths must agree.
TEST(IirFilters, StateSpacePathKeepsTinyGains) {
    const bool single = TPrecisionTraits::Single;
    const struct {
        int Order;
        std::vector<TSample> W;
        TFilterType Type;
    } cases[] = {
        {4, {0.02f}, ftyLowpass},        {3, {0.998f}, ftyHighpass},      {2, {0.01f, 0.03f}, ftyBandpass},
        {8, {0.9997f}, ftyHighpass},     {8, {0.001f}, ftyLowpass},       {20, {0.3f}, ftyLowpass},
        {12, {0.4f}, ftyHighpass},       {30, {0.3f, 0.5f}, ftyBandpass}, {16, {0.2f, 0.6f}, ftyBandstop},
        {50, {0.70f, 0.79f}, ftyBandpass}, {47, {0.99955f, 0.99999f}, ftyBandpass},
    };
    for (const auto& c : cases) {
        // The single build's state-space path holds the clustered poles of low orders only.
        if (single && c.Order > 4) continue;
        for (const char* family : {"butter", "cheby1", "bessel"}) {
            if (std::string(family) == "cheby1" && c.Type == ftyBandstop) continue;  // normalised at DC
            SCOPED_TRACE(std::string(family) + " order " + std::to_string(c.Order) + " type " +
                         std::to_string(int(c.Type)));
            const TDesignCase d{family, c.Type, false, c.Order, 1, 40, c.W};
            TVec zs, ps, za, pa;
            TSample ks, ka;
            DesignZpk(d, ftStateSpaceAnalog, zs, ps, ks);
            DesignZpk(d, ftZeroPoleAnalog, za, pa, ka);
            ASSERT_GT(std::fabs(double(ka)), 0);
            // Chebyshev I poles of high orders crowd the unit circle: the eigenvalues of the
            // state-space path keep fewer digits there.
            const bool crowded = std::string(family) == "cheby1" && c.Order > 12;
            EXPECT_NEAR(double(ks) / double(ka), 1, single ? 2e-3 : crowded ? 1e-4 : 1e-9) << ks << " vs " << ka;
        }
    }
}

TEST(IirFilters, DigitalBandpassGainIsPositiveAtItsCentre) {
    // The gain normalisation divides at the band centre, where both products share a phase
    // near ±90°; taking the real parts separately gave a negative or a fourfold K.
    for (int order = 1; order <= 8; ++order) {
        for (double centre : {0.0625, 0.125, 0.25, 0.5, 0.75}) {
            const std::vector<TSample> w{TSample(centre * 0.8), TSample(centre * 1.25)};
            TVec z, p;
            TSample k;
            ButterworthZpk(order, w, ftyBandpass, false, ftZeroPoleDiscrete, z, p, k);
            EXPECT_GT(k, 0) << order << " " << centre;
            TVec zs, ps;
            TSample ks;
            ButterworthZpk(order, w, ftyBandpass, false, ftZeroPoleAnalog, zs, ps, ks);
            ExpectRelative(k, ks, TPrecisionTraits::Single ? 1e-3 : 1e-9, "K");
        }
    }
}

TEST(IirFilters, EdgeCases) {
    const std::vector<TSample> half{0.5};
    TVec z, p, z2, p2;
    TSample k, k2;
    EXPECT_NEAR(ButterworthZpk(2, half, ftyLowpass, false, ftZeroPoleAnalog, z, p, k), 4, 4 * DesignTol);
    EXPECT_EQ(ValuesD(z), (std::vector<TComplexD>{-1, -1}));
    ASSERT_EQ(p.Length(), 2);
    EXPECT_NEAR(std::abs(ValuesD(p)[0] - std::conj(ValuesD(p)[1])), 0, DesignTol);
    EXPECT_NEAR(ZpkAt(ValuesD(z), ValuesD(p), k, 1).real(), 1, DesignTol);
    for (TIirFrequencyTransform t : {ftStateSpaceAnalog, ftZeroPoleDiscrete}) {
        ButterworthZpk(2, half, ftyLowpass, false, t, z2, p2, k2);
        ExpectSameRoots(ValuesD(p2), ValuesD(p), 10 * DesignTol);
        ExpectRelative(k2, k, 10 * DesignTol, "K");
        ExpectSameRoots(ValuesD(z2), {-1, -1}, DesignTol);
    }
    ButterworthZpk(2, half, ftyLowpass, false, ftStateSpaceAnalog, z2, p2, k2);
    EXPECT_EQ(ValuesD(z2), (std::vector<TComplexD>{-1, -1}));
    // An even-order digital Chebyshev I bandstop has unit gain at DC.
    const std::vector<TSample> band{0.2, 0.4};
    for (int order = 1; order <= 6; ++order) {
        ChebyshevIZpk(order, band, 2, ftyBandstop, false, ftZeroPoleAnalog, z, p, k);
        EXPECT_NEAR(ZpkAt(ValuesD(z), ValuesD(p), k, 1).real(), 1, 10 * DesignTol) << order;
    }
    ExpectRaisesWith<EKorvaneException>([&] { ChebyshevIIZpk(3, half, 40, ftyLowpass, true, ftZeroPoleDiscrete, z, p, k); },
                                        "Analog not supported with ftZeroPoleDiscrete");
    ButterworthZpk(3, half, ftyLowpass, true, ftZeroPoleDiscrete, z, p, k);
    for (const TComplexD& x : ValuesD(p)) EXPECT_LT(std::abs(x), 1);  // a digital design
    // An analog bandpass in the state-space path has its zeros exactly at 0.
    const std::vector<TSample> analogBand{1, 3};
    ButterworthZpk(4, analogBand, ftyBandpass, true, ftStateSpaceAnalog, z, p, k);
    EXPECT_EQ(ValuesD(z), (std::vector<TComplexD>(4, 0)));
}

// The band-edge step in the sample type: W = 4·tan(π·F/2) (or F itself, analog), Bw = W₁ − W₀
// and Wo = √(W₀·W₁) with the product rounded as it is stored.
TEST(IirFilters, BandEdgesInTheSampleType) {
    const std::vector<std::pair<double, double>> edges = {{0.3, 0.7}, {0.11, 0.13}, {0.05, 0.9}, {0.37, 0.41},
                                                          {1.3, 7.7}, {0.123, 0.987}, {0.2, 0.3}, {0.017, 0.61}};
    for (const auto& [f0, f1] : edges) {
        for (bool analog : {false, true}) {
            const std::vector<TSample> f{TSample(f0), TSample(f1)};
            if (!analog && f1 >= 1) continue;
            TSample wo = 0, bw = 0;
            IirBandEdges(f, analog, ftyBandpass, wo, bw);
            const TSample w0 = analog ? f[0] : Prewarp(f[0], 2), w1 = analog ? f[1] : Prewarp(f[1], 2);
            const TSample product = w0 * w1;
            EXPECT_EQ(bw, w1 - w0) << f0 << " " << f1;
            EXPECT_EQ(wo, std::sqrt(product)) << f0 << " " << f1 << " " << analog;
        }
    }
}

TEST(IirFilters, Refusals) {
    TVec z, p, b, c;
    TRix a;
    TSample k, d;
    const std::vector<TSample> three{0.1, 0.2, 0.3}, one{0.2}, two{0.2, 0.3};
    auto expect = [](auto&& f, const std::string& message) { ExpectRaisesWith<EKorvaneException>(f, message); };
    expect([&] { EllipticSs(4, three, 1, 40, ftyBandpass, false, a, b, c, d); }, "CutoffFreq.Length > 2");
    expect([&] { EllipticZpk(4, three, 1, 40, ftyBandpass, false, ftZeroPoleAnalog, z, p, k); },
           "(Length(CutoffFreq) <> 2)");
    expect([&] { ButterworthZpk(4, two, ftyLowpass, false, ftZeroPoleAnalog, z, p, k); }, "(Length(CutoffFreq) <> 1)");
    expect([&] { ChebyshevISs(51, one, 1, ftyLowpass, false, a, b, c, d); }, "Order > MaxIirOrder");
    ButterworthSs(51, one, ftyLowpass, false, a, b, c, d);
    EXPECT_EQ(a.Rows(), 51);
    // Frequencies outside the band of a digital design would wrap around tan().
    expect([&] { ButterworthZpk(4, std::vector<TSample>{1.2}, ftyLowpass, false, ftZeroPoleAnalog, z, p, k); },
           "CutoffFreq out of range!");
    expect([&] { ButterworthZpk(4, std::vector<TSample>{0.4, 0.2}, ftyBandpass, false, ftZeroPoleAnalog, z, p, k); },
           "CutoffFreq out of range!");
    expect([&] { IirBandGain(z, p, ftyHilbertOdd, 1); }, "FilterType not suported!");
}

}  // namespace test_iir_filters
}  // namespace
