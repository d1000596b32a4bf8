// The analyzer over the whole range of its settings: random frames and settings (every
// window with its parameter, lengths from 1 to a million samples, zero padding, every
// spectrum type, integration, dB scales, rotation, phase units and range, real and
// complex input) against a numpy transcription of the analysis rules
// (tools/dsp/spectrum/spectrum_sweep.py writes tests/data/dsp/spectrum/spectrum_sweep.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "dsp/spectrum/spectrum_stats.h"
#include "spectrum_test_support.h"

namespace {
namespace test_sweep {

constexpr const char* SweepTable = "dsp/spectrum/spectrum_sweep.txt";

// The frame of a row: an offset, three tones and the pseudo-noise.
// The largest magnitude of a frame's samples.
double FramePeak(const std::vector<double>& S) {
    double peak = std::fabs(S[sfDCRe]) + std::fabs(S[sfDCIm]) + std::fabs(S[sfNoise]);
    for (int j = 0; j < 3; ++j) peak += std::fabs(S[sfTones + 3 * j]);
    return peak;
}

// Rows that the single-precision build cannot represent: samples, lines or their
// squares beyond its range, and exponent windows whose end value lies below the least
// one the analyzer takes there (it raises them to that value).
bool OutsideSingleRange(const std::vector<double>& S, double Rounding) {
    if (!TPrecisionTraits::Single) return false;
    auto outside = [](double X) { return X != 0 && (X > 1e15 || X < 1e-15); };
    if (outside(FramePeak(S)) || outside(Rounding)) return true;
    return static_cast<int>(S[sfWindow]) == wtExponent && S[sfExpWindow] < TSpectrumAnalyzer::ExpWindowFloor;
}

// How far a line may be off, as a share of the row's rounding scale (what the rounding
// of the frame and of the transform may move a line by): amplitudes and complex parts
// directly, dB values as the amplitudes they stand for, phases as that error seen from
// the line's magnitude.
struct TSweepTolerance {
    double Relative;
    explicit TSweepTolerance(int N) {
        const double digits = TPrecisionTraits::Single ? 2e-6 : 4e-15;
        Relative = digits * std::max(8.0, std::log2(std::max(N, 2)) * 4);
    }
};

TEST(AnalyzerSweep, EverySettingAgainstTheTranscription) {
    SpectrumStartup();
    int rows = 0, checked = 0;
    CheckOracleRows(SweepTable, "sweep_fft", 100, sfFieldCount + 5, [&](const OracleRow& row) -> std::string {
        ++rows;
        const std::vector<double>& v = row.values;
        const std::vector<double> s(v.begin(), v.begin() + sfFieldCount);
        const int lines = static_cast<int>(v[sfFieldCount]);
        const double hz = v[sfFieldCount + 1], bwl = v[sfFieldCount + 2], rounding = v[sfFieldCount + 3];
        const int picks = static_cast<int>(v[sfFieldCount + 4]);
        if (v.size() != static_cast<size_t>(sfFieldCount + 5 + 3 * picks)) return " malformed row";

        if (OutsideSingleRange(s, rounding)) return {};
        ++checked;
        TSweepAnalyzer rig(s);
        TSpectrumAnalyzer& a = rig.A;
        rig.Run();
        const int n = static_cast<int>(s[sfN]);
        const double slack = TSweepTolerance(n).Relative * rounding;
        const int type = Setting(s, sfType);
        const bool log = s[sfLog] != 0 && type != spComplex;
        std::ostringstream bad;
        bad.precision(17);
        if (a.Length() != lines) bad << " length " << a.Length() << " != " << lines;
        if (std::fabs(a.HzRes() - hz) > 1e-12 * hz) bad << " HzRes " << a.HzRes() << " != " << hz;
        if (std::fabs(a.BandWidthL() - bwl) > 1e-12 * std::fabs(bwl)) bad << " BandwidthL " << a.BandWidthL();
        // dB values are compared as the amplitudes they stand for, floored at the span.
        const double logScale = Setting(s, sfLogType) == ltRelative ? a.LogMaxAmplt() : 1.0;
        auto linear = [&](double Db) { return std::pow(10, std::max(Db, -a.DbSpan() * 1.0) / 20) * logScale; };
        for (int p = 0; p < picks && bad.str().empty(); ++p) {
            const int i = static_cast<int>(v[sfFieldCount + 5 + 3 * p]);
            const double want = v[sfFieldCount + 6 + 3 * p], wantPhase = v[sfFieldCount + 7 + 3 * p];
            const double got = a.Amplt().Values()[i];
            if (log) {
                if (!std::isfinite(got) || got < -a.DbSpan() - 1e-9 ||
                    !(std::fabs(linear(got) - linear(want)) <= 16 * slack))
                    bad << " line " << i << " dB " << got << " != " << want;
                continue;
            }
            const double lineSlack = type == spPower ? slack * (2 * std::sqrt(std::fabs(want)) + slack) : slack;
            if (!(std::fabs(got - want) <= lineSlack)) bad << " line " << i << " amplitude " << got << " != " << want;
            if (type == spComplex) {
                const double gotIm = a.Phase().Values()[i];
                if (!(std::fabs(gotIm - wantPhase) <= slack))
                    bad << " line " << i << " imaginary " << gotIm << " != " << wantPhase;
                continue;
            }
            // The phase is defined where the line stands clear of the rounding (integration
            // reweights the lines, so only without it).
            const double magnitude = type == spPower ? std::sqrt(want) : std::fabs(want);
            if (Setting(s, sfIntegration) == inNone && magnitude > 1e3 * slack) {
                const double turn = s[sfDegrees] != 0 ? 360.0 : 2 * std::numbers::pi;
                const double d = std::remainder(a.Phase().Values()[i] - wantPhase, turn);
                if (!(std::fabs(d) <= 4 * turn * slack / magnitude))
                    bad << " line " << i << " phase " << a.Phase().Values()[i] << " != " << wantPhase;
            }
        }
        return bad.str();
    });
    EXPECT_GT(checked, rows * 3 / 4);
}

// The settings of an averaging row, in the order the script writes them.
enum TAverageField {
    afN, afFs, afWindow, afSidelobe, afZeroPadding, afDCDump, afType, afDegrees, afFrames, afAveraging, afExpDecay,
    afAverages, afRecursive, afDC, afNoise, afTones, afFieldCount = afTones + 9
};

// Frame Index of an averaging row: samples Index·N .. Index·N + N - 1 of the row's signal.
void AveragingFrame(const std::vector<double>& S, int Index, TVec& v) {
    const int n = static_cast<int>(S[afN]);
    v.Size(n, false);
    for (int i = 0; i < n; ++i) {
        const int64_t k = static_cast<int64_t>(Index) * n + i;
        double x = S[afDC] + S[afNoise] * SweepNoise(k, 1);
        for (int j = 0; j < 3; ++j)
            x += S[afTones + 3 * j] *
                 std::cos(2 * std::numbers::pi * S[afTones + 3 * j + 1] * static_cast<double>(k) + S[afTones + 3 * j + 2]);
        v.Values()[i] = static_cast<TSample>(x);
    }
}

// Every averaging type, recursive and block, over a few frames: the averaged amplitude
// and phase and the count of averaged frames.
TEST(AnalyzerSweep, EveryAveragingAgainstTheTranscription) {
    SpectrumStartup();
    CheckOracleRows(SweepTable, "sweep_avg", 50, afFieldCount + 4, [&](const OracleRow& row) -> std::string {
        const std::vector<double>& v = row.values;
        const std::vector<double> s(v.begin(), v.begin() + afFieldCount);
        const int lines = static_cast<int>(v[afFieldCount]);
        const auto averagedFrames = static_cast<uint32_t>(v[afFieldCount + 1]);
        const double rounding = v[afFieldCount + 2];
        const int picks = static_cast<int>(v[afFieldCount + 3]);
        if (v.size() != static_cast<size_t>(afFieldCount + 4 + 4 * picks)) return " malformed row";

        auto at = [&](TAverageField f) { return static_cast<int>(s[f]); };
        TSignal in(nullptr);
        TSpectrumAnalyzer a(nullptr);
        a.SetInput(&in);
        a.SetWindow(static_cast<TSignalWindowType>(at(afWindow)));
        a.SetSidelobeAtt(s[afSidelobe]);
        a.SetZeroPadding(at(afZeroPadding));
        a.SetDCDump(s[afDCDump] != 0);
        a.SetSpectrumType(static_cast<TSpectrumType>(at(afType)));
        a.SetPhaseUnits(s[afDegrees] != 0 ? puDeg : puRad);
        a.Stats().SetAveraging(static_cast<TAveraging>(at(afAveraging)));
        a.Stats().SetExpDecay(at(afExpDecay));
        a.Stats().SetAveragesInt(at(afAverages));
        a.Stats().SetRecursive(s[afRecursive] != 0);
        TVec frame;
        for (int f = 0; f < at(afFrames); ++f) {
            AveragingFrame(s, f, frame);
            in.SetData(&frame);
            in.SetSamplingFrequency(s[afFs]);
            a.Update();
        }
        if (s[afRecursive] == 0) a.UpdateSpectrumStats();
        const double slack = TSweepTolerance(at(afN)).Relative * rounding * at(afFrames);
        const bool power = at(afType) == spPower;
        std::ostringstream bad;
        bad.precision(17);
        if (a.Length() != lines) bad << " length " << a.Length() << " != " << lines;
        if (a.Stats().Averaged() != averagedFrames) bad << " averaged " << a.Stats().Averaged() << " != " << averagedFrames;
        for (int p = 0; p < picks && bad.str().empty(); ++p) {
            const double* g = &v[afFieldCount + 4 + 4 * p];
            const int i = static_cast<int>(g[0]);
            // A held line that a near tie decided is not compared (the script marks it).
            if (g[3] < 0) continue;
            const double got = a.Amplt().Values()[i];
            const double lineSlack = power ? slack * (2 * std::sqrt(std::fabs(g[1])) + slack) : slack;
            if (!(std::fabs(got - g[1]) <= lineSlack)) bad << " line " << i << " amplitude " << got << " != " << g[1];
            // The phase where no frame's line is at rounding level.
            if (g[3] > 1e3 * slack) {
                const double turn = s[afDegrees] != 0 ? 360.0 : 2 * std::numbers::pi;
                const double d = a.Phase().Values()[i] - g[2];
                if (!(std::fabs(d) <= 4 * turn * slack / g[3]))
                    bad << " line " << i << " phase " << a.Phase().Values()[i] << " != " << g[2];
            }
        }
        return bad.str();
    });
}

enum TCztField {
    zfN, zfFs, zfWindow, zfSidelobe, zfDCDump, zfStart, zfStop, zfStep, zfR0, zfR1, zfDC, zfNoise, zfTones,
    zfFieldCount = zfTones + 9
};

// The chirp-z estimate over random contours (start and stop anywhere from below zero to
// beyond the sampling frequency, point counts from 1 to 20000, radii off the unit
// circle) against scipy's chirp-z transform of the windowed frame.
TEST(AnalyzerSweep, ChirpZContoursAgainstScipy) {
    SpectrumStartup();
    CheckOracleRows(SweepTable, "sweep_czt", 30, zfFieldCount + 5, [&](const OracleRow& row) -> std::string {
        const std::vector<double>& v = row.values;
        const std::vector<double> z(v.begin(), v.begin() + zfFieldCount);
        const int count = static_cast<int>(v[zfFieldCount]);
        const double bwl = v[zfFieldCount + 1], hz = v[zfFieldCount + 2], rounding = v[zfFieldCount + 3];
        const int picks = static_cast<int>(v[zfFieldCount + 4]);
        if (v.size() != static_cast<size_t>(zfFieldCount + 5 + 2 * picks)) return " malformed row";
        // The frame in the layout of the settings sweep (one real frame of an offset, three tones and noise).
        std::vector<double> s(sfFieldCount, 0.0);
        s[sfN] = z[zfN];
        s[sfDCRe] = z[zfDC];
        s[sfNoise] = z[zfNoise];
        for (int j = 0; j < 9; ++j) s[sfTones + j] = z[zfTones + j];
        if (OutsideSingleRange(s, rounding)) return {};

        TSignal in(nullptr);
        TSpectrumAnalyzer a(nullptr);
        a.SetInput(&in);
        a.SetMethod(smCZT);
        a.SetWindow(static_cast<TSignalWindowType>(static_cast<int>(z[zfWindow])));
        a.SetSidelobeAtt(z[zfSidelobe]);
        a.SetDCDump(z[zfDCDump] != 0);
        a.CZT().SetStopFrequency(z[zfStop]);
        a.CZT().SetStartFrequency(z[zfStart]);
        a.CZT().SetFrequencyStep(z[zfStep]);
        a.CZT().SetStartRadius(z[zfR0]);
        a.CZT().SetStopRadius(z[zfR1]);
        TVec frame;
        SweepFrame(s, frame);
        in.SetData(&frame);
        in.SetSamplingFrequency(z[zfFs]);
        a.Update();
        const double slack = TSweepTolerance(static_cast<int>(z[zfN]) + count).Relative * rounding;
        std::ostringstream bad;
        bad.precision(17);
        if (a.Length() != count) bad << " length " << a.Length() << " != " << count;
        if (std::fabs(a.BandWidthL() - bwl) > 1e-12 * std::fabs(bwl)) bad << " BandwidthL " << a.BandWidthL();
        if (std::fabs(a.HzRes() - hz) > 1e-12 * std::fabs(hz)) bad << " HzRes " << a.HzRes() << " != " << hz;
        for (int p = 0; p < picks && bad.str().empty(); ++p) {
            const int i = static_cast<int>(v[zfFieldCount + 5 + 2 * p]);
            const double want = v[zfFieldCount + 6 + 2 * p], got = a.Amplt().Values()[i];
            if (!(std::fabs(got - want) <= slack)) bad << " line " << i << " amplitude " << got << " != " << want;
        }
        return bad.str();
    });
}

}  // namespace test_sweep
}  // namespace
