// The wrappers over random operands (tools/expression/wrappers/wrappers_sweep.py): Vector
// arithmetic with every operand kind and destination, real and complex, over the whole
// exponent range with subnormals, NaN and INF; the relation tests; VectorInt arithmetic,
// bit operations and shifts in the three widths with saturation, division signs and the
// errors; the conversions between wrappers, arrays and library objects; the scalar
// routines. An operand that is not the destination keeps its values, and an operation
// that fails leaves every operand as it was; in the rows marked so the vectors are
// windows on longer vectors, whose other elements stay as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "expression/wrappers/vector_int.h"
#include "tests/expression/wrappers/wrapper_test_support.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_wrappers_sweep {

// Rows whose first field starts with this letter or is "b" are run; the others are passed over
// when the table is read.
constexpr char ThisBuild = std::is_same_v<TSample, double> ? 'd' : 's';
constexpr double Eps = std::numeric_limits<TSample>::epsilon();
// Exactly rounded results are within half a unit; the complex products and quotients and
// the products with a rounded reciprocal within a few.
constexpr double Tolerance = 8 * Eps;
// An absolute allowance for subnormal results: there neighbouring values lie denorm_min apart, and
// Tolerance times the value is less than one such step, which would demand exact equality.
constexpr double Slack = 8 * static_cast<double>(std::numeric_limits<TSample>::denorm_min());

// One operand or result of a row: its letter, its numbers, or its message.
struct TItem {
    // "w" and "W" are complex vectors, "V", "W" and letters starting with "I" library objects, "r"
    // and "c" floating scalars, "n" an integer scalar, "-" an absent operand. For integer vectors
    // the digits after the first character give the width. "e" expects a message and "x" an
    // exception class.
    std::string Letter;
    std::vector<std::string> Tokens;
    std::string Message;
    std::string Marks;  // relaxed elements of a "~" result

    std::vector<double> Numbers() const {
        std::vector<double> out;
        // strtod also reads nan and inf, so those need no case of their own.
        for (const std::string& t : Tokens) out.push_back(std::strtod(t.c_str(), nullptr));
        return out;
    }
    std::vector<int32_t> Integers() const {
        std::vector<int32_t> out;
        // Parsed as 64 bits and then cut to 32, so 4294967295 gives -1 instead of being clamped.
        for (const std::string& t : Tokens) out.push_back(static_cast<int32_t>(std::strtoll(t.c_str(), nullptr, 10)));
        return out;
    }
    bool Complex() const { return Letter == "w" || Letter == "W"; }
    bool Library() const { return Letter == "V" || Letter == "W" || Letter[0] == 'I'; }
    // Needs a letter with the width behind it: "I16" gives prInt16, and any text other than "32"
    // or "16" gives prInt8. On an empty Letter substr throws.
    TIntPrecision Width() const {
        const std::string w = Letter.substr(1);
        return w == "32" ? prInt32 : w == "16" ? prInt16 : prInt8;
    }
};

// The field is split at white space. "w 1 nan" gives the letter w and two tokens, one complex
// element; "~w 01 1 2 nan 0" gives the letter w, the marks 01 and four tokens, one mark for each
// of the two elements. A message keeps its inner spaces.
TItem ParseItem(const std::string& Field) {
    TItem item;
    std::istringstream in(Field);
    in >> item.Letter;
    if (item.Letter == "e" || item.Letter == "x") {
        std::getline(in >> std::ws, item.Message);
        return item;
    }
    if (!item.Letter.empty() && item.Letter[0] == '~') {
        item.Letter = item.Letter.substr(1);
        in >> item.Marks;
    }
    for (std::string t; in >> t;) item.Tokens.push_back(t);
    return item;
}

struct TRow {
    int Line = 0;
    // Kind selects the checker, Op the operator or routine. Dest names where the result goes:
    // "left", "right", "both" for a wrapper combined with itself in place, and a separate result
    // for other text.
    std::string Kind, Op, Dest;
    TItem Left, Right, Expected;
    bool Window = false;  // the vector operands are windows on longer vectors
};

