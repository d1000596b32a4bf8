// The stream form of the decimator and the rate converter with settings away from their
// defaults: the bytes written equal the golden bytes that
// tools/dsp/multirate/multirate_stream_reference.py laid out with struct, and loading the golden
// bytes gives the settings back.
#include <fstream>
#include <sstream>

#include "dsp/multirate/multirate.h"
#include "dsp/multirate/rate_converter.h"
#include "platform/streams.h"
#include "tests/dsp/multirate/multirate_test_support.h"
#include "tests/support/sample_format_golden.h"
#include "tests/support/test_data.h"

namespace {
namespace test_stream_golden {

// Checks the stream format in both directions. Each test sets up a component, compares its saved
// bytes with a golden row picked by component name and sample-type suffix, then loads that row
// into a fresh component and compares the settings. Rows are whitespace-separated kind, name and
// hex. A missing row or file records a failure and yields an empty vector, so the test still runs
// on.
std::vector<uint8_t> Golden(const std::string& Name) {
    std::ifstream in(TestDataPath("dsp/multirate/multirate_stream.txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name, hex;
        words >> kind >> name >> hex;
        if (kind == "bytes" && name == Name) return golden::FromHex(hex);
    }
    ADD_FAILURE() << "no golden bytes " << Name;
    return {};
}

std::vector<uint8_t> Saved(TRixComponent& C) {
    TMemoryStream s;
    C.SaveToStream(s);
    return s.Bytes();
}

void Load(TRixComponent& C, const std::vector<uint8_t>& Bytes) {
    TMemoryStream s(Bytes);
    C.LoadFromStream(s);
}

// Picks the row for the sample type: an 8-byte TSample gives "decimator_d", any other size
// "decimator_s".
std::string Build() { return sizeof(TSample) == 8 ? "d" : "s"; }

TEST(MultiRateStream, DecimatorWritesTheGoldenBytesAndLoadsThemBack) {
    MultiRateStartup();
    TSignalDecimator d(nullptr);
    d.SetFactor(32);
    d.SetEnvelopeFactor(4);
    d.SetRipple(0.002);
    d.SetTransBW(0.25);
    d.SetScaleFactor(3);
    d.SetAudioSignal(true);
    d.SetHalfBand(true);
    d.SetLength(0);
    const std::vector<uint8_t> golden = Golden("decimator_" + Build());
    EXPECT_EQ(Saved(d), golden);

    TSignalDecimator back(nullptr);
    // Loads the golden bytes rather than d's output, so a matching mistake in saving and loading
    // can't cancel out.
    Load(back, golden);
    EXPECT_EQ(back.Factor(), 32);
    EXPECT_EQ(back.EnvelopeFactor(), 4);
    // Exact comparison: the setting must come through the stream without rounding.
    EXPECT_EQ(back.Ripple(), 0.002);
    EXPECT_EQ(back.TransBW(), 0.25);
    EXPECT_EQ(back.ScaleFactor(), 3);
    EXPECT_TRUE(back.AudioSignal());
    EXPECT_TRUE(back.HalfBand());
    // d never sets this or ExternalTaps, so loading must leave both false.
    EXPECT_FALSE(back.LastStageFilterOnly());
    EXPECT_FALSE(back.ExternalTaps());
    // Saving again also covers streamed state that no getter above reads.
    EXPECT_EQ(Saved(back), golden);
}

TEST(MultiRateStream, RateConverterWritesTheGoldenBytesAndLoadsThemBack) {
    MultiRateStartup();
    TSignalRateConverter c(nullptr);
    c.SetFactor(0.75);
    c.SetRipple(0.001);
    c.SetTransBW(0.2);
    c.SetScaleFactor(2);
    c.SetAudioSignal(false);
    c.SetLength(0);
    const std::vector<uint8_t> golden = Golden("rate_converter_" + Build());
    EXPECT_EQ(Saved(c), golden);

    TSignalRateConverter back(nullptr);
    Load(back, golden);
    EXPECT_EQ(back.Factor(), 0.75);
    EXPECT_EQ(back.Ripple(), 0.001);
    EXPECT_EQ(back.TransBW(), 0.2);
    EXPECT_EQ(back.ScaleFactor(), 2);
    EXPECT_FALSE(back.AudioSignal());
    // Byte equality after the reload shows that loading loses nothing that saving writes.
    EXPECT_EQ(Saved(back), golden);
}

}  // namespace test_stream_golden
}  // namespace
