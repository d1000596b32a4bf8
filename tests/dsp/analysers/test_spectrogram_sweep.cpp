// The spectrogram over random sequences of operations (updates with zero, subnormal, huge,
// NaN and INF lines, ring size, narrow band, dB, traces only, spectral rate, reset) against
// the transcription in tools/dsp/analysers/spectrogram_sweep.py: the state after every step.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "dsp/analysers/analysers_startup.h"
#include "dsp/analysers/spectrogram.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_spectrogram_sweep {

const char* const Table = "dsp/analysers/spectrogram_sweep.txt";
// Indexed by the error code in the sixth value of a row. Code 0 means success and has no text, so
// the test checks for 0 before it builds a string from an entry.
const char* const Errors[] = {nullptr, "NarrowBandH <= NarrowBandL", "Narrow band: its first line lies above its last"};

// Exact for counts and settings; NaN matches NaN.
bool Same(double Got, double Want) { return std::isnan(Want) ? std::isnan(Got) : Got == Want; }

// One spectrum feeding one spectrogram, kept alive for a whole sequence so that each step acts on
// the state the steps before it left.
struct TRig {
    std::unique_ptr<TSpectrum> S = std::make_unique<TSpectrum>(nullptr);
    std::unique_ptr<TSpectrogram> G;
    TRig(int Len, double Fs, bool Complex) {
        AnalysersStartup();
        S->SetLength(Len);
        S->SetComplex(Complex);
        S->SetSamplingFrequency(Fs);
        G = std::make_unique<TSpectrogram>(nullptr);
        G->SetName("Gram");
        G->SetInput(S.get());
    }
    // The spectrogram goes before the spectrum it reads from, whatever the order of the members.
    ~TRig() { G.reset(); }
    // Writes the input line in place. Code 0 scales the pattern by Arg, so an Arg of zero gives a
    // zero line; code 1 leaves the pattern unscaled and uses Arg as the position of the NaN.
    void Fill(int Step, int Code, double Arg) {
        TSample* a = S->Amplt().Values();
        const int len = S->Length();
        for (int i = 0; i < len; ++i) {
            // Multiples of 1/8 from 0.125 to 1.375, exact in single and double precision. For i =
            // 1 and Step = 0, 37 % 11 + 1 = 5 gives 0.625; Step shifts the pattern so that
            // successive lines differ.
            const TSample m = static_cast<TSample>(((37 * i + Step) % 11 + 1) / 8.0);
            a[i] = Code == 0 ? static_cast<TSample>(Arg) * m : m;
        }
        if (Code == 1) {
            a[static_cast<int>(Arg) % len] = std::numeric_limits<TSample>::quiet_NaN();
            // Wraps at the end: with 8 lines and Arg 7 the NaN is at 7 and the INF at 0.
            a[(static_cast<int>(Arg) + 1) % len] = std::numeric_limits<TSample>::infinity();
        }
    }
    // The error message of the step, empty when it succeeded.
    std::string Run(int Step, int Code, double Arg) {
        // A refused setting becomes text instead of ending the test, so the state it leaves behind
        // is compared too and the sequence goes on.
        try {
            switch (Code) {
                case 0:
                case 1:
                    Fill(Step, Code, Arg);
                    G->Update();
                    break;
                case 2: G->SetMaxSpectrumCount(static_cast<int>(Arg)); break;
                case 3: G->SetNarrowBandL(Arg); break;
                case 4: G->SetNarrowBandH(Arg); break;
                case 5: G->SetLogarithmic(Arg != 0); break;
                case 6: G->SetLogSpan(static_cast<TLogSpan>(static_cast<int>(Arg))); break;
                case 7: G->SetTraceOnly(Arg != 0); break;
                case 8: G->SetSpectralDt(Arg); break;
                case 9: G->SetSpectralSamplingFrequency(Arg); break;
                case 10: G->SetSpectralTimeOffset(Arg); break;
                default: G->Reset();
            }
        } catch (const Exception& e) {
            return e.what();
        }
        return "";
    }
};

