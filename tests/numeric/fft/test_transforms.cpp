// Fourier and cosine transforms of vectors and ranges against numpy.fft and scipy.fft
// (tests/data/numeric/fft/transforms_reference.txt), their layouts, properties and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/fft/fft_descriptor_cache.h"
#include "numeric/kernels/fft/fft.h"
#include "numeric/core/precision_traits.h"
#include "numeric/vector/vec.h"
#include "tests/support/transforms_reference.h"

namespace {
namespace test_transforms {

using namespace transforms_test;

namespace {

struct TVecCase {
    int N = 0;
    std::vector<double> Complex;   // n complex values, interleaved
    std::vector<double> Real;      // n values
    std::vector<double> Spectrum;  // n/2 + 1 complex values of a real signal's spectrum
    const TRecord* Ref = nullptr;
    const std::vector<double>& Out(const char* Name) const { return Ref->Output.at(Name); }
};

const std::vector<TVecCase>& Cases() {
    static const std::vector<TRecord> records = ReadRecords("vec");
    static const std::vector<TVecCase> cases = [] {
        std::vector<TVecCase> out;
        for (const TRecord& r : records) {
            TVecCase c;
            c.N = int(r.Head.at(0));
            c.Complex = Generated(uint32_t(r.Head.at(1)), 2 * c.N);
            c.Real = Generated(uint32_t(r.Head.at(2)), c.N);
            c.Spectrum = Generated(uint32_t(r.Head.at(3)), 2 * (c.N / 2 + 1));
            c.Spectrum[1] = 0;
            if (c.N % 2 == 0) c.Spectrum[2 * (c.N / 2) + 1] = 0;
            c.Ref = &r;
            out.push_back(c);
        }
        return out;
    }();
    return cases;
}

// The complex entries "k re im" of Line, and X[n - k] = conj X[k] for each.
void ExpectConjugateExtended(const TCplx* Got, int N, const std::vector<double>& Line, const std::string& What) {
    ExpectComplexEntries(Got, Line, What);
    const std::vector<TEntry> e = Entries(Line, 2);
    const double limit = Tolerance() * Scale(e);
    for (const TEntry& x : e) {
        if (x.Index == 0) continue;
        EXPECT_NEAR(double(Got[N - x.Index].Re), x.Re, limit) << What << " mirror of " << x.Index;
        EXPECT_NEAR(double(Got[N - x.Index].Im), -x.Im, limit) << What << " mirror of " << x.Index;
    }
}

const TSample Sentinel = TSample(-7.25);

void ExpectSentinels(const TSample* P, int Count, const std::string& What) {
    for (int i = 0; i < Count; ++i) EXPECT_EQ(P[i], Sentinel) << What << " at " << i;
}

}  // namespace

TEST(Transforms, ReferenceTableCoversTheLengths) {
    std::vector<int> lengths;
    for (const TVecCase& c : Cases()) lengths.push_back(c.N);
    EXPECT_EQ(lengths, (std::vector<int>{1, 2, 3, 4, 5, 7, 8, 16, 17, 31, 64, 97, 128, 1000, 1009, 1024, 4096, 4099}));
}

// Complex forward and inverse transforms, from another vector and in place; a real
// vector is taken as a complex signal with zero imaginary parts.
TEST(Transforms, ComplexTransformsMatchNumpy) {
    for (const TVecCase& c : Cases()) {
        SCOPED_TRACE(c.N);
        TVec x, y;
        Load(x, c.Complex, true);
        EXPECT_EQ(&y.FFT(x, false), &y);
        ASSERT_TRUE(y.Complex());
        ASSERT_EQ(y.Length(), c.N);
        ExpectComplexEntries(y.CValues(), c.Out("fft"), "FFT(Vec)");
        ExpectAllClose(x.Values(), c.Complex, "source after FFT(Vec)");
        y.IFFT(x, false);
        ExpectComplexEntries(y.CValues(), c.Out("ifft"), "IFFT(Vec)");

        TVec z;
        Load(z, c.Complex, true);
        z.FFT(true);  // complex data: ConjugateExtend does not matter
        ExpectComplexEntries(z.CValues(), c.Out("fft"), "FFT()");
        Load(z, c.Complex, true);
        z.IFFT(false);
        ExpectComplexEntries(z.CValues(), c.Out("ifft"), "IFFT()");

        // Real data with zero imaginary parts.
        std::vector<double> widened(2 * size_t(c.N), 0.0);
        for (int i = 0; i < c.N; ++i) widened[2 * size_t(i)] = c.Real[size_t(i)];
        TVec r, w, fromReal, inPlace;
        Load(r, c.Real, false);
        Load(w, widened, true);
        y.IFFT(w, false);
        fromReal.IFFT(r, false);
        ASSERT_TRUE(fromReal.Complex());
        ExpectAllClose(fromReal.Values(), std::vector<double>(y.Values(), y.Values() + 2 * c.N), "IFFT(real Vec)");
        Load(inPlace, c.Real, false);
        inPlace.IFFT(false);
        ASSERT_TRUE(inPlace.Complex());
        ExpectAllClose(inPlace.Values(), std::vector<double>(y.Values(), y.Values() + 2 * c.N), "IFFT() of real");
    }
}

// Spectra of real signals in CCS, Pack and Perm, from another vector and in place,
// their inverses, and the conjugate-extended spectrum.
TEST(Transforms, RealSpectraInEveryStorageFormat) {
    for (const TVecCase& c : Cases()) {
        SCOPED_TRACE(c.N);
        const bool odd = c.N % 2 != 0;
        TVec r, y;
        Load(r, c.Real, false);
        y.FFTFromReal(r);
        ASSERT_TRUE(y.Complex());
        ASSERT_EQ(y.Length(), c.N / 2 + 1);
        EXPECT_EQ(y.FFTOddLength(), odd);
        ExpectComplexEntries(y.CValues(), c.Out("rfft"), "FFTFromReal(Vec)");

        // In place: the signal followed by room for the spectrum.
        TVec w;
        w.SetFFTOddLength(odd);
        w.Size(c.N + (odd ? 1 : 2));
        std::copy(c.Real.begin(), c.Real.end(), w.Values());
        w.FFTFromReal();
        ASSERT_TRUE(w.Complex());
        ASSERT_EQ(w.Length(), c.N / 2 + 1);
        ExpectComplexEntries(w.CValues(), c.Out("rfft"), "FFTFromReal()");

        for (TFFTStorageFormat format : {fsfPack, fsfPerm}) {
            const char* name = format == fsfPack ? "pack" : "perm";
            SCOPED_TRACE(name);
            TVec p, q, back;
            p.SetFFTStorageFormat(format);
            p.FFTFromReal(r);
            ASSERT_FALSE(p.Complex());
            ASSERT_EQ(p.Length(), c.N);
            ExpectRealEntries(p.Values(), c.Out(name), "FFTFromReal(Vec)");
            q.SetFFTStorageFormat(format);
            Load(q, c.Real, false);
            q.FFTFromReal();
            ExpectRealEntries(q.Values(), c.Out(name), "FFTFromReal()");

            back.SetFFTStorageFormat(format);
            back.IFFTToReal(p, false);
            ASSERT_FALSE(back.Complex());
            ExpectAllClose(back.Values(), c.Real, "IFFTToReal(Vec)");
            q.IFFTToReal(false);
            ExpectAllClose(q.Values(), c.Real, "IFFTToReal()");
        }

        TVec e, f;
        e.SetFFTScrambled(true);
        e.FFT(r, true);
        EXPECT_FALSE(e.FFTScrambled());
        ASSERT_TRUE(e.Complex());
        ASSERT_EQ(e.Length(), c.N);
        ExpectConjugateExtended(e.CValues(), c.N, c.Out("rfft"), "FFT(Vec, True)");
        Load(f, c.Real, false);
        f.FFT(true);
        ASSERT_TRUE(f.Complex());
        ASSERT_EQ(f.Length(), c.N);
        ExpectConjugateExtended(f.CValues(), c.N, c.Out("rfft"), "FFT(True)");
        // Without ConjugateExtend a real vector gives the CCS spectrum.
        Load(f, c.Real, false);
        TVec g;
        g.FFT(f, false);
        ASSERT_EQ(g.Length(), c.N / 2 + 1);
        ExpectComplexEntries(g.CValues(), c.Out("rfft"), "FFT(Vec, False)");
    }
}

// The real signal from its CCS spectrum, out of place and in place.
TEST(Transforms, RealInverseMatchesIrfft) {
    for (const TVecCase& c : Cases()) {
        SCOPED_TRACE(c.N);
        TVec z, y;
        Load(z, c.Spectrum, true);
        z.SetFFTOddLength(c.N % 2 != 0);
        y.IFFTToReal(z, false);
        ASSERT_FALSE(y.Complex());
        ASSERT_EQ(y.Length(), c.N);
        EXPECT_EQ(y.FFTOddLength(), c.N % 2 != 0);
        ExpectRealEntries(y.Values(), c.Out("irfft"), "IFFTToReal(Vec)");

        z.IFFTToReal(false);
        ASSERT_FALSE(z.Complex());
        ASSERT_EQ(z.Length(), 2 * (c.N / 2 + 1));
        ExpectRealEntries(z.Values(), c.Out("irfft"), "IFFTToReal()");
    }
}

TEST(Transforms, CosineTransformsMatchScipy) {
    for (const TVecCase& c : Cases()) {
        SCOPED_TRACE(c.N);
        TVec r, y;
        Load(r, c.Real, false);
        y.Size(2);  // resized to Vec's length (a complex Self is refused)
        y.IDCT(r);
        ASSERT_FALSE(y.Complex());
        ASSERT_EQ(y.Length(), c.N);
        ExpectRealEntries(y.Values(), c.Out("idct"), "IDCT(Vec)");
        r.IDCT();
        ExpectRealEntries(r.Values(), c.Out("idct"), "IDCT()");

        // Range forms between odd offsets; the values around the range stay.
        TVec src, dst;
        src.Size(c.N + 1);
        src.Values()[0] = Sentinel;
        std::copy(c.Real.begin(), c.Real.end(), src.Values() + 1);
        dst.Size(c.N + 5);
        std::fill(dst.Values(), dst.Values() + c.N + 5, Sentinel);
        dst.DCT(src, 1, 3, c.N);
        ExpectRealEntries(dst.Values() + 3, c.Out("dct"), "DCT range");
        ExpectSentinels(dst.Values(), 3, "before the range");
        ExpectSentinels(dst.Values() + 3 + c.N, 2, "after the range");
        dst.IDCT(src, 1, 3, c.N);
        ExpectRealEntries(dst.Values() + 3, c.Out("idct"), "IDCT range");
        ExpectSentinels(dst.Values() + 3 + c.N, 2, "after the range");
    }
}

// Range forms read and write at odd offsets (which FFTW's aligned plans do not
// serve) and leave everything outside their ranges alone.
TEST(Transforms, RangeFormsAtOddOffsets) {
    for (const TVecCase& c : Cases()) {
        SCOPED_TRACE(c.N);
        const int n = c.N, bins = n / 2 + 1;
        TVec src, dst;
        src.Size(n + 2, true);
        std::fill(src.Values(), src.Values() + 2 * (n + 2), Sentinel);
        std::copy(c.Complex.begin(), c.Complex.end(), src.Values() + 2);
        dst.Size(n + 5, true);
        std::fill(dst.Values(), dst.Values() + 2 * (n + 5), Sentinel);
        dst.FFT(src, false, 1, 3, n);
        ExpectComplexEntries(dst.CValues() + 3, c.Out("fft"), "FFT range");
        ExpectSentinels(dst.Values(), 6, "before");
        ExpectSentinels(dst.Values() + 2 * (n + 3), 4, "after");
        dst.IFFT(src, 1, 3, n, false);
        ExpectComplexEntries(dst.CValues() + 3, c.Out("ifft"), "IFFT range");

        TVec real;
        real.Size(n + 3);
        std::fill(real.Values(), real.Values() + n + 3, Sentinel);
        std::copy(c.Real.begin(), c.Real.end(), real.Values() + 1);
        std::fill(dst.Values(), dst.Values() + 2 * (n + 5), Sentinel);
        dst.SetFFTScrambled(true);
        dst.FFT(real, true, 1, 3, n);
        EXPECT_FALSE(dst.FFTScrambled());
        ExpectConjugateExtended(dst.CValues() + 3, n, c.Out("rfft"), "FFT range, conjugate-extended");
        ExpectSentinels(dst.Values() + 2 * (n + 3), 4, "after");

        std::fill(dst.Values(), dst.Values() + 2 * (n + 5), Sentinel);
        dst.FFTFromReal(real, 1, 3, n);
        ExpectComplexEntries(dst.CValues() + 3, c.Out("rfft"), "FFTFromReal range");
        ExpectSentinels(dst.Values() + 2 * (3 + bins), 2 * (n + 2 - bins), "after");
        std::fill(dst.Values(), dst.Values() + 2 * (n + 5), Sentinel);
        dst.FFT(real, false, 1, 3, n);  // without ConjugateExtend: the same
        ExpectComplexEntries(dst.CValues() + 3, c.Out("rfft"), "FFT range, real Vec");

        TVec packed;
        packed.SetFFTStorageFormat(fsfPerm);
        packed.Size(n + 4);
        std::fill(packed.Values(), packed.Values() + n + 4, Sentinel);
        packed.FFTFromReal(real, 1, 3, n);
        ExpectRealEntries(packed.Values() + 3, c.Out("perm"), "FFTFromReal range, Perm");
        ExpectSentinels(packed.Values(), 3, "before");
        ExpectSentinels(packed.Values() + 3 + n, 1, "after");

        TVec spectrum, signal;
        spectrum.Size(bins + 1, true);
        std::copy(c.Spectrum.begin(), c.Spectrum.end(), spectrum.Values() + 2);
        signal.Size(n + 4);
        std::fill(signal.Values(), signal.Values() + n + 4, Sentinel);
        signal.IFFTToReal(spectrum, 1, 3, n, false);
        ExpectRealEntries(signal.Values() + 3, c.Out("irfft"), "IFFTToReal range");
        ExpectSentinels(signal.Values(), 3, "before");
        ExpectSentinels(signal.Values() + 3 + n, 1, "after");

        // Windows at odd offsets of larger vectors, read and transformed in place.
        TVec window, y;
        window.SetSubRange(real, 1, n);
        y.FFTFromReal(window);
        ExpectComplexEntries(y.CValues(), c.Out("rfft"), "FFTFromReal(window)");
        window.SetFFTStorageFormat(fsfPack);
        window.FFTFromReal();
        ExpectRealEntries(real.Values() + 1, c.Out("pack"), "FFTFromReal() on a window");
        ExpectSentinels(real.Values() + 1 + n, 2, "after the window");
        TVec cwindow;
        cwindow.SetSubRange(src, 1, n);
        cwindow.FFT(false);
        ExpectComplexEntries(src.CValues() + 1, c.Out("fft"), "FFT() on a window");
        ExpectSentinels(src.Values() + 2 * (n + 1), 2, "after the window");
    }
}

// An out-of-place transform sizes its destination only when it lacks the spectrum's shape;
// one that has it, a window of exactly that shape too, is used as it is. Whatever shape
// the destination starts in, the spectrum is the one a fresh destination gets, to the
// bit (a window, on another alignment, to the rounding); a window of another shape is
// refused.
TEST(Transforms, DestinationsOfEveryStartingShape) {
    for (int n : {7, 16, 256}) {
        TVec x, r;
        x.Size(n, true);
        r.Size(n);
        for (int i = 0; i < n; ++i) {
            x.CValues()[i] = TCplx(TSample(std::sin(0.3 * i)), TSample(0.5 - (i % 3)));
            r.Values()[i] = TSample(std::cos(0.7 * i) + (i % 5));
        }
        struct TOp {
            const char* Name;
            int Bins;
            std::function<void(TVec&)> Run;
        };
        const TOp ops[] = {{"FFT", n, [&](TVec& d) { d.FFT(x, false); }},
                           {"FFTFromReal", n / 2 + 1, [&](TVec& d) { d.FFTFromReal(r); }}};
        for (const TOp& op : ops) {
            SCOPED_TRACE(std::string(op.Name) + ", n = " + std::to_string(n));
            TVec fresh;
            op.Run(fresh);
            ASSERT_EQ(fresh.Length(), op.Bins);
            TVec big;
            big.Size(op.Bins + 4, true);
            std::fill(big.Values(), big.Values() + 2 * (op.Bins + 4), Sentinel);
            struct TStart {
                const char* Name;
                std::function<void(TVec&)> Set;
            };
            const TStart starts[] = {
                {"complex, the spectrum's length", [&](TVec& d) { d.Size(op.Bins, true); }},
                {"real, the spectrum's length", [&](TVec& d) { d.Size(op.Bins, false); }},
                {"complex, longer", [&](TVec& d) { d.Size(op.Bins + 3, true); }},
                {"complex, shorter", [&](TVec& d) { d.Size(1, true); }},
                {"a window of the spectrum's shape", [&](TVec& d) { d.SetSubRange(big, 1, op.Bins); }},
            };
            for (const TStart& start : starts) {
                TVec dst;
                start.Set(dst);
                std::fill(dst.Values(), dst.Values() + 2 * dst.Length() / (dst.Complex() ? 1 : 2), Sentinel);
                op.Run(dst);
                ASSERT_EQ(dst.Length(), op.Bins) << start.Name;
                ASSERT_TRUE(dst.Complex()) << start.Name;
                // A window one complex value in is not on FFTW's alignment: it runs the
                // unaligned plan, whose rounding may differ in the last place.
                const bool window = dst.IsSubRange();
                for (int i = 0; i < 2 * op.Bins; ++i) {
                    if (window)
                        EXPECT_NEAR(dst.Values()[i], fresh.Values()[i], Tolerance() * n)
                            << start.Name << ", value " << i;
                    else
                        EXPECT_EQ(dst.Values()[i], fresh.Values()[i]) << start.Name << ", value " << i;
                }
            }
            ExpectSentinels(big.Values(), 2, "before the window");
            ExpectSentinels(big.Values() + 2 * (op.Bins + 1), 6, "after the window");
            TVec narrow;
            narrow.SetSubRange(big, 1, op.Bins - 1);
            ExpectRaises<EKorvaneException>(
                [&] { op.Run(narrow); },
                "TVec.IsSubRange = True! Destination would need to be resized, but is already subranged from "
                "another TVec object. Both Complex and Length of source and destination would need to match.");
        }
    }
}

// The examples the layouts are described by.
TEST(Transforms, ExamplesOfTheLayouts) {
    TVec x, y;
    x.Size(4);
    std::vector<double> v{1, 2, 3, 4};
    std::copy(v.begin(), v.end(), x.Values());
    y.FFT(x, true);
    ASSERT_EQ(y.Length(), 4);
    const std::vector<std::complex<double>> want{{10, 0}, {-2, 2}, {-2, 0}, {-2, -2}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(y.CValues()[k].Re, want[size_t(k)].real(), 1e-6) << k;
        EXPECT_NEAR(y.CValues()[k].Im, want[size_t(k)].imag(), 1e-6) << k;
    }

    // An odd length travels with the spectrum.
    TVec five, spectrum, back;
    Load(five, {1, -2, 0.5, 4, 3}, false);
    spectrum.FFTFromReal(five);
    EXPECT_EQ(spectrum.Length(), 3);
    EXPECT_TRUE(spectrum.FFTOddLength());
    back.IFFTToReal(spectrum, false);
    ExpectAllClose(back.Values(), {1, -2, 0.5, 4, 3}, "odd length restored");
    EXPECT_EQ(back.Length(), 5);

    // In place on 6 values in CCS: the first 4 are the signal.
    TVec six, four, ref;
    Load(six, {1, 2, 3, 4, 99, -99}, false);
    six.FFTFromReal();
    ASSERT_TRUE(six.Complex());
    ASSERT_EQ(six.Length(), 3);
    Load(four, {1, 2, 3, 4}, false);
    ref.FFTFromReal(four);
    ExpectAllClose(six.Values(), std::vector<double>(ref.Values(), ref.Values() + 6), "FFTFromReal() of 6");
    // ... and its in-place inverse leaves the signal followed by two leftover values.
    six.IFFTToReal(false);
    ASSERT_EQ(six.Length(), 6);
    ExpectAllClose(six.Values(), {1, 2, 3, 4}, "IFFTToReal() of 3 bins");

    // Scaled and unscaled inverses.
    TVec z, orig;
    Load(orig, {1, 2, -3, 0.5, 0, 1.5, 2, -1}, true);
    Load(z, {1, 2, -3, 0.5, 0, 1.5, 2, -1}, true);
    z.FFT(false).IFFT(false);
    ExpectAllClose(z.Values(), {1, 2, -3, 0.5, 0, 1.5, 2, -1}, "IFFT(FFT(x))");
    z.FFT(false).IFFT(true);
    ExpectAllClose(z.Values(), {4, 8, -12, 2, 0, 6, 8, -4}, "unscaled inverse");
    TVec r;
    Load(r, {2, 6, -1, 3}, false);
    z.FFTFromReal(r);
    TVec unscaled;
    unscaled.IFFTToReal(z, true);
    ExpectAllClose(unscaled.Values(), {8, 24, -4, 12}, "unscaled real inverse");

    // Empty vectors become complex (or real, for the real inverses) and stay empty.
    TVec e;
    e.FFT(false);
    EXPECT_TRUE(e.Complex());
    e.SetComplex(false);
    e.FFT(true);
    EXPECT_TRUE(e.Complex());
    EXPECT_EQ(e.Length(), 0);
    e.SetComplex(false);
    e.IFFT(false);
    EXPECT_TRUE(e.Complex());
    e.IFFTToReal(false);
    EXPECT_FALSE(e.Complex());
    e.FFTFromReal();
    EXPECT_TRUE(e.Complex());
    TVec empty, out;
    out.Size(3);
    out.FFT(empty, true);
    EXPECT_TRUE(out.Complex());
    EXPECT_EQ(out.Length(), 0);
    empty.SetComplex(true);
    out.IFFTToReal(empty, false);
    EXPECT_FALSE(out.Complex());
    EXPECT_EQ(out.Length(), 0);
    EXPECT_EQ(FFTDescriptorCache().HeldCount(), 0);
}

// Scrambled order: bit-reversed bins for power-of-two lengths; the inverse takes the
// order from its source and restores the signal.
TEST(Transforms, ScrambledOrder) {
    const int n = 16;
    std::vector<double> values = Generated(77, 2 * n);
    TVec x, natural, scrambled, back;
    Load(x, values, true);
    natural.FFT(x, false);
    scrambled.SetFFTScrambled(true);
    scrambled.FFT(x, false);
    for (int k = 0; k < n; ++k) {
        int rev = 0;
        for (int b = 0; b < 4; ++b) rev |= ((k >> b) & 1) << (3 - b);
        EXPECT_EQ(scrambled.CValues()[k].Re, natural.CValues()[rev].Re) << k;
        EXPECT_EQ(scrambled.CValues()[k].Im, natural.CValues()[rev].Im) << k;
    }
    back.IFFT(scrambled, false);
    EXPECT_TRUE(back.FFTScrambled());
    ExpectAllClose(back.Values(), values, "scrambled round trip");
    scrambled.IFFT(false);
    ExpectAllClose(scrambled.Values(), values, "scrambled round trip in place");
}

// A forward transform and the scaled inverse of one length and placement share one
// descriptor; an unscaled inverse needs a second.
TEST(Transforms, DescriptorsSharedByForwardAndScaledInverse) {
    FFTDescriptorCache().SetMaxCacheSize(64);  // empty, so nothing is evicted meanwhile
    const int n = 360;
    auto slotsOfLength = [&] {
        int count = 0;
        for (int i = 0; i < FFTDescriptorCache().CacheLength(); ++i) {
            const TCacheEntry e = FFTDescriptorCache().Entry(i);
            if (e.Desc && e.Size1 == n && e.Size2 == 0) ++count;
        }
        return count;
    };
    TVec x;
    Load(x, Generated(5, 2 * n), true);
    x.FFT(false);
    x.IFFT(false);
    x.FFT(false);
    EXPECT_EQ(slotsOfLength(), 1);
    x.IFFT(true);
    EXPECT_EQ(slotsOfLength(), 2);
    EXPECT_EQ(FFTDescriptorCache().HeldCount(), 0);
}

// A failed compute call hands its descriptor back and raises Exception with the
// operation's prefix. Here the calls fail because, with the checks off, source and
// destination are one array passed to an out-of-place transform.
TEST(Transforms, FailedComputeCallsReleaseTheirDescriptor) {
    const std::string status = DftiStatusToStr(kernels::FftInconsistentConfiguration);
    TVec c, p;
    Load(c, Generated(9, 16), true);
    c.SetConditionCheck(false);
    Load(p, Generated(10, 8), false);
    p.SetFFTStorageFormat(fsfPack);
    p.SetConditionCheck(false);
    const std::vector<std::pair<std::function<void()>, std::string>> cases{
        {[&] { c.FFT(c, false, 0, 0, 8); }, "TVec.FFT: "},
        {[&] { c.IFFT(c, 0, 0, 8, false); }, "TVec.IFFT: "},
        {[&] { p.FFTFromReal(p); }, "TVec.FFT: "},
        {[&] { p.IFFTToReal(p, false); }, "TVec.IFFTToReal: "},
        {[&] { p.FFTFromReal(p, 0, 0, 8); }, "TDenseKorvane.FFT: "},
        {[&] { p.IFFTToReal(p, 0, 0, 8, true); }, "TDenseKorvane.IFFTToReal: "},
    };
    for (const auto& [call, prefix] : cases) {
        ExpectRaises<Exception>(call, prefix + status);
        EXPECT_EQ(FFTDescriptorCache().HeldCount(), 0) << prefix;
    }
}

TEST(Transforms, RefusedCases) {
    TVec real8, real5, cplx4, cplx8, pack8;
    Load(real8, Generated(1, 8), false);
    Load(real5, Generated(2, 5), false);
    Load(cplx4, Generated(3, 8), true);
    Load(cplx8, Generated(4, 16), true);
    pack8.SetFFTStorageFormat(fsfPack);
    Load(pack8, Generated(5, 8), false);
    TVec self;
    using IA = EKorvaneInvalidArgument;
    using RE = EKorvaneRangeError;
    struct TCase {
        std::function<void()> Call;
        std::string Message;
        int Kind;  // 0 invalid argument, 1 range error, 2 EKorvaneException
    };
    const std::vector<TCase> cases{
        {[&] { real8.FFT(real8, true); }, "Self = Vec", 0},
        {[&] { cplx4.FFTFromReal(); }, "FFTFromReal: Self is Complex", 0},
        {[&] { real5.FFTFromReal(); }, "TVec.FFTFromReal: Invalid Length: 5", 0},
        {[&] { real8.FFTFromReal(real8); }, "Self = Vec", 0},
        {[&] { self.FFTFromReal(cplx4); }, "FFTFromReal: Vec is Complex", 0},
        {[&] { cplx4.IFFT(cplx4, false); }, "Self = Vec", 0},
        {[&] { pack8.SetComplex(true); pack8.IFFTToReal(false); }, "TVec.IFFTToReal: Self is Complex", 0},
        {[&] { real8.IFFTToReal(false); }, "TVec.IFFTToReal: Self is not Complex", 0},
        {[&] { cplx4.IFFTToReal(cplx4, false); }, "TVec.IFFTToReal: Self = Vec", 0},
        {[&] { pack8.IFFTToReal(cplx4, false); }, "TVec.IFFTToReal: Vec is Complex", 0},
        {[&] { self.IFFTToReal(real8, false); }, "TVec.IFFTToReal: Vec is not Complex", 0},
        {[&] { cplx4.IDCT(); }, "TVec.IDCT: Self.Complex is True", 0},
        {[&] { cplx4.IDCT(real8); }, "TVec.IDCT: Self.Complex is True", 0},
        {[&] { self.IDCT(cplx4); }, "TVec.IDCT: Vec.Complex is True", 0},
        {[&] { real8.IDCT(real8); }, "TVec.IDCT: Self = Vec", 0},
        // Range forms.
        {[&] { cplx8.FFT(cplx8, false, 0, 0, 4); }, "Invalid params: X is equal to Self", 0},
        {[&] { cplx8.FFT(cplx4, false, 1, 0, 4); }, "X params out of range: xIndex: 1, Len: 4,X.Length: 4", 1},
        {[&] { cplx4.FFT(cplx8, false, 0, 1, 4); }, "Self params out of range: Index: 1, Len: 4,Length: 4", 1},
        {[&] { real8.FFT(cplx4, false, 0, 0, 4); }, "TDenseKorvane.FFT: Self is not Complex", 0},
        {[&] { real8.IFFT(cplx4, 0, 0, 4, false); }, "TDenseKorvane.IFFT: Self is not Complex", 0},
        {[&] { cplx8.IFFT(real8, 0, 0, 4, false); }, "TDenseKorvane.IFFT: Vec is not Complex", 0},
        {[&] { cplx8.FFTFromReal(cplx8, 0, 0, 4); }, "TDenseKorvane.FFTFromReal: Vec is equal to Self", 0},
        {[&] { cplx8.FFTFromReal(cplx4, 0, 0, 4); }, "TDenseKorvane.FFTFromReal: Vec is Complex", 0},
        {[&] { cplx8.SetFFTStorageFormat(fsfPerm); cplx8.FFTFromReal(real8, 0, 0, 4); },
         "TDenseKorvane.FFTToReal: Self is Complex", 0},
        {[&] { real5.FFTFromReal(real8, 0, 0, 4); }, "TDenseKorvane.FFTToReal: Self is not Complex", 0},
        {[&] { cplx4.FFTFromReal(real8, 1, 0, 8); }, "Vec params out of range: VecIndex: 1, SrcLen: 8, Vec.Length: 8",
         1},
        {[&] { cplx4.FFTFromReal(real8, 0, 0, -1); }, "Vec params out of range: VecIndex: 0, SrcLen: -1, Vec.Length: 8",
         1},
        {[&] { cplx4.FFTFromReal(real8, 0, 2, 8); }, "Self params out of range: Index: 2, DstLen: 5, Length: 4", 1},
        {[&] { pack8.SetComplex(false); pack8.FFTFromReal(real8, 0, 1, 8); },
         "Self params out of range: Index: 1, DstLen: 8, Length: 8", 1},
        {[&] { real8.IFFTToReal(real8, 0, 0, 4, false); }, "TDenseKorvane.IFFTToReal: Vec is equal to Self", 0},
        {[&] { real5.IFFTToReal(real8, 0, 0, 4, false); }, "TDenseKorvane.IFFTToReal: Vec is not Complex", 0},
        {[&] { pack8.IFFTToReal(cplx4, 0, 0, 4, false); }, "TDenseKorvane.IFFTToReal: Vec is not Complex", 0},
        {[&] { cplx8.SetFFTStorageFormat(fsfCCS); cplx8.IFFTToReal(cplx4, 0, 0, 4, false); },
         "TDenseKorvane.IFFTToReal: Self is Complex", 0},
        {[&] { real8.IFFTToReal(cplx4, 0, 0, 8, false); }, "Vec params out of range: VecIndex: 0, Len: 5, Vec.Length: 4",
         1},
        {[&] { real8.IFFTToReal(cplx4, 1, 1, 8, false); }, "Vec params out of range: VecIndex: 1, Len: 5, Vec.Length: 4",
         1},
        {[&] { real8.IFFTToReal(cplx8, 0, 1, 8, false); }, "Self params out of range: Index: 1, DstLen: 8, Length: 8",
         1},
        {[&] { cplx4.DCT(real8, 0, 0, 4); }, "TKorvane.DCT: Self.Complex is True", 0},
        {[&] { real8.DCT(cplx4, 0, 0, 4); }, "TKorvane.DCT: Vec.Complex is True", 0},
        {[&] { cplx4.IDCT(real8, 0, 0, 4); }, "TKorvane.IDCT: Self.Complex is True", 0},
        {[&] { real8.IDCT(cplx4, 0, 0, 4); }, "TKorvane.IDCT: Vec.Complex is True", 0},
        {[&] { real8.DCT(real5, 2, 0, 4); }, "X params out of range: xIndex: 2, Len: 4,X.Length: 5", 1},
        // Packing reals into complex storage; a complex source is a plain copy.
        {[&] { cplx4.CopyToComplex(cplx4); }, "TKorvane.Copy: Vec = Self", 0},
        {[&] { real8.CopyToComplex(real5, 0, 0, 2); }, "CopyToComplex, Self <> complex!", 2},
        {[&] { cplx4.CopyToComplex(real8, 0, 1, 7); }, "(Index*2 + Len) > Length*2", 2},
        {[&] { cplx4.CopyToComplex(real5, 1, 0, 5); }, "(SrcIndex + Len) > Src.Length", 2},
        {[&] { cplx4.CopyToComplex(real5, 0, -1, 2); }, "Self params out of range: Index: -1, Len: 2,Length: 4", 1},
        {[&] { cplx4.CopyToComplex(real5, -1, 0, 2); }, "X params out of range: xIndex: -1, Len: 2,X.Length: 5", 1},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const TCase& c = cases[i];
        if (c.Kind == 0) ExpectRaises<IA>(c.Call, c.Message);
        if (c.Kind == 1) ExpectRaises<RE>(c.Call, c.Message);
        if (c.Kind == 2) ExpectRaises<EKorvaneException>(c.Call, c.Message);
    }
    EXPECT_EQ(FFTDescriptorCache().HeldCount(), 0);

    // Some refusals do not depend on the checks.
    for (TVec* v : {&real8, &cplx4}) v->SetConditionCheck(false);
    ExpectRaises<IA>([&] { real8.FFT(real8, false); }, "Self = Vec");
    ExpectRaises<IA>([&] { cplx4.IFFT(cplx4, true); }, "Self = Vec");
    ExpectRaises<IA>([&] { cplx4.DCT(real8, 0, 0, 4); }, "TKorvane.DCT: Self.Complex is True");
    ExpectRaises<IA>([&] { real8.IDCT(cplx4, 0, 0, 4); }, "TKorvane.IDCT: Vec.Complex is True");
    ExpectRaises<IA>([&] { cplx4.IDCT(); }, "TVec.IDCT: Self.Complex is True");
    ExpectRaises<IA>([&] { cplx4.IDCT(real8); }, "TVec.IDCT: Self.Complex is True");
    const std::vector<double> before(cplx4.Values(), cplx4.Values() + 2 * cplx4.Length());
    EXPECT_NO_THROW(cplx4.CopyToComplex(cplx4));
    ExpectAllClose(cplx4.Values(), before, "complex copy onto itself");
    ExpectRaises<EKorvaneException>([&] { real8.CopyToComplex(real5, 0, 0, 2); }, "CopyToComplex, Self <> complex!");
    // ... the others are skipped with them: an odd length then transforms its first
    // Length - 2 values.
    real5.SetConditionCheck(false);
    real5.FFTFromReal();
    EXPECT_TRUE(real5.Complex());
    EXPECT_EQ(real5.Length(), 2);
}

// With the checks off, the in-place CCS forms count the signal in the values Self holds
// before its kind changes: Length - 2 (Length - 1 with the odd-length flag). Only an odd
// real length with that flag, whose spectrum would take one pair more than the complex
// view holds, fills the complex view instead. Spectra by hand: rfft(1, 2, 3) =
// (6, -1.5 + i·h) with h = sqrt(3)/2, rfft(1, 2) = (3, -1), rfft(1) = (1).
TEST(Transforms, UncheckedCcsSignalLengths) {
    const double h = std::sqrt(3.0) / 2;
    struct TCase {
        std::vector<double> Values;
        bool Complex, Odd;
        std::vector<double> Want;  // the stored values afterwards
    };
    const std::vector<TCase> forward{
        {{1, 2, 3, 7, 9}, false, false, {6, 0, -1.5, h}},    // 3 of 5 reals
        {{1, 2, 3, 7, 9}, false, true, {6, 0, -1.5, h}},     // 3: the 2 complex values' room
        {{1, 2, 3, 4, 5, 6}, true, false, {1, 0, 3, 4, 5, 6}},   // 1 of 3 complex values
        {{1, 2, 3, 4, 5, 6}, true, true, {3, 0, -1, 0, 5, 6}},   // 2 of them
    };
    for (size_t i = 0; i < forward.size(); ++i) {
        const TCase& c = forward[i];
        TVec v;
        Load(v, c.Values, c.Complex);
        v.SetConditionCheck(false);
        v.SetFFTOddLength(c.Odd);
        v.FFTFromReal();
        ASSERT_TRUE(v.Complex()) << i;
        ASSERT_EQ(2 * v.Length(), int(c.Want.size())) << i;
        ExpectAllClose(v.Values(), c.Want, "FFTFromReal, case " + std::to_string(i));
    }
    // The inverse of a real Self counts its reals whole: 5 reals hold the spectrum of 3.
    TVec v;
    Load(v, {6, 0, -1.5, h, 99}, false);
    v.SetConditionCheck(false);
    v.IFFTToReal(false);
    ASSERT_FALSE(v.Complex());
    ASSERT_EQ(v.Length(), 5);
    ExpectAllClose(v.Values(), {1, 2, 3}, "IFFTToReal of 5 reals");
    EXPECT_EQ(FFTDescriptorCache().HeldCount(), 0);
}

// Only an empty object skips the transform. A non-empty one without signal values still
// asks the cache for a descriptor of that length, which refuses it; the object has
// changed its kind by then, and no descriptor stays held.
TEST(Transforms, NonEmptyObjectsWithoutSignalAreRefusedByTheCache) {
    const std::string refused = "TDFTIDescriptorCache.FindOrCreateDscr: Can't create descriptor: " +
                                DftiStatusToStr(kernels::FftInvalidConfiguration);
    TVec v;
    Load(v, {1, 2}, false);  // room only: n = 0
    ExpectRaises<Exception>([&] { v.FFTFromReal(); }, refused);
    EXPECT_TRUE(v.Complex());
    EXPECT_EQ(v.Length(), 1);
    Load(v, {5, 0}, true);  // one bin of an even signal: n = 0
    ExpectRaises<Exception>([&] { v.IFFTToReal(false); }, refused);
    EXPECT_FALSE(v.Complex());
    EXPECT_EQ(v.Length(), 2);
    Load(v, {1, 2}, true);  // an unchecked complex Self of 1 value: n = 1 - 2
    v.SetConditionCheck(false);
    ExpectRaises<Exception>([&] { v.FFTFromReal(); }, refused);
    // Empty objects: no descriptor is asked for.
    TVec e;
    e.FFTFromReal();
    EXPECT_TRUE(e.Complex());
    e.IFFTToReal(false);
    EXPECT_FALSE(e.Complex());
    EXPECT_EQ(e.Length(), 0);
    EXPECT_EQ(FFTDescriptorCache().HeldCount(), 0);
}

TEST(Transforms, CopyToComplexPacksPairs) {
    TVec src, dst;
    Load(src, {1, 2, 3, 4, 5}, false);
    dst.CopyToComplex(src);
    ASSERT_TRUE(dst.Complex());
    ASSERT_EQ(dst.Length(), 3);
    ExpectAllClose(dst.Values(), {1, 2, 3, 4, 5, 0}, "pairs");
    TVec cplx;
    Load(cplx, {1, -1, 2, -2}, true);
    dst.CopyToComplex(cplx);
    ASSERT_EQ(dst.Length(), 2);
    ExpectAllClose(dst.Values(), {1, -1, 2, -2}, "complex copy");
    src.CopyToComplex(src);  // its own values
    ASSERT_EQ(src.Length(), 3);
    ExpectAllClose(src.Values(), {1, 2, 3, 4, 5, 0}, "own values");

    TVec reals, target;
    Load(reals, {9, 8, 7, 6}, false);
    Load(target, {0, 0, 0, 0, 0, 0}, true);
    target.CopyToComplex(reals, 1, 1, 3);
    ExpectAllClose(target.Values(), {0, 0, 8, 7, 6, 0}, "range");
}

// Properties over power-of-two lengths up to 2^16, against exact expectations
// computed in long double: the transform of an impulse is a phasor, the transform is
// linear, and a circular shift multiplies the spectrum by a phasor.
TEST(Transforms, ImpulseLinearityAndShiftUpTo65536) {
    const long double twoPi = 2 * 3.141592653589793238462643383279502884L;
    for (int bits = 1; bits <= 16; ++bits) {
        const int n = 1 << bits;
        SCOPED_TRACE(n);
        const int j0 = n / 3 + 1 < n ? n / 3 + 1 : 0;
        auto phasor = [&](int64_t k, int64_t j) {
            const long double a = -twoPi * static_cast<long double>((k * j) % n) / n;
            return std::complex<long double>(std::cos(a), std::sin(a));
        };

        // Impulse, complex and real.
        TVec x, X, r, R;
        x.Size(n, true);
        std::fill(x.Values(), x.Values() + 2 * n, TSample(0));
        x.CValues()[j0] = TCplx(1, 0);
        X.FFT(x, false);
        r.Size(n);
        std::fill(r.Values(), r.Values() + n, TSample(0));
        r.Values()[j0] = 1;
        R.FFTFromReal(r);
        double worst = 0;
        for (int k = 0; k < n; ++k) {
            const std::complex<long double> w = phasor(k, j0);
            worst = std::max(worst, double(std::abs(std::complex<long double>(X.CValues()[k].Re, X.CValues()[k].Im) - w)));
            if (k <= n / 2)
                worst = std::max(worst,
                                 double(std::abs(std::complex<long double>(R.CValues()[k].Re, R.CValues()[k].Im) - w)));
        }
        EXPECT_LE(worst, Tolerance()) << "impulse";

        // Linearity: FFT(a x + b y) = a X + b Y.
        const std::vector<double> xs = Generated(100 + bits, 2 * n), ys = Generated(200 + bits, 2 * n);
        const double a = 0.75, b = -1.5;
        std::vector<double> combined(xs.size());
        for (size_t i = 0; i < xs.size(); ++i) combined[i] = a * xs[i] + b * ys[i];
        TVec vx, vy, vc, FX, FY, FC;
        Load(vx, xs, true);
        Load(vy, ys, true);
        Load(vc, combined, true);
        FX.FFT(vx, false);
        FY.FFT(vy, false);
        FC.FFT(vc, false);
        double scale = 0, err = 0;
        for (int i = 0; i < 2 * n; ++i) {
            const double want = a * double(FX.Values()[i]) + b * double(FY.Values()[i]);
            scale = std::max(scale, std::fabs(want));
            err = std::max(err, std::fabs(double(FC.Values()[i]) - want));
        }
        EXPECT_LE(err, Tolerance() * scale) << "linearity";

        // Circular shift by s: X_k e^{-2 pi i k s / n}.
        const int s = n / 4 + 3 < n ? n / 4 + 3 : 1;
        std::vector<double> shifted(xs.size());
        for (int j = 0; j < n; ++j) {
            shifted[2 * size_t((j + s) % n)] = xs[2 * size_t(j)];
            shifted[2 * size_t((j + s) % n) + 1] = xs[2 * size_t(j) + 1];
        }
        TVec vs, FS;
        Load(vs, shifted, true);
        FS.FFT(vs, false);
        scale = 0;
        err = 0;
        for (int k = 0; k < n; ++k) {
            const std::complex<long double> want =
                std::complex<long double>(FX.CValues()[k].Re, FX.CValues()[k].Im) * phasor(k, s);
            scale = std::max(scale, double(std::abs(want)));
            err = std::max(err, double(std::abs(std::complex<long double>(FS.CValues()[k].Re, FS.CValues()[k].Im) - want)));
        }
        EXPECT_LE(err, Tolerance() * scale) << "shift";
    }
}

}  // namespace test_transforms
}  // namespace
