// The peaks analyzer's FilterAll (Filter of every mark in order) over random frames and
// settings (real and complex, flipped or not, every window, padding, rotation, mean removal,
// phase units and range, frequency and amplitude normalisation) with one to three marks at
// tones, lines, between lines and at the band ends, against the transcribed tones
// (tools/dsp/spectrum/peaks_filter_sweep.py writes tests/data/dsp/spectrum/peaks_filter_sweep.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "dsp/spectrum/normalization.h"
#include "dsp/spectrum/peaks.h"
#include "spectrum_test_support.h"

namespace {
namespace test_peaks_filter_sweep {

constexpr const char* FilterTable = "dsp/spectrum/peaks_filter_sweep.txt";

TEST(PeaksFilterSweep, FilterAllSubtractsTheTonesOfTheMarks) {
    SpectrumStartup();
    int rows = 0, checked = 0;
    CheckOracleRows(FilterTable, "filter", 30, sfFieldCount + 4, [&](const OracleRow& row) -> std::string {
        ++rows;
        const std::vector<double>& v = row.values;
        const std::vector<double> s = SweepSettings(v);
        size_t i = sfFieldCount;
        const double normFrequency = v.at(i++), normAmplitude = v.at(i++);
        const int count = static_cast<int>(v.at(i++));
        const std::vector<double> freqs(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(i + count));
        i += static_cast<size_t>(count);
        const bool complex = s[sfComplex] != 0;
        const int n = static_cast<int>(v.at(i++));
        const size_t first = i;
        i += static_cast<size_t>(n) * (complex ? 2 : 1);
        const double total = v.at(i), moved = v.at(i + 1);
        if (v.size() != i + 2) return " malformed row";
        const double level = SweepLevel(s);
        if ((level != 0 && SingleCannotHoldLevel(level)) || SingleRaisesExpWindow(s)) return {};
        ++checked;

        TSweepAnalyzer rig(s);
        TSpectrumAnalyzer& a = rig.A;
        TSignal& in = rig.In;
        a.Peaks().Interpolation().SetMethod(imNumeric);
        rig.Run();
        a.Marks().SetCount(0);
        for (double F : freqs) a.Peaks().AddMark(F);
        if (normFrequency > 0) {
            a.Peaks().NormalizedFreq().SetNormFrequency(normFrequency);
            a.Peaks().NormalizedFreq().SetActive(true);
        }
        if (normAmplitude > 0) {
            a.Peaks().NormalizedAmplt().SetNormAmplitude(normAmplitude);
            a.Peaks().NormalizedAmplt().SetActive(true);
        }
        a.Peaks().FilterAll();

        // What rounding moves the samples by: the frame's rounding reaches the amplitudes
        // through the transform (moved, whose recurrence over the padded length adds up to
        // that many roundings) and the tones add theirs.
        const double eps = std::numeric_limits<TSample>::epsilon();
        const double tol = 32 * eps * (level + total) + 8 * eps * n * total + 4 * eps * a.PaddedLength() * moved;
        std::ostringstream bad;
        bad.precision(17);
        const TVec& d = in.Data();
        if (d.Length() != n || d.Complex() != complex) return " data length or kind changed";
        for (int k = 0; k < n * (complex ? 2 : 1); ++k) {
            const double got = d.Values()[k], want = v[first + static_cast<size_t>(k)];
            if (!(std::fabs(got - want) <= tol)) {
                bad << " sample " << k << " " << got << " != " << want << " (tol " << tol << ")";
                break;
            }
        }
        return bad.str();
    });
    EXPECT_GT(checked, rows * 3 / 4);
}

}  // namespace test_peaks_filter_sweep
}  // namespace