std::vector<TRow> ReadRows() {
    // A larger table of the same script can be run in place of the committed one.
    const char* path = std::getenv("WAVEMIRE_SWEEP_TABLE");
    std::ifstream in(path ? std::string(path) : TestDataPath("expression/wrappers/wrappers_sweep.txt"));
    EXPECT_TRUE(in.good());
    std::vector<TRow> rows;
    std::string text;
    // Blank, comment and skipped lines count too, so the number in a failure is the one in the
    // table.
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#') continue;
        const std::vector<std::string> f = SplitFields(text, '|');
        // The seven fields are build letter, kind, op, destination, left, right and expected item.
        // A row with another count is reported and passed over, and the rest still run.
        if (f.size() != 7) {
            ADD_FAILURE() << "line " << line << ": " << f.size() << " fields";
            continue;
        }
        if (f[0] != "b" && f[0][0] != ThisBuild) continue;
        TRow row{line, f[1], f[2], f[3], ParseItem(f[4]), ParseItem(f[5]), ParseItem(f[6])};
        // "left:window" becomes Dest "left" with Window set; the suffix has to go because the
        // checkers compare Dest with whole words.
        const size_t mark = row.Dest.find(":window");
        row.Window = mark != std::string::npos;
        if (row.Window) row.Dest.erase(mark);
        rows.push_back(row);
    }
    return rows;
}

// ---------------------------------------------------------------------------------
// Comparisons of values

bool SameClass(double Got, double Want) {
    // A NaN matches any NaN and an infinity must have the right sign. For a finite Want, any
    // finite Got passes here.
    if (std::isnan(Want)) return std::isnan(Got);
    if (std::isinf(Want)) return Got == Want;
    return std::isfinite(Got);
}

bool CloseReal(double Got, double Want) {
    // Infinities have to be settled before the subtraction below, since INF - INF is NaN and would
    // fail a correct result.
    if (!std::isfinite(Want)) return SameClass(Got, Want);
    if (Want == 0) return Got == 0;  // the sign of a zero is not pinned down
    // For Want = 1 in double precision the limit is 8 * 2.2e-16, about 1.8e-15, and it grows with
    // the value.
    return std::isfinite(Got) && std::fabs(Got - Want) <= Tolerance * std::fabs(Want) + Slack;
}

// A complex element: within the tolerance of its magnitude; a part that is not finite
// in the expected value is compared by class.
bool CloseComplex(double GotRe, double GotIm, double WantRe, double WantIm) {
    if (!std::isfinite(WantRe) || !std::isfinite(WantIm)) return CloseReal(GotRe, WantRe) && CloseReal(GotIm, WantIm);
    if (!std::isfinite(GotRe) || !std::isfinite(GotIm)) return false;
    // Where long double is wider than double it keeps the squares in range: 1e200 squared
    // overflows a double. Because the error is measured against the magnitude, a small part may be
    // off by more than its own size: for (1, 1e-20) in double precision, an imaginary error of
    // 1e-16 passes.
    const long double dr = static_cast<long double>(GotRe) - WantRe, di = static_cast<long double>(GotIm) - WantIm;
    const long double mag = std::sqrt(static_cast<long double>(WantRe) * WantRe + static_cast<long double>(WantIm) * WantIm);
    return std::sqrt(dr * dr + di * di) <= Tolerance * mag + Slack;
}

