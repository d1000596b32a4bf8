// The time-signal stage over the whole range of its settings: random lengths (one and two
// samples, odd, prime), levels, offsets, mean removal, rotations up to the int range, scale
// factors, every window, all three autocorrelations, cross-correlations with lags beyond both
// inputs, and the DCT and its inverse, against the numpy/scipy results that
// tools/dsp/analysers/time_signal_sweep.py writes into tests/data/dsp/analysers/time_signal_sweep.txt. Each value
// carries what rounding may move it by.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <numbers>
#include <sstream>

#include "analysers_test_support.h"
#include "dsp/analysers/time_signal.h"

namespace {
namespace test_time_sweep {

constexpr const char* TimeSweepTable = "dsp/analysers/time_signal_sweep.txt";

enum TTimeField {
    tfN1, tfN2, tfInput1, tfInput2 = tfInput1 + 5, tfRemoveDC = tfInput2 + 5, tfRotation, tfScale, tfWindow,
    tfSidelobe, tfExpWindow, tfTaps1, tfTaps2, tfLength, tfCount, tfFieldCount
};

// A tone plus integer-exact pseudo-noise, as the script builds it (A f p nz dc from First).
std::vector<double> TTimeSweepInput(const std::vector<double>& V, int N, int First, int64_t Seed) {
    std::vector<double> x(static_cast<size_t>(N));
    for (int64_t k = 0; k < N; ++k) {
        const double nz = static_cast<double>((k * k * 7919 + k * 104729 + Seed * 31) % 65537) / 65537.0 - 0.5;
        x[static_cast<size_t>(k)] =
            V[First] * (std::cos(2 * std::numbers::pi * V[First + 1] * k + V[First + 2]) + V[First + 3] * nz) +
            V[First + 4];
    }
    return x;
}

TTimeTransform TransformOf(const std::string& Name, TAutoCorrType& Type) {
    Type = Name == "autocorr_biased" ? ctBiased : Name == "autocorr_unbiased" ? ctUnbiased : ctNormal;
    if (Name == "window") return ttWindow;
    if (Name == "crosscorr") return ttCrossCorr;
    if (Name == "dct") return ttDct;
    if (Name == "idct") return ttInverseDct;
    return ttAutoCorr;
}

// The single build holds levels whose squares summed over the inputs stay in its range.
bool InRange(const std::vector<double>& V, bool Two) {
    if (!TPrecisionTraits::Single) return true;
    for (int f : {tfInput1, Two ? tfInput2 : tfInput1}) {
        const double a = std::abs(V[f]);
        if (a != 0 && (a < 1e-12 || a > 1e12)) return false;
    }
    return true;
}

TEST(TimeSweep, EveryTransformAgainstNumpyAndScipy) {
    AnalysersStartup();
    int run = 0, rows = 0;
    CheckOracleRows(TimeSweepTable, "timesweep", 200, tfFieldCount, [&](const OracleRow& row) -> std::string {
        const std::vector<double>& v = row.values;
        ++rows;
        const bool two = row.words[1] == "crosscorr";
        if (!InRange(v, two)) return "";
        ++run;
        const int n1 = static_cast<int>(v[tfN1]), n2 = static_cast<int>(v[tfN2]);
        TSignal in1(nullptr), in2(nullptr);
        FillSignal(in1, TTimeSweepInput(v, n1, tfInput1, 1), 1000);
        if (two) FillSignal(in2, TTimeSweepInput(v, n2, tfInput2, 2), 1000);
        TBrevant b(nullptr);
        b.SetInput(&in1);
        if (two) {
            b.GetInputs().Add();
            b.GetInputs().Items(1)->SetInput(&in2);
        }
        TAutoCorrType type = ctNormal;
        b.SetTransform(TransformOf(row.words[1], type));
        b.SetAutoCorrType(type);
        b.SetRemoveDC(v[tfRemoveDC] != 0);
        b.SetRotation(static_cast<int>(v[tfRotation]));
        b.SetScaleFactor(v[tfScale]);
        b.SetExpWindow(v[tfExpWindow]);
        b.SetSidelobeAtt(v[tfSidelobe]);
        b.SetWindow(static_cast<TSignalWindowType>(static_cast<int>(v[tfWindow])));
        b.SetCorrTaps1(static_cast<int>(v[tfTaps1]));
        b.SetCorrTaps2(static_cast<int>(v[tfTaps2]));
        b.Update();
        const TVec& d = b.Data();
        std::ostringstream bad;
        if (d.Length() != static_cast<int>(v[tfLength])) bad << " length " << d.Length() << " <> " << v[tfLength];
        const size_t count = static_cast<size_t>(v[tfCount]);
        if (bad.str().empty() && v.size() != tfFieldCount + 3 * count) bad << " malformed row";
        for (size_t i = 0; bad.str().empty() && i < count; ++i) {
            const int index = static_cast<int>(v[tfFieldCount + 3 * i]);
            const double expected = v[tfFieldCount + 3 * i + 1];
            const double bound = v[tfFieldCount + 3 * i + 2] * TPrecisionTraits::Epsilon;
            const double got = d.Values()[index];
            if (!(std::abs(got - expected) <= bound + std::numeric_limits<TSample>::min()))
                bad << std::setprecision(17) << " value " << index << ": " << got << " <> " << expected << " (off by "
                    << std::abs(got - expected) / bound << " bounds)";
        }
        return bad.str();
    });
    // Most rows run in both builds.
    EXPECT_GE(4 * run, 3 * rows);
}

}  // namespace test_time_sweep
}  // namespace
