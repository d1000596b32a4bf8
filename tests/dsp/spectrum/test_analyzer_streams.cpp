// A static analyser's stream with an explicit sampling frequency: what loads is what was
// stored, and what it saves loads into a fresh analyser that saves the same bytes. Numbers
// that their setters limit load limited.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_startup.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "dsp/spectrum/static_analyzer.h"
#include "platform/component_stream.h"
#include "platform/streams.h"
#include "platform/class_registry.h"
#include "tests/support/limited_stream_load.h"
#include "tests/support/stream_field_round_trip.h"

namespace {
namespace test_analyzer_streams {

// Two lines of amplitude and phase; SamplingFrequency written as a double, also where it
// holds 0, which the writer itself leaves out.
TEST(StaticAnalyzerStream, TheStoredSamplingFrequencyLoadsAndSavesBack) {
    SpectrumStartup();
    // Not registered for streaming: described here as the registry would.
    const TRegisteredClass staticClass{&TStaticSpectrumAnalyzer::StaticClassInfo(),
                                       [](TComponent* AOwner) -> TComponent* {
                                           return new TStaticSpectrumAnalyzer(AOwner);
                                       },
                                       {}};
    const stream_fields::TClassUnderTest analyser{&staticClass, true};
    const double inf = std::numeric_limits<double>::infinity();
    for (const bool complex : {false, true})
        for (const double fs : {0.0, -1.0, inf, 48000.0, 1.0 / 3}) {
            const std::string what = "Fs " + std::to_string(fs) + (complex ? ", complex" : ", real");
            TStaticSpectrumAnalyzer source(nullptr);
            source.Amplt().Size(2);
            source.Amplt().Values()[0] = 1;
            source.Amplt().Values()[1] = 0.5;
            source.Phase().Size(2);
            source.Phase().SetZero();
            source.Phase().Values()[1] = 90;
            source.SetComplex(complex);
            const stream_fields::TBytes stream = stream_fields::StreamHolding(
                analyser, source, "SamplingFrequency", TPropKind::pkDouble, {fs, 0, std::to_string(fs)});

            TStaticSpectrumAnalyzer first(nullptr);
            TMemoryStream in(stream);
            first.LoadFromStream(in);
            EXPECT_EQ(first.SamplingFrequency(), fs) << what;
            EXPECT_EQ(first.Complex(), complex) << what;
            ASSERT_EQ(first.Amplt().Length(), 2) << what;
            EXPECT_EQ(first.Phase().Values()[1], 90) << what;
            const stream_fields::TBytes saved = analyser.Save(first);

            TStaticSpectrumAnalyzer second(nullptr);
            TMemoryStream again(saved);
            second.LoadFromStream(again);
            EXPECT_EQ(second.SamplingFrequency(), fs) << what;
            EXPECT_TRUE(analyser.Save(second) == saved) << what;
        }
}

// A stream value that a setter limits loads as the setter makes it, and what then saves
// loads back to the same bytes.
TEST(AnalyzerStreams, LimitedNumbersLoadAsTheirSettersMakeThem) {
    SpectrumStartup();
    const struct {
        const char* Class;
        const char* Path;
        TPropKind Kind;
        double Stored, Loaded;
    } cases[] = {
        {"TSpectrumAnalyzer", "CZT.FrequencyStep", TPropKind::pkDouble, -1, 0},
        {"TSpectrumAnalyzer", "CZT.StartRadius", TPropKind::pkDouble, -2, 0},
        {"TSpectrum", "ZeroPadding", TPropKind::pkInteger, 0, 1},
        {"TSpectrum", "ZeroPadding", TPropKind::pkInteger, -7, 1},
        {"TSpectrum", "MainlobeWidth", TPropKind::pkInteger, 500, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stream_fields::LoadedNumber(c.Class, c.Path, c.Kind, c.Stored), c.Loaded)
            << c.Class << "." << c.Path << " = " << c.Stored;
}

// The layout of an extended spectrum travels with the analyzer's settings: its stream
// names ConjFlip and ConjExtend, a fresh analyzer loads them, and Assign copies them.
TEST(AnalyzerStreams, ConjugateExtensionSettingsTravel) {
    SpectrumStartup();
    for (const bool flip : {false, true})
        for (const bool extend : {false, true}) {
            const std::string what = std::string(flip ? "flip" : "no flip") + (extend ? ", extend" : "");
            TSpectrumAnalyzer source(nullptr);
            source.SetConjFlip(flip);
            source.SetConjExtend(extend);
            TMemoryStream stream;
            source.SaveToStream(stream);
            const std::string bytes(stream.Bytes().begin(), stream.Bytes().end());
            EXPECT_EQ(bytes.find("\x08" "ConjFlip") != std::string::npos, !flip) << what;
            EXPECT_EQ(bytes.find("\x0a" "ConjExtend") != std::string::npos, extend) << what;
            TSpectrumAnalyzer loaded(nullptr), assigned(nullptr);
            loaded.SetConjFlip(!flip);
            loaded.SetConjExtend(!extend);
            stream.SetPosition(0);
            loaded.LoadFromStream(stream);
            EXPECT_EQ(loaded.ConjFlip(), flip) << what;
            EXPECT_EQ(loaded.ConjExtend(), extend) << what;
            assigned.SetConjFlip(!flip);
            assigned.SetConjExtend(!extend);
            assigned.Assign(source);
            EXPECT_EQ(assigned.ConjFlip(), flip) << what;
            EXPECT_EQ(assigned.ConjExtend(), extend) << what;
        }
}

// An analyser normalised in amplitude and frequency stores its lines and its rate as they
// are: loaded into a fresh analyser and into one normalised otherwise, the lines are not
// divided again and the rate set since the switch stays.
TEST(AnalyzerStreams, NormalisedLinesAndRateLoadAsStored) {
    SpectrumStartup();
    TSpectrumAnalyzer source(nullptr);
    source.Amplt().Size(2);
    source.Amplt().Values()[0] = 4;
    source.Amplt().Values()[1] = 2;
    source.Peaks().NormalizedAmplt().SetNormAmplitude(2);
    source.Peaks().NormalizedAmplt().SetActive(true);
    source.Peaks().NormalizedFreq().SetDefaultFS(100);
    source.Peaks().NormalizedFreq().SetNormFrequency(4);
    source.Peaks().NormalizedFreq().SetActive(true);
    source.SetSamplingFrequency(30);
    ASSERT_EQ(source.Amplt().Values()[0], 2);
    TMemoryStream stream;
    source.SaveToStream(stream);
    TSpectrumAnalyzer fresh(nullptr), other(nullptr);
    other.Amplt().Size(2);
    other.Peaks().NormalizedAmplt().SetNormAmplitude(8);
    other.Peaks().NormalizedAmplt().SetActive(true);
    for (TSpectrumAnalyzer* target : {&fresh, &other}) {
        stream.SetPosition(0);
        target->LoadFromStream(stream);
        ASSERT_EQ(target->Amplt().Length(), 2);
        EXPECT_EQ(target->Amplt().Values()[0], 2);
        EXPECT_EQ(target->Amplt().Values()[1], 1);
        EXPECT_EQ(target->SamplingFrequency(), 30);
        EXPECT_TRUE(target->Peaks().NormalizedAmplt().Active());
        EXPECT_EQ(target->Peaks().NormalizedAmplt().NormAmplitude(), 2);
    }
}

// The count of folded spectra is written whatever it holds, all 32 bits of it, and a
// stream that holds it loads with it.
TEST(AnalyzerStreams, TheAveragedCountIsWrittenAndLoads) {
    SpectrumStartup();
    for (const uint32_t count : {0u, 7u, 4294967295u}) {
        TSpectrumAnalyzer source(nullptr);
        source.Stats().SetAveraged(count);
        TMemoryStream stream;
        source.SaveToStream(stream);
        const std::string bytes(stream.Bytes().begin(), stream.Bytes().end());
        const std::string field = std::string("\x0eStats.Averaged") + char(vaInt8) + char(static_cast<int8_t>(count));
        EXPECT_NE(bytes.find(field), std::string::npos) << count;
        TSpectrumAnalyzer back(nullptr);
        stream.SetPosition(0);
        back.LoadFromStream(stream);
        EXPECT_EQ(back.Stats().Averaged(), count);
    }
}

}  // namespace test_analyzer_streams
}  // namespace
