// Damaged copies of the golden component streams: every one ends in a clear exception
// or loads, never crashes, hangs or allocates without bound, and a failed load leaves
// the component as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "component_test_classes.h"
#include "numeric/core/errors.h"

namespace {
namespace test_stream_damage {

namespace {

class StreamDamage : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestClasses();
        Target = new TTestComponent(Owner.get());
        Target->SetName("Target");
        auto* peer = new TTestComponent(Owner.get());
        peer->SetName("Peer");
        Target->SetEverything(peer);
        Target->SetGain(-7);
        Before = Save();
    }
    std::vector<uint8_t> Save() {
        TMemoryStream s;
        Target->SaveToStream(s);
        return s.Bytes();
    }
    // Loads Bytes; a failure must be one of the expected kinds and leave Target unchanged.
    void Try(const std::vector<uint8_t>& Bytes, const std::string& What) {
        TMemoryStream in(Bytes);
        try {
            Target->LoadFromStream(in);
        } catch (const Exception& e) {
            const bool expected = dynamic_cast<const EReadError*>(&e) != nullptr ||
                                  std::string_view(e.Message()).starts_with("Data format type missmatch: ") ||
                                  dynamic_cast<const EKorvaneException*>(&e) != nullptr;  // the vector's own checks
            EXPECT_TRUE(expected) << What << ": " << e.Message();
            const std::vector<uint8_t> after = Save();
            EXPECT_EQ(after, Before) << What << ": the component changed";
            ++Failures;
            return;
        }
        ++Loads;
        // A load that succeeded is taken back for the next case.
        TMemoryStream back(Before);
        Target->LoadFromStream(back);
    }
    void Damage(const std::vector<uint8_t>& Good) {
        for (size_t n = 0; n < Good.size(); ++n)
            Try(std::vector<uint8_t>(Good.begin(), Good.begin() + static_cast<long>(n)), "truncated to " + std::to_string(n));
        for (size_t i = 0; i < Good.size(); ++i)
            for (int bit = 0; bit < 8; ++bit) {
                std::vector<uint8_t> bytes = Good;
                bytes[i] ^= static_cast<uint8_t>(1u << bit);
                Try(bytes, "bit " + std::to_string(bit) + " of byte " + std::to_string(i));
            }
        for (size_t i = 0; i + 4 <= Good.size(); ++i) {
            std::vector<uint8_t> bytes = Good;
            const uint8_t big[4] = {0xF0, 0xFF, 0xFF, 0x7F};
            std::copy(big, big + 4, bytes.begin() + static_cast<long>(i));
            Try(bytes, "length inflated at " + std::to_string(i));
        }
    }

    std::unique_ptr<TComponent> Owner = std::make_unique<TComponent>(nullptr);
    TTestComponent* Target = nullptr;
    std::vector<uint8_t> Before;
    int Failures = 0, Loads = 0;
};

TEST_F(StreamDamage, FullStreams) {
    Damage(GoldenBytes(sizeof(TSample) == 8 ? "component_full_d" : "component_full_s"));
    EXPECT_GT(Failures, 0);
}

TEST_F(StreamDamage, TemplateAndLegacyStreams) {
    Damage(GoldenBytes("component_template"));
    Damage(GoldenBytes("component_legacy_tags"));
    EXPECT_GT(Failures, 0);
}

TEST_F(StreamDamage, ACollectionWhoseItemsNeverEndIsRefused) {
    std::vector<uint8_t> bytes = GoldenBytes("component_defaults_template");
    bytes.resize(bytes.size() - 2 - (1 + 13 + 1 + 4));
    const std::string name = "Items";
    bytes.push_back(static_cast<uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(14);  // vaCollection
    for (int i = 0; i < 100000; ++i) bytes.push_back(1);  // vaList without end
    Try(bytes, "endless list starts");
    EXPECT_EQ(Failures, 1);
}

}  // namespace

}  // namespace test_stream_damage
}  // namespace
