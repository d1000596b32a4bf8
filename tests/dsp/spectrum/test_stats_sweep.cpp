// Standard deviations, confidence limits and min/max limits of averaged analyser spectra
// over random frames, windows, averaging types, modes and confidence levels against numpy
// (tools/dsp/spectrum/spectrum_stats_sweep.py).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "dsp/spectrum/spectrum_stats.h"
#include "spectrum_test_support.h"

namespace {
namespace test_stats_sweep {

const char* const Table = "dsp/spectrum/spectrum_stats_sweep.txt";

// The settings of a row, in the order the script writes them; the frames follow.
enum TField {
    tfN, tfComplex, tfFs, tfWindow, tfSidelobe, tfDCDump, tfDegrees, tfAveraging, tfRecursive, tfStdDev, tfMinMax,
    tfLimits, tfConfidence, tfExpDecay, tfAverages, tfFrames, tfFirstFrame
};
constexpr size_t FrameFields = 8;  // A1 f1 p1 A2 f2 p2 dc noise
constexpr int LineValues = 7;      // avg sd0 sd1 up0 lo0 up1 lo1

const char* const LossOfPrecision =
    "Detected complete loss of numerical precision within StdDev routine. Consider reducing number of averages!";

// Item i of List at line k, NaN when the list has no such item.
double At(const TVecList& List, int Item, int k) {
    if (List.Count() <= Item || !List.Items(Item) || List.Items(Item)->Length() <= k)
        return std::numeric_limits<double>::quiet_NaN();
    return List.Items(Item)->Values()[k];
}

std::string CheckRow(const OracleRow& Row) {
    const std::vector<double>& v = Row.values;
    const int frames = static_cast<int>(v.at(tfFrames));
    size_t i = tfFirstFrame + FrameFields * static_cast<size_t>(frames);
    const auto averaged = static_cast<uint32_t>(v.at(i++));
    const double xlimit = v.at(i++);
    const bool mayRaise = v.at(TPrecisionTraits::Single ? i + 1 : i) != 0;
    i += 2;
    const int count = static_cast<int>(v.at(i++));
    TAnalyzerRig rig;
    TSpectrumAnalyzer& a = *rig.A;
    a.SetWindow(static_cast<TSignalWindowType>(v[tfWindow]));
    a.SetSidelobeAtt(v[tfSidelobe]);
    a.SetDCDump(v[tfDCDump] != 0);
    a.SetPhaseUnits(v[tfDegrees] != 0 ? puDeg : puRad);
    a.SetConjFlip(false);
    TSpectrumStats& st = a.Stats();
    st.SetAveraging(static_cast<TAveraging>(v[tfAveraging]));
    st.SetRecursive(v[tfRecursive] != 0);
    if (v[tfStdDev] != 0) st.SetCalcStdDev(true);
    if (v[tfMinMax] != 0) st.SetCalcMinMax(true);
    st.SetCalcLimits(v[tfLimits] != 0);
    st.SetConfidenceInterval(v[tfConfidence]);
    st.SetExpDecay(static_cast<int>(v[tfExpDecay]));
    st.SetAverages(static_cast<uint32_t>(v[tfAverages]));
    try {
        for (int f = 0; f < frames; ++f) {
            const double* p = &v[tfFirstFrame + FrameFields * static_cast<size_t>(f)];
            const double tones[9] = {p[0], p[1], p[2], p[3], p[4], p[5], 0, 0, 0};
            TVec frame;
            SweepTonesFrame(static_cast<int>(v[tfN]), v[tfComplex] != 0, p[6], 0, p[7], tones, frame);
            rig.In->SetData(&frame);
            rig.In->SetSamplingFrequency(v[tfFs]);
            a.Update();
        }
        if (v[tfRecursive] == 0) a.UpdateSpectrumStats();
    } catch (const std::exception& e) {
        // Sums within roundoff of a zero variance may come out negative.
        if (mayRaise && std::string(e.what()).find(LossOfPrecision) != std::string::npos) return "";
        throw;
    }
    std::ostringstream bad;
    bad.precision(17);
    if (st.Averaged() != averaged) bad << " averaged " << st.Averaged() << " expected " << averaged;
    // The normal quantile is computed in the build's precision.
    if (!(std::fabs(st.XLimitValue() - xlimit) <= (TPrecisionTraits::Single ? 1e-6 : 1e-12) * (1 + xlimit))) bad << " xlimit " << st.XLimitValue();
    const TVec& avg = st.AveragedSpectrum().Amplt();
    const size_t tolOffset = TPrecisionTraits::Single ? 1 + LineValues : 1;
    for (int j = 0; j < count; ++j) {
        const size_t at = i + static_cast<size_t>(j) * (1 + 3 * LineValues);
        const int k = static_cast<int>(v.at(at));
        const double got[LineValues] = {k < avg.Length() ? double(avg.Values()[k]) : std::numeric_limits<double>::quiet_NaN(),
                                        At(st.StdDev(), 0, k),    At(st.StdDev(), 1, k),
                                        At(st.UpperLimit(), 0, k), At(st.LowerLimit(), 0, k),
                                        At(st.UpperLimit(), 1, k), At(st.LowerLimit(), 1, k)};
        for (int q = 0; q < LineValues; ++q) {
            const double expected = v.at(at + 1 + static_cast<size_t>(q));
            const double tol = v.at(at + LineValues + tolOffset + static_cast<size_t>(q));
            if (std::isnan(expected)) continue;  // not kept after this row's frames
            if (!(std::fabs(got[q] - expected) <= tol))
                bad << " line " << k << " value " << q << ": " << got[q] << " expected " << expected << " tolerance "
                    << tol;
        }
    }
    return bad.str();
}

TEST(StatsSweep, DeviationsAndLimitsOfAveragedSpectra) {
    CheckOracleRows(Table, "stats", 50, tfFirstFrame, CheckRow);
}

}  // namespace test_stats_sweep
}  // namespace
