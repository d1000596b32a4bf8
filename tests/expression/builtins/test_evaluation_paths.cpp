// The shortcuts of evaluation against the plain results: nodes that work in place on a
// temporary they take over, a last node that writes the assigned variable directly, and
// the lean walk of chains of doubles. Each case is checked against the same steps made
// by the plain whole-array calls (or by a fresh engine, whose first evaluation takes the
// plain walk), also after the values and kinds have changed between evaluations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {

namespace test_evaluation_paths {
namespace {

// The elements of a vector, real or complex.
std::vector<C> ElementsOf(const TVec& v) {
    std::vector<C> out;
    for (int k = 0; k < v.Length(); ++k)
        out.push_back(v.Complex() ? C(v.CValues()[k].Re, v.CValues()[k].Im) : C(v.Values()[k], 0));
    return out;
}

// Equal to the last bit, NaN equal to NaN.
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }
bool Same(const std::vector<C>& a, const std::vector<C>& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (!Same(a[k].real(), b[k].real()) || !Same(a[k].imag(), b[k].imag())) return false;
    return true;
}

// x: n values drawn from [-2, 2) after NaN, infinity and -0 (as many as fit), complex when asked; Seed
// varies them.
void Fill(TVec& x, int n, bool Complex, unsigned Seed) {
    x.Size(n, Complex);
    for (int k = 0; k < (Complex ? 2 * n : n); ++k)
        x.Values()[k] = TSample(std::sin(0.7 * k + Seed) * 2 - 0.25 * (k % 3 == 0));
    const TSample specials[] = {std::numeric_limits<TSample>::quiet_NaN(), -std::numeric_limits<TSample>::infinity(),
                                TSample(-0.0)};
    for (int k = 0; k < 3 && k < n; ++k) x.Values()[k] = specials[k];
}

using TPlainSteps = std::function<void(const TVec& x, TVec& y)>;

struct TVectorCase {
    const char* Text;
    bool Complex;
    TPlainSteps Plain;
};

// 2*sin(x)^2 + sqrt(abs(x)) by the whole-array calls, each into a vector of its own.
void BenchmarkSteps(const TVec& x, TVec& y) {
    TVec s, p, m, a, r;
    s.Sin(x);
    p.IntPower(s, 2);
    m.Mul(p, TSample(2));
    a.Abs(x);
    r.Sqrt(a);
    y.Add(m, r);
}

TEST(EvaluationPaths, VectorChainsGiveThePlainValues) {
    const std::vector<TVectorCase> cases = {
        {"y = 2*sin(x)^2 + sqrt(abs(x))", false, BenchmarkSteps},
        {"2*sin(x)^2 + sqrt(abs(x))", false, BenchmarkSteps},
        {"y = 2*sin(x)^2 + sqrt(abs(x))", true, BenchmarkSteps},
        {"y = 1 - exp(x)/4 - x", false,
         [](const TVec& x, TVec& y) {
             TVec e, q, d;
             e.Exp(x);
             q.Mul(e, TSample(1.0 / 4));
             d.SubFrom(TSample(1), q);
             y.Sub(d, x);
         }},
        {"y = (x + 3) * (x - 1) * cos(x)", false,
         [](const TVec& x, TVec& y) {
             TVec a, b, ab, c;
             a.Add(x, TSample(3));
             b.Add(x, TSample(-1));
             ab.Mul(a, b);
             c.Cos(x);
             y.Mul(ab, c);
         }},
        {"y = 2/(x*x) + sqr(x)^3", false,
         [](const TVec& x, TVec& y) {
             TVec xx, q, s, c;
             xx.Mul(x, x);
             q.DivideBy(TSample(2), xx);
             s.Sqr(x);
             c.IntPower(s, 3);
             y.Add(q, c);
         }},
        {"y = (x - 0.5) * 3 + tan(x) - ln(abs(x))", true,
         [](const TVec& x, TVec& y) {
             TVec d, m, t, s, a, l;
             d.Add(x, TSample(-0.5));
             m.Mul(d, TSample(3));
             t.Tan(x);
             s.Add(m, t);
             a.Abs(x);
             l.Ln(a);
             y.Sub(s, l);
         }},
    };
    for (const TVectorCase& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + (c.Complex ? " (complex x)" : ""));
        TRixExpression e;
        TVec x, y, expected;
        e.DefineVector("x", x);
        e.DefineVector("y", y);
        e.AddExpr(c.Text);
        const bool assigns = std::strchr(c.Text, '=') != nullptr;
        // Evaluated again with other values and another length: no node keeps a stale
        // object or value.
        for (unsigned round = 0; round < 4; ++round) {
            Fill(x, round == 2 ? 37 : 64, c.Complex, round);
            const std::vector<C> before = ElementsOf(x);
            TVec& result = e.EvaluateVector();
            c.Plain(x, expected);
            EXPECT_TRUE(Same(ElementsOf(result), ElementsOf(expected))) << "round " << round;
            EXPECT_TRUE(Same(ElementsOf(x), before)) << "x changed, round " << round;
            if (assigns) {
                EXPECT_EQ(&result, &y);
                EXPECT_TRUE(Same(ElementsOf(y), ElementsOf(expected))) << "round " << round;
            }
        }
    }
}

