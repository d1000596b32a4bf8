#include "numeric/kernels/status.h"

namespace kernels {

std::string StatusString(int Status) {
    switch (Status) {
        case StsNoErr: return "No errors";
        case StsNotSupportedErr: return "Not supported on this processor or system";
        case StsDivByZero: return "Warning: division by zero";
        case StsBadArgErr: return "Bad argument";
        case StsSizeErr: return "Wrong value of the data size";
        case StsNullPtrErr: return "Null pointer";
        case StsMemAllocErr: return "Not enough memory for the operation";
        case StsFftOrderErr: return "Wrong value of the FFT order";
        case StsStepErr: return "Wrong value of the step";
        case StsRangeErr: return "Argument out of range";
        case StsDivByZeroErr: return "Division by zero";
        case StsScaleRangeErr: return "Scale factor out of range";
        case StsHugeWinErr: return "Kernel is too big";
        case StsContextMatchErr: return "Wrong context";
        default: return "Unknown status " + std::to_string(Status);
    }
}

}  // namespace kernels
