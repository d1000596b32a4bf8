/*
 * Stores an engine's expression text and variables as named values, and moves them between that
 * stored setting and a live TRixExpression. RetriveContext fills a TExprContext from the engine,
 * and LoadContext rebuilds the engine from one. Names in a collection are compared ignoring case,
 * and SetVarName refuses a name that another item already has. Values are copied into the items,
 * so a context does not depend on the engine's own records afterwards.
 */
#include "expression/engine/expr_context.h"

#include <utility>

#include "expression/engine/expr_word.h"
#include "expression/engine/rix_expression.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/string_list.h"
#include "platform/text.h"

// ===== TNamedVariable ====================================================================

const TClassInfo& TNamedVariable::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TNamedVariable>(
        "TNamedVariable", &TRixCollectionItem::StaticClassInfo(), [](TPropertyBuilder<TNamedVariable>& p) {
            p.String("VarName", &TNamedVariable::VarName, &TNamedVariable::SetVarName);
            p.Object("Value", &TNamedVariable::Value);
        });
    return info;
}

// FValue is created with the item and later only refilled, because Value() dereferences it without
// a check. A new item's value is undefined.
TNamedVariable::TNamedVariable(TCollection& Collection)
    : TRixCollectionItem(Collection), FValue(std::make_unique<TValueRec>()) {}

TNamedVariable::~TNamedVariable() = default;

// Since a difference in case counts as no change, renaming "Gain" to "gain" keeps the old
// spelling. The scan finishes before FVarName is touched, so a refused name leaves the item as it
// was.
void TNamedVariable::SetVarName(const std::string& Value) {
    if (SameTextLocale(Value, FVarName)) return;
    const TCollection& owner = Collection();
    for (int i = 0; i < owner.Count(); ++i) {
        const auto* other = static_cast<const TNamedVariable*>(owner.Items(i));
        if (other != this && SameTextLocale(other->FVarName, Value))
            throw Exception("TNamedVariable.SetVarName: Can't rename variable " + FVarName + " to " + Value +
                            ". Variable already exists.");
    }
    FVarName = Value;
}

void TNamedVariable::SetValue(const TValueRec& Value) { FValue->Copy(const_cast<TValueRec&>(Value)); }

// The name goes first because it can be refused: when another item in the target's collection
// already has it, the exception comes before the target's value is overwritten.
void TNamedVariable::AssignTo(TPersistent& Dest) const {
    if (auto* dest = dynamic_cast<TNamedVariable*>(&Dest)) {
        dest->SetVarName(FVarName);
        dest->SetValue(*FValue);
        return;
    }
    TRixCollectionItem::AssignTo(Dest);
}

// ===== TVariableCollection ===============================================================

const TClassInfo& TVariableCollection::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TVariableCollection>(
        "TVariableCollection", &TRixCollection::StaticClassInfo(), [](auto&) {});
    return info;
}

TVariableCollection::TVariableCollection(TPersistent* AOwner)
    : TRixCollection(AOwner, ItemsOf<TNamedVariable>()) {}

// The name is checked before the item is created, so a duplicate raises with the collection
// unchanged instead of leaving an unnamed item behind.
TNamedVariable* TVariableCollection::Add(const std::string& var_name) {
    if (FindByName(var_name))
        throw Exception("TVariableCollection.Add: Can't add variable " + var_name + ". Variable already exists.");
    auto* item = static_cast<TNamedVariable*>(TCollection::Add());
    item->SetVarName(var_name);
    return item;
}

const TNamedVariable* TVariableCollection::FindByName(const std::string& var_name) const {
    for (int i = 0; i < Count(); ++i) {
        auto* item = static_cast<const TNamedVariable*>(TCollection::Items(i));
        if (SameTextLocale(item->VarName(), var_name)) return item;
    }
    return nullptr;
}

// std::as_const selects the const overload; without it this method would call itself without end.
// The const_cast only gives back the write access the caller already had.
TNamedVariable* TVariableCollection::FindByName(const std::string& var_name) {
    return const_cast<TNamedVariable*>(std::as_const(*this).FindByName(var_name));
}

