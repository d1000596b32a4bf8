/*
 * Filters signals block by block or sample by sample, with the filter's memory held in a state the
 * caller owns: FIR with optional rate change, biquad IIR, median and a plain delay line. A state
 * is initialised first and then passed to successive calls, so that a continued signal joins up
 * without a seam. The FIR and IIR states hold separate kernel states for real and for complex
 * arithmetic, and the filter routines choose by the kind of the data and of the taps. Where the
 * destination would be resized or overwritten before the source is read, a pooled copy of the
 * source is used.
 */
#include "dsp/routines/filter_states.h"

#include <climits>
#include <complex>
#include <string>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/math/sample_conversions.h"

namespace {

// A pooled copy of Src when it is also the destination, so that sizing the destination
// cannot destroy the input.
class TSourceCopy {
public:
    // The copy is made only when both arguments are the same object; otherwise FSrc refers to the
    // caller's vector, which must outlive this object.
    TSourceCopy(const TVec& Src, const TVec& Dst) : FSrc(&Src) {
        if (&Src != &Dst) return;
        CreateIt(FCopy);
        FCopy->Copy(Src);
        FSrc = FCopy;
    }
    // Copying is barred because two objects would then share one pooled vector and its release.
    TSourceCopy(const TSourceCopy&) = delete;
    TSourceCopy& operator=(const TSourceCopy&) = delete;
    const TVec& operator*() const { return *FSrc; }

private:
    const TVec* FSrc;
    TVec* FCopy = nullptr;
    // Members are initialised in declaration order, so FCopy has to stand before the guard that is
    // bound to it. It stays null when no copy was needed.
    TFreeItGuard<TVec> FGuard{FCopy};
};

// The real parts of the values of V as one array.
std::vector<TSample> RealParts(const TVec& V) {
    std::vector<TSample> re(static_cast<size_t>(V.Length()));
    for (int i = 0; i < V.Length(); ++i) re[i] = V.Complex() ? V.CValues()[i].Re : V.Values()[i];
    return re;
}

// Real values get a zero imaginary part, which lets the complex kernels take real taps too.
std::vector<TCplx> ComplexValues(const TVec& V) {
    std::vector<TCplx> c(static_cast<size_t>(V.Length()));
    for (int i = 0; i < V.Length(); ++i) c[i] = V.Complex() ? V.CValues()[i] : TCplx(V.Values()[i], 0);
    return c;
}

// The complex sections divided by their a0 here, with a division that scales its
// operands: the kernel divides by a0 through |a0|², which overflows (or underflows to a
// division by zero) for an a0 beyond about the square root of the sample range, and
// all the outputs became NaN. A section with a0 = 0 is left for the kernel to refuse.
std::vector<TCplx> ComplexSectionsOverA0(const TVec& Taps) {
    std::vector<TCplx> c = ComplexValues(Taps);
    // A section is six coefficients with a0 at offset 3; an incomplete section at the end is left
    // undivided.
    for (size_t k = 0; k + 6 <= c.size(); k += 6) {
        // Taken out in double before the loop, because the loop also overwrites c[k + 3] and the
        // coefficients after it still need the original divisor. In single precision an a0 of 1e25
        // would already have a square of 1e50, beyond the sample range.
        const std::complex<double> a0(c[k + 3].Re, c[k + 3].Im);
        if (a0 == 0.0) continue;
        for (size_t j = k; j < k + 6; ++j) {
            const std::complex<double> t = std::complex<double>(c[j].Re, c[j].Im) / a0;
            c[j] = TCplx(static_cast<TSample>(t.real()), static_cast<TSample>(t.imag()));
        }
        // Set to exactly 1, so that rounding in the division cannot leave a value slightly off.
        c[k + 3] = TCplx(1, 0);
    }
    return c;
}

int CheckedLength(long long Length, const char* What) {
    if (Length > INT_MAX) RaiseKorvaneError(std::string(What) + ": result too long");
    return static_cast<int>(Length);
}

template <class T, class Handle>
kernels::Status NewFirState(Handle& State, const std::vector<T>& Taps, bool SingleRate, int UpSample, int UpDelay,
                            int DownSample, int DownDelay) {
    kernels::FirState<T>* raw = nullptr;
    const int n = static_cast<int>(Taps.size());
    const kernels::Status status =
        SingleRate ? kernels::FirInitSingleRate(&raw, Taps.data(), n)
                   : kernels::FirInitMultiRate(&raw, Taps.data(), n, UpSample, UpDelay, DownSample, DownDelay);
    // The handle takes ownership before the caller looks at the status, so nothing leaks when that
    // caller throws. It also releases whatever state the handle held before.
    State.reset(raw);
    return status;
}

}  // namespace

// ---- FIR --------------------------------------------------------------------------

