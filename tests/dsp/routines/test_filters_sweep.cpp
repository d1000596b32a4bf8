// Random parameter points of the filter and generator states, the phase and frequency
// wrapping, the chirp-z transform and the logarithmic amplitude scale, against scipy /
// numpy
// (tools/dsp/routines/filters_sweep.py): the regions where faults were found and a spread of
// ordinary points. Every signal runs through one state in uneven blocks (empty and
// one-sample ones among them).
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "dsp/routines/filter_states.h"
#include "dsp/routines/goertzel_chirpz.h"
#include "dsp/routines/measures.h"
#include "dsp/routines/signal_states.h"
#include "tests/dsp/routines/routines_test_support.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_filters_sweep {

namespace {

using C = std::complex<double>;

// Reads the numbers of a row in order.
struct TCursor {
    const std::vector<double>& V;
    size_t At = 0;
    double Next() { return V.at(At++); }
    int Int() { return static_cast<int>(Next()); }
    std::vector<int> Ints() {
        std::vector<int> v(static_cast<size_t>(Int()));
        for (int& x : v) x = Int();
        return v;
    }
    // A vector: count, complex flag, values (re im pairs when complex).
    std::vector<C> Values() {
        const int n = Int();
        const bool cx = Int() != 0;
        std::vector<C> v(static_cast<size_t>(n));
        for (C& z : v) {
            const double re = Next();
            z = C(re, cx ? Next() : 0.0);
        }
        return v;
    }
    bool Complex() const { return V.at(At + 1) != 0; }
    TVec& Vec(TVec& v) {
        const bool cx = Complex();
        const std::vector<C> values = Values();
        return cx ? CplxVec(v, values) : RealVec(v, std::vector<double>(Reals(values)));
    }
    static std::vector<double> Reals(const std::vector<C>& v) {
        std::vector<double> r;
        for (const C& z : v) r.push_back(z.real());
        return r;
    }
};

void Append(std::vector<C>& all, const TVec& v) {
    for (int i = 0; i < v.Length(); ++i) all.push_back(At(v, i));
}

// Src cut into blocks of the given sizes, each run through Filter(block, out); the
// outputs joined.
template <class F>
std::vector<C> InBlocks(const TVec& Src, const std::vector<int>& Sizes, F Filter) {
    std::vector<C> all;
    TVec block, out;
    int at = 0;
    for (int size : Sizes) {
        block.Size(size, Src.Complex());
        if (size > 0) block.Copy(Src, at, 0, size);
        Filter(block, out);
        Append(all, out);
        at += size;
    }
    EXPECT_EQ(at, Src.Length());
    return all;
}

// Runs the case of a row; its output.
std::vector<C> RunCase(const std::string& Kind, TCursor& c) {
    TVec h, x;
    if (Kind == "fir") {
        const int up = c.Int(), upPhase = c.Int(), down = c.Int(), downPhase = c.Int();
        c.Vec(h);
        const std::vector<int> sizes = c.Ints();
        c.Vec(x);
        TFirState s;
        FirInit(h, s, up, upPhase, down, downPhase);
        return InBlocks(x, sizes, [&](const TVec& b, TVec& o) { FirFilter(b, o, s); });
    }
    if (Kind == "fdc") {
        const int up = c.Int(), down = c.Int();
        c.Vec(h);
        c.Vec(x);
        FirFilterDelayCompensated(x, h, up, down);
        std::vector<C> all;
        Append(all, x);
        return all;
    }
    if (Kind == "iir") {
        c.Vec(h);
        const std::vector<int> sizes = c.Ints();
        c.Vec(x);
        TIirState s;
        IirInit(h, s, x.Complex());
        return InBlocks(x, sizes, [&](const TVec& b, TVec& o) { IirFilter(b, o, s); });
    }
    if (Kind == "median") {
        const int mask = c.Int();
        const std::vector<int> sizes = c.Ints();
        c.Vec(x);
        TMedianState s;
        MedianInit(mask, s);
        std::vector<C> y = InBlocks(x, sizes, [&](const TVec& b, TVec& o) { MedianFilter(b, o, s); });
        MedianFree(s);
        return y;
    }
    if (Kind == "delay") {
        const int n = c.Int();
        const std::vector<int> sizes = c.Ints();
        c.Vec(x);
        TDelayFilterState s;
        DelayFilterInit(n, s);
        std::vector<C> y = InBlocks(x, sizes, [&](const TVec& b, TVec& o) { DelayFilter(b, o, s); });
        DelayFilterFree(s);
        return y;
    }
    if (Kind == "tone" || Kind == "tri") {
        const bool cx = c.Int() != 0;
        const double f = c.Next(), phase = c.Next(), mag = c.Next();
        const double asym = Kind == "tri" ? c.Next() : 0;
        const std::vector<int> sizes = c.Ints();
        TToneState tone;
        TTriangleState triangle;
        if (Kind == "tone")
            ToneInit(tone, cx, f, phase, mag);
        else
            TriangleInit(triangle, cx, f, phase, mag, asym);
        std::vector<C> all;
        for (int size : sizes) {
            TVec block;
            block.Size(size, cx);
            if (Kind == "tone")
                Tone(block, tone);
            else
                Triangle(block, triangle);
            Append(all, block);
        }
        return all;
    }
    if (Kind == "diff" || Kind == "integ") {
        const double dt = c.Next();
        const std::vector<int> sizes = c.Ints();
        c.Vec(x);
        TDiffState ds;
        TIntegrateState is;
        return InBlocks(x, sizes, [&](const TVec& b, TVec& o) {
            if (Kind == "diff")
                Differentiate(b, o, ds, dt);
            else
                Integrate(b, o, is, dt);
        });
    }
    if (Kind == "czt") {
        const int count = c.Int();
        const double f0 = c.Next(), f1 = c.Next(), fs = c.Next(), r0 = c.Next(), r1 = c.Next();
        c.Vec(x);
        TVec y;
        ChirpZ(x, count, y, f0, f1, fs, r0, r1);
        std::vector<C> all;
        Append(all, y);
        return all;
    }
    if (Kind == "wrapf") {
        const bool cx = c.Int() != 0;
        return {WrapFrequency(cx, c.Next())};
    }
    if (Kind == "wrapp") return {WrapPhase(c.Next())};
    if (Kind == "a2l") {
        const bool normalized = c.Int() != 0;
        const double base = c.Next(), span = c.Next(), amax = c.Next();
        c.Vec(x);
        std::vector<C> all{AmpltToLog(x, normalized, base, span, amax)};
        Append(all, x);
        return all;
    }
    ADD_FAILURE() << "unknown kind " << Kind;
    return {};
}

TEST(FiltersSweep, RandomPointsOverTheWholeRange) {
    const std::vector<OracleRow> rows = ReadOracleTable("dsp/routines/filters_sweep.txt");
    int compared = 0;
    for (const OracleRow& row : rows) {
        SCOPED_TRACE(OracleRowTrace("dsp/routines/filters_sweep.txt", row));
        // The error each routine guarantees at this point (scaled by the script to the
        // taps, the signal, the conditioning of the sections, the phase run); the last two
        // numbers of the row.
        const double tolerance = row.values.at(row.values.size() - (TPrecisionTraits::Single ? 1 : 2));
        if (std::isnan(tolerance)) continue;  // the case leaves the single range
        TCursor c{row.values};
        const std::vector<C> got = RunCase(row.words.at(0), c);
        const std::vector<C> want = c.Values();
        ASSERT_EQ(c.At + 2, row.values.size());
        ASSERT_EQ(got.size(), want.size());
        ++compared;
        for (size_t i = 0; i < want.size(); ++i) {
            const bool finite = std::isfinite(want[i].real()) && std::isfinite(want[i].imag());
            ASSERT_TRUE(finite) << i;
            ASSERT_LE(std::abs(got[i] - want[i]), tolerance) << "element " << i << ": " << got[i] << " expected "
                                                             << want[i];
        }
    }
    EXPECT_GT(compared, 140);
}

}  // namespace

}  // namespace test_filters_sweep
}  // namespace
