// The signal generator display: playback to the test "default" device (the played frames
// against the generators' own blocks, the tones' amplitudes and, through the rate
// converter, their frequency), its channel bank and boxes, and its stored block.
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/brevant/app_state.h"
#include "apps/brevant/signal_generator_unit_form.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/processing_lists/processing_lists.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "signalio/audio/signal_out.h"
#include "tests/apps/brevant/brevant_test_support.h"
#include "tests/signalio/processors/generator_test_support.h"
#include "tests/visual/controls/picture_support.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/editors/signal_dialogs.h"
#include "visual/series/analysis_chart.h"

namespace {
namespace test_signal_generator_unit_form {

std::string DefaultOutput() { return std::string(WAVEMIRE_ALSA_DIR) + "/default.raw"; }

// Gives G a sound of one sine, named after its frequency.
void SetSound(TSignalGenerator& G, double Frequency, double Amplitude) {
    G.Sounds().AddTemplate("Sine " + std::to_string(int(Frequency)));
    G.Sounds().Template().Add(processor_test::SineLine(Frequency, 0, Amplitude));
    // As the editor leaves it: the new lines are prepared at the next block.
    G.Reset();
}

// The stereo S16_LE frames of the device's file, channel by channel.
std::vector<std::vector<int16_t>> ReadFrames(int Channels) {
    std::ifstream f(DefaultOutput(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t frames = bytes.size() / (2 * size_t(Channels));
    std::vector<std::vector<int16_t>> out(size_t(Channels), std::vector<int16_t>(frames, 0));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < Channels; ++c) std::memcpy(&out[size_t(c)][i], &bytes[(i * Channels + c) * 2], 2);
    return out;
}

// The amplitude of the tone of Frequency in N samples of X from First on (Goertzel).
double ToneAmplitude(const std::vector<int16_t>& X, size_t First, size_t N, double Frequency, double Fs) {
    const double w = 2 * M_PI * Frequency / Fs;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < N; ++i) {
        const double s0 = X[First + i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double re = s1 - s2 * std::cos(w), im = s2 * std::sin(w);
    return 2 * std::hypot(re, im) / double(N);
}

struct TFormRig {
    TPromptsScope Prompts;
    TLedrovaAppState State;
    std::unique_ptr<TSignalGeneratorUnitForm> Form = std::make_unique<TSignalGeneratorUnitForm>(State);

    TFormRig() { Form->SwitchDisplay(nullptr, &State.Slots()); }
    TSignalGeneratorUnitForm& F() { return *Form; }
    QTreeWidgetItem* Row(int N) { return F().ChannelList()->topLevelItem(N); }
    int Rows() { return F().ChannelList()->topLevelItemCount(); }
    // Plays until the device's file holds Frames frames of every played channel.
    void Play(size_t Frames) {
        std::filesystem::remove(DefaultOutput());
        F().StartPlayback();
        ASSERT_TRUE(F().Playing());
        const size_t bytes = Frames * 2 * F().PlayChList().size();
        // The file is looked at after every pass of the event loop, so that playback stops
        // soon after it is long enough.
        QElapsedTimer clock;
        clock.start();
        std::error_code e;
        while (!(std::filesystem::file_size(DefaultOutput(), e) >= bytes && !e) && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        F().StopPlayback();
        ASSERT_FALSE(e);
        ASSERT_GE(std::filesystem::file_size(DefaultOutput()), bytes);
    }
};

// The two tones of the first journey: 1 kHz at 10000 and 2 kHz at 5000.
void TwoTones(TSignalGeneratorUnitForm& Form) {
    SetSound(*Form.SignalGenerators().Items(0), 1000, 10000);
    SetSound(*Form.SignalGenerators().Items(1), 2000, 5000);
}

TEST(GeneratorDisplay, PlaysTheGeneratorsBlocksInStep) {
    TFormRig rig;
    ASSERT_EQ(rig.State.PlaybackFrequency(), 44100);
    EXPECT_EQ(rig.F().FsBox()->currentText(), "44100");
    TwoTones(rig.F());
    rig.Play(44100 + 8192);
    EXPECT_FALSE(rig.F().Playing());
    const auto frames = ReadFrames(2);
    ASSERT_GE(frames[0].size(), size_t(44100));

    // Each channel holds its generator's blocks in order, cut towards zero to 16 bits.
    const double amplitudes[] = {10000, 5000};
    const double frequencies[] = {1000, 2000};
    for (int c = 0; c < 2; ++c) {
        TSignalGenerator reference(nullptr);
        reference.SetSamplingFrequency(44100);
        reference.SetLength(4096);
        SetSound(reference, frequencies[c], amplitudes[c]);
        const std::vector<int16_t>& played = frames[size_t(c)];
        for (size_t at = 0; at < played.size();) {
            reference.Pull();
            for (int i = 0; i < 4096 && at < played.size(); ++i, ++at)
                ASSERT_EQ(played[at], int16_t(std::trunc(reference.Data().Values()[i])))
                    << "channel " << c << " frame " << at;
        }
        EXPECT_NEAR(ToneAmplitude(played, 0, 44100, frequencies[c], 44100), amplitudes[c], 1) << "channel " << c;
    }
}

TEST(GeneratorDisplay, ConvertsALowerRateToThePlaybackRate) {
    TFormRig rig;
    TwoTones(rig.F());
    rig.F().FsBox()->setCurrentText("11025");
    rig.Play(44100 + 65536);
    ASSERT_EQ(rig.F().SignalRateConverterList().Count(), 2);
    const double delay = rig.F().SignalRateConverterList().Items(0)->FilterDelay();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(rig.F().SignalRateConverterList().Items(i)->Factor(), 4);
    const auto frames = ReadFrames(2);
    const size_t first = size_t(std::ceil(delay)) + 64;
    ASSERT_GE(frames[0].size(), first + 44100);
    // One second after the converter's delay: the whole tone lies in its own FFT bin.
    const double peak = ToneAmplitude(frames[0], first, 44100, 1000, 44100);
    EXPECT_NEAR(peak, 10000, 10000 * 1e-3);
    for (double neighbour : {999.0, 1001.0, 2000.0})
        EXPECT_LT(ToneAmplitude(frames[0], first, 44100, neighbour, 44100), 10000 * 1e-3) << neighbour;
    // And no other bin holds more than a trace: the second's power is that of the tone.
    double power = 0;
    for (size_t i = first; i < first + 44100; ++i) power += double(frames[0][i]) * frames[0][i] / 44100;
    EXPECT_NEAR(power, peak * peak / 2, peak * peak / 2 * 2e-3);
    EXPECT_NEAR(ToneAmplitude(frames[1], first, 44100, 2000, 44100), 5000, 5000 * 1e-3);
}

TEST(GeneratorDisplay, PlayedChannelsAndLocks) {
    TFormRig rig;
    rig.F().SetChannelCount(3);
    ASSERT_EQ(rig.Rows(), 3);
    // None checked: nothing starts.
    for (int n = 0; n < 3; ++n) rig.Row(n)->setCheckState(0, Qt::Unchecked);
    rig.F().StartPlayback();
    EXPECT_FALSE(rig.F().Playing());
    ASSERT_EQ(rig.Prompts->Messages.size(), size_t(1));
    EXPECT_EQ(rig.Prompts->Messages[0], "Channels to be played back have to be marked (visible)!");

    // Three checked: the first two play; while they do, the channel count and the sample
    // count are locked.
    for (int n = 0; n < 3; ++n) rig.Row(n)->setCheckState(0, Qt::Checked);
    rig.F().StartPlayback();
    ASSERT_TRUE(rig.F().Playing());
    EXPECT_EQ(rig.F().PlayChList(), (std::vector<int>{0, 1}));
    EXPECT_EQ(rig.F().SignalOut().GetChannelCount(), 2);
    EXPECT_FALSE(rig.F().ChannelsEdit()->isEnabled());
    EXPECT_FALSE(rig.F().SamplesBox()->isEnabled());
    rig.F().SetChannelCount(1);
    EXPECT_EQ(rig.F().ChannelCount(), 3);
    // "FS:" changes while playing reach the converters: 44100 / 11025.
    rig.F().FsBox()->setCurrentText("11025");
    EXPECT_EQ(rig.F().SignalRateConverterList().Items(0)->Factor(), 4);
    rig.F().StopPlayback();
    EXPECT_TRUE(rig.F().ChannelsEdit()->isEnabled());
    EXPECT_TRUE(rig.F().SamplesBox()->isEnabled());
    EXPECT_TRUE(rig.F().ChannelList()->isEnabled());
    // The charts and analysers read the generators again.
    EXPECT_EQ(rig.F().SignalChart().Signals().Items(1)->Input(), rig.F().SignalGenerators().Items(1));
    EXPECT_EQ(rig.F().SpectrumAnalyzerList().Items(1)->GetInput(), rig.F().SignalGenerators().Items(1));
}

TEST(GeneratorDisplay, ChannelCountRebuildsRowsAndSeries) {
    TFormRig rig;
    rig.F().SetChannelCount(4);
    auto seriesNamed = [&](const TChart& Chart, const std::string& Name) {
        for (int i = 0; i < Chart.SeriesCount(); ++i)
            if (Chart.Series(i)->Name() == Name) return Chart.Series(i);
        return static_cast<TChartSeries*>(nullptr);
    };
    ASSERT_EQ(rig.Rows(), 4);
    for (int n = 0; n < 4; ++n) {
        TChartSeries* spectrum = seriesNamed(rig.F().SpectrumChart(), "SpectrumChannel" + std::to_string(n));
        TChartSeries* signal = seriesNamed(rig.F().SignalChart(), "SignalChannel" + std::to_string(n));
        ASSERT_TRUE(spectrum && signal) << n;
        EXPECT_EQ(spectrum->Title(), "Channel " + std::to_string(n));
        EXPECT_EQ(signal->SeriesColor(), spectrum->SeriesColor()) << n;
        EXPECT_EQ(rig.Row(n)->text(0), QString::number(n));
    }
    // Something in channel 3 that a new channel must not inherit.
    rig.F().SignalGenerators().Items(3)->Data().SetVal(7);
    rig.F().SetChannelCount(2);
    EXPECT_EQ(rig.Rows(), 2);
    EXPECT_EQ(rig.F().SpectrumChart().SeriesCount(), 2);
    EXPECT_EQ(rig.F().SignalChart().SeriesCount(), 2);
    EXPECT_EQ(seriesNamed(rig.F().SpectrumChart(), "SpectrumChannel2"), nullptr);
    EXPECT_EQ(seriesNamed(rig.F().SignalChart(), "SignalChannel3"), nullptr);
    EXPECT_EQ(rig.F().SpectrumAnalyzerList().Count(), 2);

    rig.F().SetChannelCount(4);
    ASSERT_EQ(rig.Rows(), 4);
    for (int n = 2; n < 4; ++n) {
        EXPECT_EQ(rig.Row(n)->checkState(0), Qt::Checked);
        const TVec& d = rig.F().SignalGenerators().Items(n)->Data();
        for (int i = 0; i < d.Length(); ++i) ASSERT_EQ(d.Values()[i], 0) << n;
        EXPECT_EQ(rig.F().SignalGenerators().Items(n)->Length(), 4096);
        EXPECT_EQ(rig.F().SignalGenerators().Items(n)->SamplingFrequency(), 44100);
    }
    // Unchecking a row hides both its series.
    rig.Row(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(seriesNamed(rig.F().SpectrumChart(), "SpectrumChannel1")->Active());
    EXPECT_FALSE(seriesNamed(rig.F().SignalChart(), "SignalChannel1")->Active());
}

TEST(GeneratorDisplay, BoxesTakeOnlyUsableNumbers) {
    TFormRig rig;
    struct TCase {
        const char* Fs;
        const char* Samples;
        double WantFs;
        int WantLength;
    };
    const TCase cases[] = {
        {"8000", "1024", 8000, 1024}, {"abc", "x", 8000, 1024}, {"0", "0", 8000, 1024},
        {"-5", "-4", 8000, 1024},     {"inf", "1e9", 8000, 1024}, {"22050.5", "512", 22050.5, 512},
    };
    for (const TCase& c : cases) {
        rig.F().FsBox()->setCurrentText(c.Fs);
        rig.F().SamplesBox()->setCurrentText(c.Samples);
        for (int n = 0; n < 2; ++n) {
            EXPECT_EQ(rig.F().SignalGenerators().Items(n)->SamplingFrequency(), c.WantFs) << c.Fs;
            EXPECT_EQ(rig.F().SignalGenerators().Items(n)->Length(), c.WantLength) << c.Samples;
        }
    }
    // Typed and confirmed with Enter, a value is taken; the lists keep their own items.
    const int fsItems = rig.F().FsBox()->count(), samplesItems = rig.F().SamplesBox()->count();
    for (QComboBox* box : {rig.F().FsBox(), rig.F().SamplesBox()}) {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), box == rig.F().FsBox() ? "12000" : "1000");
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
    EXPECT_EQ(rig.F().FsBox()->count(), fsItems);
    EXPECT_EQ(rig.F().SamplesBox()->count(), samplesItems);
    EXPECT_EQ(fsItems, 13);
    EXPECT_EQ(samplesItems, 11);
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(rig.F().SignalGenerators().Items(n)->SamplingFrequency(), 12000);
        EXPECT_EQ(rig.F().SignalGenerators().Items(n)->Length(), 1000);
    }
    EXPECT_TRUE(rig.Prompts->Messages.empty());
}

std::vector<uint8_t> Saved(TSignalGeneratorUnitForm& Form) {
    TMemoryStream s;
    Form.SaveToStream(s);
    return s.Bytes();
}

// Where two byte strings first differ (the shorter one's size when one extends the other).
size_t FirstDifference(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
    return size_t(std::mismatch(A.begin(), A.begin() + std::min(A.size(), B.size()), B.begin()).first - A.begin());
}

TEST(GeneratorDisplay, StoredBlockRoundTripsAndRestoresTheBoxes) {
    std::vector<uint8_t> first;
    {
        TFormRig rig;
        rig.F().SetChannelCount(3);
        SetSound(*rig.F().SignalGenerators().Items(1), 440, 3);
        rig.F().SpectrumAnalyzerList().Items(2)->SetZeroPadding(4);
        // The box changes pull the analysers, which then hold what the settings give.
        rig.F().FsBox()->setCurrentText("8000");
        rig.F().SamplesBox()->setCurrentText("1024");
        first = Saved(rig.F());
        int32_t count;
        double fs;
        int32_t length;
        std::memcpy(&count, &first[0], 4);
        std::memcpy(&fs, &first[4], 8);
        std::memcpy(&length, &first[12], 4);
        EXPECT_EQ(count, 3);
        EXPECT_EQ(fs, 8000);
        EXPECT_EQ(length, 1024);
    }
    TFormRig fresh;
    TMemoryStream in(first);
    fresh.F().LoadFromStream(in);
    EXPECT_EQ(fresh.F().FsBox()->currentText(), "8000");
    EXPECT_EQ(fresh.F().SamplesBox()->currentText(), "1024");
    EXPECT_EQ(fresh.F().ChannelsEdit()->value(), 3);
    EXPECT_EQ(fresh.Rows(), 3);
    EXPECT_EQ(fresh.Row(1)->text(1), "Sine 440");
    EXPECT_EQ(fresh.F().SpectrumAnalyzerList().Items(2)->ZeroPadding(), 4);
    const std::vector<uint8_t> second = Saved(fresh.F());
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(FirstDifference(second, first), std::min(second.size(), first.size()));
}

TEST(GeneratorDisplay, BadStoredBlockIsAReadErrorAndChangesNothing) {
    TFormRig good;
    const std::vector<uint8_t> valid = Saved(good.F());
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct TCase {
        int32_t Count;
        double Fs;
        int32_t Length;
    };
    const TCase cases[] = {{0, 8000, 1024},  {17, 8000, 1024}, {-1, 8000, 1024}, {2, 0, 1024},   {2, -8000, 1024},
                           {2, nan, 1024},   {2, inf, 1024},   {2, 8000, 0},     {2, 8000, -16}, {2, 8000, INT32_MAX}};
    for (const TCase& c : cases) {
        std::vector<uint8_t> bytes = valid;
        std::memcpy(&bytes[0], &c.Count, 4);
        std::memcpy(&bytes[4], &c.Fs, 8);
        std::memcpy(&bytes[12], &c.Length, 4);
        TFormRig rig;
        TMemoryStream in(bytes);
        EXPECT_THROW(rig.F().LoadFromStream(in), EReadError) << c.Count << " " << c.Fs << " " << c.Length;
        EXPECT_EQ(rig.F().ChannelCount(), 2);
        EXPECT_EQ(rig.F().FsBox()->currentText(), "44100");
        EXPECT_EQ(Saved(rig.F()), valid);
    }
    // A cut template stream is refused as well, before the display changes.
    std::vector<uint8_t> cut(valid.begin(), valid.end() - 8);
    TMemoryStream in(cut);
    EXPECT_THROW(good.F().LoadFromStream(in), Exception);
    EXPECT_EQ(Saved(good.F()), valid);
}

TEST(GeneratorDisplay, PanelPicture) {
    TFormRig rig;
    TwoTones(rig.F());
    // A generator's own report of new settings, and the editor's, rename the channel's row.
    rig.F().SignalGenerators().Items(0)->ParamUpdate(nullptr);
    rig.F().GeneratorDialog().SetSourceListIndex(1);
    rig.F().GeneratorDialog().DoParameterUpdate(nullptr);
    EXPECT_EQ(rig.Row(0)->text(1), "Sine 1000");
    EXPECT_EQ(rig.Row(1)->text(1), "Sine 2000");
    QWidget window;
    window.setLayout(new QVBoxLayout);
    window.resize(1000, 640);
    rig.F().SwitchDisplay(&window, &rig.State.Slots());
    window.show();
    QTest::qWait(20);
    // The lower chart takes half the panel's height.
    EXPECT_EQ(rig.F().SignalChart().Widget()->parentWidget()->height(), rig.F().Panel()->height() / 2);
    // The boxes and their captions are as wide as their texts: "44100" and "Samples:" read whole.
    QList<QWidget*> boxes = {rig.F().ChannelsEdit(), rig.F().FsBox(), rig.F().SamplesBox()};
    for (QLabel* label : rig.F().Panel()->findChildren<QLabel*>())
        if (label->isVisible()) boxes.append(label);
    for (QWidget* w : boxes) {
        const auto* label = qobject_cast<QLabel*>(w);
        const std::string name =
            label ? label->text().toStdString() : w == rig.F().FsBox() ? "FS" : w == rig.F().SamplesBox() ? "Samples" : "Channels";
        EXPECT_GE(w->width(), w->sizeHint().width()) << name;
    }
    const QImage picture = Picture(window, "signal_generator_display");
    EXPECT_FALSE(picture.isNull());
}

}  // namespace test_signal_generator_unit_form
}  // namespace
