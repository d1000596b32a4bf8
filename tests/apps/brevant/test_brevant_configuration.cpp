#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "apps/brevant/brevant_configuration.h"
#include "platform/codepage.h"
#include "platform/component_stream.h"
#include "platform/streams.h"
#include "tests/apps/brevant/configuration_headers.h"
#include "tests/apps/brevant/configuration_rig.h"
#include "tests/support/temp_dir.h"

namespace {
namespace test_brevant_configuration {

using namespace brevant_configuration_rig;

// The first offset at which two files differ (the shorter one's length when one is the other's
// start), or -1 when they are equal: a failure then names the place.
int64_t FirstDifference(const Bytes& A, const Bytes& B) {
    const auto [a, b] = std::mismatch(A.begin(), A.end(), B.begin(), B.end());
    return a == A.end() && b == B.end() ? -1 : a - A.begin();
}

Bytes ReadFile(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(BrevantConfiguration, ChangedObjectsSurviveSaveAndLoadIntoFreshOnes) {
    Startup();
    TRig saved;
    ChangeEveryBlock(saved);
    const Bytes file = saved.Saved();

    TRig loaded;
    std::vector<std::string> hooks;
    const TBrevantLoadHooks record{[&] { hooks.push_back("cross spectrum"); },
                                   [&] { hooks.push_back("navigation chart"); },
                                   [&] { hooks.push_back("generator display"); }};
    const TBrevantConfigOutcome outcome = loaded.Load(file, record);
    ASSERT_TRUE(outcome.Loaded()) << outcome.Error;
    EXPECT_EQ(outcome.Message("x.sav"), "");
    EXPECT_EQ(hooks, (std::vector<std::string>{"cross spectrum", "navigation chart", "generator display"}));
    EXPECT_EQ(FirstDifference(loaded.Saved(), file), -1);

    EXPECT_EQ(loaded.State.Slots().Items(3)->Name(), "left mic");
    EXPECT_EQ(loaded.State.PlaybackFrequency(), 48000);
    EXPECT_FALSE(loaded.Dual.Charts().GetVisible(2, 3));
    EXPECT_TRUE(loaded.Dual.Charts().GetVisible(2, 4));
    EXPECT_EQ(loaded.Hub.SpectrumAnalyzerList().Items(0)->ZeroPadding(), 8);
    EXPECT_EQ(loaded.Hub.AveragedSpectrumList().Items(1)->Window(), wtBlackman);
    EXPECT_EQ(loaded.Spectrogram.SpectrumAnalyzerList().Items(2)->ZeroPadding(), 4);
    EXPECT_FALSE(loaded.SpectrogramForm.Charts().GetVisible(0, 1));
    EXPECT_DOUBLE_EQ(loaded.SpectrogramForm.Plot3D().ViewAngleX(), 35);
    EXPECT_EQ(loaded.Navigation.Title().Text(), "Overview");
    ASSERT_EQ(loaded.Wizard.SignalGenerators().Count(), 3);
    EXPECT_DOUBLE_EQ(loaded.Wizard.SignalGenerators().Items(2)->SamplingFrequency(), 8000);
    EXPECT_EQ(loaded.Generator.ChannelCount(), 3);
}

TEST(BrevantConfiguration, HeaderWordsDecideWhetherTheFileLoads) {
    Startup();
    TRig source;
    ChangeEveryBlock(source);
    const Bytes file = source.Saved();
    // The header the program writes is the first row's.
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8),
              Bytes(std::begin(ConfigurationHeaders[0].Bytes), std::end(ConfigurationHeaders[0].Bytes)));
    for (const TConfigurationHeader& header : ConfigurationHeaders) {
        SCOPED_TRACE(header.Name);
        Bytes edited = file;
        std::memcpy(edited.data(), header.Bytes, 8);
        TRig target;
        const Bytes before = target.Saved();
        bool hooked = false;
        const TBrevantConfigOutcome outcome = target.Load(edited, {[&] { hooked = true; }, {}, {}});
        EXPECT_EQ(outcome.Loaded(), header.Accepted);
        EXPECT_EQ(hooked, header.Accepted);
        EXPECT_EQ(FirstDifference(target.Saved(), header.Accepted ? file : before), -1);
        if (!header.Accepted) {
            EXPECT_EQ(outcome.Result, TBrevantConfigResult::Incompatible);
            EXPECT_EQ(outcome.Message("/cfg/a.sav"),
                      "Configuration file /cfg/a.sav is not compatible with this version.");
        }
    }
}

// The damaged forms of a saved file that must be refused: cut at every block boundary and
// inside every block, every component body's signature broken, and counts raised beyond what
// the bytes hold.
TEST(BrevantConfiguration, DamagedFilesAreRefusedAndChangeNothing) {
    Startup();
    TRig source;
    ChangeEveryBlock(source);
    const Bytes file = source.Saved();
    const TBlockLayout layout = BlockLayout(source);
    EXPECT_EQ(FirstDifference(layout.File, file), -1) << "the file is blocks 1 to 15 in order";
    const std::vector<int64_t>& starts = layout.Starts;
    ASSERT_EQ(starts.size(), 16u);

    struct TCase {
        std::string Name;
        Bytes Content;
    };
    std::vector<TCase> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"half a header", Bytes(file.begin(), file.begin() + 6)});
    // Blocks 3 to 14 are read: a cut at each of their starts, one inside each and one a byte
    // short of each one's end. A broken component signature: the first and the last "TPF0" of
    // each block (the list's own body and its last item's).
    const std::string signature = "TPF0";
    for (size_t b = 2; b < 14; ++b) {
        const std::string block = "block " + std::to_string(b + 1);
        const auto begin = file.begin() + starts[b], end = file.begin() + starts[b + 1];
        cases.push_back({"cut before " + block, Bytes(file.begin(), begin)});
        cases.push_back({"cut inside " + block, Bytes(file.begin(), begin + (end - begin) / 2)});
        cases.push_back({"cut a byte short of the end of " + block, Bytes(file.begin(), end - 1)});
        const auto first = std::search(begin, end, signature.begin(), signature.end());
        const auto last = std::find_end(begin, end, signature.begin(), signature.end());
        ASSERT_NE(first, end) << block;
        for (const auto& at : first == last ? std::vector{first} : std::vector{first, last}) {
            Bytes flipped = file;
            flipped[static_cast<size_t>(at - file.begin())] ^= 0xFF;
            cases.push_back({"signature flipped at " + std::to_string(at - file.begin()) + " in " + block, flipped});
        }
    }
    // A property's name with a byte in it that is no text ("FilePr\xF6cessing...").
    {
        const std::string name = "FileProcessing";
        const auto at = std::search(file.begin() + starts[2], file.begin() + starts[3], name.begin(), name.end());
        ASSERT_NE(at, file.begin() + starts[3]);
        Bytes edited = file;
        edited[static_cast<size_t>(at - file.begin()) + 6] = 0xF6;
        cases.push_back({"a property's name damaged", edited});
    }
    // Counts: the slot list's, after the state's component body; the dual charts' chart and
    // slot counts; the generator display's channel count.
    auto withInt32 = [&](const std::string& Name, int64_t At, int32_t Value) {
        Bytes edited = file;
        std::memcpy(edited.data() + At, &Value, 4);
        cases.push_back({Name, edited});
    };
    TMemoryStream stateBody;
    source.State.TRixComponent::SaveToStream(stateBody);
    withInt32("slot count inflated", starts[2] + stateBody.Size(), 0x7FFFFFF0);
    withInt32("chart count inflated", starts[3], 0x40000000);
    withInt32("chart slot count inflated", starts[3] + 4, 0x40000000);
    withInt32("generator channels inflated", starts[13], 0x7FFFFFF0);
    // The live analysers' item count, stored as the list's "Count" property.
    {
        const std::string name = std::string(1, '\x05') + "Count";
        const auto at = std::search(file.begin() + starts[4], file.begin() + starts[5], name.begin(), name.end());
        ASSERT_NE(at, file.begin() + starts[5]);
        Bytes edited(file.begin(), at + static_cast<int64_t>(name.size()));
        const uint8_t big[] = {vaInt32, 0x00, 0x00, 0x10, 0x00};  // 2^20 items
        edited.insert(edited.end(), std::begin(big), std::end(big));
        const uint8_t type = *(at + static_cast<int64_t>(name.size()));
        const int64_t skip = type == vaInt8 ? 2 : type == vaInt16 ? 3 : 5;
        edited.insert(edited.end(), at + static_cast<int64_t>(name.size()) + skip, file.end());
        cases.push_back({"live analyser count inflated", edited});
    }

    TRig target;
    const Bytes before = target.Saved();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        bool hooked = false;
        const TBrevantConfigOutcome outcome =
            target.Load(c.Content, {[&] { hooked = true; }, [&] { hooked = true; }, [&] { hooked = true; }});
        EXPECT_EQ(outcome.Result, TBrevantConfigResult::Damaged);
        EXPECT_FALSE(outcome.Error.empty());
        // The reason reads as text: no byte of the file that is not text comes with it.
        EXPECT_TRUE(IsValidUtf8(outcome.Error)) << outcome.Error;
        EXPECT_EQ(std::count_if(outcome.Error.begin(), outcome.Error.end(),
                                [](char b) { return (uint8_t(b) < 0x20 && b != '\n') || b == 0x7F; }),
                  0)
            << outcome.Error;
        EXPECT_EQ(outcome.Message("/cfg/b.sav").rfind("Configuration file /cfg/b.sav could not be loaded: ", 0), 0u)
            << outcome.Message("/cfg/b.sav");
        EXPECT_FALSE(hooked);
        EXPECT_EQ(FirstDifference(target.Saved(), before), -1);
    }
    // Block 15 is never read: a file cut before it loads.
    EXPECT_TRUE(target.Load(Bytes(file.begin(), file.begin() + starts[14])).Loaded());
}

