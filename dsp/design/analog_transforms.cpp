/*
 * Maps an analog lowpass prototype to other bands, or to the z-plane, by substituting for s in its
 * transfer function. The root versions move the zeros and poles, add the zeros that the
 * substitution brings in from infinity, and correct the gain. The state-space versions reach the
 * same response with matrix operations and need no completion of zeros. Since arguments are
 * overwritten in place, the order of steps matters: values needed later are read or copied before
 * their source is replaced.
 */
#include "dsp/design/analog_transforms.h"

#include <cmath>

#include "dsp/design/detail/root_lists.h"
#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/exceptions.h"

using namespace design_detail;

namespace {

// The differences 0 - r carry one minus sign per root, which an odd count leaves over: for -1, -2,
// -3 they multiply to 6, and the factor -1 gives the true product -6.
TComplex ProductOf(const TRootList& Roots) { return ProductOfDifferences(TComplex(0, 0), Roots) * (Roots.size() % 2 ? -1.0 : 1.0); }

// n real zeros at x.
void RealRoots(TVec& V, int n, TSample x) {
    V.Size(n, false);
    for (int i = 0; i < n; ++i) V.Values()[i] = x;
}

// The two band images q·(1 ± √(1 - (Wo/q)²)) of every value, at positions i and n + i.
TRootList BandImages(const TRootList& Roots, TSample Bw, TSample Wo, bool Bandstop) {
    const size_t n = Roots.size();
    TRootList images(2 * n);
    for (size_t i = 0; i < n; ++i) {
        // Both images solve s² - 2q·s + Wo² = 0. For the bandpass with root -1, Bw = 10 and Wo =
        // 3, q is -5 and the square root 0.8, giving -9 and -1: their sum is 2q = -10 and their
        // product Wo² = 9.
        const TComplex q = Bandstop ? (Bw / 2.0) / Roots[i] : (Bw / 2.0) * Roots[i];
        const TComplex r = std::sqrt(1.0 - (double(Wo) / q) * (double(Wo) / q));
        images[i] = q * (1.0 + r);
        images[n + i] = q * (1.0 - r);
    }
    return images;
}

void InvertOrRaise(TRix& M) {
    M.Inv();
    // A singular matrix shows only in Info, so it is tested before the result is used.
    if (M.Info() != 0) RaiseKorvaneError(M.RixError());
}

// X := M \ B.
void SolveOrRaise(TRix& M, const TVec& B, TVec& X, TRixOperation Operation) {
    M.LUSolve(B, X, mtGeneral, Operation);
    if (M.Info() != 0) RaiseKorvaneError(M.RixError());
}

TSample Dot(const TVec& a, const TVec& b) {
    // Summed in double and rounded once at the end; a's length sets the range, so b must be at
    // least as long.
    double s = 0;
    for (int i = 0; i < a.Length(); ++i) s += double(a.Values()[i]) * b.Values()[i];
    return static_cast<TSample>(s);
}

// The inverse of A, A⁻¹·B and C·A⁻¹ of the highpass and bandstop forms; D := D - C·A⁻¹·B.
void InvertSystem(const TRix& A, const TVec& B, const TVec& C, TRix& Inverse, TVec& InvB, TVec& CInv, TSample& D) {
    TRix* work = nullptr;
    CreateIt(work);
    TFreeItGuard guard(work);
    work->Copy(A);
    SolveOrRaise(*work, B, InvB, opNone);
    Inverse.Copy(A);
    InvertOrRaise(Inverse);
    CInv.TensorProd(C, Inverse, mtGeneral, opNone);
    // D changes last, so a singular A raises while the caller's A, B, C and D are still untouched.
    D = static_cast<TSample>(D - Dot(CInv, B));
}

// A := [[a·M, b·I], [c·I, 0]] of twice M's order.
void BandMatrix(TRix& A, const TRix& M, TSample a, TSample b, TSample c) {
    const int n = M.Rows();
    // A is resized and zeroed before M is read, so M must be a separate matrix; the callers pass a
    // copy.
    A.Size(2 * n, 2 * n);
    A.SetZero();
    for (int r = 0; r < n; ++r) {
        for (int k = 0; k < n; ++k) A(r, k) = a * M(r, k);
        A(r, n + r) = b;
        A(n + r, r) = c;
    }
}

// V := (s·Src, 0, ..., 0) of twice Src's length.
void BandVector(TVec& V, const TVec& Src, TSample s) {
    const int n = Src.Length();
    // As with BandMatrix, Src must not be V itself.
    V.Size(2 * n);
    V.SetZero();
    for (int i = 0; i < n; ++i) V.Values()[i] = s * Src.Values()[i];
}

}  // namespace