void FirInit(const TVec& FirTaps, TFirState& State, int UpSample, int UpDelay, int DownSample, int DownDelay) {
    if (FirTaps.Length() == 0) throw Exception("FIRTaps.Length = 0");
    if (DownSample < 1 || UpSample < 1) throw Exception("(DownSample < 1) or (UpSample < 1)");
    // The arguments are checked before the old state is freed, so a call with empty taps or a bad
    // rate leaves an existing filter usable.
    FirFree(State);
    State.UpSample = UpSample;
    State.DownSample = DownSample;
    State.ComplexImpulse = FirTaps.Complex();
    const bool single = UpSample == 1 && DownSample == 1;
    const std::vector<TSample> re = RealParts(FirTaps);
    kernels::Status status = NewFirState(State.State_Re, re, single, UpSample, UpDelay, DownSample, DownDelay);
    if (status < 0)
        throw Exception((single ? "ippsFirSRInitAllocd failed with error " : "ippsFirMRInitAllocd failed with error ") +
                        std::to_string(status));
    // A second state with the same real taps: the imaginary part of a complex signal needs a delay
    // line of its own, or its samples would mix with those of the real part.
    status = NewFirState(State.State_Im, re, single, UpSample, UpDelay, DownSample, DownDelay);
    if (status < 0)
        throw Exception((single ? "ippsFirInitAllocd failed with error " : "ippsFirMRInitAllocd failed with error ") +
                        std::to_string(status));
    NewFirState(State.Statec, ComplexValues(FirTaps), single, UpSample, UpDelay, DownSample, DownDelay);
    // Initialized only once every state exists, so that a failed init cannot be used.
    State.Initialized = State.Statec != nullptr;
}

void FirFree(TFirState& State) {
    State.State_Re.reset();
    State.State_Im.reset();
    State.Statec.reset();
    State.Initialized = false;
}

void FirFilter(const TVec& SrcIn, TVec& Dst, TFirState& State) {
    // Empty input returns before the initialisation check, so it is accepted even with a freed
    // state.
    if (SrcIn.Length() == 0) {
        Dst.Size(0, SrcIn.Complex());
        return;
    }
    if (!State.Initialized) RaiseKorvaneError("First.Initialized = false");
    const TSourceCopy source(SrcIn, Dst);
    const TVec& Src = *source;
    const bool complexOut = Src.Complex() || State.ComplexImpulse;
    const int n = Src.Length();
    // The kernel works in whole iterations, each taking DownSample inputs and giving UpSample
    // outputs. 12 samples with UpSample 3 and DownSample 2 make 6 iterations and 18 outputs; a
    // remainder would have no iteration to go to.
    if (n % State.DownSample != 0) RaiseKorvaneError("FirFilter: (Input.Length mod FirSate.DownSample) <> 0");
    const int outLength = CheckedLength(static_cast<long long>(n) * State.UpSample / State.DownSample, "FirFilter");
    const int iterations = State.UpSample == 1 && State.DownSample == 1 ? n : n / State.DownSample;
    if (Src.Complex() && State.ComplexImpulse) {
        if (!State.State_Im) RaiseKorvaneError("FirFilter: Use FirFilterCplx to initializate the Filter!");
        Dst.Size(outLength, true);
        kernels::Fir(Src.CValues(), Dst.CValues(), iterations, State.Statec.get());
    } else if (Src.Complex()) {
        if (!State.State_Im)
            RaiseKorvaneError(
                "FirFilter: Real taps are used to filter complex signal. Use FirFilterCplx to initializate the Filter!");
        TVec *re = nullptr, *im = nullptr, *reOut = nullptr, *imOut = nullptr;
        CreateIt(re, im, reOut, imOut);
        TFreeItGuard guard(re, im, reOut, imOut);
        // Real taps act on the two parts independently, so each part runs through the real kernel
        // with its own state and the results are joined afterwards.
        Src.CplxToReal(*re, *im);
        reOut->Size(outLength, false);
        imOut->Size(outLength, false);
        kernels::Fir(re->Values(), reOut->Values(), iterations, State.State_Re.get());
        kernels::Fir(im->Values(), imOut->Values(), iterations, State.State_Im.get());
        Dst.RealToCplx(*reOut, *imOut);
    } else if (State.ComplexImpulse) {
        TVec* c = nullptr;
        CreateIt(c);
        TFreeItGuard guard(c);
        // Complex taps give complex output even for a real signal, so the signal is widened into a
        // pooled vector and the source stays as it was.
        c->ExtendToComplex(Src, true);
        Dst.Size(outLength, true);
        kernels::Fir(c->CValues(), Dst.CValues(), iterations, State.Statec.get());
    } else {
        Dst.Size(outLength, complexOut);
        kernels::Fir(Src.Values(), Dst.Values(), iterations, State.State_Re.get());
    }
}

