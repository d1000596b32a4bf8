// Products, determinants, inverses, solvers, decompositions, eigenproblems, norms and matrix
// functions at random points over the whole range of their arguments
// (tools/numeric/matrix/rix_sweep.py: numpy and scipy.linalg): orders from 0 to a few dozen, real
// and complex, condition numbers up to 1e15, singular and rank-deficient matrices, scales
// from 1e-300 to 1e300, structured operands whose unread triangle holds garbage.
//
// Every check states what the routine guarantees: rounding errors bounded by the machine
// precision times the order and the condition number, a backward error of the order of the
// precision, eigen and singular vectors through their residuals and orthogonality.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "numeric/intvec/vecint.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"
#include "tests/support/rix_sweep_rows.h"

namespace {
namespace test_rix_sweep {

namespace {

using Z = std::complex<long double>;

const std::string Table = "numeric/matrix/rix_sweep.txt";
constexpr bool DoubleBuild = sizeof(TSample) == sizeof(double);
// The sample's precision, and LAPACK's (double in both builds).
constexpr double EpsS = std::numeric_limits<TSample>::epsilon();
constexpr double EpsD = std::numeric_limits<double>::epsilon();
// Forward errors are only compared where the rounding bound stays below this.
constexpr double Meaningful = 1e-2;

using rix_sweep_rows::ReadRix;
using rix_sweep_rows::ReadVec;
using rix_sweep_rows::TCursor;

// Element i of a matrix or vector as a complex number.
Z At(const TKorvane& X, int i) {
    if (X.Complex()) return Z(X.CValues1D()[i].Re, X.CValues1D()[i].Im);
    return Z(X.Values1D()[i], 0);
}
Z AtRC(const TRix& X, int r, int c) { return At(X, r * X.Cols() + c); }

long double Fro(const TKorvane& X) {
    long double s = 0;
    for (int i = 0; i < X.Length(); ++i) s += std::norm(At(X, i));
    return std::sqrt(s);
}

// ‖X − Y‖_F / ‖Y‖_F (0 when both are 0).
long double RelativeDistance(const TKorvane& X, const TKorvane& Y) {
    long double d = 0;
    for (int i = 0; i < Y.Length(); ++i) d += std::norm(At(X, i) - At(Y, i));
    const long double y = Fro(Y);
    return y == 0 ? std::sqrt(d) : std::sqrt(d) / y;
}

bool AllFinite(const TKorvane& X) {
    for (int i = 0; i < X.Length(); ++i) {
        const Z z = At(X, i);
        if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return false;
    }
    return true;
}

std::string Text(long double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6Lg", x);
    return text;
}

TRixType TypeOf(const std::string& word) {
    if (word == "spd") return mtSymmPosDef;
    if (word == "sym") return mtSymmetric;
    if (word == "herm") return mtHermitian;
    if (word == "tri") return mtTriangle;
    return mtGeneral;
}
TRixOperation OperationOf(const std::string& word) {
    return word == "tran" ? opTran : word == "herm" ? opHerm : opNone;
}
TTriangleForm FormOf(const std::string& word) { return word == "lower" ? tfLower : tfUpper; }

// f(row, cursor) for the rows of one kind that this build takes; f answers what is wrong.
void ForRows(const std::string& kind, const std::function<std::string(const OracleRow&, TCursor&)>& f) {
    rix_sweep_rows::ForSweepRows(Table, kind, f);
}

// The rounding bound of a result with condition number Cond from an order-n computation
// in double whose factors (and result) are stored in the sample type.
double Bound(double Cond, int n, double Factor = 20) { return Factor * (EpsS * (1 + Cond) + n * EpsD * Cond); }

// ‖A·X − B‖ relative to ‖A‖·‖X‖ + ‖B‖, A square, X and B vectors.
long double BackwardError(const TRix& A, const TKorvane& X, const TKorvane& B, bool Transposed) {
    const int n = A.Rows();
    long double r = 0;
    for (int i = 0; i < n; ++i) {
        Z s = -At(B, i);
        for (int j = 0; j < n; ++j) s += (Transposed ? AtRC(A, j, i) : AtRC(A, i, j)) * At(X, j);
        r += std::norm(s);
    }
    const long double scale = Fro(A) * Fro(X) + Fro(B);
    return scale == 0 ? std::sqrt(r) : std::sqrt(r) / scale;
}

// What is wrong with a product of inner dimension k: each element within the rounding of
// its sum of k terms, Bound holding the sums of the terms' magnitudes.
std::string ProductError(const TKorvane& Got, const TKorvane& Expected, const TKorvane& Bound, int k) {
    for (int i = 0; i < Expected.Length(); ++i) {
        const long double err = std::abs(At(Got, i) - At(Expected, i));
        const long double tol = 4 * (EpsS + k * EpsD) * Bound.Values1D()[i] + 4 * std::numeric_limits<TSample>::min();
        if (!(err <= tol)) return "element " + std::to_string(i) + " off by " + Text(err) + " > " + Text(tol);
    }
    return "";
}

}  // namespace

// Products by declared type and operation; the triangle that a structured operand does not
// read holds garbage (NaN among it), which must not reach the result.
TEST(RixSweep, ProductsByTypeAndOperation) {
    ForRows("mul", [](const OracleRow& row, TCursor& c) -> std::string {
        TRix a, b, expected, bound, got;
        ReadRix(c, a);
        ReadRix(c, b);
        ReadRix(c, expected);
        ReadRix(c, bound);
        a.SetTriangleForm(FormOf(row.words.at(5)));
        b.SetTriangleForm(FormOf(row.words.at(6)));
        got.Mul(a, b, TypeOf(row.words.at(1)), TypeOf(row.words.at(2)), OperationOf(row.words.at(3)),
                OperationOf(row.words.at(4)));
        if (got.Rows() != expected.Rows() || got.Cols() != expected.Cols())
            return "shape " + std::to_string(got.Rows()) + " x " + std::to_string(got.Cols());
        return ProductError(got, expected, bound, std::max({a.Rows(), a.Cols(), 1}));
    });
}

TEST(RixSweep, MatrixTimesVector) {
    ForRows("mulv", [](const OracleRow& row, TCursor& c) -> std::string {
        TRix a;
        TVec x, expected, bound, got;
        ReadRix(c, a);
        ReadVec(c, x);
        ReadVec(c, expected);
        ReadVec(c, bound);
        a.SetTriangleForm(FormOf(row.words.at(3)));
        got.TensorProd(a, x, TypeOf(row.words.at(1)), OperationOf(row.words.at(2)));
        if (got.Length() != expected.Length()) return "length " + std::to_string(got.Length());
        return ProductError(got, expected, bound, std::max({a.Rows(), a.Cols(), 1}));
    });
}

TEST(RixSweep, Determinant) {
    ForRows("det", [](const OracleRow&, TCursor& c) -> std::string {
        TRix a;
        ReadRix(c, a);
        const double cond = c.Next(), expected = c.Next();
        const double got = a.Determinant(mtGeneral);
        const int n = std::max(a.Rows(), 1);
        if (std::isinf(cond)) {
            // singular: what rounding leaves of a zero pivot, against Hadamard's bound
            long double hadamard = 1;
            for (int j = 0; j < a.Cols(); ++j) {
                long double s = 0;
                for (int i = 0; i < a.Rows(); ++i) s += std::norm(AtRC(a, i, j));
                hadamard *= std::sqrt(s);
            }
            // (a bound beyond the sample's range lets the noise overflow)
            const long double bound = 100 * n * EpsD * hadamard;
            const bool held = std::fabs(got) <= bound || bound > std::numeric_limits<TSample>::max();
            return held ? "" : "singular gave " + Text(got);
        }
        const double tol = Bound(cond, n, 4 * n);
        if (tol > Meaningful) return std::isfinite(expected) && !std::isfinite(got) ? "not finite" : "";
        return OracleClose(got, expected, tol) ? "" : "got " + Text(got) + ", expected " + Text(expected);
    });
}

TEST(RixSweep, InverseByType) {
    ForRows("inv", [](const OracleRow& row, TCursor& c) -> std::string {
        TRix a, expected;
        ReadRix(c, a);
        const double cond = c.Next();
        ReadRix(c, expected);
        const TRixType type = TypeOf(row.words.at(1));
        a.SetTriangleForm(FormOf(row.words.at(2)));
        a.Inv(type);
        const double tol = Bound(cond, a.Rows());
        if (a.Info() != 0) {
            // a positive definite factorisation may give up on a matrix that rounding made indefinite
            return type == mtSymmPosDef && cond * EpsD > 1e-4 ? "" : "info " + std::to_string(a.Info()) + " " + a.RixError();
        }
        if (tol > Meaningful) return "";
        const long double d = RelativeDistance(a, expected);
        return d <= tol ? "" : "relative error " + Text(d) + " > " + Text(tol);
    });
}

// The LU solve by declared type (or with the type detected), forward against numpy and
// backward as LAPACK guarantees.
void CheckSolve(const std::string& kind) {
    ForRows(kind, [&kind](const OracleRow& row, TCursor& c) -> std::string {
        TRix a;
        TVec b, expected, x;
        ReadRix(c, a);
        ReadVec(c, b);
        const double cond = c.Next();
        ReadVec(c, expected);
        const TRixType type = TypeOf(row.words.at(1));
        const TRixOperation op = OperationOf(row.words.at(2));
        a.SetTriangleForm(FormOf(row.words.at(3)));
        if (kind == "auto") a.SetAutoRixType(true);
        a.LUSolve(b, x, kind == "auto" ? mtGeneral : type, op);
        if (a.Info() != 0) {
            const bool allowed = (type == mtSymmPosDef || kind == "auto") && cond * EpsD > 1e-4;
            return allowed ? "" : "info " + std::to_string(a.Info()) + " " + a.RixError();
        }
        if (x.Length() != b.Length()) return "length " + std::to_string(x.Length());
        const int n = a.Rows();
        // The solution is stored in the sample type: its rounding adds EpsS · κ to the residual.
        const long double back = BackwardError(a, x, b, op != opNone);
        const double backTol = 40 * (n * EpsD + EpsS * std::min(cond, 1e30));
        if (!(back <= backTol)) return "backward error " + Text(back) + " > " + Text(backTol);
        const double tol = Bound(cond, n);
        if (tol > Meaningful) return "";
        const long double d = RelativeDistance(x, expected);
        return d <= tol ? "" : "relative error " + Text(d) + " > " + Text(tol);
    });
}

// The band solvers, on the band storage that DenseToBanded packs.
TEST(RixSweep, BandSolve) {
    ForRows("band", [](const OracleRow& row, TCursor& c) -> std::string {
        TRix a, band;
        TVec b, expected, x;
        ReadRix(c, a);
        ReadVec(c, b);
        const double cond = c.Next();
        ReadVec(c, expected);
        const TRixType type = row.words.at(1) == "bandspd" ? mtBandSymmPosDef : mtBandGeneral;
        a.DenseToBanded(band, std::numeric_limits<int>::max());
        band.SetTriangleForm(FormOf(row.words.at(2)));
        band.LUSolve(b, x, type, opNone);
        if (band.Info() != 0) return "info " + std::to_string(band.Info()) + " " + band.RixError();
        if (x.Length() != b.Length()) return "length " + std::to_string(x.Length());
        const long double back = BackwardError(a, x, b, false);
        const double backTol = 40 * (a.Rows() * EpsD + EpsS * cond);
        if (!(back <= backTol)) return "backward error " + Text(back) + " > " + Text(backTol);
        const double tol = Bound(cond, a.Rows());
        const long double d = RelativeDistance(x, expected);
        return d <= tol || tol > Meaningful ? "" : "relative error " + Text(d) + " > " + Text(tol);
    });
}

TEST(RixSweep, LinearSolveByType) { CheckSolve("solve"); }
TEST(RixSweep, LinearSolveWithDetectedType) { CheckSolve("auto"); }

// Singular values against numpy; U and V orthonormal and U·diag(S)·Vᵀ = A.
TEST(RixSweep, SingularValueDecomposition) {
    ForRows("svd", [](const OracleRow& row, TCursor& c) -> std::string {
        TRix a, u, v;
        TVec expected, s;
        ReadRix(c, a);
        ReadVec(c, expected);
        const bool minSize = row.line % 2 == 0;
        a.SVD(&u, s, &v, minSize);
        if (a.Info() != 0) return "info " + std::to_string(a.Info());
        const int m = a.Rows(), n = a.Cols(), k = std::min(m, n);
        if (s.Length() != k) return "S length " + std::to_string(s.Length());
        const double top = k ? expected.Values()[0] : 0;
        const double tol = 20 * (EpsS + std::max(m, n) * EpsD);
        for (int i = 0; i < k; ++i) {
            const double err = std::fabs(s.Values()[i] - expected.Values()[i]);
            if (!(err <= tol * top + std::numeric_limits<TSample>::min()))
                return "singular value " + std::to_string(i) + " off by " + Text(err / top) + " of the largest";
        }
        if (u.Rows() != m || u.Cols() != (minSize ? k : m) || v.Rows() != n || v.Cols() != (minSize ? k : n))
            return "factor shapes";
        // orthonormal columns
        for (const TRix* f : {&u, &v})
            for (int p = 0; p < f->Cols(); ++p)
                for (int q = p; q < f->Cols(); ++q) {
                    long double dot = 0;
                    for (int i = 0; i < f->Rows(); ++i) dot += f->Values(i, p) * f->Values(i, q);
                    if (!(std::fabs(dot - (p == q ? 1 : 0)) <= tol)) return "factor columns not orthonormal";
                }
        long double err = 0;
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j) {
                long double sum = -a.Values(i, j);
                for (int l = 0; l < k; ++l) sum += (long double)u.Values(i, l) * s.Values()[l] * v.Values(j, l);
                err += sum * sum;
            }
        const long double rel = std::sqrt(err) / std::max(Fro(a), (long double)std::numeric_limits<double>::min());
        return rel <= tol ? "" : "U·S·Vᵀ off by " + Text(rel);
    });
}

// Symmetric eigenvalues against numpy (ascending, or descending on the positive definite
// path); the eigenvectors orthonormal with small residuals.
TEST(RixSweep, SymmetricEigenproblem) {
    ForRows("eigs", [](const OracleRow& row, TCursor& c) -> std::string {
        TRix a, v;
        TVec expected, d;
        ReadRix(c, a);
        ReadVec(c, expected);
        const TRixType type = TypeOf(row.words.at(1));
        a.SetTriangleForm(FormOf(row.words.at(2)));
        TVec values;
        a.Eig(values, type);
        const int valuesInfo = a.Info();
        a.Eig(&v, d, nullptr, type, vfEig, false);
        const int n = a.Rows();
        long double top = 0;
        for (int i = 0; i < n; ++i) top = std::max(top, (long double)std::fabs(expected.Values()[i]));
        if (a.Info() != 0) {
            // the positive definite iteration needs a definite tridiagonal form
            const bool allowed = type == mtSymmPosDef && std::fabs(expected.Values()[n - 1]) < 1e-12 * top;
            return allowed ? "" : "info " + std::to_string(a.Info());
        }
        if (valuesInfo != 0) return "eigenvalues alone: info " + std::to_string(valuesInfo);
        if (d.Length() != n || values.Length() != n) return "D length";
        const double tol = 20 * (EpsS + n * EpsD);
        for (const TVec* got : {&d, &values})
            for (int i = 0; i < n; ++i) {
                const double err = std::fabs(got->Values()[i] - expected.Values()[i]);
                if (!(err <= tol * top + std::numeric_limits<TSample>::min()))
                    return "eigenvalue " + std::to_string(i) + " off by " + Text(err / top) + " of the largest";
            }
        for (int p = 0; p < n; ++p) {
            for (int q = p; q < n; ++q) {
                long double dot = 0;
                for (int i = 0; i < n; ++i) dot += (long double)v.Values(i, p) * v.Values(i, q);
                if (!(std::fabs(dot - (p == q ? 1 : 0)) <= tol)) return "eigenvectors not orthonormal";
            }
            long double r = 0;
            for (int i = 0; i < n; ++i) {
                long double s = -(long double)d.Values()[p] * v.Values(i, p);
                for (int j = 0; j < n; ++j) s += (long double)a.Values(i, j) * v.Values(j, p);
                r += s * s;
            }
            if (!(std::sqrt(r) <= tol * top + std::numeric_limits<TSample>::min()))
                return "residual of eigenvector " + std::to_string(p) + ": " + Text(std::sqrt(r) / top);
        }
        return "";
    });
}

// General eigenvalues against scipy within each eigenvalue's own condition; the expanded
// right eigenvectors with small residuals.
TEST(RixSweep, GeneralEigenproblem) {
    ForRows("eig", [](const OracleRow&, TCursor& c) -> std::string {
        TRix a, vr;
        TVec d, d2;
        ReadRix(c, a);
        const int n = c.NextInt();
        std::vector<Z> expected;
        std::vector<double> scale, residual;
        for (int i = 0; i < n; ++i) {
            const double re = c.Next(), im = c.Next();
            expected.emplace_back(re, im);
            scale.push_back(c.Next());
            residual.push_back(c.Next());
        }
        a.Eig(d, mtGeneral);
        if (a.Info() != 0) return "info " + std::to_string(a.Info()) + " " + a.RixError();
        if (d.Length() != n) return "D length";
        std::vector<bool> used(n, false);
        long double norm = 0;
        for (int i = 0; i < n; ++i) norm = std::max(norm, std::abs(expected[i]));
        for (int i = 0; i < n; ++i) {
            int best = -1;
            long double bestErr = 0;
            for (int j = 0; j < n; ++j)
                if (!used[j] && (best < 0 || std::abs(At(d, j) - expected[i]) < bestErr)) {
                    best = j;
                    bestErr = std::abs(At(d, j) - expected[i]);
                }
            used[best] = true;
            const double tol = 40 * (EpsS * std::abs(expected[i]) + n * (EpsS + EpsD) * scale[i]) +
                               4 * std::numeric_limits<TSample>::min();
            if (!(bestErr <= tol) && tol < Meaningful * norm)
                return "eigenvalue " + std::to_string(i) + " off by " + Text(bestErr) + " > " + Text(tol);
        }
        // The eigenvectors: A·v = λ·v within the backward error, or within scipy's residual
        // for the same eigenvalue (the balancing of both can raise it above ε·‖A‖).
        a.Eig(nullptr, d2, &vr, mtGeneral, vfEig, true);
        if (a.Info() != 0) return "vectors: info " + std::to_string(a.Info());
        const long double an = Fro(a);
        for (int p = 0; p < n; ++p) {
            long double oracle = 0, nearest = std::numeric_limits<long double>::infinity();
            for (int j = 0; j < n; ++j)
                if (std::abs(At(d2, p) - expected[j]) < nearest) {
                    nearest = std::abs(At(d2, p) - expected[j]);
                    oracle = residual[j];
                }
            long double r = 0, vn = 0;
            for (int i = 0; i < n; ++i) {
                Z s = -At(d2, p) * AtRC(vr, i, p);
                for (int j = 0; j < n; ++j) s += AtRC(a, i, j) * AtRC(vr, j, p);
                r += std::norm(s);
                vn += std::norm(AtRC(vr, i, p));
            }
            const long double tol =
                (40 * n * (EpsS + EpsD) * an + 10 * oracle) * std::sqrt(vn) + std::numeric_limits<TSample>::min();
            if (!(std::sqrt(r) <= tol)) return "residual of eigenvector " + std::to_string(p) + ": " + Text(std::sqrt(r));
        }
        // The real Schur form: A = Zᵀ·T·Z read by rows from VR (Zᵀ... see Eig) and VL, Z orthogonal,
        // and T's eigenvalues those above.
        TRix t, z;
        TVec d3;
        a.Eig(&t, d3, &z, mtGeneral, vfSchur, false);
        if (a.Info() != 0) return "Schur: info " + std::to_string(a.Info());
        long double err = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                long double sum = -a.Values(i, j), orth = i == j ? -1 : 0;
                for (int p = 0; p < n; ++p) {
                    orth += (long double)z.Values(p, i) * z.Values(p, j);
                    for (int q = 0; q < n; ++q) sum += (long double)z.Values(p, i) * t.Values(p, q) * z.Values(q, j);
                }
                err += sum * sum;
                if (!(std::fabs(orth) <= 40 * n * (EpsS + EpsD))) return "Schur vectors not orthogonal";
            }
        if (!(std::sqrt(err) <= 40 * n * (EpsS + EpsD) * an + std::numeric_limits<TSample>::min()))
            return "Schur form off by " + Text(std::sqrt(err) / an);
        for (int i = 0; i < n; ++i) {
            long double nearest = std::numeric_limits<long double>::infinity();
            for (int j = 0; j < n; ++j) nearest = std::min(nearest, std::abs(At(d3, i) - expected[j]) / std::max(scale[j], std::numeric_limits<double>::min()));
            if (!(nearest <= 40 * n * (EpsS + EpsD)) && 40 * n * (EpsS + EpsD) * norm < Meaningful * norm)
                return "Schur eigenvalue " + std::to_string(i) + " " + Text(std::abs(At(d3, i))) + " off by " +
                       Text(nearest) + " of its condition";
        }
        return "";
    });
}

