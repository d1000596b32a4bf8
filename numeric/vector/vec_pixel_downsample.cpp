// Pixel down-sampling for charts: a long series reduced to the extremes of each display
// column, with the X position at which each reduced point is drawn.
#include <cstdint>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/vector/vec.h"

namespace {

enum class TKeep { MaxMin, Max, Min };

// One reduction: what to keep, how to cut the columns and the range of Y (and X).
struct TRequest {
    int Width;
    int Index;
    int Len;
    TKeep Keep;
    TEquidistantSample Mode;
    // Self's ConditionCheck (the equal-width tests follow it).
    bool Checks;
};

// Refused whatever ConditionCheck says: the range of Y (or of a given X) beyond its end,
// and a negative Index or Len.
void CheckRange(const TVec& Src, int Index, int Len) {
    if (int64_t(Index) + Len > Src.Length()) RaiseKorvaneError("Index+Len > Src.Length");
    if (Index < 0 || Len < 0) RaiseKorvaneError("(Index < 0) or (Len < 0)");
}

// Dst := Src[Index .. Index+Len-1], of Src's kind.
void CopyRange(const TVec& Src, int Index, int Len, TVec& Dst) {
    Dst.Size(Len, Src.Complex());
    if (Len == 0) return;
    if (Src.Complex())
        kernels::Copy(Src.PCValues1D(Index), Dst.CValues(), Len);
    else
        kernels::Copy(Src.PValues1D(Index), Dst.Values(), Len);
}

int ColumnCount(int Len, int c) { return Len / c + (Len % c != 0 ? 1 : 0); }

// NX := the left edges of the nb columns: from X[Index] in steps of the X span / nb, or
// without X the first element of each column counted from Index (steps of c).
void RampColumns(const TRequest& R, int c, int nb, const TVec* X, TVec& NX) {
    NX.Size(nb, false);
    if (X) {
        const TSample first = X->Values()[R.Index];
        const TSample last = X->Values()[R.Index + R.Len - 1];
        NX.Ramp(first, (last - first) / TSample(nb));
    } else {
        NX.Ramp(TSample(0), TSample(c));
    }
}

// Every value of NX twice in a row (x0, x0, x1, x1, ...).
void DoubleEach(TVec& NX) {
    NX.ExtendToComplex(false);
    NX.SetComplex(false);
}

// Equal-count columns of c elements; the last one takes the rest.
void ReduceByCount(TVec& Self, const TVec& Y, const TRequest& R, int c, const TVec* X, TVec* NX) {
    const int nb = ColumnCount(R.Len, c);
    const int perColumn = R.Keep == TKeep::MaxMin ? 2 : 1;
    Self.Size(perColumn * nb, false);
    TSample* out = Self.Values();
    for (int k = 0; k < nb; ++k) {
        const int start = R.Index + k * c;
        const int n = R.Len - k * c < c ? R.Len - k * c : c;
        switch (R.Keep) {
            case TKeep::MaxMin:
                Y.MaxMin(out[2 * k], out[2 * k + 1], start, n);
                break;
            case TKeep::Max:
                Y.Max(out[k], start, n);
                break;
            case TKeep::Min:
                Y.Min(out[k], start, n);
                break;
        }
    }
    if (!NX) return;
    RampColumns(R, c, nb, X, *NX);
    if (R.Keep == TKeep::MaxMin) DoubleEach(*NX);
}

// Columns of equal X width, found by walking X; X and NX are given.
void ReduceByWidth(TVec& Self, const TVec& Y, const TRequest& R, int c, const TVec& X, TVec& NX) {
    const int nb = ColumnCount(R.Len, c);
    RampColumns(R, c, nb, &X, NX);
    // The walk: element i opens the next column when it reaches that column's left edge;
    // an element closes at most one column, and a NaN never reaches an edge.
    std::vector<int> counts(nb, 0);
    const TSample* x = X.Values();
    const TSample* edge = NX.Values();
    const int end = R.Index + R.Len;
    int open = 0;
    int start = R.Index;
    for (int i = R.Index; i < end && open < nb - 1; ++i) {
        if (x[i] >= edge[open + 1]) {
            counts[open] = i - start;
            ++open;
            start = i;
        }
    }
    counts[open] = end - start;
    DoubleEach(NX);
    // An empty column repeats the pair before it (Y[Index] twice before any element).
    Self.Size(2 * nb, false);
    TSample* out = Self.Values();
    TSample largest = Y.Values()[R.Index];
    TSample smallest = largest;
    int read = R.Index;
    for (int k = 0; k < nb; ++k) {
        if (counts[k] > 0) {
            Y.MaxMin(largest, smallest, read, counts[k]);
            read += counts[k];
        }
        out[2 * k] = largest;
        out[2 * k + 1] = smallest;
    }
}

bool ByWidth(const TRequest& R) { return R.Mode == eqsXNotEquidistant && R.Keep == TKeep::MaxMin; }

// The tests of the equal-width reduction, made with ConditionCheck on, in this order.
// Y is reduced as real values (a complex Y part by part), so only X can fail the last.
void CheckWidthArguments(const TVec& Y, const TRequest& R, const TVec* X, const TVec* NX) {
    if (!X || !NX) RaiseKorvaneError("(X = nil) or (NX = nil)");
    if (int64_t(R.Index) + R.Len > X->Length()) RaiseKorvaneError("Index+Len > Src.Length");
    if (X->Length() != Y.Length()) RaiseKorvaneError("SrcX.Length <> SrcY.Length");
    if (X->Complex()) RaiseKorvaneError("Src.Complex = True");
}

// The tests made whatever ConditionCheck says, after those above: the range of Y and of
// a given X, which are read over it; equal-width columns need X and NX, also for the
// imaginary part of a complex Y, which is reduced without them.
void CheckAlways(const TVec& Y, const TRequest& R, const TVec* X, const TVec* NX) {
    CheckRange(Y, R.Index, R.Len);
    if (ByWidth(R) && (!X || !NX || Y.Complex())) RaiseKorvaneError("(X = nil) or (NX = nil)");
    if (X && NX) CheckRange(*X, R.Index, R.Len);
}

// The reduction of a real Y, its arguments checked.
void ReduceReal(TVec& Self, const TVec& Y, const TRequest& R, const TVec* X, TVec* NX) {
    // A width below 1 has no columns to fill: the range is copied.
    const int c = R.Width >= 1 ? R.Len / R.Width : 0;
    const int copyLimit = R.Keep == TKeep::MaxMin && R.Mode == eqsXDownsampled ? 3 : 2;
    if (c <= copyLimit) {
        CopyRange(Y, R.Index, R.Len, Self);
        if (X && NX) CopyRange(*X, R.Index, R.Len, *NX);
        return;
    }
    if (ByWidth(R))
        ReduceByWidth(Self, Y, R, c, *X, *NX);
    else
        ReduceByCount(Self, Y, R, c, X, NX);
}

// A complex Y is split into its parts; the real part is reduced with X and NX, the
// imaginary part without them, and the results are joined.
void Reduce(TVec& Self, const TVec& Y, const TRequest& R, const TVec* X, TVec* NX) {
    if (ByWidth(R) && R.Checks) CheckWidthArguments(Y, R, X, NX);
    CheckAlways(Y, R, X, NX);
    if (!Y.Complex()) {
        ReduceReal(Self, Y, R, X, NX);
        return;
    }
    TVec *re, *im, *reOut, *imOut;
    CreateIt(re, im, reOut, imOut);
    TFreeItGuard guard(re, im, reOut, imOut);
    Y.CplxToReal(*re, *im);
    ReduceReal(*reOut, *re, R, X, NX);
    ReduceReal(*imOut, *im, R, nullptr, nullptr);
    Self.RealToCplx(*reOut, *imOut);
}

}  // namespace