TNamedVariable* TVariableCollection::Insert(int idx) {
    return static_cast<TNamedVariable*>(TCollection::Insert(idx));
}

const TNamedVariable* TVariableCollection::GetItems(int idx) const {
    return static_cast<const TNamedVariable*>(TCollection::Items(idx));
}

TNamedVariable* TVariableCollection::GetItems(int idx) {
    return static_cast<TNamedVariable*>(TCollection::Items(idx));
}

void TVariableCollection::SetItems(int idx, const TNamedVariable& Value) { GetItems(idx)->Assign(Value); }

// ===== TExprContext ======================================================================

const TClassInfo& TExprContext::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TExprContext>(
        "TExprContext", nullptr, [](TPropertyBuilder<TExprContext>& p) {
            p.String("Expression", &TExprContext::Expression, &TExprContext::SetExpression);
            p.Collection("Variables", &TExprContext::VariablesObject);
        });
    return info;
}

TExprContext::TExprContext() : FVariables(std::make_unique<TVariableCollection>(this)) {}

TExprContext::~TExprContext() = default;

void TExprContext::SetVariables(const TVariableCollection& Value) { FVariables->Assign(Value); }

// The items are copied into the target's own collection rather than the pointer being handed over,
// so each context keeps the collection it was constructed with.
void TExprContext::AssignTo(TPersistent& Dest) const {
    if (auto* dest = dynamic_cast<TExprContext*>(&Dest)) {
        dest->FExpression = FExpression;
        dest->SetVariables(*FVariables);
        return;
    }
    TPersistent::AssignTo(Dest);
}

// ===== Loading and saving an engine's setting ===========================================

void TRixExpression::LoadContext(TExprContext& context) {
    // Clearing comes first so that the definitions below do not land on top of the previous
    // setting.
    ClearAll();
    SetExpressions(context.Expression());
    TVariableCollection& variables = context.Variables();
    for (int i = 0; i < variables.Count(); ++i) {
        TNamedVariable& item = *variables.GetItems(i);
        TValueRec& value = item.Value();
        // The stored kind picks the Define call, so the engine's variable has its type before the
        // value is set. A double 2.5 named "x" becomes DefineDouble("x") followed by
        // SetDoubleValue(2.5).
        switch (value.ValueType()) {
            // An undefined value has nothing to transfer, so only the name is defined.
            case vtUndefined: DefineVariable(item.VarName()); break;
            case vtDoubleValue: DefineDouble(item.VarName())->SetDoubleValue(value.DoubleValue()); break;
            case vtComplexValue: DefineComplex(item.VarName())->SetComplexValue(value.ComplexValue()); break;
            case vtVectorValue: DefineVector(item.VarName())->SetVectorValue(*value.VectorValue()); break;
            case vtMatrixValue: DefineMatrix(item.VarName())->SetMatrixValue(*value.MatrixValue()); break;
            default: break;
        }
    }
}

void TRixExpression::RetriveContext(TExprContext& context) {
    TVariableCollection& variables = context.Variables();
    // Add raises on a name already present, so without this a second retrieval into the same
    // context would fail at the first repeated variable.
    variables.Clear();
    context.SetExpression(Expressions());
    TStringList names;
    GetVarList(&names);
    for (int i = 0; i < names.Count(); ++i) {
        TNamedVariable* item = variables.Add(names.Strings(i));
        TValueRec* value = GetVarByName(names.Strings(i));
        // A name for which the engine returns no value record still keeps its item, with the
        // undefined value it was constructed with.
        if (!value) continue;
        // A caller's object bound to a variable is copied: the context outlives the binding.
        if (value->ValueType() == vtVectorValue && !value->Owned()) {
            // DefineVector gives the item a vector of its own to receive the caller's numbers. The
            // matrix branch below works the same way.
            item->Value().DefineVector();
            item->Value().SetVectorValue(*value->VectorValue());
        } else if (value->ValueType() == vtMatrixValue && !value->Owned()) {
            item->Value().DefineMatrix();
            item->Value().SetMatrixValue(*value->MatrixValue());
        } else {
            // Reached by doubles, complex numbers and other non-array kinds, and by vectors and
            // matrices the engine's record owns itself.
            item->SetValue(*value);
        }
    }
}
