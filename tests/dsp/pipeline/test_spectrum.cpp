// The spectrum stage: scales, estimates, measures against the numpy transcription,
// range checks, calculus and streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "dsp/pipeline/pipeline_startup.h"
#include "dsp/pipeline/signal.h"
#include "dsp/pipeline/spectrum.h"
#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "tests/support/test_data.h"

namespace {
namespace test_spectrum {

namespace {

std::unique_ptr<TSpectrum> MakeSpectrum() { return std::unique_ptr<TSpectrum>(new TSpectrum(nullptr)); }

void AddMark(TSpectrum& s, double freq, double amplt) { s.Marks().Add(TMarkRecordDouble{freq, amplt, 0, 0}); }

TEST(SpectrumScales, AfterConstructionAndWithZeroPadding) {
    // A spectrum filled and released first, so that the new one likely gets its memory.
    {
        auto used = MakeSpectrum();
        for (int i = 0; i < used->Length(); ++i) used->Amplt()[i] = used->Phase()[i] = 7;
    }
    auto s = MakeSpectrum();
    EXPECT_EQ(s->Length(), 64);
    // A stage never run holds zero lines, so its stream carries no leftover memory.
    for (int i = 0; i < s->Length(); ++i) {
        ASSERT_EQ(s->Amplt()[i], 0) << i;
        ASSERT_EQ(s->Phase()[i], 0) << i;
    }
    EXPECT_DOUBLE_EQ(s->SamplingTime(), 128);
    EXPECT_DOUBLE_EQ(s->BandWidth(), 0.5);
    EXPECT_DOUBLE_EQ(s->HzRes(), 1.0 / 128);

    s->SetSamplingFrequency(48000);
    s->SetLength(4096);
    s->SetZeroPadding(4);
    EXPECT_DOUBLE_EQ(s->SamplingTime(), 4096.0 * 2 / 4 / 48000);
    EXPECT_DOUBLE_EQ(s->BandWidth(), 24000);
    EXPECT_DOUBLE_EQ(s->HzRes(), 24000.0 / 4096);
    EXPECT_DOUBLE_EQ(s->SamplingFrequency(), 48000);

    s->SetZeroPadding(0);
    EXPECT_EQ(s->ZeroPadding(), 1);
    s->SetMainlobeWidth(1);
    EXPECT_EQ(s->MainlobeWidth(), 2);
    s->SetMainlobeWidth(500);
    EXPECT_EQ(s->MainlobeWidth(), 100);
    const double hz = s->HzRes();
    s->SetHzRes(7);
    EXPECT_EQ(s->HzRes(), hz);
}

TEST(SpectrumValues, WritesOutsideTheBinsAreRefused) {
    auto s = MakeSpectrum();
    for (int i : {-1, 64, 1000}) {
        try {
            s->SetAmpltValues(i, 1);
            ADD_FAILURE() << i;
        } catch (const EKorvaneException& e) {
            EXPECT_EQ(e.Message(), "Range check error: i >= Length");
        }
        EXPECT_THROW(s->SetPhaseValues(i, 1), EKorvaneException);
    }
    s->SetAmpltValues(63, 2);
    EXPECT_EQ(s->AmpltValues(63), 2);
}

TEST(SpectrumEstimates, PhaseOfOneByUnitsAndRange) {
    const double pi = std::numbers::pi;
    struct {
        TPhaseUnits Units;
        TPhaseRange Range;
        double Expected;
    } cases[] = {{puRad, prPiPi, pi / 2}, {puRad, prZeroTwoPi, 3 * pi / 2}, {puDeg, prPiPi, 90}, {puDeg, prZeroTwoPi, 270}};
    auto s = MakeSpectrum();
    for (const auto& c : cases) {
        s->SetPhaseUnits(c.Units);
        s->SetPhaseRange(c.Range);
        EXPECT_NEAR(s->PhaseEst(0, TCplx{1, 0}), c.Expected, 1e-12);
    }
    s->SetPhaseMode(pmIgnore);
    EXPECT_EQ(s->PhaseEst(0, TCplx{1, 0}), 0);
    EXPECT_EQ(s->AmpltEst(5, TCplx{3, 4}), 5);
    // Bin estimates clamp to the vector.
    s->Amplt().SetZero();
    s->SetAmpltValues(63, 9);
    EXPECT_EQ(s->AmpltEst(1e9), 9);
}

// A real 64-bin spectrum at 1000 Hz (HzRes 7.8125 Hz) with Amplt[k] = k, Phase[k] = 100 + k.
std::unique_ptr<TSpectrum> RampSpectrum() {
    auto s = MakeSpectrum();
    s->SetSamplingFrequency(1000);
    s->Amplt().Ramp(TSample(0), TSample(1));
    s->Phase().Ramp(TSample(100), TSample(1));
    return s;
}

void Fill(TVec& v, std::initializer_list<TSample> Values) {
    v.Size(static_cast<int>(Values.size()));
    int i = 0;
    for (TSample x : Values) v.Values()[i++] = x;
}

TEST(SpectrumEstimates, VectorsOfFrequenciesReadTheNearestBins) {
    auto s = RampSpectrum();
    const TSample h = TSample(s->HzRes());
    ASSERT_EQ(h, TSample(7.8125));
    // Below the band, the band start, near bin 3, far above the band (clamped to the last bin).
    TVec freq, a, p, other;
    Fill(freq, {-50, 0, 3 * h + 1, 1e6});
    a.Size(9, true);
    s->AmpltEst(freq, a);
    s->PhaseEst(freq, p);
    ASSERT_EQ(a.Length(), 4);
    EXPECT_FALSE(a.Complex());
    const TSample expected[] = {0, 0, 3, 63};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.Values()[i], expected[i]) << i;
        EXPECT_EQ(p.Values()[i], 100 + expected[i]) << i;
    }