// What is wrong with Got against the expected vector, empty when nothing.
std::string CompareVector(const TKorvane& Got, const TItem& Want) {
    const bool complex = Want.Letter == "w";
    const std::vector<double> want = Want.Numbers();
    // Complex numbers lie in pairs, real part first: six numbers are three elements. The length is
    // compared before the elements, so that both lists have the same size when they are indexed
    // below.
    const int n = static_cast<int>(complex ? want.size() / 2 : want.size());
    if (Got.Length() != n || Got.Complex() != complex)
        return "length/complex " + std::to_string(Got.Length()) + "/" + std::to_string(Got.Complex()) + ", want " +
               std::to_string(n) + "/" + std::to_string(complex);
    const std::vector<double> got = StoredValues(Got);
    for (int i = 0; i < n; ++i) {
        bool ok;
        const char mark = Want.Marks.empty() ? '0' : Want.Marks[size_t(i)];
        // '2' leaves the element unchecked, so only the length and the complex flag count for it.
        // '1' asks for a value that is not finite, in at least one part if complex, and '0' for
        // the usual tolerance.
        if (mark == '2') {
            ok = true;
        } else if (mark == '1') {
            // Only as not finite: some part must not be.
            ok = complex ? !(std::isfinite(got[2 * i]) && std::isfinite(got[2 * i + 1])) : !std::isfinite(got[i]);
        } else if (complex) {
            ok = CloseComplex(got[2 * i], got[2 * i + 1], want[2 * i], want[2 * i + 1]);
        } else {
            ok = CloseReal(got[i], want[i]);
        }
        if (!ok) {
            std::ostringstream s;
            // 17 significant digits tell any two different doubles apart, so a small mismatch
            // shows in the printed numbers.
            s.precision(17);
            if (complex)
                s << "element " << i << ": (" << got[2 * i] << ", " << got[2 * i + 1] << ") want (" << want[2 * i] << ", "
                  << want[2 * i + 1] << ")";
            else
                s << "element " << i << ": " << got[i] << " want " << want[i];
            return s.str();
        }
    }
    return {};
}

std::vector<int32_t> IntValues(const TVecInt& V) {
    std::vector<int32_t> out;
    for (int i = 0; i < V.Length(); ++i) out.push_back(V.DefaultArray(i));
    return out;
}

std::string CompareInts(const std::vector<int32_t>& Got, const std::vector<int32_t>& Want) {
    if (Got.size() != Want.size()) return "length " + std::to_string(Got.size()) + " want " + std::to_string(Want.size());
    for (size_t i = 0; i < Got.size(); ++i)
        if (Got[i] != Want[i])
            return "element " + std::to_string(i) + ": " + std::to_string(Got[i]) + " want " + std::to_string(Want[i]);
    return {};
}

std::string CompareIntVector(const TVecInt& Got, const TItem& Want) {
    // The width is part of the result: the right values in the wrong width fail.
    if (Got.IntPrecision() != Want.Width()) return "precision " + std::to_string(int(Got.IntPrecision()));
    return CompareInts(IntValues(Got), Want.Integers());
}

// ---------------------------------------------------------------------------------
// Operands

void Fill(TVec& V, const TItem& Item) { SetVector(V, Item.Numbers(), Item.Complex()); }

void Fill(TVecInt& V, const TItem& Item) {
    const std::vector<int32_t> x = Item.Integers();
    // Size fixes the width and with it the array to write, so it comes before the loop. Values are
    // narrowed on the way in: for a byte, -1 is stored as 255.
    V.Size(static_cast<int>(x.size()), Item.Width());
    for (size_t i = 0; i < x.size(); ++i) {
        switch (Item.Width()) {
            case prInt32: V.IValues()[i] = x[i]; break;
            case prInt16: V.SValues()[i] = static_cast<int16_t>(x[i]); break;
            default: V.BValues()[i] = static_cast<uint8_t>(x[i]); break;
        }
    }
}

// Elements around a window on a host vector; they must survive every operation.
constexpr int Margin = 3;
const TSample Guard = TSample(-12345.5);

// A floating operand: a wrapper, a library vector passed directly, or a scalar. A vector
// may be a window (sub-range) on a longer host vector with Margin elements on each side.
struct TFloatSide {
    // Kind tells which one of W, K, X and Z carries the operand; the others stay at their
    // defaults.
    enum { Wrapper, Library, Real, Complex } Kind = Real;
    std::unique_ptr<TVec> Host;  // declared first: it outlives the windows on it
    Vector W;
    std::unique_ptr<TVec> K;
    double X = 0;
    TCplx Z{0, 0};