// Cholesky in place: the stored lower triangle receives L (tfUpper) or the upper one U = Lᵀ (tfLower).
TEST(RixSweep, Cholesky) {
    ForRows("chol", [](const OracleRow& row, TCursor& c) -> std::string {
        TRix a, expected;
        ReadRix(c, a);
        const double cond = c.Next();
        ReadRix(c, expected);
        const TTriangleForm form = FormOf(row.words.at(1));
        a.SetTriangleForm(form);
        if (!a.Cholesky()) return cond * EpsD > 1e-4 ? "" : "failed: " + a.RixError();
        const int n = a.Rows();
        TRix got;
        if (form == tfUpper)
            got.LowerTriangle(a, true, true);
        else
            got.UpperTriangle(a, true, true);
        const double tol = Bound(std::sqrt(cond), n, 40);
        const long double d = RelativeDistance(got, expected);
        return d <= tol || Bound(cond, n) > Meaningful ? "" : "relative error " + Text(d) + " > " + Text(tol);
    });
}

// QR (LQ for fewer rows than columns): the triangle against numpy up to the signs of its
// rows (columns of L), the product equal to A, the orthogonal factor orthonormal.
TEST(RixSweep, QRDecomposition) {
    ForRows("qr", [](const OracleRow&, TCursor& c) -> std::string {
        TRix a, expected, q, t;
        ReadRix(c, a);
        const double cond = c.Next();
        ReadRix(c, expected);
        const int m = a.Rows(), n = a.Cols(), k = std::min(m, n);
        const bool lq = m < n;
        if (lq)
            a.LQR(&t, &q, nullptr, true);
        else
            a.LQR(nullptr, &q, &t, true);
        // Self = L·Q (q: k x n) or Q·R (q: m x k)
        if (t.Rows() != k || t.Cols() != k || q.Rows() != (lq ? k : m) || q.Cols() != (lq ? n : k))
            return "factor shapes";
        long double err = 0;
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j) {
                long double s = -a.Values(i, j);
                for (int l = 0; l < k; ++l)
                    s += lq ? (long double)t.Values(i, l) * q.Values(l, j) : (long double)q.Values(i, l) * t.Values(l, j);
                err += s * s;
            }
        const double tol = 20 * (EpsS + std::max(m, n) * EpsD);
        if (!(std::sqrt(err) <= tol * Fro(a))) return "product off by " + Text(std::sqrt(err) / Fro(a));
        for (int p = 0; p < k; ++p)
            for (int r = p; r < k; ++r) {
                long double dot = 0;
                for (int i = 0; i < (lq ? n : m); ++i)
                    dot += lq ? (long double)q.Values(p, i) * q.Values(r, i) : (long double)q.Values(i, p) * q.Values(i, r);
                if (!(std::fabs(dot - (p == r ? 1 : 0)) <= tol)) return "orthogonal factor not orthonormal";
            }
        for (int i = 0; i < k; ++i) {
            const TSample sign = t.Values(i, i) < 0 ? -1 : 1;
            for (int j = 0; j < k; ++j) (lq ? t.Values(j, i) : t.Values(i, j)) *= sign;
        }
        const double rtol = Bound(cond, std::max(m, n), 40);
        if (rtol > Meaningful) return "";
        const long double d = RelativeDistance(t, expected);
        return d <= rtol ? "" : "triangle relative error " + Text(d) + " > " + Text(rtol);
    });
}