TEST(EvaluationPaths, AssignedVariableSharedWithAnArgument) {
    // y and x one vector: the assignment copies from a result of its own.
    {
        TRixExpression e;
        TVec v, expected;
        Fill(v, 16, false, 1);
        e.DefineVector("x", v);
        e.DefineVector("y", v);
        e.AddExpr("y = sin(x)");
        for (int round = 0; round < 3; ++round) {
            expected.Sin(v);
            e.Evaluate();
            EXPECT_TRUE(Same(ElementsOf(v), ElementsOf(expected))) << "round " << round;
        }
    }
    // The variable read by the last node, and by a node below it.
    for (const char* text : {"y = sin(y)", "y = y*2 + 1"}) {
        SCOPED_TRACE(text);
        TRixExpression e;
        TVec y, expected, scaled;
        Fill(y, 16, false, 2);
        e.DefineVector("y", y);
        e.AddExpr(text);
        for (int round = 0; round < 3; ++round) {
            if (text[4] == 's') {
                expected.Sin(y);
            } else {
                scaled.Mul(y, TSample(2));
                expected.Add(scaled, TSample(1));
            }
            e.Evaluate();
            EXPECT_TRUE(Same(ElementsOf(y), ElementsOf(expected))) << "round " << round;
        }
    }
    // x a window on y's storage, the result complex: writing y directly would move the
    // storage the window reads.
    {
        TRixExpression e;
        AddBorrowedWords(e);
        TVec y, x;
        y.SetIt({1, 2, 3, 4});
        e.DefineVector("y", y);
        e.DefineVector("x", x);
        e.AddExpr("y = x*i");
        x.SetSubRange(y, 1, 3);
        e.Evaluate();
        x.SetFullRange();
        EXPECT_TRUE(Same(ElementsOf(y), {C(0, 2), C(0, 3), C(0, 4)}));
    }
}

TEST(EvaluationPaths, FailedEvaluationLeavesTheVariable) {
    TRixExpression e;
    TVec a, b, y;
    a.SetIt({1, 2, 3});
    b.SetIt({10, 20, 30});
    e.DefineVector("a", a);
    e.DefineVector("b", b);
    e.DefineVector("y", y);
    e.AddExpr("y = a + b");
    e.Evaluate();
    EXPECT_TRUE(Same(ElementsOf(y), Reals({11, 22, 33})));
    // The message of the plain pair form, and y as the last evaluation left it.
    b.SetIt({10, 20});
    TVec probe;
    const std::string plain = RaisedBy([&] { probe.Add(a, b); });
    EXPECT_NE(plain, "no exception");
    EXPECT_EQ(RaisedBy([&] { e.Evaluate(); }), plain);
    EXPECT_TRUE(Same(ElementsOf(y), Reals({11, 22, 33})));
    b.SetIt({1, 1, 1});
    e.Evaluate();
    EXPECT_TRUE(Same(ElementsOf(y), Reals({2, 3, 4})));
}

