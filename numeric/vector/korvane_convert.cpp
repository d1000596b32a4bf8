// Conversions between real and complex vectors and matrices: parts, power and phase
// spectra, splitting and joining, widening to complex, the unit phasor and polar form.
//
// Whole forms size their destination; range forms work on existing objects and never
// resize them. Range forms resolve Len = -1 and run the shared alias and range checks
// first, then the checks of their form.
#include "numeric/core/controller.h"
#include "numeric/kernels/complex_parts.h"
#include "numeric/kernels/vmath.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/core/korvane.h"
#include "numeric/vector/vec.h"

// ---------------------------------------------------------------------------------
// Parts, power and phase

TKorvane& TKorvane::RealPart(const TKorvane& Vec) {
    // Refused even with FConditionCheck off: Size below gives Self real storage, which would wipe
    // out the complex values still to be read if Self were the source.
    if (&Vec == this) RaiseInvalidArgument("Self = Vec");
    Size(Vec, false);
    if (FLength == 0) return *this;
    // A real source is its own real part, so it is simply moved across. ImagPart has no such
    // branch and refuses a real Vec.
    if (Vec.Complex())
        kernels::RealPart(Vec.PCValues1D(0), PValues1D(0), FLength);
    else
        kernels::Move(Vec.PValues1D(0), PValues1D(0), FLength);
    return *this;
}

// Writes the real parts of a window of Vec into a window of Self. Self keeps its size and kind, so
// it must be real beforehand, while Vec may be of either kind. ValidateParams comes first because
// it replaces Len = -1 by a real count, which the Len == 0 test and the kernels rely on.
TKorvane& TKorvane::RealPart(const TKorvane& Vec, int VecIndex, int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (FComplex) RaiseInvalidArgument("Self.Complex = True");
    if (Len == 0) return *this;
    if (Vec.Complex())
        kernels::RealPart(Vec.PCValues1D(VecIndex), PValues1D(Index), Len);
    else
        kernels::Move(Vec.PValues1D(VecIndex), PValues1D(Index), Len);
    return *this;
}

TKorvane& TKorvane::ImagPart(const TKorvane& Vec) {
    if (!Vec.Complex()) RaiseInvalidArgument("Vec.Complex = False");
    if (&Vec == this) RaiseInvalidArgument("Self = Vec");
    // Self takes Vec's shape with real elements, one per complex element. An empty Vec leaves Self
    // empty and real, and the kernel is not called.
    Size(Vec, false);
    if (FLength > 0) kernels::ImagPart(Vec.PCValues1D(0), PValues1D(0), FLength);
    return *this;
}

// Both kind tests here run whatever FConditionCheck says, because PCValues1D and PValues1D below
// presuppose a complex source and a real destination.
TKorvane& TKorvane::ImagPart(const TKorvane& Vec, int VecIndex, int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (!Vec.Complex()) RaiseInvalidArgument("Vec.Complex = False");
    if (FComplex) RaiseInvalidArgument("Self.Complex = True");
    if (Len > 0) kernels::ImagPart(Vec.PCValues1D(VecIndex), PValues1D(Index), Len);
    return *this;
}

TKorvane& TKorvane::PowerSpectrum(const TKorvane& Vec) {
    if (&Vec == this) RaiseInvalidArgument("Self = Vec");
    if (!Vec.Complex()) RaiseInvalidArgument("Vec.Complex = False");
    // Sizing comes after both refusals, so a call that is turned down leaves Self as it was.
    Size(Vec, false);
    if (FLength > 0) kernels::PowerSpectrum(Vec.PCValues1D(0), PValues1D(0), FLength);
    return *this;
}

// Window form of PowerSpectrum: Len complex elements of Vec from VecIndex become Len real values
// from Index. A Len of zero passes the same checks and then writes nothing.
TKorvane& TKorvane::PowerSpectrum(const TKorvane& Vec, int VecIndex, int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (!Vec.Complex()) RaiseInvalidArgument("Vec.Complex = False");
    if (FComplex) RaiseInvalidArgument("Complex = True");
    if (Len > 0) kernels::PowerSpectrum(Vec.PCValues1D(VecIndex), PValues1D(Index), Len);
    return *this;
}

