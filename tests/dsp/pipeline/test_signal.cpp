// The time-signal stage: scales, marks and their stream, text export, component stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "dsp/pipeline/pipeline_startup.h"
#include "dsp/pipeline/signal.h"
#include "dsp/pipeline/spectrum.h"
#include "platform/string_list.h"

namespace {
namespace test_signal {

namespace {

// Each test owns its stage outright: it is built with a null argument and deleted by the
// unique_ptr when the test ends.
std::unique_ptr<TSignal> MakeSignal() { return std::unique_ptr<TSignal>(new TSignal(nullptr)); }

TEST(SignalScales, AfterConstruction) {
    auto s = MakeSignal();
    EXPECT_EQ(s->Length(), 128);
    EXPECT_DOUBLE_EQ(s->SamplingFrequency(), 1);
    EXPECT_DOUBLE_EQ(s->SamplingTime(), 128);
    EXPECT_DOUBLE_EQ(s->Dt(), 1);
    // The resolution is rate over length, 1 / 128 Hz, and the bandwidth is half the rate.
    EXPECT_DOUBLE_EQ(s->HzRes(), 1.0 / 128);
    EXPECT_DOUBLE_EQ(s->BandWidth(), 0.5);
    // A stage never run holds silence, so its stream carries no leftover memory.
    for (int i = 0; i < s->Length(); ++i) ASSERT_EQ(s->Data()[i], 0) << i;
}

TEST(SignalScales, LengthComplexAndChannels) {
    auto s = MakeSignal();
    // At 1000 Hz, 1000 values last 1 s, which gives a step of 0.001 s, a resolution of 1 Hz and a
    // bandwidth of 500 Hz.
    s->SetSamplingFrequency(1000);
    s->SetLength(1000);
    EXPECT_DOUBLE_EQ(s->SamplingTime(), 1);
    EXPECT_DOUBLE_EQ(s->Dt(), 0.001);
    EXPECT_DOUBLE_EQ(s->HzRes(), 1);
    EXPECT_DOUBLE_EQ(s->BandWidth(), 500);
    s->SetBandWidthL(100);
    // The upper edge is the lower edge plus the bandwidth, 100 + 500 = 600.
    EXPECT_DOUBLE_EQ(s->BandWidthH(), 600);
    s->SetBandWidthL(0);

    s->SetComplex(true);
    // Switching to complex leaves the length alone but halves the resolution from 1 to 0.5 Hz and
    // doubles the bandwidth from 500 to 1000 Hz.
    EXPECT_EQ(s->Length(), 1000);
    EXPECT_DOUBLE_EQ(s->HzRes(), 0.5);
    EXPECT_DOUBLE_EQ(s->BandWidth(), 1000);
    s->SetComplex(false);

    // The length counts the values of all channels together: 1000 values in 2 channels are 500 per
    // channel, so the duration drops to 500 / 1000 = 0.5 s while rate and step stay put.
    s->SetChannelCount(2);
    EXPECT_DOUBLE_EQ(s->SamplingFrequency(), 1000);
    EXPECT_DOUBLE_EQ(s->Dt(), 0.001);
    EXPECT_DOUBLE_EQ(s->SamplingTime(), 0.5);
    // A channel count of 0 is raised to 1.
    s->SetChannelCount(0);
    EXPECT_EQ(s->GetChannelCount(), 1);
}

TEST(SignalScales, ANewLengthKeepsTheSamplingFrequencyExactly) {
    // The duration follows the length; the rate is the one set, to the last bit (a rate
    // computed back from the duration came out as 48000.00000000001).
    const double rates[] = {48000, 44100, 96000, 22050, 8000, 1000.5, 3.0 / 7};
    const int lengths[] = {1000, 4097, 333, 1, 65536, 127};
    for (const int channels : {1, 2, 3}) {
        for (const double fs : rates) {
            auto s = MakeSignal();
            s->SetChannelCount(channels);
            s->SetSamplingFrequency(fs);
            // The lengths run on one stage without resetting the rate, so a rounding error from
            // one length would carry over into the next.
            for (const int n : lengths) {
                // n is the length of one channel. With n = 333 and 3 channels the signal holds 999
                // values, yet lasts 333 / fs seconds.
                s->SetLength(n * channels);
                // The comparison must be exact. ASSERT_DOUBLE_EQ accepts a difference of 4 units
                // in the last place, and near 48000 one unit is about 7.3e-12, so it would let
                // 48000.00000000001 through.
                ASSERT_EQ(s->SamplingFrequency(), fs) << fs << " Hz, length " << n << ", " << channels << " channels";
                ASSERT_EQ(s->BandWidth(), fs / 2) << fs << " Hz, length " << n;
                ASSERT_DOUBLE_EQ(s->SamplingTime(), n / fs) << fs << " Hz, length " << n;
            }
        }
    }
}

TEST(SignalScales, ZeroSamplingFrequencyKeepsTheOtherScales) {
    auto s = MakeSignal();
    s->SetSamplingFrequency(1000);
    s->SetLength(1000);
    // Zero clears only the rate and the duration; step, resolution and bandwidth keep the values
    // they had at 1000 Hz.
    s->SetSamplingFrequency(0);
    EXPECT_EQ(s->SamplingFrequency(), 0);
    EXPECT_EQ(s->SamplingTime(), 0);
    EXPECT_DOUBLE_EQ(s->Dt(), 0.001);
    EXPECT_DOUBLE_EQ(s->HzRes(), 1);
    EXPECT_DOUBLE_EQ(s->BandWidth(), 500);

    // With a duration and no sampling frequency the duration follows the length.
    s->SetSamplingTime(2);
    s->SetSamplingFrequency(0);
    s->SetSamplingTime(2);
    // Without a rate the duration scales with the length: 2 s at 1000 values becomes 2 * 500 /
    // 1000 = 1 s.
    s->SetLength(500);
    EXPECT_DOUBLE_EQ(s->SamplingTime(), 1);
}

TEST(SignalScales, TakesTheInputsParameters) {
    auto src = MakeSignal();
    auto dst = MakeSignal();
    src->SetSamplingFrequency(48000);
    src->SetChannelCount(2);
    src->SetBandWidthL(10);
    // Without this flag the update leaves the input's parameters alone. A new stage has a rate of
    // 1, so the 48000 below can only come from src.
    dst->SetUsesInputs(true);
    dst->SetInput(src.get());
    dst->Update();
    EXPECT_EQ(dst->GetChannelCount(), 2);
    EXPECT_DOUBLE_EQ(dst->SamplingFrequency(), 48000);
    EXPECT_DOUBLE_EQ(dst->BandWidthL(), 10);

    // A stage of another kind is no signal input: its parameters are not taken.
    std::unique_ptr<TSpectrum> spectrum(new TSpectrum(nullptr)), spectrum2(new TSpectrum(nullptr));
    dst->SetInput(spectrum.get());
    // GetInput() answers the connected stage whatever its class, while Input() answers it only if
    // it is of the kind this stage reads, and null otherwise.
    EXPECT_EQ(dst->GetInput(), spectrum.get());
    EXPECT_EQ(dst->Input(), nullptr);
    // The new rate differs from the 48000 taken earlier, so the check after the update shows that
    // nothing overwrote it.
    dst->SetSamplingFrequency(8000);
    dst->Update();
    EXPECT_DOUBLE_EQ(dst->SamplingFrequency(), 8000);
    // A spectrum reads a time signal, so its Input() accepts src but is null for another spectrum.
    spectrum->SetInput(src.get());
    EXPECT_EQ(spectrum->Input(), src.get());
    spectrum2->SetInput(spectrum.get());
    EXPECT_EQ(spectrum2->Input(), nullptr);
}

TEST(SignalMeasures, MinMaxPeakCrest) {
    auto s = MakeSignal();
    s->Data().SetIt(false, {1, -3, 2, 0});
    s->MinMax();
    EXPECT_DOUBLE_EQ(s->MaxAmplt(), 2);
    EXPECT_DOUBLE_EQ(s->MinAmplt(), -3);
    // The peak is the largest distance from the mean: the values sum to 0, and -3 lies furthest
    // away.
    EXPECT_DOUBLE_EQ(s->Peak(), 3);  // mean 0
    // Magnitudes 1 3 2 0: mean 1.5, sample deviation sqrt(5/3).
    EXPECT_NEAR(s->Crest(), 4.5 / std::sqrt(5.0 / 3), 1e-5);
}

// ----- marks -----

const unsigned char ThreeMarks[128] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x40,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x59, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x3f,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xe0, 0x3f, 0x7b, 0x14, 0xae, 0x47, 0xe1, 0x7a, 0x84, 0x3f,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x69, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xe0, 0x3f,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0xbf, 0x7b, 0x14, 0xae, 0x47, 0xe1, 0x7a, 0x94, 0x3f,
    0x00, 0x00, 0x00, 0x00, 0x00, 0xc0, 0x72, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xd0, 0x3f,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0xb8, 0x1e, 0x85, 0xeb, 0x51, 0xb8, 0x9e, 0x3f,
};

// The fields are frequency, amplitude, phase and time. Frequency rises, amplitude falls and phase
// does neither, so a sort by the wrong field shows. The values must stay in step with ThreeMarks
// and with the text and stream tests that use them.
void FillThree(TMarkList& m) {
    m.Add(TMarkRecordDouble{100, 1, 0.5, 0.01});
    m.Add(TMarkRecordDouble{200, 0.5, -1, 0.02});
    m.Add(TMarkRecordDouble{300, 0.25, 2, 0.03});
}

TEST(Marks, ThreeMarksAreTheGoldenBytesAndLoadBack) {
    TMarkList m;
    FillThree(m);
    TMemoryStream out;
    m.SaveToStream(out);
    ASSERT_EQ(out.Size(), 128);
    EXPECT_EQ(std::memcmp(out.Memory(), ThreeMarks, 128), 0);

    TMemoryStream in(std::vector<uint8_t>(ThreeMarks, ThreeMarks + 128));
    TMarkList back;
    // A mark already in the list shows that loading replaces the content; if it appended, the
    // count would be 4.
    back.Add();
    back.LoadFromStream(in);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Values(1).Freq, 200);
    EXPECT_EQ(back.Values(1).Phase, -1);
    EXPECT_EQ(back.Values(2).Time, 0.03);
}

TEST(Marks, BadCountsAreReadErrorsOrTheEmptyList) {
    struct {
        const char* Name;
        double Count;
        const char* Message;  // null: an empty list loads
    } cases[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN(), "Invalid mark count"},
        {"huge", 1e300, "Stream read error"},
        {"more than the bytes", 4, "Stream read error"},
        {"negative", -5, nullptr},
        {"zero", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> bytes(ThreeMarks, ThreeMarks + 128);
        // The count is stored as a double at byte 24, so only it changes and the bytes of the
        // three marks stay valid.
        std::memcpy(&bytes[24], &c.Count, sizeof(double));
        TMemoryStream in(bytes);
        TMarkList m;
        // The list starts with one mark, so the final count of 0 proves that it was emptied.
        m.Add();
        if (c.Message) {
            try {
                m.LoadFromStream(in);
                ADD_FAILURE() << "loaded";
            } catch (const EReadError& e) {
                EXPECT_EQ(e.Message(), c.Message);
            }
        } else {
            m.LoadFromStream(in);
        }
        // This holds after a failed load too: with a count of 4, three marks are present in the
        // stream, but none of them may remain in the list.
        EXPECT_EQ(m.Count(), 0);
    }
}

TEST(Marks, CountAndSort) {
    // Sort() uses the key given here, in ascending order, so 0.25 comes first; SortPhase() orders
    // by phase whatever that key is.
    TMarkList m(srtAmplt);
    FillThree(m);
    m.Sort();
    EXPECT_EQ(m.Values(0).Amplt, 0.25);
    m.SortPhase();
    EXPECT_EQ(m.Values(0).Phase, -1);
    // Growing from 3 to 5 adds marks filled with zeros.
    m.SetCount(5);
    EXPECT_EQ(m.Values(4).Freq, 0);
    m.SetCount(1);
    EXPECT_EQ(m.Count(), 1);
}

// ----- text -----

TEST(SignalText, OneLinePerSampleAndOneForTheTitles) {
    auto s = MakeSignal();
    s->SetSamplingFrequency(10);
    s->Data().SetIt(false, {1, 2.5, -3});
    TStringList plain;
    s->ValuesToStrings(plain, "0.0", "0.00", "", "");
    ASSERT_EQ(plain.Count(), 3);
    EXPECT_EQ(plain.Strings(1), std::string("0.1") + std::string(22, ' ') + "2.50");
    TStringList titled;
    s->ValuesToStrings(titled, "", "", "Time [s]", "Amplitude");
    // Titles add a line of their own at the top; with both titles empty, as above, there are only
    // the three samples.
    ASSERT_EQ(titled.Count(), 4);
    EXPECT_EQ(titled.Strings(0), "Time [s]" + std::string(17, ' ') + "Amplitude");

    FillThree(s->Marks());
    TStringList marks;
    s->MarksToStrings(marks, "0.00", "0.000", "", "");
    ASSERT_EQ(marks.Count(), 3);
    EXPECT_EQ(marks.Strings(2), std::string("0.03") + std::string(21, ' ') + "0.250");
}

// ----- component stream -----

TEST(SignalStream, SamplesAndMarksRoundTripTheTemplateCarriesNeither) {
    PipelineStartup();
    auto s = MakeSignal();
    s->SetSamplingFrequency(8000);
    s->Data().SetIt(false, {1, 2, 3, 4, 5});
    s->SetChannelCount(1);
    FillThree(s->Marks());
    TMemoryStream stream;
    s->SaveToStream(stream);
    // Saving leaves the position at the end, so it must be rewound before reading.
    stream.SetPosition(0);
    auto back = MakeSignal();
    back->LoadFromStream(stream);
    EXPECT_EQ(back->Length(), 5);
    EXPECT_EQ(back->Values(4), 5);
    EXPECT_DOUBLE_EQ(back->SamplingFrequency(), 8000);
    EXPECT_EQ(back->Marks().Count(), 3);
    EXPECT_EQ(back->Marks().Values(2).Freq, 300);

    TMemoryStream tmpl;
    s->SaveTemplateToStream(tmpl);
    tmpl.SetPosition(0);
    auto fresh = MakeSignal();
    fresh->LoadFromStream(tmpl);
    EXPECT_EQ(fresh->Marks().Count(), 0);
    // The length of 5 must come from the stream, as a new stage has 128.
    EXPECT_EQ(fresh->Length(), 5);  // a setting; the samples themselves are not stored
    // Searches the raw bytes for a property name, which shows whether the property was written at
    // all, not just whether loading ignored it.
    auto holds = [](const TMemoryStream& m, const std::string& text) {
        return std::search(m.Bytes().begin(), m.Bytes().end(), text.begin(), text.end()) != m.Bytes().end();
    };
    // These two checks give the next two their meaning: a misspelt name would be absent from the
    // template as well and go unnoticed.
    EXPECT_TRUE(holds(stream, "Data.DataValues"));
    EXPECT_TRUE(holds(stream, "SignalBinaryData"));
    EXPECT_FALSE(holds(tmpl, "Data.DataValues"));
    EXPECT_FALSE(holds(tmpl, "SignalBinaryData"));
}

}  // namespace

}  // namespace test_signal
}  // namespace
