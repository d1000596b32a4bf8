// The signal stage's extremes, peak and crest factor over real and complex data (single
// samples, constant data, ties, offsets, scales 1e-6 .. 1e6), and the spectrum stage's
// arithmetic, extremes, band flip and spectra of complex values with and without phases,
// against
// tools/dsp/pipeline/stage_arithmetic_sweep.py (tests/data/dsp/pipeline/stage_arithmetic_sweep.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "dsp/pipeline/pipeline_startup.h"
#include "dsp/pipeline/signal.h"
#include "dsp/pipeline/spectrum.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_stage_arithmetic_sweep {
namespace {

// Checks the signal and spectrum stages row by row against a table of expected results. Each test
// picks its rows by kind through CheckRows, and its callback reads the row's words as options and
// its numbers in sequence with a running index. It then fills a new stage, applies the operation,
// and collects differences through Compare and CompareVec. Tolerances are relative to a scale the
// caller passes, so the same checks serve tiny and huge data.
constexpr const char* Table = "dsp/pipeline/stage_arithmetic_sweep.txt";
constexpr double Tol = TPrecisionTraits::Single ? 1e-4 : 1e-12;

template <class TCheck>
void CheckRows(const std::string& Kind, TCheck&& Check) {
    CheckSweepRows(Table, Kind, 10, std::forward<TCheck>(Check));
}

void Fill(TVec& V, const std::vector<double>& Values) {
    // Sizing comes first and replaces the earlier length, so an empty list leaves the vector with
    // no lines at all. The vector also becomes real, whatever it was before.
    V.Size(static_cast<int>(Values.size()), false);
    for (size_t i = 0; i < Values.size(); ++i) V.Values()[i] = static_cast<TSample>(Values[i]);
}

// Got against Want within Tol of Scale (the largest magnitude of the quantities involved).
void Compare(std::ostringstream& Bad, const char* What, double Got, double Want, double Scale) {
    // The tolerance follows Scale and not Want, so a small entry beside large ones is not held to
    // its own digits: in the double build a Scale of 1e6 allows 1e-6. A Scale of 0 demands
    // equality, and a NaN in Got passes only if Want is NaN.
    if (std::isnan(Want) ? std::isnan(Got) : std::fabs(Got - Want) <= Tol * Scale) return;
    Bad << " " << What << " " << Got << " != " << Want;
}

void CompareVec(std::ostringstream& Bad, const char* What, const TVec& Got, const std::vector<double>& Want,
                double Scale) {
    // A wrong length is reported once and ends the comparison, because the loop would otherwise
    // read past a shorter result.
    if (Got.Length() != static_cast<int>(Want.size())) {
        Bad << " " << What << " length " << Got.Length();
        return;
    }
    for (size_t i = 0; i < Want.size(); ++i) Compare(Bad, What, Got.Values()[i], Want[i], Scale);
}

double Largest(std::initializer_list<const std::vector<double>*> Vectors) {
    double m = 0;
    // A NaN entry is passed over, as std::max keeps m when the comparison with NaN is false: -3,
    // NaN, 2 gives 3. Without entries the result is 0, which makes Compare exact.
    for (const auto* v : Vectors)
        for (double x : *v) m = std::max(m, std::fabs(x));
    return m;
}

}  // namespace

TEST(StageArithmeticSweep, SignalExtremesPeakAndCrest) {
    PipelineStartup();
    CheckRows("extremes", [](const OracleRow& row) {
        const bool complex = row.words.at(1) == "complex";
        size_t i = 0;
        const int n = static_cast<int>(row.values.at(i++));
        auto s = std::unique_ptr<TSignal>(new TSignal(nullptr));
        s->Data().Size(n, complex);
        double scale = 0;
        // Complex data is written through the plain sample view as real and imaginary parts in
        // turn, so n values take 2n numbers from the row.
        for (int k = 0; k < n * (complex ? 2 : 1); ++k) {
            const double v = row.values.at(i++);
            s->Data().Values()[k] = static_cast<TSample>(v);
            scale = std::max(scale, std::fabs(v));
        }
        const double mx = row.values.at(i), mn = row.values.at(i + 1), peak = row.values.at(i + 2),
                     crest = row.values.at(i + 3);
        s->MinMax();
        std::ostringstream bad;
        bad.precision(17);
        Compare(bad, "MaxAmplt", s->MaxAmplt(), mx, scale);
        Compare(bad, "MinAmplt", s->MinAmplt(), mn, scale);
        Compare(bad, "Peak", s->Peak(), peak, scale);
        // The crest factor relates the peak to the RMS and does not grow with the samples, so it
        // is measured against its own size. For samples near 1e6 the data's scale would allow an
        // error of 1e-6, where a crest of 2 allows only 2e-12.
        Compare(bad, "Crest", s->Crest(), crest, std::fabs(crest));
        return bad.str();
    });
}

