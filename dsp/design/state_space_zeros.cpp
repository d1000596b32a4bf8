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

// A small dense matrix of doubles stored by rows.
struct TWorkMatrix {
    int Rows = 0, Cols = 0;
    std::vector<double> Data;
    TWorkMatrix(int ARows, int ACols) : Rows(ARows), Cols(ACols), Data(size_t(ARows) * ACols, 0.0) {}
    double& operator()(int r, int c) { return Data[size_t(r) * Cols + c]; }
    double operator()(int r, int c) const { return Data[size_t(r) * Cols + c]; }
};

// A reflector I - Beta·w·wᵀ that maps v onto a multiple of unit vector Pivot; Alpha is
// that multiple. Negligible when ‖v‖ <= tol.
struct THouseholder {
    std::vector<double> w;
    double Beta = 0;
    double Alpha = 0;
    bool Negligible = true;
};

THouseholder HouseholderVector(const std::vector<double>& v, int Pivot, double tol) {
    THouseholder h;
    double s2 = 0;
    for (double x : v) s2 += x * x;
    const double s = std::sqrt(s2);
    if (s <= tol) return h;
    const double c = v[Pivot];
    const double a = c <= 0 ? s : -s;
    h.w = v;
    h.w[Pivot] = c - a;
    h.Beta = 1 / (s2 - c * a);
    h.Alpha = a;
    h.Negligible = false;
    return h;
}

// M[0 .. n-1, 0 .. n-1] := H·M·H for a reflector of length n.
void ReflectBothSides(TWorkMatrix& M, const THouseholder& h, int n) {
    for (int c = 0; c < n; ++c) {  // from the left: rows
        double dot = 0;
        for (int r = 0; r < n; ++r) dot += h.w[r] * M(r, c);
        dot *= h.Beta;
        for (int r = 0; r < n; ++r) M(r, c) -= dot * h.w[r];
    }
    for (int r = 0; r < n; ++r) {  // from the right: columns
        double dot = 0;
        for (int c = 0; c < n; ++c) dot += M(r, c) * h.w[c];
        dot *= h.Beta;
        for (int c = 0; c < n; ++c) M(r, c) -= dot * h.w[c];
    }
}

void ReflectVector(std::vector<double>& x, const THouseholder& h, int n) {
    double dot = 0;
    for (int i = 0; i < n; ++i) dot += h.w[i] * x[i];
    dot *= h.Beta;
    for (int i = 0; i < n; ++i) x[i] -= dot * h.w[i];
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
    const double tol = 2 * double(EPS) * A.NormFro();
    // The system still to be reduced: Ar (nu x nu), br, cr, dr.
    TWorkMatrix Ar(nu, nu);
    std::vector<double> br(static_cast<size_t>(nu)), cr(static_cast<size_t>(nu));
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
    double bnorm = 0, cnorm = 0;
    for (double b : br) bnorm += b * b;
    for (double c : cr) cnorm += c * c;
    // No input reaching the states leaves B as it is: the zeros are then the modes of A.
    bnorm = bnorm == 0 ? 1 : std::sqrt(bnorm);
    const double cscale = std::max(std::sqrt(cnorm), std::fabs(double(D)) / bnorm);
    if (cscale == 0) {  // the response is zero
        Z.Size(0, true);
        K = 0;
        return;
    }
    for (double& b : br) b /= bnorm;
    for (double& c : cr) c /= cscale;
    double dr = D / bnorm / cscale;
    double gain = bnorm * cscale;
    // After a compression the feed-through is an entry of the reflected input column, which
    // carries the rounding of n reflections of B: such a residue counts as zero within
    // 10·n·EPS (tol alone, which does not follow n, takes rounding noise for a Markov
    // parameter and returns a spurious zero with a gain of that noise).
    const double residue = std::max(tol, 10 * nu * double(EPS));
    // While the feed-through is negligible, the output row is compressed onto the last
    // state; that state's equation becomes the output of the system of one order less.
    // The given feed-through counts as zero when it is below the rounding of the strictly
    // proper part, about 2·EPS·‖B‖·‖C‖/‖A‖_F; a zero A leaves only D = 0 as zero.
    const double anorm = tol / (2 * double(EPS));
    const bool noFeedThrough =
        anorm == 0 ? D == 0 : std::fabs(double(D)) * anorm <= 2 * double(EPS) * bnorm * std::sqrt(cnorm);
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
        cr.assign(static_cast<size_t>(m), 0.0);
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
    K = static_cast<TSample>(gain * dr);
    if (nu == 0) {
        Z.Size(0, true);
        return;
    }
    // The square pencil [[Ar, br], [cr, dr]] - s·diag(I, 0): a reflector from the right
    // compresses the last row onto its last column, leaving the nu x nu pencil af - s·bf
    // with bf = I - β·cr·crᵀ. The zeros are the eigenvalues of af·bf⁻¹, and bf⁻¹ is
    // I + μ·cr·crᵀ with μ = 1/(|dr|·(‖[cr dr]‖ + |dr|)): formed this way it keeps the
    // small singular value |dr|/‖[cr dr]‖ of bf, which I - β·cr·crᵀ loses to cancellation
    // when the feed-through is small beside the output row (large zeros).
    const int m = nu + 1;
    std::vector<double> row(static_cast<size_t>(m));
    for (int c = 0; c < nu; ++c) row[c] = cr[c];
    row[nu] = dr;
    const THouseholder h = HouseholderVector(row, nu, 0);
    double s2 = 0;
    for (double x : row) s2 += x * x;
    const double mu = 1 / (std::fabs(dr) * (std::sqrt(s2) + std::fabs(dr)));
    TWorkMatrix af(nu, nu);
    std::vector<double> afc(static_cast<size_t>(nu), 0.0);  // af·cr
    for (int r = 0; r < nu; ++r) {
        double dot = 0;  // (row r of [Ar br]) · w
        for (int c = 0; c < nu; ++c) dot += Ar(r, c) * h.w[c];
        dot += br[r] * h.w[nu];
        for (int c = 0; c < nu; ++c) {
            af(r, c) = Ar(r, c) - h.Beta * dot * h.w[c];
            afc[r] += af(r, c) * cr[c];
        }
    }
    TRix* product = nullptr;
    TVec* zeros = nullptr;
    CreateIt(product, zeros);
    TFreeItGuard guard(product, zeros);
    product->Size(nu, nu);
    for (int r = 0; r < nu; ++r)
        for (int c = 0; c < nu; ++c) product->Values(r, c) = static_cast<TSample>(af(r, c) + mu * afc[r] * cr[c]);
    product->Eig(*zeros, mtGeneral);
    design_detail::WriteRoots(design_detail::ReadRoots(*zeros), Z);
}
