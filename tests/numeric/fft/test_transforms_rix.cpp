// Row and two-dimensional Fourier transforms of matrices against numpy.fft
// (tests/data/numeric/fft/transforms_reference.txt): complex and real matrices, the CCS, Pack and
// Perm layouts of real spectra, inverses, and refusals.
#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/fft/fft_descriptor_cache.h"
#include "numeric/kernels/fft/fft.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/transforms_reference.h"

namespace {
namespace test_transforms_rix {

using namespace transforms_test;

namespace {

struct TRixCase {
    int Rows = 0, Cols = 0;
    std::vector<double> Complex;  // rows x cols complex values, interleaved
    std::vector<double> Real;     // rows x cols values
    const TRecord* Ref = nullptr;
    const std::vector<double>& Out(const char* Name) const { return Ref->Output.at(Name); }
    double Value(int r, int c) const { return Real[size_t(r) * Cols + c]; }
};

const std::vector<TRixCase>& Cases() {
    static const std::vector<TRecord> records = ReadRecords("rix");
    static const std::vector<TRixCase> cases = [] {
        std::vector<TRixCase> out;
        for (const TRecord& r : records) {
            TRixCase c;
            c.Rows = int(r.Head.at(0));
            c.Cols = int(r.Head.at(1));
            c.Complex = Generated(uint32_t(r.Head.at(2)), 2 * c.Rows * c.Cols);
            c.Real = Generated(uint32_t(r.Head.at(3)), c.Rows * c.Cols);
            c.Ref = &r;
            out.push_back(c);
        }
        return out;
    }();
    return cases;
}

std::vector<double> ValuesOf(const TRix& M) {
    const size_t count = size_t(M.Length()) * (M.Complex() ? 2 : 1);
    return std::vector<double>(M.Values(), M.Values() + count);
}

// The top-left Rows x Cols block of M (real) equals the case's real matrix.
void ExpectSignal(const TRix& M, const TRixCase& c, const std::string& What) {
    ASSERT_FALSE(M.Complex()) << What;
    ASSERT_GE(M.Rows(), c.Rows) << What;
    ASSERT_GE(M.Cols(), c.Cols) << What;
    for (int r = 0; r < c.Rows; ++r)
        for (int k = 0; k < c.Cols; ++k)
            EXPECT_NEAR(double(M.Values(r, k)), c.Value(r, k), Tolerance()) << What << " at " << r << "," << k;
}

const TSample Garbage = TSample(123.5);

// The real inverse of a CCS Spectrum into a destination that held other values: the
// signal, and zeros in the room the batch leaves (after each row's signal; in two
// dimensions also the rows below the signal block).
void ExpectZeroRoom(const TRix& Spectrum, const TRixCase& c, bool TwoDimensional) {
    TRix held;
    held.Size(c.Rows + (TwoDimensional ? 2 : 0), 2 * (c.Cols / 2 + 1));
    for (int i = 0; i < held.Length(); ++i) held.Values1D()[i] = Garbage;
    if (TwoDimensional) held.IFFT2DToReal(Spectrum, false);
    else held.IFFT1DToReal(Spectrum, false);
    const std::string what = TwoDimensional ? "IFFT2DToReal(Rix) over held values" : "IFFT1DToReal(Rix) over held values";
    ExpectSignal(held, c, what);
    for (int r = 0; r < held.Rows(); ++r)
        for (int k = 0; k < held.Cols(); ++k)
            if (r >= c.Rows || k >= c.Cols) {
                EXPECT_EQ(double(held.Values(r, k)), 0.0) << what << " at " << r << "," << k;
            }
}

}  // namespace

TEST(TransformsRix, ReferenceTableLoads) { EXPECT_EQ(Cases().size(), 6u); }

TEST(TransformsRix, ComplexMatricesMatchNumpy) {
    for (const TRixCase& c : Cases()) {
        SCOPED_TRACE(std::to_string(c.Rows) + "x" + std::to_string(c.Cols));
        TRix x, y, m;
        Load(x, c.Rows, c.Cols, c.Complex, true);
        y.FFT2D(x);
        ASSERT_TRUE(y.Complex());
        ASSERT_EQ(y.Rows(), c.Rows);
        ASSERT_EQ(y.Cols(), c.Cols);
        ExpectAllClose(y.Values(), c.Out("fft2"), "FFT2D(Rix)");
        y.IFFT2D(x, false);
        ExpectAllClose(y.Values(), c.Out("ifft2"), "IFFT2D(Rix)");
        y.FFT1D(x);
        ExpectAllClose(y.Values(), c.Out("fftrows"), "FFT1D(Rix)");
        y.IFFT1D(x, false);
        ExpectAllClose(y.Values(), c.Out("ifftrows"), "IFFT1D(Rix)");
        ExpectAllClose(x.Values(), c.Complex, "source kept");

        Load(m, c.Rows, c.Cols, c.Complex, true);
        m.FFT2D();
        ExpectAllClose(m.Values(), c.Out("fft2"), "FFT2D()");
        Load(m, c.Rows, c.Cols, c.Complex, true);
        m.IFFT2D(false);
        ExpectAllClose(m.Values(), c.Out("ifft2"), "IFFT2D()");
        Load(m, c.Rows, c.Cols, c.Complex, true);
        m.FFT1D();
        ExpectAllClose(m.Values(), c.Out("fftrows"), "FFT1D()");
        Load(m, c.Rows, c.Cols, c.Complex, true);
        m.IFFT1D(false);
        ExpectAllClose(m.Values(), c.Out("ifftrows"), "IFFT1D()");

        // A real matrix is taken with zero imaginary parts.
        std::vector<double> widened(2 * c.Real.size(), 0.0);
        for (size_t i = 0; i < c.Real.size(); ++i) widened[2 * i] = c.Real[i];
        TRix r, w, want;
        Load(r, c.Rows, c.Cols, c.Real, false);
        Load(w, c.Rows, c.Cols, widened, true);
        want.FFT2D(w);
        y.FFT2D(r);
        ASSERT_TRUE(y.Complex());
        ExpectAllClose(y.Values(), ValuesOf(want), "FFT2D(real Rix)");
        r.FFT2D();
        ExpectAllClose(r.Values(), ValuesOf(want), "FFT2D() of real");
    }
}

// Row spectra of a real matrix: CCS (and its odd-length flag), the conjugate-
// extended rows, Pack and Perm rows, and the inverses back to the signal.
TEST(TransformsRix, RealRowSpectra) {
    for (const TRixCase& c : Cases()) {
        SCOPED_TRACE(std::to_string(c.Rows) + "x" + std::to_string(c.Cols));
        const bool odd = c.Cols % 2 != 0;
        const int bins = c.Cols / 2 + 1;
        TRix r, y, back;
        Load(r, c.Rows, c.Cols, c.Real, false);
        y.FFT1DFromReal(r);
        ASSERT_TRUE(y.Complex());
        ASSERT_EQ(y.Rows(), c.Rows);
        ASSERT_EQ(y.Cols(), bins);
        EXPECT_EQ(y.FFTOddLength(), odd);
        ExpectAllClose(y.Values(), c.Out("rfftrows"), "FFT1DFromReal(Rix)");
        back.IFFT1DToReal(y, false);
        EXPECT_EQ(back.Cols(), 2 * bins);
        ExpectSignal(back, c, "IFFT1DToReal(Rix)");
        ExpectZeroRoom(y, c, false);
        y.IFFT1DToReal(false);
        ExpectSignal(y, c, "IFFT1DToReal()");

        // In place: each row holds its signal followed by room for the spectrum.
        TRix m;
        m.SetFFTOddLength(odd);
        m.Size(c.Rows, c.Cols + (odd ? 1 : 2));
        for (int i = 0; i < c.Rows; ++i)
            for (int k = 0; k < m.Cols(); ++k) m.Values(i, k) = k < c.Cols ? TSample(c.Value(i, k)) : Garbage;
        m.FFT1DFromReal();
        ASSERT_TRUE(m.Complex());
        ASSERT_EQ(m.Cols(), bins);
        ExpectAllClose(m.Values(), c.Out("rfftrows"), "FFT1DFromReal()");

        // Conjugate-extended rows.
        TRix e;
        e.FFT1D(r);
        TRix f;
        Load(f, c.Rows, c.Cols, c.Real, false);
        f.FFT1D();
        const std::vector<double>& half = c.Out("rfftrows");
        for (TRix* g : {&e, &f}) {
            ASSERT_TRUE(g->Complex());
            ASSERT_EQ(g->Cols(), c.Cols);
            for (int i = 0; i < c.Rows; ++i)
                for (int k = 0; k < c.Cols; ++k) {
                    const int bin = k < bins ? k : c.Cols - k;
                    const double sign = k < bins ? 1 : -1;
                    const double* want = &half[2 * (size_t(i) * bins + bin)];
                    EXPECT_NEAR(double(g->CValues(i, k).Re), want[0], Tolerance() * 8) << i << "," << k;
                    EXPECT_NEAR(double(g->CValues(i, k).Im), sign * want[1], Tolerance() * 8) << i << "," << k;
                }
        }

        // Pack and Perm: every row as the vector transform lays it out.
        for (TFFTStorageFormat format : {fsfPack, fsfPerm}) {
            SCOPED_TRACE(format == fsfPack ? "pack" : "perm");
            TRix p, q, inverse;
            p.SetFFTStorageFormat(format);
            p.FFT1DFromReal(r);
            ASSERT_FALSE(p.Complex());
            ASSERT_EQ(p.Cols(), c.Cols);
            q.SetFFTStorageFormat(format);
            Load(q, c.Rows, c.Cols, c.Real, false);
            q.FFT1DFromReal();
            for (int i = 0; i < c.Rows; ++i) {
                TVec row, spectrum;
                row.Size(c.Cols);
                std::copy(r.PValues(i, 0), r.PValues(i, 0) + c.Cols, row.Values());
                spectrum.SetFFTStorageFormat(format);
                spectrum.FFTFromReal(row);
                const std::vector<double> want(spectrum.Values(), spectrum.Values() + c.Cols);
                ExpectAllClose(p.PValues(i, 0), want, "FFT1DFromReal(Rix) row " + std::to_string(i));
                ExpectAllClose(q.PValues(i, 0), want, "FFT1DFromReal() row " + std::to_string(i));
            }
            inverse.SetFFTStorageFormat(format);
            inverse.IFFT1DToReal(p, false);
            ExpectSignal(inverse, c, "IFFT1DToReal(Rix)");
            q.IFFT1DToReal(false);
            ExpectSignal(q, c, "IFFT1DToReal()");
        }
    }
}

// Two-dimensional spectra of a real matrix in CCS, Pack and Perm, and back.
TEST(TransformsRix, RealTwoDimensionalSpectra) {
    for (const TRixCase& c : Cases()) {
        SCOPED_TRACE(std::to_string(c.Rows) + "x" + std::to_string(c.Cols));
        const bool odd = c.Cols % 2 != 0;
        TRix r, y, back;
        Load(r, c.Rows, c.Cols, c.Real, false);
        y.FFT2DFromReal(r);
        ASSERT_TRUE(y.Complex());
        ASSERT_EQ(y.Rows(), c.Rows + 2);
        ASSERT_EQ(y.Cols(), c.Cols / 2 + 1);
        EXPECT_EQ(y.FFTOddLength(), odd);
        ExpectAllClose(y.Values(), c.Out("ccs2"), "FFT2DFromReal(Rix)");
        back.IFFT2DToReal(y, false);
        EXPECT_EQ(back.Rows(), c.Rows + 2);
        ExpectSignal(back, c, "IFFT2DToReal(Rix)");
        ExpectZeroRoom(y, c, true);
        y.IFFT2DToReal(false);
        ExpectSignal(y, c, "IFFT2DToReal()");

        // In place: the signal in the top-left corner; everything else is zeroed first.
        TRix m;
        m.SetFFTOddLength(odd);
        m.Size(c.Rows + 2, c.Cols + (odd ? 1 : 2));
        for (int i = 0; i < m.Rows(); ++i)
            for (int k = 0; k < m.Cols(); ++k)
                m.Values(i, k) = i < c.Rows && k < c.Cols ? TSample(c.Value(i, k)) : Garbage;
        m.FFT2DFromReal();
        ASSERT_TRUE(m.Complex());
        ExpectAllClose(m.Values(), c.Out("ccs2"), "FFT2DFromReal()");

        for (TFFTStorageFormat format : {fsfPack, fsfPerm}) {
            const char* name = format == fsfPack ? "pack2" : "perm2";
            SCOPED_TRACE(name);
            TRix p, q, inverse;
            p.SetFFTStorageFormat(format);
            p.FFT2DFromReal(r);
            ASSERT_FALSE(p.Complex());
            ASSERT_EQ(p.Rows(), c.Rows);
            ASSERT_EQ(p.Cols(), c.Cols);
            ExpectAllClose(p.Values(), c.Out(name), "FFT2DFromReal(Rix)");
            q.SetFFTStorageFormat(format);
            Load(q, c.Rows, c.Cols, c.Real, false);
            q.FFT2DFromReal();
            ExpectAllClose(q.Values(), c.Out(name), "FFT2DFromReal()");
            inverse.SetFFTStorageFormat(format);
            inverse.IFFT2DToReal(p, false);
            ExpectSignal(inverse, c, "IFFT2DToReal(Rix)");
            q.IFFT2DToReal(false);
            ExpectSignal(q, c, "IFFT2DToReal()");
        }
    }
}

TEST(TransformsRix, ExamplesOfTheLayouts) {
    // In place on 5 x 6 in CCS: the top-left 3 x 4 block is the signal.
    const std::vector<double> block = Generated(31, 12);
    TRix m, b, want;
    m.Size(5, 6);
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 6; ++k) m.Values(i, k) = i < 3 && k < 4 ? TSample(block[size_t(i) * 4 + k]) : Garbage;
    m.FFT2DFromReal();
    Load(b, 3, 4, block, false);
    want.FFT2DFromReal(b);
    ASSERT_EQ(m.Rows(), 5);
    ASSERT_EQ(m.Cols(), 3);
    ExpectAllClose(m.Values(), ValuesOf(want), "5 x 6 in place");

