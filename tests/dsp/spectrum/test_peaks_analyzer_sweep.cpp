// Peak refinement on analyser spectra by every interpolation method (none, the numeric
// climb, quadratic, barycentric, Quinn's two, Jain's) over random frames and settings
// against numpy (tools/dsp/spectrum/peaks_analyzer_sweep.py): the value each method gives, and
// how near it comes to the true frequency of an isolated tone; for the climb also the
// amplitude estimate at its answer against the tone's amplitude.
#include <gtest/gtest.h>

#include <sstream>

#include "dsp/spectrum/peaks.h"
#include "spectrum_test_support.h"

namespace {
namespace test_peaks_analyzer_sweep {

const char* const Table = "dsp/spectrum/peaks_analyzer_sweep.txt";

// The settings of a row, in the order the script writes them.
enum TField {
    pfN, pfComplex, pfFs, pfWindow, pfSidelobe, pfZeroPadding, pfDCDump, pfType, pfConjFlip, pfMethod, pfPrecision,
    pfDCRe, pfDCIm, pfNoise, pfTones, pfFreq = pfTones + 9, pfExpected, pfTolDouble, pfTolSingle, pfBound, pfTruth,
    pfAmplitude, pfAmpTolDouble, pfAmpTolSingle, pfAmpBound, pfTrueAmplitude
};

// The single build holds the tone, its squares and the lines' roundoff only well inside
// its range.
bool OutsideSingleRange(const std::vector<double>& v) {
    if (!TPrecisionTraits::Single) return false;
    const double level = v[pfTones];
    const bool power = static_cast<int>(v[pfType]) == spPower;
    const double low = power ? 1e-7 : 1e-15, high = power ? 1e7 : 1e15;
    return level < low || level > high;
}

std::string CheckRow(const OracleRow& Row) {
    const std::vector<double>& v = Row.values;
    if (v.size() <= pfTrueAmplitude) return " too few numbers";
    if (OutsideSingleRange(v)) return "";
    TAnalyzerRig rig;
    TSpectrumAnalyzer& a = *rig.A;
    a.SetWindow(static_cast<TSignalWindowType>(v[pfWindow]));
    a.SetSidelobeAtt(v[pfSidelobe]);
    a.SetZeroPadding(static_cast<int>(v[pfZeroPadding]));
    a.SetDCDump(v[pfDCDump] != 0);
    a.SetSpectrumType(static_cast<TSpectrumType>(v[pfType]));
    a.SetConjFlip(v[pfConjFlip] != 0);
    a.Peaks().Interpolation().SetMethod(static_cast<TInterpolationMethod>(v[pfMethod]));
    a.Peaks().Interpolation().SetPrecision(static_cast<TInterpolationPrecision>(v[pfPrecision]));
    TVec frame;
    SweepTonesFrame(static_cast<int>(v[pfN]), v[pfComplex] != 0, v[pfDCRe], v[pfDCIm], v[pfNoise], &v[pfTones],
                    frame);
    rig.In->SetData(&frame);
    rig.In->SetSamplingFrequency(v[pfFs]);
    a.Update();
    const double got = a.Peaks().Approximate(v[pfFreq]);
    if (a.Peaks().Interpolation().Method() != static_cast<TInterpolationMethod>(v[pfMethod]))
        return " the method changed";
    const double tol = TPrecisionTraits::Single ? v[pfTolSingle] : v[pfTolDouble];
    if (tol < 0) return "";  // the converged line is decided by roundoff
    std::ostringstream bad;
    bad.precision(17);
    if (!(std::fabs(got - v[pfExpected]) <= tol))
        bad << " got " << got << " expected " << v[pfExpected] << " tolerance " << tol;
    if (v[pfBound] >= 0 && !(std::fabs(got - v[pfTruth]) <= v[pfBound] + tol))
        bad << " got " << got << " true frequency " << v[pfTruth] << " bound " << v[pfBound];
    // The climb's mark amplitude: the exact estimate at its answer.
    const double ampTol = TPrecisionTraits::Single ? v[pfAmpTolSingle] : v[pfAmpTolDouble];
    if (!std::isnan(v[pfAmplitude]) && ampTol >= 0) {
        const double amplitude = a.AmpltEst(got);
        if (!(std::fabs(amplitude - v[pfAmplitude]) <= ampTol))
            bad << " amplitude " << amplitude << " expected " << v[pfAmplitude] << " tolerance " << ampTol;
        if (v[pfAmpBound] >= 0 && !(std::fabs(amplitude - v[pfTrueAmplitude]) <= v[pfAmpBound] + ampTol))
            bad << " amplitude " << amplitude << " true amplitude " << v[pfTrueAmplitude] << " bound "
                << v[pfAmpBound];
    }
    return bad.str();
}

TEST(PeaksAnalyzerSweep, EveryMethodOnAnalyserSpectra) { CheckOracleRows(Table, "apeak", 100, pfTrueAmplitude, CheckRow); }

}  // namespace test_peaks_analyzer_sweep
}  // namespace
