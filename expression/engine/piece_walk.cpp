#include "expression/engine/piece_walk.h"

#include <algorithm>
#include <cstring>

#include "expression/engine/expr_rec.h"
#include "expression/engine/rix_expression.h"
#include "numeric/vector/vec.h"

namespace {

// The real vector of a value fit to be read by pieces; null for anything else.
const TVec* RealVector(TValueRec& Value) {
    if (Value.ValueType() != vtVectorValue || Value.SilentRange()) return nullptr;
    const TVec* v = Value.HeldVector();
    return v && !v->Complex() ? v : nullptr;
}

std::unique_ptr<TValueRec> PieceVector() {
    auto v = std::make_unique<TValueRec>();
    v->DefineVector();
    return v;
}

}  // namespace

TPieceWalk::TPieceWalk() = default;
TPieceWalk::~TPieceWalk() = default;

void TPieceWalk::Clear() noexcept {
    FNodes.clear();
    FInputs.clear();
    FSlots.clear();
}

bool TPieceWalk::Prepare(TExprRec* First) {
    Clear();
    TExprRec* node = First;
    for (; node && node->Kind != nkAssignment; node = node->Next) {
        if (!node->Dispatched || !node->ExprWord || !node->ExprWord->IsElementWiseVariant(node->Oper) ||
            !RealVector(node->Res))
            break;
        // Only the chain's last node may write an assigned variable directly.
        if (node->AssignTarget && node->Next && node->Next->Kind != nkAssignment) break;
        for (int i = 0; i < node->ArgCount; ++i) {
            TValueRec* arg = node->Args[size_t(i)];
            if (node->TempArgs & (1u << i)) {
                // The value of an earlier node of the chain.
                bool earlier = false;
                for (TExprRec* n : FNodes) earlier = earlier || &n->Res == arg;
                if (!earlier) return Clear(), false;
                continue;
            }
            if (arg->ValueType() == vtDoubleValue) continue;
            if (!RealVector(*arg)) return Clear(), false;
            const int input = int(std::find(FInputs.begin(), FInputs.end(), arg) - FInputs.begin());
            if (input == int(FInputs.size())) FInputs.push_back(arg);
            FSlots.push_back({node, i, input});
        }
        FNodes.push_back(node);
    }
    // The chain ends here, or in the assignment of its value; one node alone gains nothing.
    const bool ends = !node || (node->Kind == nkAssignment && !node->Next && !FNodes.empty() &&
                                node->ArgCount == 2 && node->Args[1] == &FNodes.back()->Res);
    if (!ends || FNodes.size() < 2 || FInputs.empty()) return Clear(), false;
    while (FInputPieces.size() < FInputs.size()) FInputPieces.push_back(PieceVector());
    while (FResultPieces.size() < FNodes.size()) FResultPieces.push_back(PieceVector());
    return true;
}

bool TPieceWalk::Qualifies(int& Length) const {
    for (TExprRec* node : FNodes) {
        if (!node->Dispatched || !node->KindsUnchanged()) return false;
        for (int i = 0; i < node->ArgCount; ++i) {
            const TValueType kind = node->Args[size_t(i)]->ValueType();
            if (kind != vtDoubleValue && kind != vtVectorValue) return false;
        }
    }
    Length = -1;
    for (TValueRec* input : FInputs) {
        const TVec* v = RealVector(*input);
        if (!v || (Length >= 0 && v->Length() != Length)) return false;
        Length = v->Length();
    }
    return Length >= 2 * PieceLength;
}

TExprRec* TPieceWalk::Run() {
    int length = 0;
    if (!Prepared() || !Qualifies(length)) return nullptr;
    // The destination: the assigned variable itself where the last node may write it,
    // else the last node's own vector.
    TExprRec& last = *FNodes.back();
    last.WriteIntoTarget();
    TVec& destination = *last.Res.HeldVector();
    // Checked before the destination is resized: resizing may move its storage away from
    // under an input that is a window on it. Such a chain takes the node-by-node walk,
    // whose last node writes only after the nodes below it have read their inputs.
    if (SharesStorage(destination, length)) return nullptr;
    destination.Size(length, false);
    RunPieces(length, destination.Values());
    return last.Next ? TRixExpression::RunChain(last.Next) : &last;
}

bool TPieceWalk::SharesStorage(const TVec& Destination, int Length) const {
    // A piece of every input is read before the same piece of the destination is written,
    // so an input may be the destination's own storage, as long as that stays in place.
    const TSample* to = Destination.Values();
    const int extent = Destination.Length() * (Destination.Complex() ? 2 : 1);
    const bool stays = Destination.Length() == Length && !Destination.Complex();
    for (TValueRec* input : FInputs) {
        const TSample* from = input->HeldVector()->Values();
        if (from < to + extent && to < from + Length && !(stays && from == to)) return true;
    }
    return false;
}

void TPieceWalk::RunPieces(int Length, TSample* Destination) {
    // For the pieces, every node reads the piece vectors of the inputs and writes a piece
    // vector of its own (the last node without writing the assigned variable); the guard
    // puts the arguments, the nodes' vectors and the target back, also when a routine raises.
    TExprRec& last = *FNodes.back();
    TValueRec* const target = last.AssignTarget;
    auto swapResults = [this] {
        for (size_t i = 0; i < FNodes.size(); ++i) FNodes[i]->Res.SwapHeld(*FResultPieces[i]);
    };
    auto redirect = [this](bool ToPieces) {
        for (const TInputSlot& s : FSlots)
            s.Node->Args[size_t(s.Arg)] = ToPieces ? FInputPieces[size_t(s.Input)].get() : FInputs[size_t(s.Input)];
    };
    auto undo = [&] {
        last.AssignTarget = target;
        redirect(false);
        swapResults();
    };
    struct TRestore {
        decltype(undo)& Undo;
        ~TRestore() { Undo(); }
    };
    swapResults();
    redirect(true);
    last.AssignTarget = nullptr;
    TRestore restore{undo};
    for (int start = 0; start < Length; start += PieceLength) {
        const int n = std::min(PieceLength, Length - start);
        for (size_t k = 0; k < FInputs.size(); ++k) {
            TVec& piece = *FInputPieces[k]->HeldVector();
            piece.Size(n, false);
            std::memcpy(piece.Values(), FInputs[k]->HeldVector()->Values() + start, size_t(n) * sizeof(TSample));
        }
        for (TExprRec* node : FNodes) node->Oper(*node);
        std::memcpy(Destination + start, last.Res.HeldVector()->Values(), size_t(n) * sizeof(TSample));
    }
}
