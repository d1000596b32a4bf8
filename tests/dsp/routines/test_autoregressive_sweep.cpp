// The AR estimators over random orders, lengths, scales and signals against numpy/scipy
// (tools/dsp/routines/autoregressive_sweep.py).
#include <limits>

#include "dsp/routines/autoregressive.h"
#include "tests/dsp/routines/routines_test_support.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_autoregressive_sweep {

const char* const Table = "dsp/routines/autoregressive_sweep.txt";

// A vector stored as its count followed by the values (re im pairs when complex) from
// position i of the row; i moves past it.
std::vector<std::complex<double>> ReadVec(const OracleRow& Row, size_t& i, bool complex) {
    const size_t n = static_cast<size_t>(Row.values.at(i++));
    std::vector<std::complex<double>> v(n);
    for (auto& e : v) {
        e.real(Row.values.at(i++));
        if (complex) e.imag(Row.values.at(i++));
    }
    return v;
}

double Largest(const std::vector<std::complex<double>>& v) {
    double m = 0;
    for (const auto& e : v) m = std::max(m, std::abs(e));
    return m;
}

// The single build holds only data whose squares stay normal.
bool Representable(const std::vector<std::complex<double>>& v) {
    const double m = Largest(v);
    return !TPrecisionTraits::Single || m == 0 || (m > 1e-15 && m < 1e15);
}

std::string CheckRow(const OracleRow& Row) {
    const std::string& kind = Row.words[0];
    size_t i = 0;
    const bool complex = Row.values.at(i++) != 0;
    const int order = static_cast<int>(Row.values.at(i++));
    const auto x = ReadVec(Row, i, complex);
    const auto expected = ReadVec(Row, i, complex);
    const double err = Row.values.at(i++);
    const double tol = Row.values.at(TPrecisionTraits::Single ? i + 1 : i);
    if (!Representable(x) || !(tol < 1e-2)) return "";
    TVec X, A, K;
    if (complex) {
        CplxVec(X, x);
    } else {
        std::vector<double> re;
        for (const auto& e : x) re.push_back(e.real());
        RealVec(X, re);
    }
    double got = std::numeric_limits<double>::quiet_NaN();
    if (kind == "levinson")
        Levinson(X, A);
    else if (kind == "burg")
        Burg(X, order, A, K, got);
    else if (kind == "cov")
        ArCovariance(X, order, A, got);
    else
        ArModifiedCovariance(X, order, A, got);
    const ::testing::AssertionResult a = VecNear(A, expected, tol);
    if (!a) return std::string(" A: ") + a.message();
    if (kind != "levinson" && !OracleClose(got, err, tol))
        return " Err " + testing::PrintToString(got) + " expected " + testing::PrintToString(err);
    return "";
}

TEST(AutoregressiveSweep, MatchesTheTranscriptionsOverTheWholeRange) {
    for (const char* kind : {"levinson", "burg", "cov", "mcov"}) CheckOracleRows(Table, kind, 5, 4, CheckRow);
}

}  // namespace test_autoregressive_sweep
}  // namespace
