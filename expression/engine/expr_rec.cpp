#include "expression/engine/expr_rec.h"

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