// QR with column pivoting: the order numpy finds, and A·P = Q·R.
TEST(RixSweep, PivotedQR) {
    ForRows("qrp", [](const OracleRow&, TCursor& c) -> std::string {
        TRix a, q, r;
        TVec expected;
        TVecInt p;
        ReadRix(c, a);
        ReadVec(c, expected);
        p.Size(a.Cols(), prInt32);
        p.SetZero();
        a.LQR(nullptr, &q, &r, &p, true);
        if (p.Length() != expected.Length()) return "P length";
        for (int j = 0; j < p.Length(); ++j)
            if (p.IValues()[j] != static_cast<int>(expected.Values()[j]))
                return "P[" + std::to_string(j) + "] = " + std::to_string(p.IValues()[j]);
        const int m = a.Rows(), n = a.Cols();
        long double err = 0;
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j) {
                long double s = -a.Values(i, p.IValues()[j]);
                for (int l = 0; l < n; ++l) s += (long double)q.Values(i, l) * r.Values(l, j);
                err += s * s;
            }
        const double tol = 20 * (EpsS + m * EpsD);
        return std::sqrt(err) <= tol * Fro(a) ? "" : "Q·R off by " + Text(std::sqrt(err) / Fro(a));
    });
}

// Full-rank least squares (DGELS) against numpy's, and the minimum-norm solution of the
// transposed system.
TEST(RixSweep, LeastSquares) {
    ForRows("lsq", [](const OracleRow& row, TCursor& c) -> std::string {
        TRix a;
        TVec b, expected, x;
        ReadRix(c, a);
        ReadVec(c, b);
        const double bound = c.Next();
        ReadVec(c, expected);
        const TRixOperation op = OperationOf(row.words.at(1));
        a.LQRSolve(b, x, nullptr, op);
        if (x.Length() != (op == opNone ? a.Cols() : a.Rows())) return "length " + std::to_string(x.Length());
        const double tol = Bound(bound, a.Rows(), 40);
        if (tol > Meaningful) return AllFinite(x) ? "" : "not finite";
        const long double d = RelativeDistance(x, expected);
        return d <= tol ? "" : "relative error " + Text(d) + " > " + Text(tol);
    });
}