void TVec::PixelDownSample(int Width, const TVec& Y, const TVec* X, TVec* NX, TEquidistantSample Equidistant) {
    PixelDownSample(Width, Y, 0, Y.Length(), X, NX, Equidistant);
}

void TVec::PixelDownSample(int Width, const TVec& Y, int Index, int Len, const TVec* X, TVec* NX,
                           TEquidistantSample Equidistant) {
    Reduce(*this, Y, TRequest{Width, Index, Len, TKeep::MaxMin, Equidistant, FConditionCheck}, X, NX);
}

void TVec::PixelDownSampleHigh(int Width, const TVec& Y, const TVec* X, TVec* NX) {
    PixelDownSampleHigh(Width, Y, 0, Y.Length(), X, NX);
}

void TVec::PixelDownSampleHigh(int Width, const TVec& Y, int Index, int Len, const TVec* X, TVec* NX) {
    Reduce(*this, Y, TRequest{Width, Index, Len, TKeep::Max, eqsXEquidistant, FConditionCheck}, X, NX);
}

void TVec::PixelDownSampleLow(int Width, const TVec& Y, const TVec* X, TVec* NX) {
    PixelDownSampleLow(Width, Y, 0, Y.Length(), X, NX);
}

void TVec::PixelDownSampleLow(int Width, const TVec& Y, int Index, int Len, const TVec* X, TVec* NX) {
    Reduce(*this, Y, TRequest{Width, Index, Len, TKeep::Min, eqsXEquidistant, FConditionCheck}, X, NX);
}
