// Reads the reference table that tools/numeric/kernels/dsp_kernels_reference.py writes (numpy and
// scipy results) and compares kernel output with it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "numeric/core/precision_traits.h"
#include "numeric/core/types.h"
#include "tests/support/test_data.h"

namespace kernel_reference {

// The tolerance of kernel results against the reference (1e-12 in the double build).
inline const double Tol = 10 * TPrecisionTraits::Tolerance;

// One entry of the table. Values.size() is the element count for a real entry and twice that for a
// complex one, so element i of a complex entry sits at 2 * i and 2 * i + 1.
struct TArray {
    bool Complex = false;
    std::vector<double> Values;  // complex arrays as re, im pairs
};

// The table is parsed once, on the first call, and later calls return the same map. An unreadable
// file raises here, so a missing table shows up as an error in the calling test and not as an
// empty map.
inline const std::map<std::string, TArray>& Table() {
    static const std::map<std::string, TArray> table = [] {
        std::map<std::string, TArray> t;
        const std::string path = TestDataPath("numeric/kernels/dsp_kernels.txt");
        std::ifstream in(path);
        if (!in) throw std::runtime_error("cannot open tests/data/numeric/kernels/dsp_kernels.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream header(line);
            std::string name, kind;
            int count = 0;
            // The count is in elements, not numbers: kind "C" with count 3 is followed by 6
            // numbers, another kind with count 3 by 3 numbers.
            header >> name >> kind >> count;
            TArray a;
            a.Complex = kind == "C";
            const int values = a.Complex ? 2 * count : count;
            a.Values.resize(values);
            // Extraction skips line breaks, so the numbers of one entry may be spread over several
            // lines.
            for (int i = 0; i < values; ++i) in >> a.Values[i];
            // The last >> stops before the line break. An entry of count 0 gives up one whole line
            // here, so its header needs a value line after it, even an empty one.
            std::getline(in, line);  // rest of the last value line
            t[name] = std::move(a);
        }
        return t;
    }();
    return table;
}

// Looks the name up with find, so an unknown name raises and adds nothing. The reference points
// into the static map and stays valid after the call.
inline const TArray& Entry(const std::string& name) {
    const auto it = Table().find(name);
    if (it == Table().end()) throw std::runtime_error("no reference entry " + name);
    return it->second;
}

// The entry as an array of T (double, float or TCplx).
template <class T>
std::vector<T> Get(const std::string& name) {
    const TArray& a = Entry(name);
    std::vector<T> out;
    // The choice is made at compile time because the two-argument emplace_back calls would not
    // compile for a vector of double or float.
    if constexpr (std::is_same_v<T, TCplx>) {
        if (!a.Complex) {
            for (double v : a.Values) out.emplace_back(static_cast<TSample>(v), TSample(0));
        } else {
            for (size_t i = 0; i < a.Values.size(); i += 2)
                out.emplace_back(static_cast<TSample>(a.Values[i]), static_cast<TSample>(a.Values[i + 1]));
        }
    } else {
        // A complex entry is refused for a real T; copying Values would hand out re, im pairs as
        // if they were 2 * n real elements.
        if (a.Complex) throw std::runtime_error(name + " is complex");
        for (double v : a.Values) out.push_back(static_cast<T>(v));
    }
    return out;
}

// The entry in double precision, complex.
inline std::vector<std::complex<double>> Exact(const std::string& name) {
    // Unlike Get, nothing is narrowed to TSample, so expected values keep their double digits in a
    // single-precision build too.
    const TArray& a = Entry(name);
    std::vector<std::complex<double>> out;
    if (a.Complex)
        for (size_t i = 0; i < a.Values.size(); i += 2) out.emplace_back(a.Values[i], a.Values[i + 1]);
    else
        for (double v : a.Values) out.emplace_back(v, 0);
    return out;
}

// These overloads let Close take vectors of any of the four element types and measure the error in
// double.
inline std::complex<double> AsComplex(double x) { return {x, 0}; }
inline std::complex<double> AsComplex(float x) { return {x, 0}; }
inline std::complex<double> AsComplex(const TCplx& z) { return {z.Re, z.Im}; }
inline std::complex<double> AsComplex(const std::complex<double>& z) { return z; }

// Every element of got within tol·max(1, max |want|) of want.
template <class T>
::testing::AssertionResult Close(const std::vector<T>& got, const std::vector<std::complex<double>>& want, double tol) {
    // Checked first, since the loop below indexes want by the positions of got.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << "length " << got.size() << " vs " << want.size();
    // Starting at 1 makes the tolerance absolute for small results. With a largest |want| of 250
    // and tol 1e-12, every element may be off by 2.5e-10, even one whose own expected value is 0.
    double scale = 1;
    for (const auto& w : want) scale = std::max(scale, std::abs(w));
    for (size_t i = 0; i < got.size(); ++i) {
        const double err = std::abs(AsComplex(got[i]) - want[i]);
        // Written as a negation so that a NaN error, for which the comparison is false, counts as
        // a failure.
        if (!(err <= tol * scale))
            return ::testing::AssertionFailure() << "element " << i << ": " << AsComplex(got[i]) << " vs " << want[i]
                                                 << " (error " << err << ", allowed " << tol * scale << ")";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace kernel_reference