// Minimum-norm least squares of rank-deficient systems: the rank, the solution, and the
// rank that the rank-revealing QR finds with the same threshold.
TEST(RixSweep, RankDeficientLeastSquares) {
    ForRows("svds", [](const OracleRow&, TCursor& c) -> std::string {
        TRix a;
        TVec b, expected, x, s, x2;
        ReadRix(c, a);
        ReadVec(c, b);
        const double threshold = c.Next();
        const int rank = c.NextInt();
        const double bound = c.Next();
        ReadVec(c, expected);
        const int got = a.SVDSolve(b, x, s, static_cast<TSample>(threshold));
        if (got != rank) return "SVDSolve rank " + std::to_string(got) + ", expected " + std::to_string(rank);
        if (x.Length() != a.Cols()) return "length " + std::to_string(x.Length());
        const double tol = Bound(bound, std::max(a.Rows(), a.Cols()), 40);
        const long double d = RelativeDistance(x, expected);
        if (tol <= Meaningful && !(d <= tol)) return "SVDSolve relative error " + Text(d) + " > " + Text(tol);
        const int qrRank = a.LQRSolve(b, x2, threshold, nullptr, opNone);
        if (qrRank != rank) return "LQRSolve rank " + std::to_string(qrRank) + ", expected " + std::to_string(rank);
        return "";
    });
}

