// Status codes of the kernel layer and their texts. Negative codes are errors,
// positive codes warnings, 0 success.
#pragma once

#include <string>

namespace kernels {

enum Status : int {
    StsNoErr = 0,
    StsNotSupportedErr = -9999,  // the processor or system does not offer what was asked
    StsDivByZero = 6,           // warning: a division by zero happened, the result holds infinities
    StsBadArgErr = -5,
    StsSizeErr = -6,
    StsNullPtrErr = -8,
    StsMemAllocErr = -9,
    StsFftOrderErr = -15,
    StsStepErr = -14,
    StsRangeErr = -7,
    StsDivByZeroErr = -10,
    StsScaleRangeErr = -13,
    StsHugeWinErr = -39,
    StsContextMatchErr = -17,
    StsIirOrderErr = -25,
    StsFirLenErr = -26,
    StsFirMRPhaseErr = -27,
    StsFirMRFactorErr = -28,
    StsRelFreqErr = -31,
    StsMaskSizeErr = -33,
    StsAnchorErr = -34,
    StsToneFreqErr = -45,
    StsTonePhaseErr = -46,
    StsTrnglFreqErr = -48,
    StsTrnglPhaseErr = -49,
    StsTrnglAsymErr = -50,
    StsEvenMedianMaskSize = 37,  // warning: an even median mask was reduced by one
};

// True when any of the pointers is null: the first check of most kernels.
template <class... P>
inline bool AnyNull(const P*... p) {
    return ((p == nullptr) || ...);
}

// The check of a kernel with one source and one destination of len elements.
inline Status Checked(const void* src, const void* dst, int len) {
    if (src == nullptr || dst == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    return StsNoErr;
}

// The text of a status code, for the messages that callers build around it.
std::string StatusString(int Status);

}  // namespace kernels
