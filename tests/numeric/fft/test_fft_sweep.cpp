// Fourier and cosine transforms of vectors, ranges and matrices at random sizes over
// the whole range (tools/numeric/fft/fft_sweep.py: scipy.fft in long double): lengths 1 and
// 2, primes up to 100003, powers of two up to 2^20, products of small primes, shapes of
// one row or one column, every real storage format, scaled and unscaled inverses, and
// ranges at unaligned offsets. Each row's input is generated exactly from its integers;
// the sampled outputs must lie within a few units of the build's precision, times
// log2 of the transform size, of the output's root mean square. The forward real
// transforms of matrices are also inverted back to their input.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_fft_sweep {

namespace {

const std::string Table = "numeric/fft/fft_sweep.txt";
constexpr bool DoubleBuild = sizeof(TSample) == sizeof(double);
// Error allowed per sampled value, in units of epsilon * (log2(size + 1) * rms + the
// value's magnitude): the transform's rounding, spread over the output, plus the
// rounding of a value that towers over the rest.
constexpr double ErrorUnits = 16;

struct TRow {
    const OracleRow* Source = nullptr;
    std::string Op;
    int Rows = 0, Cols = 0, Offset = 0;
    int64_t A = 0, B = 0, C = 0, D = 0, M = 1;
    int S = 0;
    double Rms = 0;
    struct TSample3 {
        int64_t K;
        double Re, Im;
    };
    std::vector<TSample3> Samples;