TEST(StageArithmeticSweep, SpectrumArithmeticAndExtremesInEveryPhaseMode) {
    PipelineStartup();
    CheckRows("spectrum", [](const OracleRow& row) {
        const std::string op = row.words.at(1);
        const bool ignore = row.words.at(2) == "ignore";
        size_t i = 0;
        const double factor = row.values.at(i++);
        const std::vector<double> a = OracleVector(row, i), p = OracleVector(row, i), a2 = OracleVector(row, i),
                                  p2 = OracleVector(row, i), ra = OracleVector(row, i), rp = OracleVector(row, i);
        // Five wanted extremes close the row: largest and smallest amplitude, the index of the
        // largest, then largest and smallest phase.
        const double* ext = &row.values.at(i);
        auto make = [&](const std::vector<double>& A, const std::vector<double>& P) {
            auto s = std::unique_ptr<TSpectrum>(new TSpectrum(nullptr));
            s->SetPhaseMode(ignore ? pmIgnore : pm360);
            // The length is set before the fills because it can size the phase too. Filling
            // afterwards lets the row decide: four amplitudes with an empty P end as four lines
            // without phases.
            s->SetLength(static_cast<int>(A.size()));
            Fill(s->Amplt(), A);
            Fill(s->Phase(), P);
            return s;
        };
        auto s = make(a, p), other = make(a2, p2);
        if (op == "add") s->Add(*other);
        else if (op == "subtract") s->Subtract(*other);
        else if (op == "mul") s->Mul(*other);
        else if (op == "divide") s->Divide(*other);
        else if (op == "sqr") s->Sqr(*other);
        else if (op == "scale") s->Scale(factor);
        else if (op == "setzero") s->SetZero();
        else if (op == "copy") s->Copy(*other);
        else if (op == "bandflip") s->BandFlip();
        // The extremes are taken after the operation so that they describe the result and not the
        // operands.
        s->MinMax();
        std::ostringstream bad;
        bad.precision(17);
        // Amplitudes and phases get separate scales, since their magnitudes are unrelated. Where
        // every wanted line is 0, as after setzero, the scale is 0 and the lines must be exactly
        // 0.
        const double amplScale = Largest({&ra}), phaseScale = Largest({&rp});
        CompareVec(bad, "Amplt", s->Amplt(), ra, amplScale);
        CompareVec(bad, "Phase", s->Phase(), rp, phaseScale);
        Compare(bad, "MaxAmplt", s->MaxAmplt(), ext[0], amplScale);
        Compare(bad, "MinAmplt", s->MinAmplt(), ext[1], amplScale);
        if (s->MaxFreqIndex() != static_cast<int>(ext[2])) bad << " MaxFreqIndex " << s->MaxFreqIndex();
        Compare(bad, "MaxPhase", s->MaxPhase(), ext[3], phaseScale);
        Compare(bad, "MinPhase", s->MinPhase(), ext[4], phaseScale);
        return bad.str();
    });
}

TEST(StageArithmeticSweep, SpectraFromComplexValuesInEveryPhaseMode) {
    PipelineStartup();
    CheckRows("polar", [](const OracleRow& row) {
        const std::string op = row.words.at(1);
        size_t i = 0;
        const int n = static_cast<int>(row.values.at(i++));
        TVec x;
        x.Size(n, true);
        for (int k = 0; k < n; ++k, i += 2)
            x.CValues()[k] = TCplx(static_cast<TSample>(row.values.at(i)), static_cast<TSample>(row.values.at(i + 1)));
        const std::vector<double> a = OracleVector(row, i), p = OracleVector(row, i), ra = OracleVector(row, i),
                                  rp = OracleVector(row, i);
        auto s = std::unique_ptr<TSpectrum>(new TSpectrum(nullptr));
        s->SetPhaseMode(row.words.at(2) == "ignore" ? pmIgnore : pm360);
        s->SetPhaseUnits(row.words.at(3) == "deg" ? puDeg : puRad);
        s->SetLength(n);
        // The spectrum holds the row's own lines before the call, so the wanted vectors describe
        // the whole end state, including lines that an operation leaves as they were.
        Fill(s->Amplt(), a);
        Fill(s->Phase(), p);
        if (op == "amplt") s->AmpltSpectrum(x);
        else if (op == "power") s->PowerSpectrum(x);
        else if (op == "phase") s->PhaseSpectrum(x);
        else s->RMSSpectrum(x);
        std::ostringstream bad;
        bad.precision(17);
        CompareVec(bad, "Amplt", s->Amplt(), ra, Largest({&ra}));
        CompareVec(bad, "Phase", s->Phase(), rp, Largest({&rp}));
        return bad.str();
    });
}

}  // namespace test_stage_arithmetic_sweep
}  // namespace