    // The band starting at 100 Hz moves the bins.
    s->SetBandWidthL(100);
    Fill(other, {TSample(100) + 2 * h});
    s->AmpltEst(other, a);
    EXPECT_EQ(a.Values()[0], 2);

    // pmIgnore: the phase form only sizes; no frequencies give an empty result.
    s->SetPhaseMode(pmIgnore);
    Fill(other, {1, 2});
    s->PhaseEst(other, p);
    EXPECT_EQ(p.Length(), 2);
    other.Size(0);
    s->AmpltEst(other, a);
    EXPECT_EQ(a.Length(), 0);
}

TEST(SpectrumEstimates, VectorsFromASourceSpectrum) {
    const double pi = std::numbers::pi;
    auto s = RampSpectrum();
    s->SetPhaseUnits(puRad);
    const TSample h = TSample(s->HzRes());
    TVec src;
    src.Size(4, true);
    const TCplx values[] = {{1, 0}, {1, 0}, {0, 1}, {0, -1}};
    for (int i = 0; i < 4; ++i) src.CValues()[i] = values[i];
    TVec freq, a, p;
    Fill(freq, {0, TSample(1.5) * h, TSample(0.25) * h, TSample(0.9) * h});

    s->AmpltEst(freq, src, a);
    ASSERT_EQ(a.Length(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a.Values()[i], 1, 1e-6);
    s->PhaseEst(freq, src, p);
    ASSERT_EQ(p.Length(), 4);
    // phase - (Freq mod HzRes) / HzRes * 2 pi + pi / 2, lifted above -pi.
    const double expected[] = {pi / 2, -pi / 2, pi / 2, -1.8 * pi + 2 * pi};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(p.Values()[i], expected[i], 1e-5) << i;
    s->SetPhaseUnits(puDeg);
    s->SetPhaseRange(prZeroTwoPi);
    s->PhaseEst(freq, src, p);
    EXPECT_NEAR(p.Values()[1], -90 + 180, 1e-4);

    // Fewer source values than frequencies are refused, not read past.
    TVec shortSrc;
    shortSrc.Size(2, true);
    EXPECT_THROW(s->AmpltEst(freq, shortSrc, a), EKorvaneException);
    EXPECT_THROW(s->PhaseEst(freq, shortSrc, p), EKorvaneException);
}

TEST(SpectrumArithmetic, SqrScaleAndBandFlipByPhaseMode) {
    for (TPhaseMode mode : {pm360, pmIgnore}) {
        SCOPED_TRACE(mode);
        auto src = RampSpectrum();
        auto s = RampSpectrum();
        s->SetPhaseMode(mode);
        const bool phase = mode != pmIgnore;
        s->Sqr(*src);
        EXPECT_EQ(s->AmpltValues(5), 25);
        EXPECT_EQ(s->PhaseValues(5), phase ? 105 * 105 : 105);
        s->Scale(0.5);
        EXPECT_EQ(s->AmpltValues(5), 12.5);
        EXPECT_EQ(s->PhaseValues(5), phase ? 105 * 105 * 0.5 : 105);
    }
    auto s = RampSpectrum();
    s->BandFlip();
    EXPECT_EQ(s->AmpltValues(0), 63);
    EXPECT_EQ(s->AmpltValues(63), 0);
    EXPECT_EQ(s->PhaseValues(0), 163);
    EXPECT_EQ(s->PhaseValues(63), 100);
    EXPECT_EQ(s->Length(), 64);
}

TEST(SpectrumArithmetic, LogAmpltAndConvergeToMaximum) {
    auto s = MakeSpectrum();
    s->SetLength(3);
    s->SetAmpltValues(0, 1);
    s->SetAmpltValues(1, TSample(0.1));
    s->SetAmpltValues(2, TSample(1e-9));
    EXPECT_EQ(s->LogAmplt(10, 100, 1, false), -100);
    const double db[] = {0, -20, -100};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(s->AmpltValues(i), db[i], 1e-4) << i;
    s->SetAmpltValues(0, 1);
    s->SetAmpltValues(1, TSample(0.1));
    s->LogAmplt(10, 100, 10, true);
    EXPECT_NEAR(s->AmpltValues(0), -20, 1e-4);
    EXPECT_NEAR(s->AmpltValues(1), -40, 1e-4);

    // One peak at bin 10 over a band starting at 100 Hz: climbs from either side.
    auto p = MakeSpectrum();
    p->SetSamplingFrequency(1000);
    p->SetBandWidthL(100);
    for (int k = 0; k < p->Length(); ++k) p->SetAmpltValues(k, TSample(1.0 / (1 + std::abs(k - 10))));
    const double h = p->HzRes();
    EXPECT_DOUBLE_EQ(p->ConvergeToMaximum(100 + 7 * h), 100 + 10 * h);
    EXPECT_DOUBLE_EQ(p->ConvergeToMaximum(100 + 13.2 * h), 100 + 10 * h);
    EXPECT_DOUBLE_EQ(p->ConvergeToMaximum(100 + 10 * h), 100 + 10 * h);
    // A frequency beyond any line, or NaN, starts from the nearest end (NaN: line 0).
    for (double far : {1e300, -1e300, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()})
        EXPECT_DOUBLE_EQ(p->ConvergeToMaximum(far), 100 + 10 * h) << far;
}

TEST(SpectrumMeasures, TheWorkedExamples) {
    auto s = MakeSpectrum();
    s->SetSamplingFrequency(1000);
    AddMark(*s, 300, 0.01);
    AddMark(*s, 100, 1);
    AddMark(*s, 200, 0.1);
    EXPECT_NEAR(s->THD(), 100 * std::sqrt(0.0101), 1e-9);
    s->SetHarmonics(2);
    EXPECT_NEAR(s->THD(), 10, 1e-9);

    auto f = MakeSpectrum();
    AddMark(*f, 0.1, 1);
    EXPECT_EQ(f->SFDR(), 0);
    AddMark(*f, 0.2, 0.001);
    EXPECT_NEAR(f->SFDR(), 60, 1e-9);
    EXPECT_EQ(f->Marks().Values(0).Freq, 0.1);  // by frequency again

    auto r = MakeSpectrum();
    r->SetSamplingFrequency(1000);
    r->Amplt().SetZero();
    const double freq = 32 * r->HzRes();
    r->SetAmpltValues(32, 1);
    AddMark(*r, freq, 1);
    EXPECT_NEAR(r->RMS(1), 0.7071067811865476, 1e-12);
    EXPECT_EQ(MakeSpectrum()->NF(1), 0);
}

TEST(SpectrumMeasures, MeasuresLeaveTheMarksSorted) {
    auto s = MakeSpectrum();
    s->SetSamplingFrequency(1000);
    s->Amplt().SetVal(TSample(0.001));
    AddMark(*s, 100, 0.2);
    AddMark(*s, 300, 1);
    s->NF(1);
    EXPECT_EQ(s->Marks().Values(1).Amplt, 1);
    EXPECT_EQ(s->Marks().Values(1).Freq, 300);
    s->Marks().SortAmplt();
    AddMark(*s, 50, 2);
    s->SNR(1);
    EXPECT_EQ(s->Marks().Values(0).Freq, 50);
}

struct TMeasureCase {
    const char* Name;
    int ZeroPadding;
    int MainlobeWidth;
    double Fs;
    std::vector<double> Amplt;
    std::vector<std::pair<double, double>> Marks;
    std::vector<double> Expected;  // NF, SNR, SINAD, THDN, RMS
};

const TMeasureCase MeasureCases[] = {
#include "tests/data/dsp/pipeline/spectrum_measures_reference.inc"
};

TEST(SpectrumMeasures, AgreeWithTheMainLobeTranscription) {
    const double tol = TPrecisionTraits::Single ? 2e-4 : 1e-9;
    for (const TMeasureCase& c : MeasureCases) {
        SCOPED_TRACE(c.Name);
        auto s = MakeSpectrum();
        s->SetLength(static_cast<int>(c.Amplt.size()));
        s->SetSamplingFrequency(c.Fs);
        s->SetMainlobeWidth(c.MainlobeWidth);
        for (size_t i = 0; i < c.Amplt.size(); ++i) s->SetAmpltValues(static_cast<int>(i), static_cast<TSample>(c.Amplt[i]));
        auto measure = [&](auto f) {
            s->Marks().Clear();
            for (auto [freq, amplt] : c.Marks) AddMark(*s, freq, amplt);
            return f();
        };
        const double azp = c.ZeroPadding;
        const double got[] = {measure([&] { return s->NF(azp); }), measure([&] { return s->SNR(azp); }),
                              measure([&] { return s->SINAD(azp); }), measure([&] { return s->THDN(azp); }),
                              measure([&] { return s->RMS(azp); })};
        const char* names[] = {"NF", "SNR", "SINAD", "THDN", "RMS"};
        for (int m = 0; m < 5; ++m)
            EXPECT_NEAR(got[m], c.Expected[m], tol * std::max(1.0, std::fabs(c.Expected[m]))) << names[m];
    }
}

TEST(SpectrumArithmetic, PhasesAddOnMulAndSubtractOnDivide) {
    auto a = MakeSpectrum(), b = MakeSpectrum();
    a->Amplt().SetVal(TSample(2));
    a->Phase().SetVal(TSample(10));
    b->Amplt().SetVal(TSample(4));
    b->Phase().SetVal(TSample(3));
    a->Mul(*b);
    EXPECT_EQ(a->AmpltValues(5), 8);
    EXPECT_EQ(a->PhaseValues(5), 13);
    a->Divide(*b);
    EXPECT_EQ(a->AmpltValues(5), 2);
    EXPECT_EQ(a->PhaseValues(5), 10);
}

TEST(SpectrumCalculus, DifferentiateThenIntegrateRestoresAllButBinZero) {
    auto s = MakeSpectrum();
    s->SetSamplingFrequency(1000);
    s->Amplt().SetVal(TSample(1));
    s->Differentiate();
    EXPECT_EQ(s->AmpltValues(0), 0);
    EXPECT_NEAR(s->AmpltValues(3), 2 * std::numbers::pi * s->HzRes() * 3, 1e-3);
    s->Integrate();
    EXPECT_NEAR(s->AmpltValues(3), 1, 1e-5);
}

// Without a resolution (no lines when a time was set, then the rate 0) the bin offset of
// frequency 0, BandWidthL / HzRes, is no number, and so is every line either way.
TEST(SpectrumCalculus, WithoutAResolutionEveryLineIsNoNumber) {
    for (bool differentiate : {true, false}) {
        auto s = MakeSpectrum();
        s->SetLength(0);
        s->SetSamplingTime(5);
        s->SetSamplingFrequency(0);
        s->SetLength(8);
        ASSERT_EQ(s->HzRes(), 0);
        s->Amplt().SetVal(TSample(1));
        if (differentiate)
            s->Differentiate();
        else
            s->Integrate();
        for (int k = 0; k < 8; ++k) EXPECT_TRUE(std::isnan(s->AmpltValues(k))) << differentiate << " line " << k;
    }
}

// The lines are the amplitude's: emptying the phase (the phase ignored) keeps the time and
// the other scales, at a rate above 0 and at a rate of 0; a new amplitude length moves them.
TEST(SpectrumScales, AnEmptiedPhaseKeepsTheScales) {
    for (const double fs : {1000.0, 0.0}) {
        auto s = MakeSpectrum();
        s->SetSamplingFrequency(1000);
        s->SetSamplingFrequency(fs);
        const double t = s->SamplingTime(), hz = s->HzRes(), dt = s->Dt();
        s->Phase().Size(0);
        EXPECT_EQ(s->SamplingTime(), t) << fs;
        EXPECT_EQ(s->HzRes(), hz) << fs;
        EXPECT_EQ(s->Dt(), dt) << fs;
        EXPECT_EQ(s->Length(), 64) << fs;
    }
    auto s = MakeSpectrum();
    s->SetSamplingFrequency(1000);
    s->Phase().Size(0);
    s->Amplt().Size(32);
    EXPECT_DOUBLE_EQ(s->SamplingTime(), 0.064);
    EXPECT_EQ(s->Length(), 32);
}

TEST(SpectrumStream, MarksRoundTripAndASignalStreamIsRefused) {
    PipelineStartup();
    auto s = MakeSpectrum();
    s->SetSamplingFrequency(44100);
    s->SetAmpltValues(3, 5);
    AddMark(*s, 100, 1);
    TMemoryStream stream;
    s->SaveToStream(stream);
    stream.SetPosition(0);
    auto back = MakeSpectrum();
    back->LoadFromStream(stream);
    EXPECT_EQ(back->AmpltValues(3), 5);
    EXPECT_EQ(back->Marks().Count(), 1);
    EXPECT_DOUBLE_EQ(back->SamplingFrequency(), 44100);

    std::unique_ptr<TSignal> sig(new TSignal(nullptr));
    TMemoryStream sigStream;
    sig->SaveToStream(sigStream);
    sigStream.SetPosition(0);
    try {
        back->LoadFromStream(sigStream);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Data format type missmatch: TSignal <> TSpectrum");
    }
    EXPECT_EQ(back->Marks().Count(), 1);
    EXPECT_EQ(back->AmpltValues(3), 5);
}

// Phase lines are either absent (the phase ignored) or one per amplitude line. Length is
// read after the values and sets both, zero-filled, but leaves absent phase lines absent;
// a stream without it whose counts disagree (amplitude emptied beside the 64 phase values
// of a new spectrum) is refused, and the target saves as before.
TEST(SpectrumStream, PhaseCountsOtherThanNoneOrOnePerLineAreRefused) {
    PipelineStartup();
    const auto saved = [](TSpectrum& S) {
        TMemoryStream m;
        S.SaveToStream(m);
        return m.Bytes();
    };
    // The stream without its Length property (the new spectrum's 64 lines).
    const auto withoutLength = [](std::vector<uint8_t> Bytes) {
        const std::string key = "\x06Length";
        const auto at = std::search(Bytes.begin(), Bytes.end(), key.begin(), key.end());
        EXPECT_NE(at, Bytes.end());
        if (at != Bytes.end()) Bytes.erase(at, at + static_cast<long>(key.size()) + 2);  // vaInt8 and its byte
        return Bytes;
    };
    const struct {
        int Lines, Phases;
        bool DropLength;
        int PhasesLoaded;  // -1: refused
    } cases[] = {{0, 64, true, -1},  {32, 16, true, -1}, {0, 64, false, 0},
                 {32, 16, false, 32}, {32, 0, false, 0}, {64, 0, false, 0}, {32, 32, false, 32}};
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.Lines) + " lines, " + std::to_string(c.Phases) + " phases" +
                                 (c.DropLength ? ", no Length" : "");
        auto src = MakeSpectrum();
        src->Amplt().Size(c.Lines);
        src->Amplt().SetVal(TSample(2));
        src->Phase().Size(c.Phases);
        src->Phase().SetVal(TSample(1));
        const std::vector<uint8_t> bytes = c.DropLength ? withoutLength(saved(*src)) : saved(*src);
        TMemoryStream stream(bytes);
        auto target = MakeSpectrum();
        target->SetAmpltValues(3, 5);
        const std::vector<uint8_t> before = saved(*target);
        if (c.PhasesLoaded < 0) {
            EXPECT_THROW(target->LoadFromStream(stream), EReadError) << what;
            EXPECT_TRUE(saved(*target) == before) << what;
            continue;
        }
        target->LoadFromStream(stream);
        EXPECT_EQ(target->Amplt().Length(), c.Lines) << what;
        ASSERT_EQ(target->Phase().Length(), c.PhasesLoaded) << what;
        for (int i = 0; i < c.PhasesLoaded; ++i)
            ASSERT_EQ(target->Phase()[i], i < c.Phases ? 1 : 0) << what << ", line " << i;
    }
}

