// Column z-scores and the standard deviations of the rows and columns of a matrix.
#include "numeric/core/errors.h"
#include "numeric/kernels/arith.h"
#include "numeric/kernels/stats.h"
#include "numeric/core/korvane_family.h"
#include "numeric/matrix/rix.h"

using korvane_family::TTempVec;

TRix& TRix::ZScore(const TRix& Src) {
    if (Src.Complex()) throw EKorvaneInvalidArgument("TRix.ZScore: Src.Complex = true");
    const int rows = Src.Rows(), cols = Src.Cols();
    TTempVec mean(cols, false), scale(cols, false);
    if (rows > 0 && cols > 0) {
        kernels::MeanStdDevColumns(static_cast<const TSample*>(Src.PValues(0, 0)), rows, cols, Src.LeadingCols(),
                                   mean.Reals(), scale.Reals());
        // The reciprocals of the deviations scale every row.
        for (int j = 0; j < cols; ++j) scale.Reals()[j] = TSample(1) / scale.Reals()[j];
    }
    Size(Src);
    for (int r = 0; r < rows && cols > 0; ++r) {
        TSample* dst = PValues(r, 0);
        kernels::Sub(static_cast<const TSample*>(mean.Reals()), static_cast<const TSample*>(Src.PValues(r, 0)), dst,
                     cols);
        kernels::Mul(static_cast<const TSample*>(scale.Reals()), static_cast<const TSample*>(dst), dst, cols);
    }
    return *this;
}

void TRix::StdDevRows(TVec& Result) const {
    if (FComplex) throw EKorvaneInvalidArgument("TRix.StdRows: Complex = true");
    Result.Size(FRows, false);
    for (int r = 0; r < FRows; ++r) {
        TSample d = NaN;
        if (FCols > 1) kernels::StdDev(static_cast<const TSample*>(PValues(r, 0)), FCols, &d);
        Result.Values()[r] = d;
    }
}

void TRix::StdDevCols(TVec& Result) const {
    if (FComplex) throw EKorvaneInvalidArgument("TRix.StdDevCols: Complex = true");
    Result.Size(FCols, false);
    if (FCols == 0) return;
    if (FRows < 2) {
        for (int j = 0; j < FCols; ++j) Result.Values()[j] = NaN;
        return;
    }
    TTempVec mean(FCols, false);
    kernels::MeanStdDevColumns(static_cast<const TSample*>(PValues(0, 0)), FRows, FCols, LeadingCols(), mean.Reals(),
                               Result.Values());
}
