// Component lists: naming, shared settings and events, matching against an upstream
// list, rotation, propagation and streaming.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dsp/pipeline/lists.h"
#include "dsp/pipeline/pipeline_startup.h"
#include "dsp/pipeline/signal.h"
#include "dsp/pipeline/spectrum.h"
#include "numeric/core/errors.h"
#include "platform/component_stream.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace {
namespace test_lists {

namespace {

// Checks TSignalList and TSpectrumList: what a list shares with its items, who owns them, how a
// pull matches one list to another, and what its streams hold. Settings and events set on a list
// reach its items, and Pull makes a spectrum list follow the Count and items of the signal list
// set as its Inputs. The tests that load a stream call PipelineStartup first. Each test builds its
// own lists, so their order does not matter. Raw pointers belong to a list or a form, or are
// deleted by the test itself.
TEST(Lists, ANamedListNamesItsItemsAndSharesItsSettings) {
    std::unique_ptr<TSignalList> list(new TSignalList(nullptr));
    list->SetName("Reader");
    list->SetContinuous(false);
    int added = 0, notified = 0;
    list->SetOnItemAdd([&](TObject*, TRixComponent*) { ++added; });
    list->SetCount(3);
    list->SetOnNotifyUpdate([&](TObject*) { ++notified; });  // reaches the items through the forwarders
    EXPECT_EQ(added, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->Items(i)->Name(), "Reader" + std::to_string(i));
        EXPECT_FALSE(list->Items(i)->Continuous());
        EXPECT_EQ(list->Items(i)->ItemNumber(), i);
    }
    list->Items(1)->Update();
    EXPECT_EQ(notified, 1);
    list->SetActive(false);
    EXPECT_FALSE(list->Items(2)->Active());
}

// The signal list owns the items it makes (a spectrum list's have no owner); either list
// frees them, and an extracted item is neither in the list nor owned by it any more.
TEST(Lists, TheSignalListOwnsItsItems) {
    std::unique_ptr<TSignalList> signals(new TSignalList(nullptr));
    signals->SetName("Reader");
    signals->SetCount(3);
    EXPECT_EQ(signals->ComponentCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(signals->Items(i)->Owner(), signals.get());
    EXPECT_EQ(signals->FindComponent("Reader1"), signals->Items(1));
    // Shrinking the list frees the last item, and the freed item also leaves the owner's component
    // count, which drops from 3 to 2.
    signals->SetCount(2);
    EXPECT_EQ(signals->ComponentCount(), 2);
    // Extract hands the item to the caller, so the unique_ptr has to take it: nothing else would
    // free it once the list has let it go.
    std::unique_ptr<TRixComponent> extracted(signals->Extract(1));
    EXPECT_EQ(extracted->Owner(), nullptr);
    EXPECT_EQ(signals->ComponentCount(), 1);
    signals.reset();  // the extracted item outlives the list
    EXPECT_EQ(extracted->Name(), "Reader1");

    TSpectrumList spectra(nullptr);
    spectra.SetCount(2);
    EXPECT_EQ(spectra.Items(0)->Owner(), nullptr);
    EXPECT_EQ(spectra.ComponentCount(), 0);
}

// Adding an item puts the list's shared events in place of its own. The handler is set before
// AddItem and the update runs after it, so a count of 0 shows that the item's handler was dropped
// and not merely called late.
TEST(Lists, AnItemsOwnHandlerIsReplacedWhenAdded) {
    std::unique_ptr<TSignalList> list(new TSignalList(nullptr));
    int own = 0;
    auto* item = new TSignal(nullptr);
    item->SetOnAfterUpdate([&](TObject*) { ++own; });
    list->AddItem(item);
    item->Update();
    EXPECT_EQ(own, 0);
}

TEST(Lists, ASpectrumListFollowsItsSignalList) {
    std::unique_ptr<TSignalList> signals(new TSignalList(nullptr));
    std::unique_ptr<TSpectrumList> spectra(new TSpectrumList(nullptr));
    signals->SetCount(4);
    spectra->SetInputs(signals.get());
    // No Count is set on the spectrum list: the pull itself makes four items and connects item i
    // to item i of the signal list.
    spectra->Pull();
    ASSERT_EQ(spectra->Count(), 4);
    EXPECT_EQ(spectra->Items(2)->GetInput(), signals->Items(2));
    int deleted = 0;
    // Set after the first pull, so only the shrink is counted: four items matched against two
    // leave 4 - 2 = 2 deletions.
    spectra->SetOnItemDelete([&](TObject*, TRixComponent*) { ++deleted; });
    signals->SetCount(2);
    spectra->Pull();
    EXPECT_EQ(spectra->Count(), 2);
    EXPECT_EQ(deleted, 2);
}

TEST(Lists, InputAndInputsClearEachOtherAndTheReleasedUpstream) {
    std::unique_ptr<TSpectrumList> spectra(new TSpectrumList(nullptr));
    // Held by a raw pointer because the test deletes it midway, to see that the spectrum list
    // drops its link to a released upstream list.
    auto* signals = new TSignalList(nullptr);
    std::unique_ptr<TSignal> one(new TSignal(nullptr));
    spectra->SetInputs(signals);
    // Input and Inputs exclude each other. With a single Input there is no upstream list to match,
    // so the Count of 2 set by hand below survives the pull and both items read the same signal.
    spectra->SetInput(one.get());
    EXPECT_EQ(spectra->Inputs(), nullptr);
    spectra->SetCount(2);
    spectra->Pull();
    EXPECT_EQ(spectra->Count(), 2);
    EXPECT_EQ(spectra->Items(1)->GetInput(), one.get());
    spectra->SetInputs(signals);
    EXPECT_EQ(spectra->Input(), nullptr);
    delete signals;
    EXPECT_EQ(spectra->Inputs(), nullptr);
}

// An item at index i moves to i + Offset, wrapped around the Count. With three items, 1 brings C
// to the front, 3 is a full turn that changes nothing, and -4 gives the same order as -1.
TEST(Lists, RotateMovesItemsAndRefusesAnEmptyList) {
    struct {
        int Offset;
        std::vector<std::string> Expected;
    } cases[] = {{1, {"C", "A", "B"}}, {-1, {"B", "C", "A"}}, {3, {"A", "B", "C"}}, {-4, {"B", "C", "A"}}};
    for (const auto& c : cases) {
        std::unique_ptr<TSignalList> list(new TSignalList(nullptr));
        list->SetCount(3);
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) list->Items(i)->SetName(names[i]);
        list->Rotate(c.Offset);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(list->Items(i)->Name(), c.Expected[static_cast<size_t>(i)]) << c.Offset;
    }
    std::unique_ptr<TSignalList> empty(new TSignalList(nullptr));
    // The error is caught by hand because its message is checked too. ADD_FAILURE does not leave
    // the test, so the Count of the empty list is still checked afterwards.
    try {
        empty->Rotate(5);
        ADD_FAILURE() << "an empty list rotated";
    } catch (const EDivByZero& e) {
        EXPECT_EQ(e.Message(), "Division by zero");
    }
    EXPECT_EQ(empty->Count(), 0);
}

TEST(Lists, PropagateTemplateCopiesSettingsNotData) {
    std::unique_ptr<TSignalList> list(new TSignalList(nullptr));
    list->SetCount(3);
    list->Items(0)->SetSamplingFrequency(8000);
    list->Items(0)->SetLength(10);
    // Gives item 0 real samples, so that the two streams compared below differ by data and not
    // only by settings.
    list->Items(0)->Data().SetVal(TSample(7));
    list->SetPropagateTemplate(true);
    // Copies from item 0 to the other items: item 2 had neither the frequency nor the length set,
    // and has both afterwards.
    list->Propagate(0);
    EXPECT_DOUBLE_EQ(list->Items(2)->SamplingFrequency(), 8000);
    EXPECT_EQ(list->Items(2)->Length(), 10);
    // What a template carries holds no samples: a full save is longer by at least them.
    TMemoryStream full, settings;
    list->Items(0)->SaveToStream(full);
    list->Items(0)->SaveTemplateToStream(settings);
    EXPECT_GE(full.Bytes().size(), settings.Bytes().size() + 10 * sizeof(TSample));
    // The valid indexes are 0 to 2, so 3 is the first one past the end; both Propagate and Delete
    // refuse it.
    EXPECT_THROW(list->Propagate(3), EKorvaneException);
    EXPECT_THROW(list->Delete(3), EKorvaneException);
    EXPECT_THROW(list->SetManaged(false), EKorvaneException);
}

TEST(Lists, ItemsAreNotAssigned) {
    std::unique_ptr<TSignalList> signals(new TSignalList(nullptr));
    std::unique_ptr<TSpectrumList> spectra(new TSpectrumList(nullptr));
    signals->SetCount(2);
    spectra->SetCount(2);
    TSignal other(nullptr);
    TSignal* first = signals->Items(0);
    // The refusal does not depend on the value: a real signal and a null pointer both raise
    // ENoOperation, and the lists keep their items and Count.
    EXPECT_THROW(signals->SetItems(0, &other), ENoOperation);
    EXPECT_THROW(spectra->SetItems(1, nullptr), ENoOperation);
    EXPECT_EQ(signals->Items(0), first);
    EXPECT_EQ(spectra->Count(), 2);
}

TEST(Lists, ASavedListLoadsIntoAnEmptyOne) {
    PipelineStartup();
    std::unique_ptr<TSignalList> list(new TSignalList(nullptr));
    list->SetCount(3);
    // Only the middle item gets a frequency of its own, so the check after loading shows that
    // settings return to the item they came from.
    list->Items(1)->SetSamplingFrequency(44100);
    TMemoryStream stream;
    list->SaveToStream(stream);
    // Saving leaves the position at the end of the stream, and loading reads from the current
    // position, so it has to be set back first.
    stream.SetPosition(0);
    std::unique_ptr<TSignalList> back(new TSignalList(nullptr));
    back->LoadFromStream(stream);
    ASSERT_EQ(back->Count(), 3);
    EXPECT_DOUBLE_EQ(back->Items(1)->SamplingFrequency(), 44100);
}

// A stored Count is taken only when the items' data can hold that many items: a raised
// one (or one without any data) is refused before the items are made, and the list keeps
// what it had.
TEST(Lists, AStoredCountBeyondTheItemsDataIsRefused) {
    PipelineStartup();
    std::unique_ptr<TSignalList> list(new TSignalList(nullptr));
    list->SetCount(2);
    TMemoryStream saved;
    list->SaveToStream(saved);
    const std::vector<uint8_t> bytes = saved.Bytes();
    // A property is stored as a length byte, its name, a type byte and the value; 2 fits in one
    // byte, so the pattern is 8 bytes long: 6 of name, then type and value. The length byte is a
    // separate literal because C is a hex digit: "\x05Count" would begin with the single character
    // 0x5C.
    const std::string count = std::string("\x05") + "Count" + char(vaInt8) + char(2);
    const std::string data = "\x0DRixDataValues";
    const auto find = [&](const std::string& What) {
        const auto at = std::search(bytes.begin(), bytes.end(), What.begin(), What.end());
        EXPECT_NE(at, bytes.end()) << What;
        return at;
    };
    // Count's value as an Int32; the data property left out (its length word follows it).
    const auto withCount = [&](int32_t Value) {
        // Keeps everything up to the end of the name, 6 bytes into the match, then writes a new
        // type byte and four value bytes and resumes after the old value at offset 8. The edited
        // stream is 3 bytes longer than the saved one.
        std::vector<uint8_t> edited(bytes.begin(), find(count) + 6);
        edited.push_back(vaInt32);
        const auto* raw = reinterpret_cast<const uint8_t*>(&Value);
        edited.insert(edited.end(), raw, raw + 4);
        edited.insert(edited.end(), find(count) + 8, bytes.end());
        return edited;
    };
    std::vector<uint8_t> noData(bytes.begin(), find(data));
    int32_t dataLength = 0;
    // The name takes 14 bytes with its length byte and the type byte follows, so the length word
    // lies at offset 15 and the data at 19. Cutting from the name to 19 + dataLength removes the
    // whole property and leaves the rest readable.
    std::memcpy(&dataLength, &*(find(data) + 15), 4);
    noData.insert(noData.end(), find(data) + 19 + dataLength, bytes.end());

    const struct {
        const char* Name;
        std::vector<uint8_t> Stream;
    } cases[] = {
        {"raised far beyond the data", withCount(0x7FFFFFF0)},
        {"raised beyond the data", withCount(1 << 20)},
        {"without the items' data", noData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TSignalList> target(new TSignalList(nullptr));
        // Five items, where the stream was saved from two, and a frequency on the last one: a load
        // that changed the list before failing would show in either check.
        target->SetCount(5);
        target->Items(4)->SetSamplingFrequency(8000);
        TMemoryStream in(c.Stream);
        EXPECT_THROW(target->LoadFromStream(in), EReadError);
        ASSERT_EQ(target->Count(), 5);
        EXPECT_DOUBLE_EQ(target->Items(4)->SamplingFrequency(), 8000);
    }
    // The unedited stream still loads.
    std::unique_ptr<TSignalList> back(new TSignalList(nullptr));
    TMemoryStream in(bytes);
    back->LoadFromStream(in);
    EXPECT_EQ(back->Count(), 2);
}

TEST(Lists, ASavedListResolvesItsUpstreamByNameWhenLoaded) {
    PipelineStartup();
    // The form owns the lists, which is why they are raw pointers. It is also where the stored
    // name is looked up, so the reader needs both a name and the same owner as the loaded list.
    std::unique_ptr<TComponent> form(new TComponent(nullptr));
    auto* reader = new TSignalList(form.get());
    reader->SetName("Reader");
    reader->SetCount(3);
    auto* spectra = new TSpectrumList(form.get());
    spectra->SetName("Spectra");
    spectra->SetInputs(reader);
    spectra->Pull();
    ASSERT_EQ(spectra->Count(), 3);
    TMemoryStream stream;
    spectra->SaveToStream(stream);
    stream.SetPosition(0);

    auto* back = new TSpectrumList(form.get());
    back->SetName("Loaded");
    back->LoadFromStream(stream);
    EXPECT_EQ(back->Count(), 3);
    EXPECT_EQ(back->Inputs(), reader);
    // Loading restores the link to the reader; this pull then connects the items to the reader's
    // items.
    back->Pull();
    ASSERT_EQ(back->Count(), 3);
    EXPECT_EQ(back->Items(2)->GetInput(), reader->Items(2));
}

// Every pull of PullUntilEnd notifies the observers as a pull does.
TEST(Lists, PullUntilEndStopsOnTheCallersFlag) {
    std::unique_ptr<TSignalList> list(new TSignalList(nullptr));
    list->SetCount(2);
    std::atomic<bool> stop{false};
    int pulls = 0, notified = 0;
    // The flag is raised from inside the sixth update. The count staying at 6 shows that the flag
    // is seen before another update begins.
    list->SetOnAfterUpdate([&](TObject*) {
        if (++pulls == 6) stop = true;
    });
    list->SetOnNotifyUpdate([&](TObject*) { ++notified; });
    // Items without inputs update on every pull and never end: only the flag stops them.
    list->PullUntilEnd(&stop);
    EXPECT_EQ(pulls, 6);
    EXPECT_EQ(notified, 6);
    EXPECT_FALSE(list->SuspendNotifyUpdate());
}

// A list's template names its upstream list: loaded into a list of the same owner it
// connects it to that list. Template mode reaches the items, not the list itself.
TEST(Lists, ATemplateNamesTheUpstreamList) {
    PipelineStartup();
    std::unique_ptr<TComponent> form(new TComponent(nullptr));
    auto* upstream = new TSignalList(form.get());
    upstream->SetName("Reader");
    upstream->SetCount(2);
    auto* connected = new TSpectrumList(form.get());
    connected->SetName("Spectra");
    connected->SetInputs(upstream);
    connected->SetContinuous(false);
    // Gives the list its two items, so that Items(1) exists when template mode is checked on it.
    connected->Pull();
    connected->SetBlockAssign(true);
    EXPECT_FALSE(connected->GetBlockAssign());
    EXPECT_TRUE(connected->Items(1)->GetBlockAssign());
    connected->SetBlockAssign(false);
    TMemoryStream stream;
    connected->SaveTemplateToStream(stream);
    const std::vector<uint8_t> bytes = stream.Bytes();
    // The link is stored as an identifier holding the upstream's name: length 6, "Inputs", the
    // type byte, length 6, "Reader".
    const std::string link = std::string("\x06Inputs") + char(vaIdent) + "\x06Reader";
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), link.begin(), link.end()), bytes.end());
    auto* loaded = new TSpectrumList(form.get());
    loaded->SetName("Loaded");
    stream.SetPosition(0);
    loaded->LoadTemplateFromStream(stream);
    EXPECT_FALSE(loaded->Continuous());
    EXPECT_FALSE(loaded->GetBlockAssign());
    EXPECT_EQ(loaded->Inputs(), upstream);
    // No pull was made on this list, so its two items come from loading the template.
    EXPECT_EQ(loaded->Count(), 2);
}

}  // namespace

}  // namespace test_lists
}  // namespace
