// The spectrum measures over random spectra and marks against the main-lobe
// transcription (tools/dsp/pipeline/spectrum_measures_sweep.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "dsp/pipeline/spectrum.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_measures_sweep {

// Compares seven measures of a TSpectrum with the values stored in an oracle table.
// CheckOracleRows hands rows to CheckRow, which builds the spectrum and its marks, takes the
// measures and returns the misses as text; an empty string means the row passed. A row is read
// front to back through one running index, so the order of the reads must match the order of the
// columns.
const char* const Table = "dsp/pipeline/spectrum_measures_sweep.txt";

std::string CheckRow(const OracleRow& Row) {
    const std::vector<double>& v = Row.values;
    size_t i = 0;
    const double azp = v.at(i++);
    const int mlw = static_cast<int>(v.at(i++));
    const double fs = v.at(i++);
    const int harmonics = static_cast<int>(v.at(i++));
    const int n = static_cast<int>(v.at(i++));
    const size_t first = i;
    // Steps over the n amplitudes, which are read later through first. The mark count, the pairs
    // of frequency and amplitude and the seven expected values follow them.
    i += n;
    if (SingleCannotHoldLevels(v, first, n)) return "";
    std::unique_ptr<TSpectrum> s(new TSpectrum(nullptr));
    s->SetLength(n);
    s->SetSamplingFrequency(fs);
    s->SetMainlobeWidth(mlw);
    s->SetHarmonics(harmonics);
    for (int k = 0; k < n; ++k) s->SetAmpltValues(k, static_cast<TSample>(v.at(first + k)));
    const int count = static_cast<int>(v.at(i++));
    std::vector<std::pair<double, double>> marks;
    for (int k = 0; k < count; ++k, i += 2) marks.emplace_back(v.at(i), v.at(i + 1));
    // Refills the marks before every measure, so a measure that changed them could not affect the
    // next one.
    auto measure = [&](auto f) {
        s->Marks().Clear();
        for (auto [freq, amplt] : marks) s->Marks().Add(TMarkRecordDouble{freq, amplt, 0, 0});
        return f();
    };
    const double got[] = {measure([&] { return s->NF(azp); }),    measure([&] { return s->SNR(azp); }),
                          measure([&] { return s->SINAD(azp); }), measure([&] { return s->THDN(azp); }),
                          measure([&] { return s->RMS(azp); }),   measure([&] { return s->SFDR(); }),
                          measure([&] { return s->THD(); })};
    const char* names[] = {"NF", "SNR", "SINAD", "THDN", "RMS", "SFDR", "THD"};
    const bool decibels[] = {true, true, true, false, false, true, false};
    // Sums over up to a few thousand lines in the working precision.
    const double tol = TPrecisionTraits::Single ? 2e-4 : 1e-10;
    std::string bad;
    for (int m = 0; m < 7; ++m) {
        const double e = v.at(i + m);
        // Decibel values are compared relatively above 1 dB and absolutely below: with a tolerance
        // of 1e-10, 60 dB may be off by 6e-9 and 0.01 dB by 1e-10. Infinite or NaN expectations go
        // to OracleClose, since the subtraction would be useless for them.
        const bool ok = decibels[m] && std::isfinite(e) ? std::fabs(got[m] - e) <= tol * std::max(1.0, std::fabs(e))
                                                        : OracleClose(got[m], e, tol);
        if (!ok)
            bad += std::string(" ") + names[m] + " " + testing::PrintToString(got[m]) + " expected " +
                   testing::PrintToString(e);
    }
    return bad;
}

TEST(SpectrumMeasuresSweep, MatchTheMainLobeRulesOverRandomSpectra) {
    CheckOracleRows(Table, "measures", 20, 12, CheckRow);
}

}  // namespace test_measures_sweep
}  // namespace
