// Rows of the random matrix sweeps (tools/expression/matrix_sweep.py): their inputs, the
// expected kind, shape and values, and the comparison each row's mode asks for.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"

namespace matrix_sweep_rows {

using C = std::complex<double>;

// One row: the comparison mode ("x" exact, "r" relative to each element, "a" absolute
// k·eps·Scale, "s" the same for values in any order, "b" a logical, "e" a message),
// the inputs, the expression and the expected kind, shape and values (or message).
struct TRow {
    int Line = 0;
    std::string Mode;
    double K = 0, Scale = 0;
    std::string Inputs, Text;
    std::string Kind;  // "d", "c", "v", "m", "b", "e"
    int Rows = 0, Cols = 0;
    bool Complex = false;
    std::vector<C> Values;
    // For mode "a": a scale per element (a product's sum of |a||b|), else Scale for all.
    std::vector<double> Scales;
    std::string Message;
};

inline double Read(std::istringstream& in) {
    std::string w;
    in >> w;
    // strtod: subnormal values read without a range error
    return std::strtod(w.c_str(), nullptr);
}

inline std::vector<C> ReadValues(std::istringstream& in, int Count, bool Complex) {
    std::vector<C> out;
    for (int k = 0; k < Count; ++k) {
        const double re = Read(in);
        out.emplace_back(re, Complex ? Read(in) : 0.0);
    }
    return out;
}

inline std::vector<TRow> ReadRows(const std::string& Path) {
    std::vector<TRow> rows;
    std::ifstream in(Path);
    EXPECT_TRUE(in.good()) << "missing table " << Path;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        const auto f = SplitFields(line, '\t');
        if (f.size() != 5) {
            ADD_FAILURE() << "line " << n << " has " << f.size() << " fields";
            continue;
        }
        TRow row;
        row.Line = n;
        std::istringstream head(f[0]);
        head >> row.Mode >> row.K >> row.Scale;
        // A mode followed by "@d": beyond what the single build's floats hold; by "@s": the
        // single build's allowance of a row whose "@d" twin holds the double build to its own.
        if (row.Mode.size() > 2 && row.Mode[row.Mode.size() - 2] == '@') {
            const char build = row.Mode.back();
            if ((build == 'd') == TPrecisionTraits::Single) continue;
            row.Mode.resize(row.Mode.size() - 2);
        }
        row.Inputs = f[1];
        row.Text = f[2];
        row.Kind = f[3];
        std::istringstream v(f[4]);
        if (row.Kind == "e") {
            row.Message = f[4];
        } else if (row.Kind == "d" || row.Kind == "b") {
            row.Values = ReadValues(v, 1, false);
        } else if (row.Kind == "c") {
            row.Values = ReadValues(v, 1, true);
        } else {
            int complex = 0;
            if (row.Kind == "v") {
                v >> row.Cols >> complex;
                row.Rows = 1;
            } else {
                v >> row.Rows >> row.Cols >> complex;
            }
            row.Complex = complex != 0;
            row.Values = ReadValues(v, row.Rows * row.Cols, row.Complex);
            std::string bar;
            if (v >> bar && bar == "|")
                for (const C& scale : ReadValues(v, int(row.Values.size()), false)) row.Scales.push_back(scale.real());
        }
        rows.push_back(row);
    }
    return rows;
}

// The inputs a row may set: matrices A, B, vectors v, w, the double x and the complex c;
// items "name dims complex values" separated by ";", values rounded to samples.
struct TSweepInputs {
    TRix A, B;
    TVec v, w;
    double x = 0;
    TCplx c{0, 0};
    void Set(const std::string& Text) {
        for (const auto& item : SplitFields(Text, ';')) {
            std::istringstream in(item);
            std::string name;
            if (!(in >> name)) continue;
            if (name == "x") {
                x = double(TSample(Read(in)));
            } else if (name == "c") {
                const double re = Read(in);
                c = TCplx(TSample(re), TSample(Read(in)));
            } else if (name == "A" || name == "B") {
                TRix& m = name == "A" ? A : B;
                int rows = 0, cols = 0, complex = 0;
                in >> rows >> cols >> complex;
                m.Size(rows, cols, complex != 0);
                const auto values = ReadValues(in, rows * cols, complex != 0);
                for (int k = 0; k < rows * cols; ++k) {
                    if (complex) m.CValues1D()[k] = TCplx(TSample(values[k].real()), TSample(values[k].imag()));
                    else m.Values1D()[k] = TSample(values[k].real());
                }
            } else {
                TVec& vec = name == "v" ? v : w;
                int n = 0, complex = 0;
                in >> n >> complex;
                vec.Size(n, complex != 0);
                const auto values = ReadValues(in, n, complex != 0);
                for (int k = 0; k < n; ++k) {
                    if (complex) vec.CValues()[k] = TCplx(TSample(values[k].real()), TSample(values[k].imag()));
                    else vec.Values()[k] = TSample(values[k].real());
                }
            }
        }
    }
};