// An engine with Text over its own vectors x, z and y.
struct TEngineXZY {
    TRixExpression E;
    TVec X, Z, Y;
    explicit TEngineXZY(const char* Text) {
        E.DefineVector("x", X);
        E.DefineVector("z", Z);
        E.DefineVector("y", Y);
        E.AddExpr(Text);
    }
    // A fresh engine over copies of x and z: its first evaluation walks node by node.
    TEngineXZY(const char* Text, const TVec& x, const TVec& z) : TEngineXZY(Text) {
        X.Copy(x);
        Z.Copy(z);
    }
};

// Chains of element-wise nodes run over pieces of their vectors once an evaluation has
// found them fit: every value equal to the last bit to the node-by-node walk of a fresh
// engine, at lengths of whole pieces, of pieces and a rest and below two pieces (the
// node-by-node walk), changing between evaluations.
TEST(EvaluationPaths, ChainsByPiecesGiveTheNodeByNodeValues) {
    constexpr int P = TPieceWalk::PieceLength;
    const struct {
        const char* Text;
        bool Complex;   // x complex
        bool ByPieces;  // whether the chain qualifies
    } cases[] = {
        {"y = sin(x)*exp(-x/10)+sqrt(abs(x))", false, true},
        {"sin(x)*exp(-x/10)+sqrt(abs(x))", false, true},
        {"y = 2*x - z/3 + x*z + 1/z", false, true},
        {"y = -(x - 2)% + cos(z)/(1 + x*x) - tan(+x) + x/.z - (z*.x)", false, true},
        {"y = exp2(x) - floor(z*3) + cbrt(x)*ln(abs(z))", false, true},
        {"x = sin(x)*2 + x", false, true},
        // A reduction, a power and complex data keep the node-by-node walk.
        {"y = x*sum(z) + 1", false, false},
        {"y = sin(x)^2 + z", false, false},
        {"y = sin(x)*2 + z", true, false},
    };
    const int lengths[] = {2 * P, 3 * P + 17, 2 * P + 1, 37, 1, 0, 5 * P - 3, 2 * P - 1, 2 * P};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + (c.Complex ? " (complex x)" : ""));
        TEngineXZY ours(c.Text);
        TRixExpression& e = ours.E;
        TVec &x = ours.X, &z = ours.Z, &y = ours.Y;
        unsigned seed = 0;
        for (int n : lengths) {
            SCOPED_TRACE(n);
            Fill(x, n, c.Complex, ++seed);
            Fill(z, n, false, seed + 7);
            TEngineXZY fresh(c.Text, x, z);
            const std::vector<C> plain = ElementsOf(fresh.E.EvaluateVector());
            EXPECT_TRUE(Same(ElementsOf(e.EvaluateVector()), plain));
            EXPECT_TRUE(Same(ElementsOf(x), ElementsOf(fresh.X)));
            EXPECT_TRUE(Same(ElementsOf(y), ElementsOf(fresh.Y)));
        }
        EXPECT_EQ(e.ExprItem(0).Pieces.Prepared(), c.ByPieces);
    }
}