// What a spectrum of 32 lines with a complex amplitude vector and no phase lines saves in
// the double build: loaded into a new spectrum, it saves the same bytes again, phase lines
// included (none); the single build saves its own samples, which load and save back alike.
// The same spectrum as saved before its vectors wrote their published values (only their
// values blocks) loads alike and saves the current form.
TEST(SpectrumStream, AStreamWithoutPhaseLinesSavesBackAlike) {
    PipelineStartup();
    TMemoryStream fixture;
    fixture.LoadFromFile(FolderDataPath("dsp/pipeline", "spectrum_complex_amplt_stream.bin"));
    for (const char* file : {"spectrum_complex_amplt_stream.bin", "spectrum_complex_amplt_stream_before_published.bin"}) {
        TMemoryStream stored;
        stored.LoadFromFile(FolderDataPath("dsp/pipeline", file));
        auto loaded = MakeSpectrum();
        loaded->LoadFromStream(stored);
        EXPECT_EQ(loaded->Length(), 32) << file;
        EXPECT_TRUE(loaded->Amplt().Complex()) << file;
        EXPECT_EQ(loaded->Phase().Length(), 0) << file;
        TMemoryStream saved;
        loaded->SaveToStream(saved);
        if (sizeof(TSample) == 8) {
            EXPECT_TRUE(saved.Bytes() == fixture.Bytes()) << file;
        }
        saved.SetPosition(0);
        auto again = MakeSpectrum();
        again->LoadFromStream(saved);
        EXPECT_EQ(again->Phase().Length(), 0) << file;
        TMemoryStream resaved;
        again->SaveToStream(resaved);
        EXPECT_TRUE(resaved.Bytes() == saved.Bytes()) << file;
    }
}

