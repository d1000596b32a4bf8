#include "dsp/design/state_space_zeros.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/design/detail/root_lists.h"
#include "dsp/design/linear_systems.h"
#include "numeric/core/controller.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/exceptions.h"

namespace {

// The reduction works in the sample type.
using TWork = TSample;

// A small dense matrix stored by rows.
struct TWorkMatrix {
    int Rows = 0, Cols = 0;
    std::vector<TWork> Data;
    TWorkMatrix(int ARows, int ACols) : Rows(ARows), Cols(ACols), Data(size_t(ARows) * ACols, TWork(0)) {}
    TWork& operator()(int r, int c) { return Data[size_t(r) * Cols + c]; }
    TWork operator()(int r, int c) const { return Data[size_t(r) * Cols + c]; }
};

// A reflector I - Beta·w·wᵀ that maps v onto a multiple of unit vector Pivot; Alpha is
// that multiple. Negligible when ‖v‖ <= tol.
struct THouseholder {
    std::vector<TWork> w;
    TWork Beta = 0;
    TWork Alpha = 0;
    bool Negligible = true;
};

THouseholder HouseholderVector(const std::vector<TWork>& v, int Pivot, TWork tol) {
    THouseholder h;
    TWork s2 = 0;
    for (TWork x : v) s2 += x * x;
    const TWork s = std::sqrt(s2);
    if (s <= tol) return h;
    const TWork c = v[Pivot];
    const TWork a = c <= 0 ? s : -s;
    h.w = v;
    h.w[Pivot] = c - a;
    h.Beta = 1 / (s * s - c * a);
    h.Alpha = a;
    h.Negligible = false;
    return h;
}

// M[0 .. n-1, 0 .. n-1] := H·M·H for a reflector of length n.
void ReflectBothSides(TWorkMatrix& M, const THouseholder& h, int n) {
    for (int c = 0; c < n; ++c) {  // from the left: rows
        TWork dot = 0;
        for (int r = 0; r < n; ++r) dot += h.w[r] * M(r, c);
        dot *= h.Beta;
        for (int r = 0; r < n; ++r) M(r, c) -= dot * h.w[r];
    }
    for (int r = 0; r < n; ++r) {  // from the right: columns
        TWork dot = 0;
        for (int c = 0; c < n; ++c) dot += M(r, c) * h.w[c];
        dot *= h.Beta;
        for (int c = 0; c < n; ++c) M(r, c) -= dot * h.w[c];
    }
}

void ReflectVector(std::vector<TWork>& x, const THouseholder& h, int n) {
    TWork dot = 0;
    for (int i = 0; i < n; ++i) dot += h.w[i] * x[i];
    dot *= h.Beta;
    for (int i = 0; i < n; ++i) x[i] -= dot * h.w[i];
}

// Rows 0 .. Rows - 1 of M := M·H for a reflector of length M.Cols.
void ReflectColumns(TWorkMatrix& M, int Rows, const THouseholder& h) {
    for (int r = 0; r < Rows; ++r) {
        TWork dot = 0;
        for (int c = 0; c < M.Cols; ++c) dot += M(r, c) * h.w[c];
        dot *= h.Beta;
        for (int c = 0; c < M.Cols; ++c) M(r, c) -= dot * h.w[c];
    }
}

}  // namespace