// A chain over pieces whose vectors stop qualifying: other lengths give the message of the
// node-by-node walk and leave the variable; matrices and complex data take that walk.
TEST(EvaluationPaths, ChainsByPiecesGiveWayToOtherShapes) {
    constexpr int P = TPieceWalk::PieceLength;
    TEngineXZY ours("y = x*z + sin(x)");
    TRixExpression& e = ours.E;
    TVec &x = ours.X, &z = ours.Z, &y = ours.Y;
    Fill(x, 2 * P + 5, false, 1);
    Fill(z, 2 * P + 5, false, 2);
    e.Evaluate();
    e.Evaluate();
    ASSERT_TRUE(e.ExprItem(0).Pieces.Prepared());
    const std::vector<C> before = ElementsOf(y);
    Fill(z, 2 * P + 4, false, 3);
    TEngineXZY fresh("y = x*z + sin(x)", x, z);
    const std::string plain = RaisedBy([&] { fresh.E.Evaluate(); });
    EXPECT_NE(plain, "no exception");
    EXPECT_EQ(RaisedBy([&] { e.Evaluate(); }), plain);
    EXPECT_TRUE(Same(ElementsOf(y), before));
    // x a matrix, then complex data, then real again.
    TRix m;
    m.Size(128, 128, false);
    for (int k = 0; k < m.Length(); ++k) m.Values()[k] = TSample(std::cos(0.3 * k));
    e.DefineMatrix("x", m);
    e.DefineMatrix("z", m);
    TRixExpression matrices;
    TRix mp;
    mp.Copy(m);
    matrices.DefineMatrix("x", mp);
    matrices.DefineMatrix("z", mp);
    matrices.DefineVector("y");
    matrices.AddExpr("y = x*z + sin(x)");
    EXPECT_TRUE(Same(ValuesOf(e.Evaluate()), ValuesOf(matrices.Evaluate())));
    for (bool complex : {true, false}) {
        e.DefineVector("x", x);
        e.DefineVector("z", z);
        Fill(x, 3 * P, complex, 4);
        Fill(z, 3 * P, false, 5);
        TEngineXZY again("y = x*z + sin(x)", x, z);
        const std::vector<C> plain = ElementsOf(again.E.EvaluateVector());
        EXPECT_TRUE(Same(ElementsOf(e.EvaluateVector()), plain)) << complex;
        EXPECT_TRUE(Same(ElementsOf(e.EvaluateVector()), plain)) << complex;
    }
    EXPECT_TRUE(e.ExprItem(0).Pieces.Prepared());
    // x a window on the assigned variable's storage and shorter than it, read by the last
    // node or only by nodes below it: y takes x's length only after every piece is read.
    const struct {
        const char* Text;
        int Offset;  // of the window in y
    } windows[] = {{"y = sin(x)*2 + x", 1}, {"y = x*2 + 1", 1}, {"y = x*2 + 1", 0}, {"y = sin(x) - x/3", 2}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::string(w.Text) + " at " + std::to_string(w.Offset));
        TEngineXZY shifted(w.Text);
        for (int round = 0; round < 3; ++round) {
            TEngineXZY fresh(w.Text);
            for (TEngineXZY* t : {&shifted, &fresh}) {
                Fill(t->Y, 2 * P + 10, false, unsigned(round));
                t->X.SetSubRange(t->Y, w.Offset, 2 * P + 8);
                t->E.Evaluate();
            }
            shifted.X.SetFullRange();
            fresh.X.SetFullRange();
            EXPECT_TRUE(Same(ElementsOf(shifted.Y), ElementsOf(fresh.Y))) << "round " << round;
        }
        EXPECT_TRUE(shifted.E.ExprItem(0).Pieces.Prepared());
    }
}

TEST(EvaluationPaths, KindsChangingBetweenEvaluations) {
    TRixExpression e;
    TValueRec* x = e.DefineVariable("x");
    e.DefineVariable("y");
    e.AddExpr("y = 2*sin(x)^2 + sqrt(abs(x))");
    TVec values, expected;
    Fill(values, 20, false, 5);
    for (int round = 0; round < 3; ++round) {
        x->DefineVector();
        x->SetVectorValue(values);
        BenchmarkSteps(values, expected);
        EXPECT_TRUE(Same(ElementsOf(e.EvaluateVector()), ElementsOf(expected))) << "round " << round;
        EXPECT_TRUE(Same(ElementsOf(*e.GetVarByName("y")->VectorValue()), ElementsOf(expected)));
        x->DefineDouble();
        x->SetDoubleValue(-0.75);
        TRixExpression fresh;
        fresh.DefineDouble("x")->SetDoubleValue(-0.75);
        fresh.AddExpr("2*sin(x)^2 + sqrt(abs(x))");
        EXPECT_TRUE(Same(e.EvaluateDouble(), fresh.EvaluateDouble())) << "round " << round;
    }
}

