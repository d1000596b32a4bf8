/*
 * Turns a numeric status code of the kernel layer into a fixed English text through a single
 * switch, with a numbered fallback for codes it does not know.
 */
#include "numeric/kernels/status.h"

namespace kernels {

// Takes a plain int rather than the enum, so any number may be passed, including one that no
// enumerator has. The parameter hides the enum's name inside the body, but the enumerators are
// unscoped and stay usable as case labels. Each enumerator of status.h has its case here; a new
// one compiles without a case and then reports only its number.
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
        case StsIirOrderErr: return "Wrong order of the IIR filter";
        case StsFirLenErr: return "Wrong number of FIR taps";
        case StsFirMRPhaseErr: return "Wrong phase of the multi-rate FIR filter";
        case StsFirMRFactorErr: return "Wrong factor of the multi-rate FIR filter";
        case StsRelFreqErr: return "Wrong relative frequency";
        case StsMaskSizeErr: return "Wrong mask size";
        case StsAnchorErr: return "Anchor point outside the kernel";
        case StsToneFreqErr: return "Wrong frequency of the tone";
        case StsTonePhaseErr: return "Wrong phase of the tone";
        case StsTrnglFreqErr: return "Wrong frequency of the triangle";
        case StsTrnglPhaseErr: return "Wrong phase of the triangle";
        case StsTrnglAsymErr: return "Wrong asymmetry of the triangle";
        case StsEvenMedianMaskSize: return "Warning: even median mask size reduced by one";
        // The number is kept in the text so that a stray code can still be traced: -2 gives
        // "Unknown status -2".
        default: return "Unknown status " + std::to_string(Status);
    }
}

}  // namespace kernels