    TFloatSide(const TItem& Item, bool Window) {
        if (Item.Letter == "r") {
            // X stays a double, while the parts of a "c" item are rounded to the sample type.
            X = Item.Numbers().at(0);
        } else if (Item.Letter == "c") {
            const auto v = Item.Numbers();
            Kind = Complex;
            Z = TCplx(static_cast<TSample>(v.at(0)), static_cast<TSample>(v.at(1)));
        } else {
            Kind = Item.Library() ? Library : Wrapper;
            if (Kind == Library) K = std::make_unique<TVec>();
            TVec& obj = Kind == Library ? *K : static_cast<TVec&>(W);
            if (!Window) {
                Fill(obj, Item);
                return;
            }
            const std::vector<double> values = Item.Numbers();
            const int n = static_cast<int>(Item.Complex() ? values.size() / 2 : values.size());
            Host = std::make_unique<TVec>();
            // For n = 5 the host has 11 elements and the window covers 3 to 7. Guard fills the
            // host first, the values then go in through the window, and HostBefore is taken last
            // so that it includes both.
            Host->Size(n + 2 * Margin, Item.Complex());
            Host->SetVal(Guard);
            obj.SetSubRange(*Host, Margin, n);
            SetStored(obj, values);
            HostBefore = StoredValues(*Host);
        }
    }
    // Whether the elements around a window kept their values.
    bool MarginsKept() const {
        if (!Host) return true;
        const std::vector<double> all = StoredValues(*Host);
        // StoredValues gives two numbers for a complex element, so the margin is 3 or 6 numbers.
        // The loop then checks both ends at once, i from the front and i from the back.
        const size_t margin = Margin * (Host->Complex() ? 2 : 1);
        if (all.size() != HostBefore.size()) return false;
        for (size_t i = 0; i < margin; ++i)
            if (all[i] != HostBefore[i] || all[all.size() - 1 - i] != HostBefore[all.size() - 1 - i]) return false;
        return true;
    }
    std::vector<double> HostBefore;
    // Null for scalars; Snapshot turns this into an empty list, so the checks for changed operands
    // pass for them.
    const TKorvane* Object() const {
        return Kind == Wrapper ? &static_cast<const TKorvane&>(W.Object()) : Kind == Library ? K.get() : nullptr;
    }
    // Hands f the operand in its static type, so that overload resolution picks the operator; a
    // library vector goes in as const. One return type is deduced, so f must return the same type
    // for all four.
    template <class F>
    decltype(auto) Visit(F&& f) {
        switch (Kind) {
            case Wrapper: return f(W);
            case Library: return f(static_cast<const TVec&>(*K));
            case Real: return f(X);
            default: return f(Z);
        }
    }
};

template <class L, class R>
TFloatExpr<Vector> FloatApply(const std::string& Op, const L& l, const R& r) {
    if (Op == "+") return l + r;
    if (Op == "-") return l - r;
    if (Op == "*") return l * r;
    // Any op other than the three above is run as a division.
    return l / r;
}

// Left op Right into the destination the row names; the result's object.
const TKorvane& RunFloat(const TRow& Row, TFloatSide& L, TFloatSide& R, Vector& Result) {
    // Negation reads L.W whatever the kind, so the left item has to be a wrapper vector.
    if (Row.Op == "neg") {
        if (Row.Dest == "left") {
            L.W = -L.W;
            return L.W.Object();
        }
        Result = -L.W;
        return Result.Object();
    }
    // The wrapper is both operands and the destination here, and R is not used.
    if (Row.Dest == "both") {
        L.W = FloatApply(Row.Op, L.W, L.W);
        return L.W.Object();
    }
    // With "left" or "right" the result overwrites one of its own operands, so that item has to be
    // a wrapper vector for the row to test this.
    Vector* dest = Row.Dest == "left" ? &L.W : Row.Dest == "right" ? &R.W : &Result;
    L.Visit([&](const auto& l) {
        R.Visit([&](const auto& r) {
            using LT = std::remove_cvref_t<decltype(l)>;
            using RT = std::remove_cvref_t<decltype(r)>;
            // The nested visits are compiled for all 16 pairs of operand types, two scalars
            // included. The constexpr test keeps unsupported pairs compiling; a row that reaches
            // one throws, and the loop over the rows reports it.
            if constexpr (VectorArithmeticPair<LT, RT>)
                *dest = FloatApply(Row.Op, l, r);
            else
                throw std::logic_error("no operator for these operands");
        });
    });
    return dest->Object();
}

