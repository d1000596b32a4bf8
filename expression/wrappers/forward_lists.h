// The forwarding methods of the wrappers, generated from one name list per wrapper.
//
// A forward binds the wrapper's object (Data: a pooled one for an empty wrapper), calls
// the object's method of the same name with the arguments unchanged and returns its
// result unchanged: a reference to the object for the methods that return it (so calls
// chain on the object), a value otherwise. The library's own overload set of each name
// supplies the overloads; a wrapper argument reaches a library parameter through the
// wrapper's lending conversion. Nothing is checked or caught here.
//
// Members that add something to the call are written by hand in the wrapper classes and
// are not in these lists.
#pragma once

#include <utility>

#define WAVEMIRE_FORWARD_TO_DATA(Name)                                  \
    template <class... A>                                               \
    decltype(auto) Name(A&&... a) const {                               \
        return this->Data().Name(std::forward<A>(a)...);                \
    }

// The element-wise functions with the four forms whole, range, source, source range.
#define WAVEMIRE_ELEMENTWISE_NAMES(X)                                                                           \
    X(Abs) X(ArcCos) X(ArcCosh) X(ArcCot) X(ArcCoth) X(ArcCsc) X(ArcCsch) X(ArcSec) X(ArcSech) X(ArcSin)           \
    X(ArcSinh) X(ArcTan) X(ArcTanh) X(Cbrt) X(Ceil) X(Conj) X(Cos) X(Cosh) X(Cot) X(Coth) X(Csc) X(Csch) X(Exp)   \
    X(Exp10) X(Exp2) X(FixAngle) X(Flip) X(FlipConj) X(Floor) X(Frac) X(InvCbrt) X(InvSqrt) X(Ln) X(Log10)       \
    X(Log2) X(Mag) X(MulI) X(Sec) X(Sech) X(Sgn) X(Sign) X(Sin) X(Sinh) X(Sqr) X(Sqrt) X(Tan) X(Tanh) X(Round)     \
    X(Trunc)

// What vectors and matrices share beyond the element-wise functions.
#define WAVEMIRE_FLOAT_SHARED_NAMES(X)                                                                          \
    X(Expj) X(LogN) X(Power) X(PowerVec) X(IntPower) X(Inv) X(ArcTan2) X(SinCos) X(SinhCosh) X(TruncAndFrac)      \
    X(SgnMul) X(PowerSpectrum) X(PhaseSpectrum) X(ThreshBottom) X(ThreshTop) X(ThreshAbsGT) X(ThreshAbsLT)        \
    X(ThresholdGT) X(ThresholdLT) X(ThresholdGT_LT) X(Replace) X(Normalize) X(Rem) X(Add) X(Sub) X(Mul)           \
    X(SubFrom) X(Divide) X(DivideBy) X(AddScaled) X(AddProduct) X(ConjMul) X(Scale) X(Offset) X(Sum) X(Sumc)      \
    X(Productc) X(Product) X(SumOfSquares) X(Median) X(Mean) X(Meanc) X(StdDev) X(RMS) X(Max) X(Min) X(Maxc)      \
    X(Minc) X(MaxMin) X(Range) X(Kurtosis) X(Skewness) X(NormC) X(NormL1) X(NormL2) X(DotProd) X(DotProdc)        \
    X(IsEqual) X(Equal) X(Find) X(First) X(Firstc) X(Last) X(Lastc) X(FFT) X(IFFT) X(IFFTToReal) X(FFTFromReal)   \
    X(DCT) X(IDCT) X(CumSum) X(DownSample) X(UpSample) X(PixelDownSample) X(ZScore) X(Reverse) X(Rotate)          \
    X(Shift) X(SortAscend) X(SortDescend) X(Copy) X(CopyFromArray) X(CopyTo) X(SizeFromArray) X(Concat)          \
    X(Split) X(ExtendToComplex) X(RealToCplx) X(CplxToReal) X(RealPart) X(ImagPart) X(CartToPolar)               \
    X(PolarToCart) X(Scatter) X(ScatterByIncr) X(ScatterByIndexes) X(ScatterByMask) X(Diag) X(Kron)              \
    X(TensorProd) X(StringsToValues) X(ValuesToStrings) X(Size) X(Resize) X(SetVal) X(SetZero) X(SetIt)         \
    X(SetDouble) X(SetSingle) X(SetInteger) X(RandGauss) X(RandUniform) X(SetSubRange) X(SetSubIndex)           \
    X(SetFullRange) X(Select) X(SelectAll) X(DisableSelect) X(EnableSelect) X(DisableSubrange)                  \
    X(EnableSubrange) X(CondDisable) X(CondEnable) X(Reset) X(Clear) X(BlockNext) X(SaveToStream)               \
    X(LoadFromStream) X(SaveToFile) X(LoadFromFile)