void ZpkLpToLp(TVec& Z, TVec& P, TSample& K, TSample Wo) {
    TRootList z = ReadRoots(Z), p = ReadRoots(P);
    for (TComplex& x : z) x *= double(Wo);
    for (TComplex& x : p) x *= double(Wo);
    // Scaling the roots by Wo multiplies the response by Wo per zero and divides it by Wo per
    // pole. With two poles, no zeros and Wo = 10, K grows by 100 to make up for it.
    K = static_cast<TSample>(K * std::pow(double(Wo), double(p.size()) - double(z.size())));
    WriteRoots(z, Z);
    WriteRoots(p, P);
}

void ZpkLpToHp(TVec& Z, TVec& P, TSample& K, TSample Wo) {
    TRootList z = ReadRoots(Z), p = ReadRoots(P);
    for (TComplex& x : z) x = double(Wo) / x;
    for (TComplex& x : p) x = double(Wo) / x;
    const double np = double(p.size()), nz = double(z.size());
    // The roots are already mapped here, so their products contain Wo^(np - nz), which the
    // division removes. Poles -1 and -2 with Wo = 10 became -10 and -5: 50 / 100 = 0.5, the
    // prototype's gain at DC, which the highpass has at infinity.
    K = static_cast<TSample>(K * std::fabs(ProductOf(p).real() / ProductOf(z).real()) / std::pow(double(Wo), np - nz));
    WriteRoots(p, P);
    if (z.empty()) {
        RealRoots(Z, static_cast<int>(p.size()), 0);
        return;
    }
    // The prototype's missing zero lies at infinity and maps to 0: five poles and four zeros get a
    // fifth zero there.
    if (p.size() % 2) z.resize(p.size(), TComplex(0, 0));
    WriteRoots(z, Z);
}

void ZpkLpToBp(TVec& Z, TVec& P, TSample& K, TSample Bw, TSample Wo) {
    const TRootList z = ReadRoots(Z), p = BandImages(ReadRoots(P), Bw, Wo, false);
    // The prototype's pole count, taken before P is overwritten with twice as many.
    const int np = P.Length();
    int exponent = np;
    if (z.empty()) {
        RealRoots(Z, np, 0);
    } else {
        TRootList images = BandImages(z, Bw, Wo, false);
        if (np % 2) images.push_back(TComplex(0, 0));
        // One factor Bw remains per pole without a zero. Five poles and four zeros give 10 poles
        // and 8 + 1 zeros, so the exponent is 1.
        exponent = static_cast<int>(p.size()) - static_cast<int>(images.size());
        WriteRoots(images, Z);
    }
    WriteRoots(p, P);
    K = static_cast<TSample>(K * std::pow(double(Bw), exponent));
}

void ZpkLpToBs(TVec& Z, TVec& P, TSample& K, TSample Bw, TSample Wo) {
    const TRootList z = ReadRoots(Z), p = BandImages(ReadRoots(P), Bw, Wo, true);
    const int np = P.Length();
    TRootList zeros;
    if (z.empty()) {
        // Prototype zeros at infinity map to ±i·Wo, where the response must vanish. The upper ones
        // fill the first half and their conjugates the second, the layout BandImages uses.
        zeros.assign(size_t(2) * np, TComplex(0, -double(Wo)));
        for (int i = 0; i < np; ++i) zeros[i] = TComplex(0, Wo);
    } else {
        zeros = BandImages(z, Bw, Wo, true);
        // The one zero at infinity becomes a conjugate pair, so four zeros and five poles end as 8
        // + 2 zeros and 10 poles.
        if (np % 2) {
            zeros.push_back(TComplex(0, -double(Wo)));
            zeros.push_back(TComplex(0, Wo));
        }
    }
    WriteRoots(zeros, Z);
    WriteRoots(p, P);
    K = 1;
}

void ZpkBilinear(TVec& Z, TVec& P, TSample& K, bool PadZeros, TSample FS) {
    if (Z.Length() > P.Length()) throw Exception("z.Length > p.Length");
    TRootList z = ReadRoots(Z), p = ReadRoots(P);
    const double fs2 = 2.0 * FS;
    // Uses the analog roots, so it must precede the mapping. With a pole at -2 and FS = 1, K is
    // divided by 2 + 2 = 4; the pole moves to 0, and with a padded zero at -1 the gain at z = 1 is
    // 2/4, equal to the analog 1/2 at DC.
    K = static_cast<TSample>(K * (ProductOfDifferences(fs2, z) / ProductOfDifferences(fs2, p)).real());
    for (TComplex& x : z) x = (1.0 + x / fs2) / (1.0 - x / fs2);
    for (TComplex& x : p) x = (1.0 + x / fs2) / (1.0 - x / fs2);
    if (PadZeros) z.resize(p.size(), TComplex(-1, 0));
    WriteRoots(z, Z);
    WriteRoots(p, P);
}

