// The vocabulary a fresh engine starts with: 25 constants, 30 operators and every function
// name of tests/data/expression/builtins/registry_functions.txt with each of its argument counts.
#include <set>

#include "platform/string_list.h"
#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {
namespace test_registry {
namespace {

TEST(Registry, ConstantsWithTheirValuesAndHelp) {
    TRixExpression e;
    TStringList names, help;
    e.GetConstList(&names, &help);
    EXPECT_EQ(names.Count(), 25);
    EXPECT_EQ(e.EvaluateDouble(e.AddExpr("PI")), 3.141592653589793);
    EXPECT_EQ(e.EvaluateDouble(e.AddExpr("invpi180")), 57.29577951308232);
    EXPECT_EQ(e.EvaluateComplex(e.AddExpr("i")), TCplx(0, 1));
    std::set<std::string> helps;
    for (int k = 0; k < help.Count(); ++k) helps.insert(help.Strings(k));
    for (const char* text : {"Pi", "Sqrt(2*Pi", "Golden Mean = (1 + Sqrt(5))/2", "complex INF", "0+i"})
        EXPECT_TRUE(helps.count(text)) << text;
}

TEST(Registry, OperatorsAreThirty) {
    TRixExpression e;
    TStringList names;
    e.GetOperList(&names, nullptr);
    EXPECT_EQ(names.Count(), 30);
}

// Every listed registration exists; the families of logical, integer-division and
// reduction built-ins come with their own sources.
TEST(Registry, EveryFunctionWithEachArgumentCount) {
    TRixExpression e;
    std::ifstream in(TestDataPath("expression/builtins/registry_functions.txt"));
    ASSERT_TRUE(in.good());
    int lines = 0;
    std::vector<std::string> missing;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        int count = 0;
        fields >> name >> count;
        ++lines;
        int index = 0;
        if (!e.WordList().Find(name, index)) {
            missing.push_back(name);
            continue;
        }
        const TExprWord& word = *e.WordList()[index];
        const bool ok = count < 0 ? word.VariableArgCount() : word.HasOverload(count);
        if (!ok) missing.push_back(name + "/" + std::to_string(count));
    }
    EXPECT_EQ(lines, 346);
    std::string text;
    for (const auto& m : missing) text += m + " ";
    EXPECT_TRUE(missing.empty()) << "missing: " << text;
}

// deconv declares two results and each statistics function four; no other word declares
// any, also none of those that write output arguments (eig, svd, svdsolve, LQR).
TEST(Registry, OnlyDeconvAndTheStatisticsFunctionsDeclareResults) {
    TRixExpression e;
    int statistics = 0;
    for (int k = 0; k < e.WordList().Count(); ++k) {
        const TExprWord& word = *e.WordList()[k];
        const std::string& name = word.Name();
        const bool stat = name.size() > 4 && name.compare(name.size() - 4, 4, "stat") == 0;
        statistics += stat;
        EXPECT_EQ(word.NResultArg(), name == "deconv" ? 2 : stat ? 4 : 0) << name;
    }
    EXPECT_EQ(statistics, 37);
}

TEST(Registry, TellingHelpTexts) {
    TRixExpression e;
    TStringList names, help;
    e.GetFuncList(&names, &help, true);
    std::set<std::string> helps;
    for (int k = 0; k < help.Count(); ++k) helps.insert(help.Strings(k));
    for (const char* text :
         {"primes(n): returns n prime numbers up to value 1000. The values are fetched from a table.",
          "(qoutiend, reminder) = deconv(b, a), returns the quotiend of b/a and reminder in the parameter.",
          "(AMean, AVariance, ASkewness, AKurtosis) = NormalStat(Mu, Sigma): returns Normal PDF statistics in AMean, "
          "AVariance, ASkewness, AKurtosis.",
          "colconcat(a, b, c,...): Column concatenation creates vector or matrix from parameters passed to the "
          "function. Parameters can be value, vector or matrix.",
          "cplx(re,im): make complex value (re+im*I)"})
        EXPECT_TRUE(helps.count(text)) << text;
}

// The indexing self-test passes on a fresh engine and leaves it as it found it.
TEST(Registry, SelfTestPassesOnAFreshEngine) {
    TRixExpression e;
    EXPECT_NO_THROW(e.SelfTest());
    EXPECT_EQ(e.ExprCount(), 0);
    EXPECT_EQ(e.VarByName("av"), nullptr);
    EXPECT_EQ(e.VarByName("am"), nullptr);
    // Without the range operator the range cases cannot compile: the test raises, and
    // still leaves no expression and no test variable behind.
    TRixExpression broken;
    broken.UnDefine(":");
    EXPECT_ANY_THROW(broken.SelfTest());
    EXPECT_EQ(broken.ExprCount(), 0);
    EXPECT_EQ(broken.VarByName("av"), nullptr);
}

}  // namespace
}  // namespace test_registry
}  // namespace builtin_tests
