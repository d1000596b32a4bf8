/*
 * Passes a real matrix to a grid series, rejecting complex input before touching the series.
 */
#include "visual/series/draw_matrix.h"

#include "numeric/core/errors.h"
#include "numeric/matrix/rix.h"
#include "visual/series/grid_series.h"

void DrawMatrix(const TRix& A, TRixGridSeries& Series) {
    if (A.IsComplex()) RaiseKorvaneError("A.Complex");
    Series.SetMatrix(A);
}