// Norms and trace over the whole range of magnitudes, with NaN and infinite entries.
TEST(RixSweep, NormsAndTrace) {
    ForRows("norm", [](const OracleRow&, TCursor& c) -> std::string {
        TRix a;
        ReadRix(c, a);
        const double n1 = c.Next(), ninf = c.Next(), nfro = c.Next(), tre = c.Next(), tim = c.Next();
        const double tol = 4 * EpsS;
        std::string bad;
        const auto check = [&](const char* name, double got, double expected) {
            if (!OracleClose(got, expected, tol))
                bad += std::string(name) + " " + Text(got) + " (expected " + Text(expected) + ") ";
        };
        check("Norm1", a.Norm1(), n1);
        check("NormInf", a.NormInf(), ninf);
        check("NormFro", a.NormFro(), nfro);
        const TCplx t = a.Trace();
        check("Trace.Re", t.Re, tre);
        check("Trace.Im", t.Im, tim);
        return bad;
    });
}

TEST(RixSweep, SquareRoot) {
    ForRows("sqrtm", [](const OracleRow& row, TCursor& c) -> std::string {
        TRix a, expected, got;
        ReadRix(c, a);
        const double cond = c.Next();
        ReadRix(c, expected);
        const bool symmetric = row.words.at(1) == "spd";
        if (!symmetric && a.Length() > 0) {
            // The general path inverts its complex eigenvector matrix in place: no complex
            // LU factorisation is served.
            try {
                got.RixSqrt(a, mtGeneral);
            } catch (const EKorvaneException& e) {
                return e.what() == kernels::MissingCoreMessage("zgetrf") ? "" : std::string("raised ") + e.what();
            }
            return "no missing-core error";
        }
        got.RixSqrt(a, symmetric ? mtSymmetric : mtGeneral);
        if (got.Rows() != a.Rows() || got.Cols() != a.Cols()) return "shape";
        const double tol = Bound(std::sqrt(cond), a.Rows(), 100);
        if (tol > Meaningful) return AllFinite(got) ? "" : "not finite";
        const long double d = RelativeDistance(got, expected);
        return d <= tol ? "" : "relative error " + Text(d) + " > " + Text(tol);
    });
}

