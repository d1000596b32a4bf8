// Fuzz target: compiles and evaluates a text on an engine with the engine tests'
// vocabulary and on one with the built-in vocabulary, each with a few bound variables. Any exception of the system's own classes is an
// accepted refusal; a crash, a sanitizer report, a hang or an escaping std::bad_alloc
// is a fault.
//
// Built as a libFuzzer program under clang (-fsanitize=fuzzer), or with the seeded
// mutation driver below under GCC (WAVEMIRE_FUZZ_DRIVER); see run_fuzz_expression.sh.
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
    // A complex vector and a filled matrix that is not square.
    TVec complexBlock;
    complexBlock.Size(3, true);
    for (int k = 0; k < 3; ++k) complexBlock.CValues()[k] = TCplx(TSample(k - 1), TSample(2 - k));
    e.DefineVector("z", complexBlock);
    TRix* n = e.DefineMatrix("n")->MatrixValue();
    n->Size(3, 2);
    for (int k = 0; k < 6; ++k) n->Values()[k] = TSample(k * k - 4);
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
#include <csignal>
#include <exception>
#include <fstream>
#include <iterator>

#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

namespace {

// The input being run, printed as a C string when a sanitizer report, an escaping
// exception or a hang ends the run (60 s for one input: filling a lawful vector near the
// 256 MB cap of run_fuzz_expression.sh takes seconds in this build).
std::string Current;

void PrintCurrent() {
    std::string out = "\nfuzz input: \"";
    for (unsigned char ch : Current) {
        if (ch == '"' || ch == '\\') out += '\\';
        if (ch >= 32 && ch < 127 && ch != '?') {
            out += char(ch);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", ch);
            out += buf;
        }
    }
    out += "\"\n";
    [[maybe_unused]] auto n = write(2, out.data(), out.size());
}

}  // namespace

// Seeded mutation: the texts of the language's examples, mutated by inserting tokens,
// deleting, duplicating and splicing, for the given number of seconds.
//   fuzz_expression [seconds [seed]]   mutate (the seed also from WAVEMIRE_FUZZ_SEED)
//   fuzz_expression -f file            run the text of one file once
int main(int argc, char** argv) {
    __sanitizer_set_death_callback(PrintCurrent);
    std::set_terminate([] {
        PrintCurrent();
        std::abort();
    });
    std::signal(SIGALRM, [](int) {
        PrintCurrent();
        std::_Exit(3);
    });
    if (argc > 2 && std::string(argv[1]) == "-f") {
        std::ifstream in(argv[2], std::ios::binary);
        Current.assign(std::istreambuf_iterator<char>(in), {});
        alarm(60);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Current.data()), Current.size());
        return 0;
    }
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const char* seed = argc > 2 ? argv[2] : std::getenv("WAVEMIRE_FUZZ_SEED");
    const std::vector<std::string> seeds = {
        "x-.5", "1.+2", "--3", "not not x", "(a, b) = f(x)", "m(1, 0:2) = v", "a(b(1))", "$ff", "'ABC'",
        "x + 2*3", "sin(1) + random", "a-b-c", "a^b^c", "-x^2", "not a > b", "0:n-1", "y = 2*sin(x) + x(0:99)",
        "x(1:3) = y", "5:2", "3:3", "0:0.1:1", "1:-1:5", "x^pi", "x^1e-3", "x^2i", "(-2)^2", "2^3.0",
        "max(x, a) + max(x)", "colconcat(1, 2, a)", "x' * 2", "a = x; a = 5; sin(a)", "1:2:3:4", "x(:)",
        "\"text\" + 1", "probe(x) + probe(a)", "0:1e12", "x(2) = 5", "pi = 3", "(1)(2)", "sin()",
        "m(0, :) = x(0:1)", "x(3:-1:0) = x", "m(1) = c", "m \\ x(0:1)", "x / m", "m * x(0:1)", "x > c",
        "m(0:1, 1) = 7", "x(0:2:3) == x(1:2:3)", "x = x(1:2)", "randg(a, 2) + x", "m(x > 0) = 1",
        // several statements, variables taking other kinds, nested built-ins, empty and huge counts
        "x = 5; x = 0:3; x(1) = c", "a = x; a(0) = c; a = m; a'", "m = x; m(1) = 2; max(m)", "c = x(1:0); sum(c)",
        "x = 1:0; max(x) + length(x)", "abs(fft(x * c)) + sum(sortascend(x))", "m = eye(3); determinant(m * m')",
        "zeros(0) + ones(2)", "x(0:-1) = 1", "cumsum(reverse(x(3:-1:0)))", "median(x(1:0))", "kron(m, m)(0, :)",
        "ramp(1e9, 0, 1)", "zeros(2147483647)", "ones(1e6, 1e6)", "primes(1e12)", "x = x'; x = x * x'; x(0, 0)",
        "z(1) = x(0); sum(z) * n(2, 1)", "n' * z(0:1)", "z = n; z(0) = c; z'", "sortdescend(z) + abs(n)",
        "toeplitz(x) \\ x", "polyroots(x(0:0))", "cplx(x, x)(2) = 1", "eig(m)", "svd(zeros(0))", "rotate(x, -1e18)",
    };
    const std::vector<std::string> tokens = {
        "(", ")", ",", "+", "-", "*", "/", "^", ":", "=", "'", "!", "%", " not ", " and ", "x", "a", "c", "m", "z", "n",
        "pi", "sin", "max", "probe", "select", "assign", "f", "colconcat", "random", "1", "0", "-1", "2.5",
        "1e300", "nan", "$", "$1f", "\"", "'", ";", " ", ".", "i", "(:)", ".*", "./", "^@", "-@", "1e9",
        "==", "<>", ">=", "<", "\\", "+.", "-.", "randomg", "randg", "x(", "m(", ":-1:", "2147483648",
        "; ", "x = ", "m = ", "c = ", "a = ", "1:0", "(0:-1)", "zeros(", "ones(", "eye(", "fft(", "sum(", "length(",
        "sortascend(", "cumsum(", "abs(", "diag(", "kron(", "reverse(", "cplx(", "inf", "-0", "1e18", "4294967296",
    };
    uint64_t state = 88172645463325252ull ^ (seed ? std::strtoull(seed, nullptr, 0) * 0x9e3779b97f4a7c15ull : 0);
    if (state == 0) state = 1;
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
        Current = s;
        alarm(60);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
        ++runs;
    }
    alarm(0);
    std::printf("%ld inputs\n", runs);
    return 0;
}
#endif
