// A random sweep of the IIR designs, the order estimates and the windows against
// scipy.signal (tools/dsp/design/design_sweep.py): orders up to 50, cut-offs near 0 and near
// Nyquist, narrow and wide bands, tiny to large ripples and attenuations, window lengths
// from 1. The table keeps the cases that once failed beside a spread of ordinary ones.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dsp/design/iir_filters.h"
#include "dsp/design/iir_order.h"
#include "dsp/routines/windows.h"
#include "numeric/core/errors.h"
#include "tests/dsp/design/design_test_support.h"

namespace {
namespace test_design_sweep {

namespace {

const char* Table = "dsp/design/design_sweep.txt";
constexpr double Pi = std::numbers::pi;

bool Finite(const std::vector<TComplexD>& V) {
    return std::all_of(V.begin(), V.end(), [](const TComplexD& v) { return std::isfinite(v.real()) && std::isfinite(v.imag()); });
}

}  // namespace

// Every design is finite and stable, and its magnitude response matches scipy's at the
// band edges, around them and at both ends of the band.
TEST(DesignSweep, IirDesignsMatchScipyOverTheRange) {
    for (const OracleRow& row : DesignRows(Table, "iir")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        const std::string family = row.words.at(1);
        const TFilterType type = FilterTypeOf(row.words.at(2));
        const bool analog = in.Count() == 1;
        const TIirFrequencyTransform path = in.Count() == 1 ? ftZeroPoleAnalog : ftZeroPoleDiscrete;
        const int order = in.Count();
        const double rp = in.Next(), rs = in.Next();
        std::vector<TSample> w;
        for (double x : NextReals(in)) w.push_back(TSample(x));
        const std::vector<double> f = NextReals(in), mag = NextReals(in);
        // High orders far from the middle of the band have gains beyond the range of the
        // single sample type.
        if (TPrecisionTraits::Single && std::fabs(std::log10(std::fabs(in.Next()))) > 30) continue;
        // Elliptic designs above order 10 put poles within 1e-6 of the unit circle or the
        // axis, where the responses of both implementations agree to a few 1e-4 only. The
        // single build's Jacobi functions take the modulus rounded to float, whose 1 - m
        // for orders above 6 lies near or below its resolution.
        const bool elliptic = family == "ellip";
        if (TPrecisionTraits::Single && elliptic && order > 6) continue;
        // The float companion matrix of Bessel orders above 30 loses their clustered poles.
        if (TPrecisionTraits::Single && family == "bessel" && order > 30) continue;
        // Single: digital poles within about 1e-4 of z = ±1 keep a few digits in float.
        const bool edge = !analog && (w.front() < 0.01 || w.back() > 0.99);
        const double tol = TPrecisionTraits::Single ? (edge ? 0.3 : 2e-2) : elliptic && order > 10 ? 3e-4 : 1e-6;
        TVec z, p;
        TSample k = 0;
        try {
            DesignZpk(family, order, w, rp, rs, type, analog, path, z, p, k);
        } catch (const EKorvaneException& e) {
            ADD_FAILURE() << e.Message();
            continue;
        }
        const std::vector<TComplexD> zd = ValuesD(z), pd = ValuesD(p);
        if (!Finite(zd) || !Finite(pd) || !std::isfinite(double(k))) {
            ADD_FAILURE() << "not finite";
            continue;
        }
        for (const TComplexD& pole : pd)
            EXPECT_TRUE(analog ? pole.real() < 0 : std::abs(pole) < 1) << "unstable pole " << pole;
        // Even Chebyshev I and elliptic orders are normalised to unit gain where scipy
        // keeps the pass-band ripple: in the discrete path and for digital bandstops.
        const bool ripple = (family == "cheby1" || family == "ellip") && order % 2 == 0;
        const double factor =
            ripple && (path == ftZeroPoleDiscrete || type == ftyBandstop) ? std::pow(10.0, rp / 20) : 1;
        const double floor = TPrecisionTraits::Single ? 1e-3 : 1e-8;
        for (size_t i = 0; i < f.size(); ++i) {
            const TComplexD x = analog ? TComplexD(0, f[i]) : std::polar(1.0, Pi * f[i]);
            const double got = std::abs(ZpkAt(zd, pd, k, x)), expected = mag[i] * factor;
            EXPECT_LE(std::fabs(got - expected), tol * expected + floor) << "|H| at " << f[i];
        }
    }
}

TEST(DesignSweep, OrderEstimatesMatchScipyOverTheRange) {
    for (const OracleRow& row : DesignRows(Table, "order")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        const std::string family = row.words.at(1);
        const TFilterType type = FilterTypeOf(row.words.at(2));
        const bool analog = in.Count() == 1;
        const double rp = in.Next(), rs = in.Next();
        std::vector<TSample> edges;
        for (double e : NextReals(in)) edges.push_back(TSample(e));
        const int expected = in.Count();
        const double raw = in.Next();
        const std::vector<double> wn = NextReals(in);
        // The single build rounds the edges: estimates close to a whole order may round either way.
        if (TPrecisionTraits::Single && std::fabs(raw - std::round(raw)) < 1e-3 * std::max(1.0, raw)) continue;
        std::vector<TSample> natural(edges.size() / 2);
        auto estimate = [&] {
            if (family == "butter") return ButterworthOrder(edges, type, TSample(rp), TSample(rs), natural, analog);
            if (family == "cheby1") return ChebyshevIOrder(edges, type, TSample(rp), TSample(rs), natural, analog);
            if (family == "cheby2") return ChebyshevIIOrder(edges, type, TSample(rp), TSample(rs), natural, analog);
            return EllipticOrder(edges, type, TSample(rp), TSample(rs), natural, analog);
        };
        // Attenuations so far above the ripple that 1 - k1² rounds to 1 have no elliptic estimate.
        if (expected == 0) {
            ExpectRaisesWith<EKorvaneException>(estimate, "Order = Inf");
            continue;
        }
        int order = 0;
        try {
            order = estimate();
        } catch (const EKorvaneException& e) {
            ADD_FAILURE() << e.Message();
            continue;
        }
        EXPECT_EQ(order, expected);
        const double tol = TPrecisionTraits::Single ? 1e-4 : 1e-8;
        for (size_t i = 0; i < wn.size(); ++i) ExpectRelative(natural[i], wn[i], tol, "natural frequency");
    }
}

TEST(DesignSweep, WindowsMatchScipyOverTheRange) {
    for (const OracleRow& row : DesignRows(Table, "win")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        const std::string kind = row.words.at(1);
        const TWindowMode mode = in.Count() == 1 ? wmPeriodic : wmSymmetric;
        const int n = in.Count();
        const double param = in.Next();
        const std::vector<double> expected = NextReals(in);
        TVec v;
        v.Size(n);
        for (int i = 0; i < n; ++i) v.Values()[i] = 1;
        if (kind == "hann") Hanning(v, mode);
        else if (kind == "hamming") Hamming(v, mode);
        else if (kind == "blackman") Blackman(v, mode, param);
        else if (kind == "bartlett") Bartlett(v);
        else Kaiser(v, param);
        const double tol = TPrecisionTraits::Single ? 2e-6 : 1e-12;
        for (int i = 0; i < n; ++i) EXPECT_NEAR(double(v.Values()[i]), expected[size_t(i)], tol) << "sample " << i;
    }
}

}  // namespace test_design_sweep
}  // namespace