TEST(RixSweep, RealPowerOfPositiveDefinite) {
    ForRows("powm", [](const OracleRow&, TCursor& c) -> std::string {
        TRix a, expected, got;
        const double p = c.Next();
        ReadRix(c, a);
        const double cond = c.Next();
        ReadRix(c, expected);
        got.RixPower(a, p, mtSymmetric);
        if (got.Rows() != a.Rows() || got.Cols() != a.Cols()) return "shape";
        if (got.Complex()) return "complex result";
        // the small eigenvalues raised to p carry their absolute error ε·‖A‖ as |p|·κ relative
        const double tol = Bound((1 + std::fabs(p)) * cond, a.Rows(), 40);
        if (tol > Meaningful) return AllFinite(got) ? "" : "not finite";
        const long double d = RelativeDistance(got, expected);
        return d <= tol ? "" : "p = " + Text(p) + ": relative error " + Text(d) + " > " + Text(tol);
    });
}

TEST(RixSweep, IntegerPower) {
    ForRows("ipow", [](const OracleRow& row, TCursor& c) -> std::string {
        TRix a, expected, got;
        const int k = static_cast<int>(row.values.at(0));
        c.Next();
        ReadRix(c, a);
        const double growth = c.Next();
        ReadRix(c, expected);
        got.RixIntPower(a, k);
        // every product is rounded to a sample on the way
        const double tol = 40 * (std::abs(k) + 1) * (EpsS + a.Rows() * EpsD) * growth;
        if (tol > Meaningful) return "";
        const long double d = RelativeDistance(got, expected);
        return d <= tol ? "" : "relative error " + Text(d) + " > " + Text(tol);
    });
}

