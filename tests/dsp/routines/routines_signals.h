// The deterministic test signals of the signal-routine tables, built from the same
// formulas as tools/dsp/dsp_signals.py.
#pragma once

#include <cmath>
#include <complex>
#include <vector>

#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"

// Builds the repeatable inputs and filter taps that the signal-routine tests run on, and unpacks
// the table rows their results are compared with. The complex variants take their real part from
// the real generators and add an imaginary part of their own, so a change to a real formula moves
// both. A longer signal starts with the same values as a shorter one.
inline std::vector<double> TestSignal(int n) {
    std::vector<double> x(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        x[k] = std::sin(0.37 * k) + 0.25 * std::cos(1.3 * k + 0.2) + 0.1 * (((k * 7919) % 101) / 101.0 - 0.5);
    return x;
}

inline std::vector<std::complex<double>> TestSignalCplx(int n) {
    const std::vector<double> re = TestSignal(n);
    std::vector<std::complex<double>> x(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) x[k] = {re[k], std::cos(0.11 * k) - 0.3 * std::sin(2.1 * k)};
    return x;
}

inline std::vector<double> TestTaps(int n) {
    std::vector<double> h(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) h[k] = std::exp(-0.1 * k) * std::cos(0.5 * k);
    return h;
}

inline std::vector<std::complex<double>> TestTapsCplx(int n) {
    const std::vector<double> re = TestTaps(n);
    std::vector<std::complex<double>> h(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) h[k] = {re[k], std::exp(-0.2 * k) * std::sin(0.9 * k)};
    return h;
}

// The values of a table row from position From, as complex numbers (Interleaved: re, im
// pairs).
inline std::vector<std::complex<double>> RowValues(const OracleRow& Row, size_t From, bool Interleaved) {
    // A From at or past the end gives an empty result. Interleaved reading needs both halves of a
    // pair, so a trailing odd value is dropped: five values from position 0 give two numbers.
    std::vector<std::complex<double>> v;
    if (Interleaved)
        for (size_t i = From; i + 1 < Row.values.size(); i += 2) v.emplace_back(Row.values[i], Row.values[i + 1]);
    else
        for (size_t i = From; i < Row.values.size(); ++i) v.emplace_back(Row.values[i], 0);
    return v;
}
