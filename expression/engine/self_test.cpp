/*
 * Checks the expression engine against a table of short texts with known answers and throws at the
 * first answer that differs. The run binds a local vector and matrix under the names av and am;
 * for a case it then resets the object concerned, compiles the text, evaluates it and compares the
 * result as the case's kind letter asks. Since the engine holds both objects by reference,
 * refilling them is enough and the words need no new definition. A guard object removes the
 * bindings before the locals die, whether the run ends normally or by an exception.
 */
#include <cmath>

#include "expression/engine/self_test.h"

#include "expression/engine/rix_expression.h"
#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/exceptions.h"

namespace {

// Each case is evaluated on its own, against freshly filled objects.
const TSelfTestCase Cases[] = {
    {stNone, "1+2", 'd', {3}},
    {stAvReal2, "av(1)", 'd', {1}},
    {stAvReal2, "av(0)", 'd', {0}},
    {stAvReal2, "av(-1)", 'x', {}},
    {stAvReal2, "av(3)", 'x', {}},
    {stAvComplex2, "av(1)", 'c', {1}},
    {stAvComplex2, "av(0)", 'c', {0}},
    {stAvComplex2, "av(-1)", 'x', {}},
    {stAvComplex2, "av(3)", 'x', {}},
    {stAm2, "am(1)", 'd', {1}},
    {stAm2, "am(0)", 'd', {0}},
    {stAm2, "am(0,1)", 'd', {1}},
    {stAm2, "am(1,0)", 'd', {2}},
    {stAm2, "am(-1)", 'x', {}},
    {stAm2, "am(4)", 'x', {}},
    {stAm2, "am(-1,0)", 'x', {}},
    {stAm2, "am(0,-1)", 'x', {}},
    {stAm2, "am(2,2)", 'x', {}},
    {stAm2, "am(2,0)", 'x', {}},
    {stAv4, "av(0:1)", 'v', {0, 1}},
    {stAv4, "av(3:-1:1)", 'v', {3, 2, 1}},
    {stAm2, "am(0:1)", 'v', {0, 1}},
    {stAm2, "am(3:-1:1)", 'v', {3, 2, 1}},
    {stAm3, "am(0,0:1)", 'm', {0, 1}},
    {stAm3, "am(0,:)", 'm', {0, 1, 2}},
    {stAm3, "am(:,1)", 'm', {1, 4, 7}},
    {stAm3, "am(:)", 'v', {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {stAm3, "am(1,0:1)", 'm', {3, 4}},
    {stAm3, "am(1,0:1:2)", 'm', {3, 4, 5}},
    {stAm3, "am(1,2:-1:0)", 'm', {5, 4, 3}},
    {stAm3, "am(0:1,0)", 'm', {0, 3}},
    {stAm3, "am(0:1,1)", 'm', {1, 4}},
    {stAm3, "am(0:1:2,1)", 'm', {1, 4, 7}},
    {stAm3, "am(2:-1:0,1)", 'm', {7, 4, 1}},
    {stAm3, "am(3,0:1)", 'x', {}},
    {stAm3, "am(-1,0:1)", 'x', {}},
    {stAm3, "am(3,0:1:2)", 'x', {}},
    {stAm3, "am(-1,2:-1:0)", 'x', {}},
    {stAm3, "am(0:1,3)", 'x', {}},
    {stAm3, "am(0:1,-1)", 'x', {}},
    {stAm3, "am(0:1:2,3)", 'x', {}},
    {stAm3, "am(2:-1:0,-1)", 'x', {}},
    {stAm3, "am(1,0:3)", 'x', {}},
    {stAm3, "am(0,-1:1)", 'x', {}},
    {stAm3, "am(1,0:1:5)", 'x', {}},
    {stAm3, "am(0,2:-1:-1)", 'x', {}},
    {stAm3, "am(0:3,1)", 'x', {}},
    {stAm3, "am(-1:2,0)", 'x', {}},
    {stAm3, "am(0:1:5,0)", 'x', {}},
    {stAv4, "av(1) = 2", 'v', {0, 2, 2, 3}},
    {stAv4, "av(0) = 2", 'v', {2, 1, 2, 3}},
    {stAv4, "av(-1) = 1", 'x', {}},
    {stAv4, "av(4) = 2", 'x', {}},
    {stAm2, "am(1) = 2", 'm', {0, 2, 2, 3}},
    {stAm2, "am(0) = 2", 'm', {2, 1, 2, 3}},
    {stAm2, "am(0,1) = 5", 'm', {0, 5, 2, 3}},
    {stAm2, "am(1,0) = 6", 'm', {0, 1, 6, 3}},
    {stAm2, "am(-1) = 1", 'x', {}},
    {stAm2, "am(4) = 2", 'x', {}},
    {stAm2, "am(-1,0) = 3", 'x', {}},
    {stAm2, "am(0,-1) = 4", 'x', {}},
    {stAm2, "am(2,2) = 6", 'x', {}},
    {stAm2, "am(2,0) = 7", 'x', {}},
    {stAv4, "av(0:1) = 5:6", 'v', {5, 6, 2, 3}},
    {stAv4, "av(3:-1:1) = 1:3", 'v', {0, 3, 2, 1}},
    {stAv4, "av(2:1:3) = 4:5", 'v', {0, 1, 4, 5}},
    {stAm2, "am(0:1) = 5:6", 'm', {5, 6, 2, 3}},
    {stAm2, "am(3:-1:1) = 1:3", 'm', {0, 3, 2, 1}},
    {stAm2, "am(2:1:3) = 4:5", 'm', {0, 1, 4, 5}},
    {stAm3, "am(0,0:1) = 5:6", 'm', {5, 6, 2, 3, 4, 5, 6, 7, 8}},
    {stAm3, "am(1,0:1) = 11:12", 'm', {0, 1, 2, 11, 12, 5, 6, 7, 8}},
    {stAm3, "am(0:1,0) = 5:6", 'm', {5, 1, 2, 6, 4, 5, 6, 7, 8}},
    {stAm3, "am(0:1,1) = 11:12", 'm', {0, 11, 2, 3, 12, 5, 6, 7, 8}},
    {stAm2, "am(0:1,0) = 5:6", 'm', {5, 1, 6, 3}},
    {stAm2, "am(0:1,1) = 6:7", 'm', {0, 6, 2, 7}},
    {stAm2, "am(3,0:1) = 1:2", 'x', {}},
    {stAm2, "am(-1,0:1) = 1:2", 'x', {}},
    {stAm2, "am(0:1,3) = 1:2", 'x', {}},
    {stAm2, "am(0:1,-1) = 1:2", 'x', {}},
    {stAm2, "am(1,0:3) = 1:4", 'x', {}},
    {stAm2, "am(0,-1:1) = 1:3", 'x', {}},
    {stAm2, "am(0:3,1) = 1:4", 'x', {}},
    {stAm2, "am(-1:1,1) = 1:3", 'x', {}},
    {stAm2, "am(3,0:1) = 2", 'x', {}},
    {stAm2, "am(-1,0:1) = 2", 'x', {}},
    {stAm2, "am(0:1,3) = 2", 'x', {}},
    {stAm2, "am(0:1,-1) = 2", 'x', {}},
    {stAm2, "am(1,0:3) = 2", 'x', {}},
    {stAm2, "am(0,-1:1) = 2", 'x', {}},
    {stAm2, "am(0:3,1) = 2", 'x', {}},
    {stAm2, "am(-1:1,1) = 2", 'x', {}},
    {stAm2, "am(3,0:1) = i", 'x', {}},
    {stAm2, "am(-1,0:1) = i", 'x', {}},
    {stAm2, "am(0:1,3) = i", 'x', {}},
    {stAm2, "am(0:1,-1) = i", 'x', {}},
    {stAm2, "am(1,0:3) = i", 'x', {}},
    {stAm2, "am(0,-1:1) = i", 'x', {}},
    {stAm2, "am(0:3,1) = i", 'x', {}},
    {stAm2, "am(-1:1,1) = i", 'x', {}},
    {stAm2, "am(0:1,1) = 1:4", 'x', {}},
    {stAm2, "am(0,0:1) = 1:3", 'x', {}},
    {stAv4, "av(0:1) = 8", 'v', {8, 8, 2, 3}},
    {stAv4, "av(3:-1:1) = 7", 'v', {0, 7, 7, 7}},
    {stAv4, "av(2:1:3) = 8", 'v', {0, 1, 8, 8}},
    {stAm2, "am(0:1) = 9", 'm', {9, 9, 2, 3}},
    {stAm2, "am(3:-1:1) = 7", 'm', {0, 7, 7, 7}},
    {stAm2, "am(2:1:3) = 8", 'm', {0, 1, 8, 8}},
    {stAm3, "am(0,0:1) = 9", 'm', {9, 9, 2, 3, 4, 5, 6, 7, 8}},
    {stAm3, "am(1,0:1) = 12", 'm', {0, 1, 2, 12, 12, 5, 6, 7, 8}},
    {stAm3, "am(0:1,0) = 9", 'm', {9, 1, 2, 9, 4, 5, 6, 7, 8}},
    {stAm3, "am(0:1,1) = 12", 'm', {0, 12, 2, 3, 12, 5, 6, 7, 8}},
    {stAm2, "am(0:1,0) = 9", 'm', {9, 1, 9, 3}},
    {stAm2, "am(0:1,1) = 9", 'm', {0, 9, 2, 9}},
    {stAm3, "am(0,:) = 9", 'm', {9, 9, 9, 3, 4, 5, 6, 7, 8}},
    {stAm3, "am(0,:) = 9:11", 'm', {9, 10, 11, 3, 4, 5, 6, 7, 8}},
    {stAm3, "am(:,0) = 12", 'm', {12, 1, 2, 12, 4, 5, 12, 7, 8}},
    {stAm3, "am(:,0) = 12:14", 'm', {12, 1, 2, 13, 4, 5, 14, 7, 8}},
    {stAm3, "am(:) = 1:9", 'm', {1, 2, 3, 4, 5, 6, 7, 8, 9}},
};

// An absolute margin: the expected values in the table lie between 0 and 14, so no scaling by
// magnitude is needed.
constexpr double SelfTestTolerance = 1e-10;

// With a NaN on either side the comparison is false, so a NaN counts as a wrong answer.
bool Near(double a, double b) { return std::fabs(a - b) <= SelfTestTolerance; }

// The values of a vector or matrix equal the expected ones (row order).
bool SameValues(const TKorvane& a, const std::vector<double>& Expected) {
    // Comes first because the loop indexes Expected by the length of a. A matrix is compared as
    // its flat values: am(:,1) on the 3 x 3 matrix must give 1, 4, 7.
    if (a.Length() != int(Expected.size())) return false;
    for (int k = 0; k < a.Length(); ++k) {
        // Real and complex objects are read through different accessors. Widening a real value
        // with a zero imaginary part lets one test serve both, and a complex result passes when
        // its imaginary parts vanish.
        const TCplx z = a.Complex() ? a.CValues()[k] : TCplx(a.Values()[k], 0);
        if (!Near(z.Re, Expected[size_t(k)]) || !Near(z.Im, 0)) return false;
    }
    return true;
}

// Prepares the one object that the state's texts use; the other keeps what an earlier case left in
// it.
void Fill(TSelfTestState State, TVec& av, TRix& am) {
    switch (State) {
        case stNone: break;
        // The length must be set before Ramp, which fills the elements the vector has: here 0 and
        // 1. The second argument of Size chooses real or complex storage.
        case stAvReal2: av.Size(2, false); av.Ramp(); break;
        case stAvComplex2: av.Size(2, true); av.Ramp(); break;
        case stAv4: av.Size(4, false); av.Ramp(); break;
        case stAm2:
        case stAm3: {
            const int n = State == stAm2 ? 2 : 3;
            am.Size(n, n, false);
            // Storage is by rows, so the flat index is also the value: am(1,0) is 2 in the 2 x 2
            // matrix and 3 in the 3 x 3 one.
            for (int k = 0; k < am.Length(); ++k) am.Values()[k] = TSample(k);
            break;
        }
    }
}

}  // namespace

// The view refers to the static table, so the caller copies nothing and must not outlive the
// program's statics with it.
std::span<const TSelfTestCase> SelfTestCases() { return Cases; }

// Expressions the engine held before the call are lost with the first case, and words already
// named av or am are replaced and then removed.
void TRixExpression::SelfTest() {
    // Declared before the guard below, so that they are destroyed after it; the engine then no
    // longer refers to them.
    TVec av;
    TRix am;
    DefineVector("av", av);
    DefineMatrix("am", am);
    // The test variables refer to the local objects: undefine them on every way out.
    struct TUndefine {
        TRixExpression& Engine;
        // Also runs while an exception from a failed case unwinds the stack.
        ~TUndefine() {
            Engine.ClearExpressions();
            Engine.UnDefine("av");
            Engine.UnDefine("am");
        }
    } undefine{*this};
    for (const TSelfTestCase& c : Cases) {
        // Needed before each case because assignments write through to the bound objects: after
        // "av(1) = 2" the vector holds 0, 2, 2, 3, which would spoil the next case. It also
        // restores the length the state asks for.
        Fill(c.State, av, am);
        // The evaluation calls below pass no index and so run the whole list; emptying it leaves
        // the current text as the sole expression.
        ClearExpressions();
        const std::string text = c.Text;
        // A text that must fail may do so while compiling or while evaluating, so both calls stand
        // inside the try block.
        if (c.Kind == 'x') {
            bool raised = false;
            try {
                AddExpr(text);
                Evaluate();
            } catch (const std::exception&) {
                raised = true;
            }
            // Thrown outside the try block; inside, the handler would take it for the expected
            // failure.
            if (!raised) throw Exception("Negative test failed for: " + text);
            continue;
        }
        // No handler here: an error raised by a text that should work leaves SelfTest with its own
        // message.
        AddExpr(text);
        switch (c.Kind) {
            case 'd': {
                const double got = EvaluateDouble();
                // The message carries the expected value and the text, not the value obtained.
                if (!Near(got, c.Expected[0])) throw EKorvaneException(SampleToStr(TSample(c.Expected[0])) + " <> " + text);
                break;
            }
            case 'c': {
                const TCplx got = EvaluateComplex();
                if (!Near(got.Re, c.Expected[0]) || !Near(got.Im, 0))
                    throw EKorvaneException(CplxToStr(TCplx(TSample(c.Expected[0]), 0), 0, 15) + " <> " + text);
                break;
            }
            case 'v':
                // An assignment yields the whole variable, not the part assigned: "av(0:1) = 8" is
                // checked against 8, 8, 2, 3. The returned reference is compared at once, as the
                // next evaluation may change the object.
                if (!SameValues(EvaluateVector(), c.Expected)) throw EKorvaneException("Result <> " + text);
                break;
            // Takes the kind m. A new kind letter needs its own case above, or its result would be
            // read as a matrix.
            default:
                if (!SameValues(EvaluateMatrix(), c.Expected)) throw EKorvaneException("Result <> " + text);
                break;
        }
    }
}
