// Streaming filter states: FIR (single- and multi-rate, real and complex), IIR in biquad
// sections, running median and an integer delay line. A state keeps its memory between
// blocks, so consecutive blocks filter as one stream.
//
// The records own what their init routines allocate: the kernel states are released by
// the free routines (which may run any number of times) and, at the latest, by the
// record's destructor, so an exception between init and free leaks nothing. Records
// cannot be copied (a kernel state has one owner) but can be moved.
#pragma once

#include <memory>
#include <utility>

#include "numeric/kernels/fir.h"
#include "numeric/kernels/iir.h"
#include "numeric/kernels/median.h"
#include "numeric/vector/vec.h"

namespace routines_detail {
template <class State, void (*Free)(State*)>
struct TKernelStateFree {
    void operator()(State* s) const noexcept { Free(s); }
};
}  // namespace routines_detail

// An owned kernel state; null when none is allocated.
template <class State, void (*Free)(State*)>
using TKernelHandle = std::unique_ptr<State, routines_detail::TKernelStateFree<State, Free>>;

using TFirKernelHandle = TKernelHandle<kernels::FirState<TSample>, &kernels::FirFree<TSample>>;
using TFirKernelHandleCplx = TKernelHandle<kernels::FirState<TCplx>, &kernels::FirFree<TCplx>>;
using TMedianKernelHandle = TKernelHandle<kernels::MedianState<TSample>, &kernels::FilterMedianFree<TSample>>;

struct TFirState {
    TFirKernelHandle State_Re;     // from the real parts of the taps: real data, real parts
    TFirKernelHandle State_Im;     // the same taps again: imaginary parts of complex data
    TFirKernelHandleCplx Statec;   // the taps as complex values: complex taps
    int UpSample = 0;
    int DownSample = 0;
    bool ComplexImpulse = false;
    bool Initialized = false;
};

struct TIirState {
    kernels::IirState<TSample>* NSPIirState = nullptr;  // lives inside Buffer
    kernels::IirState<TCplx>* NSPIirStatec = nullptr;   // lives inside Bufferc; null for a real state
    TByteArray Buffer;
    TByteArray Bufferc;
    bool ComplexImpulse = false;
    bool Initialized = false;

    TIirState() = default;
    TIirState(const TIirState&) = delete;
    TIirState& operator=(const TIirState&) = delete;
    // The kernel states stay where they are: the byte arrays move their storage along,
    // and the record moved from is left released.
    TIirState(TIirState&& Other) noexcept { *this = std::move(Other); }
    TIirState& operator=(TIirState&& Other) noexcept {
        NSPIirState = std::exchange(Other.NSPIirState, nullptr);
        NSPIirStatec = std::exchange(Other.NSPIirStatec, nullptr);
        Buffer = std::move(Other.Buffer);
        Bufferc = std::move(Other.Bufferc);
        ComplexImpulse = std::exchange(Other.ComplexImpulse, false);
        Initialized = std::exchange(Other.Initialized, false);
        return *this;
    }
};

struct TMedianState {
    TMedianKernelHandle State;
};

struct TDelayFilterState {
    int SampleCount = 0;
    std::unique_ptr<TVec> Data;  // the last SampleCount input samples
};

// ---- FIR --------------------------------------------------------------------------
// Two real states from the real parts of the taps and one complex state from the taps
// as complex values; single rate when both factors are 1, otherwise multi-rate (input
// up-sampled by UpSample at phase UpDelay, every DownSample-th output from DownDelay).
// Raises (Exception) "FIRTaps.Length = 0", "(DownSample < 1) or (UpSample < 1)" and the
// kernel's refusal as "ippsFirSRInitAllocd failed with error <status>" (first state),
// "ippsFirInitAllocd failed with error <status>" (second) or "ippsFirMRInitAllocd failed
// with error <status>" (multi-rate).
void FirInit(const TVec& FirTaps, TFirState& State, int UpSample, int UpDelay, int DownSample, int DownDelay);
// Dst := Src filtered, Src.Length·UpSample/DownSample samples, complex when Src or the
// taps are. Src.Length must be a multiple of DownSample ("FirFilter: (Input.Length mod
// FirSate.DownSample) <> 0"); "First.Initialized = false" before FirInit. Dst may be Src.
void FirFilter(const TVec& Src, TVec& Dst, TFirState& State);
// One sample through a single-rate state. The real form refuses complex taps ("TFirState
// may not have complex impulse response for real valued data!").
void FirFilterSample(TSample Src, TSample& Dst, TFirState& State);
void FirFilterSample(const TCplx& Src, TCplx& Dst, TFirState& State);
// Releases the kernel states; does nothing more on a released record.
void FirFree(TFirState& State);
// Filters Data in place through a temporary state, with the group delay removed: the
// result is the filtered Data followed by Taps.Length zeros, taken from index
// (UpSample·Taps.Length/DownSample) div 2, Data.Length·UpSample/DownSample samples.
void FirFilterDelayCompensated(TVec& Data, const TVec& Taps, int UpSample, int DownSample);

// ---- IIR --------------------------------------------------------------------------
// Taps hold six coefficients per section, b0 b1 b2 a0 a1 a2 (Taps.Length div 6
// sections). The real state is always built; Complex adds the complex one. Raises
// "Taps.Length = 0" and the kernel's refusal as "ippsIirInitAlloc_Biquadd failed to
// initialize the filter: <status text>" ("..._Biquaddc ..." for the complex state).
void IirInit(const TVec& Taps, TIirState& State, bool Complex);
// Dst := Src filtered, of Src's length and complexity; a real Src runs the real state
// also on a complex record. "not IirState.Initialized", "Src.Complex and not
// IirState.ComplexImpulse". Dst may be Src.
void IirFilter(const TVec& Src, TVec& Dst, TIirState& State);
void IirFilterSample(TSample Src, TSample& Dst, TIirState& State);
void IirFilterSample(const TCplx& Src, TCplx& Dst, TIirState& State);
void IirFree(TIirState& State);

// ---- Median -----------------------------------------------------------------------
// Output n is the median of the last MaskSize inputs (an even MaskSize is raised by one),
// starting from a window of zeros. Real data only.
void MedianInit(int MaskSize, TMedianState& State);
void MedianFilter(const TVec& Src, TVec& Dst, TMedianState& State);
void MedianFree(TMedianState& State);

// ---- Delay line -------------------------------------------------------------------
// Dst := Src delayed by SampleCount samples across blocks (zeros first).
void DelayFilterInit(int SampleCount, TDelayFilterState& State);
void DelayFilter(const TVec& Src, TVec& Dst, TDelayFilterState& State);
void DelayFilterFree(TDelayFilterState& State);
