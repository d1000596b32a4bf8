// Enumerations of the spectrum analyzer and its parts (estimate method, averaging,
// display scale, peak search, normalisation and bands). Ordinals are stream values:
// the descriptor record and the band records store them, so the order is fixed.
#pragma once

#include <cstdint>

enum TSpectrumMethod : int32_t { smFFT, smYuleWalker, smBurg, smCov, smMCov, smCZT };

enum TAveraging : int32_t {
    avNone, avLinearInf, avExponentInf, avLinear, avPeakHold, avPeakHoldInf, avPeakAndDecay,
    avCplxLinear, avCplxLinearInf, avCplxExponentInf
};

enum TIntegration : int32_t { inNone, inOnce, inTwice, diffOnce, diffTwice };
enum TLogType : int32_t { ltAbsolute, ltRelative };
enum TLogSpan : int32_t { ls30, ls45, ls60, ls90, ls120, ls150, ls200, ls350 };

enum TInterpolationMethod : int32_t {
    imNone, imNumeric, imQuadratic, imBarycentric, imQuinnFirst, imQuinnSecond, imJain
};
enum TInterpolationPrecision : int32_t { ip2, ip4, ip6, ip8 };
enum TPeakTraceMethod : int32_t { ptNone, ptCurrent, ptLargest, ptAmpltHarmonics, ptFreqHarmonics };

enum TNormTracing : int32_t { otNone, otFirstPeak, otNthPeak, otLargest };
enum TBandReference : int32_t { fnSamplingFrequency, fnNyquist, fnOrder, fnNthPeak };

// The dB span of a LogSpan value (30 .. 350).
int LogSpanDb(TLogSpan Value);
