// Type detection: triangle, symmetry, Hermitian symmetry and positive definiteness of a
// square matrix. Every comparison is exact; complex elements compare with the numeric
// core's equality, in which NaN equals NaN.
#include "numeric/matrix/rix_type_detection.h"

#include <algorithm>
#include <type_traits>

#include "numeric/kernels/lapack/lapack.h"
#include "numeric/matrix/detail/factor_by_type.h"
#include "numeric/matrix/lapack_data.h"

namespace {

using factor_by_type::UploOf;

struct TStructure {
    bool Triangle = false;
    TTriangleForm Form = tfUpper;
    bool Symmetric = false;
    bool Hermitian = false;
};

inline bool IsZero(TSample x) { return x == 0; }
inline bool IsZero(const TCplx& z) { return z == CZero; }
inline bool SameValue(TSample a, TSample b) { return a == b; }
inline bool SameValue(const TCplx& a, const TCplx& b) { return a == b; }

template <class T>
TStructure Examine(const T* a, int n) {
    auto strictlyUpperZero = [&] {
        for (int r = 0; r < n; ++r)
            for (int c = r + 1; c < n; ++c)
                if (!IsZero(a[size_t(r) * n + c])) return false;
        return true;
    };
    auto strictlyLowerZero = [&] {
        for (int r = 1; r < n; ++r)
            for (int c = 0; c < r; ++c)
                if (!IsZero(a[size_t(r) * n + c])) return false;
        return true;
    };
    TStructure s;
    if (strictlyUpperZero()) {
        s.Triangle = true;
        s.Form = tfLower;
    } else {
        s.Form = tfUpper;
        s.Triangle = strictlyLowerZero();
    }
    s.Symmetric = true;
    for (int r = 0; r < n && s.Symmetric; ++r)
        for (int c = r + 1; c < n; ++c)
            if (!SameValue(a[size_t(r) * n + c], a[size_t(c) * n + r])) {
                s.Symmetric = false;
                break;
            }
    if constexpr (std::is_same_v<T, TCplx>) {
        s.Hermitian = true;
        for (int r = 0; r < n && s.Hermitian; ++r)
            for (int c = r + 1; c < n; ++c) {
                const TCplx& mirror = a[size_t(c) * n + r];
                if (!(a[size_t(r) * n + c] == TCplx(mirror.Re, -mirror.Im))) {
                    s.Hermitian = false;
                    break;
                }
            }
    }
    return s;
}

TStructure Examine(const TRix& A) {
    return A.Complex() ? Examine(A.CValues(), A.Rows()) : Examine(A.Values(), A.Rows());
}

TRixType Classify(const TStructure& s, bool Complex, bool PositiveDefinite) {
    const TRixType candidate = s.Triangle ? mtTriangle : mtGeneral;
    if (!Complex) {
        if (s.Symmetric) return PositiveDefinite ? mtSymmPosDef : mtSymmetric;
        return candidate;
    }
    TRixType result = candidate;
    if (s.Symmetric) result = mtSymmetric;
    if (s.Hermitian) result = mtHermitian;
    if (s.Symmetric && PositiveDefinite) result = mtSymmPosDef;
    if (s.Hermitian && PositiveDefinite) result = mtHermPosDef;
    return result;
}

}  // namespace

TRixType DetectOperandType(const TRix& A) {
    // The products take their operands as const references to objects their callers own
    // and may change; the detection changes only the operand's TriangleForm.
    return const_cast<TRix&>(A).DetectRixType(false);
}

TRixType TRix::DetectRixType(bool CheckPosDef) {
    if (!FQuadratic) return mtGeneral;
    const TStructure s = Examine(*this);
    FTriangleForm = s.Form;
    bool positiveDefinite = false;
    if (CheckPosDef && (s.Symmetric || s.Hermitian)) {
        const int n = FRows;
        if (FComplex) {
            // No complex Cholesky factorisation on this platform: the entry point raises
            // (also for an empty matrix).
            int info = 0;
            kernels::zpotrf(UploOf(FTriangleForm), n, CValues(), std::max(n, 1), info);
        } else {
            // The factorisation works on a copy; Self stays as it is. An empty matrix
            // factorises at once and counts as positive definite.
            TLapackWork<double> copy(std::max<size_t>(size_t(n) * n, 1));
            const TSample* a = Values();
            for (size_t i = 0; i < size_t(n) * n; ++i) copy.Data()[i] = a[i];
            int info = 0;
            kernels::dpotrf(UploOf(FTriangleForm), n, copy.Data(), std::max(n, 1), info);
            finfo = info;
            positiveDefinite = finfo <= 0;
            finfo = 0;
        }
    }
    return Classify(s, FComplex, positiveDefinite);
}