// Vector only.
#define WAVEMIRE_VECTOR_NAMES(X)                                                                                \
    X(Norm) X(Hilbert) X(Integrate) X(Gather) X(GatherByIncr) X(GatherByIndex) X(GatherByMask) X(GatherSplit)     \
    X(FindAndGather) X(GetRow) X(GetCol) X(SetCplx) X(Ramp) X(PrimeNumbers) X(CopyToArray) X(SizeToArray)

// Matrix only.
#define WAVEMIRE_MATRIX_NAMES(X)                                                                                \
    X(Norm1) X(NormFro) X(NormInf) X(Trace) X(Adjung) X(FFT1D) X(FFT1DFromReal) X(FFT2D) X(FFT2DFromReal)         \
    X(FlipHor) X(FlipVer) X(Rotate90) X(Transp) X(IFFT1D) X(IFFT1DToReal) X(IFFT2D) X(IFFT2DToReal) X(MeanCols)  \
    X(MeanRows) X(StdDevCols) X(StdDevRows) X(SumCols) X(SumRows) X(ColExchange) X(RowExchange) X(ColPermute)    \
    X(RowPermute) X(SetCol) X(SetRow) X(ConcatHorz) X(ConcatVert) X(LowerTriangle) X(UpperTriangle) X(Pascl)     \
    X(Kac) X(AddTensorProd) X(Cholesky) X(CopyVec) X(DenseToBanded) X(BandedToDense) X(DetectRixType)           \
    X(Determinant) X(Eig) X(EigGen) X(EigSchure) X(EigSchureGen) X(EigSym) X(EigSymGen) X(Eye) X(Filter2D)       \
    X(GLMSolve) X(Hankel) X(InvElem) X(LMinQR) X(LQR) X(LQRSolve) X(LSESolve) X(LU) X(LUSolve)                 \
    X(PixelResample) X(PowerRix) X(ResizeAndTranspose) X(RixFunction) X(RixIntPower) X(RixPower) X(RixSqrt)      \
    X(SVD) X(SVDGen) X(SVDSolve) X(Sylvester) X(TextToValues) X(Toeplitz) X(VanderMonde)                         \
    X(SaveToMatrixMarketFile)

// VectorInt.
#define WAVEMIRE_VECTOR_INT_NAMES(X)                                                                            \
    X(Add) X(Subtract) X(Multiply) X(Divide) X(SubtractFrom) X(DivideBy) X(Abs) X(BinaryAnd) X(BinaryOr)          \
    X(BinaryXor) X(BinaryNot) X(BitShift) X(BitShiftLeft) X(BitShiftRight) X(BitPack) X(BitUnpack)              \
    X(ThreshBottom) X(ThreshTop) X(ThreshAbsGT) X(ThreshAbsLT) X(ThresholdGT_LT) X(Sum) X(Max) X(Min) X(MaxMin)   \
    X(MaxMinIdx) X(Median) X(Find) X(BinarySearch) X(IsEqual) X(First) X(Last) X(Resize) X(Reverse) X(Rotate)    \
    X(Shift) X(SortAscend) X(SortDescend) X(Convert) X(Copy) X(SetVal) X(SetZero) X(SetIt) X(Ramp)               \
    X(RandomRamp) X(CopyFromArray) X(CopyToArray) X(SizeToArray) X(SizeFromArray) X(StringsToValues)             \
    X(ValuesToStrings) X(SaveToStream) X(LoadFromStream) X(SaveToFile) X(LoadFromFile) X(Select) X(SelectAll)    \
    X(SetFullRange) X(SetSubRange) X(SetSubIndex) X(EnableSelect) X(DisableSelect) X(EnableSubrange)            \
    X(DisableSubrange) X(BlockNext) X(CondEnable) X(CondDisable) X(Clear) X(PValues) X(PIValues) X(PSValues)     \
    X(PBValues)
