// Band RMS values over random spectra, edges and references against the numpy
// transcription of the band rules (tools/dsp/spectrum/bands_sweep.py).
#include <gtest/gtest.h>

#include <memory>

#include "dsp/pipeline/marks.h"
#include "dsp/spectrum/bands.h"
#include "dsp/spectrum/static_analyzer.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_bands_sweep {

// Rebuilds a finished spectrum from a table row, lets the band list compute its RMS values over it
// and compares them with the values at the row's end. CheckRow does this for one row and returns a
// text that is empty when the bands agree; CheckOracleRows runs it over the table.
const char* const Table = "dsp/spectrum/bands_sweep.txt";

std::string CheckRow(const OracleRow& Row) {
    const std::vector<double>& v = Row.values;
    // One cursor walks the row, so the reads must keep the table's order. With 512 lines and 3
    // marks the lines start at 4, the mark count is at 516, the band count at 520 and the first
    // band at 521.
    size_t i = 0;
    const auto type = static_cast<TSpectrumType>(static_cast<int>(v.at(i++)));
    const double azp = v.at(i++);
    const double fs = v.at(i++);
    const int n = static_cast<int>(v.at(i++));
    if (SingleCannotHoldLevels(v, i, n)) return "";
    TStaticSpectrumAnalyzer a(nullptr);
    a.SetLength(n);
    a.SetSamplingFrequency(fs);
    for (int k = 0; k < n; ++k) a.SetAmpltValues(k, static_cast<TSample>(v.at(i++)));
    // No transform runs here, so the type and padding that an estimate would leave behind are set
    // by hand.
    a.Descriptor().SpectrumType = type;
    a.Descriptor().ActualZeroPadding = azp;
    const int marks = static_cast<int>(v.at(i++));
    for (int k = 0; k < marks; ++k) a.Marks().Add(TMarkRecordDouble{v.at(i++), 1, 0, 0});
    const int count = static_cast<int>(v.at(i++));
    TSpectrumBands& list = a.Bands().Template();
    for (int b = 0; b < count; ++b) {
        TBandRecord band;
        band.Checked = true;
        band.BandReference = static_cast<TBandReference>(static_cast<int>(v.at(i++)));
        band.SpcTypeAdjust = v.at(i++) != 0;
        band.PeakNumber = static_cast<int>(v.at(i++));
        band.StartTransHz = v.at(i++);
        band.StartHz = v.at(i++);
        band.EndHz = v.at(i++);
        band.EndTransHz = v.at(i++);
        list.Add(band);
    }
    // Needs the lines, descriptor, marks and bands in place.
    list.Update();
    // Sums over up to a thousand lines in the working precision.
    const double tol = TPrecisionTraits::Single ? 1e-5 : 1e-12;
    std::string bad;
    for (int b = 0; b < count; ++b) {
        // The cursor now rests on the first expected value, one per band.
        const double e = v.at(i + b);
        if (!OracleClose(list.Items(b).RMSValue, e, tol))
            bad += " band " + std::to_string(b) + " " + testing::PrintToString(list.Items(b).RMSValue) + " expected " +
                   testing::PrintToString(e);
    }
    return bad;
}

TEST(BandsSweep, RmsValuesFollowTheBandRules) { CheckOracleRows(Table, "band", 20, 8, CheckRow); }

}  // namespace test_bands_sweep
}  // namespace