void FirFilterSample(TSample Src, TSample& Dst, TFirState& State) {
    if (State.ComplexImpulse) RaiseKorvaneError("TFirState may not have complex impulse response for real valued data!");
    if (!State.Initialized) RaiseKorvaneError("First.Initialized = false");
    // Uses the same State_Re as the block routine for real data, so single samples and blocks can
    // follow each other on one stream.
    kernels::FirOne(Src, &Dst, State.State_Re.get());
}

void FirFilterSample(const TCplx& Src, TCplx& Dst, TFirState& State) {
    if (!State.Initialized) RaiseKorvaneError("First.Initialized = false");
    if (State.ComplexImpulse) {
        kernels::FirOne(Src, &Dst, State.Statec.get());
        return;
    }
    // The results wait in locals and Dst is written once at the end, so Dst may be the same object
    // as Src without spoiling Src.Im before it is read.
    TSample re = 0, im = 0;
    kernels::FirOne(Src.Re, &re, State.State_Re.get());
    if (!State.State_Im)
        RaiseKorvaneError(
            "FirFilter: Real taps are used to filter complex signal. Use FirFilterCplx to initializate the Filter!");
    kernels::FirOne(Src.Im, &im, State.State_Im.get());
    Dst = TCplx(re, im);
}

void FirFilterDelayCompensated(TVec& Data, const TVec& Taps, int UpSample, int DownSample) {
    const int n = Data.Length();
    if (n == 0) return;
    // A state local to the call starts without history, so each call filters its data as a
    // complete signal of its own.
    TFirState state;
    FirInit(Taps, state, UpSample, 0, DownSample, 0);
    const int taps = Taps.Length();
    CheckedLength(static_cast<long long>(n) + taps, "FirFilterDelayCompensated");
    TVec* filtered = nullptr;
    CreateIt(filtered);
    TFreeItGuard guard(filtered);
    // As many zeros as there are taps are appended to push the tail of the response out of the
    // filter. The extended length must be a multiple of DownSample, or FirFilter raises.
    Data.Resize(n + taps, true);
    try {
        FirFilter(Data, *filtered, state);
    } catch (...) {
        // Cuts the appended zeros off again, so that Data keeps its original length and samples
        // after a failure.
        Data.Resize(n, false);
        throw;
    }
    // Half the filter length, counted in output samples. Without a rate change 65 taps give 32,
    // the centre of a symmetric impulse response.
    const int delay = static_cast<int>(static_cast<long long>(UpSample) * taps / DownSample / 2);
    const int length = static_cast<int>(static_cast<long long>(n) * UpSample / DownSample);
    const int available = std::max(0, filtered->Length() - delay);
    // Data takes the kind of the filtered signal, so complex taps turn real data complex. The
    // zeros set next remain wherever the filtered signal ends before the wanted length.
    Data.Size(length, filtered->Complex());
    Data.SetZero();
    Data.Copy(*filtered, delay, 0, std::min(length, available));
}

// ---- IIR --------------------------------------------------------------------------

namespace {

// Asks the kernel for the state size, allocates Buffer and builds the state inside it. The
// returned pointer leads into Buffer, which must not be resized or cleared while the state is in
// use.
template <class T>
kernels::IirState<T>* BuildIirState(const std::vector<T>& Taps, int Sections, TByteArray& Buffer, const char* Message) {
    int size = 0;
    kernels::Status status = kernels::IirGetStateSizeBiquad<T>(Sections, &size);
    if (status < 0) RaiseKorvaneError(Message + IppStatusToStr(status));
    Buffer.assign(static_cast<size_t>(size), 0);
    kernels::IirState<T>* state = nullptr;
    status = kernels::IirInitBiquad(&state, Taps.data(), Sections, Buffer.data());
    if (status < 0) {
        Buffer.clear();
        RaiseKorvaneError(Message + IppStatusToStr(status));
    }
    return state;
}

}  // namespace

void IirInit(const TVec& Taps, TIirState& State, bool Complex) {
    if (Taps.Length() == 0) RaiseKorvaneError("Taps.Length = 0");
    IirFree(State);
    // Whole sections of six: 12 taps make 2 sections, and taps beyond the last whole section are
    // not used.
    const int sections = Taps.Length() / 6;
    // The real state is built even when Complex is set, from the real parts of the taps; it serves
    // real blocks passed to IirFilter.
    State.NSPIirState = BuildIirState(RealParts(Taps), sections, State.Buffer,
                                      "ippsIirInitAlloc_Biquadd failed to initialize the filter: ");
    State.ComplexImpulse = Complex;
    if (Complex)
        State.NSPIirStatec = BuildIirState(ComplexSectionsOverA0(Taps), sections, State.Bufferc,
                                           "ippsIirInitAlloc_Biquaddc failed to initialize the filter: ");
    // Set last: a build that raises leaves the state as IirFree made it, not initialised.
    State.Initialized = true;
}

