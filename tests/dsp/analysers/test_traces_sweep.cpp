// Trace lists over random sequences of operations (adding, copying, deleting, resizing,
// switching the recorded vectors, rates, recording values as the spectrogram does,
// EndTrace and Reset) against the transcription in tools/dsp/analysers/traces_sweep.py.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "dsp/analysers/traces.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_traces_sweep {

const char* const Table = "dsp/analysers/traces_sweep.txt";

// A NaN in the table accepts any NaN; every other value must match exactly, with no tolerance. A
// NaN against an expected number fails, since NaN equals nothing.
bool Same(double Got, double Want) { return std::isnan(Want) ? std::isnan(Got) : Got == Want; }

// Applies one operation of a row to the list. Arg is an item index, a count, a packed flag or a
// rate, depending on Code; the codes that need no argument ignore it.
void Run(TTraceList& T, int Code, double Arg) {
    switch (Code) {
        case 0: T.Add(); break;
        case 1: T.Add(*T.Items(static_cast<int>(Arg))); break;
        // The list is source and destination at once here.
        case 2: T.Add(T); break;
        case 3: T.Delete(static_cast<int>(Arg)); break;
        case 4: T.Clear(); break;
        case 5: T.SetCount(static_cast<int>(Arg)); break;
        case 6: T.SetValueCount(static_cast<int>(Arg)); break;
        // Arg packs the flag number and its new state as 2 * flag + on: 5 gives flag 2 and on, so
        // the frequency trace is switched on.
        case 7: {
            const int flag = static_cast<int>(Arg) / 2;
            const bool on = static_cast<int>(Arg) % 2 != 0;
            if (flag == 0) T.SetAmpltTrace(on);
            if (flag == 1) T.SetPhaseTrace(on);
            if (flag == 2) T.SetFreqTrace(on);
            if (flag == 3) T.SetTimeTrace(on);
            break;
        }
        case 8: T.SetSpectralSamplingFrequency(Arg); break;
        case 9: T.SetSpectralTimeOffset(Arg); break;
        case 10: T.EndTrace(); break;
        case 11: T.Reset(); break;
        default: {
            // One value as the spectrogram records it.
            const int n = T.ValueCount();
            // All items write at the same index n, so the value count may rise only after the
            // loop. It rises for an empty list too.
            for (int i = 0; i < T.Count(); ++i) {
                TTraceItem& item = *T.Items(i);
                const std::pair<TVec*, int> vectors[] = {
                    {&item.Amplt(), 0}, {&item.Freq(), 1}, {&item.Phase(), 2}, {&item.Time(), 3}};
                // Same order as vectors above, with frequency before phase, unlike the flag
                // numbers of code 7.
                const bool on[] = {T.AmpltTrace(), T.FreqTrace(), T.PhaseTrace(), T.TimeTrace()};
                for (int k = 0; k < 4; ++k) {
                    if (!on[k]) continue;
                    TVec& v = *vectors[k].first;
                    // Grows past the need: n = 0 gives length 2, n = 2 gives 6. The vector lengths
                    // in the table depend on this rule.
                    if (v.Length() < n + 1) v.Resize(2 * n + 2, true);
                    // Item 2, n = 3, phase gives 2032 / 4 = 508. Quarters are exact in binary, so
                    // Same can compare them without a tolerance.
                    v.Values()[n] = static_cast<TSample>(double(1000 * i + 10 * n + vectors[k].second) / 4);
                }
            }
            T.SetValueCount(n + 1);
        }
    }
}

// Replays the row's operations on a fresh list, then reads the expected state through one cursor.
// Each next() must therefore run in the row's order; at() throws on a short row.
std::string CheckRow(const OracleRow& Row) {
    const std::vector<double>& v = Row.values;
    size_t i = 0;
    auto next = [&] { return v.at(i++); };
    // Counts numbers, not operations: 6 means three pairs of code and argument.
    const size_t nOps = static_cast<size_t>(next());
    TTraceList t;
    for (size_t k = 0; k < nOps; k += 2) {
        const int code = static_cast<int>(v.at(i + k));
        Run(t, code, v.at(i + k + 1));
    }
    i += nOps;
    std::ostringstream bad;
    const int count = static_cast<int>(next());
    // Returns at once, because the layout of the rest depends on the item count.
    if (t.Count() != count) return " count " + std::to_string(t.Count()) + " want " + std::to_string(count);
    if (t.ValueCount() != static_cast<int>(next())) bad << " value count";
    if (!Same(t.SpectralSamplingFrequency(), next())) bad << " list rate";
    if (!Same(t.SpectralTimeOffset(), next())) bad << " list offset";
    for (int k = 0; k < count; ++k) {
        const TTraceItem& item = *t.Items(k);
        const double scalars[] = {double(item.MarkIndex()), item.SpectralDt(), item.SpectralSamplingFrequency(),
                                  item.SpectralSamplingTime(), item.SpectralTimeOffset()};
        const char* names[] = {"MarkIndex", "SpectralDt", "rate", "SpectralSamplingTime", "offset"};
        for (int s = 0; s < 5; ++s) {
            const double want = next();
            if (!Same(scalars[s], want)) bad << " item " << k << " " << names[s] << " " << scalars[s] << " want " << want;
        }
        const TVec* vectors[] = {&item.Amplt(), &item.Freq(), &item.Phase(), &item.Time()};
        for (int s = 0; s < 4; ++s) {
            const int n = static_cast<int>(next());
            if (vectors[s]->Length() != n) {
                bad << " item " << k << " vector " << s << " length " << vectors[s]->Length() << " want " << n;
                // Skips the expected values of this vector, so that the next length is read from
                // the right place.
                i += static_cast<size_t>(n);
                continue;
            }
            for (int j = 0; j < n; ++j) {
                const double want = next();
                if (!Same(vectors[s]->Values()[j], want))
                    bad << " item " << k << " vector " << s << " [" << j << "] " << vectors[s]->Values()[j] << " want "
                        << want;
            }
        }
    }
    return bad.str();
}

TEST(TracesSweep, RandomOperationSequences) {
    int failures = 0;
    for (const OracleRow& row : OracleRowsOfKind(Table, "trace")) {
        const std::string bad = CheckRow(row);
        // Only the first 25 bad rows are printed, each cut to 600 characters, but all of them are
        // counted for the final check.
        if (!bad.empty() && ++failures <= 25) ADD_FAILURE() << OracleRowTrace(Table, row) << bad.substr(0, 600);
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace test_traces_sweep
}  // namespace