inline std::string Shown(const std::vector<C>& Values) {
    std::ostringstream out;
    out.precision(17);
    for (size_t k = 0; k < Values.size() && k < 12; ++k) out << Values[k] << " ";
    if (Values.size() > 12) out << "...";
    return out.str();
}

// Whether got is want within Limit: NaN matches NaN in either part, an infinite part
// the same infinity.
inline bool Agrees(const C& got, const C& want, double Limit) {
    const bool wantNaN = std::isnan(want.real()) || std::isnan(want.imag());
    if (wantNaN) return std::isnan(got.real()) || std::isnan(got.imag());
    if (std::isinf(want.real()) || std::isinf(want.imag())) {
        for (int p = 0; p < 2; ++p) {
            const double g = p ? got.imag() : got.real(), w = p ? want.imag() : want.real();
            if (std::isinf(w) ? g != w : !(std::abs(g - w) <= Limit)) return false;
        }
        return true;
    }
    return std::abs(got - want) <= Limit;
}

// The k·eps allowance for element Index of a row.
inline double Allowed(const TRow& row, size_t Index) {
    const double eps = std::numeric_limits<TSample>::epsilon();
    const double floor = std::numeric_limits<TSample>::min();
    if (row.Mode == "x") return 0;
    if (row.Mode == "r") return row.K * eps * std::abs(row.Values[Index]) + floor;
    return row.K * eps * (row.Scales.empty() ? row.Scale : row.Scales[Index]) + floor;
}

// Values of any order (eigenvalues): each expected value takes the nearest unused one.
inline std::string CompareAsSet(const TRow& row, std::vector<C> got) {
    std::vector<bool> used(got.size(), false);
    for (size_t w = 0; w < row.Values.size(); ++w) {
        const C& want = row.Values[w];
        int best = -1;
        double distance = std::numeric_limits<double>::infinity();
        for (size_t k = 0; k < got.size(); ++k) {
            if (used[k]) continue;
            const double d = std::isnan(want.real()) ? (std::isnan(got[k].real()) ? 0 : 1e300) : std::abs(got[k] - want);
            if (best < 0 || d < distance) best = int(k), distance = d;
        }
        if (best < 0 || !Agrees(got[size_t(best)], want, Allowed(row, w)))
            return "no value near " + Shown({want}) + " in " + Shown(got);
        used[size_t(best)] = true;
    }
    return "";
}

// What is wrong with the values of a result, in the row's mode.
inline std::string CompareValues(const TRow& row, const std::vector<C>& got) {
    if (got.size() != row.Values.size()) return "length " + std::to_string(got.size());
    if (row.Mode == "s") return CompareAsSet(row, got);
    for (size_t k = 0; k < got.size(); ++k) {
        const bool same = row.Mode == "x" ? (got[k] == row.Values[k] ||
                                             (std::isnan(got[k].real()) && std::isnan(row.Values[k].real())))
                                          : Agrees(got[k], row.Values[k], Allowed(row, k));
        if (!same) {
            std::ostringstream out;
            out.precision(3);
            out << "element " << k << ": " << Shown({got[k]}) << "for " << Shown({row.Values[k]}) << " (allowed "
                << Allowed(row, k) << ")";
            return out.str();
        }
    }
    return "";
}

// What is wrong with a vector or matrix result (empty when it agrees with the row):
// its kind, shape, complex flag and values.
inline std::string CompareArray(const TRow& row, bool IsMatrix, int Rows, int Cols, const TKorvane& a) {
    if (row.Kind != (IsMatrix ? "m" : "v")) return std::string("kind ") + (IsMatrix ? "matrix" : "vector");
    if (Rows != row.Rows || Cols != row.Cols || a.Complex() != row.Complex)
        return "shape " + std::to_string(Rows) + "x" + std::to_string(Cols) + (a.Complex() ? " complex" : " real");
    std::vector<C> got;
    for (int k = 0; k < a.Length(); ++k)
        got.push_back(a.Complex() ? C(a.CValues()[k].Re, a.CValues()[k].Im) : C(a.Values()[k], 0));
    return CompareValues(row, got);
}

// Check(row) answers what is wrong with each row (empty when it agrees); every wrong row
// is reported, then their count.
template <class TCheck>
void ExpectRowsAgree(const std::vector<TRow>& Rows, TCheck&& Check) {
    ASSERT_FALSE(Rows.empty());
    int failed = 0;
    for (const auto& row : Rows) {
        const std::string outcome = Check(row);
        if (outcome.empty()) continue;
        ++failed;
        ADD_FAILURE() << "line " << row.Line << ": " << row.Text << "   [" << row.Mode << "]   " << outcome;
    }
    EXPECT_EQ(failed, 0);
}

}  // namespace matrix_sweep_rows
