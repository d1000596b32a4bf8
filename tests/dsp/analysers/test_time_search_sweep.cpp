// The time-signal stage's searches over random signals and positions: the nearest maximum and
// minimum of a time position and the interpolated zero crossing, against the rules as
// tools/dsp/analysers/time_search_sweep.py writes them into tests/data/dsp/analysers/time_search_sweep.txt
// (positions before, between and past the samples, halves, huge and NaN; plateaus, steps,
// ramps, NaN samples; 0, 1 and 2 samples). The results are exact in both builds.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>

#include "analysers_test_support.h"
#include "dsp/analysers/time_signal.h"

namespace {
namespace test_time_search_sweep {

bool Same(double A, double B) { return A == B || (std::isnan(A) && std::isnan(B)); }

TEST(TimeSearchSweep, NearestExtremesAndZeroCrossings) {
    AnalysersStartup();
    CheckOracleRows("dsp/analysers/time_search_sweep.txt", "search", 150, 4, [](const OracleRow& row) -> std::string {
        const std::vector<double>& v = row.values;
        const double fs = v[0];
        const int n = static_cast<int>(v[3]);
        if (v.size() != 4 + static_cast<size_t>(n) + 4) return " malformed row";
        TSignal in(nullptr);
        FillSignal(in, Slice(v, 4, n), fs);
        TBrevant b(nullptr);
        b.SetInput(&in);
        b.Update();
        double pos = v[1], y = v[2];
        const std::string& kind = row.words[1];
        if (kind == "max")
            b.NearestMaximum(pos);
        else if (kind == "min")
            b.NearestMinimum(pos);
        else
            b.ZeroCrossing(pos, y);
        const size_t e = 4 + static_cast<size_t>(n) + (TPrecisionTraits::Single ? 2 : 0);
        if (Same(pos, v[e]) && Same(y, v[e + 1])) return "";
        std::ostringstream bad;
        bad << std::setprecision(17) << " got " << pos << " " << y << ", expected " << v[e] << " " << v[e + 1];
        return bad.str();
    });
}

}  // namespace test_time_search_sweep
}  // namespace
