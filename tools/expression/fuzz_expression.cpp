// Fuzz target: compiles and evaluates a text on an engine with the engine tests'
// vocabulary and on one with the built-in vocabulary, each with a few bound variables. Any exception of the system's own classes is an
// accepted refusal; a crash, a sanitizer report, a hang or an escaping std::bad_alloc
// is a fault.
//
// Built as a libFuzzer program under clang (-fsanitize=fuzzer), or with the seeded
// mutation driver below under GCC (WAVEMIRE_FUZZ_DRIVER); see run_fuzz.sh.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/expression/engine/test_words.h"

namespace {

// Compiles and evaluates Text on e (twice, then once more after a recompile), with a
// few bound variables; the system's own exceptions are accepted refusals.
void Run(TRixExpression& e, const std::string& text) {
    e.DefineDoubleConstant("pi", 3.141592653589793);
    TVec block;
    block.SetIt({1, -2, 3.5, 0});
    e.DefineVector("x", block);
    e.DefineDouble("a")->SetDoubleValue(0.5);
    e.DefineComplex("c")->SetComplexValue(TCplx(1, -1));
    e.DefineMatrix("m")->MatrixValue()->Size(2, 2);
    try {
        e.SetExpressions(text);
        for (int k = 0; k < 2 && e.ExprCount() > 0; ++k) {
            TValueRec& r = e.Evaluate();
            if (r.ValueType() != vtString && r.ValueType() != vtRangeValue) r.AsString();
        }
        e.DefineDouble("a");  // recompile on the next evaluation
        if (e.ExprCount() > 0) e.Evaluate();
    } catch (const Exception&) {
    }
}

}  // namespace

// The text runs on an engine with the engine tests' vocabulary, then on one with the
// built-in vocabulary (operators, comparisons, ranges, select and assign, random).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    {
        TRixExpression e(TRixExpression::vcSyntaxOnly);
        RegisterTestWords(e);
        Run(e, text);
    }
    {
        TRixExpression e;
        Run(e, text);
    }
    return 0;
}

#ifdef WAVEMIRE_FUZZ_DRIVER
// Seeded mutation: the texts of the language's examples, mutated by inserting tokens,
// deleting, duplicating and splicing, for the given number of seconds.
int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const std::vector<std::string> seeds = {
        "x-.5", "1.+2", "--3", "not not x", "(a, b) = f(x)", "m(1, 0:2) = v", "a(b(1))", "$ff", "'ABC'",
        "x + 2*3", "sin(1) + random", "a-b-c", "a^b^c", "-x^2", "not a > b", "0:n-1", "y = 2*sin(x) + x(0:99)",
        "x(1:3) = y", "5:2", "3:3", "0:0.1:1", "1:-1:5", "x^pi", "x^1e-3", "x^2i", "(-2)^2", "2^3.0",
        "max(x, a) + max(x)", "colconcat(1, 2, a)", "x' * 2", "a = x; a = 5; sin(a)", "1:2:3:4", "x(:)",
        "\"text\" + 1", "probe(x) + probe(a)", "0:1e12", "x(2) = 5", "pi = 3", "(1)(2)", "sin()",
        "m(0, :) = x(0:1)", "x(3:-1:0) = x", "m(1) = c", "m \\ x(0:1)", "x / m", "m * x(0:1)", "x > c",
        "m(0:1, 1) = 7", "x(0:2:3) == x(1:2:3)", "x = x(1:2)", "randg(a, 2) + x", "m(x > 0) = 1",
    };
    const std::vector<std::string> tokens = {
        "(", ")", ",", "+", "-", "*", "/", "^", ":", "=", "'", "!", "%", " not ", " and ", "x", "a", "c", "m",
        "pi", "sin", "max", "probe", "select", "assign", "f", "colconcat", "random", "1", "0", "-1", "2.5",
        "1e300", "nan", "$", "$1f", "\"", "'", ";", " ", ".", "i", "(:)", ".*", "./", "^@", "-@", "1e9",
        "==", "<>", ">=", "<", "\\", "+.", "-.", "randomg", "randg", "x(", "m(", ":-1:", "2147483648",
    };
    uint64_t state = 88172645463325252ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long runs = 0;
    while (std::chrono::steady_clock::now() < stop) {
        std::string s = seeds[next() % seeds.size()];
        const int steps = 1 + int(next() % 8);
        for (int k = 0; k < steps; ++k) {
            const size_t at = s.empty() ? 0 : next() % (s.size() + 1);
            switch (next() % 5) {
                case 0: s.insert(at, tokens[next() % tokens.size()]); break;
                case 1:
                    if (!s.empty()) s.erase(at < s.size() ? at : s.size() - 1, 1 + next() % 3);
                    break;
                case 2: s.insert(at, s.substr(0, next() % (s.size() + 1))); break;
                case 3: s += seeds[next() % seeds.size()]; break;
                default: s.insert(at, 1, char(next() % 128)); break;
            }
            if (s.size() > 4096) s.resize(4096);
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
        ++runs;
    }
    std::printf("%ld inputs\n", runs);
    return 0;
}
#endif
