/*
 * Computes forward cosine transforms of real vectors, in place or from another vector, each call
 * building a spec for its length, running one kernel with it and releasing it at scope exit, so no
 * spec outlives the call.
 */
#include "numeric/kernels/fft/dct.h"
#include "numeric/kernels/status.h"
#include "numeric/vector/vec.h"

namespace {

// A forward cosine-transform spec for one call, freed on every path.
class TForwardDct {
public:
    explicit TForwardDct(int Length) {
        const int status = kernels::DctCreate(FSpec, Length, kernels::DctDirection::Forward);
        if (status < 0)
            throw EKorvaneInvalidArgument("TVec.DCT: ppsDCTFwdInitAllocd: " + kernels::StatusString(status));
    }
    ~TForwardDct() { kernels::DctFree(FSpec); }
    // A copy would hold the same pointer and free the spec twice.
    TForwardDct(const TForwardDct&) = delete;
    TForwardDct& operator=(const TForwardDct&) = delete;
    const kernels::DctSpec<TSample>* Spec() const { return FSpec; }

private:
    kernels::DctSpec<TSample>* FSpec = nullptr;
};

}  // namespace

TVec& TVec::DCT() {
    if (FComplex) throw EKorvaneInvalidArgument("TVec.DCT: Self.Complex is True");
    // An empty vector returns unchanged before a spec of length 0 is requested.
    if (FLength == 0) return *this;
    TForwardDct dct(FLength);
    const int status = kernels::DctForward(dct.Spec(), Values());
    if (status < 0) throw EKorvaneInvalidArgument("TVec.DCT: ppsDCTFwdd_I: " + kernels::StatusString(status));
    return *this;
}

TVec& TVec::DCT(const TVec& Vec) {
    if (Vec.Complex()) throw EKorvaneInvalidArgument("TVec.DCT: Vec.Complex is True");
    if (&Vec == this) throw EKorvaneInvalidArgument("TVec.DCT: Self = Vec");
    // Sized only after both checks, so a refused call leaves Self as it was.
    Size(Vec.Length());
    if (FLength == 0) return *this;
    TForwardDct dct(FLength);
    const int status = kernels::DctForward(dct.Spec(), Vec.Values(), Values());
    if (status < 0) throw EKorvaneInvalidArgument("TVec.DCT: ppsDCTFwdd: " + kernels::StatusString(status));
    return *this;
}
