// Column z-scores and the standard deviations of the rows and columns of a matrix.
#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/core/errors.h"
#include "numeric/kernels/arith.h"
#include "numeric/kernels/stats.h"
#include "numeric/core/korvane_family.h"
#include "numeric/matrix/rix.h"

using korvane_family::TTempVec;

TRix& TRix::ZScore(const TRix& Src) {
    if (Src.Complex()) throw EKorvaneInvalidArgument("TRix.ZScore: Src.Complex = true");
    // Self := Src - means is a subtraction of two operands, which refuses Self as one of
    // them while the checks are on; with the checks off Src = Self is computed in place.
    if (&Src == this && FConditionCheck) throw EKorvaneInvalidArgument("TVec.Sub: (Self = Vec1) or (Self = Vec2)");
    const int rows = Src.Rows(), cols = Src.Cols();
    // The column means and deviations as MeanCols and StdDevCols give them.
    TTempVec mean(0, false), scale(0, false);
    Src.MeanCols(*mean);
    Src.StdDevCols(*scale);
    // The reciprocals of the deviations scale every row.
    std::vector<TSample> deviation(scale.Reals(), scale.Reals() + (rows > 0 ? cols : 0));
    for (int j = 0; j < cols && rows > 0; ++j) scale.Reals()[j] = TSample(1) / deviation[j];
    Size(Src);
    // Src may be Self: the row is kept for the repair below.
    std::vector<TSample> row(&Src == this ? cols : 0);
    for (int r = 0; r < rows && cols > 0; ++r) {
        const TSample* x = Src.PValues(r, 0);
        if (&Src == this) {
            std::copy(x, x + cols, row.begin());
            x = row.data();
        }
        TSample* dst = PValues(r, 0);
        kernels::Sub(static_cast<const TSample*>(mean.Reals()), x, dst, cols);
        kernels::Mul(static_cast<const TSample*>(scale.Reals()), static_cast<const TSample*>(dst), dst, cols);
        // Where the difference or the reciprocal left the range though the z-score is
        // finite: x − mean (in halves where it overflows) divided by the deviation, in double.
        for (int j = 0; j < cols; ++j) {
            const double d = deviation[j], m = mean.Reals()[j];
            if (std::isfinite(dst[j]) || !std::isfinite(x[j]) || !std::isfinite(m) || !std::isfinite(d) || d == 0)
                continue;
            const double diff = double(x[j]) - m;
            const double z = std::isfinite(diff) ? diff / d : (std::ldexp(double(x[j]), -1) - std::ldexp(m, -1)) / d * 2;
            dst[j] = static_cast<TSample>(z);
        }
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
    // StdDevRows of the transpose: each column's deviation as the rows' kernel gives it.
    TRix* transposed = nullptr;
    CreateIt(transposed);
    TFreeItGuard guard(transposed);
    transposed->Transp(*this);
    transposed->StdDevRows(Result);
}
