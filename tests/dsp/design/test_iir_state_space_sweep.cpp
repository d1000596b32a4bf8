// The IIR designs in the state-space form over the whole range (tools/dsp/
// iir_state_space_sweep.py): five families, four band types, digital and analog, orders
// 1-50, edges down to 1e-5 from 0 and Nyquist and analog edges from 1e-6 to 1e6 rad/s.
// The responses are compared in dB with the exact transformed prototype, in the pass band
// and the transition (within 60 dB of the largest value).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dsp/design/iir_filters.h"
#include "numeric/core/errors.h"
#include "tests/dsp/design/design_test_support.h"

namespace {
namespace test_iir_state_space_sweep {

namespace {

const char* Table = "dsp/design/iir_state_space_sweep.txt";

// log|K·Π(x − z)/Π(x − p)|: wide analog bands of high orders reach beyond the double range
// factor by factor.
double LogMagnitude(const std::vector<TComplexD>& Z, const std::vector<TComplexD>& P, double K, TComplexD x) {
    double sum = std::log(std::fabs(K));
    for (const TComplexD& z : Z) sum += std::log(std::abs(x - z));
    for (const TComplexD& p : P) sum -= std::log(std::abs(x - p));
    return sum;
}

}  // namespace

TEST(IirStateSpaceSweep, ResponsesMatchTheExactDesignsOverTheRange) {
    for (const OracleRow& row : DesignRows(Table, "ss")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        const std::string family = row.words.at(1);
        const TFilterType type = FilterTypeOf(row.words.at(2));
        const bool analog = in.Count() == 1;
        const int order = in.Count();
        const double rp = in.Next(), rs = in.Next();
        std::vector<TSample> w;
        for (double x : NextReals(in)) w.push_back(TSample(x));
        const std::vector<double> f = NextReals(in), mag = NextReals(in);
        // Chebyshev I and elliptic poles of orders above 12 crowd against the axis (the unit
        // circle), where the eigenvalues of the transformed state matrix keep a few digits
        // only: their digital responses are held to 30 dB (which still catches a gain off by
        // orders of magnitude), their analog ones to being finite. The single build
        // holds clustered poles to orders of about 6 away from the ends; its elliptic
        // prototype (in every form) parts from the exact one by 0.04 dB at order 6 already.
        const bool crowded = (family == "cheby1" || family == "ellip") && order > 12;
        const bool ends = !analog && (w.front() < 0.01 || w.back() > 0.99);
        const int singleOrders = family == "ellip" ? 4 : 6;
        if (TPrecisionTraits::Single && (order > singleOrders || crowded || ends)) continue;
        const double tolDb = TPrecisionTraits::Single ? 1e-2 : crowded ? (analog ? INFINITY : 30.0) : 2e-4;
        TVec z, p;
        TSample k = 0;
        try {
            DesignZpk(family, order, w, rp, rs, type, analog, ftStateSpaceAnalog, z, p, k);
        } catch (const EKorvaneException& e) {
            ADD_FAILURE() << e.Message();
            continue;
        }
        const std::vector<TComplexD> zd = ValuesD(z), pd = ValuesD(p);
        double worst = std::isfinite(double(k)) && k != 0 ? 0 : NAN;
        for (size_t i = 0; i < f.size(); ++i) {
            // Float keeps the deep transition (below -40 dB) and the response within 1 % of
            // 0 and Nyquist (poles there, as Chebyshev II of large attenuations put them) to
            // a few digits only.
            const bool nearEnds = !analog && (f[i] < 0.01 || f[i] > 0.99);
            if (TPrecisionTraits::Single && (mag[i] < 1e-2 || nearEnds)) continue;
            const TComplexD x = analog ? TComplexD(0, f[i]) : std::polar(1.0, std::numbers::pi * f[i]);
            const double db = std::fabs(20 / std::log(10.0) * (LogMagnitude(zd, pd, k, x) - std::log(mag[i])));
            worst = std::isfinite(db) ? std::max(worst, db) : NAN;
        }
        EXPECT_LE(worst, tolDb) << family << " " << row.words.at(2) << (analog ? " analog" : " digital") << " order " << order
                               << " edges " << double(w.front()) << ".." << double(w.back()) << " dB";
    }
}

}  // namespace test_iir_state_space_sweep
}  // namespace
