#include <cmath>
#include <vector>

#include "expression/engine/rix_expression.h"
#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/exceptions.h"

namespace {

// The object states a case runs against: av a ramp 0, 1, ... (real or complex), am the
// values 0, 1, ... in row order.
enum TSelfTestState { None, AvReal2, AvComplex2, Av4, Am2, Am3 };
// d double, c complex (real expected values), v vector, m matrix (row order), x raises.
struct TSelfTestCase {
    TSelfTestState State;
    const char* Text;
    char Kind;
    std::vector<double> Expected;
};

// Each case is evaluated on its own, against freshly filled objects.
const TSelfTestCase Cases[] = {
    {None, "1+2", 'd', {3}},
    {AvReal2, "av(1)", 'd', {1}},
    {AvReal2, "av(0)", 'd', {0}},
    {AvReal2, "av(-1)", 'x', {}},
    {AvReal2, "av(3)", 'x', {}},
    {AvComplex2, "av(1)", 'c', {1}},
    {AvComplex2, "av(0)", 'c', {0}},
    {AvComplex2, "av(-1)", 'x', {}},
    {AvComplex2, "av(3)", 'x', {}},
    {Am2, "am(1)", 'd', {1}},
    {Am2, "am(0)", 'd', {0}},
    {Am2, "am(0,1)", 'd', {1}},
    {Am2, "am(1,0)", 'd', {2}},
    {Am2, "am(-1)", 'x', {}},
    {Am2, "am(4)", 'x', {}},
    {Am2, "am(-1,0)", 'x', {}},
    {Am2, "am(0,-1)", 'x', {}},
    {Am2, "am(2,2)", 'x', {}},
    {Am2, "am(2,0)", 'x', {}},
    {Av4, "av(0:1)", 'v', {0, 1}},
    {Av4, "av(3:-1:1)", 'v', {3, 2, 1}},
    {Am2, "am(0:1)", 'v', {0, 1}},
    {Am2, "am(3:-1:1)", 'v', {3, 2, 1}},
    {Am3, "am(0,0:1)", 'm', {0, 1}},
    {Am3, "am(0,:)", 'm', {0, 1, 2}},
    {Am3, "am(:,1)", 'm', {1, 4, 7}},
    {Am3, "am(:)", 'v', {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {Am3, "am(1,0:1)", 'm', {3, 4}},
    {Am3, "am(1,0:1:2)", 'm', {3, 4, 5}},
    {Am3, "am(1,2:-1:0)", 'm', {5, 4, 3}},
    {Am3, "am(0:1,0)", 'm', {0, 3}},
    {Am3, "am(0:1,1)", 'm', {1, 4}},
    {Am3, "am(0:1:2,1)", 'm', {1, 4, 7}},
    {Am3, "am(2:-1:0,1)", 'm', {7, 4, 1}},
    {Am3, "am(3,0:1)", 'x', {}},
    {Am3, "am(-1,0:1)", 'x', {}},
    {Am3, "am(3,0:1:2)", 'x', {}},
    {Am3, "am(-1,2:-1:0)", 'x', {}},
    {Am3, "am(0:1,3)", 'x', {}},
    {Am3, "am(0:1,-1)", 'x', {}},
    {Am3, "am(0:1:2,3)", 'x', {}},
    {Am3, "am(2:-1:0,-1)", 'x', {}},
    {Am3, "am(1,0:3)", 'x', {}},
    {Am3, "am(0,-1:1)", 'x', {}},
    {Am3, "am(1,0:1:5)", 'x', {}},
    {Am3, "am(0,2:-1:-1)", 'x', {}},
    {Am3, "am(0:3,1)", 'x', {}},
    {Am3, "am(-1:2,0)", 'x', {}},
    {Am3, "am(0:1:5,0)", 'x', {}},
    {Av4, "av(1) = 2", 'v', {0, 2, 2, 3}},
    {Av4, "av(0) = 2", 'v', {2, 1, 2, 3}},
    {Av4, "av(-1) = 1", 'x', {}},
    {Av4, "av(4) = 2", 'x', {}},
    {Am2, "am(1) = 2", 'm', {0, 2, 2, 3}},
    {Am2, "am(0) = 2", 'm', {2, 1, 2, 3}},
    {Am2, "am(0,1) = 5", 'm', {0, 5, 2, 3}},
    {Am2, "am(1,0) = 6", 'm', {0, 1, 6, 3}},
    {Am2, "am(-1) = 1", 'x', {}},
    {Am2, "am(4) = 2", 'x', {}},
    {Am2, "am(-1,0) = 3", 'x', {}},
    {Am2, "am(0,-1) = 4", 'x', {}},
    {Am2, "am(2,2) = 6", 'x', {}},
    {Am2, "am(2,0) = 7", 'x', {}},
    {Av4, "av(0:1) = 5:6", 'v', {5, 6, 2, 3}},
    {Av4, "av(3:-1:1) = 1:3", 'v', {0, 3, 2, 1}},
    {Av4, "av(2:1:3) = 4:5", 'v', {0, 1, 4, 5}},
    {Am2, "am(0:1) = 5:6", 'm', {5, 6, 2, 3}},
    {Am2, "am(3:-1:1) = 1:3", 'm', {0, 3, 2, 1}},
    {Am2, "am(2:1:3) = 4:5", 'm', {0, 1, 4, 5}},
    {Am3, "am(0,0:1) = 5:6", 'm', {5, 6, 2, 3, 4, 5, 6, 7, 8}},
    {Am3, "am(1,0:1) = 11:12", 'm', {0, 1, 2, 11, 12, 5, 6, 7, 8}},
    {Am3, "am(0:1,0) = 5:6", 'm', {5, 1, 2, 6, 4, 5, 6, 7, 8}},
    {Am3, "am(0:1,1) = 11:12", 'm', {0, 11, 2, 3, 12, 5, 6, 7, 8}},
    {Am2, "am(0:1,0) = 5:6", 'm', {5, 1, 6, 3}},
    {Am2, "am(0:1,1) = 6:7", 'm', {0, 6, 2, 7}},
    {Am2, "am(3,0:1) = 1:2", 'x', {}},
    {Am2, "am(-1,0:1) = 1:2", 'x', {}},
    {Am2, "am(0:1,3) = 1:2", 'x', {}},
    {Am2, "am(0:1,-1) = 1:2", 'x', {}},
    {Am2, "am(1,0:3) = 1:4", 'x', {}},
    {Am2, "am(0,-1:1) = 1:3", 'x', {}},
    {Am2, "am(0:3,1) = 1:4", 'x', {}},
    {Am2, "am(-1:1,1) = 1:3", 'x', {}},
    {Am2, "am(3,0:1) = 2", 'x', {}},
    {Am2, "am(-1,0:1) = 2", 'x', {}},
    {Am2, "am(0:1,3) = 2", 'x', {}},
    {Am2, "am(0:1,-1) = 2", 'x', {}},
    {Am2, "am(1,0:3) = 2", 'x', {}},
    {Am2, "am(0,-1:1) = 2", 'x', {}},
    {Am2, "am(0:3,1) = 2", 'x', {}},
    {Am2, "am(-1:1,1) = 2", 'x', {}},
    {Am2, "am(3,0:1) = i", 'x', {}},
    {Am2, "am(-1,0:1) = i", 'x', {}},
    {Am2, "am(0:1,3) = i", 'x', {}},
    {Am2, "am(0:1,-1) = i", 'x', {}},
    {Am2, "am(1,0:3) = i", 'x', {}},
    {Am2, "am(0,-1:1) = i", 'x', {}},
    {Am2, "am(0:3,1) = i", 'x', {}},
    {Am2, "am(-1:1,1) = i", 'x', {}},
    {Am2, "am(0:1,1) = 1:4", 'x', {}},
    {Am2, "am(0,0:1) = 1:3", 'x', {}},
    {Av4, "av(0:1) = 8", 'v', {8, 8, 2, 3}},
    {Av4, "av(3:-1:1) = 7", 'v', {0, 7, 7, 7}},
    {Av4, "av(2:1:3) = 8", 'v', {0, 1, 8, 8}},
    {Am2, "am(0:1) = 9", 'm', {9, 9, 2, 3}},
    {Am2, "am(3:-1:1) = 7", 'm', {0, 7, 7, 7}},
    {Am2, "am(2:1:3) = 8", 'm', {0, 1, 8, 8}},
    {Am3, "am(0,0:1) = 9", 'm', {9, 9, 2, 3, 4, 5, 6, 7, 8}},
    {Am3, "am(1,0:1) = 12", 'm', {0, 1, 2, 12, 12, 5, 6, 7, 8}},
    {Am3, "am(0:1,0) = 9", 'm', {9, 1, 2, 9, 4, 5, 6, 7, 8}},
    {Am3, "am(0:1,1) = 12", 'm', {0, 12, 2, 3, 12, 5, 6, 7, 8}},
    {Am2, "am(0:1,0) = 9", 'm', {9, 1, 9, 3}},
    {Am2, "am(0:1,1) = 9", 'm', {0, 9, 2, 9}},
    {Am3, "am(0,:) = 9", 'm', {9, 9, 9, 3, 4, 5, 6, 7, 8}},
    {Am3, "am(0,:) = 9:11", 'm', {9, 10, 11, 3, 4, 5, 6, 7, 8}},
    {Am3, "am(:,0) = 12", 'm', {12, 1, 2, 12, 4, 5, 12, 7, 8}},
    {Am3, "am(:,0) = 12:14", 'm', {12, 1, 2, 13, 4, 5, 14, 7, 8}},
    {Am3, "am(:) = 1:9", 'm', {1, 2, 3, 4, 5, 6, 7, 8, 9}},
};

constexpr double SelfTestTolerance = 1e-10;

bool Near(double a, double b) { return std::fabs(a - b) <= SelfTestTolerance; }

// The values of a vector or matrix equal the expected ones (row order).
bool SameValues(const TKorvane& a, const std::vector<double>& Expected) {
    if (a.Length() != int(Expected.size())) return false;
    for (int k = 0; k < a.Length(); ++k) {
        const TCplx z = a.Complex() ? a.CValues()[k] : TCplx(a.Values()[k], 0);
        if (!Near(z.Re, Expected[size_t(k)]) || !Near(z.Im, 0)) return false;
    }
    return true;
}

void Fill(TSelfTestState State, TVec& av, TRix& am) {
    switch (State) {
        case None: break;
        case AvReal2: av.Size(2, false); av.Ramp(); break;
        case AvComplex2: av.Size(2, true); av.Ramp(); break;
        case Av4: av.Size(4, false); av.Ramp(); break;
        case Am2:
        case Am3: {
            const int n = State == Am2 ? 2 : 3;
            am.Size(n, n, false);
            for (int k = 0; k < am.Length(); ++k) am.Values()[k] = TSample(k);
            break;
        }
    }
}

}  // namespace

void TRixExpression::SelfTest() {
    TVec av;
    TRix am;
    DefineVector("av", av);
    DefineMatrix("am", am);
    // The test variables refer to the local objects: undefine them on every way out.
    struct TUndefine {
        TRixExpression& Engine;
        ~TUndefine() {
            Engine.ClearExpressions();
            Engine.UnDefine("av");
            Engine.UnDefine("am");
        }
    } undefine{*this};
    for (const TSelfTestCase& c : Cases) {
        Fill(c.State, av, am);
        ClearExpressions();
        const std::string text = c.Text;
        if (c.Kind == 'x') {
            bool raised = false;
            try {
                AddExpr(text);
                Evaluate();
            } catch (const std::exception&) {
                raised = true;
            }
            if (!raised) throw Exception("Negative test failed for: " + text);
            continue;
        }
        AddExpr(text);
        switch (c.Kind) {
            case 'd': {
                const double got = EvaluateDouble();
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
                if (!SameValues(EvaluateVector(), c.Expected)) throw EKorvaneException("Result <> " + text);
                break;
            default:
                if (!SameValues(EvaluateMatrix(), c.Expected)) throw EKorvaneException("Result <> " + text);
                break;
        }
    }
}
