/*
 * Supplies simple bodies for an expression engine's operators and functions, registers them, and
 * prints compiled expressions as text. Most arithmetic words share one route: a dispatcher selects
 * a table entry by the kinds of the operands, and ElementWise applies a complex-valued operation
 * to each element, dropping the imaginary part when the result is real. Ranges, assignment and
 * functions with several results have bodies that set up their results themselves. For printing,
 * arguments are matched to the nodes that produced them by the address of the result record, which
 * turns the linear chain back into a tree.
 */
#include "tests/expression/engine/test_words.h"

#include <cmath>
#include <complex>
#include <map>
#include <sstream>

#include "numeric/math/number_text.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

// Grows for the life of the process and is not reset here, so a test has to compare against a
// value it read or set beforehand.
int ProbeDispatchCount = 0;

namespace {

using C = std::complex<double>;

// Brings a scalar or a vector element to one complex type, with a zero imaginary part for real
// input. Scalars ignore the index, which lets ElementWise pair one scalar with each element of a
// vector.
C Element(TValueRec& v, int i) {
    switch (v.ValueType()) {
        case vtDoubleValue: return C(v.DoubleValue(), 0);
        case vtComplexValue: return C(v.ComplexValue().Re, v.ComplexValue().Im);
        case vtVectorValue: {
            TVec& x = *v.VectorValue();
            return x.Complex() ? C(x.CValues()[i].Re, x.CValues()[i].Im) : C(x[i], 0);
        }
        default: throw ERixParseError("test word: unexpected kind");
    }
}

// Writes Op over the elements of the arguments into the prepared result.
template <C (*Op)(C, C), int Args>
void ElementWise(TExprRec& E) {
    TValueRec& a = *E.Args[0];
    // With Args equal to 1 this is the first argument again, so a unary operation receives the
    // same value twice and ignores the second.
    TValueRec& b = *E.Args[Args - 1];
    TValueRec& r = E.Res;
    if (r.ValueType() == vtVectorValue) {
        const bool av = a.ValueType() == vtVectorValue, bv = b.ValueType() == vtVectorValue;
        // A vector result needs at least one vector operand, and the length comes from it. For 2 +
        // {1, 3} the left side is a scalar, so n is 2 from the right side and the result is {3,
        // 5}.
        const int n = av ? a.VectorValue()->Length() : b.VectorValue()->Length();
        if (av && bv && b.VectorValue()->Length() != n) throw ERixParseError("test word: lengths differ");
        // One complex operand makes the whole result complex; its storage has to be chosen before
        // the loop writes to it.
        const bool complex = HoldsComplex(a) || HoldsComplex(b);
        TVec& out = *r.VectorValue();
        out.Size(n, complex);
        for (int i = 0; i < n; ++i) {
            const C z = Op(Element(a, av ? i : 0), Element(b, bv ? i : 0));
            if (complex)
                out.CValues()[i] = TCplx(TSample(z.real()), TSample(z.imag()));
            else
                out[i] = TSample(z.real());
        }
    } else if (r.ValueType() == vtComplexValue) {
        const C z = Op(Element(a, 0), Element(b, 0));
        r.SetComplexValue(TCplx(TSample(z.real()), TSample(z.imag())));
    } else {
        r.SetDoubleValue(Op(Element(a, 0), Element(b, 0)).real());
    }
}

C Add(C a, C b) { return a + b; }
C Sub(C a, C b) { return a - b; }
C Mul(C a, C b) { return a * b; }
C Div(C a, C b) { return a / b; }
// Two real operands use the real power, so (-1)^0.5 gives NaN; the complex power would give a
// value near i.
C Pow(C a, C b) { return b.imag() == 0 && a.imag() == 0 ? C(std::pow(a.real(), b.real())) : std::pow(a, b); }
// Repeated squaring; the exponent is an integer within 32 bits (the compiler's rule).
C IntPow(C a, C b) {
    // The 64-bit type lets the smallest 32-bit exponent be negated without overflow.
    int64_t n = FloatToIntIndefinite<int32_t>(b.real());
    const bool inv = n < 0;
    n = n < 0 ? -n : n;
    // For 3^5 the exponent bits are 101: r becomes 3, f goes through 9 to 81, and r ends as 243.
    // An exponent of 0 skips the loop and leaves 1.
    C r(1, 0);
    for (C f = a; n > 0; n >>= 1, f *= f)
        if (n & 1) r *= f;
    // Negative exponents are computed as positive ones and inverted here: 2^-2 gives 1/4.
    return inv ? C(1, 0) / r : r;
}
C Greater(C a, C b) { return C(a.real() > b.real() ? 1 : 0); }
C Less(C a, C b) { return C(a.real() < b.real() ? 1 : 0); }
C Neg(C a, C) { return -a; }
// Serves both the unary plus and the "'" operator, so in this vocabulary a transposed vector keeps
// its elements unchanged, without conjugation.
C Same(C a, C) { return a; }
C Sin(C a, C) { return a.imag() == 0 ? C(std::sin(a.real())) : std::sin(a); }
// Values above zero count as true, and so does NaN: both give 0, while 0 and -1 give 1.
C Not(C a, C) { return C(a.real() > 0 || std::isnan(a.real()) ? 0 : 1); }
// Uses the gamma function shifted by one: 5! is gamma(6), which is 120. Fractions are accepted as
// well.
C Factorial(C a, C) { return C(std::tgamma(a.real() + 1)); }
C Percent(C a, C) { return a / 100.0; }

// Lists the nine pairs of double, complex and vector. They share one body because ElementWise
// looks at the kinds again when it runs; pairs with other kinds get no entry here.
template <C (*Op)(C, C)>
constexpr TDispatchTable81 ArithTable = BinaryTable({
    {vtDoubleValue, vtDoubleValue, ElementWise<Op, 2>},   {vtDoubleValue, vtComplexValue, ElementWise<Op, 2>},
    {vtComplexValue, vtDoubleValue, ElementWise<Op, 2>},  {vtComplexValue, vtComplexValue, ElementWise<Op, 2>},
    {vtDoubleValue, vtVectorValue, ElementWise<Op, 2>},   {vtVectorValue, vtDoubleValue, ElementWise<Op, 2>},
    {vtComplexValue, vtVectorValue, ElementWise<Op, 2>},  {vtVectorValue, vtComplexValue, ElementWise<Op, 2>},
    {vtVectorValue, vtVectorValue, ElementWise<Op, 2>},
});

template <C (*Op)(C, C)>
constexpr TDispatchTable9 UnaryOpTable = UnaryTable(ElementWise<Op, 1>, ElementWise<Op, 1>, ElementWise<Op, 1>, nullptr);

// The probe counts its dispatches and answers its argument's kind ordinal.
void ProbeVariant(TExprRec& E) { E.Res.SetDoubleValue(double(E.Args[0]->ValueType())); }
// The counter rises before the kind check, so a call that fails on an undefined argument is
// counted too.
void ProbeBody(TExprRec& E) {
    ++ProbeDispatchCount;
    if (E.Args[0]->ValueType() == vtUndefined) RaiseUnsupportedTypes(E, {0});
    BindAndCall(E, vtDoubleValue, ProbeVariant);
}

// ":": the numbers of both operands into an unexpanded range.
void Colon(TExprRec& E) {
    // Six places suffice for two operands of up to three numbers each, the most a range built here
    // can hold. The input 1:2:10 arrives as the range 1:2 and the number 10, giving three numbers;
    // joining two ranges gives at least four and is refused below.
    double numbers[6];
    int n = 0;
    for (int k = 0; k < E.ArgCount; ++k) {
        TValueRec& v = *E.Args[size_t(k)];
        if (v.ValueType() == vtDoubleValue) {
            numbers[n++] = v.DoubleValue();
        } else if (v.ValueType() == vtVectorValue && v.SilentRange()) {
            const TVec& h = *v.HeldVector();
            for (int i = 0; i < h.Length(); ++i) numbers[n++] = h[i];
        } else {
            throw ERixParseError("Colon operator: indices must be integer!");
        }
    }
    if (n > 3) throw ERixParseError("Colon operator can only be paired twice i:j:k");
    E.Res.DefineRange();
    TVec& out = *E.Res.HeldVector();
    out.Size(n, false);
    for (int i = 0; i < n; ++i) out[i] = TSample(numbers[i]);
}

// "=": the variable takes the value (and kind) of the source; the result is its value.
void Assignment(TExprRec& E) {
    TValueRec& dst = *E.Args[0];
    TValueRec& src = *E.Args[1];
    // The second condition matters when both sides are undefined: their kinds are equal, yet the
    // value still goes through Copy. AssignOper is kept for a target that already has the source's
    // kind.
    if (dst.ValueType() != src.ValueType() || dst.ValueType() == vtUndefined) dst.Copy(src);
    else dst.AssignOper(src);
    ConstantBody(E);
}

// select(v, i): element i of a vector.
void Select(TExprRec& E) {
    TValueRec& v = *E.Args[0];
    TValueRec& i = *E.Args[1];
    if (v.ValueType() != vtVectorValue || i.ValueType() != vtDoubleValue) RaiseUnsupportedTypes(E, {0, 1});
    const int k = FloatToIntIndefinite<int>(i.DoubleValue());
    TVec& x = *v.VectorValue();
    // Indices start at zero: for the vector {5, 7}, index 1 gives 7 and index 2 throws.
    if (k < 0 || k >= x.Length()) throw ERixParseError("Vector index out of range");
    E.Res.DefineDouble();
    E.Res.SetDoubleValue(x[k]);
}

// Stands in for words that must exist with the right name, count and precedence for an expression
// to compile; calling it is an error.
void NotRun(TExprRec&) { throw ERixParseError("test word: not evaluated"); }

// f(x, a, b): a := x, b := 2x.
void TwoResults(TExprRec& E) {
    if (E.Args[0]->ValueType() != vtDoubleValue) RaiseUnsupportedTypes(E, {0});
    // The input is copied before the outputs are written, so the result stays right if an output
    // is the same record as the input. For x = 3 the outputs are 3 and 6.
    const double x = E.Args[0]->DoubleValue();
    E.Args[1]->DefineDouble();
    E.Args[1]->SetDoubleValue(x);
    E.Args[2]->DefineDouble();
    E.Args[2]->SetDoubleValue(2 * x);
    E.Res.DefineDouble();
    E.Res.SetDoubleValue(x);
}

// max(v) of a real vector, max(a, b) of two doubles.
void Max1(TExprRec& E) {
    if (E.Args[0]->ValueType() != vtVectorValue) RaiseUnsupportedTypes(E, {0});
    TVec& v = *E.Args[0]->VectorValue();
    // An empty vector therefore gives minus infinity. NaN elements are passed over, because a
    // comparison with NaN is false and std::max then keeps m.
    double m = -INFINITY;
    for (int i = 0; i < v.Length(); ++i) m = std::max(m, double(v[i]));
    E.Res.DefineDouble();
    E.Res.SetDoubleValue(m);
}
void Max2(TExprRec& E) {
    if (E.Args[0]->ValueType() != vtDoubleValue || E.Args[1]->ValueType() != vtDoubleValue)
        RaiseUnsupportedTypes(E, {0, 1});
    E.Res.DefineDouble();
    // If either value is NaN, the first one is returned: max(NaN, 1) is NaN but max(1, NaN) is 1.
    E.Res.SetDoubleValue(std::max(E.Args[0]->DoubleValue(), E.Args[1]->DoubleValue()));
}

// colconcat(a, ...): the scalars as one vector.
void ColConcat(TExprRec& E) {
    E.Res.DefineVector();
    TVec& out = *E.Res.VectorValue();
    // The argument count of the call sets the length, so colconcat(4, 5, 6) gives three elements.
    out.Size(E.ArgCount, false);
    for (int k = 0; k < E.ArgCount; ++k) out[k] = TSample(E.Args[size_t(k)]->DoubleValue());
}

// Makes the sequence repeatable: 0.6, 0.7 and so on up to 1.1, then 0.5 on the seventh call.
// Neighbouring calls differ, so a reused result can be told from a new evaluation. The count is
// shared by all engines.
int RandomCalls = 0;
void Random(TExprRec& E) {
    E.Res.DefineDouble();
    E.Res.SetDoubleValue(0.5 + (++RandomCalls % 7) / 10.0);
}

}  // namespace