std::vector<double> Snapshot(const TKorvane* Obj) { return Obj ? StoredValues(*Obj) : std::vector<double>{}; }

bool SameSnapshot(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    // NaN equals NaN here, since an operand that still holds its NaN must not count as changed.
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    return true;
}

std::string CheckFloatRow(const TRow& Row) {
    // A unary row has no right operand; a real 0 takes its place so that R can be built, and it is
    // left unused.
    TFloatSide L(Row.Left, Row.Window), R(Row.Right.Letter == "-" ? TItem{"r", {"0"}, {}, {}} : Row.Right, Row.Window);
    const std::vector<double> leftBefore = Snapshot(L.Object()), rightBefore = Snapshot(R.Object());
    const std::string expectedError = Row.Expected.Letter == "e" ? Row.Expected.Message : "";
    Vector result;
    std::string outcome;
    try {
        const TKorvane& got = RunFloat(Row, L, R, result);
        if (!expectedError.empty()) return "no error, want \"" + expectedError + "\"";
        outcome = CompareVector(got, Row.Expected);
        if (!outcome.empty()) return outcome;
        if (!L.MarginsKept() || !R.MarginsKept()) return "wrote beyond a window";
        // An operand that is not the destination keeps its values.
        if (Row.Dest != "left" && Row.Dest != "both" && !SameSnapshot(Snapshot(L.Object()), leftBefore))
            return "left operand changed";
        if (Row.Dest != "right" && Row.Dest != "both" && !SameSnapshot(Snapshot(R.Object()), rightBefore))
            return "right operand changed";
        return {};
    } catch (const Exception& e) {
        // Only the library's Exception is judged here. Others, such as the logic_error from
        // RunFloat, pass on to the loop over the rows.
        if (expectedError.empty()) return "raised \"" + e.Message() + "\"";
        if (e.Message() != expectedError) return "raised \"" + e.Message() + "\", want \"" + expectedError + "\"";
    }
    // After an expected failure the destination is held to its old values too, so the operation
    // has to raise before it changes an element.
    if (!SameSnapshot(Snapshot(L.Object()), leftBefore) || !SameSnapshot(Snapshot(R.Object()), rightBefore))
        return "an operand changed although the operation failed";
    return {};
}

// ---------------------------------------------------------------------------------
// Relations

template <class L, class R>
bool Relation(const std::string& Op, const L& l, const R& r) {
    // Each group compiles only for pairs that have its operators; an op that finds no match ends
    // in the throw.
    if constexpr (FloatOrderingPair<L, R> || IntOrderingPair<L, R>) {
        if (Op == "<") return l < r;
        if (Op == "<=") return l <= r;
        if (Op == ">") return l > r;
        if (Op == ">=") return l >= r;
    }
    if constexpr (VectorArithmeticPair<L, R> || IntArithmeticPair<L, R>) {
        if (Op == "=") return l == r;
        if (Op == "<>") return l != r;
    }
    throw std::logic_error("no relation " + Op + " for these operands");
}

// Test is called inside the try, so that an exception from the relation can be matched with the
// expected message. Any first token but "1" means false.
std::string CheckBoolean(const TItem& Expected, const std::function<bool()>& Test) {
    try {
        const bool got = Test();
        if (Expected.Letter == "e") return "no error, want \"" + Expected.Message + "\"";
        if (got != (Expected.Tokens.at(0) == "1")) return std::string("gave ") + (got ? "True" : "False");
    } catch (const Exception& e) {
        if (Expected.Letter != "e" || e.Message() != Expected.Message) return "raised \"" + e.Message() + "\"";
    }
    return {};
}

std::string CheckFloatRelation(const TRow& Row) {
    TFloatSide L(Row.Left, Row.Window), R(Row.Right, Row.Window);
    return CheckBoolean(Row.Expected, [&] {
        return L.Visit([&](const auto& l) {
            return R.Visit([&](const auto& r) { return Relation(Row.Op, l, r); });
        });
    });
}

// ---------------------------------------------------------------------------------
// VectorInt

struct TIntSide {
    enum { Wrapper, Library, Scalar } Kind = Scalar;
    VectorInt W;
    std::unique_ptr<TVecInt> K;
    int32_t X = 0;

