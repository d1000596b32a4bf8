// Two derivative-free minimisers: MinBrent for a function of one variable on an
// interval (golden-section search with parabolic interpolation) and Simplex for a
// function of several variables (the downhill simplex). Both can write a progress log
// into a string list; a null list switches logging off. Neither raises for a bad
// objective value; exceptions raised by the objective pass through, and the pooled
// temporaries go back to their pool on the way.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "numeric/core/types.h"

class TVec;
class TObject;
class TStringList;

// The objective: the parameter vector (real; one element for MinBrent) and the two
// constant arrays, passed through from the caller untouched (either may be empty).
using TObjectiveFunction =
    std::function<TSample(const TVec& Pars, std::span<const TSample> Consts, std::span<TObject* const> ObjConsts)>;

// Why Simplex ended.
enum TOptStopReason : uint8_t {
    // Still running, or stopped because a vertex difference was NaN.
    srNone = 0,
    // The iteration limit was reached.
    srMaxIterations = 7,
    // The simplex became smaller than the tolerance.
    srSmallSimplex = 8,
};

// Minimum of Fun on [min(ax, bx), max(ax, bx)]. Stores the abscissa in MinX and returns
// the number of loop passes entered: the pass that found the interval small enough
// (|x - xm| <= 2·tol1 - (b - a)/2, tol1 = 1.4901161194e-8·|x| + Tol/3), or MaxIter + 1
// when none did. The log holds "MinBrent", "Iteration x" and, for every pass i that
// takes a step, i + 1 as "0000", a tab and x with |Round(Log10(Tol))| digits, followed by
// a warning line when Fun(x) was NaN.
int MinBrent(TSample ax, TSample bx, const TObjectiveFunction& Fun, std::span<const TSample> Consts,
             std::span<TObject* const> ObjConsts, TSample& MinX, int MaxIter, TSample Tol, TStringList* Verbose);

// Downhill simplex from Pars: the start vertices are Pars with one coordinate scaled by
// 1.05 (0.0025 where it is 0) and Pars itself. On return Pars is the best vertex of the
// last pass, FMin = Fun(Pars), and the result is the number of passes. Ends when the
// best and worst vertices differ by less than Tol in every coordinate (srSmallSimplex),
// after MaxIter + 1 passes (srMaxIterations), or when a difference is NaN (srNone). The
// log holds "Simplex", "Iteration\tFun" and, per pass, the pass count as "0000", a tab
// and the best value so far.
int Simplex(const TObjectiveFunction& Fun, TSampleArray& Pars, std::span<const TSample> Consts,
            std::span<TObject* const> ObjConsts, TSample& FMin, TOptStopReason& StopReason, int MaxIter, TSample Tol,
            TStringList* Verbose);