// A NaN or an infinity among the entries: every routine comes back (no crash, no endless
// iteration) and raises nothing but the library's exception. With a NaN it never gives an
// all-finite answer that it reports as a success: it raises, reports the failure in Info,
// or its result holds NaN or INF. (An infinite entry may have a finite answer: the
// inverse of [INF] is 0.)
TEST(RixSweep, NonFiniteEntriesNeverGiveAQuietFiniteAnswer) {
    ForRows("nonfinite", [](const OracleRow& row, TCursor& c) -> std::string {
        TRix a, out, q, r;
        TVec b, x, s, d;
        ReadRix(c, a);
        ReadVec(c, b);
        const std::string op = row.words.at(1);
        bool hasNaN = false;
        for (int i = 0; i < a.Length(); ++i) hasNaN = hasNaN || std::isnan(a.Values1D()[i]);
        const TKorvane* result = &out;
        try {
            if (op == "det") {
                const double v = a.Determinant(mtGeneral);
                return hasNaN && std::isfinite(v) ? "finite determinant " + Text(v) : "";
            }
            if (op == "inv") {
                out.Copy(a);
                out.Inv(mtGeneral);
                if (out.Info() != 0) return "";
            } else if (op == "solve") {
                a.LUSolve(b, x, mtGeneral, opNone);
                result = &x;
            } else if (op == "svd") {
                a.SVD(s);
                result = &s;
            } else if (op == "eigs") {
                a.Eig(d, mtSymmetric);
                result = &d;
            } else if (op == "eig") {
                a.Eig(d, mtGeneral);
                result = &d;
            } else if (op == "chol") {
                out.Copy(a);
                if (!out.Cholesky()) return "";
            } else if (op == "qr") {
                a.LQR(nullptr, &q, &r, true);
                result = &r;
            } else if (op == "lsq") {
                a.LQRSolve(b, x, nullptr, opNone);
                result = &x;
            } else if (op == "svds") {
                a.SVDSolve(b, x, s, 1e-10f);
                result = &x;
            } else if (op == "sqrtm") {
                out.RixSqrt(a, mtSymmetric);
            } else if (op == "ipow") {
                out.RixIntPower(a, -2);
            } else {
                return "unknown operation";
            }
        } catch (const EKorvaneException&) {
            return "";
        }
        if (!hasNaN) return "";
        return a.Info() != 0 || out.Info() != 0 || !AllFinite(*result) ? "" : "finite result reported as a success";
    });
}

}  // namespace test_rix_sweep
}  // namespace
