// The range operator ":" and the indexing built-ins "select" and "assign".
//
// An index range is start:stop or start:step:stop, zero-based; 0:-1 (also a lone ":")
// is the whole length. Indexing reads a range as integers (PromoteRange); anywhere else
// a range is data and expands into a real vector.
//
//   x(0:99)        select(x, 0:99)        a view of the first hundred elements
//   m(2, :)        select(m, 2, 0:-1)     row 2 as a 1 x Cols matrix (a copy)
//   x(3:-1:1) = v  assign(x, 3:-1:1, v)   writes x[3], x[2], x[1]; answers x itself
//
// Every position a range addresses is checked against the object before anything is
// read or written.
#pragma once

#include <cstdint>

class TRixExpression;
class TExprRec;

// Positions First, First + Step, ... (Count of them), in the order they are visited.
struct TIndexPositions {
    int64_t First = 0;
    int64_t Step = 1;
    int64_t Count = 0;
    int64_t Last() const { return First + (Count - 1) * Step; }
    int64_t Lowest() const { return Step < 0 ? Last() : First; }
    int64_t Highest() const { return Step < 0 ? First : Last(); }
    // Whether every position lies in 0 .. Length-1 (an empty range always does).
    bool Inside(int64_t Length) const { return Count == 0 || (Lowest() >= 0 && Highest() < Length); }
};

// start:stop against Length: 0:-1 means 0 .. Length-1, a stop before the start is an
// empty range.
TIndexPositions ResolveRange(int32_t Start, int32_t Stop, int64_t Length);
// start:step:stop: |step| apart from the lower of start and stop, ascending; the count
// is (|stop - start| + |step|) div |step|. A zero step raises the division-by-zero error.
TIndexPositions ResolveStepRange(int32_t Start, int32_t Step, int32_t Stop);
// The positions a three-number range selects, in order: step -1 and positive steps take
// ResolveStepRange's positions (reversed for -1); other negative steps walk from start
// by the step, as the range's expansion as data does (5:-2:0 gives 5, 3, 1).
TIndexPositions SelectStepPositions(int32_t Start, int32_t Step, int32_t Stop);
// The positions an assignment of consecutive source values walks: from start by the
// signed step, ResolveStepRange's count of them.
TIndexPositions WalkStepPositions(int32_t Start, int32_t Step, int32_t Stop);

// The bodies (registered by RegisterRangeWords).
void Colon(TExprRec& Expr);
void DispatchSelect(TExprRec& Expr);
void DispatchSelect2(TExprRec& Expr);
void DispatchAssign(TExprRec& Expr);
void DispatchAssign2(TExprRec& Expr);

// ":" (precedence 90), "select" (2 and 3 arguments) and "assign" (3 and 4 arguments,
// the first argument written).
void RegisterRangeWords(TRixExpression& Engine);
