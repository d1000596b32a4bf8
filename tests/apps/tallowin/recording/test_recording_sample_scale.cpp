// A capture from the paced test device recorded in 16 bits or in floats: the device's full
// scale (32767 for 16-bit codes, 1.0 for floats) maps onto the recorded precision's largest
// value, so 16-bit codes recorded in 16 bits, and floats code / 32767 recorded in 16 bits,
// come back code for code, and 16-bit codes recorded in floats are code / 32767.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "apps/tallowin/audio/signal_core_audio_in.h"
#include "platform/string_list.h"
#include "signalio/writer/signal_write.h"
#include "tests/apps/tallowin/recording/recording_file_support.h"
#include "tests/signalio/audio/audio_test_support.h"

namespace {
namespace test_recording_sample_scale {

using audio_test::WaitUntil;

constexpr int kCodes = 65536;

TEST(RecordingSampleScale, EverySixteenBitValueSurvives) {
    struct TCase {
        TCoreAudioPrecision Device;
        TPrecision Recorded;
    };
    for (const TCase& k : {TCase{asp16, prSmallInt}, TCase{asp32f, prSmallInt}, TCase{asp16, prSingle},
                           TCase{asp32f, prSingle}}) {
        SCOPED_TRACE(CoreAudioPrecisionToText(k.Device) + " recorded in " + std::to_string(int(k.Recorded)));
        // Every code once, as the device delivers it.
        std::vector<TSample> sent(kCodes);
        for (int i = 0; i < kCodes; ++i) sent[size_t(i)] = TSample(k.Device == asp16 ? i - 32768 : (i - 32768) / 32767.0);
        std::vector<uint8_t> bytes(size_t(kCodes) * size_t(CoreAudioPrecisionInfo(k.Device).ContainerBits / 8));
        SamplesToPacket(sent.data(), k.Device, bytes.data(), kCodes);
        audio_test::WriteBytes(audio_test::CaptureFixture(), bytes);

        QTemporaryDir dir;
        const std::string name = dir.path().toStdString() + "/codes.wav";
        TSignalWrite writer(nullptr);
        writer.SetFileName(name);
        writer.SetChannelCount(1);
        writer.SetSamplingFrequency(192000);
        writer.SetPrecision(k.Recorded);
        writer.SetRounding(rnRound);
        writer.Data().Size(0, false);
        writer.SaveFile();

        TSignalCoreAudioIn in(nullptr);
        TStringList names;
        in.GetDeviceList(names);
        in.SetDeviceIndex(names.IndexOf("paced"));
        in.SetChannelCount(1);
        in.SetSamplingFrequency(192000);
        in.SetSamplingFrequencyHW(192000);
        in.SetPrecisionHw(k.Device);
        in.SetPrecision(k.Recorded);
        in.SetInputDataLength(8192);
        int64_t written = 0;
        in.SetOnInputBufferReady([&](TObject*) {
            const TVec& block = in.Items(0)->Data();
            writer.Data().Size(block.Length(), false);
            std::memcpy(writer.Data().Values(), block.Values(), size_t(block.Length()) * sizeof(TSample));
            writer.SaveBlock();
            written += block.Length();
        });
        in.Start();
        const bool all = WaitUntil([&] { return written >= kCodes; });
        in.Stop();
        writer.CloseFile();
        ASSERT_TRUE(all) << written;

        const std::vector<uint8_t> data = WavDataBytes(name);
        const size_t bytesPerValue = k.Recorded == prSmallInt ? 2 : 4;
        ASSERT_GE(data.size(), size_t(kCodes) * bytesPerValue);
        int wrong = 0, first = -1;
        for (int i = 0; i < kCodes; ++i) {
            const int code = i - 32768;
            bool same;
            if (k.Recorded == prSmallInt) {
                int16_t v;
                std::memcpy(&v, &data[size_t(i) * 2], 2);
                same = v == code;
            } else {
                float v;
                std::memcpy(&v, &data[size_t(i) * 4], 4);
                // Floats sent are stored as they came; codes times the single-precision
                // factor 1 / 32767 lie within a rounding step of code / 32767.
                const double want = code / 32767.0;
                same = k.Device == asp32f ? v == float(want) : std::fabs(v - want) <= 0x1p-23 * std::fabs(want);
            }
            if (!same && wrong++ == 0) first = code;
        }
        EXPECT_EQ(wrong, 0) << "first wrong code " << first;
    }
}

}  // namespace test_recording_sample_scale
}  // namespace