// A smaller precedence number binds tighter: 30 for "*" against 40 for "+". The names "-@" and
// "+@" keep the unary signs apart from the binary words. Defining "max", "select" or "assign"
// again with another count adds an overload.
void RegisterTestWords(TRixExpression& Engine) {
    Engine.DefineOperator("'", DispatchUnary<UnaryOpTable<Same>>, 1, 10, "x': unary transpose (adjungate) vector/matrix operator");
    Engine.DefineOperator("!", DispatchUnary<UnaryOpTable<Factorial>>, 1, 10, "x!: factorial operator");
    Engine.DefineOperator("%", DispatchUnary<UnaryOpTable<Percent>>, 1, 10, "x%: percentage operator");
    Engine.DefineOperator("-@", DispatchUnary<UnaryOpTable<Neg>>, 1, 10, "-x: minus operator");
    Engine.DefineOperator("+@", DispatchUnary<UnaryOpTable<Same>>, 1, 10, "+x: plus operator");
    Engine.DefineOperator("^", DispatchBinary<ArithTable<Pow>>, 2, 20, "x^y: power operator");
    Engine.DefineOperator("^@", DispatchBinary<ArithTable<IntPow>>, 2, 20, "x^y: power");
    Engine.DefineOperator("*", DispatchBinary<ArithTable<Mul>>, 2, 30, "x*y: multiplication operator");
    Engine.DefineOperator("*.", DispatchBinary<ArithTable<Mul>>, 2, 30, "x*.y or x.*y: multiplication by element operator");
    Engine.DefineOperator("/", DispatchBinary<ArithTable<Div>>, 2, 30, "x/y: division operator");
    Engine.DefineOperator("/.", DispatchBinary<ArithTable<Div>>, 2, 30, "x/.y or x./y: division by element operator");
    Engine.DefineOperator("+", DispatchBinary<ArithTable<Add>>, 2, 40, "x+y: addition operator");
    Engine.DefineOperator("+.", DispatchBinary<ArithTable<Add>>, 2, 40, "x+.y or x.+y: addition by element operator");
    Engine.DefineOperator("-", DispatchBinary<ArithTable<Sub>>, 2, 40, "x-y: subtraction operator");
    Engine.DefineOperator("-.", DispatchBinary<ArithTable<Sub>>, 2, 40, "x-.y or x.-y: subtraction operator");
    Engine.DefineOperator(">", DispatchBinaryReal<ArithTable<Greater>>, 2, 50, "x>y: greater than operator");
    Engine.DefineOperator("<", DispatchBinaryReal<ArithTable<Less>>, 2, 50, "x<y: less than operator");
    Engine.DefineOperator("not", DispatchUnaryReal<UnaryOpTable<Not>>, 1, 60, "not x: logical 'not' operator");
    Engine.DefineOperator("and", NotRun, 2, 70, "x and y: logical 'and' operator");
    Engine.DefineOperator("or", NotRun, 2, 80, "x or y: logical 'or' operator");
    Engine.DefineOperator("=", Assignment, 2, 200, "x = y: assignment operator");
    Engine.DefineOperator(":", Colon, 2, 90, ": : value range operator");
    Engine.DefineFunction("sin", DispatchUnary<UnaryOpTable<Sin>>, 1, "sin(x): sine");
    Engine.DefineFunction("probe", ProbeBody, 1, "probe(x): counts its dispatches");
    Engine.DefineFunction("max", Max1, 1, "max(v): largest element");
    Engine.DefineFunction("max", Max2, 2, "max(a,b): larger value");
    Engine.DefineFunction("select", Select, 2, "select(vector, range): element");
    Engine.DefineFunction("select", NotRun, 3, "select(matrix, range1,range2)");
    Engine.DefineFunction("assign", NotRun, 3, "assign(Dst, Range, Src)");
    Engine.DefineFunction("assign", NotRun, 4, "assign(Dst, Range1, Range2, Src)");
    Engine.DefineFunction("f", TwoResults, 3, 2, "(a, b) = f(x)");
    Engine.DefineFunction("colconcat", ColConcat, -1, 1, "colconcat(a, b, c,...)");
    Engine.DefineVaryingFunction("random", Random, 0, "random(): random values from range -1..1");
    // The written arguments of the assignments and of the multi-result function.
    TExprWordList& words = Engine.WordList();
    int index = 0;
    // Bit 0 of the mask stands for the first argument, the destination. Marks belong to one
    // argument count, which is why "assign" is marked twice below. The lookups must follow the
    // definitions, since a word not found is silently skipped.
    if (words.Find("=", index)) words[index]->SetWrittenArgs(2, 0x1);
    if (words.Find("assign", index)) {
        words[index]->SetWrittenArgs(3, 0x1);
        words[index]->SetWrittenArgs(4, 0x1);
    }
    // Of the three arguments of "f", the last two are outputs, matching the records TwoResults
    // writes.
    if (words.Find("f", index)) words[index]->SetTrailingResults(3, 2);
}