void IirFree(TIirState& State) {
    // The pointers lead into the two buffers, so they are dropped together with them.
    State.NSPIirState = nullptr;
    State.NSPIirStatec = nullptr;
    State.Buffer.clear();
    State.Bufferc.clear();
    // ComplexImpulse keeps telling what the state was prepared for: the sample routines
    // judge the kind of data before they find the state freed.
    State.Initialized = false;
}

void IirFilter(const TVec& Src, TVec& Dst, TIirState& State) {
    const int n = Src.Length();
    Dst.Size(Src);
    if (n == 0) return;
    if (!State.Initialized) RaiseKorvaneError("not IirState.Initialized");
    // Real data pass with either kind of state, since the real state exists in both cases; complex
    // data need one prepared with Complex.
    if (Src.Complex() && !State.ComplexImpulse) RaiseKorvaneError("Src.Complex and not IirState.ComplexImpulse");
    if (Src.Complex())
        kernels::Iir(Src.CValues(), Dst.CValues(), n, State.NSPIirStatec);
    else
        kernels::Iir(Src.Values(), Dst.Values(), n, State.NSPIirState);
}

void IirFilterSample(TSample Src, TSample& Dst, TIirState& State) {
    // Stricter than IirFilter: a real sample is refused by a state prepared for complex data,
    // although a real block is accepted there.
    if (State.ComplexImpulse) RaiseKorvaneError("TFirState may not have complex impulse response!");
    if (!State.Initialized) RaiseKorvaneError("not IirState.Initialized");
    kernels::IirOne(Src, &Dst, State.NSPIirState);
}

void IirFilterSample(const TCplx& Src, TCplx& Dst, TIirState& State) {
    if (!State.ComplexImpulse) RaiseKorvaneError("TFirState must have complex impulse response!");
    if (!State.Initialized) RaiseKorvaneError("not IirState.Initialized");
    kernels::IirOne(Src, &Dst, State.NSPIirStatec);
}

// ---- Median -----------------------------------------------------------------------

void MedianInit(int MaskSize, TMedianState& State) {
    // An odd mask has a single middle value to pick as the median, so a MaskSize of 4 becomes 5.
    if (MaskSize % 2 == 0) ++MaskSize;
    kernels::MedianState<TSample>* raw = nullptr;
    kernels::FilterMedianInit(&raw, MaskSize);
    State.State.reset(raw);
}

void MedianFilter(const TVec& Src, TVec& Dst, TMedianState& State) {
    if (Src.Complex()) RaiseKorvaneError("MedianFilter: Src.Complex = True");
    Dst.Size(Src);
    // An empty block leaves the median state untouched, so the next block continues from the
    // earlier samples.
    if (Src.Length() == 0) return;
    const kernels::Status status = kernels::FilterMedian(Src.Values(), Dst.Values(), Src.Length(), State.State.get());
    if (status < 0) throw Exception("MedianFilter: ippsFilterMediand: " + IppStatusToStr(status));
}

void MedianFree(TMedianState& State) { State.State.reset(); }

// ---- Delay line -------------------------------------------------------------------

void DelayFilterInit(int SampleCount, TDelayFilterState& State) {
    State.SampleCount = SampleCount;
    State.Data = std::make_unique<TVec>();
    // The line starts as SampleCount real zeros, which are the first samples to come out. A
    // negative count gives an empty line, and DelayFilter then passes the signal through
    // unchanged.
    State.Data->Size(std::max(SampleCount, 0), false);
    State.Data->SetZero();
}

void DelayFilterFree(TDelayFilterState& State) { State.Data.reset(); }

void DelayFilter(const TVec& SrcIn, TVec& Dst, TDelayFilterState& State) {
    const int n = State.SampleCount;
    if (n <= 0) {
        if (&SrcIn != &Dst) Dst.Copy(SrcIn);
        return;
    }
    if (!State.Data) RaiseKorvaneError("DelayFilter: State.Data = nil");
    // Dst is filled from the delay line before the source has been read completely, so working in
    // place needs the copy.
    const TSourceCopy source(SrcIn, Dst);
    const TVec& Src = *source;
    TVec& line = *State.Data;
    const int len = Src.Length();
    Dst.Size(len, Src.Complex());
    if (len == 0) return;
    if (len >= n) {
        Dst.Copy(line, 0, 0, n);
        Dst.Copy(Src, 0, n, len - n);
        line.Copy(Src, len - n, 0, n);
    } else {
        // Widening the line instead of sizing it anew keeps the samples still waiting in it.
        if (Src.Complex() && !line.Complex()) line.ExtendToComplex(true);
        Dst.Copy(line, 0, 0, len);
        line.Shift(-len);
        line.Copy(Src, 0, n - len, len);
    }
}