    // Rows of odd length.
    TRix odd, spectrum, back;
    Load(odd, 3, 7, Generated(32, 21), false);
    spectrum.FFT1DFromReal(odd);
    EXPECT_EQ(spectrum.Rows(), 3);
    EXPECT_EQ(spectrum.Cols(), 4);
    EXPECT_TRUE(spectrum.FFTOddLength());
    back.IFFT1DToReal(spectrum, false);
    EXPECT_EQ(back.Cols(), 8);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 7; ++k) EXPECT_NEAR(double(back.Values(i, k)), double(odd.Values(i, k)), Tolerance());

    // Unscaled inverses give Cols (rows) and Rows * Cols (planes) times the signal.
    TRix x, y;
    Load(x, 2, 4, Generated(33, 16), true);
    y.FFT1D(x).IFFT1D(true);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(double(y.Values()[i]), 4 * double(x.Values()[i]), 4 * Tolerance());
    y.FFT2D(x).IFFT2D(true);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(double(y.Values()[i]), 8 * double(x.Values()[i]), 8 * Tolerance());

    // Scrambled order: the inverse takes it from its source.
    TRix s, restored;
    s.SetFFTScrambled(true);
    s.FFT2D(x);
    restored.IFFT2D(s, false);
    EXPECT_TRUE(restored.FFTScrambled());
    ExpectAllClose(restored.Values(), ValuesOf(x), "scrambled 2-D round trip");

