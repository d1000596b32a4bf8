// Every registered component, as made and reset (every load ends in Reset): what it
// saves loads into a fresh object that saves the same bytes, and a stream it refuses
// leaves it saving the same bytes too.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dsp/analysers/analysers_startup.h"
#include "dsp/components/rix_component.h"
#include "dsp/processing_lists/processing_startup.h"
#include "dsp/reports/reports_startup.h"
#include "platform/class_registry.h"
#include "platform/streams.h"
#include "tests/support/limited_stream_load.h"

namespace {
namespace test_stream_round_trip {

namespace {

std::vector<uint8_t> Saved(TRixComponent& C) {
    TMemoryStream s;
    C.SaveToStream(s);
    return s.Bytes();
}

// The registered component classes of this library that stream themselves.
std::vector<const TRegisteredClass*> StreamingComponents() {
    ProcessingStartup();
    AnalysersStartup();
    ReportsStartup();
    std::vector<const TRegisteredClass*> found;
    for (const TRegisteredClass* c : RegisteredClasses()) {
        if (!c->Create) continue;
        std::unique_ptr<TComponent> probe(c->Create(nullptr));
        if (dynamic_cast<TRixComponent*>(probe.get())) found.push_back(c);
    }
    return found;
}

// Where two saved streams first differ, for the failure message.
std::string Difference(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
    size_t i = 0;
    while (i < A.size() && i < B.size() && A[i] == B[i]) ++i;
    if (i == A.size() && i == B.size()) return "equal";
    return "sizes " + std::to_string(A.size()) + " and " + std::to_string(B.size()) + ", first difference at byte " +
           std::to_string(i) + " after \"" + std::string(A.begin() + static_cast<long>(i > 24 ? i - 24 : 0), A.begin() + static_cast<long>(i)) + "\"";
}

std::unique_ptr<TRixComponent> Make(const TRegisteredClass& C) {
    return std::unique_ptr<TRixComponent>(dynamic_cast<TRixComponent*>(C.Create(nullptr)));
}

// A number whose new objects hold a value below its setter's range (HilbertTransBW's 0)
// loads as that value from a stream that leaves it out: the reset before the body puts it
// back.
TEST(EveryComponent, FreshObjectsRoundTripByteForByte) {
    const auto classes = StreamingComponents();
    ASSERT_FALSE(classes.empty());
    for (const TRegisteredClass* c : classes) {
        auto a = Make(*c);
        a->Reset();
        const std::vector<uint8_t> first = Saved(*a);
        auto b = Make(*c);
        TMemoryStream in(first);
        b->LoadFromStream(in);
        const std::vector<uint8_t> second = Saved(*b);
        EXPECT_TRUE(second == first) << c->Name() << ": " << Difference(first, second);
    }
}

TEST(EveryComponent, ARefusedStreamLeavesTheObjectAsItWas) {
    for (const TRegisteredClass* c : StreamingComponents()) {
        auto a = Make(*c);
        const std::vector<uint8_t> before = Saved(*a);
        // Cut inside the body: the class name matches, the properties end early.
        const std::vector<uint8_t> cut(before.begin(), before.begin() + static_cast<long>(before.size() * 2 / 3));
        TMemoryStream in(cut);
        EXPECT_ANY_THROW(a->LoadFromStream(in)) << c->Name();
        const std::vector<uint8_t> after = Saved(*a);
        EXPECT_TRUE(after == before) << c->Name() << ": " << Difference(before, after);
    }
}

// Stream numbers that the processing components' setters limit load limited, as the
// setters make them.
TEST(EveryComponent, LimitedNumbersLoadAsTheirSettersMake) {
    ProcessingStartup();
    constexpr auto I = TPropKind::pkInteger;
    constexpr auto D = TPropKind::pkDouble;
    const double eps52 = std::ldexp(1.0, -52);
    const struct {
        const char* Class;
        const char* Path;
        TPropKind Kind;
        double Stored, Loaded;
    } cases[] = {
        {"TSignalFilter", "FirLength", I, 0, 1},
        {"TSignalFilter", "FirLength", I, 20000, 10000},
        {"TSignalFilter", "UpSample", I, 0, 1},
        {"TSignalFilter", "DownSample", I, -3, 1},
        {"TSignalFilter", "UpDelay", I, 5, 0},  // limited to UpSample - 1
        {"TSignalFilter", "Order", I, 99, 50},
        {"TSignalDecimator", "Factor", I, 5, 8},
        {"TSignalDecimator", "Factor", I, 0, 1},
        {"TSignalDecimator", "TransBW", D, 0, eps52},
        {"TSignalDecimator", "TransBW", D, 3, 1},
        {"TSignalDecimator", "EnvelopeFactor", I, 3, 4},
        {"TSignalDecimator", "EnvelopeFactor", I, -1, 0},
        {"TSignalInterpolator", "Factor", I, 3, 4},
        {"TSignalInterpolator", "TransBW", D, -1, eps52},
        {"TSignalRateConverter", "TransBW", D, 0, eps52},
        {"TSignalRateConverter", "Ripple", D, 1, 0.1},
        {"TSignalRateConverter", "Factor", D, 0, 1},
        {"TBandlimitedInterpolator", "ResampleFactor", D, 0, eps52},
        {"TBandlimitedInterpolator", "Ripple", D, 0.05, 0.001},
        {"TSignalModulator", "Factor", D, 0.5, 1},
        // A Factor lowered after the carrier leaves it: a stream loads it as it holds it,
        // within the largest Factor's half.
        {"TSignalModulator", "CarrierFrequency", D, 3, 3},
        {"TSignalModulator", "CarrierFrequency", D, 1 << 20, 1 << 19},
        {"TSignalEnvelopeDetector", "HilbertTransBW", D, 0.7, 0.4999999999999778},
        {"TSignalEnvelopeDetector", "HilbertTransBW", D, 0, 2.220446049250313e-14},
        {"TSignalVariableRateConverter", "MaxFactor", D, 3, 4},
        {"TSignalVariableRateConverter", "MinFactor", D, 0.3, 0.25},
        {"TSignalBuffer", "StrideLength", I, -5, -1},
        {"TSignalBuffer", "BufferSizeLimit", I, -1, 0},
        {"TSignalBuffer", "BufferSizeLimit", I, 1 << 30, 268435455},
        {"TSignalIncBuffer", "Factor", I, 0, 1},
        {"TSignalDecBuffer", "Factor", I, -2, 1},
        {"TSignalStoreBuffer", "InitialBufferSize", I, -1, 0},
        {"TSignalStoreBuffer", "IncrementStep", D, 200, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stream_fields::LoadedNumber(c.Class, c.Path, c.Kind, c.Stored), c.Loaded)
            << c.Class << "." << c.Path << " = " << c.Stored;
}

}  // namespace

}  // namespace test_stream_round_trip
}  // namespace
