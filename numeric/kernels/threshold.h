// Thresholds with replacement values: elements below a lower level, above an upper level,
// or outside a band are replaced by fixed values.
//
// Conventions as in signs_clip.h: lengths count elements, a negative length gives
// StsSizeErr, a null pointer StsNullPtrErr, 0 does nothing; dst may be the very same
// array as src but must not overlap it otherwise. Comparisons are strict, so an element
// equal to a level stays, and a NaN element (or a NaN level) never matches. Complex
// elements are compared by their magnitude |z| (computed without overflow), and a
// replaced complex element takes the whole complex value.
#pragma once

#include "numeric/kernels/status.h"
#include "numeric/core/types.h"

namespace kernels {

// dst[i] := value where src[i] < level (|src[i]| < level), else src[i].
Status ThresholdLTVal(const TSample* src, TSample* dst, int len, TSample level, TSample value);
Status ThresholdLTVal(const TCplx* src, TCplx* dst, int len, TSample level, const TCplx& value);

// dst[i] := value where src[i] > level (|src[i]| > level), else src[i].
Status ThresholdGTVal(const TSample* src, TSample* dst, int len, TSample level, TSample value);
Status ThresholdGTVal(const TCplx* src, TCplx* dst, int len, TSample level, const TCplx& value);

// dst[i] := ltValue where src[i] < ltLevel, else gtValue where src[i] > gtLevel, else
// src[i] (real data only).
Status ThresholdLTValGTVal(const TSample* src, TSample* dst, int len, TSample ltLevel, TSample ltValue,
                           TSample gtLevel, TSample gtValue);

}  // namespace kernels