    // "-" becomes the scalar 0, which lets unary rows build a right side.
    explicit TIntSide(const TItem& Item) {
        if (Item.Letter == "n" || Item.Letter == "-") {
            X = Item.Letter == "n" ? Item.Integers().at(0) : 0;
        } else if (Item.Library()) {
            Kind = Library;
            K = std::make_unique<TVecInt>();
            Fill(*K, Item);
        } else {
            Kind = Wrapper;
            Fill(W.Object(), Item);
        }
    }
    const TVecInt* Object() const { return Kind == Wrapper ? &W.Object() : Kind == Library ? K.get() : nullptr; }
    std::vector<int32_t> Values() const { return Object() ? IntValues(*Object()) : std::vector<int32_t>{}; }
    template <class F>
    decltype(auto) Visit(F&& f) {
        switch (Kind) {
            case Wrapper: return f(W);
            case Library: return f(static_cast<const TVecInt&>(*K));
            default: return f(X);
        }
    }
};

template <class L, class R>
TIntExpr IntApply(const std::string& Op, const L& l, const R& r) {
    // The blocks are not exclusive: a pair may pass through several of them. Shifts need a wrapper
    // on the left and a scalar on the right. What no block takes ends in the throw, so that every
    // pair compiles.
    if constexpr (IntArithmeticPair<L, R>) {
        if (Op == "+") return l + r;
        if (Op == "-") return l - r;
        if (Op == "*") return l * r;
        if (Op == "/") return l / r;
    }
    if constexpr (IntObjectPair<L, R>) {
        if (Op == "and") return l & r;
        if (Op == "or") return l | r;
        if (Op == "xor") return l ^ r;
    }
    if constexpr (IntWrapperOperand<L> && IntScalarOperand<R>) {
        if (Op == "shl") return l << r;
        if (Op == "shr") return l >> r;
    }
    throw std::logic_error("no operator " + Op + " for these operands");
}

const TVecInt& RunInt(const TRow& Row, TIntSide& L, TIntSide& R, VectorInt& Result) {
    if (Row.Op == "neg" || Row.Op == "not") {
        VectorInt& dest = Row.Dest == "left" ? L.W : Result;
        dest = Row.Op == "neg" ? -L.W : ~L.W;
        return dest.Object();
    }
    if (Row.Dest == "both") {
        L.W = IntApply(Row.Op, L.W, L.W);
        return L.W.Object();
    }
    VectorInt* dest = Row.Dest == "left" ? &L.W : Row.Dest == "right" ? &R.W : &Result;
    // No test of the pair is needed here, unlike in RunFloat, since IntApply compiles for each
    // pair and throws by itself.
    L.Visit([&](const auto& l) { R.Visit([&](const auto& r) { *dest = IntApply(Row.Op, l, r); }); });
    return dest->Object();
}

std::string ExceptionClass(const Exception& e) {
    // These names match the text of the "x" rows, which is compared with this result instead of
    // the exception's message.
    if (dynamic_cast<const EDivByZero*>(&e)) return "EDivByZero";
    if (dynamic_cast<const EIntOverflow*>(&e)) return "EIntOverflow";
    return "other";
}

std::string CheckIntRow(const TRow& Row) {
    TIntSide L(Row.Left), R(Row.Right);
    const std::vector<int32_t> leftBefore = L.Values(), rightBefore = R.Values();
    VectorInt result;
    try {
        const TVecInt& got = RunInt(Row, L, R, result);
        if (Row.Expected.Letter == "e" || Row.Expected.Letter == "x")
            return "no error, want " + Row.Expected.Message;
        std::string outcome = CompareIntVector(got, Row.Expected);
        if (!outcome.empty()) return outcome;
        if (Row.Dest != "left" && Row.Dest != "both" && L.Values() != leftBefore) return "left operand changed";
        if (Row.Dest != "right" && Row.Dest != "both" && R.Values() != rightBefore) return "right operand changed";
        return {};
    } catch (const Exception& e) {
        if (Row.Expected.Letter == "x") {
            if (ExceptionClass(e) != Row.Expected.Message) return "raised " + ExceptionClass(e) + " \"" + e.Message() + "\"";
            // A division that fails in a loop keeps what it has done in place; a new
            // result leaves the operands alone.
            if (Row.Dest == "none" && (L.Values() != leftBefore || R.Values() != rightBefore))
                return "an operand changed";
            return {};
        }
        // An "e" row needs the exact text and, below, unchanged operands, with the destination
        // included.
        if (Row.Expected.Letter != "e" || e.Message() != Row.Expected.Message) return "raised \"" + e.Message() + "\"";
    }
    if (L.Values() != leftBefore || R.Values() != rightBefore) return "an operand changed although the operation failed";
    return {};
}

