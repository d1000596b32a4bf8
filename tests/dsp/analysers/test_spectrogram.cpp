// The spectrogram: stored spectra against scipy's spectrogram, the ring, the narrow band
// (effective edges, refused inverted bands), the dB floor, the history window and the
// traces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "analysers_test_support.h"
#include "dsp/analysers/spectrogram.h"
#include "dsp/spectrum/peaks.h"
#include "platform/exceptions.h"
#include "tests/dsp/routines/routines_signals.h"

namespace {
namespace test_spectrogram {

struct TGramRig {
    std::unique_ptr<TSignal> In = std::make_unique<TSignal>(nullptr);
    std::unique_ptr<TSpectrumAnalyzer> A;
    std::unique_ptr<TSpectrogram> G;
    TGramRig() {
        AnalysersStartup();
        A = std::make_unique<TSpectrumAnalyzer>(nullptr);
        A->SetName("Analyzer");
        A->SetInput(In.get());
        G = std::make_unique<TSpectrogram>(nullptr);
        G->SetName("Gram");
        G->SetInput(A.get());
    }
    ~TGramRig() {
        G.reset();
        A.reset();
    }
    void Frame(const std::vector<double>& X, double Fs) {
        FillSignal(*In, X, Fs);
        A->Update();
        G->Update();
    }
};

// A spectrum filled directly: Len lines of Value + line index, on a grid of Hz Hz.
struct TFixedRig {
    std::unique_ptr<TSpectrum> S = std::make_unique<TSpectrum>(nullptr);
    std::unique_ptr<TSpectrogram> G;
    TFixedRig(int Len, double Hz) {
        AnalysersStartup();
        S->SetLength(Len);
        S->SetSamplingFrequency(2 * Hz * Len);
        G = std::make_unique<TSpectrogram>(nullptr);
        G->SetName("Gram");
        G->SetInput(S.get());
    }
    ~TFixedRig() { G.reset(); }
    void Push(double Value) {
        for (int i = 0; i < S->Length(); ++i) S->Amplt().Values()[i] = static_cast<TSample>(Value + i);
        G->Update();
    }
};

TEST(Spectrogram, ColumnsEqualScipySpectrogram) {
    OracleRow row;
    for (const OracleRow& r : ReadOracleTable(AnalysersTable))
        if (r.words[0] == "spectrogram") row = r;
    const int L = static_cast<int>(row.values[0]), frames = static_cast<int>(row.values[1]);
    const auto x = TestSignal(L + (frames - 1) * L / 2);
    TGramRig rig;
    rig.A->SetWindow(wtHanning);
    rig.G->SetMaxSpectrumCount(frames);
    for (int f = 0; f < frames; ++f) rig.Frame(Slice(x, f * L / 2, L), 1000);
    TRix m;
    rig.G->CopyAmpltTransposed(m);
    ASSERT_EQ(m.Rows(), L / 2);
    ASSERT_EQ(m.Cols(), frames);
    const int lines = L / 2 - 1;
    for (int f = 0; f < frames; ++f) {
        TVec column;
        column.Size(L / 2, false);
        for (int r = 0; r < L / 2; ++r) column.Values()[r] = m.Values()[r * frames + f];
        std::vector<double> expected(row.values.begin() + 2 + f * lines, row.values.begin() + 2 + (f + 1) * lines);
        for (double& e : expected) e *= 2;
        ExpectNear(column, 1, expected, TPrecisionTraits::Single ? 3e-5 : 1e-12, "frame " + std::to_string(f));
    }
    TRix rows;
    rig.G->CopyAmplt(rows);
    ASSERT_EQ(rows.Rows(), frames);
    EXPECT_EQ(rows.Values()[2 * (L / 2) + 7], m.Values()[7 * frames + 2]);
    EXPECT_NEAR(rig.G->SpectralSamplingTime(), frames, 1e-12);
}

TEST(Spectrogram, RingKeepsTheNewestLast) {
    TFixedRig rig(8, 10);
    rig.G->SetMaxSpectrumCount(3);
    for (int k = 1; k <= 5; ++k) rig.Push(100 * k);
    ASSERT_EQ(rig.G->Count(), 3);
    EXPECT_EQ(rig.G->Spectrum(0)->Amplt().Values()[0], 300);
    EXPECT_EQ(rig.G->Spectrum(2)->Amplt().Values()[0], 500);
    EXPECT_EQ(rig.G->MaxAmplt(), 507);
    EXPECT_EQ(rig.G->Spectrum(2)->PhaseMode(), pmIgnore);
    rig.G->SetMaxSpectrumCount(0);
    EXPECT_EQ(rig.G->MaxSpectrumCount(), 1);
    ASSERT_EQ(rig.G->Count(), 1);
    EXPECT_EQ(rig.G->Spectrum(0)->Amplt().Values()[0], 300);
    rig.G->SetSpectralSamplingFrequency(4);
    EXPECT_EQ(rig.G->SpectralDt(), 0.25);
    EXPECT_EQ(rig.G->SpectralSamplingTime(), 0.25);
    rig.G->Reset();
    EXPECT_EQ(rig.G->Count(), 0);
    EXPECT_EQ(rig.G->MaxAmplt(), 0);
}

// The first amplitude line of every stored spectrum, oldest first.
std::vector<double> Firsts(const TSpectrogram& G) {
    std::vector<double> v;
    for (int i = 0; i < G.Count(); ++i) v.push_back(G.Spectrum(i)->Amplt().Values()[0]);
    return v;
}

// Once the ring has wrapped, the list operations, the matrices and the ring size still see
// the spectra oldest first; a reset history is recorded again into the same slots.
TEST(Spectrogram, WrappedRingKeepsItsOrder) {
    TFixedRig rig(4, 10);
    rig.G->SetMaxSpectrumCount(4);
    for (int k = 1; k <= 6; ++k) rig.Push(100 * k);
    EXPECT_EQ(Firsts(*rig.G), (std::vector<double>{300, 400, 500, 600}));
    TRix m;
    rig.G->CopyAmplt(m);
    ASSERT_EQ(m.Rows(), 4);
    EXPECT_EQ(m.Values()[0], 300);
    EXPECT_EQ(m.Values()[3 * 4 + 1], 601);
    EXPECT_THROW(rig.G->Spectrum(4), EListError);
    EXPECT_THROW(rig.G->Spectrum(-1), EListError);

    rig.G->Move(0, 3);
    EXPECT_EQ(Firsts(*rig.G), (std::vector<double>{400, 500, 600, 300}));
    rig.G->Rotate(1);
    EXPECT_EQ(Firsts(*rig.G), (std::vector<double>{300, 400, 500, 600}));
    rig.Push(700);
    rig.G->Delete(0);
    EXPECT_EQ(Firsts(*rig.G), (std::vector<double>{500, 600, 700}));
    rig.Push(800);  // grows back to the ring size
    EXPECT_EQ(Firsts(*rig.G), (std::vector<double>{500, 600, 700, 800}));
    rig.Push(900);
    rig.G->SetMaxSpectrumCount(2);
    EXPECT_EQ(Firsts(*rig.G), (std::vector<double>{600, 700}));

    rig.G->SetMaxSpectrumCount(3);
    for (int k = 1; k <= 4; ++k) rig.Push(k);
    const std::vector<const TStaticSpectrumAnalyzer*> slots = {rig.G->Spectrum(0), rig.G->Spectrum(1),
                                                               rig.G->Spectrum(2)};
    rig.G->Reset();
    EXPECT_EQ(rig.G->Count(), 0);
    EXPECT_THROW(rig.G->Spectrum(0), EListError);
    for (int k = 1; k <= 3; ++k) rig.Push(10 * k);
    EXPECT_EQ(Firsts(*rig.G), (std::vector<double>{10, 20, 30}));
    for (int i = 0; i < 3; ++i) EXPECT_NE(std::find(slots.begin(), slots.end(), rig.G->Spectrum(i)), slots.end());
    rig.G->Insert(1);
    EXPECT_EQ(rig.G->Count(), 4);
    EXPECT_EQ(rig.G->Spectrum(2)->Amplt().Values()[0], 20);
}

// After a reset every update stores a spectrum as a new one has it: the marks and the peak
// settings of the last recording's spectra do not come back with their slots.
TEST(Spectrogram, AResetHistoryStoresFreshSpectra) {
    TGramRig rig;
    rig.G->SetMaxSpectrumCount(3);
    rig.G->Peaks().SetTraceMethod(ptLargest);
    rig.G->Peaks().SetLargestCount(2);
    std::vector<double> x(256);
    for (int n = 0; n < 256; ++n) x[n] = std::sin(2 * M_PI * 20 * n / 256) + 0.5 * std::sin(2 * M_PI * 50 * n / 256);
    for (int k = 0; k < 4; ++k) rig.Frame(x, 1000);
    rig.G->UpdateTraceParameters();
    rig.G->UpdateAllTraces();
    ASSERT_EQ(rig.G->Spectrum(2)->Marks().Count(), 2);
    ASSERT_EQ(rig.G->Spectrum(2)->Peaks().TraceMethod(), ptCurrent);
    rig.G->Reset();
    TStaticSpectrumAnalyzer fresh(nullptr);
    for (int k = 0; k < 3; ++k) {
        rig.Frame(x, 1000);
        const TStaticSpectrumAnalyzer& s = *rig.G->Spectrum(k);
        EXPECT_EQ(s.Marks().Count(), 0) << k;
        EXPECT_EQ(s.Peaks().TraceMethod(), fresh.Peaks().TraceMethod()) << k;
        EXPECT_EQ(s.Peaks().LargestCount(), fresh.Peaks().LargestCount()) << k;
    }
}

// What a live display follows: stored spectrum i is spectrum FirstSerial + i of the
// recording, and the revision stays while the ring only stores its newest (or a run grows
// it); every other change of the stored spectra takes a revision no spectrogram had.
TEST(Spectrogram, SerialAndRevisionFollowTheRing) {
    TFixedRig rig(4, 10);
    rig.G->SetMaxSpectrumCount(3);
    for (int k = 0; k < 3; ++k) rig.Push(100 * k);
    const uint64_t first = rig.G->Revision();
    EXPECT_EQ(rig.G->FirstSerial(), 0);
    for (int k = 3; k < 8; ++k) {
        rig.Push(100 * k);
        EXPECT_EQ(rig.G->FirstSerial(), k - 2);
        EXPECT_EQ(rig.G->Spectrum(0)->Amplt().Values()[0], 100 * rig.G->FirstSerial());
    }
    rig.G->SetFramesPerSpectrum(2);
    rig.Push(800);
    rig.Push(850);  // merged into the newest
    EXPECT_EQ(rig.G->FirstSerial(), 6);
    EXPECT_EQ(rig.G->Revision(), first);

    std::vector<uint64_t> seen = {first};
    TFixedRig other(4, 10);
    seen.push_back(other.G->Revision());
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"Insert", [&] { rig.G->Insert(1); }},
        {"Delete", [&] { rig.G->Delete(1); }},
        {"Move", [&] { rig.G->Move(0, 2); }},
        {"Rotate", [&] { rig.G->Rotate(1); }},
        {"dB", [&] { rig.G->SetLogarithmic(true); }},
        {"fewer spectra", [&] { rig.G->SetMaxSpectrumCount(2); }},
        {"Reset", [&] { rig.G->Reset(); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        EXPECT_EQ(std::find(seen.begin(), seen.end(), rig.G->Revision()), seen.end()) << name;
        seen.push_back(rig.G->Revision());
    }
    EXPECT_EQ(rig.G->FirstSerial(), 0) << "after Reset";
    rig.G->SetMaxSpectrumCount(5);
    rig.G->SetLogarithmic(true);
    EXPECT_EQ(rig.G->Revision(), seen.back()) << "settings that change no stored spectrum";
}

// With runs of three frames each stored spectrum is the per-line maximum of its run; the
// ring wraps by whole runs, a frame without a number in one line leaves that line to the
// others, and a reset or a list operation starts the next frame on a spectrum of its own.
TEST(Spectrogram, RunsStoreTheirLineMaximum) {
    TFixedRig rig(4, 10);
    rig.G->SetFramesPerSpectrum(3);
    rig.G->SetMaxSpectrumCount(2);
    for (double v : {100, 300, 200, 50, 40, 60}) rig.Push(v);
    EXPECT_EQ(Firsts(*rig.G), (std::vector<double>{300, 60}));
    EXPECT_EQ(rig.G->Spectrum(0)->Amplt().Values()[3], 303);
    EXPECT_EQ(rig.G->MaxAmplt(), 303);
    for (double v : {10, 5, 3}) rig.Push(v);
    EXPECT_EQ(Firsts(*rig.G), (std::vector<double>{60, 10}));
    for (int i = 0; i < 4; ++i) rig.S->Amplt().Values()[i] = static_cast<TSample>(20 + i);
    rig.S->Amplt().Values()[1] = NAN;
    rig.G->Update();
    rig.Push(5);
    rig.Push(1);
    EXPECT_EQ(Firsts(*rig.G), (std::vector<double>{10, 20}));
    EXPECT_EQ(rig.G->Spectrum(1)->Amplt().Values()[1], 6);
    EXPECT_EQ(rig.G->Spectrum(1)->Amplt().Values()[2], 22);
    rig.Push(1);
    EXPECT_EQ(Firsts(*rig.G), (std::vector<double>{20, 1}));

    rig.G->Delete(1);
    rig.Push(0);
    EXPECT_EQ(Firsts(*rig.G), (std::vector<double>{20, 0}));
    rig.G->Reset();
    rig.G->SetFramesPerSpectrum(0);
    EXPECT_EQ(rig.G->FramesPerSpectrum(), 1);
    for (double v : {7, 9}) rig.Push(v);
    EXPECT_EQ(Firsts(*rig.G), (std::vector<double>{7, 9}));

    // In dB the run keeps the loudest frame, each line floored as a single frame's is.
    rig.G->Reset();
    rig.G->SetLogarithmic(true);
    rig.G->SetFramesPerSpectrum(2);
    rig.Push(99);
    rig.Push(9);
    ASSERT_EQ(rig.G->Count(), 1);
    EXPECT_NEAR(rig.G->Spectrum(0)->Amplt().Values()[1], 40, 1e-4);
    rig.Push(0);
    rig.Push(-10);
    EXPECT_NEAR(rig.G->Spectrum(1)->Amplt().Values()[0], TSpectrogram::LogFloor(), 1e-3);
    EXPECT_NEAR(rig.G->Spectrum(1)->Amplt().Values()[1], 0, 1e-5);
}

TEST(Spectrogram, NarrowBandUsesTheEffectiveEdges) {
    struct {
        double L, H;
        int First, Lines;
        double Fs;
    } cases[] = {
        {1000, 2000, 100, 101, 2000},
        {1000, 0, 100, 924, 2 * (10240.0 - 1000)},  // only the lower edge: up to the input's upper edge
        {0, 2000, 0, 201, 4000},                    // only the upper edge: from the input's lower edge
        {0, 0, 0, 1024, 20480},
    };
    for (const auto& c : cases) {
        TFixedRig rig(1024, 10);
        rig.G->SetNarrowBandL(c.L);
        rig.G->SetNarrowBandH(c.H);
        rig.Push(0);
        const TStaticSpectrumAnalyzer& s = *rig.G->Spectrum(0);
        ASSERT_EQ(s.Length(), c.Lines) << c.L << " " << c.H;
        EXPECT_EQ(s.Amplt().Values()[0], c.First);
        EXPECT_DOUBLE_EQ(rig.G->SamplingFrequency(), c.Fs);
        EXPECT_DOUBLE_EQ(s.SamplingFrequency(), c.Fs);
    }
    TFixedRig rig(1024, 10);
    rig.G->SetNarrowBandL(3000);
    rig.G->SetNarrowBandH(2000);
    EXPECT_THROW(rig.Push(0), Exception);
    EXPECT_EQ(rig.G->Count(), 0);
}

TEST(Spectrogram, LogarithmicFloorAndRoundTrip) {
    TFixedRig rig(4, 10);
    rig.Push(0);  // line 0 holds 0
    rig.Push(1);
    rig.G->SetLogarithmic(true);
    const double floor = TPrecisionTraits::Single ? -138.47 : -313.07;
    EXPECT_NEAR(rig.G->Spectrum(0)->Amplt().Values()[0], floor, 0.005);
    EXPECT_NEAR(rig.G->Spectrum(1)->Amplt().Values()[1], 20 * std::log10(2.0), 1e-5);
    EXPECT_TRUE(rig.G->Spectrum(1)->Descriptor().Logarithmic);
    rig.G->SetLogarithmic(false);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(rig.G->Spectrum(1)->Amplt().Values()[i], 1 + i, 1e-5);
    // New spectra are stored in dB while on.
    rig.G->SetLogarithmic(true);
    rig.Push(9);
    EXPECT_NEAR(rig.G->Spectrum(2)->Amplt().Values()[1], 20.0, 1e-5);
}

TEST(Spectrogram, HistoryWindowSwapsReversedBounds) {
    TFixedRig rig(64, 10);
    for (int k = 0; k < 6; ++k) rig.Push(100 * k);
    TRix a, b;
    rig.G->CopyAmpltTransposed(a, 1, 4, 50, 200);
    rig.G->CopyAmpltTransposed(b, 4, 1, 200, 50);
    ASSERT_EQ(a.Rows(), 15);
    ASSERT_EQ(a.Cols(), 3);
    ASSERT_EQ(b.Rows(), a.Rows());
    ASSERT_EQ(b.Cols(), a.Cols());
    for (int i = 0; i < a.Rows() * a.Cols(); ++i) EXPECT_EQ(a.Values()[i], b.Values()[i]);
    // Column j: spectrum 1 + j from line 5.
    EXPECT_EQ(a.Values()[0], 105);
    EXPECT_EQ(a.Values()[2], 305);
    EXPECT_EQ(a.Values()[14 * 3 + 1], 219);
}

// The strip-wise transpose against one plain loop per spectrum, on sizes that end inside a strip and on a ring that
// has wrapped (stored spectra no longer in slot order); the history window starts inside a strip as well.
TEST(Spectrogram, TransposeMatchesPlainLoop) {
    struct TCase {
        int Len, Count, FirstSpectrum, FirstBin;
    };
    const TCase cases[] = {{1, 1, 0, 0}, {3, 101, 33, 1}, {65, 33, 1, 63}, {1031, 19, 5, 3}, {600, 2, 1, 513}};
    for (const TCase& c : cases) {
        SCOPED_TRACE("len " + std::to_string(c.Len) + ", count " + std::to_string(c.Count));
        TFixedRig rig(c.Len, 10);
        rig.G->SetMaxSpectrumCount(c.Count);
        for (int k = 0; k < c.Count + 5; ++k) rig.Push(1000 * k);
        ASSERT_EQ(rig.G->Count(), c.Count);
        auto expectColumns = [&](const TRix& m, int FirstSpectrum, int FirstBin) {
            ASSERT_EQ(m.Rows(), c.Len - FirstBin);
            ASSERT_EQ(m.Cols(), c.Count - FirstSpectrum);
            for (int j = 0; j < m.Cols(); ++j) {
                const TSample* a = rig.G->Spectrum(FirstSpectrum + j)->Amplt().Values() + FirstBin;
                for (int r = 0; r < m.Rows(); ++r)
                    ASSERT_EQ(m.Values()[r * m.Cols() + j], a[r]) << "row " << r << ", column " << j;
            }
        };
        // The displays' map is the same matrix while the lengths agree.
        for (const bool map : {false, true}) {
            TRix full, window;
            if (map)
                rig.G->CopyAmpltMap(full);
            else
                rig.G->CopyAmpltTransposed(full);
            expectColumns(full, 0, 0);
            // Half a step past the first spectrum and bin wanted, to the end of the history and the band.
            const double dt = rig.G->SpectralDt(), hz = rig.G->Spectrum(0)->HzRes();
            const double t0 = (c.FirstSpectrum + 0.5) * dt, t1 = (c.Count + 0.75) * dt;
            const double f0 = (c.FirstBin + 0.5) * hz, f1 = (c.Len + 0.75) * hz;
            if (map)
                rig.G->CopyAmpltMap(window, t0, t1, f0, f1);
            else
                rig.G->CopyAmpltTransposed(window, t0, t1, f0, f1);
            expectColumns(window, c.FirstSpectrum, c.FirstBin);
        }
    }
}

// Every copy of the history refuses stored spectra of unequal length; a window only those
// it copies, and says which lengths differ.
TEST(Spectrogram, UnequalLengthsAreRefused) {
    TFixedRig rig(8, 10);
    rig.Push(0);
    rig.Push(0);
    rig.Push(0);
    rig.G->Spectrum(1)->SetLength(7);
    const double dt = rig.G->SpectralDt();
    const struct {
        const char* Copy;
        std::function<void(TRix&)> Run;
        const char* Message;  // null: copies
    } cases[] = {
        {"CopyAmplt", [&](TRix& m) { rig.G->CopyAmplt(m); }, "CopyAmplt: Spectrums[i].Length <> Len!"},
        {"CopyAmpltTransposed", [&](TRix& m) { rig.G->CopyAmpltTransposed(m); },
         "CopyAmplt: Spectrums[i].Length <> Len!"},
        {"a window over spectrum 1", [&](TRix& m) { rig.G->CopyAmpltTransposed(m, 0.5 * dt, 2.75 * dt, 0, 80); },
         "CopyAmplt: Spectrums[i].Length <> Len ( 7 <> 8!"},
        {"a window over spectrum 2", [&](TRix& m) { rig.G->CopyAmpltTransposed(m, 2.5 * dt, 3.75 * dt, 0, 80); },
         nullptr},
    };
    for (const auto& c : cases) {
        TRix m;
        if (!c.Message) {
            c.Run(m);
            EXPECT_EQ(m.Cols(), 1) << c.Copy;
            continue;
        }
        try {
            c.Run(m);
            ADD_FAILURE() << c.Copy << ": copied";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.Message) << c.Copy;
        }
    }
    TRix m;
    TSpectrogram empty(nullptr);
    empty.CopyAmplt(m);
    EXPECT_EQ(m.Rows(), 0);
    EXPECT_THROW(empty.UpdateAllTraces(), EListError);
}

// After the spectrum length changed while recording, the displays' map holds the spectra of both lengths: as tall
// as the longest, a shorter column continued with the lowest amplitude copied, so that the colour range stays the
// stored values' one. Spectrum s holds 100 s - 50 + line, so the lowest copied value is that of the first bin copied of
// the first spectrum copied.
TEST(Spectrogram, MapOfUnequalLengthsPadsShortColumnsWithTheLowestValue) {
    TFixedRig rig(6, 10);
    const int lengths[] = {6, 4, 9, 4, 6};
    for (int s = 0; s < 5; ++s) {
        rig.S->SetLength(lengths[s]);
        rig.Push(100 * s - 50);
    }
    ASSERT_EQ(rig.G->Count(), 5);
    struct TCase {
        const char* Name;
        bool Window;
        int FirstSpectrum, FirstBin, Rows, Cols;
    };
    const double dt = rig.G->SpectralDt();
    const TCase cases[] = {{"whole map", false, 0, 0, 9, 5},
                           {"window from spectrum 1, line 2", true, 1, 2, 7, 4},
                           {"window from line 5", true, 0, 5, 4, 5}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRix m;
        if (c.Window)
            rig.G->CopyAmpltMap(m, (c.FirstSpectrum + 0.5) * dt, 5.75 * dt, (c.FirstBin + 0.5) * 10, 9.75 * 10);
        else
            rig.G->CopyAmpltMap(m);
        ASSERT_EQ(m.Rows(), c.Rows);
        ASSERT_EQ(m.Cols(), c.Cols);
        // The lowest value copied: the first column that reaches down to FirstBin.
        TSample lowest = 0;
        for (int j = c.Cols - 1; j >= 0; --j)
            if (lengths[c.FirstSpectrum + j] > c.FirstBin) lowest = TSample(100 * (c.FirstSpectrum + j) - 50 + c.FirstBin);
        for (int j = 0; j < c.Cols; ++j)
            for (int r = 0; r < c.Rows; ++r) {
                const int s = c.FirstSpectrum + j, line = c.FirstBin + r;
                const TSample want = line < lengths[s] ? TSample(100 * s - 50 + line) : lowest;
                EXPECT_EQ(m.Values()[r * m.Cols() + j], want) << "line " << line << ", spectrum " << s;
            }
    }
}

// A static analyser that is no spectrum analyser has no descriptor to give: refused.
TEST(Spectrogram, StaticAnalyzerInputIsRefused) {
    AnalysersStartup();
    TStaticSpectrumAnalyzer s(nullptr);
    s.SetLength(8);
    s.SetSamplingFrequency(160);
    TSpectrogram g(nullptr);
    g.SetInput(&s);
    try {
        g.Update();
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot assign a TStaticSpectrumAnalyzer"), std::string::npos) << e.what();
    }
}

TEST(Spectrogram, TraceOnlyRecordsTheMarks) {
    TFixedRig rig(8, 10);
    rig.G->SetTraceOnly(true);
    TTraceList& t = rig.G->Trace();
    t.SetAmpltTrace(true);
    t.SetFreqTrace(true);
    for (int k = 0; k < 3; ++k) {
        rig.S->Marks().SetCount(2);
        for (int i = 0; i < 2; ++i) {
            rig.S->Marks().Values(i).Amplt = 10 * k + i;
            rig.S->Marks().Values(i).Freq = 100 + i;
        }
        rig.G->Update();
    }
    EXPECT_EQ(rig.G->Count(), 0);
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(t.ValueCount(), 3);
    ASSERT_EQ(t.Items(1)->Amplt().Length(), 3);
    EXPECT_EQ(t.Items(1)->Amplt().Values()[2], 21);
    EXPECT_EQ(t.Items(0)->Freq().Values()[1], 100);
    EXPECT_EQ(t.Items(0)->Phase().Length(), 0);
    t.Reset();
    EXPECT_EQ(t.Items(0)->Amplt().Length(), 0);
}

// A spectrum analyzer that keeps its LargestCount largest peaks records that many traces even
// when it found fewer; a spectrum that only holds marks (a static analyzer) records its marks.
TEST(Spectrogram, TraceOnlyTakesTheLargestCountOfAnAnalyzerOnly) {
    {
        TGramRig rig;
        rig.A->Peaks().SetTraceMethod(ptLargest);
        rig.A->Peaks().SetLargestCount(3);
        rig.G->SetTraceOnly(true);
        std::vector<double> x(64);
        for (int k = 0; k < 64; ++k) x[k] = std::sin(2 * std::numbers::pi * 8 * k / 64);
        rig.Frame(x, 64);
        EXPECT_EQ(rig.G->Trace().Count(), 3);
    }
    AnalysersStartup();
    TStaticSpectrumAnalyzer s(nullptr);
    s.SetLength(8);
    s.SetSamplingFrequency(160);
    s.Peaks().SetTraceMethod(ptLargest);
    s.Peaks().SetLargestCount(3);
    s.Marks().SetCount(1);
    TSpectrogram g(nullptr);
    g.SetInput(&s);
    g.SetTraceOnly(true);
    g.Update();
    EXPECT_EQ(g.Trace().Count(), 1);
    EXPECT_EQ(s.Marks().Count(), 1);
}

TEST(Spectrogram, TraceListBookkeeping) {
    TTraceList t;
    EXPECT_EQ(t.SpectralSamplingFrequency(), 0);
    t.SetCount(3);
    EXPECT_EQ(t.Count(), 3);
    t.SetSpectralSamplingFrequency(4);
    EXPECT_EQ(t.Items(2)->SpectralDt(), 0.25);
    t.Items(0)->Amplt().Size(5, false);
    t.Items(0)->SetMarkIndex(7);
    t.Add(*t.Items(0));
    EXPECT_EQ(t.Items(3)->Amplt().Length(), 5);
    EXPECT_EQ(t.Items(3)->MarkIndex(), -1);
    t.SetCount(1);
    EXPECT_EQ(t.Count(), 1);
    t.SetPhaseTrace(true);
    t.Items(0)->Phase().Size(4, false);
    t.SetValueCount(2);
    t.EndTrace();
    EXPECT_EQ(t.Items(0)->Phase().Length(), 2);
    EXPECT_EQ(t.Items(0)->Amplt().Length(), 5);  // not enabled: untouched
    EXPECT_DOUBLE_EQ(t.Items(0)->SpectralSamplingTime(), 0.5);
}

TEST(Spectrogram, ListMakesSpectrograms) {
    AnalysersStartup();
    TSpectrogramList list(nullptr);
    list.SetCount(2);
    EXPECT_NE(dynamic_cast<TSpectrogram*>(list.Items(1)), nullptr);
    EXPECT_THROW(list.SetItems(0, nullptr), ENoOperation);
    EXPECT_EQ(list.Count(), 2);
}

}  // namespace test_spectrogram
}  // namespace
