// The reference tables of element-wise results (tools/numeric/vector/arith_reference.py,
// tools/numeric/vector/powers_trig_rounding_reference.py): rows of n elements, real values or
// (re, im) pairs, named "name kind" ("Add rc", "Sin c", "input r"), and filling vectors
// from them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "numeric/core/korvane.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"

// One row: Count elements, real values or (re, im) pairs.
struct TElementRow {
    int Count = 0;
    bool Complex = false;
    std::vector<double> Values;
    TCplx At(int i) const {
        return Complex ? TCplx(static_cast<TSample>(Values[2 * i]), static_cast<TSample>(Values[2 * i + 1]))
                       : TCplx(static_cast<TSample>(Values[i]), 0);
    }
    double Re(int i) const { return Complex ? Values[2 * i] : Values[i]; }
    double Im(int i) const { return Complex ? Values[2 * i + 1] : 0; }
};

// The rows of tests/data/<name> by "name kind": the first number of a line counts the
// elements, the rest are their values; twice as many values as elements make a complex row.
inline std::map<std::string, TElementRow> ReadElementTable(const std::string& name) {
    std::map<std::string, TElementRow> t;
    for (const OracleRow& r : ReadOracleTable(name)) {
        TElementRow row;
        row.Count = static_cast<int>(r.values.at(0));
        row.Values.assign(r.values.begin() + 1, r.values.end());
        row.Complex = static_cast<int>(row.Values.size()) == 2 * row.Count && row.Count > 0;
        t[r.words.at(0) + " " + r.words.at(1)] = row;
    }
    return t;
}

// Vec := Pad × Before, the row, Pad × After (real or complex as the row is).
inline void FillPadded(TVec& Vec, const TElementRow& Row, int Before, int After, TSample Pad = 9) {
    Vec.Size(Before + Row.Count + After, Row.Complex);
    for (int i = 0; i < Vec.Length(); ++i) {
        const bool inside = i >= Before && i < Before + Row.Count;
        const TCplx z = inside ? Row.At(i - Before) : TCplx(Pad, 0);
        if (Row.Complex)
            Vec.CValues()[i] = z;
        else
            Vec.Values()[i] = z.Re;
    }
}

// Element i of an object as a complex number ((x, 0) for real data).
inline TCplx ElementOf(const TKorvane& Obj, int i) {
    return Obj.Complex() ? Obj.CValues()[i] : TCplx(Obj.Values()[i], 0);
}