TKorvane& TKorvane::PhaseSpectrum(const TKorvane& Vec) {
    if (&Vec == this) RaiseInvalidArgument("Self = Vec");
    if (!Vec.Complex()) RaiseInvalidArgument("Vec.Complex = False");
    Size(Vec, false);
    if (FLength > 0) kernels::Phase(Vec.PCValues1D(0), PValues1D(0), FLength);
    return *this;
}

// Works as the range form of PowerSpectrum does, with the phase kernel in its place: a complex
// source, a real destination that is already large enough, and no resizing.
TKorvane& TKorvane::PhaseSpectrum(const TKorvane& Vec, int VecIndex, int Index, int Len) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (!Vec.Complex()) RaiseInvalidArgument("Vec.Complex = False");
    if (FComplex) RaiseInvalidArgument("Complex = True");
    if (Len > 0) kernels::Phase(Vec.PCValues1D(VecIndex), PValues1D(Index), Len);
    return *this;
}

// Gives the same values as PowerSpectrum and inherits its refusals of a real Vec and of Vec =
// Self. It differs only in returning TVec&, so that further TVec calls can be chained.
TVec& TVec::Norm(const TKorvane& Vec) {
    PowerSpectrum(Vec);
    return *this;
}

// ---------------------------------------------------------------------------------
// Splitting and joining

void TKorvane::CplxToReal(TKorvane& ReVec, TKorvane& ImVec) const {
    if (!FComplex) RaiseInvalidArgument("Complex = False");
    // Self is the source of both parts, so neither destination may be Self: the first Size would
    // turn it real before the kernel had read it.
    if (&ReVec == this || &ImVec == this) RaiseInvalidArgument("(Self = ReVec) or (Self = ImVec)");
    ReVec.Size(*this, false);
    ImVec.Size(*this, false);
    if (FLength > 0) kernels::CplxToReal(PCValues1D(0), ReVec.PValues1D(0), ImVec.PValues1D(0), FLength);
}

// Splits a window of Self into two real windows, each with its own start index. Both destinations
// must already be real and long enough. The kind tests follow FConditionCheck, so with it off the
// caller has to guarantee the kinds.
void TKorvane::CplxToReal(TKorvane& ReVec, TKorvane& ImVec, int ReIndex, int ImIndex, int Index, int Len) const {
    ValidateParams(ReVec, ImVec, ReIndex, ImIndex, Index, Len);
    if (FConditionCheck) {
        if (!FComplex) RaiseInvalidArgument("Complex = False");
        if (ReVec.Complex()) RaiseInvalidArgument("ReVec.Complex = True");
        if (ImVec.Complex()) RaiseInvalidArgument("ImVec.Complex = True");
    }
    if (Len > 0) kernels::CplxToReal(PCValues1D(Index), ReVec.PValues1D(ReIndex), ImVec.PValues1D(ImIndex), Len);
}

// Joins two real objects of equal length into complex elements (re, im). ReVec and ImVec may be
// the same object: ExtendToComplex relies on that to store x as (x, x).
TKorvane& TKorvane::RealToCplx(const TKorvane& ReVec, const TKorvane& ImVec) {
    if (FConditionCheck) {
        if (ReVec.Complex()) RaiseInvalidArgument("ReVec.Complex = True");
        if (ImVec.Complex()) RaiseInvalidArgument("ImVec.Complex = True");
        if (ReVec.Length() != ImVec.Length()) RaiseInvalidArgument("ReVec.Length <> ImVec.Length");
        if (&ReVec == this || &ImVec == this) RaiseInvalidArgument("(Self = ReVec) or (Self = ImVec)");
    }
    // The lengths agree, so only the shape is chosen here. ReVec is the pattern if it is an
    // mvTRix, otherwise ImVec is. With a plain ReVec of 6 elements and an mvTRix ImVec of 6, Self
    // therefore takes the shape of ImVec.
    Size(ReVec.KorvaneType() == mvTRix ? ReVec : ImVec, true);
    if (FLength > 0) kernels::RealToComplex(ReVec.PValues1D(0), ImVec.PValues1D(0), PCValues1D(0), FLength);
    return *this;
}

