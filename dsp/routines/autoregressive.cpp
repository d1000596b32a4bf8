/*
 * Solves Toeplitz systems and fits autoregressive polynomials to data. The public functions check
 * their arguments, then pick real or complex arithmetic from the data. Levinson turns an
 * autocorrelation into a Toeplitz system for the shared recursion, and Burg works on prediction
 * errors directly; both compute in double and narrow to TSample only when storing. The two
 * covariance methods build matrices of lagged samples and leave the solving to TRix, raising an
 * error when it reports failure. Coefficients follow one sign rule: the error is the sample plus
 * the weighted past samples.
 */
#include "dsp/routines/autoregressive.h"

#include <complex>
#include <string>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/matrix/rix.h"

namespace {

using C = std::complex<double>;

// These overloads let one template serve both arithmetics. Norm is the squared magnitude, so 3+4i
// gives 25, not 5.
double Conj(double x) { return x; }
C Conj(const C& z) { return std::conj(z); }
double Norm(double x) { return x * x; }
double Norm(const C& z) { return std::norm(z); }

// The recursion in double (or complex double) arithmetic, on 0-based arrays; c1 and c2
// are the work arrays indexed from 1 (M + 1 elements) and keep what the recursion leaves
// in them.
template <class T>
void SolveToeplitz(const std::vector<T>& A1, const std::vector<T>& A2, const std::vector<T>& B, std::vector<T>& X,
                   int M, std::vector<T>& c1, std::vector<T>& c2) {
    if (M <= 0) return;
    // 1-based views of the description.
    auto a1 = [&](int i) -> const T& { return A1[i - 1]; };
    auto a2 = [&](int i) -> const T& { return A2[i - 1]; };
    X.assign(static_cast<size_t>(M), T(0));
    auto x = [&](int i) -> T& { return X[i - 1]; };
    T r1 = a1(1), r2 = 0, r3, r5, r6;
    x(1) = B[0] / r1;
    // Each pass extends the solution of order n-1 to order n. r1 is the current pivot, and c1 and
    // c2 hold the vectors that T maps onto the first and last unit vectors, up to scale, with
    // their unit elements left implicit. For first row 2, 1, first column 2, 1 and B = 3, 3, x
    // starts at 1.5; the pass gives r3 = -0.5 and r1 = 1.5, then x = 1, 1.
    for (int n = 2; n <= M; ++n) {
        r5 = a2(n - 1);
        r6 = a1(n);
        if (n > 2) {
            // r2 of the previous pass is stored only now, when the sums below need it, so the r2
            // of the last pass never reaches c1.
            c1[n - 1] = r2;
            for (int i = 1; i <= n - 2; ++i) {
                r5 += a2(i) * c1[n - i];
                r6 += a1(i + 1) * c2[i];
            }
        }
        r2 = -r5 / r1;
        r3 = -r6 / r1;
        r1 = r1 + r5 * r3;
        if (n > 2) {
            // Both vectors are updated in place from each other's old values. r6 carries the old
            // c2[i-1], which the previous turn has already overwritten, and r5 saves c2[i] for the
            // next turn.
            r6 = c2[1];
            c2[n - 1] = 0;
            for (int i = 2; i <= n - 1; ++i) {
                r5 = c2[i];
                c2[i] = c1[i] * r3 + r6;
                c1[i] = c1[i] + r6 * r2;
                r6 = r5;
            }
        }
        c2[1] = r3;
        r5 = 0;
        // r5 is what the shorter solution already gives in row n. The remainder, divided by the
        // pivot, is the new unknown, and adding that multiple of c2 to the others keeps the
        // earlier rows satisfied.
        for (int i = 1; i <= n - 1; ++i) r5 += a2(i) * x(n - i);
        r6 = (B[n - 1] - r5) / r1;
        for (int i = 1; i <= n - 1; ++i) x(i) += c2[i] * r6;
        x(n) = r6;
    }
}

// A count of zero or less gives an empty vector and leaves p unread. Real samples widened to
// complex get a zero imaginary part.
template <class T, class S>
std::vector<T> Widened(const S* p, int n) {
    std::vector<T> v(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        if constexpr (std::is_same_v<S, TCplx>)
            v[i] = C(p[i].Re, p[i].Im);
        else
            v[i] = p[i];
    }
    return v;
}

// p[0 .. n-1] widened into elements 1 .. n.
template <class T, class S>
std::vector<T> OneBased(const S* p, int n) {
    std::vector<T> v = Widened<T>(p, n);
    v.insert(v.begin(), T(0));
    return v;
}

TCplx Narrowed(const C& z) { return TCplx(static_cast<TSample>(z.real()), static_cast<TSample>(z.imag())); }

// The samples of X widened to T.
template <class T>
std::vector<T> Samples(const TVec& X) {
    if constexpr (std::is_same_v<T, C>)
        return X.Complex() ? Widened<C>(X.CValues(), X.Length()) : Widened<C>(X.Values(), X.Length());
    else
        return Widened<double>(X.Values(), X.Length());
}

// V must already be sized and have the complexity of T, because the value is written straight into
// its real or complex storage.
template <class T>
void StoreInto(TVec& V, int i, const T& v) {
    if constexpr (std::is_same_v<T, C>)
        V.CValues()[i] = Narrowed(v);
    else
        V.Values()[i] = static_cast<TSample>(v);
}

template <class T>
void LevinsonOf(const TVec& R, TVec& A) {
    const int n = R.Length();
    const std::vector<T> r = Samples<T>(R);
    const int q = n - 1;
    std::vector<T> a1(static_cast<size_t>(q)), a2(static_cast<size_t>(q)), b(static_cast<size_t>(q)), x;
    for (int i = 0; i < q; ++i) {
        // The matrix element in row i, column k is R[i-k], so the first row holds conjugates and
        // the first column holds R itself. R = 1, 0.5, 0.25 gives row 1, 0.5, below-diagonal 0.5
        // and right side -0.5, -0.25, hence A = 1, -0.5, 0.
        a1[i] = i == 0 ? r[0] : Conj(r[i]);
        if (i + 1 < q) a2[i] = r[i + 1];
        b[i] = -r[i + 1];
    }
    std::vector<T> c1(static_cast<size_t>(q) + 1, T(0)), c2(static_cast<size_t>(q) + 1, T(0));
    SolveToeplitz(a1, a2, b, x, q, c1, c2);
    A.Size(n, R.Complex());
    StoreInto(A, 0, T(1));
    for (int i = 0; i < q; ++i) StoreInto(A, i + 1, x[i]);
}

template <class T>
void BurgOf(const TVec& X, int Order, TVec& A, TVec& K, double& Err) {
    const int n = X.Length();
    std::vector<T> f = Samples<T>(X), b = f;
    std::vector<T> a(static_cast<size_t>(Order) + 1, T(0)), k(static_cast<size_t>(Order), T(0));
    a[0] = 1;
    double e = 0;
    for (const T& v : f) e += Norm(v);
    e /= n;
    for (int i = 0; i < Order; ++i) {
        // Each stage shortens the error sequences by one. Burg's length check keeps at least Order
        // terms in the last stage.
        const size_t m = f.size() - 1;
        T num = 0;
        double den = 0;
        for (size_t j = 0; j < m; ++j) {
            num += f[j + 1] * Conj(b[j]);
            den += Norm(f[j + 1]) + Norm(b[j]);
        }
        // This k minimizes the summed power of the new forward and backward errors. For X = 1, 0.5
        // and order 1, num is 0.5 and den 1.25, so k = -0.8, A = 1, -0.8, and the power falls from
        // 0.625 to 0.225.
        const T ki = -2.0 * num / den;
        k[i] = ki;
        std::vector<T> nf(m), nb(m);
        for (size_t j = 0; j < m; ++j) {
            nf[j] = f[j + 1] + ki * b[j];
            nb[j] = b[j] + Conj(ki) * f[j + 1];
        }
        f.swap(nf);
        b.swap(nb);
        // The update pairs coefficients from both ends, so it reads a copy; in place, the second
        // half would use values already changed. At j = i + 1 the old value is 0 and its partner
        // is 1, which makes the new coefficient k itself.
        const std::vector<T> old = a;
        for (int j = 1; j <= i + 1; ++j) a[j] = old[j] + ki * Conj(old[i + 1 - j]);
        e *= 1 - Norm(ki);
    }
    A.Size(Order + 1, X.Complex());
    for (int j = 0; j <= Order; ++j) StoreInto(A, j, a[j]);
    K.Size(Order, X.Complex());
    for (int j = 0; j < Order; ++j) StoreInto(K, j, k[j]);
    Err = e;
}

// Prefers the matrix's own error text and falls back to the bare Info number when that text is
// empty.
void RaiseOnFailure(const TRix& M) {
    if (M.Info() != 0) RaiseKorvaneError(M.RixError().empty() ? "Info = " + std::to_string(M.Info()) : M.RixError());
}

}  // namespace