std::string CheckIntRelation(const TRow& Row) {
    TIntSide L(Row.Left), R(Row.Right);
    return CheckBoolean(Row.Expected, [&] {
        return L.Visit([&](const auto& l) {
            // The return type is stated because the branch that only throws would deduce void, and
            // Visit needs one type for all operands.
            return R.Visit([&](const auto& r) -> bool {
                using LT = std::remove_cvref_t<decltype(l)>;
                using RT = std::remove_cvref_t<decltype(r)>;
                if constexpr (IntArithmeticPair<LT, RT>)
                    return Relation(Row.Op, l, r);
                else
                    throw std::logic_error("no relation for these operands");
            });
        });
    });
}

// ---------------------------------------------------------------------------------
// Conversions and scalar routines

template <class A>
std::vector<double> AsDoubles(const A& a) {
    return std::vector<double>(a.begin(), a.end());
}

std::string CompareArray(const std::vector<double>& Got, const TItem& Want) {
    const std::vector<double> want = Want.Numbers();
    if (Got.size() != want.size()) return "size " + std::to_string(Got.size());
    // Conversions are compared without a tolerance, so the table has to hold the value as rounded
    // to the target type.
    for (size_t i = 0; i < Got.size(); ++i)
        if (!(Got[i] == want[i] || (std::isnan(Got[i]) && std::isnan(want[i]))))
            return "element " + std::to_string(i) + ": " + std::to_string(Got[i]) + " want " + Want.Tokens[i];
    return {};
}

template <class A>
std::vector<int32_t> AsInts(const A& a) {
    return std::vector<int32_t>(a.begin(), a.end());
}

std::string CheckConversion(const TRow& Row) {
    const std::string& op = Row.Op;
    const TItem& in = Row.Left;
    if (op == "vec2int" || op == "korv2int" || op == "vec2darr" || op == "vec2sarr") {
        Vector v;
        Fill(static_cast<TVec&>(v), in);
        // Object() refers into a temporary wrapper, which lives to the end of the full expression;
        // the comparison is done by then.
        if (op == "vec2int") return CompareIntVector(static_cast<VectorInt>(v).Object(), Row.Expected);
        // Goes through the constructor from TKorvane, while the line above converts the Vector
        // itself.
        if (op == "korv2int") return CompareIntVector(VectorInt(static_cast<const TKorvane&>(v.Object())).Object(), Row.Expected);
        if (op == "vec2darr") return CompareArray(static_cast<TDoubleArray>(v), Row.Expected);
        return CompareArray(AsDoubles(static_cast<TSingleArray>(v)), Row.Expected);
    }
    const std::vector<double> x = in.Numbers();
    if (op == "darr2int") return CompareIntVector(VectorInt(TDoubleArray(x)).Object(), Row.Expected);
    if (op == "sarr2int") return CompareIntVector(VectorInt(TSingleArray(x.begin(), x.end())).Object(), Row.Expected);
    if (op == "carr2int") {
        TCplxArray a;
        // Numbers are taken in pairs, real and imaginary; an odd last one is dropped.
        for (size_t i = 0; i + 1 < x.size(); i += 2) a.emplace_back(static_cast<TSample>(x[i]), static_cast<TSample>(x[i + 1]));
        return CompareIntVector(VectorInt(a).Object(), Row.Expected);
    }
    if (op == "darr2vec") return CompareArray(StoredValues(Vector(TDoubleArray(x)).Object()), Row.Expected);
    if (op == "sarr2vec") return CompareArray(StoredValues(Vector(TSingleArray(x.begin(), x.end())).Object()), Row.Expected);
    if (op == "carr2vec") {
        TCplxArray a;
        for (size_t i = 0; i + 1 < x.size(); i += 2) a.emplace_back(static_cast<TSample>(x[i]), static_cast<TSample>(x[i + 1]));
        const Vector v(a);
        // An empty array is not required to give a complex vector.
        if (!a.empty() && !v.Complex()) return "not complex";
        return CompareArray(StoredValues(v.Object()), Row.Expected);
    }
    VectorInt w;
    Fill(w.Object(), in);
    if (op == "int2vec") return CompareArray(StoredValues(Vector(w).Object()), Row.Expected);
    if (op == "int2darr") return CompareArray(static_cast<TDoubleArray>(w), Row.Expected);
    if (op == "int2sarr") return CompareArray(AsDoubles(static_cast<TSingleArray>(w)), Row.Expected);
    if (op == "int2iarr") return CompareInts(AsInts(static_cast<TIntegerArray>(w)), Row.Expected.Integers());
    if (op == "int2smarr") return CompareInts(AsInts(static_cast<TSmallintArray>(w)), Row.Expected.Integers());
    if (op == "int2barr") return CompareInts(AsInts(static_cast<TByteArray>(w)), Row.Expected.Integers());
    throw std::logic_error("no conversion " + op);
}

