// The values of the demodulator, the modulator and the narrow band-pass against a numpy
// transcription of their mixing and conversion rule (tools/dsp/multirate/mixing_sweep.py): bands at 0,
// near and at half the rate, negative and beyond (clamped), widths from 1/4096 to the whole
// band, carriers from 0 to the output's half rate, NaN settings, real and complex input,
// blocks of one sample or one decimation unit, odd and uneven blocks (empty ones too),
// amplitudes from 1e-300 to 1e300 and NaN samples. At factors that are not powers of two a
// tone must come out at the frequency and amplitude the mixing moves it to; the envelope
// detector must follow the level and depth of an AM tone.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dsp/multirate/envelope_detector.h"
#include "dsp/multirate/modulation.h"
#include "tests/dsp/multirate/multirate_test_support.h"

namespace {
namespace test_mixing_sweep {

constexpr const char* MixingTable = "dsp/multirate/mixing_sweep.txt";

// The input of a row (the formula of the script): amp (s(k) + cos(2 pi fb k + 0.3)), plus
// i amp (u(k) + sin(2 pi fb k + 0.3)) when complex, NaN at the listed indices.
void RowSignal(TVec& X, int Length, bool Complex, double Amp, double Fb, const std::vector<double>& Nans) {
    X.Size(Length, Complex);
    for (int k = 0; k < Length; ++k) {
        const double t = k;
        const double s = std::sin(0.05 * t) + 0.5 * std::cos(0.31 * t + 0.2) + 0.3 * std::sin(1.9 * t + 0.4) +
                         0.2 * std::cos(3.1 * t);
        const double re = Amp * (s + std::cos(2 * M_PI * Fb * t + 0.3));
        if (Complex) {
            const double u = 0.7 * std::sin(0.11 * t + 1) + 0.4 * std::cos(2.5 * t);
            X.CValues()[k] = TCplx(static_cast<TSample>(re), static_cast<TSample>(Amp * (u + std::sin(2 * M_PI * Fb * t + 0.3))));
        } else {
            X.Values()[k] = static_cast<TSample>(re);
        }
    }
    for (double i : Nans) {
        const int k = static_cast<int>(i);
        if (Complex)
            X.CValues()[k] = TCplx(NAN, NAN);
        else
            X.Values()[k] = NAN;
    }
}

struct TRun {
    std::vector<double> values;  // re im pairs when complex
    bool complex = false;
};

// X through a fresh component set up by Configure, in the given blocks; the outputs joined.
template <class C, class F>
TRun RunMixer(F Configure, const TVec& X, const std::vector<double>& Blocks) {
    TRateRig<C> rig;
    Configure(*rig.R);
    TRun run;
    TVec in;
    int at = 0;
    for (double b : Blocks) {
        const int len = static_cast<int>(b);
        in.Size(len, X.IsComplex());
        in.Copy(X, at, 0, len);
        at += len;
        const TVec& out = rig.Run(in);
        if (out.Length() > 0) run.complex = out.IsComplex();
        const int n = out.IsComplex() ? 2 * out.Length() : out.Length();
        run.values.insert(run.values.end(), out.Values(), out.Values() + n);
    }
    return run;
}

std::string Number(double V) {
    char s[40];
    std::snprintf(s, sizeof s, "%.17g", V);
    return s;
}

// Got against Want relative to Scale: NaN where Want has it, finite and near elsewhere.
std::string Differs(const std::vector<double>& Got, const std::vector<double>& Want, double Tolerance,
                    double Scale, const std::string& What) {
    if (Got.size() != Want.size())
        return " " + What + ": " + std::to_string(Got.size()) + " values, want " + std::to_string(Want.size());
    for (size_t i = 0; i < Want.size(); ++i) {
        const bool ok = std::isnan(Want[i]) ? std::isnan(Got[i]) : std::fabs(Got[i] - Want[i]) <= Tolerance * Scale;
        if (!ok) return " " + What + " at " + std::to_string(i) + ": " + Number(Got[i]) + " want " + Number(Want[i]);
    }
    return "";
}

// mix <label> <kind> <real|complex> stride a b amp fb | nan | blocks | complex y | y
std::string CheckMixRow(const OracleRow& Row) {
    const std::string kind = Row.words.at(2);
    const bool cplx = Row.words.at(3) == "complex";
    const size_t stride = static_cast<size_t>(Row.values.at(0));
    const double a = Row.values.at(1), b = Row.values.at(2), amp = Row.values.at(3), fb = Row.values.at(4);
    if (TPrecisionTraits::Single && (amp > 1e30 || amp < 1e-30)) return "";
    size_t i = 5;
    const std::vector<double> nans = OracleVector(Row, i), blocks = OracleVector(Row, i);
    const bool wantComplex = Row.values.at(i++) != 0;
    // A complex vector's count is of samples, each a re im pair.
    const size_t count = static_cast<size_t>(Row.values.at(i++)) * (wantComplex ? 2 : 1);
    if (i + count != Row.values.size()) return " row length";
    const std::vector<double> want(Row.values.begin() + static_cast<long>(i), Row.values.end());
    int total = 0;
    for (double n : blocks) total += static_cast<int>(n);
    TVec x;
    RowSignal(x, total, cplx, amp, fb, nans);

    auto run = [&](const std::vector<double>& Blocks) {
        if (kind == "modulator")
            return RunMixer<TSignalModulator>(
                [&](TSignalModulator& M) {
                    M.SetFactor(a);
                    M.SetCarrierFrequency(b);
                },
                x, Blocks);
        auto band = [&](TSignalDemodulator& D) {
            D.SetSubBandFrequency(a);
            D.SetSubBandWidth(b);
        };
        if (kind == "bandpass") return RunMixer<TSignalBandpass>(band, x, Blocks);
        return RunMixer<TSignalDemodulator>(band, x, Blocks);
    };
    const TRun split = run(blocks), whole = run({double(total)});
    if (split.complex != wantComplex) return " complex flag " + std::to_string(split.complex);
    // The values do not depend on how the input is cut into blocks, but for the rounding of
    // the tones' phases carried from block to block.
    const double scale = 2.5 * amp;
    std::string bad = Differs(split.values, whole.values, TPrecisionTraits::Single ? 1e-5 : 1e-10, scale,
                              "blocks against one block");
    if (!bad.empty()) return bad;
    // Every stride-th sample (complex samples as pairs) against the oracle. The half-band
    // design agrees with scipy's to about 5e-5 of a unit pass band, which the cascades pass
    // on to the values.
    const size_t width = wantComplex ? 2 : 1;
    std::vector<double> got;
    for (size_t k = 0; k * width < split.values.size(); k += stride)
        for (size_t c = 0; c < width; ++c) got.push_back(split.values[k * width + c]);
    return Differs(got, want, TPrecisionTraits::Single ? 1e-3 : 5e-4, scale, "oracle");
}

TEST(MixingSweep, ValuesFollowTheMixingAndConversionRule) {
    CheckOracleRows(MixingTable, "mix", 60, 8, CheckMixRow);
}

// tone <label> <kind> <real|complex> a b fb | blocks | fo ao: over the settled second half
// of the output, the real part is a tone of frequency fo and amplitude ao, with little else.
// Each half-band stage may add its pass-band deviation (1.6e-3 at DC for the ripple-1e-3
// design) to the gain, and the band-limited stage its interpolation error.
std::string CheckToneRow(const OracleRow& Row) {
    const std::string kind = Row.words.at(2);
    const bool cplx = Row.words.at(3) == "complex";
    const double a = Row.values.at(0), b = Row.values.at(1), fb = Row.values.at(2);
    size_t i = 3;
    const std::vector<double> blocks = OracleVector(Row, i);
    const double fo = Row.values.at(i), ao = Row.values.at(i + 1);
    int total = 0;
    for (double n : blocks) total += static_cast<int>(n);
    TVec x;
    x.Size(total, cplx);
    for (int k = 0; k < total; ++k) {
        const double phase = 2 * M_PI * std::fmod(fb * k, 1.0);
        if (cplx)
            x.CValues()[k] = TCplx(static_cast<TSample>(std::cos(phase)), static_cast<TSample>(std::sin(phase)));
        else
            x.Values()[k] = static_cast<TSample>(std::cos(phase));
    }
    TRun run;
    if (kind == "modulator") {
        run = RunMixer<TSignalModulator>(
            [&](TSignalModulator& M) {
                M.SetFactor(a);
                M.SetCarrierFrequency(b);
            },
            x, blocks);
    } else {
        auto band = [&](TSignalDemodulator& D) {
            D.SetSubBandFrequency(a);
            D.SetSubBandWidth(b);
        };
        run = kind == "bandpass" ? RunMixer<TSignalBandpass>(band, x, blocks) : RunMixer<TSignalDemodulator>(band, x, blocks);
    }
    const size_t width = run.complex ? 2 : 1, count = run.values.size() / width;
    if (count < 100) return " only " + std::to_string(count) + " samples";
    // Least-squares fit of a cos + b sin at fo over the second half; the largest residual.
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
    auto at = [&](size_t n) { return run.values[n * width]; };
    for (size_t n = count / 2; n < count; ++n) {
        const double ph = 2 * M_PI * std::fmod(fo * double(n), 1.0), c = std::cos(ph), s = std::sin(ph);
        cc += c * c;
        ss += s * s;
        cs += c * s;
        xc += at(n) * c;
        xs += at(n) * s;
    }
    const double det = cc * ss - cs * cs;
    const double ca = (xc * ss - xs * cs) / det, sa = (xs * cc - xc * cs) / det;
    double residual = 0;
    for (size_t n = count / 2; n < count; ++n) {
        const double ph = 2 * M_PI * std::fmod(fo * double(n), 1.0);
        residual = std::max(residual, std::fabs(at(n) - ca * std::cos(ph) - sa * std::sin(ph)));
    }
    const double amplitude = std::hypot(ca, sa);
    const double factor = kind == "modulator" ? std::clamp(a, 1.0, 1048576.0)
                          : std::clamp(a, 0.0, 0.5) + b < 0.5 && b > 0 ? 2 * b : 1.0;
    const double stages = std::ceil(std::fabs(std::log2(factor))) * (kind == "bandpass" ? 2 : 1);
    const double tolerance = 3e-3 + 2e-3 * stages;
    if (!(std::fabs(amplitude - ao) <= tolerance * ao)) return " amplitude " + Number(amplitude) + " want " + Number(ao);
    if (!(residual <= 2 * tolerance * ao)) return " residual " + Number(residual);
    return "";
}

TEST(MixingSweep, ATonePassesAtItsMovedFrequencyForAnyFactor) {
    CheckOracleRows(MixingTable, "tone", 30, 8, CheckToneRow);
}

// am <label> factor hilbert_ripple hilbert_transbw amp fc fm m | blocks: the envelope of an
// AM tone fed in the given blocks; over the settled second half of the output a least-squares
// fit of level + depth cos(2 pi fm factor n + phase) gives amp and amp m, with little left.
// The Hilbert transformer's ripple moves the magnitude by up to twice its ripple, each
// decimation stage by its pass-band deviation.
std::string CheckAmRow(const OracleRow& Row) {
    const int factor = static_cast<int>(Row.values.at(0));
    const double ripple = Row.values.at(1), amp = Row.values.at(3), fc = Row.values.at(4), fm = Row.values.at(5),
                 m = Row.values.at(6);
    if (TPrecisionTraits::Single && (amp > 1e30 || amp < 1e-30)) return "";
    size_t i = 7;
    const std::vector<double> blocks = OracleVector(Row, i);
    int total = 0;
    for (double n : blocks) total += static_cast<int>(n);
    TVec x;
    x.Size(total, false);
    for (int k = 0; k < total; ++k)
        x.Values()[k] = static_cast<TSample>(amp * (1 + m * std::cos(2 * M_PI * std::fmod(fm * k, 1.0))) *
                                             std::cos(2 * M_PI * std::fmod(fc * k, 1.0)));
    TRateRig<TSignalEnvelopeDetector> rig;
    rig.R->SetFactor(factor);
    rig.R->SetHilbertRipple(ripple);
    rig.R->SetHilbertTransBW(Row.values.at(2));
    std::vector<double> y;
    TVec in;
    int at = 0;
    for (double b : blocks) {
        const int len = static_cast<int>(b);
        in.Size(len, false);
        in.Copy(x, at, 0, len);
        at += len;
        const TVec& out = rig.Run(in);
        y.insert(y.end(), out.Values(), out.Values() + out.Length());
    }
    if (y.size() != static_cast<size_t>(total / factor)) return " " + std::to_string(y.size()) + " samples";
    // Normal equations of level, cos and sin.
    const double f = fm * factor;
    double g[3][3] = {}, r[3] = {};
    auto basis = [&](size_t n, double* v) {
        const double ph = 2 * M_PI * std::fmod(f * double(n), 1.0);
        v[0] = 1;
        v[1] = std::cos(ph);
        v[2] = std::sin(ph);
    };
    for (size_t n = y.size() / 2; n < y.size(); ++n) {
        double v[3];
        basis(n, v);
        for (int p = 0; p < 3; ++p) {
            r[p] += v[p] * y[n] / amp;
            for (int q = 0; q < 3; ++q) g[p][q] += v[p] * v[q];
        }
    }
    // Gaussian elimination (the matrix is well conditioned over whole periods).
    for (int p = 0; p < 3; ++p)
        for (int q = p + 1; q < 3; ++q) {
            const double l = g[q][p] / g[p][p];
            for (int c = p; c < 3; ++c) g[q][c] -= l * g[p][c];
            r[q] -= l * r[p];
        }
    double c[3];
    for (int p = 2; p >= 0; --p) {
        c[p] = r[p];
        for (int q = p + 1; q < 3; ++q) c[p] -= g[p][q] * c[q];
        c[p] /= g[p][p];
    }
    double residual = 0;
    for (size_t n = y.size() / 2; n < y.size(); ++n) {
        double v[3];
        basis(n, v);
        residual = std::max(residual, std::fabs(y[n] / amp - c[0] * v[0] - c[1] * v[1] - c[2] * v[2]));
    }
    const double tolerance = 2 * ripple * (1 + m) + 3e-4 * (rig.R->Stages() + 1) + (TPrecisionTraits::Single ? 1e-5 : 0);
    if (!(std::fabs(c[0] - 1) <= tolerance)) return " level " + Number(c[0] * amp);
    if (!(std::fabs(std::hypot(c[1], c[2]) - m) <= tolerance)) return " depth " + Number(std::hypot(c[1], c[2]) * amp);
    if (!(residual <= tolerance)) return " residual " + Number(residual * amp);
    return "";
}

TEST(MixingSweep, EnvelopeOfAnAmToneFollowsItsModulation) {
    CheckOracleRows(MixingTable, "am", 5, 8, CheckAmRow);
}

}  // namespace test_mixing_sweep
}  // namespace
