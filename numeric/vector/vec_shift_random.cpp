// Reversal, rotation, shifting, down- and up-sampling of vectors and ranges, and the
// seeded random fills.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "numeric/core/controller.h"
#include "numeric/core/korvane_family.h"
#include "numeric/kernels/copy_fill.h"
#include "numeric/kernels/random.h"
#include "platform/random.h"
#include "numeric/kernels/reverse.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/math/sample_conversions.h"
#include "numeric/core/utils.h"
#include "numeric/vector/vec.h"

using korvane_family::TTempVec;

namespace {

// Len elements of Src from SrcIndex as a run to read while Dst is written: Src's own
// storage, or a pooled copy of the run when Src is Dst itself (possible with the
// checks off), so that writing Dst cannot change what is still to be read.
class TSourceRun {
public:
    // The copy is made only when Src and Dst are one object, and both pointers then come from it.
    // Otherwise the run refers to Src's own storage, so Src must not be resized or released while
    // the run is in use.
    TSourceRun(const TKorvane& Src, int SrcIndex, int Len, const TKorvane& Dst) : FComplex(Src.Complex()) {
        if (&Src == &Dst) {
            FCopy.emplace(Len, FComplex);
            if (FComplex)
                kernels::Copy(Src.PCValues1D(SrcIndex), FCopy->Cplx(), Len);
            else
                kernels::Copy(Src.PValues1D(SrcIndex), FCopy->Reals(), Len);
            FReals = FCopy->Reals();
            FCplx = FCopy->Cplx();
        } else if (FComplex) {
            // Only the pointer of Src's kind is set here and the other stays null, so a reader
            // must know the kind before it picks a pointer.
            FCplx = Src.PCValues1D(SrcIndex);
        } else {
            FReals = Src.PValues1D(SrcIndex);
        }
    }
    bool Complex() const { return FComplex; }
    const TSample* Reals() const { return FReals; }
    const TCplx* Cplx() const { return FCplx; }

private:
    bool FComplex;
    std::optional<TTempVec> FCopy;
    const TSample* FReals = nullptr;
    const TCplx* FCplx = nullptr;
};

// Dst[DstIndex + k] := Src element k, k < n; a real run into complex Dst gives (x, 0).
// The two may overlap only when they are of the same kind.
void PutRun(const TSourceRun& Src, int SrcOffset, TKorvane& Dst, int DstIndex, int n) {
    // PutRotated passes n = 0 when r is 0, with an offset just past the run, so this has to be a
    // no-op.
    if (n <= 0) return;
    // Reals() can be null for a complex run, so callers must refuse complex into real first or
    // size Dst to the source's kind.
    if (!Dst.Complex())
        kernels::Move(Src.Reals() + SrcOffset, Dst.PValues1D(DstIndex), n);
    else if (Src.Complex())
        kernels::Move(Src.Cplx() + SrcOffset, Dst.PCValues1D(DstIndex), n);
    else
        kernels::RealToCplx(Src.Reals() + SrcOffset, nullptr, Dst.PCValues1D(DstIndex), n);
}

// Dst[DstIndex .. + Len) := Src's run rotated by r (0 <= r < Len) toward higher indices.
void PutRotated(const TSourceRun& Src, TKorvane& Dst, int DstIndex, int Len, int r) {
    // The last r elements wrap round to the front, then the rest follows. With Len = 5 and r = 2,
    // a b c d e gives d e first and a b c from DstIndex + 2, so d e a b c. Dst is written between
    // the two reads, which is why an in-place rotation must read from a copy.
    PutRun(Src, Len - r, Dst, DstIndex, r);
    PutRun(Src, 0, Dst, DstIndex + r, Len - r);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Reversal

TDenseKorvane& TDenseKorvane::Reverse(const TKorvane& Vec, int VecIndex, int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (!FComplex && Vec.Complex()) throw EKorvaneInvalidArgument("not Complex and Vec.Complex");
    if (Len <= 0) return *this;
    // One range onto itself goes to the in-place flip and needs no copy. If only the starts
    // differ, the ranges may overlap, and src below then reads from a copy of the run.
    if (&Vec == this && VecIndex == Index) return Reverse(Index, Len);
    const TSourceRun src(Vec, VecIndex, Len, *this);
    if (!FComplex)
        kernels::Flip(src.Reals(), PValues1D(Index), Len);
    else if (src.Complex())
        kernels::Flip(src.Cplx(), PCValues1D(Index), Len);
    else
        kernels::Flip(src.Reals(), PCValues1D(Index), Len);
    return *this;
}

TDenseKorvane& TDenseKorvane::Reverse(int Index, int Len) {
    ValidateParams(Index, Len);
    if (Len <= 0) return *this;
    if (FComplex)
        kernels::Flip(PCValues1D(Index), Len);
    else
        kernels::Flip(PValues1D(Index), Len);
    return *this;
}

TVec& TVec::Reverse() {
    if (FLength > 0) {
        if (FComplex)
            kernels::Flip(CValues(), FLength);
        else
            kernels::Flip(Values(), FLength);
    }
    return *this;
}

TVec& TVec::Reverse(const TKorvane& Vec) {
    if (&Vec == this) throw EKorvaneInvalidArgument("Self = Vec");
    // Sizing gives Self the length and kind of Vec, so one FComplex test picks the kernel for both
    // sides. A sub-range Self of another shape makes Size raise an error before any value is
    // written.
    Size(Vec);
    if (FLength == 0) return *this;
    if (FComplex)
        kernels::Flip(Vec.CValues(), CValues(), FLength);
    else
        kernels::Flip(Vec.Values(), Values(), FLength);
    return *this;
}

// ---------------------------------------------------------------------------------
// Rotation

TDenseKorvane& TDenseKorvane::Rotate(int Offset, int Index, int Len) {
    ValidateParams(Index, Len);
    if (Len <= 0) return *this;
    const int r = RotationOf(Offset, Len);
    if (r == 0) return *this;
    const TSourceRun src(*this, Index, Len, *this);  // a copy of the range
    PutRotated(src, *this, Index, Len, r);
    return *this;
}

TDenseKorvane& TDenseKorvane::Rotate(const TKorvane& Vec, int Offset, int VecIndex, int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (Len <= 0) return *this;
    const int r = RotationOf(Offset, Len);
    if (!FComplex && Vec.Complex())
        throw EKorvaneInvalidArgument("TDenseKorvane.Rotate: Vec is Complex, but Self is not complex");
    const TSourceRun src(Vec, VecIndex, Len, *this);
    // There is no shortcut for r = 0 here: the values still have to get from Vec to Self, and
    // PutRotated then does one straight copy of Len elements.
    PutRotated(src, *this, Index, Len, r);
    return *this;
}

TVec& TVec::Rotate(int Offset) {
    const int n = FLength;
    if (n == 0 || Offset == 0) return *this;
    // Turns the offset into a move toward higher indices. With n = 5, Offset = -7 gives 7 % 5 = 2
    // and then 5 - 2 = 3, the same as two places toward lower indices. The 64-bit widening keeps
    // the absolute value of the smallest int in range.
    int64_t r = std::llabs(int64_t(Offset)) % n;
    if (Offset < 0) r = n - r;
    // A rotation by n (a negative multiple of n) leaves the values as they are.
    if (r == 0 || r == n) return *this;
    const TSourceRun src(*this, 0, n, *this);
    PutRotated(src, *this, 0, n, static_cast<int>(r));
    return *this;
}

TVec& TVec::Rotate(const TKorvane& Src, int Offset) {
    if (&Src == this) {
        if (FConditionCheck) throw EKorvaneInvalidArgument("Rotate: Self = Src");
        return Rotate(Offset);
    }
    Size(Src);
    if (FLength == 0) return *this;
    const TSourceRun src(Src, 0, FLength, *this);
    PutRotated(src, *this, 0, FLength, RotationOf(Offset, FLength));
    return *this;
}

// ---------------------------------------------------------------------------------
// Shifting

TDenseKorvane& TDenseKorvane::Shift(int Offset, int Index, int Len) {
    ValidateParams(Index, Len);
    // Elements that would leave the range are dropped, and the places nothing moves into keep
    // their old values. With Index = 0, Len = 5 and Offset = 2, elements 0 .. 2 go to 2 .. 4 while
    // 0 and 1 stay as they were; an Offset of -2 takes 2 .. 4 to 0 .. 2.
    const int64_t count = int64_t(Len) - std::llabs(int64_t(Offset));
    if (Offset == 0 || count <= 0) return *this;
    const int n = static_cast<int>(count);
    // Negating Offset cannot overflow here, because the count test above has already returned
    // unless its absolute value is below Len.
    const int from = Offset > 0 ? Index : Index - Offset;
    const int to = Offset > 0 ? Index + Offset : Index;
    if (FComplex)
        kernels::Move(PCValues1D(from), PCValues1D(to), n);
    else
        kernels::Move(PValues1D(from), PValues1D(to), n);
    return *this;
}

TDenseKorvane& TDenseKorvane::Shift(const TKorvane& Vec, int Offset, int VecIndex, int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (!FComplex && Vec.Complex())
        throw EKorvaneInvalidArgument("TDenseKorvane.Shift: Vec is Complex, but Self is not complex");
    // Unlike the in-place form, Offset = 0 goes on and copies the whole range. Places that nothing
    // moves into keep Self's values, not Vec's; TVec::Shift copies the source's values there
    // before it calls this.
    const int64_t count = int64_t(Len) - std::llabs(int64_t(Offset));
    if (count <= 0) return *this;
    const int n = static_cast<int>(count);
    const int from = Offset >= 0 ? VecIndex : VecIndex - Offset;
    const int to = Offset >= 0 ? Index + Offset : Index;
    // Vec = Self (checks off) has the same kind, and the move handles the overlap.
    if (!FComplex)
        kernels::Move(Vec.PValues1D(from), PValues1D(to), n);
    else if (Vec.Complex())
        kernels::Move(Vec.PCValues1D(from), PCValues1D(to), n);
    else
        kernels::RealToCplx(Vec.PValues1D(from), nullptr, PCValues1D(to), n);
    return *this;
}

// ---------------------------------------------------------------------------------
// Down- and up-sampling

TVec& TVec::DownSample(const TKorvane& Src, int Factor, int Phase) {
    if (Phase >= Factor) throw EKorvaneInvalidArgument("Phase >= Factor");
    if (&Src == this) throw EKorvaneInvalidArgument("Self = Src");
    if (Factor <= 0) throw EKorvaneInvalidArgument("Factor < 1");
    if (Phase < 0) throw EKorvaneInvalidArgument("Phase < 0");
    if (Factor == 1) {
        Copy(Src);
        return *this;
    }
    // Counts the indices Phase, Phase + Factor and so on that lie below the source length. Length
    // 10, Factor 3 and Phase 1 give 11 / 3 = 3, for indices 1, 4 and 7. An empty source or a Phase
    // past its end gives 0.
    const int n = static_cast<int>((int64_t(Src.Length()) + Factor - Phase - 1) / Factor);
    Size(n, Src.Complex());
    if (n == 0) return *this;
    if (FComplex)
        kernels::SampleDown(Src.CValues(), CValues(), n, Factor, Phase);
    else
        kernels::SampleDown(Src.Values(), Values(), n, Factor, Phase);
    return *this;
}

TVec& TVec::UpSample(const TKorvane& Src, int Factor, int Phase) {
    if (FConditionCheck) {
        if (&Src == this) throw EKorvaneInvalidArgument("Self = Src");
        if (Phase >= Factor) throw EKorvaneInvalidArgument("Phase >= Factor");
        if (Factor < 1) throw EKorvaneInvalidArgument("Factor < 1");
        if (Phase < 0) throw EKorvaneInvalidArgument("Phase < 0");
    }
    const int srcLen = Src.Length();
    // The product is formed in 64 bits so that the limit test sees the true length: 100000
    // elements with Factor 50000 give 5000000000 and an error, not a wrapped int. Complex data
    // meets a tighter limit in Size, which counts two reals per element.
    const int64_t n = int64_t(Factor) * srcLen;
    if (n > INT_MAX) throw EKorvaneInvalidArgument("TVec.UpSample: " + IppStatusToStr(kernels::StsSizeErr));
    // Src = Self (checks off): the values are read from a copy, since sizing moves them.
    const TSourceRun src(Src, 0, srcLen, *this);
    Size(static_cast<int>(n), Src.Complex());
    if (FLength == 0) return *this;
    int written = 0, phase = Phase;
    const int status = FComplex ? kernels::SampleUp(src.Cplx(), srcLen, CValues(), &written, Factor, &phase)
                                : kernels::SampleUp(src.Reals(), srcLen, Values(), &written, Factor, &phase);
    // A phase the kernel refuses (checks off) leaves no stale values behind.
    if (status < 0) SetZero();
    return *this;
}

// ---------------------------------------------------------------------------------
// Random values

namespace {

// Stored values of Self: both parts of complex elements are drawn.
int StoredCount(const TKorvane& Self) { return Self.Complex() ? 2 * Self.Length() : Self.Length(); }

// The automatic seeds: the runtime generator's integers in 0 .. 2147483646.
uint32_t AutomaticSeed() { return static_cast<uint32_t>(Random(2147483647)); }

}  // namespace

TKorvane& TKorvane::RandGauss(uint32_t Seed, double AMean, double AStdDev) {
    if (FLength == 0) return *this;
    if (Seed == 0) throw EKorvaneException("Seed = 0");
    FGISeed = Seed;
    // Values() views complex elements as consecutive reals, which is why the count is doubled.
    // FGISeed is passed by address and holds the state the kernel leaves; the uniform fills keep
    // theirs in FRISeed.
    kernels::RandGauss(Values(), StoredCount(*this), AMean, AStdDev, &FGISeed);
    return *this;
}

TKorvane& TKorvane::RandGauss(double AMean, double AStdDev) {
    if (FLength == 0) return *this;
    FGISeed = AutomaticSeed();
    kernels::RandGauss(Values(), StoredCount(*this), AMean, AStdDev, &FGISeed);
    return *this;
}

TKorvane& TKorvane::RandGauss() { return RandGauss(0.0, 1.0); }

TKorvane& TKorvane::RandUniform(uint32_t Seed, double aLow, double aHigh) {
    if (FLength == 0) return *this;
    if (Seed == 0) throw EKorvaneException("Seed = 0");
    FRISeed = Seed;
    kernels::RandUniform(Values(), StoredCount(*this), aLow, aHigh, &FRISeed);
    return *this;
}

TKorvane& TKorvane::RandUniform(double aLow, double aHigh) {
    // Returning before the seed is drawn means an empty Self takes no number from the runtime
    // generator, so later automatic seeds do not change.
    if (FLength == 0) return *this;
    FRISeed = AutomaticSeed();
    kernels::RandUniform(Values(), StoredCount(*this), aLow, aHigh, &FRISeed);
    return *this;
}

TKorvane& TKorvane::RandUniform() { return RandUniform(-1.0, 1.0); }
