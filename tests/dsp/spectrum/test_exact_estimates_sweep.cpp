// The analyzer's exact estimates between the lines (ComplexEst and AmpltEst in both forms,
// PhaseEst, AmpltLogEst) over random frames, settings and frequencies (0, the band ends,
// negative, far beyond the band, tiny, NaN, infinite) against the direct transform of the
// kept frame (tools/dsp/spectrum/exact_estimates_sweep.py writes tests/data/dsp/spectrum/exact_estimates_sweep.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

#include "numeric/core/errors.h"
#include "spectrum_test_support.h"

namespace {

constexpr const char* ExactTable = "dsp/spectrum/exact_estimates_sweep.txt";
constexpr int GroupSize = 10;

// Both NaN, or equal (infinities of the same sign).
bool SameNonFinite(double Got, double Want) { return std::isnan(Want) ? std::isnan(Got) : Got == Want; }

TEST(ExactEstimatesSweep, EveryFrequencyAgainstTheDirectTransform) {
    SpectrumStartup();
    int rows = 0, checked = 0;
    CheckOracleRows(ExactTable, "exact", 50, sfFieldCount + 4, [&](const OracleRow& row) -> std::string {
        ++rows;
        const std::vector<double>& v = row.values;
        const std::vector<double> s = SweepSettings(v);
        const int lines = static_cast<int>(v[sfFieldCount]);
        const double logMax = v[sfFieldCount + 1], s0 = v[sfFieldCount + 2];
        const int count = static_cast<int>(v[sfFieldCount + 3]);
        const size_t first = sfFieldCount + 4;
        if (v.size() != first + static_cast<size_t>(GroupSize * count)) return " malformed row";
        // Levels the single build cannot hold with normal squares, and exponent windows ending
        // below its smallest normal number (raised to it there), are left to the double build.
        const double level = SweepLevel(s);
        if ((level != 0 && SingleCannotHoldLevel(level)) || SingleRaisesExpWindow(s)) return {};
        ++checked;

        TSweepAnalyzer rig(s);
        TSpectrumAnalyzer& a = rig.A;
        a.Peaks().Interpolation().SetMethod(imQuadratic);
        rig.Run();

        std::ostringstream bad;
        bad.precision(17);
        if (a.Length() != lines) bad << " length " << a.Length() << " != " << lines;
        TVec freq, many;
        freq.Size(count, false);
        for (int k = 0; k < count; ++k) freq.Values()[k] = static_cast<TSample>(v[first + GroupSize * k]);
        a.ComplexEst(freq, many);
        if (many.Length() != count) bad << " vector form length " << many.Length();
        // The amplitudes of the vector form's values, element by element.
        TVec amplts;
        if (many.Length() == count) a.AmpltEst(freq, many, amplts);

        const double eps = std::numeric_limits<TSample>::epsilon();
        const bool log = s[sfLog] != 0;
        const bool squared = Setting(s, sfType) == spPower && !log;
        const double turn = s[sfDegrees] != 0 ? 360.0 : 2 * std::numbers::pi;
        // The phase lies in -90 .. 270 degrees (-pi/2 .. 3pi/2), a half turn up with the 0 .. 2pi range.
        const double lowest = -turn / 4 + (s[sfZeroTwoPi] != 0 ? turn / 2 : 0);
        for (int k = 0; k < count && bad.str().empty(); ++k) {
            const double* g = &v[first + GroupSize * k];
            const double F = g[0], f = g[1], re = g[2], im = g[3], reV = g[4], imV = g[5], amplt = g[6],
                         phase = g[7], logAmplt = g[8], s1 = g[9];
            // What rounding the frame and the normalised frequency may move the transform by,
            // and what the Goertzel recurrence adds over the P samples: its rounding grows with
            // 1/sin(2 pi f), up to P steps where the cosine rounds to 1.
            const double growth = std::min(1 / std::fabs(std::sin(2 * std::numbers::pi * f)), double(a.PaddedLength()));
            const double tol = 16 * eps * (s0 + s1) + 2 * eps * a.PaddedLength() * growth * s0;
            const double size = std::hypot(re, im);
            if (std::isnan(F)) {
                // A frequency that is no number passes the limits; the transform refuses it,
                // for the complex value and for the exact amplitude alike.
                for (int form = 0; form < 2; ++form) {
                    try {
                        if (form == 0)
                            a.ComplexEst(F);
                        else
                            a.AmpltEst(F);
                        bad << " F nan " << (form == 0 ? "ComplexEst" : "AmpltEst") << " not refused";
                    } catch (const EKorvaneInvalidArgument& e) {
                        if (e.Message() != "Freq <= 0)") bad << " F nan refused with " << e.Message();
                    }
                }
            } else {
                const TCplx c = a.ComplexEst(F);
                if (!(std::hypot(c.Re - re, c.Im - im) <= tol))
                    bad << " F " << F << " ComplexEst " << c.Re << " " << c.Im << " != " << re << " " << im;
            }
            if (many.Length() == count) {
                const TCplx m = many.CValues()[k];
                if (!(std::hypot(m.Re - reV, m.Im - imV) <= tol))
                    bad << " F " << F << " vector ComplexEst " << m.Re << " " << m.Im << " != " << reV << " " << imV;
            }
            const double gotAmplt = std::isnan(F) ? amplt : a.AmpltEst(F);
            if (!std::isfinite(amplt)) {
                if (!SameNonFinite(gotAmplt, amplt)) bad << " F " << F << " AmpltEst " << gotAmplt << " != " << amplt;
            } else if (size > 4 * tol) {
                const double share = (squared ? 2 : 1) * 2 * tol / size;
                if (!(std::fabs(gotAmplt - amplt) <= share * std::fabs(amplt)))
                    bad << " F " << F << " AmpltEst " << gotAmplt << " != " << amplt;
                // Where both forms take the same frequency and the amplitude fits a sample.
                if (amplts.Length() == count && reV == re && imV == im &&
                    std::fabs(amplt) < 0.5 * std::numeric_limits<TSample>::max()) {
                    const double got = amplts.Values()[k];
                    if (!(std::fabs(got - amplt) <= share * std::fabs(amplt) + std::numeric_limits<TSample>::min()))
                        bad << " F " << F << " vector AmpltEst " << got << " != " << amplt;
                }
            }
            if (size > 1e3 * tol) {
                const double gotPhase = a.PhaseEst(F);
                const double slack = 4 * turn * tol / size;
                if (!(std::fabs(std::remainder(gotPhase - phase, turn)) <= slack) || gotPhase < lowest - slack ||
                    gotPhase > lowest + turn + slack)
                    bad << " F " << F << " PhaseEst " << gotPhase << " != " << phase;
            }
            if (log) {
                double x = amplt;
                a.AmpltLogEst(x, F);
                // The largest line comes with the rounding of the transform (in dB: 20/ln 10 times its share).
                const double dbTol = 9 * 64 * eps * std::max(8.0, std::log2(std::max(lines, 2)) * 4) + 1e-12;
                if (std::isfinite(logAmplt) ? !(std::fabs(x - logAmplt) <= dbTol) : !SameNonFinite(x, logAmplt))
                    bad << " F " << F << " AmpltLogEst " << x << " != " << logAmplt << " (LogMaxAmplt " << a.LogMaxAmplt()
                        << " != " << logMax << ")";
            }
        }
        return bad.str();
    });
    EXPECT_GT(checked, rows * 3 / 4);
}

}  // namespace
