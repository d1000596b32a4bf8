// The vocabulary of the numeric core: the sample type, the complex record with its
// operators, the growable arrays, the enumerations and the library constants.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/float_int.h"

// The sample type: double in the build for the file analyser, float in the build
// for the recorder (compiled with WAVEMIRE_SINGLE).
#ifdef WAVEMIRE_SINGLE
using TSample = float;
#else
using TSample = double;
#endif
using PSample = TSample*;

// A complex number of two samples, real part first; arrays of it are interleaved.
// Arithmetic runs in extended precision and is rounded when stored.
struct TCplx {
    TSample Re;
    TSample Im;

    TCplx() = default;
    constexpr TCplx(TSample re, TSample im) : Re(re), Im(im) {}
    // Explicit conversion from a real value: (x, 0).
    explicit constexpr TCplx(TSample x) : Re(x), Im(0) {}
    // Implicit conversion from text: StrToCplx (numeric/math/number_text.h).
    TCplx(const std::string& Text);

    // True when the imaginary part is not zero; a NaN imaginary part gives false.
    bool Complex() const { return Im != 0 && !std::isnan(Im); }

    explicit operator double() const { return Re; }
    explicit operator float() const { return static_cast<float>(Re); }
    // Re rounded to nearest, ties to even (the processor's conversion).
    explicit operator int32_t() const { return FloatToIntIndefinite<int32_t>(Re, TIntRounding::Round); }
    explicit operator int64_t() const { return FloatToIntIndefinite<int64_t>(Re, TIntRounding::Round); }
};
using PCplx = TCplx*;
static_assert(sizeof(TCplx) == 2 * sizeof(TSample), "TCplx must be two packed samples");
// An array of complex values addressed as its interleaved samples, real part first.
inline TSample* Reals(TCplx* p) { return reinterpret_cast<TSample*>(p); }
inline const TSample* Reals(const TCplx* p) { return reinterpret_cast<const TSample*>(p); }

using TExtended = long double;

inline TCplx operator+(const TCplx& a, const TCplx& b) {
    return {static_cast<TSample>(TExtended(a.Re) + b.Re), static_cast<TSample>(TExtended(a.Im) + b.Im)};
}
inline TCplx operator+(const TCplx& a, TSample x) { return {static_cast<TSample>(TExtended(a.Re) + x), a.Im}; }
inline TCplx operator+(TSample x, const TCplx& a) { return {static_cast<TSample>(TExtended(x) + a.Re), a.Im}; }
inline TCplx operator-(const TCplx& a, const TCplx& b) {
    return {static_cast<TSample>(TExtended(a.Re) - b.Re), static_cast<TSample>(TExtended(a.Im) - b.Im)};
}
inline TCplx operator-(const TCplx& a, TSample x) { return {static_cast<TSample>(TExtended(a.Re) - x), a.Im}; }
inline TCplx operator-(TSample x, const TCplx& a) { return {static_cast<TSample>(TExtended(x) - a.Re), -a.Im}; }
inline TCplx operator-(const TCplx& a) { return {-a.Re, -a.Im}; }
inline TCplx operator*(const TCplx& a, const TCplx& b) {
    const TExtended ar = a.Re, ai = a.Im, br = b.Re, bi = b.Im;
    return {static_cast<TSample>(ar * br - ai * bi), static_cast<TSample>(ai * br + ar * bi)};
}
inline TCplx operator*(const TCplx& a, TSample x) {
    return {static_cast<TSample>(TExtended(a.Re) * x), static_cast<TSample>(TExtended(a.Im) * x)};
}
inline TCplx operator*(TSample x, const TCplx& a) { return a * x; }
// No scaling against overflow and no test for a zero divisor.
inline TCplx operator/(const TCplx& a, const TCplx& b) {
    const TExtended c = b.Re, d = b.Im;
    const TExtended k = 1.0L / (c * c + d * d);
    return {static_cast<TSample>(k * (a.Re * c + a.Im * d)), static_cast<TSample>(k * (a.Im * c - a.Re * d))};
}
inline TCplx operator/(const TCplx& a, TSample x) {
    const TExtended k = 1.0L / x;
    return {static_cast<TSample>(k * a.Re), static_cast<TSample>(k * a.Im)};
}
inline TCplx operator/(TSample x, const TCplx& b) {
    const TExtended c = b.Re, d = b.Im;
    const TExtended k = x / (c * c + d * d);
    return {static_cast<TSample>(k * c), static_cast<TSample>(-k * d)};
}

