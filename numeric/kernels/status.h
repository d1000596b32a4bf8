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
};

// The text of a status code, for the messages that callers build around it.
std::string StatusString(int Status);

}  // namespace kernels