// Unlike the whole form, this one does not make Self complex; Self must be so already, since the
// joined pairs go straight into its existing storage.
TKorvane& TKorvane::RealToCplx(const TKorvane& ReVec, const TKorvane& ImVec, int ReIndex, int ImIndex, int Index,
                               int Len) {
    ValidateParams(ReVec, ImVec, ReIndex, ImIndex, Index, Len);
    if (FConditionCheck) {
        if (!FComplex) RaiseInvalidArgument("Complex = False");
        if (ReVec.Complex()) RaiseInvalidArgument("ReVec.Complex = True");
        if (ImVec.Complex()) RaiseInvalidArgument("ImVec.Complex = True");
    }
    if (Len > 0)
        kernels::RealToComplex(ReVec.PValues1D(ReIndex), ImVec.PValues1D(ImIndex), PCValues1D(Index), Len);
    return *this;
}

// ---------------------------------------------------------------------------------
// Widening to complex

TKorvane& TKorvane::ExtendToComplex(bool Zeros) {
    // Complex data are left untouched, whatever Zeros says. For real data Zeros picks the
    // imaginary part: 3 becomes (3, 0) with it and (3, 3) without.
    if (FComplex) return *this;
    TVec* saved = nullptr;
    CreateIt(saved);
    TFreeItGuard guard(saved);
    // The real values must be set aside before Size changes the element kind, since Self's storage
    // is then laid out for complex elements. The guard is already in place, so its destructor runs
    // on the early return and on an exception too.
    saved->Copy(*this);
    Size(*saved, true);
    if (FLength == 0) return *this;
    if (Zeros)
        kernels::RealToComplex(saved->PValues1D(0), PCValues1D(0), FLength);
    else
        kernels::RealToComplex(saved->PValues1D(0), saved->PValues1D(0), PCValues1D(0), FLength);
    return *this;
}

TKorvane& TKorvane::ExtendToComplex(const TKorvane& Src, bool Zeros) {
    if (&Src == this) RaiseInvalidArgument("Self = Src");
    // Zeros matters for a real Src only; a complex one is copied with its own imaginary parts.
    if (Src.Complex()) return Copy(Src);
    if (!Zeros) return RealToCplx(Src, Src);
    Size(Src, true);
    if (FLength > 0) kernels::RealToComplex(Src.PValues1D(0), PCValues1D(0), FLength);
    return *this;
}

// Widens a window of Src into a window of Self, which must already be complex. A complex Src goes
// to the range form of Copy with Len already resolved.
TKorvane& TKorvane::ExtendToComplex(const TKorvane& Src, bool Zeros, int SrcIndex, int DstIndex, int Len) {
    if (&Src == this) RaiseInvalidArgument("Self = Src");
    ValidateParams(Src, SrcIndex, DstIndex, Len);
    if (FConditionCheck && !FComplex) RaiseInvalidArgument("Complex = False");
    if (Len == 0) return *this;
    if (Src.Complex()) return Copy(Src, SrcIndex, DstIndex, Len);
    const TSample* src = Src.PValues1D(SrcIndex);
    if (Zeros)
        kernels::RealToComplex(src, PCValues1D(DstIndex), Len);
    else
        kernels::RealToComplex(src, src, PCValues1D(DstIndex), Len);
    return *this;
}

// ---------------------------------------------------------------------------------
// The unit phasor

TKorvane& TKorvane::Expj() {
    if (FComplex) RaiseInvalidArgument("Complex = True");
    // With no elements there is nothing to compute, but the kind still changes, so the result is
    // complex for empty input as well.
    if (FLength == 0) {
        SetComplex(true);
        return *this;
    }
    TVec* omega = nullptr;
    CreateIt(omega);
    TFreeItGuard guard(omega);
    // The angles are real and the results complex, so they cannot share storage. The copy keeps
    // the angles while Self is resized, then serves as Omega for the range form, which does the
    // computing.
    omega->Copy(*this);
    Size(*this, true);
    return Expj(*omega, 0, 0, FLength);
}