void ToeplitzSolve(const TSample* A1, const TSample* A2, const TSample* B, TSample* X, TSample* C1, TSample* C2,
                   int M) {
    if (M <= 0) return;
    // The work arrays are copied in although they are outputs: elements the recursion does not
    // write are then handed back with the caller's values.
    std::vector<double> x, c1 = OneBased<double>(C1, M), c2 = OneBased<double>(C2, M);
    SolveToeplitz(Widened<double>(A1, M), Widened<double>(A2, M - 1), Widened<double>(B, M), x, M, c1, c2);
    for (int i = 0; i < M; ++i) {
        X[i] = static_cast<TSample>(x[i]);
        C1[i] = static_cast<TSample>(c1[i + 1]);
        C2[i] = static_cast<TSample>(c2[i + 1]);
    }
}

void ToeplitzSolveCplx(const TCplx* A1, const TCplx* A2, const TCplx* B, TCplx* X, TCplx* C1, TCplx* C2, int M) {
    if (M <= 0) return;
    std::vector<C> x, c1 = OneBased<C>(C1, M), c2 = OneBased<C>(C2, M);
    SolveToeplitz(Widened<C>(A1, M), Widened<C>(A2, M - 1), Widened<C>(B, M), x, M, c1, c2);
    for (int i = 0; i < M; ++i) {
        X[i] = Narrowed(x[i]);
        C1[i] = Narrowed(c1[i + 1]);
        C2[i] = Narrowed(c2[i + 1]);
    }
}