    // Empty matrices.
    TRix e;
    e.FFT1D();
    EXPECT_TRUE(e.Complex());
    e.IFFT2DToReal(false);
    EXPECT_FALSE(e.Complex());
    e.FFT2D();
    EXPECT_TRUE(e.Complex());
    TRix empty, out;
    out.FFT2DFromReal(empty);
    EXPECT_TRUE(out.Complex());
    EXPECT_EQ(out.Rows(), 0);
    EXPECT_EQ(FFTDescriptorCache().HeldCount(), 0);
}

TEST(TransformsRix, RefusedCases) {
    TRix real, cplx, real2x6, real4x5, pack, narrow;
    Load(real, 4, 6, Generated(41, 24), false);
    Load(cplx, 4, 3, Generated(42, 24), true);
    Load(real2x6, 2, 6, Generated(44, 12), false);
    Load(real4x5, 4, 5, Generated(45, 20), false);
    Load(narrow, 4, 1, Generated(46, 8), true);
    pack.SetFFTStorageFormat(fsfPerm);
    Load(pack, 4, 6, Generated(47, 24), false);
    TRix self;
    const std::vector<std::pair<std::function<void()>, std::string>> cases{
        {[&] { real.FFT1D(real); }, "TRix.FFT1D: Rix = Self"},
        {[&] { cplx.FFT1DFromReal(); }, "TRix.FFT1DFromReal: Self is Complex"},
        {[&] { real4x5.FFT1DFromReal(); }, "TRix.FFT1DFromReal: Invalid Cols: 5"},
        {[&] { real.FFT1DFromReal(real); }, "TRix.FFT1DFromReal: Rix = Self"},
        {[&] { self.FFT1DFromReal(cplx); }, "TRix.FFT1DFromReal: Rix is Complex"},
        {[&] { real.FFT2D(real); }, "TRix.FFT2D: Rix = Self"},
        {[&] { cplx.FFT2DFromReal(); }, "TRix.FFT2DFromReal: Self is Complex"},
        {[&] { real4x5.FFT2DFromReal(); }, "TRix.FFT2DFromReal: Invalid Cols: 5"},
        {[&] { real2x6.FFT2DFromReal(); }, "TRix.FFT2DFromReal: Invalid Rows: 2"},
        {[&] { real.FFT2DFromReal(real); }, "TRix.FFT2DFromReal: Rix = Self"},
        {[&] { self.FFT2DFromReal(cplx); }, "TRix.FFT2DFromReal: Rix is Complex"},
        {[&] { real.IFFT1D(false); }, "TRix.IFFT1D: Self is not Compelx"},
        {[&] { cplx.IFFT1D(cplx, false); }, "TRix.IFFT1D: Rix = Self"},
        {[&] { self.IFFT1D(real, false); }, "TRix.IFFT1D: Rix is not Compelx"},
        {[&] { real.IFFT2D(false); }, "TRix.IFFT2D: Self is not Compelx"},
        {[&] { cplx.IFFT2D(cplx, false); }, "TRix.IFFT2D: Rix = Self"},
        {[&] { self.IFFT2D(real, false); }, "TRix.IFFT2D: Rix is not Compelx"},
        {[&] { pack.SetComplex(true); pack.IFFT1DToReal(false); }, "TRix.IFFT1DToReal: Self is Compelx"},
        {[&] { real.IFFT1DToReal(false); }, "TRix.IFFT1DToReal: Self is not Compelx"},
        {[&] { cplx.IFFT1DToReal(cplx, false); }, "TRix.IFFT1DToReal: Rix = Self"},
        {[&] { pack.IFFT1DToReal(cplx, false); }, "TRix.IFFT1DToReal: Rix is Compelx"},
        {[&] { self.IFFT1DToReal(real, false); }, "TRix.IFFT1DToReal: Rix is not Compelx"},
        {[&] { real.IFFT2DToReal(false); }, "TRix.IFFT2DToReal: Self is not Complex"},
        {[&] { narrow.IFFT2DToReal(false); }, "TRix.IFFT2DToReal: Invalid Cols: 1"},
        {[&] { pack.IFFT2DToReal(false); }, "TRix.IFFT2DToReal: Self is Complex"},
        {[&] { cplx.IFFT2DToReal(cplx, false); }, "TRix.IFFT2DToReal: Rix = Self"},
        {[&] { self.IFFT2DToReal(real, false); }, "TRix.IFFT2DToReal: Rix is not Complex"},
        {[&] { self.IFFT2DToReal(narrow, false); }, "TRix.IFFT2DToReal: Invalid Cols: 1"},
        {[&] { pack.IFFT2DToReal(cplx, false); }, "TRix.IFFT2DToReal: Rix is Complex"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectRaises<EKorvaneInvalidArgument>(cases[i].first, cases[i].second);
    }
    TRix flat;
    Load(flat, 1, 4, Generated(48, 8), true);
    ExpectRaises<EKorvaneInvalidArgument>([&] { flat.IFFT2DToReal(false); }, "TRix.IFFT2DToReal: Invalid Rows: 1");
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.IFFT2DToReal(flat, false); },
                                          "TRix.IFFT2DToReal: Invalid Rows: 1");

    // Refused also with the checks off.
    for (TRix* m : {&real, &cplx}) m->SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { real.FFT1D(real); }, "TRix.FFT1D: Rix = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { real.FFT2D(real); }, "TRix.FFT2D: Rix = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { cplx.IFFT1D(cplx, true); }, "TRix.IFFT1D: Rix = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { real.IFFT1D(false); }, "TRix.IFFT1D: Self is not Compelx");
    ExpectRaises<EKorvaneInvalidArgument>([&] { real.IFFT2D(false); }, "TRix.IFFT2D: Self is not Compelx");
    EXPECT_EQ(FFTDescriptorCache().HeldCount(), 0);
}

