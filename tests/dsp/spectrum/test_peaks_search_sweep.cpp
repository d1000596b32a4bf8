// The peak searches of a spectrum (the largest peaks, all peaks, the harmonics of the largest
// line or of the lowest mark, the traced marks) over random spectra, counts, search bands and
// windows, against the transcribed scans
// (tools/dsp/peaks_search_sweep.py writes tests/data/dsp/peaks_search_sweep.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "dsp/spectrum/peaks.h"
#include "spectrum_test_support.h"

namespace {

constexpr const char* PeaksTable = "dsp/peaks_search_sweep.txt";

TEST(PeaksSearchSweep, LargestAllAndHarmonicsAgainstTheScans) {
    SpectrumStartup();
    const double eps = std::numeric_limits<TSample>::epsilon();
    CheckOracleRows(PeaksTable, "peaks", 100, 8, [&](const OracleRow& row) -> std::string {
        const std::vector<double>& v = row.values;
        const int kind = static_cast<int>(v[0]);
        const bool complex = v[1] != 0, full = v[4] != 0;
        const double fs = v[2], bwl = v[3], bl = v[5], bh = v[6];
        const int count = static_cast<int>(v[7]);
        size_t i = 8;
        const std::vector<double> amplt = OracleVector(row, i);
        const int marks = static_cast<int>(v.at(i++));
        if (v.size() != i + 2 * static_cast<size_t>(marks)) return " malformed row";

        TStaticSpectrumAnalyzer s(nullptr);
        s.SetComplex(complex);
        s.SetLength(static_cast<int>(amplt.size()));
        for (size_t k = 0; k < amplt.size(); ++k) s.Amplt().Values()[k] = static_cast<TSample>(amplt[k]);
        s.SetSamplingFrequency(fs);
        s.SetBandWidthL(bwl);
        TSpectrumPeaksAnalyzer& p = s.Peaks();
        p.Interpolation().SetMethod(imNone);
        p.SetUseFullBandwidth(full);
        p.NormalizedFreq().SetDefaultHzRes(s.HzRes());
        p.SetBandwidthL(bl);
        p.SetBandwidthH(bh);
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
        std::ostringstream bad;
        bad.precision(17);
        if (s.Marks().Count() != marks) return " marks " + std::to_string(s.Marks().Count()) + " != " + std::to_string(marks);
        for (int k = 0; k < marks; ++k) {
            const double f = v[i + 2 * k], a = v[i + 2 * k + 1];
            const TMarkRecord& m = s.Marks().Values(k);
            if (!(std::fabs(m.Freq - f) <= 4 * eps * (std::fabs(f) + s.HzRes())))
                bad << " mark " << k << " frequency " << m.Freq << " != " << f;
            if (m.Amplt != static_cast<TSample>(a)) bad << " mark " << k << " amplitude " << m.Amplt << " != " << a;
        }
        return bad.str();
    });
}

// Trace and FreqHarmonics from given marks, with search windows of every width.
TEST(PeaksSearchSweep, TraceAndFrequencyHarmonicsAgainstTheSearchWindows) {
    SpectrumStartup();
    const double eps = std::numeric_limits<TSample>::epsilon();
    CheckOracleRows(PeaksTable, "trace", 100, 9, [&](const OracleRow& row) -> std::string {
        const std::vector<double>& v = row.values;
        const int kind = static_cast<int>(v[0]);
        const bool complex = v[1] != 0, full = v[4] != 0;
        const double fs = v[2], bwl = v[3], bl = v[5], bh = v[6], interval = v[8];
        const int count = static_cast<int>(v[7]);
        size_t i = 9;
        const std::vector<double> amplt = OracleVector(row, i), initial = OracleVector(row, i);
        const int marks = static_cast<int>(v.at(i++));
        if (v.size() != i + 2 * static_cast<size_t>(marks)) return " malformed row";

        TStaticSpectrumAnalyzer s(nullptr);
        s.SetComplex(complex);
        s.SetLength(static_cast<int>(amplt.size()));
        for (size_t k = 0; k < amplt.size(); ++k) s.Amplt().Values()[k] = static_cast<TSample>(amplt[k]);
        s.SetSamplingFrequency(fs);
        s.SetBandWidthL(bwl);
        TSpectrumPeaksAnalyzer& p = s.Peaks();
        p.Interpolation().SetMethod(imNone);
        p.SetUseFullBandwidth(full);
        p.NormalizedFreq().SetDefaultHzRes(s.HzRes());
        p.SetBandwidthL(bl);
        p.SetBandwidthH(bh);
        p.SetTraceInterval(interval);
        p.SetHarmonicsCount(count);
        for (double f : initial) s.Marks().Add(TMarkRecordDouble{f, 0, 0, 0});
        if (kind == 3)
            p.Trace();
        else
            p.FreqHarmonics();
        std::ostringstream bad;
        bad.precision(17);
        if (s.Marks().Count() != marks) return " marks " + std::to_string(s.Marks().Count()) + " != " + std::to_string(marks);
        for (int k = 0; k < marks; ++k) {
            const double f = v[i + 2 * k], a = v[i + 2 * k + 1];
            const TMarkRecord& m = s.Marks().Values(k);
            if (!(std::fabs(m.Freq - f) <= 4 * eps * (std::fabs(f) + s.HzRes())))
                bad << " mark " << k << " frequency " << m.Freq << " != " << f;
            if (m.Amplt != static_cast<TSample>(a)) bad << " mark " << k << " amplitude " << m.Amplt << " != " << a;
        }
        return bad.str();
    });
}

}  // namespace