void Levinson(const TVec& R, TVec& A) {
    if (R.Length() <= 1) return;
    A.Size(R.Length(), R.Complex());
    if (R.Complex()) {
        // The diagonal of a Hermitian matrix equals its own conjugate. The test is exact, so even
        // a tiny imaginary rounding residue is refused.
        if (R.CValues()[0].Im != 0) RaiseKorvaneError("Levinson: R[0] must be real");
        LevinsonOf<C>(R, A);
    } else {
        LevinsonOf<double>(R, A);
    }
}

void Burg(const TVec& X, int Order, TVec& A, TVec& K, double& Err) {
    // 2LL doubles Order in 64 bits, since an int product could overflow for a huge order and slip
    // past the test.
    if (Order < 0 || X.Length() < 2LL * Order) throw Exception("Burg: Order*2 > c.Length");
    // Order 0 with no data passes the test above but would divide by a zero length.
    if (X.Length() == 0) throw Exception("Burg: Order*2 > c.Length");
    if (X.Complex())
        BurgOf<C>(X, Order, A, K, Err);
    else
        BurgOf<double>(X, Order, A, K, Err);
}

void ArCovariance(const TVec& X, int Order, TVec& A, double& Err) {
    const int n = X.Length(), p = Order;
    if (p < 0 || n < 2LL * p || n == 0) throw Exception("x.Length < 2*Order");
    const bool complex = X.Complex();
    A.Size(p + 1, complex);
    A.SetZero();
    A.Complex() ? (void)(A.CValues()[0] = TCplx(1, 0)) : (void)(A.Values()[0] = 1);
    TRix* m = nullptr;
    TVec *d = nullptr, *a = nullptr;
    CreateIt(m);
    CreateIt(d, a);
    TFreeItGuard guardM(m);
    TFreeItGuard guardV(d, a);
    d->Size(n - p, complex);
    d->Copy(X, p, 0, n - p);
    const C dd = complex ? C(d->DotProdc(*d, true).Re, 0) : C(d->DotProd(*d), 0);
    // With no past samples to fit there is no matrix to solve, and the error is the mean power of
    // the data.
    if (p == 0) {
        Err = dd.real() / n;
        return;
    }
    // Row r predicts X[p+r] from the p samples before it, nearest first. With n = 5 and p = 2 the
    // first row is X[1], X[0] for target X[2], and the last is X[3], X[2] for X[4].
    m->Size(n - p, p, complex);
    for (int r = 0; r < n - p; ++r)
        for (int c = 0; c < p; ++c) {
            if (complex)
                m->CValues(r, c) = X.CValues()[p + r - c - 1];
            else
                m->Values(r, c) = X.Values()[p + r - c - 1];
        }
    m->LQRSolve(*d, *a, nullptr, opNone);
    RaiseOnFailure(*m);
    // The solver fits M·a to d, while the polynomial needs d + M·a to be the error, so the sign is
    // turned before a goes in behind the leading 1.
    a->Mul(TSample(-1));
    A.Copy(*a, 0, 1, p);
    // Err = (d·d + (dᴴ·M)·a)/(N - p): the residual power of the least-squares fit.
    TVec* dm = nullptr;
    // The short form holds because a least-squares residual is orthogonal to the columns of M; it
    // would be wrong for any other a.
    CreateIt(dm);
    TFreeItGuard guardDm(dm);
    if (complex) {
        TVec* dc = nullptr;
        CreateIt(dc);
        TFreeItGuard guardDc(dc);
        dc->Conj(*d);
        dm->TensorProd(*dc, *m, mtGeneral, opNone);
        Err = (dd + C(dm->DotProdc(*a).Re, dm->DotProdc(*a).Im)).real() / (n - p);
    } else {
        dm->TensorProd(*d, *m, mtGeneral, opNone);
        Err = (dd.real() + dm->DotProd(*a)) / (n - p);
    }
}

