#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/class_registry.h"

namespace {
namespace test_class_registry {

std::vector<std::string> Names(const TClassCategory<std::string>& Category) { return Category.Values(); }

// One rule for every category: names fold ASCII letters only, the clash rule decides
// what a second registration does, and a category sees none of another's names.
TEST(ClassCategory, NamesFoldAsciiAndTheClashRuleDecides) {
    const TClassCategory<std::string> kept, replaced, other;
    EXPECT_EQ(*kept.Add("TAlpha", "first", TNameClash::Keep), "first");
    EXPECT_EQ(*kept.Add("TALPHA", "second", TNameClash::Keep), "first");
    EXPECT_EQ(*replaced.Add("TAlpha", "first", TNameClash::Replace), "first");
    EXPECT_EQ(*replaced.Add("talpha", "second", TNameClash::Replace), "second");
    struct TCase {
        const TClassCategory<std::string>* Category;
        std::string Name;
        const char* Want;  // null: not found
    };
    const TCase cases[] = {
        {&kept, "talpha", "first"},   {&kept, "TaLpHa", "first"},   {&replaced, "TALPHA", "second"},
        {&other, "TAlpha", nullptr},  {&kept, "TAlpha ", nullptr},  {&kept, "TAlph", nullptr},
    };
    for (const TCase& c : cases) {
        const auto found = c.Category->Find(c.Name);
        if (c.Want)
            EXPECT_EQ(found ? *found : "(none)", c.Want) << c.Name;
        else
            EXPECT_EQ(found, nullptr) << c.Name;
    }
    // Bytes outside ASCII compare as they are (0xC4 and 0xE4 are one letter in Latin-1).
    other.Add("\xC4x", "upper", TNameClash::Keep);
    EXPECT_EQ(other.Find("\xE4x"), nullptr);
    EXPECT_EQ(*other.Add("\xE4x", "lower", TNameClash::Keep), "lower");
    EXPECT_EQ(*other.Find("\xC4X"), "upper");
}

TEST(ClassCategory, ValuesFollowRegistrationAndAnswersOutliveTheirName) {
    const TClassCategory<std::string> c;
    for (const char* name : {"c", "a", "b"}) c.Add(name, name, TNameClash::Keep);
    EXPECT_EQ(Names(c), (std::vector<std::string>{"c", "a", "b"}));
    // A replaced entry keeps its place; one removed and registered again goes last.
    const auto held = c.Find("A");
    c.Add("A", "a2", TNameClash::Replace);
    EXPECT_EQ(Names(c), (std::vector<std::string>{"c", "a2", "b"}));
    EXPECT_TRUE(c.Remove("C"));
    EXPECT_FALSE(c.Remove("c"));
    EXPECT_EQ(c.Find("c"), nullptr);
    c.Add("c", "c2", TNameClash::Keep);
    EXPECT_EQ(Names(c), (std::vector<std::string>{"a2", "b", "c2"}));
    EXPECT_EQ(*held, "a");  // the answer still holds the entry it was given
    const auto firstLong = c.FindIf([](const std::string& v) { return v.size() == 2; });
    ASSERT_NE(firstLong, nullptr);
    EXPECT_EQ(*firstLong, "a2");
    EXPECT_EQ(c.FindIf([](const std::string& v) { return v.empty(); }), nullptr);
}

// An entry whose release calls into the registry: what a replacement or a removal drops
// (and what a kept name refuses) is released after the lock, never under it.
TEST(ClassCategory, ReleasingAnEntryMayCallTheRegistry) {
    struct TProbe {
        std::function<void()> OnRelease;
        ~TProbe() { OnRelease(); }
    };
    using TEntry = std::shared_ptr<TProbe>;
    static const TClassCategory<TEntry> c;
    int released = 0;
    auto make = [&released] {
        auto probe = std::make_shared<TProbe>();
        probe->OnRelease = [&released] {
            ++released;
            c.Find("x");
        };
        return probe;
    };
    c.Add("x", make(), TNameClash::Keep);
    c.Add("x", make(), TNameClash::Keep);
    EXPECT_EQ(released, 1);
    c.Add("X", make(), TNameClash::Replace);
    EXPECT_EQ(released, 2);
    EXPECT_TRUE(c.Remove("x"));
    EXPECT_EQ(released, 3);
}

// Threads registering, replacing and looking up at once: every answer is a whole entry
// of the name asked for, and nothing registered is lost.
TEST(ClassCategory, ThreadsRegisterAndLookUpAtOnce) {
    struct TEntry {
        std::string Name;
        int Version = 0;
    };
    const TClassCategory<TEntry> c;
    constexpr int threads = 6, perThread = 300;
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&c, &wrong, t] {
            for (int i = 0; i < perThread; ++i) {
                const std::string name = "T" + std::to_string(t) + "_" + std::to_string(i);
                c.Add(name, {name, 0}, TNameClash::Keep);
                c.Add("shared", {"shared", t * perThread + i}, TNameClash::Replace);
                const std::string earlier = "t" + std::to_string((t + 1) % threads) + "_" + std::to_string(i / 2);
                if (const auto e = c.Find(earlier); e && e->Name != "T" + earlier.substr(1)) ++wrong;
                if (const auto s = c.Find("SHARED"); !s || s->Name != "shared") ++wrong;
            }
        });
    for (std::thread& w : workers) w.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(c.Values().size(), static_cast<size_t>(threads * perThread + 1));
    for (int t = 0; t < threads; ++t) EXPECT_NE(c.Find("t" + std::to_string(t) + "_299"), nullptr) << t;
}

}  // namespace test_class_registry
}  // namespace