// The value of Text in a fresh engine, whose first evaluation walks the chain the plain
// way, with x set by SetX.
TValueRec& PlainResult(TRixExpression& Fresh, const char* Text, const std::function<void(TValueRec&)>& SetX) {
    TValueRec* x = Fresh.DefineVariable("x");
    Fresh.DefineDouble("y");
    SetX(*x);
    Fresh.AddExpr(Text);
    return Fresh.Evaluate();
}

// A setter of x to the double V.
std::function<void(TValueRec&)> DoubleX(double V) {
    return [V](TValueRec& x) {
        x.DefineDouble();
        x.SetDoubleValue(V);
    };
}

TEST(EvaluationPaths, LeanWalkOfDoublesGivesThePlainValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::vector<double> xs = {0.25, -0.0, 0.0, -1.5, 3e8, nan, inf, -inf, 1e-310, -7};
    for (const char* text : {"y = 2*sin(x)^2 + sqrt(abs(x))", "x^3 - x/2 + exp(-x)", "y = (x + 1)^0.5 * ln(x)"}) {
        SCOPED_TRACE(text);
        TRixExpression e;
        TValueRec* x = e.DefineVariable("x");
        TValueRec* y = e.DefineDouble("y");
        x->DefineDouble();
        e.AddExpr(text);
        const bool assigns = std::strchr(text, '=') != nullptr;
        for (double v : xs) {
            SCOPED_TRACE(v);
            x->DefineDouble();
            x->SetDoubleValue(v);
            TRixExpression fresh;
            TValueRec& plain = PlainResult(fresh, text, DoubleX(v));
            TValueRec& ours = e.Evaluate();
            ASSERT_EQ(ours.ValueType(), plain.ValueType());
            EXPECT_TRUE(Same(ValuesOf(ours), ValuesOf(plain)));
            if (assigns) {
                EXPECT_TRUE(Same(y->DoubleValue(), fresh.GetVarByName("y")->DoubleValue()));
            }
        }
        // Other kinds in between: the walk checks its values again and gives way.
        x->DefineComplex();
        x->SetComplexValue(TCplx(0.5, -2));
        TRixExpression fresh;
        TValueRec& plain = PlainResult(fresh, text, [](TValueRec& p) {
            p.DefineComplex();
            p.SetComplexValue(TCplx(0.5, -2));
        });
        EXPECT_TRUE(Same(ValuesOf(e.Evaluate()), ValuesOf(plain)));
        EXPECT_EQ(RaisedBy([&] { e.EvaluateDouble(); }), "TRixExpression.EvaluateDouble: double value expected");
        x->Undefine();
        EXPECT_EQ(RaisedBy([&] { e.EvaluateDouble(); }), "Unrecognized function or undefined variable!");
        if (assigns) {
            y->DefineVector();
            x->DefineDouble();
            x->SetDoubleValue(2);
            TRixExpression again;
            TValueRec& twice = PlainResult(again, text, DoubleX(2));
            EXPECT_TRUE(Same(e.EvaluateDouble(), twice.DoubleValue()));
            EXPECT_EQ(y->ValueType(), vtDoubleValue);
        }
        x->DefineDouble();
        x->SetDoubleValue(0.5);
        TRixExpression last;
        TValueRec& lastPlain = PlainResult(last, text, DoubleX(0.5));
        EXPECT_TRUE(Same(e.EvaluateDouble(), lastPlain.DoubleValue()));
        EXPECT_TRUE(Same(e.EvaluateDouble(), lastPlain.DoubleValue()));
    }
}