    int Count() const { return Rows == 0 ? Cols : Rows * Cols; }
    double Limit(double Magnitude) const {
        return ErrorUnits * TPrecisionTraits::Epsilon * (std::log2(double(Count()) + 1) * Rms + Magnitude) +
               std::numeric_limits<TSample>::min();
    }
    // Value i of the generated real (first) or imaginary (second) sequence.
    TSample Re(int64_t i) const { return Value(A, B, i); }
    TSample Im(int64_t i) const { return Value(C, D, i); }
    TSample Value(int64_t a, int64_t b, int64_t i) const {
        return static_cast<TSample>(std::ldexp(double((a * i + b) % M - M / 2), S));
    }
    std::string Trace() const { return OracleRowTrace(Table, *Source) + " " + std::to_string(Rows) + "x" +
                                       std::to_string(Cols) + " offset " + std::to_string(Offset); }
};

std::vector<TRow> Rows() {
    static const std::vector<OracleRow> table = ReadOracleTable(Table);
    std::vector<TRow> rows;
    for (const OracleRow& r : table) {
        TRow row;
        row.Source = &r;
        row.Op = r.words.at(0);
        if (row.Op.size() > 2 && row.Op.compare(row.Op.size() - 2, 2, "@d") == 0) {
            if (!DoubleBuild) continue;
            row.Op.resize(row.Op.size() - 2);
        }
        const std::vector<double>& v = r.values;
        row.Rows = int(v.at(0));
        row.Cols = int(v.at(1));
        row.A = int64_t(v.at(2));
        row.B = int64_t(v.at(3));
        row.C = int64_t(v.at(4));
        row.D = int64_t(v.at(5));
        row.M = int64_t(v.at(6));
        row.S = int(v.at(7));
        row.Offset = int(v.at(8));
        row.Rms = v.at(9);
        const int count = int(v.at(10));
        for (int k = 0; k < count; ++k)
            row.Samples.push_back({int64_t(v.at(11 + 3 * k)), v.at(12 + 3 * k), v.at(13 + 3 * k)});
        rows.push_back(row);
    }
    EXPECT_GT(rows.size(), 100u);
    return rows;
}

// The output of one form, read as complex values (Complex) or as reals.
struct TOutput {
    const TSample* Data = nullptr;
    bool Complex = false;
    std::complex<double> At(int64_t k) const {
        return Complex ? std::complex<double>(Data[2 * k], Data[2 * k + 1]) : std::complex<double>(Data[k], 0);
    }
};

void ExpectSamples(const TRow& row, const TOutput& got, const std::string& form) {
    for (const auto& s : row.Samples) {
        const double limit = row.Limit(std::abs(std::complex<double>(s.Re, s.Im)));
        const std::complex<double> g = got.At(s.K);
        const double err = std::abs(g - std::complex<double>(s.Re, s.Im));
        EXPECT_LE(err, limit) << row.Trace() << " " << form << ": value " << s.K << " is " << g.real() << " + "
                              << g.imag() << "i, expected " << s.Re << " + " << s.Im << "i (rms " << row.Rms << ")";
    }
}

// V := the row's first Count values, real or complex, from element At of a vector of
// Length elements (the rest zero).
void Fill(const TRow& row, TVec& v, bool complex, int count, int at = 0, int length = -1) {
    v.Size(length < 0 ? count : length, complex);
    TSample* x = v.Values();
    for (int i = 0; i < (complex ? 2 : 1) * v.Length(); ++i) x[i] = 0;
    for (int i = 0; i < count; ++i) {
        if (complex) {
            x[2 * (at + i)] = row.Re(i);
            x[2 * (at + i) + 1] = row.Im(i);
        } else {
            x[at + i] = row.Re(i);
        }
    }
}

void Fill(const TRow& row, TRix& r, bool complex) {
    r.Size(row.Rows, row.Cols, complex);
    TSample* x = r.Values();
    for (int i = 0; i < row.Count(); ++i) {
        if (complex) {
            x[2 * i] = row.Re(i);
            x[2 * i + 1] = row.Im(i);
        } else {
            x[i] = row.Re(i);
        }
    }
}

// The first Cols values of every row of Got (rows Stride reals apart) against the
// row's real input: the root mean square of the difference within the tolerance of the
// input's root mean square. (Single values may differ more: an FFT's error is bounded
// in the L2 norm, and for large primes a few values carry much of it.)
void ExpectInputBack(const TRow& row, const TSample* got, int stride, const std::string& form) {
    double error = 0, rms = 0;
    for (int r = 0; r < row.Rows; ++r)
        for (int c = 0; c < row.Cols; ++c) {
            const double x = row.Re(int64_t(r) * row.Cols + c);
            const double d = double(got[int64_t(r) * stride + c]) - x;
            error += d * d;
            rms += x * x;
        }
    error = std::sqrt(error / row.Count());
    rms = std::sqrt(rms / row.Count());
    EXPECT_LE(error, ErrorUnits * TPrecisionTraits::Epsilon * std::log2(row.Count() + 1.0) * rms +
                         std::numeric_limits<TSample>::min())
        << row.Trace() << " " << form << " does not give the input back";
}

// The ops whose two forms differ only in the call: Self := op(Source), and op in place
// on a copy of the source.
template <class T>
struct TTwoForms {
    bool ComplexIn, ComplexOut;
    std::function<void(T& Self, const T& Src)> FromSource;
    std::function<void(T& Self)> InPlace;
};

const std::map<std::string, TTwoForms<TVec>> VectorPairs = {
    {"cfft", {true, true, [](TVec& s, const TVec& v) { s.FFT(v, false); }, [](TVec& s) { s.FFT(false); }}},
    {"cifft", {true, true, [](TVec& s, const TVec& v) { s.IFFT(v, false); }, [](TVec& s) { s.IFFT(false); }}},
    {"cifftns", {true, true, [](TVec& s, const TVec& v) { s.IFFT(v, true); }, [](TVec& s) { s.IFFT(true); }}},
    {"rifft", {false, true, [](TVec& s, const TVec& v) { s.IFFT(v, false); }, [](TVec& s) { s.IFFT(false); }}},
    {"rfftce", {false, true, [](TVec& s, const TVec& v) { s.FFT(v, true); }, [](TVec& s) { s.FFT(true); }}},
    {"rfftpack", {false, false, [](TVec& s, const TVec& v) { s.FFTFromReal(v); }, [](TVec& s) { s.FFTFromReal(); }}},
    {"rfftperm", {false, false, [](TVec& s, const TVec& v) { s.FFTFromReal(v); }, [](TVec& s) { s.FFTFromReal(); }}},
    {"irfftpack",
     {false, false, [](TVec& s, const TVec& v) { s.IFFTToReal(v, false); }, [](TVec& s) { s.IFFTToReal(false); }}},
    {"irfftperm",
     {false, false, [](TVec& s, const TVec& v) { s.IFFTToReal(v, false); }, [](TVec& s) { s.IFFTToReal(false); }}},
    {"dct", {false, false, [](TVec& s, const TVec& v) { s.DCT(v); }, [](TVec& s) { s.DCT(); }}},
    {"idct", {false, false, [](TVec& s, const TVec& v) { s.IDCT(v); }, [](TVec& s) { s.IDCT(); }}},
};

const std::map<std::string, TTwoForms<TRix>> MatrixPairs = {
    {"fft1d", {true, true, [](TRix& s, const TRix& r) { s.FFT1D(r); }, [](TRix& s) { s.FFT1D(); }}},
    {"fft1dre", {false, true, [](TRix& s, const TRix& r) { s.FFT1D(r); }, [](TRix& s) { s.FFT1D(); }}},
    {"ifft1d", {true, true, [](TRix& s, const TRix& r) { s.IFFT1D(r, false); }, [](TRix& s) { s.IFFT1D(false); }}},
    {"fft2d", {true, true, [](TRix& s, const TRix& r) { s.FFT2D(r); }, [](TRix& s) { s.FFT2D(); }}},
    {"fft2dre", {false, true, [](TRix& s, const TRix& r) { s.FFT2D(r); }, [](TRix& s) { s.FFT2D(); }}},
    {"ifft2d", {true, true, [](TRix& s, const TRix& r) { s.IFFT2D(r, false); }, [](TRix& s) { s.IFFT2D(false); }}},
    {"ifft2dns", {true, true, [](TRix& s, const TRix& r) { s.IFFT2D(r, true); }, [](TRix& s) { s.IFFT2D(true); }}},
};

TFFTStorageFormat FormatOf(const std::string& op) {
    return op.ends_with("pack") ? fsfPack : op.ends_with("perm") ? fsfPerm : fsfCCS;
}

// Runs both forms of a pair on the row's input (filled by Fill) and checks both outputs.
template <class T, class FillInput>
void RunPair(const TRow& row, const TTwoForms<T>& forms, const FillInput& fill) {
    T in, out, self;
    fill(in, forms.ComplexIn);
    fill(self, forms.ComplexIn);
    out.SetFFTStorageFormat(FormatOf(row.Op));
    self.SetFFTStorageFormat(FormatOf(row.Op));
    forms.FromSource(out, in);
    forms.InPlace(self);
    ExpectSamples(row, {out.Values(), forms.ComplexOut}, "from source");
    ExpectSamples(row, {self.Values(), forms.ComplexOut}, "in place");
}

// Vector rows: the whole-vector forms out of place and in place.
void VectorForms(const TRow& row) {
    const std::string& op = row.Op;
    const int n = row.Cols;
    const int half = n / 2 + 1;
    TVec in, out, self;
    if (const auto it = VectorPairs.find(op); it != VectorPairs.end()) {
        RunPair(row, it->second, [&](TVec& v, bool complex) { Fill(row, v, complex, n); });
    } else if (op == "rfft") {
        Fill(row, in, false, n);
        out.FFTFromReal(in);
        EXPECT_EQ(out.Length(), half) << row.Trace();
        EXPECT_EQ(out.FFTOddLength(), n % 2 != 0) << row.Trace();
        ExpectSamples(row, {out.Values(), true}, "FFTFromReal(Vec)");
        // In place: the signal followed by its room, the odd-length flag set by hand.
        Fill(row, self, false, n, 0, 2 * half);
        self.SetFFTOddLength(n % 2 != 0);
        self.FFTFromReal();
        EXPECT_EQ(self.Length(), half) << row.Trace();
        ExpectSamples(row, {self.Values(), true}, "FFTFromReal()");
        // And back.
        TVec back;
        back.IFFTToReal(out, false);
        ASSERT_EQ(back.Length(), n) << row.Trace();
        TRow whole = row;  // the signal as one row of a matrix
        whole.Rows = 1;
        ExpectInputBack(whole, back.Values(), n, "IFFTToReal(FFTFromReal(Vec))");
    } else if (op == "irfft" || op == "irfftns") {
        const bool noScale = op == "irfftns";
        Fill(row, in, true, half);
        in.SetFFTOddLength(n % 2 != 0);
        out.IFFTToReal(in, noScale);
        EXPECT_EQ(out.Length(), n) << row.Trace();
        ExpectSamples(row, {out.Values(), false}, "IFFTToReal(Vec)");
        Fill(row, self, true, half);
        self.SetFFTOddLength(n % 2 != 0);
        self.IFFTToReal(noScale);
        ExpectSamples(row, {self.Values(), false}, "IFFTToReal()");
    } else {
        ADD_FAILURE() << row.Trace() << ": unknown op";
    }
}

// Range rows: the input at element Offset of a longer vector, the output at Offset + 1.
void RangeForms(const TRow& row) {
    const std::string& op = row.Op;
    const int n = row.Cols, off = row.Offset, half = n / 2 + 1;
    TVec in, out;
    if (op == "cfft" || op == "cifft") {
        Fill(row, in, true, n, off, n + off + 2);
        out.Size(n + off + 3, true);
        if (op == "cfft")
            out.FFT(in, false, off, off + 1, n);
        else
            out.IFFT(in, off, off + 1, n, false);
        ExpectSamples(row, {out.Values() + 2 * (off + 1), true}, "range");
    } else if (op == "rfft" || op == "rfftce") {
        Fill(row, in, false, n, off, n + off + 2);
        out.Size((op == "rfft" ? half : n) + off + 3, true);
        if (op == "rfft")
            out.FFTFromReal(in, off, off + 1, n);
        else
            out.FFT(in, true, off, off + 1, n);
        ExpectSamples(row, {out.Values() + 2 * (off + 1), true}, "range");
    } else if (op == "rfftpack") {
        Fill(row, in, false, n, off, n + off + 2);
        out.SetFFTStorageFormat(fsfPack);
        out.Size(n + off + 3, false);
        out.FFTFromReal(in, off, off + 1, n);
        ExpectSamples(row, {out.Values() + off + 1, false}, "range");
    } else if (op == "irfft") {
        Fill(row, in, true, half, off, half + off + 2);
        out.Size(n + off + 3, false);
        out.IFFTToReal(in, off, off + 1, n, false);
        ExpectSamples(row, {out.Values() + off + 1, false}, "range");
    } else if (op == "irfftperm") {
        Fill(row, in, false, n, off, n + off + 2);
        out.SetFFTStorageFormat(fsfPerm);
        out.Size(n + off + 3, false);
        out.IFFTToReal(in, off, off + 1, n, false);
        ExpectSamples(row, {out.Values() + off + 1, false}, "range");
    } else if (op == "dct" || op == "idct") {
        Fill(row, in, false, n, off, n + off + 2);
        out.Size(n + off + 3, false);
        if (op == "dct")
            out.DCT(in, off, off + 1, n);
        else
            out.IDCT(in, off, off + 1, n);
        ExpectSamples(row, {out.Values() + off + 1, false}, "range");
    } else {
        ADD_FAILURE() << row.Trace() << ": unknown range op";
    }
}


void MatrixForms(const TRow& row) {
    const std::string& op = row.Op;
    const int rows = row.Rows, cols = row.Cols, half = cols / 2 + 1;
    TRix in, out, self;
    if (const auto it = MatrixPairs.find(op); it != MatrixPairs.end()) {
        RunPair(row, it->second, [&](TRix& m, bool complex) { Fill(row, m, complex); });
    } else if (op == "fft1dfr") {
        Fill(row, in, false);
        out.FFT1DFromReal(in);
        ASSERT_EQ(out.Cols(), half) << row.Trace();
        ExpectSamples(row, {out.Values(), true}, "FFT1DFromReal(Rix)");
        TRix back;
        back.IFFT1DToReal(out, false);
        ExpectInputBack(row, back.Values(), back.Cols(), "IFFT1DToReal(Rix)");
        if (2 * half >= 3) {  // in place: each row the signal and its room
            self.Size(rows, 2 * half, false);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < 2 * half; ++c)
                    self.Values()[int64_t(r) * 2 * half + c] = c < cols ? row.Re(int64_t(r) * cols + c) : 0;
            self.SetFFTOddLength(cols % 2 != 0);
            self.FFT1DFromReal();
            ExpectSamples(row, {self.Values(), true}, "FFT1DFromReal()");
            self.IFFT1DToReal(false);
            ExpectInputBack(row, self.Values(), self.Cols(), "IFFT1DToReal()");
        }
    } else if (op == "fft2dfr") {
        Fill(row, in, false);
        out.FFT2DFromReal(in);
        ASSERT_EQ(out.Rows(), rows + 2) << row.Trace();
        ASSERT_EQ(out.Cols(), half) << row.Trace();
        ExpectSamples(row, {out.Values(), true}, "FFT2DFromReal(Rix)");
        if (half > 1) {  // the inverse wants more than one spectrum column
            TRix back;
            back.IFFT2DToReal(out, false);
            ExpectInputBack(row, back.Values(), back.Cols(), "IFFT2DToReal(Rix)");
        }
        if (2 * half >= 3) {
            self.Size(rows + 2, 2 * half, false);
            for (int r = 0; r < rows + 2; ++r)
                for (int c = 0; c < 2 * half; ++c)
                    self.Values()[int64_t(r) * 2 * half + c] =
                        r < rows && c < cols ? row.Re(int64_t(r) * cols + c) : TSample(1e3);  // room: overwritten
            self.SetFFTOddLength(cols % 2 != 0);
            self.FFT2DFromReal();
            ExpectSamples(row, {self.Values(), true}, "FFT2DFromReal()");
            self.IFFT2DToReal(false);
            ExpectInputBack(row, self.Values(), self.Cols(), "IFFT2DToReal()");
        }
    } else if (op.ends_with("pack") || op.ends_with("perm")) {
        // Row by row (fft1d...) or two-dimensional (fft2d...), forward and back.
        const bool rowwise = op.starts_with("fft1d");
        const TFFTStorageFormat format = op.ends_with("pack") ? fsfPack : fsfPerm;
        const std::string forward = rowwise ? "FFT1DFromReal" : "FFT2DFromReal";
        const std::string inverse = rowwise ? "IFFT1DToReal" : "IFFT2DToReal";
        TRix back;
        Fill(row, in, false);
        Fill(row, self, false);
        for (TRix* m : {&out, &self, &back}) m->SetFFTStorageFormat(format);
        rowwise ? out.FFT1DFromReal(in) : out.FFT2DFromReal(in);
        rowwise ? self.FFT1DFromReal() : self.FFT2DFromReal();
        ExpectSamples(row, {out.Values(), false}, forward + "(Rix)");
        ExpectSamples(row, {self.Values(), false}, forward + "()");
        rowwise ? back.IFFT1DToReal(out, false) : back.IFFT2DToReal(out, false);
        ExpectInputBack(row, back.Values(), cols, inverse + "(Rix)");
        rowwise ? self.IFFT1DToReal(false) : self.IFFT2DToReal(false);
        ExpectInputBack(row, self.Values(), cols, inverse + "()");
    } else {
        ADD_FAILURE() << row.Trace() << ": unknown matrix op";
    }
}

}  // namespace

TEST(FftSweep, VectorTransformsAgreeWithOracle) {
    int seen = 0;
    for (const TRow& row : Rows())
        if (row.Rows == 0 && row.Offset == 0) {
            ++seen;
            VectorForms(row);
        }
    EXPECT_GT(seen, 50);
}

TEST(FftSweep, RangeTransformsAtOffsetsAgreeWithOracle) {
    int seen = 0;
    for (const TRow& row : Rows())
        if (row.Rows == 0 && row.Offset > 0) {
            ++seen;
            RangeForms(row);
        }
    EXPECT_GT(seen, 20);
}

TEST(FftSweep, MatrixTransformsAgreeWithOracle) {
    int seen = 0;
    for (const TRow& row : Rows())
        if (row.Rows > 0) {
            ++seen;
            MatrixForms(row);
        }
    EXPECT_GT(seen, 50);
}

}  // namespace test_fft_sweep
}  // namespace
