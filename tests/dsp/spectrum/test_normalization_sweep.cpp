// Frequency and amplitude normalisation over random sequences of operations with extreme,
// zero, negative, infinite and NaN references and marks, against the transcription of the
// rules in tools/dsp/spectrum/normalization_sweep.py: marks, sampling frequency, the references in
// effect, SpectrumScale and the amplitude vector after the last operation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "dsp/pipeline/marks.h"
#include "dsp/spectrum/normalization.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_startup.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_normalization_sweep {

// Replays recorded operation sequences on a fresh analyzer per row and compares the final state
// exactly. CheckRow decodes the flat row through one moving cursor, so its reads must follow the
// row's layout. It fills amplitudes and marks, then plays the operations on the two normalizers
// reached through the analyzer's peaks, so both act on shared marks and scale. The mismatches come
// back as text, empty when the row agrees, and the test counts the rows with text.
const char* const Table = "dsp/spectrum/normalization_sweep.txt";

// Compares without tolerance: NaN matches only NaN, and an infinity only one of the same sign.
bool Same(double Got, double Want) { return std::isnan(Want) ? std::isnan(Got) : Got == Want; }

std::string CheckRow(const OracleRow& Row) {
    const std::vector<double>& v = Row.values;
    size_t i = 0;
    // The bounds-checked at() makes a row that is too short throw here.
    auto next = [&] { return v.at(i++); };
    // Each list is stored as its length followed by its items: 2, 5, 7 gives {5, 7} and moves the
    // cursor by three.
    auto list = [&] {
        const size_t n = static_cast<size_t>(next());
        std::vector<double> out(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(i + n));
        i += n;
        return out;
    };
    const double defaultFs = next();
    // Declarators in one declaration are initialised from left to right, so their order here is
    // the order of the fields in the row.
    const std::vector<double> marks = list(), amplt = list(), ops = list(), wantMarks = list();
    const double wantFs = next(), wantNormF = next(), wantAppliedF = next(), wantNormA = next(),
                 wantAppliedA = next(), wantScale = next();
    const std::vector<double> wantD = list(), wantS = list();
    // Both expected vectors are read in either build, as they follow each other in the row; only
    // the one for the build's precision is compared.
    const std::vector<double>& want = TPrecisionTraits::Single ? wantS : wantD;

    std::unique_ptr<TSpectrumAnalyzer> s(new TSpectrumAnalyzer(nullptr));
    s->Amplt().Size(static_cast<int>(amplt.size()), false);
    for (size_t k = 0; k < amplt.size(); ++k) s->Amplt().Values()[k] = static_cast<TSample>(amplt[k]);
    s->SetSamplingFrequency(defaultFs);
    for (size_t k = 0; k < marks.size(); k += 2) {
        TMarkRecord m;
        m.Freq = marks[k];
        m.Amplt = marks[k + 1];
        s->Marks().Add(m);
    }
    TNormalizedFreq& f = s->Peaks().NormalizedFreq();
    TNormalizedAmplt& a = s->Peaks().NormalizedAmplt();
    f.SetDefaultFS(defaultFs);
    // Operations are pairs of code and argument: 1, 0 switches the frequency normalizer off. The
    // apply codes carry an argument too, which is ignored, so the step stays two.
    for (size_t k = 0; k < ops.size(); k += 2) {
        const double arg = ops[k + 1];
        switch (static_cast<int>(ops[k])) {
            case 0: f.SetNormFrequency(arg); break;
            case 1: f.SetActive(arg != 0); break;
            case 2: f.SetTracing(static_cast<TNormTracing>(static_cast<int>(arg))); break;
            case 3: f.SetPeakNumber(static_cast<int>(arg)); break;
            case 4: f.ApplyNormalization(); break;
            case 5: a.SetNormAmplitude(arg); break;
            case 6: a.SetActive(arg != 0); break;
            case 7: a.SetTracing(static_cast<TNormTracing>(static_cast<int>(arg))); break;
            case 8: a.SetPeakNumber(static_cast<int>(arg)); break;
            default: a.ApplyNormalization(); break;
        }
    }
    std::ostringstream bad;
    // The counts must agree before the loop, which indexes the expected list by the actual number
    // of marks.
    if (static_cast<size_t>(s->Marks().Count()) * 2 != wantMarks.size()) return " mark count";
    for (int k = 0; k < s->Marks().Count(); ++k) {
        const TMarkRecord& m = s->Marks().Values(k);
        if (!Same(m.Freq, wantMarks[2 * k]) || !Same(m.Amplt, wantMarks[2 * k + 1]))
            bad << " mark " << k << " " << m.Freq << " " << m.Amplt << " want " << wantMarks[2 * k] << " "
                << wantMarks[2 * k + 1];
    }
    // Entries here and in names are matched by position, so a new scalar goes at the same place in
    // both, and the loop bound grows with them.
    const std::pair<double, double> scalars[] = {{s->SamplingFrequency(), wantFs},
                                                 {f.NormFrequency(), wantNormF},
                                                 {f.AppliedFrequency(), wantAppliedF},
                                                 {a.NormAmplitude(), wantNormA},
                                                 {a.AppliedAmplitude(), wantAppliedA},
                                                 {s->SpectrumScale(), wantScale}};
    const char* names[] = {"SamplingFrequency", "NormFrequency", "AppliedFrequency", "NormAmplitude",
                           "AppliedAmplitude", "SpectrumScale"};
    for (size_t k = 0; k < 6; ++k)
        if (!Same(scalars[k].first, scalars[k].second))
            bad << " " << names[k] << " " << scalars[k].first << " want " << scalars[k].second;
    if (static_cast<size_t>(s->Amplt().Length()) != want.size()) return " amplitude length";
    for (size_t k = 0; k < want.size(); ++k)
        if (!Same(s->Amplt().Values()[k], want[k]))
            bad << " amplt " << k << " " << s->Amplt().Values()[k] << " want " << want[k];
    return bad.str();
}

TEST(NormalizationSweep, RandomOperationSequences) {
    SpectrumStartup();
    int failures = 0;
    for (const OracleRow& row : OracleRowsOfKind(Table, "norm")) {
        const std::string bad = CheckRow(row);
        // The counter rises for each row that disagrees, but only the first 25 are printed; the
        // final check still sees the full number.
        if (!bad.empty() && ++failures <= 25) ADD_FAILURE() << OracleRowTrace(Table, row) << bad;
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace test_normalization_sweep
}  // namespace