void ArModifiedCovariance(const TVec& X, int Order, TVec& A, double& Err) {
    const int n = X.Length(), p = Order;
    // Forward and backward errors give 2(n-p) equations for p unknowns, hence n >= 1.5p: order 4
    // needs 6 samples. The last test catches empty data at order 0.
    if (p < 0 || n < 1.5 * p || n <= p) throw Exception("Order*3/2 > x.Length");
    const bool complex = X.Complex();
    A.Size(p + 1, complex);
    A.SetZero();
    complex ? (void)(A.CValues()[0] = TCplx(1, 0)) : (void)(A.Values()[0] = 1);
    TRix *data = nullptr, *g = nullptr, *r = nullptr;
    CreateIt(data, g, r);
    TFreeItGuard guardRix(data, g, r);
    // Unlike in ArCovariance, column 0 holds the predicted sample itself, so one product g
    // supplies matrix, right side and error power.
    data->Size(n - p, p + 1, complex);
    for (int row = 0; row < n - p; ++row)
        for (int c = 0; c <= p; ++c) {
            if (complex)
                data->CValues(row, c) = X.CValues()[p + row - c];
            else
                data->Values(row, c) = X.Values()[p + row - c];
        }
    g->Mul(*data, *data, complex ? opHerm : opTran, opNone);
    auto G = [&](int i, int j) { return complex ? C(g->CValues(i, j).Re, g->CValues(i, j).Im) : C(g->Values(i, j), 0); };
    double err = (G(0, 0) + G(p, p)).real();
    if (p > 0) {
        TVec *rhs = nullptr, *a = nullptr;
        CreateIt(rhs, a);
        TFreeItGuard guardVec(rhs, a);
        r->Size(p, p, complex);
        rhs->Size(p, complex);
        for (int i = 1; i <= p; ++i) {
            for (int j = 1; j <= p; ++j) {
                const C v = G(i, j) + G(p - i, p - j);
                if (complex)
                    r->CValues(i - 1, j - 1) = Narrowed(v);
                else
                    r->Values(i - 1, j - 1) = static_cast<TSample>(v.real());
            }
            const C v = -(G(i, 0) + G(p - i, p));
            if (complex)
                rhs->CValues()[i - 1] = Narrowed(v);
            else
                rhs->Values()[i - 1] = static_cast<TSample>(v.real());
        }
        r->SetRefineSolution(true);
        r->LUSolve(*rhs, *a, mtSymmetric, opNone);
        RaiseOnFailure(*r);
        A.Copy(*a, 0, 1, p);
        for (int k = 1; k <= p; ++k) {
            const C ak = complex ? C(a->CValues()[k - 1].Re, a->CValues()[k - 1].Im) : C(a->Values()[k - 1], 0);
            err += (ak * (G(0, k) + G(p, p - k))).real();
        }
    }
    // Averages over n-p forward and n-p backward errors. At order 0 both sums are the same, and
    // this gives the mean power.
    Err = err / (2.0 * (n - p));
}