void SsZeros(TVec& Z, TSample& K, const TRix& A, TSample D, const TVec& C, const TVec& B) {
    if (A.Rows() != B.Length()) throw Exception("a.Rows <> b.Length");
    if (B.Length() != C.Length()) throw Exception("b.Length <> c.Length");
    int nu = B.Length();
    if (nu == 0) {
        Z.Size(0, true);
        K = D;
        return;
    }
    const TWork tol = 2 * EPS * A.NormFro();
    // The system still to be reduced: Ar (nu x nu), br, cr, dr.
    TWorkMatrix Ar(nu, nu);
    std::vector<TWork> br(static_cast<size_t>(nu)), cr(static_cast<size_t>(nu));
    for (int r = 0; r < nu; ++r) {
        for (int c = 0; c < nu; ++c) Ar(r, c) = A(r, c);
        br[r] = B.Values()[r];
        cr[r] = C.Values()[r];
    }
    // The rank decisions compare with tol, which follows the size of A only. Scaling the
    // input column to unit length and the output row with the feed-through to unit length
    // changes neither the zeros nor (after the factor is put back into K) the gain, and
    // keeps a system with a tiny or huge gain from being judged by the size of that gain
    // (a response scaled by 1e-9 in the single build would otherwise count as zero).
    TWork bnorm = 0, cnorm = 0;
    for (TWork b : br) bnorm += b * b;
    for (TWork c : cr) cnorm += c * c;
    // No input reaching the states leaves B as it is: the zeros are then the modes of A.
    bnorm = bnorm == 0 ? TWork(1) : std::sqrt(bnorm);
    const TWork cscale = std::max(std::sqrt(cnorm), std::fabs(D) / bnorm);
    if (cscale == 0) {  // the response is zero
        Z.Size(0, true);
        K = 0;
        return;
    }
    for (TWork& b : br) b /= bnorm;
    for (TWork& c : cr) c /= cscale;
    TWork dr = D / bnorm / cscale;
    TWork gain = bnorm * cscale;
    // After a compression the feed-through is an entry of the reflected input column, which
    // carries the rounding of n reflections of B: such a residue counts as zero within
    // 10·n·EPS (tol alone, which does not follow n, takes rounding noise for a Markov
    // parameter and returns a spurious zero with a gain of that noise).
    const TWork residue = std::max(tol, 10 * nu * EPS);
    // While the feed-through is negligible, the output row is compressed onto the last
    // state; that state's equation becomes the output of the system of one order less.
    // The given feed-through counts as zero when it is below the rounding of the strictly
    // proper part, about 2·EPS·‖B‖·‖C‖/‖A‖_F; a zero A leaves only D = 0 as zero.
    const TWork anorm = tol / (2 * EPS);
    const bool noFeedThrough = anorm == 0 ? D == 0 : std::fabs(D) * anorm <= 2 * EPS * bnorm * std::sqrt(cnorm);
    while ((nu == B.Length() ? noFeedThrough : std::fabs(dr) <= residue) && nu > 0) {
        const THouseholder h = HouseholderVector(cr, nu - 1, tol);
        if (h.Negligible) {
            Z.Size(0, true);
            K = 0;
            return;
        }
        ReflectBothSides(Ar, h, nu);
        ReflectVector(br, h, nu);
        gain *= h.Alpha;
        const int m = nu - 1;
        TWorkMatrix next(m, m);
        for (int r = 0; r < m; ++r)
            for (int c = 0; c < m; ++c) next(r, c) = Ar(r, c);
        cr.assign(static_cast<size_t>(m), TWork(0));
        for (int c = 0; c < m; ++c) cr[c] = Ar(m, c);
        dr = br[m];
        br.resize(static_cast<size_t>(m));
        Ar = next;
        nu = m;
    }
    if (nu == B.Length() ? noFeedThrough : std::fabs(dr) <= residue) {  // all states removed: the response is zero
        Z.Size(0, true);
        K = 0;
        return;
    }
    // No state removed: the gain is D itself.
    K = nu == B.Length() ? D : gain * dr;
    if (nu == 0) {
        Z.Size(0, true);
        return;
    }
    // The reduced compound matrix S = [br Ar; dr cr] (input column first, output row
    // last), pertransposed into af: af(i, j) = S(nu - j, nu - i). The pencil af - s·bf with
    // bf's first nu rows [0 I] is the system matrix of the dual system; a reflector from
    // the right compresses af's last row onto its last column, applied to af and bf alike,
    // and the zeros are the eigenvalues of af·bf⁻¹ over the leading nu x nu blocks.
    const int m = nu + 1;
    TWorkMatrix S(m, m), af(m, m), bf(m, m);
    for (int r = 0; r < nu; ++r) {
        S(r, 0) = br[r];
        for (int c = 0; c < nu; ++c) S(r, c + 1) = Ar(r, c);
    }
    S(nu, 0) = dr;
    for (int c = 0; c < nu; ++c) S(nu, c + 1) = cr[c];
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) af(i, j) = S(nu - j, nu - i);
    for (int i = 0; i < nu; ++i) bf(i, i + 1) = 1;
    std::vector<TWork> row(static_cast<size_t>(m));
    for (int c = 0; c < m; ++c) row[c] = af(nu, c);
    const THouseholder h = HouseholderVector(row, nu, 0);
    if (!h.Negligible) {
        ReflectColumns(af, m, h);
        ReflectColumns(bf, nu, h);
    }
    TRix *a = nullptr, *b = nullptr, *product = nullptr;
    TVec* zeros = nullptr;
    CreateIt(a, b, product);
    CreateIt(zeros);
    TFreeItGuard guardRix(a, b, product);
    TFreeItGuard guardVec(zeros);
    a->Size(nu, nu);
    b->Size(nu, nu);
    for (int r = 0; r < nu; ++r)
        for (int c = 0; c < nu; ++c) {
            a->Values(r, c) = af(r, c);
            b->Values(r, c) = bf(r, c);
        }
    b->Inv();
    product->Mul(*a, *b);
    product->Eig(*zeros, mtGeneral);
    design_detail::WriteRoots(design_detail::ReadRoots(*zeros), Z);
}