// ===== Chain text ==========================================================================

namespace {

// Declared ahead because the two printers call each other: a node prints its arguments, and an
// argument may itself be a node.
std::string ValueText(TRixExpression& Engine, TValueRec* v, const std::map<const TValueRec*, TExprRec*>& nodes);

std::string NodeText(TRixExpression& Engine, TExprRec& node, const std::map<const TValueRec*, TExprRec*>& nodes) {
    const std::string& name = node.ExprWord->Name();
    auto arg = [&](int k) { return ValueText(Engine, node.Args[size_t(k)], nodes); };
    if (node.ExprWord->LexemeType() == ltOperator) {
        if (node.ArgCount == 2) return "(" + arg(0) + " " + name + " " + arg(1) + ")";
        // Unary operators outside these three names print as prefix, with the name as registered:
        // a negated x becomes "(-@ x)".
        const bool postfix = name == "'" || name == "!" || name == "%";
        return postfix ? "(" + arg(0) + name + ")" : "(" + name + " " + arg(0) + ")";
    }
    std::string text = name;
    // A call without arguments prints as the bare name, so random() appears as "random".
    if (node.ArgCount > 0) {
        text += "(";
        for (int k = 0; k < node.ArgCount; ++k) text += (k ? ", " : "") + arg(k);
        text += ")";
    }
    return text;
}

// Records are recognised by address, not by value, so a named constant keeps its name even where a
// literal has the same value. Nodes are tried first, then the engine's words; what matches neither
// is printed as a literal.
std::string ValueText(TRixExpression& Engine, TValueRec* v, const std::map<const TValueRec*, TExprRec*>& nodes) {
    if (auto it = nodes.find(v); it != nodes.end()) return NodeText(Engine, *it->second, nodes);
    const TExprWordList& words = Engine.WordList();
    for (int k = 0; k < words.Count(); ++k)
        if (words[k]->VRec() == v) return words[k]->Name();
    if (v->ValueType() == vtString) return "'" + v->StringValue() + "'";
    if (v->ValueType() == vtVectorValue && v->SilentRange()) {
        const TVec& h = *v->HeldVector();
        std::string text;
        // Prints the numbers as stored, without expanding the range: {1, 2, 10} becomes "1:2:10".
        for (int i = 0; i < h.Length(); ++i) text += (i ? ":" : "") + SampleToStr(h[i]);
        return text;
    }
    return v->AsString();
}

}  // namespace

std::string ChainText(TRixExpression& Engine, int Index) {
    TSingleExpression& item = Engine.ExprItem(Index);
    std::map<const TValueRec*, TExprRec*> nodes;
    TExprRec* last = nullptr;
    for (TExprRec* r = item.Rec; r; r = r->Next) {
        // An argument that points at this result record is later printed as the subtree of this
        // node. For x + 2 * y the product's record is an argument of the sum, which gives "(x + (2
        // * y))".
        nodes[&r->Res] = r;
        last = r;
    }
    // A lone constant or variable has no operation to print; its value is the first argument of
    // its node. The test relies on the order of the lexeme kinds, with those of plain values up to
    // ltVariable. Otherwise the last node of the chain is the root of the tree.
    if (last->ExprWord->LexemeType() <= ltVariable) return ValueText(Engine, last->Args[0], {});
    return NodeText(Engine, *last, nodes);
}