// Equality of the numeric core: NaN equals NaN, an infinity equals an infinity of
// either sign in either part; finite values compare exactly.
bool operator==(const TCplx& a, const TCplx& b);
inline bool operator==(const TCplx& a, TSample x) { return a == TCplx(x, 0); }
// The real value is the left operand here; without this form the reversed candidate
// above would compare with the complex value on the left.
inline bool operator==(TSample x, const TCplx& a) { return TCplx(x, 0) == a; }

// Growable arrays.
using TDoubleArray = std::vector<double>;
using TSingleArray = std::vector<float>;
using TIntegerArray = std::vector<int32_t>;
using TCardinalArray = std::vector<uint32_t>;
using TWordArray = std::vector<uint16_t>;
using TShortIntArray = std::vector<int8_t>;
using TSmallintArray = std::vector<int16_t>;
using TByteArray = std::vector<uint8_t>;
using TCplxArray = std::vector<TCplx>;
using TSampleArray = std::vector<TSample>;
using T2DSampleArray = std::vector<TSampleArray>;
using T2DCplxArray = std::vector<TCplxArray>;

// Callbacks that select eigenvalues in the decompositions.
using TSelectTwoFunction = int32_t (*)(TSample a, TSample b);
using TSelectThreeFunction = int32_t (*)(TSample a, TSample b, TSample c);
using TSelectOneFunctionC = int32_t (*)(TCplx a);
using TSelectTwoFunctionC = int32_t (*)(TCplx a, TCplx b);

// Enumerations (ordinals from 0; streams store the ordinal).
enum TPrecision : int32_t {
    prDouble, prSingle, prInteger, prCardinal, prSmallInt, prWord, prShortInt, prByte, prMuLaw, prALaw, prInt24
};
enum TEndianness : int32_t { boLittleEndian, boBigEndian };
enum TRounding : int32_t { rnTrunc, rnRound };
enum TCompare : int32_t { cmpAbsolute, cmpRelative };
enum TIndexType : int32_t { indIncrement, indVector, indMask };
enum TFFTStorageFormat : int32_t { fsfCCS, fsfPack, fsfPerm };
enum TKorvaneType : int32_t { mvTVec, mvTRix, mvTVecInt };
enum TThreadingMode : int32_t { ttSerial, ttTurnAround, ttThroughput };
enum TIntPrecision : int32_t { prInt32, prInt16, prInt8 };
enum TConditionNumber : int32_t { cnNone, cnNorm1, cnNormInf };
enum TTriangleForm : int32_t { tfLower, tfUpper };
enum TBalanceType : int32_t { btNone, btScale, btPerm, btFull };
enum TRixType : int32_t {
    mtSymmPosDef, mtSymmetric, mtHermPosDef, mtHermitian, mtTriangle, mtGeneral,
    mtBandSymmPosDef, mtBandHermPosDef, mtBandGeneral
};
enum TRixOperation : int32_t { opNone, opTran, opHerm };
enum TEigGenType : int32_t { etAzBz, etABz, etBAz };
enum TVectorForm : int32_t { vfEig, vfSchur };
enum TSign : int32_t { siPlus, siMinus };
enum TCorrNorm : int32_t { cnDefault, cnBiased, cnUnbiased };
enum TPixelDownSample : int32_t {
    pdsPattern, pdsAverage, pdsAverageMagnitude, pdsPeak, pdsPeakMagnitude
};
enum TEquidistantSample : int32_t { eqsXNotEquidistant, eqsXEquidistant, eqsXDownsampled };

// Library constants. The quiet NaN is named NaN here because NAN is a C macro. It carries
// the sign bit (FFF8000000000000, single FFC00000): the pattern the processor's own invalid
// operations produce, and the one streams and files hold wherever the constant is stored.
inline const TSample NaN = std::copysign(std::numeric_limits<TSample>::quiet_NaN(), TSample(-1));
inline const TSample INF = std::numeric_limits<TSample>::infinity();
inline const TCplx CNAN{NaN, NaN};
inline const TCplx CINF{INF, INF};
inline constexpr TCplx CZero{0, 0};
inline constexpr TCplx COne{1, 0};
inline constexpr TCplx CImag{0, 1};

inline constexpr int MemoryAlignment = 128;
inline constexpr int DefaultBlockSize = 1000;
inline constexpr uint16_t StreamIdentifier = 64019;  // 0xFA13
inline constexpr uint16_t LibraryControlWord = 0x133F;

// Bytes of one stored value of the format (a complex element takes twice as much);
// 0 for an unknown ordinal.
int PrecisionBytes(TPrecision Precision, bool Complex = false);
// The text dialogs and reports show for the format; "Unknown" for an unknown ordinal.
const char* PrecisionName(TPrecision Precision);