TEST(SpectrogramSweep, EveryStepMatchesTheTranscription) {
    const auto rows = OracleRowsOfKind(Table, "gram");
    // Values pass through log10 and pow in both: a few ulps of the precision.
    const double tol = 8 * std::numeric_limits<TSample>::epsilon();
    // A row holds 6 values for the setup, step and error, 9 common fields, and 4 fields for each
    // of two spectra. Then come 8 amplitudes for double precision and 8 for single, so they start
    // at 23 or 31.
    const int valuesAt = 6 + 9 + 8 + (TPrecisionTraits::Single ? 8 : 0);
    std::unique_ptr<TRig> rig;
    std::string current;
    int step = 0;
    for (const OracleRow& r : rows) {
        const std::string where = OracleRowTrace(Table, r);
        const auto& v = r.values;
        // Rows of one sequence must stand together and in order: a change of name builds a new rig
        // and restarts the step count, which also shapes the input pattern.
        if (r.words[1] != current) {
            current = r.words[1];
            rig = std::make_unique<TRig>(static_cast<int>(v[0]), v[1], v[2] != 0);
            step = 0;
        }
        const int code = static_cast<int>(v[3]);
        const std::string error = rig->Run(step++, code, v[4]);
        // The pipeline names the component that failed.
        ASSERT_EQ(error, v[5] == 0 ? std::string() : std::string("Gram: ") + Errors[static_cast<int>(v[5])]) << where;
        TSpectrogram& g = *rig->G;
        // The order of these entries is the order of values 6 to 14 in the row.
        const double common[] = {double(g.Count()),     double(g.MaxSpectrumCount()), g.DbSpan(),
                                 g.SpectralDt(),        g.SpectralSamplingFrequency(), g.SpectralSamplingTime(),
                                 g.SamplingFrequency(), g.BandWidthL(),                double(g.Trace().ValueCount())};
        for (int k = 0; k < 9; ++k)
            EXPECT_TRUE(Same(common[k], v[6 + k])) << where << " field " << k << ": " << common[k] << " vs " << v[6 + k];
        EXPECT_TRUE(OracleClose(g.MinAmplt(), v[valuesAt], tol)) << where << " min " << g.MinAmplt();
        EXPECT_TRUE(OracleClose(g.MaxAmplt(), v[valuesAt + 1], tol)) << where << " max " << g.MaxAmplt();
        // An empty spectrogram has no first or last spectrum to read; its minimum and maximum are
        // already checked.
        if (g.Count() == 0) continue;
        // With a single spectrum both entries are the same object.
        const TStaticSpectrumAnalyzer* ends[] = {g.Spectrum(0), g.Spectrum(g.Count() - 1)};
        for (int e = 0; e < 2; ++e) {
            const TStaticSpectrumAnalyzer& s = *ends[e];
            const double* want = &v[15 + 4 * e];
            // Fatal on a mismatch, because the length picks the lines read below.
            ASSERT_EQ(s.Length(), static_cast<int>(want[0])) << where;
            EXPECT_TRUE(Same(s.SamplingFrequency(), want[1])) << where;
            EXPECT_TRUE(Same(s.BandWidthL(), want[2])) << where;
            EXPECT_TRUE(Same(s.HzRes(), want[3])) << where;
            EXPECT_EQ(s.Phase().Length(), 0) << where;
            const int len = s.Length();
            const int lines[] = {0, len / 2, len - 1};
            for (int k = 0; k < 3; ++k) {
                const double got = s.Amplt().Values()[lines[k]];
                // Minimum and maximum come first, then three lines for each end. In double
                // precision the last line of the last spectrum is 23 + 2 + 3 + 2 = 30.
                const double expected = v[valuesAt + 2 + 3 * e + k];
                EXPECT_TRUE(OracleClose(got, expected, tol)) << where << " spectrum end " << e << " line "
                                                              << lines[k] << ": " << got << " vs " << expected;
            }
        }
    }
}

}  // namespace test_spectrogram_sweep
}  // namespace
