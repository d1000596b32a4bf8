// Z-scores of vectors and the RMS helper.
#include "numeric/core/errors.h"
#include "numeric/vector/vec.h"

TVec& TVec::ZScore() {
    if (FComplex) throw EKorvaneInvalidArgument("TVec.ZScore: Self.Complex = true");
    // Both statistics are read before Sub, because Sub and Mul overwrite the values they are taken
    // from.
    const TSample m = Mean();
    const TSample d = StdDev();
    Sub(m);
    Mul(TSample(1) / d);
    return *this;
}

TVec& TVec::ZScore(const TVec& Src) {
    if (Src.Complex()) throw EKorvaneInvalidArgument("TVec.ZScore: Src.Complex = true");
    const TSample m = Src.Mean();
    const TSample d = Src.StdDev();
    // Here Src supplies the statistics and the values; Self receives the result.
    Normalize(Src, m, d);
    return *this;
}

TSample VecRMS(const TVec& Vec) { return Vec.RMS(); }
