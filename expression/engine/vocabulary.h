// The vocabulary a new engine starts with. The engine knows its syntax words (brackets
// and comma) itself; the families of built-in words live in expression/builtins/, which
// hands them to the engine as one table in registration order. The engine includes none
// of the families.
#pragma once

#include <span>

class TRixExpression;

// Registers one family of words (constants, functions, varying functions, operators).
using TRegisterWords = void (*)(TRixExpression& Engine);

// Registers the brackets and the comma.
void RegisterSyntaxWords(TRixExpression& Engine);

// Registers the syntax words, then each family in the order given. Registration runs with
// the floating-point exceptions held; afterwards the caller's environment (rounding,
// exception mask) is restored with every flag cleared, those the families raised included.
void RegisterWordFamilies(TRixExpression& Engine, std::span<const TRegisterWords> Families);

// The families of built-in words, in registration order (defined with the built-ins).
std::span<const TRegisterWords> BuiltInFamilies();

// The whole vocabulary: RegisterWordFamilies with the built-in families.
void RegisterBuiltIns(TRixExpression& Engine);
