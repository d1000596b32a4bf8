// Named values and contexts: a saved setting of an engine's expressions and variable
// values, streamable inside a component (each value through its binary property "Data").
#pragma once

#include <memory>
#include <string>

#include "dsp/components/rix_collection.h"
#include "expression/engine/value_rec.h"

// A variable's name and its owned value.
class TNamedVariable : public TRixCollectionItem {
    WAVEMIRE_PUBLISHED(TNamedVariable)

    explicit TNamedVariable(TCollection& Collection);
    ~TNamedVariable() override;

    const std::string& VarName() const { return FVarName; }
    // Nothing when only the case differs; another item of that name (case ignored) raises
    // "TNamedVariable.SetVarName: Can't rename variable <old> to <new>. Variable already exists.".
    void SetVarName(const std::string& Value);
    const TValueRec& Value() const { return *FValue; }
    TValueRec& Value() { return *FValue; }
    // The owned value becomes a copy of Value (TValueRec::Copy).
    void SetValue(const TValueRec& Value);

protected:
    void AssignTo(TPersistent& Dest) const override;

private:
    std::string FVarName;
    std::unique_ptr<TValueRec> FValue;
};

// The named variables of a context.
class TVariableCollection : public TRixCollection {
    WAVEMIRE_PUBLISHED(TVariableCollection)

    explicit TVariableCollection(TPersistent* AOwner = nullptr);

    using TCollection::Add;
    // A new item named var_name; an existing name (case ignored) raises
    // "TVariableCollection.Add: Can't add variable <name>. Variable already exists.".
    TNamedVariable* Add(const std::string& var_name);
    // The first item of that name (case ignored), or null.
    const TNamedVariable* FindByName(const std::string& var_name) const;
    TNamedVariable* FindByName(const std::string& var_name);
    // A new, unnamed item at idx (0 .. Count).
    TNamedVariable* Insert(int idx);
    const TNamedVariable* GetItems(int idx) const;
    TNamedVariable* GetItems(int idx);
    const TNamedVariable* Items(int idx) const { return GetItems(idx); }
    TNamedVariable* Items(int idx) { return GetItems(idx); }
    // The item at idx is assigned from Value.
    void SetItems(int idx, const TNamedVariable& Value);
};

// A whole setting of an engine: its expressions joined with ";" and its variables.
class TExprContext : public TPersistent {
    WAVEMIRE_PUBLISHED(TExprContext)

    TExprContext();
    ~TExprContext() override;

    const std::string& Expression() const { return FExpression; }
    void SetExpression(const std::string& Value) { FExpression = Value; }
    const TVariableCollection& Variables() const { return *FVariables; }
    TVariableCollection& Variables() { return *FVariables; }
    // Copies Value's items.
    void SetVariables(const TVariableCollection& Value);

protected:
    void AssignTo(TPersistent& Dest) const override;

private:
    TVariableCollection* VariablesObject() { return FVariables.get(); }

    std::string FExpression;
    std::unique_ptr<TVariableCollection> FVariables;
};
