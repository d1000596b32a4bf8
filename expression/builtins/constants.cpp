/*
 * Registers the named constants of the expression language. The real ones come from a table that
 * one loop walks, so a new real constant needs just a row; the complex ones are defined by
 * separate calls after it.
 */
#include "expression/builtins/constants.h"

#include <limits>

#include "expression/engine/rix_expression.h"

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct TDoubleConstantRow {
    const char* Name;
    const char* Help;
    double Value;
};

// Values are written out as literals rather than computed, so related rows must be kept consistent
// by hand: cgold is 2 - 1.618033988749895, and lnsqrt2pi and ln2pidiv2 hold the same number
// because Ln(Sqrt(x)) equals Ln(x)/2.
const TDoubleConstantRow DoubleConstants[] = {
    {"pi", "Pi", 3.141592653589793},
    {"ln2", "Ln(2)", 0.6931471805599453},
    {"ln10", "Ln(10)", 2.302585092994046},
    {"lnpi", "Ln(Pi)", 1.1447298858494002},
    {"invln2", "1/Ln(2)", 1.4426950408889634},
    {"invln10", "1/Ln(10)", 0.4342944819032518},
    {"twopi", "2*Pi", 6.283185307179586},
    {"invtwopi", "1/(2*Pi)", 0.15915494309189535},
    {"pidiv2", "Pi/2", 1.5707963267948966},
    {"sqrtpi", "Sqrt(Pi)", 1.772453850905516},
    {"sqrt2pi", "Sqrt(2*Pi", 2.5066282746310007},
    {"invsqrt2pi", "1/Sqrt(2*Pi)", 0.3989422804014327},
    {"lnsqrt2pi", "Ln(Sqrt(2*Pi))", 0.9189385332046728},
    {"ln2pidiv2", "Ln(2*Pi)/2", 0.9189385332046728},
    {"sqrt2", "Sqrt(2)", 1.4142135623730951},
    {"sqrt2div2", "Sqrt(2)/2", 0.7071067811865476},
    {"gold", "Golden Mean = (1 + Sqrt(5))/2", 1.618033988749895},
    {"cgold", "2 - GOLD", 0.38196601125010515},
    {"pi180", "Pi/180", 0.017453292519943295},
    {"invpi180", "180/Pi", 57.29577951308232},
    {"nan", "NAN", Nan},
    {"inf", "INF", Inf},
};

}  // namespace

void RegisterConstants(TRixExpression& Engine) {
    for (const TDoubleConstantRow& row : DoubleConstants) Engine.DefineDoubleConstant(row.Name, row.Value, row.Help);
    // Both parts are set, so neither the real nor the imaginary part of cnan or cinf is finite.
    Engine.DefineComplexConstant("cnan", TCplx(TSample(Nan), TSample(Nan)), "complex NAN");
    Engine.DefineComplexConstant("cinf", TCplx(TSample(Inf), TSample(Inf)), "complex INF");
    Engine.DefineComplexConstant("i", TCplx(0, 1), "0+i");
}