TEST(BrevantConfiguration, FilesAreReplacedWholeAndMissingOnesReported) {
    Startup();
    TTempDir dir("brevant_configuration");
    const std::string name = dir("settings.sav");
    TRig rig;
    ChangeEveryBlock(rig);
    SaveBrevantConfigurationFile(name, rig.Parts());
    const Bytes written = ReadFile(name);
    EXPECT_EQ(written, rig.Saved());

    // A save that fails half way keeps the old file: here the generator display cannot write
    // its block once its list is empty.
    rig.Generator.SignalGenerators().SetCount(0);
    EXPECT_ANY_THROW(SaveBrevantConfigurationFile(name, rig.Parts()));
    EXPECT_EQ(ReadFile(name), written);

    TRig fresh;
    EXPECT_TRUE(LoadBrevantConfigurationFile(name, fresh.Parts()).Loaded());
    EXPECT_EQ(FirstDifference(fresh.Saved(), written), -1);

    TRig other;
    const Bytes before = other.Saved();
    const std::string missing = dir("missing.sav");
    const TBrevantConfigOutcome none = LoadBrevantConfigurationFile(missing, other.Parts());
    EXPECT_EQ(none.Result, TBrevantConfigResult::NotFound);
    EXPECT_EQ(none.Message(missing), "Configuration file " + missing + " was not found!");
    const std::string folder = dir("folder.sav");
    std::filesystem::create_directory(folder);
    EXPECT_EQ(LoadBrevantConfigurationFile(folder, other.Parts()).Result, TBrevantConfigResult::Damaged);
    EXPECT_EQ(FirstDifference(other.Saved(), before), -1);
}

}  // namespace test_brevant_configuration
}  // namespace
