// Registering a family's table of functions: each row a name, an argument count (-1: a
// variable count), a body, a help text, the declared count of results (stored with the
// word, read by nothing) and the count of trailing arguments the body writes (declared so
// that only variables may stand there).
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "expression/builtins/distribution_builtins.h"
#include "expression/engine/rix_expression.h"

namespace builtins_detail {

inline void RegisterFunction(TRixExpression& Engine, const std::string& Name, int ArgCount, TExprFunc Body,
                             int Results, int Written, const std::string& Help) {
    auto word = std::make_unique<TExprFunction>(Name, Body, ArgCount, Results, Help);
    if (Written > 0) word->SetTrailingResults(ArgCount, Written);
    Engine.AddWord(std::move(word));
}

// The rows' names with their argument counts, in registration order.
template <class TRow, size_t N>
std::vector<TBuiltInName> NamesOf(const TRow (&Rows)[N]) {
    std::vector<TBuiltInName> names;
    for (const TRow& row : Rows) names.push_back({row.Name, row.ArgCount});
    return names;
}

// One body per row of a table, as the engine calls it: Table[i] runs Body(E, Rows[i]).
template <auto& Rows, auto Body>
struct TRowBodies {
    static constexpr size_t Count = std::size(Rows);
    template <size_t I>
    static void One(TExprRec& E) { Body(E, Rows[I]); }
    template <size_t... I>
    static constexpr std::array<TExprFunc, Count> Make(std::index_sequence<I...>) { return {One<I>...}; }
    static constexpr std::array<TExprFunc, Count> Table = Make(std::make_index_sequence<Count>());
};

}  // namespace builtins_detail