// With the checks off, the in-place CCS forms of matrices count each row's signal in the
// columns Self holds before its kind changes: Cols - 2 (Cols - 1 with the odd-length
// flag); the rows lie as the complex view (for the inverses, the real view) places them,
// Cols - 1 reals apart for an odd Cols. By hand, with h = sqrt(3)/2: rfft(1, 2, 3) =
// (6, -1.5 + i·h), rfft(2, 4, 6) = (12, -3 + 2i·h).
TEST(TransformsRix, UncheckedCcsSignalLengths) {
    const double h = std::sqrt(3.0) / 2;
    TRix m;
    Load(m, 2, 5, {1, 2, 3, 0, 2, 4, 6, 0, 0, 0}, false);
    m.SetConditionCheck(false);
    m.FFT1DFromReal();
    ASSERT_TRUE(m.Complex());
    ASSERT_EQ(m.Cols(), 2);
    ExpectAllClose(m.Values(), {6, 0, -1.5, h, 12, 0, -3, 2 * h}, "FFT1DFromReal of odd rows");

    Load(m, 2, 5, {6, 0, -1.5, h, 12, 0, -3, 2 * h, 0, 0}, false);
    m.SetConditionCheck(false);
    m.IFFT1DToReal(false);
    ASSERT_FALSE(m.Complex());
    ASSERT_EQ(m.Cols(), 5);
    ExpectAllClose(m.Values(), {1, 2, 3}, "IFFT1DToReal, row 0");
    ExpectAllClose(m.Values() + 4, {2, 4, 6}, "IFFT1DToReal, row 1");

    // Two dimensions: the block of the first Rows - 2 rows and Cols - 2 columns is kept
    // (the rest zeroed), then transformed with rows Cols - 1 reals apart; here the block
    // read is (1, 2, 3; 0, 4, 5), whose spectrum the out-of-place form lays out alike
    // (4 x 2 complex values, rows of 4 reals).
    TRix block, spectrum;
    Load(block, 2, 3, {1, 2, 3, 0, 4, 5}, false);
    spectrum.FFT2DFromReal(block);
    ASSERT_EQ(spectrum.Rows(), 4);
    ASSERT_EQ(spectrum.Cols(), 2);
    const std::vector<double> want(spectrum.Values(), spectrum.Values() + 16);
    Load(m, 4, 5, {1, 2, 3, 77, 88, 4, 5, 66, 55, 44, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, false);
    m.SetConditionCheck(false);
    m.FFT2DFromReal();
    ASSERT_TRUE(m.Complex());
    ASSERT_EQ(m.Cols(), 2);
    ExpectAllClose(m.Values(), want, "FFT2DFromReal of odd rows");

    // ... and back: 4 x 5 reals holding that spectrum give the block, rows 4 reals apart.
    std::vector<double> stored = want;
    stored.resize(20, 0.0);
    Load(m, 4, 5, stored, false);
    m.SetConditionCheck(false);
    m.IFFT2DToReal(false);
    ASSERT_FALSE(m.Complex());
    ExpectAllClose(m.Values(), {1, 2, 3}, "IFFT2DToReal, row 0");
    ExpectAllClose(m.Values() + 4, {0, 4, 5}, "IFFT2DToReal, row 1");

    // A complex Self: Cols - 2 of its reals per row, the rows Cols - 1 reals apart.
    Load(m, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, true);
    m.SetConditionCheck(false);
    m.FFT1DFromReal();
    ExpectAllClose(m.Values(), {1, 0, 3, 0, 5, 6, 7, 8, 9, 10, 11, 12}, "FFT1DFromReal of a complex Self");
    // In two dimensions the block is Cols - 2 complex values of the first Rows - 2 rows:
    // (1 + 2i) and (7 + 8i) of a 4 x 3 complex matrix, the rest zeroed; the transform of
    // 2 x 1 then reads its rows 2 reals apart: the block (1; 0).
    std::vector<double> counting(24);
    for (int i = 0; i < 24; ++i) counting[size_t(i)] = i + 1;
    Load(m, 4, 3, counting, true);
    m.SetConditionCheck(false);
    m.FFT2DFromReal();
    Load(block, 2, 1, {1, 0}, false);
    spectrum.FFT2DFromReal(block);
    ASSERT_EQ(2 * spectrum.Length(), 8);
    std::vector<double> wantComplex(spectrum.Values(), spectrum.Values() + 8);
    wantComplex.resize(24, 0.0);
    ExpectAllClose(m.Values(), wantComplex, "FFT2DFromReal of a complex Self");
    EXPECT_EQ(FFTDescriptorCache().HeldCount(), 0);
}

// A non-empty matrix without signal values asks the cache, which refuses the length;
// only a row length of 0 with rows left is skipped, since that request would name the
// 1-D descriptor of Rows points.
TEST(TransformsRix, NonEmptyMatricesWithoutSignal) {
    const std::string refused = "TDFTIDescriptorCache.FindOrCreateDscr: Can't create descriptor: " +
                                DftiStatusToStr(kernels::FftInvalidConfiguration);
    TRix m, src;
    Load(m, 2, 2, {1, 0, 2, 0, 3, 0, 4, 0}, true);  // Rows - 2 = 0 rows of signal
    ExpectRaises<Exception>([&] { m.IFFT2DToReal(false); }, refused);
    EXPECT_FALSE(m.Complex());
    EXPECT_EQ(m.Cols(), 4);
    Load(src, 2, 2, {1, 0, 2, 0, 3, 0, 4, 0}, true);
    ExpectRaises<Exception>([&] { m.IFFT2DToReal(src, false); }, refused);
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_EQ(m.Cols(), 4);
    Load(m, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8}, false);
    m.SetConditionCheck(false);
    ExpectRaises<Exception>([&] { m.FFT2DFromReal(); }, refused);
    EXPECT_TRUE(m.Complex());
    Load(m, 2, 1, {1, 2, 3, 4}, true);  // an unchecked complex Self: row length 1 - 2
    m.SetConditionCheck(false);
    ExpectRaises<Exception>([&] { m.FFT1DFromReal(); }, refused);

    // Row length 0 with rows left: skipped, the values stay as they were.
    Load(m, 3, 1, {1, 2, 3, 4, 5, 6}, true);
    m.IFFT1DToReal(false);
    EXPECT_FALSE(m.Complex());
    EXPECT_EQ(m.Cols(), 2);
    ExpectAllClose(m.Values(), {1, 2, 3, 4, 5, 6}, "IFFT1DToReal of one bin per row");
    EXPECT_EQ(FFTDescriptorCache().HeldCount(), 0);
}