std::string CheckScalarRoutine(const TRow& Row) {
    const double x = Row.Left.Numbers().at(0);
    std::ostringstream s;
    // 21 digits are enough to tell apart long doubles with a 64-bit significand.
    s.precision(21);
    if (Row.Op == "Round" || Row.Op == "Trunc") {
        const int64_t got = Row.Op == "Round" ? Round(x) : Trunc(x);
        // Compared as 64-bit integers, since a double cannot hold every integer above 2^53.
        const int64_t want = std::strtoll(Row.Expected.Tokens.at(0).c_str(), nullptr, 10);
        if (got != want) s << got << " want " << want;
        return s.str();
    }
    const long double got = Row.Op == "Sqrt" ? Sqrt(x) : Sqr(x);
    const long double want = std::strtold(Row.Expected.Tokens.at(0).c_str(), nullptr);
    // The roots and squares are compared in long double with no tolerance; a NaN matches any NaN.
    const bool ok = std::isnan(want) ? std::isnan(got) : got == want;
    if (!ok) s << got << " want " << want;
    return s.str();
}

// ---------------------------------------------------------------------------------

class WrappersSweep : public WrapperPools {};

TEST_F(WrappersSweep, RowsFollowTheWrapperRules) {
    const std::vector<TRow> rows = ReadRows();
    // Stops when the table is nearly empty, which would leave the loop little to check.
    ASSERT_GT(rows.size(), 100u);
    int failed = 0;
    for (const TRow& row : rows) {
        std::string outcome;
        // One try for each row: whatever a checker lets through, such as a logic_error or a
        // missing token, fails that row only.
        try {
            if (row.Kind == "F")
                outcome = CheckFloatRow(row);
            else if (row.Kind == "R")
                outcome = CheckFloatRelation(row);
            else if (row.Kind == "I")
                outcome = CheckIntRow(row);
            else if (row.Kind == "J")
                outcome = CheckIntRelation(row);
            else if (row.Kind == "C")
                outcome = CheckConversion(row);
            else if (row.Kind == "S")
                outcome = CheckScalarRoutine(row);
            else
                outcome = "unknown kind";
        } catch (const std::exception& e) {
            outcome = std::string("raised ") + e.what();
        }
        if (outcome.empty()) continue;
        ++failed;
        ADD_FAILURE() << "line " << row.Line << ": " << row.Kind << " " << row.Op << " " << row.Dest << ": " << outcome;
    }
    EXPECT_EQ(failed, 0);
    // The pools got every object back.
    EXPECT_EQ(VecUsed(), 0);
    // The operands and results are locals of the checkers, so every pooled object is due back
    // after the last row.
    EXPECT_EQ(IntUsed(), 0);
}

}  // namespace test_wrappers_sweep
}  // namespace
