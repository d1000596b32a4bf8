// Three-line peak interpolation of a plain spectrum over random spectra, peaks at both
// ends and start frequencies beyond them, against a numpy transcription
// (tools/dsp/spectrum/peaks_sweep.py).
#include <gtest/gtest.h>

#include <memory>

#include "dsp/pipeline/spectrum.h"
#include "dsp/spectrum/peaks.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_peaks_sweep {

const char* const Table = "dsp/spectrum/peaks_sweep.txt";

std::string CheckRow(const OracleRow& Row) {
    const std::vector<double>& v = Row.values;
    size_t i = 0;
    const auto method = static_cast<TInterpolationMethod>(static_cast<int>(v.at(i++)));
    const double fs = v.at(i++);
    const double freq = v.at(i++);
    const int n = static_cast<int>(v.at(i++));
    if (SingleCannotHoldLevels(v, i, n)) return "";
    std::unique_ptr<TSpectrum> s(new TSpectrum(nullptr));
    s->SetLength(n);
    s->SetSamplingFrequency(fs);
    for (int k = 0; k < n; ++k) s->SetAmpltValues(k, static_cast<TSample>(v.at(i++)));
    TSpectrumPeaksAnalyzer peaks(s.get());
    peaks.Interpolation().SetMethod(method);
    const double got = peaks.Approximate(freq);
    const double expected = v.at(i);
    // The formulas take ratios of three lines: a few roundings of the samples.
    const double tol = TPrecisionTraits::Single ? 1e-6 : 1e-14;
    return std::fabs(got - expected) <= tol * fs ? ""
                                                 : " " + testing::PrintToString(got) + " expected " +
                                                       testing::PrintToString(expected);
}

TEST(PeaksSweep, ThreeLineInterpolationOverTheWholeSpectrum) { CheckOracleRows(Table, "peak", 20, 5, CheckRow); }

}  // namespace test_peaks_sweep
}  // namespace
