// TPieceWalk: a chain of element-wise nodes run over pieces of its vectors. Node by node,
// every node writes a whole vector that the next node reads back from memory; here the
// whole chain runs over the first few thousand elements, then over the next ones, so
// that the values between nodes stay in the cache. Each node calls its own routine on
// each piece, so the values are those of the node-by-node walk to the last bit.
//
// A chain qualifies when every node before an optional final assignment runs a variant
// its word declares element-wise (TExprWord::AddElementWiseVariant) on real vectors of
// one length and doubles. Anything else (complex data, matrices, other lengths, other
// routines) keeps the node-by-node walk.
#pragma once

#include <memory>
#include <vector>

#include "numeric/core/types.h"

class TExprRec;
class TValueRec;
class TVec;

class TPieceWalk {
public:
    // Elements per piece: a few piece vectors of this length fit in the second-level cache.
    static constexpr int PieceLength = 4096;

    TPieceWalk();
    ~TPieceWalk();
    TPieceWalk(const TPieceWalk&) = delete;
    TPieceWalk& operator=(const TPieceWalk&) = delete;

    // Looks at the chain as the last evaluation left it; answers whether it qualifies.
    bool Prepare(TExprRec* First);
    bool Prepared() const { return !FNodes.empty(); }
    void Clear() noexcept;
    // Runs the prepared chain over pieces and the nodes after it as usual; answers the
    // last node, or null (nothing run) when the vectors are shorter than two pieces or the
    // arguments no longer qualify.
    TExprRec* Run();

private:
    struct TInputSlot {
        TExprRec* Node;
        int Arg;
        int Input;
    };
    bool Qualifies(int& Length) const;
    // Whether an input lies on the storage Destination holds before it is sized to Length
    // in a way the pieces cannot write over.
    bool SharesStorage(const TVec& Destination, int Length) const;
    void RunPieces(int Length, TSample* Destination);

    // The element-wise nodes in order; the last one's value is the chain's.
    std::vector<TExprRec*> FNodes;
    // The vectors from outside the chain the nodes read, and where.
    std::vector<TValueRec*> FInputs;
    std::vector<TInputSlot> FSlots;
    // Piece-long vectors: one per input, one per node.
    std::vector<std::unique_ptr<TValueRec>> FInputPieces;
    std::vector<std::unique_ptr<TValueRec>> FResultPieces;
};