// Sizes Self to Omega's shape as complex, then hands the whole length to the range form. An angle
// of 0 gives (1, 0).
TKorvane& TKorvane::Expj(const TKorvane& Omega) {
    if (FConditionCheck) {
        if (Omega.Complex()) RaiseInvalidArgument("TKorvane.Expj: Omega.Complex = True");
        if (&Omega == this) RaiseInvalidArgument("TKorvane.Expj: Omega = Self");
    }
    Size(Omega, true);
    if (FLength == 0) return *this;
    return Expj(Omega, 0, 0, FLength);
}

// The other two Expj forms end here once Self is complex and sized. Called directly, it needs a
// complex Self and a real Omega.
TKorvane& TKorvane::Expj(const TKorvane& Omega, int OmegaIndex, int Index, int Len) {
    ValidateParams(Omega, OmegaIndex, Index, Len);
    if (FConditionCheck) {
        if (Omega.Complex()) RaiseInvalidArgument("TKorvane.Expj: Omega.Complex = True");
        if (!FComplex) RaiseInvalidArgument("TKorvane.Expj: Complex = False");
    }
    if (Len > 0) kernels::Expj(Omega.PValues1D(OmegaIndex), PCValues1D(Index), Len);
    return *this;
}

// ---------------------------------------------------------------------------------
// Polar form

void TKorvane::CartToPolar(TKorvane& AmpltVec, TKorvane& PhaseVec) const {
    if (!FComplex) RaiseInvalidArgument("TVec.CartToPolar: Not complex!");
    // Sizing a destination that is Self would destroy the source.
    if (&AmpltVec == this || &PhaseVec == this) RaiseInvalidX1X2();
    // Both outputs take Self's shape as real objects, so element k of Self has its amplitude and
    // its phase at position k of the two.
    AmpltVec.Size(*this, false);
    PhaseVec.Size(*this, false);
    if (FLength > 0) kernels::CartToPolar(PCValues1D(0), AmpltVec.PValues1D(0), PhaseVec.PValues1D(0), FLength);
}

// Window form with separate start indexes for amplitude, phase and source. The outputs must
// already be real; they are not resized.
void TKorvane::CartToPolar(TKorvane& AmpltVec, TKorvane& PhaseVec, int AmpltIndex, int PhaseIndex, int Index,
                           int Len) const {
    ValidateParams(AmpltVec, PhaseVec, AmpltIndex, PhaseIndex, Index, Len);
    if (FConditionCheck) {
        if (AmpltVec.Complex()) RaiseInvalidArgument("AmplTKorvane.Complex = True");
        if (PhaseVec.Complex()) RaiseInvalidArgument("PhaseVec.Complex = True");
        if (!FComplex) RaiseInvalidArgument("Not complex");
    }
    if (Len > 0)
        kernels::CartToPolar(PCValues1D(Index), AmpltVec.PValues1D(AmpltIndex), PhaseVec.PValues1D(PhaseIndex), Len);
}

// The reverse of CartToPolar on windows: amplitude 2 with phase 0 gives (2, 0). Both inputs must
// be real and Self already complex, because its size and kind stay as they are.
TKorvane& TKorvane::PolarToCart(const TKorvane& AmpltVec, const TKorvane& PhaseVec, int AIndex, int PIndex,
                                int Index, int Len) {
    ValidateParams(AmpltVec, PhaseVec, AIndex, PIndex, Index, Len);
    if (FConditionCheck) {
        if (AmpltVec.Complex()) RaiseInvalidArgument("AmpltVec.Complex = True");
        if (PhaseVec.Complex()) RaiseInvalidArgument("PhaseVec.Complex = True");
        if (!FComplex) RaiseInvalidArgument("Not complex");
    }
    if (Len > 0) kernels::PolarToCart(AmpltVec.PValues1D(AIndex), PhaseVec.PValues1D(PIndex), PCValues1D(Index), Len);
    return *this;
}
