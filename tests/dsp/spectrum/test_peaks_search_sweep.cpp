// The peak searches of a spectrum (the largest peaks, all peaks, the harmonics of the largest
// line or of the lowest mark, the traced marks) over random spectra, counts, search bands and
// windows, against the transcribed scans
// (tools/dsp/spectrum/peaks_search_sweep.py writes tests/data/dsp/spectrum/peaks_search_sweep.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "dsp/spectrum/peaks.h"
#include "spectrum_test_support.h"

namespace {

constexpr const char* PeaksTable = "dsp/spectrum/peaks_search_sweep.txt";

// The spectrum S of a row's amplitudes and its search settings (complex, sampling
// frequency, bandwidth of a line, full bandwidth, search band), no interpolation.
TSpectrumPeaksAnalyzer& SetUpSearch(TStaticSpectrumAnalyzer& S, const std::vector<double>& V,
                                    const std::vector<double>& Amplt) {
    S.SetComplex(V[1] != 0);
    S.SetLength(static_cast<int>(Amplt.size()));
    for (size_t k = 0; k < Amplt.size(); ++k) S.Amplt().Values()[k] = static_cast<TSample>(Amplt[k]);
    S.SetSamplingFrequency(V[2]);
    S.SetBandWidthL(V[3]);
    TSpectrumPeaksAnalyzer& p = S.Peaks();
    p.Interpolation().SetMethod(imNone);
    p.SetUseFullBandwidth(V[4] != 0);
    p.NormalizedFreq().SetDefaultHzRes(S.HzRes());
    p.SetBandwidthL(V[5]);
    p.SetBandwidthH(V[6]);
    return p;
}

// The marks of S against the row's Marks (frequency, amplitude) pairs from V[First].
std::string CheckMarks(TStaticSpectrumAnalyzer& S, const std::vector<double>& V, size_t First, int Marks) {
    const double eps = std::numeric_limits<TSample>::epsilon();
    std::ostringstream bad;
    bad.precision(17);
    if (S.Marks().Count() != Marks) return " marks " + std::to_string(S.Marks().Count()) + " != " + std::to_string(Marks);
    for (int k = 0; k < Marks; ++k) {
        const double f = V[First + 2 * k], a = V[First + 2 * k + 1];
        const TMarkRecord& m = S.Marks().Values(k);
        if (!(std::fabs(m.Freq - f) <= 4 * eps * (std::fabs(f) + S.HzRes())))
            bad << " mark " << k << " frequency " << m.Freq << " != " << f;
        if (m.Amplt != static_cast<TSample>(a)) bad << " mark " << k << " amplitude " << m.Amplt << " != " << a;
    }
    return bad.str();
}

TEST(PeaksSearchSweep, LargestAllAndHarmonicsAgainstTheScans) {
    SpectrumStartup();
    CheckOracleRows(PeaksTable, "peaks", 100, 8, [&](const OracleRow& row) -> std::string {
        const std::vector<double>& v = row.values;
        const int kind = static_cast<int>(v[0]);
        const int count = static_cast<int>(v[7]);
        size_t i = 8;
        const std::vector<double> amplt = OracleVector(row, i);
        const int marks = static_cast<int>(v.at(i++));
        if (v.size() != i + 2 * static_cast<size_t>(marks)) return " malformed row";

        TStaticSpectrumAnalyzer s(nullptr);
        TSpectrumPeaksAnalyzer& p = SetUpSearch(s, v, amplt);
        if (kind == 2) {
            p.SetHarmonicsCount(count);
            p.AmpltHarmonics();
        } else {
            p.SetLargestCount(count);
            if (kind == 0)
                p.FindLargestPeaks();
            else
                p.FindAllPeaks();
        }
        return CheckMarks(s, v, i, marks);
    });
}

// Trace and FreqHarmonics from given marks, with search windows of every width.
TEST(PeaksSearchSweep, TraceAndFrequencyHarmonicsAgainstTheSearchWindows) {
    SpectrumStartup();
    CheckOracleRows(PeaksTable, "trace", 100, 9, [&](const OracleRow& row) -> std::string {
        const std::vector<double>& v = row.values;
        const int kind = static_cast<int>(v[0]);
        const double interval = v[8];
        const int count = static_cast<int>(v[7]);
        size_t i = 9;
        const std::vector<double> amplt = OracleVector(row, i), initial = OracleVector(row, i);
        const int marks = static_cast<int>(v.at(i++));
        if (v.size() != i + 2 * static_cast<size_t>(marks)) return " malformed row";

        TStaticSpectrumAnalyzer s(nullptr);
        TSpectrumPeaksAnalyzer& p = SetUpSearch(s, v, amplt);
        p.SetTraceInterval(interval);
        p.SetHarmonicsCount(count);
        for (double f : initial) s.Marks().Add(TMarkRecordDouble{f, 0, 0, 0});
        if (kind == 3)
            p.Trace();
        else
            p.FreqHarmonics();
        return CheckMarks(s, v, i, marks);
    });
}

}  // namespace