// A variable given the double value of a routine that reads it as a vector: from the
// next evaluation on the routine reads a double and answers as a fresh engine does for
// that double (a value, or the refusal of indexing a double), never the vector it was
// first chosen for.
TEST(EvaluationPaths, AssignmentChangingTheKindOfItsArgument) {
    const struct {
        const char* Text;
        double First;  // with x = [1, -2, 3.5, 0]
    } cases[] = {
        {"x = max(x)", 3.5},        {"x = sum(x) + 1", 3.5}, {"x = 1 + mean(x)", 1.625},
        {"x = length(x) * 2", 8},   {"x = x(2)", 3.5},       {"x = (x(1))*2", -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TRixExpression e;
        TVec bound;  // x refers to it until the assignment makes x a double
        bound.SetIt({1, -2, 3.5, 0});
        TValueRec* x = e.DefineVector("x", bound);
        e.AddExpr(c.Text);
        EXPECT_EQ(e.EvaluateDouble(), c.First);
        for (int round = 0; round < 3; ++round) {
            const double now = x->DoubleValue();
            TRixExpression fresh;
            std::string plainFault;
            double plain = 0;
            plainFault = RaisedBy([&] { plain = PlainResult(fresh, c.Text, DoubleX(now)).DoubleValue(); });
            double ours = 0;
            EXPECT_EQ(RaisedBy([&] { ours = e.EvaluateDouble(); }), plainFault) << "round " << round;
            if (plainFault == "no exception") {
                EXPECT_EQ(ours, plain) << "round " << round;
            }
        }
    }
}

// The shortcuts of the assignment follow the kind its word is registered with, not its
// body or its name: the built-in "=" is registered as an assignment; declared a plain
// call, the same body assigns the same values without them.
TEST(EvaluationPaths, AssignmentShortcutsFollowTheKindOfItsWord) {
    for (const TNodeKind kind : {nkAssignment, nkCall}) {
        SCOPED_TRACE(kind == nkAssignment ? "assignment" : "plain call");
        const bool assignment = kind == nkAssignment;
        TRixExpression e;
        int index = 0;
        ASSERT_TRUE(e.WordList().Find("=", index));
        EXPECT_EQ(e.WordList()[index]->NodeKind(), nkAssignment);
        e.WordList()[index]->SetNodeKind(kind);
        TVec v, w, y;
        v.SetIt({1, 2, 3});
        w.SetIt({0.5, -1, 4});
        e.DefineVector("v", v);
        e.DefineVector("w", w);
        e.DefineVector("y", y);
        TDoubleValue* x = e.DefineDouble("x");
        TDoubleValue* z = e.DefineDouble("z");
        e.AddExpr("y = v + w");
        e.AddExpr("z = x*3 + 1");
        x->SetDoubleValue(2);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            // A vector value: its node writes the bound vector of y directly.
            EXPECT_EQ(&e.EvaluateVector(0), &y);
            EXPECT_TRUE(Same(ElementsOf(y), {C(1.5, 0), C(1, 0), C(7, 0)}));
            const TExprRec& sum = *e.ExprItem(0).Rec;
            ASSERT_NE(sum.Next, nullptr);
            EXPECT_EQ(sum.Next->Kind, kind);
            EXPECT_EQ(sum.Kind, nkCall);
            EXPECT_EQ(sum.AssignTarget != nullptr, assignment);
            EXPECT_EQ(sum.Res.HeldVector() == &y, assignment);
            // A double value: the lean walk passes through the assignment, which writes a
            // double into a double variable; a plain call that writes a variable stops it.
            EXPECT_EQ(e.EvaluateDouble(1), 6.0 * round + 7);
            EXPECT_EQ(z->DoubleValue(), 6.0 * round + 7);
            EXPECT_EQ(e.ExprItem(1).DoubleNodes.size(), assignment ? 3u : 0u);
            x->SetDoubleValue(4);
        }
    }
}

}  // namespace
}  // namespace test_evaluation_paths

}  // namespace builtin_tests