// A spectrum's stream holds its scales: SamplingFrequency, SamplingTime, HzRes and Dt.
// Loaded into a new spectrum, every one comes back as saved, the rate exactly (49 Hz, whose
// 1/(1/Fs) is not 49, complex spectra with zero padding, and a rate of 0 included), and the
// new spectrum saves the same bytes.
TEST(SpectrumStream, TheScalesTravelAndComeBackExactly) {
    PipelineStartup();
    const struct {
        double Fs;
        bool Complex;
        int ZeroPadding, Lines;
    } cases[] = {{49, false, 1, 32}, {48000, true, 4, 4096}, {1.0 / 3, false, 2, 10}, {0, false, 1, 64}, {-1, true, 1, 8}};
    for (const auto& c : cases) {
        const std::string what = "Fs " + std::to_string(c.Fs);
        auto src = MakeSpectrum();
        src->SetLength(c.Lines);
        src->SetComplex(c.Complex);
        src->SetZeroPadding(c.ZeroPadding);
        src->SetSamplingFrequency(c.Fs);
        TMemoryStream saved;
        src->SaveToStream(saved);
        const std::vector<uint8_t> bytes = saved.Bytes();
        // A time of 0 (a rate of 0 or below) is left out, as every float of 0.
        for (const std::string& name : {std::string("SamplingTime"), std::string("HzRes"), std::string("Dt")}) {
            const std::string key = char(name.size()) + name;
            const bool written = std::search(bytes.begin(), bytes.end(), key.begin(), key.end()) != bytes.end();
            EXPECT_EQ(written, name != "SamplingTime" || c.Fs > 0) << what << " " << name;
        }
        saved.SetPosition(0);
        auto back = MakeSpectrum();
        back->LoadFromStream(saved);
        EXPECT_EQ(back->SamplingFrequency(), src->SamplingFrequency()) << what;
        EXPECT_EQ(back->SamplingTime(), src->SamplingTime()) << what;
        EXPECT_EQ(back->HzRes(), src->HzRes()) << what;
        EXPECT_EQ(back->Dt(), src->Dt()) << what;
        EXPECT_EQ(back->BandWidth(), src->BandWidth()) << what;
        EXPECT_EQ(back->ZeroPadding(), c.ZeroPadding) << what;
        TMemoryStream again;
        back->SaveToStream(again);
        EXPECT_TRUE(again.Bytes() == bytes) << what;
    }
}

}  // namespace

}  // namespace test_spectrum
}  // namespace
