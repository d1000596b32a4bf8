#include "expression/engine/expr_rec.h"

#include <type_traits>

#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace {

bool IsArray(TValueType Kind) { return Kind == vtVectorValue || Kind == vtMatrixValue; }

// The vector or matrix a value holds as it is (an unexpanded range stays unexpanded),
// const when the value is.
template <class TValue>
auto HeldArray(TValue& Value) -> std::conditional_t<std::is_const_v<TValue>, const TKorvane*, TKorvane*> {
    if (Value.ValueType() == vtMatrixValue || Value.ValueType() == vtLogicalMatrixValue) return Value.MatrixValue();
    return Value.HeldVector();
}

// The bytes of the current range of A.
const char* RangeBegin(const TKorvane& A) { return reinterpret_cast<const char*>(A.Values()); }
const char* RangeEnd(const TKorvane& A) {
    return RangeBegin(A) + size_t(A.Length()) * sizeof(TSample) * (A.Complex() ? 2 : 1);
}

// Whether Value may be read while Target's object is written: it holds no object, or one
// that is not Target's, no window and apart from Target's values.
bool ApartFrom(const TValueRec& Value, const TValueRec& Target, const TKorvane& TargetObject) {
    if (&Value == &Target) return false;
    const TKorvane* a = HeldArray(Value);
    if (!a) return true;
    if (a == &TargetObject || a->IsSubRange()) return false;
    return RangeEnd(*a) <= RangeBegin(TargetObject) || RangeEnd(TargetObject) <= RangeBegin(*a);
}

}  // namespace

void TExprRec::DisposeList(TExprRec* ARec) noexcept {
    while (ARec) {
        TExprRec* next = ARec->Next;
        delete ARec;
        ARec = next;
    }
}

void ConstantBody(TExprRec& Expr) {
    TValueRec& source = *Expr.Args[0];
    TValueRec& res = Expr.Res;
    // The first evaluation, and every one after the source has changed its kind.
    if (res.ValueType() != source.ValueType()) {
        res.Undefine();
        res.SetValueType(source.ValueType());
    }
    res.AssignOper(source);
}

void CallObjectBody(TExprRec& Expr) { Expr.OperObj(Expr); }

void ObjectBodyAdapter(TExprRec& Expr) {
    TExprWord& word = *Expr.ExprWord;
    word.SetNFuncArg(Expr.ArgCount);
    Expr.OperObj = word.GetFuncObj();
    if (!Expr.OperObj) throw ERixParseError("No \"" + word.Name() + "\" overload accepts " +
                                            std::to_string(Expr.ArgCount) + " arguments!  ");
    Expr.Oper = CallObjectBody;
    CallObjectBody(Expr);
}

bool TExprRec::TakeOverArg(int K) {
    if (!(TempArgs & (1u << K))) return false;
    TValueRec& arg = *Args[size_t(K)];
    const TValueType kind = Res.ValueType();
    if (!IsArray(kind) || arg.ValueType() != kind || !arg.Owned() || !Res.Owned() || arg.SilentRange() ||
        Res.SilentRange())
        return false;
    const TKorvane* a = HeldArray(arg);
    const TKorvane* r = HeldArray(Res);
    if (!a || !r || a->IsSubRange() || r->IsSubRange()) return false;
    Res.SwapHeld(arg);
    return true;
}

bool TExprRec::WriteIntoTarget() {
    if (!AssignTarget) return false;
    const TValueType kind = Res.ValueType();
    if (kind != vtVectorValue) return WroteTarget = false;
    TValueRec& target = *AssignTarget;
    TKorvane* object = target.ValueType() == kind && !target.SilentRange() ? HeldArray(target) : nullptr;
    bool direct = object && !object->IsSubRange();
    for (int i = 0; direct && i < ArgCount; ++i) direct = ApartFrom(*Args[size_t(i)], target, *object);
    WroteTarget = direct;
    if (direct) {
        if (Res.Owned() || Res.HeldVector() != object) Res.DefineVector(*target.HeldVector());
        return true;
    }
    if (!Res.Owned()) Res.DefineVector();
    return false;
}
