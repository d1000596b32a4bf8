// Generator and signal-following states: tone and triangle generators that continue
// their phase from block to block, and a differentiator and an integrator that carry
// their edge samples. Frequencies are normalised (cycles per sample).
#pragma once

#include "numeric/vector/vec.h"

struct TToneState {
    double Freq = 0;       // |wrapped frequency|, 0 .. 0.5
    double Mag = 0;
    double Phase = 0;      // running phase, 0 .. 2π
    bool Complex = false;
    bool Negative = false; // the wrapped frequency was negative (complex tones)
    bool EdgeFreq = false; // the wrapped frequency is exactly 0 or 0.5
    bool Initialized = false;
};

struct TTriangleState {
    double Freq = 0;  // wrapped frequency, signed for complex signals
    double Mag = 0;
    double Phase = 0;
    double Asym = 0;  // -π .. π
    bool Complex = false;
    bool Initialized = false;
};

// The two last input samples of the previous block.
struct TDiffState {
    double Start2R = 0, Start2I = 0;
    double Start1R = 0, Start1I = 0;
};

struct TIntegrateState {
    double SumR1 = 0, SumI1 = 0;      // last output sample
    double StartR1 = 0, StartI1 = 0;  // last input sample
    double StartR2 = 0, StartI2 = 0;  // second-last input sample
};

// The phase brought into 0 .. 2π (2π excluded).
double WrapPhase(double Phase);
// The frequency brought into -0.5 .. 0.5; for real signals its absolute value.
double WrapFrequency(bool Complex, double Freq);

// Mag·sin(2π·Freq·n + Phase) from the given phase on (a complex tone: the analytic
// signal of the same cosine-phase generator); a negative complex frequency gives the
// conjugated tone.
void ToneInit(TToneState& State, bool Complex, double Freq, double Phase, double Mag);
// Fills Dst (its length and complexity are the caller's) and advances the phase; at
// frequency 0 every sample is Mag·cos(Phase) and the phase stays. "Dst.Complex <>
// ToneState.Complex", "not ToneState.Initialized".
void Tone(TVec& Dst, TToneState& State);

void TriangleInit(TTriangleState& State, bool Complex, double Freq, double Phase, double Mag, double Asym);
void Triangle(TVec& Dst, TTriangleState& State);

// Central difference over two sample steps, (x[i] - x[i-2])/(2·Dt): the derivative
// delayed by one sample, continued across blocks (any block length). Returns Src.
const TVec& Differentiate(const TVec& Src, TVec& Dst, TDiffState& State, double Dt);
// Simpson steps y[i] = y[i-1] + Dt/6·(x[i-2] + 4·x[i-1] + x[i]), continued across blocks.
void Integrate(const TVec& Src, TVec& Dst, TIntegrateState& State, double Dt);