// A failed compute call hands its descriptor back and raises Exception with the
// operation's prefix (here: with the checks off, one matrix is both source and
// destination of an out-of-place transform).
TEST(TransformsRix, FailedComputeCallsReleaseTheirDescriptor) {
    const std::string status = DftiStatusToStr(kernels::FftInconsistentConfiguration);
    TRix c, p;
    Load(c, 2, 4, Generated(51, 16), true);
    c.SetConditionCheck(false);
    Load(p, 2, 4, Generated(52, 8), false);
    p.SetFFTStorageFormat(fsfPack);
    p.SetConditionCheck(false);
    const std::vector<std::pair<std::function<void()>, std::string>> cases{
        {[&] { c.IFFT2D(c, false); }, "TRix.IFFT2D: "},
        {[&] { p.FFT1DFromReal(p); }, "TRix.FFT1D: "},
        {[&] { p.FFT2DFromReal(p); }, "TRix.FFT2DFromReal: "},
        {[&] { p.IFFT1DToReal(p, false); }, "TRix.IFFT1DToReal: "},
        {[&] { p.IFFT2DToReal(p, true); }, "TRix.IFFT2DToReal: "},
    };
    for (const auto& [call, prefix] : cases) {
        ExpectRaises<Exception>(call, prefix + status);
        EXPECT_EQ(FFTDescriptorCache().HeldCount(), 0) << prefix;
    }
}

}  // namespace test_transforms_rix
}  // namespace