void SsLpToLp(TRix& A, TVec& B, TVec& C, TSample Wo) {
    (void)C;
    A.Mul(Wo);
    B.Mul(Wo);
}

void SsLpToHp(TRix& A, TVec& B, TVec& C, TSample Wo, TSample& D) {
    TRix* inverse = nullptr;
    TVec *invB = nullptr, *cInv = nullptr;
    CreateIt(inverse, invB, cInv);
    TFreeItGuard guard(inverse, invB, cInv);
    // For A = -1, B = C = 1, D = 0 and Wo = 10 the steps below give A = -10, B = 10, C = -1, D =
    // 1, which is 1 - 10/(s + 10) = s/(s + 10).
    InvertSystem(A, B, C, *inverse, *invB, *cInv, D);
    A.Copy(*inverse);
    A.Mul(Wo);
    B.Copy(*invB);
    B.Mul(-Wo);
    C.Copy(*cInv);
}

void SsLpToBp(TRix& A, TVec& B, TVec& C, TSample Bw, TSample Wo) {
    TRix* m = nullptr;
    TVec* v = nullptr;
    CreateIt(m, v);
    TFreeItGuard guard(m, v);
    m->Copy(A);
    // The added states, coupled by -Wo and Wo, supply the Wo²/s term of the bandpass substitution.
    // D is not a parameter because it stays the same.
    BandMatrix(A, *m, Bw, -Wo, Wo);
    v->Copy(B);
    BandVector(B, *v, Bw);
    v->Copy(C);
    BandVector(C, *v, 1);
}

void SsLpToBs(TRix& A, TVec& B, TVec& C, TSample Bw, TSample Wo, TSample& D) {
    TRix* inverse = nullptr;
    TVec *invB = nullptr, *cInv = nullptr;
    CreateIt(inverse, invB, cInv);
    TFreeItGuard guard(inverse, invB, cInv);
    InvertSystem(A, B, C, *inverse, *invB, *cInv, D);
    // The bandstop is the bandpass form applied to the inverted system; Wo enters only through the
    // product of the two couplings, so their opposite signs do not matter.
    BandMatrix(A, *inverse, Bw, Wo, -Wo);
    BandVector(B, *invB, -Bw);
    BandVector(C, *cInv, 1);
}

void SsBilinear(TRix& A, TVec& B, TVec& C, TSample FS, TSample& D) {
    const int n = A.Rows();
    const double t = 1.0 / FS;
    TRix *t1 = nullptr, *t2 = nullptr, *work = nullptr;
    TVec *bd = nullptr, *cd = nullptr;
    CreateIt(t1, t2, work);
    CreateIt(bd, cd);
    TFreeItGuard guard(t1, t2, work);
    TFreeItGuard guardVectors(bd, cd);
    t1->Size(n, n);
    t2->Size(n, n);
    // (t/2)·A is stored in A first, so I ± A add the stored sample values.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            A(r, c) = static_cast<TSample>(t / 2 * A(r, c));
            const TSample identity = r == c ? 1 : 0;
            (*t1)(r, c) = identity + A(r, c);
            (*t2)(r, c) = identity - A(r, c);
        }
    work->Copy(*t2);
    // A becomes (I - A·t/2)⁻¹·(I + A·t/2). The factors come from a copy, and t2 stays for the two
    // vector solves.
    work->LUSolve(*t1, A, mtGeneral, opNone);
    if (work->Info() != 0) RaiseKorvaneError(work->RixError());
    SolveOrRaise(*t2, B, *bd, opNone);
    // C is a row, so C·t2⁻¹ is found by solving with the transpose.
    SolveOrRaise(*t2, C, *cd, opTran);
    // Needs the original B, so it comes before B is replaced.
    D = static_cast<TSample>(D + t / 2 * Dot(*cd, B));
    B.Copy(*bd);
    // The factor t is split evenly between B and C. With A = -2, B = 1, C = 2, D = 0 and FS = 1
    // the result is A = 0, B = 0.5, C = 1, D = 0.5, whose gain at z = 1 is 1, as in the analog
    // system at DC.
    B.Mul(static_cast<TSample>(std::sqrt(t)));
    C.Copy(*cd);
    C.Mul(static_cast<TSample>(std::sqrt(t)));
}
