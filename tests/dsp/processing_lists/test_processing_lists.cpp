// The list twins of the processing stages: typed items, refused assignment, the three
// matchings of their own, and loading every registered class by its class name.
#include <functional>
#include <memory>
#include <string>

#include "dsp/processing_lists/processing_lists.h"
#include "dsp/processing_lists/processing_startup.h"
#include "numeric/core/errors.h"
#include "platform/class_registry.h"
#include "platform/streams.h"

namespace {
namespace test_processing_lists {

// Every twin makes items of its class and refuses to have one assigned.
template <class TList, class TItem>
void ExpectTwin(const char* Name) {
    // SetCount alone has to make the items: nothing is added by hand, so the checks below see the
    // class that the list itself picked.
    TList list(nullptr);
    list.SetCount(3);
    ASSERT_EQ(list.Count(), 3) << Name;
    // dynamic_cast also accepts a descendant, so this shows that each item can be used as a TItem,
    // not that its class is exactly TItem.
    for (int i = 0; i < 3; ++i) EXPECT_NE(dynamic_cast<TItem*>(list.Items(i)), nullptr) << Name;
    // Slot 0 is filled at this point, so the refusal concerns the assignment itself and not a
    // missing item.
    EXPECT_THROW(list.SetItems(0, nullptr), ENoOperation) << Name;
    EXPECT_EQ(list.ClassInfo()->Name(), Name);
}

// Each line ties a list to its item class and to the class name it must report. A new twin needs
// its own line here, because nothing collects the pairs.
TEST(ProcessingLists, TwinsMakeTheirItems) {
    ExpectTwin<TSignalFilterList, TSignalFilter>("TSignalFilterList");
    ExpectTwin<TSignalGeneratorList, TSignalGenerator>("TSignalGeneratorList");
    ExpectTwin<TSignalIncBufferList, TSignalIncBuffer>("TSignalIncBufferList");
    ExpectTwin<TSignalDecBufferList, TSignalDecBuffer>("TSignalDecBufferList");
    ExpectTwin<TSignalBufferList, TSignalBuffer>("TSignalBufferList");
    ExpectTwin<TSignalStoreBufferList, TSignalStoreBuffer>("TSignalStoreBufferList");
    ExpectTwin<TSignalDemuxList, TSignalDemux>("TSignalDemuxList");
    ExpectTwin<TSignalMuxList, TSignalMux>("TSignalMuxList");
    ExpectTwin<TSignalToComplexList, TSignalToComplex>("TSignalToComplexList");
    ExpectTwin<TSignalDecimatorList, TSignalDecimator>("TSignalDecimatorList");
    ExpectTwin<TSignalInterpolatorList, TSignalInterpolator>("TSignalInterpolatorList");
    ExpectTwin<TBandlimitedInterpolatorList, TBandlimitedInterpolator>("TBandlimitedInterpolatorList");
    ExpectTwin<TSignalRateConverterList, TSignalRateConverter>("TSignalRateConverterList");
    ExpectTwin<TSignalVariableRateConverterList, TSignalVariableRateConverter>(
        "TSignalVariableRateConverterList");
    ExpectTwin<TSignalDemodulatorList, TSignalDemodulator>("TSignalDemodulatorList");
    ExpectTwin<TSignalModulatorList, TSignalModulator>("TSignalModulatorList");
    ExpectTwin<TSignalBandpassList, TSignalBandpass>("TSignalBandpassList");
    ExpectTwin<TSignalEnvelopeDetectorList, TSignalEnvelopeDetector>("TSignalEnvelopeDetectorList");
}

// The matching has two sources. A single signal gives one item per channel, all reading that
// signal; a list of inputs gives one item per input, each reading channel 0 of its own.
TEST(ProcessingLists, DemuxListMatchesChannelsOrInputs) {
    TSignal in(nullptr);
    in.SetChannelCount(4);
    in.SetLength(40);
    in.Data().Ramp();
    TSignalDemuxList demux(nullptr);
    demux.SetInput(&in);
    // The list is still empty here; the match takes its count of 4 from the channels of the input.
    demux.MatchInputs();
    ASSERT_EQ(demux.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(demux.Items(i)->Channel(), i);
        EXPECT_EQ(demux.Items(i)->Input(), &in);
    }
    demux.Pull();
    // The channels lie interleaved in the ramp, so sample s of channel c is value 4 * s + c:
    // sample 1 of channel 3 is 4 + 3 = 7.
    EXPECT_EQ(demux.Items(3)->Data().Values()[1], 7);

    TSignalList upstream(nullptr);
    upstream.SetCount(3);
    TSignalDemuxList perSlot(nullptr);
    perSlot.SetInputs(&upstream);
    perSlot.MatchInputs();
    ASSERT_EQ(perSlot.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(perSlot.Items(i)->Channel(), 0);
        EXPECT_EQ(perSlot.Items(i)->Input(), upstream.Items(i));
    }
}

// Five upstream signals neither add items to the list nor reach the inputs of the item it has. The
// list's MatchInputs changes nothing here, so the count is set by hand first.
TEST(ProcessingLists, MuxListLeavesMatchingToItsItems) {
    TSignalList upstream(nullptr);
    upstream.SetCount(5);
    TSignalMuxList mux(nullptr);
    mux.SetCount(1);
    mux.SetInputs(&upstream);
    mux.MatchInputs();
    EXPECT_EQ(mux.Count(), 1);
    EXPECT_EQ(mux.Items(0)->GetInputs().Count(), 0);
}

// Item i takes real input i and imaginary input i, so both lists must have the same count before
// the match.
TEST(ProcessingLists, ToComplexListPairsItsInputs) {
    TSignalList re(nullptr), im(nullptr);
    re.SetCount(3);
    im.SetCount(2);
    TSignalToComplexList list(nullptr);
    list.SetRealInputs(&re);
    list.SetImagInputs(&im);
    // A try block instead of EXPECT_THROW, because the text of the message is compared as well.
    // Without an exception, FAIL ends the test here.
    try {
        list.MatchInputs();
        FAIL() << "no error";
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "RealInputs.Count <> ImagInputs.Count");
    }
    // Only the short list is corrected. The second match on the same object shows that the refused
    // one left it usable.
    im.SetCount(3);
    list.MatchInputs();
    ASSERT_EQ(list.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.Items(i)->RealInput(), re.Items(i));
        EXPECT_EQ(list.Items(i)->ImagInput(), im.Items(i));
    }
    {
        // The list refers to its input lists without owning them. When one is destroyed, that
        // reference must turn null by itself while the other stays; otherwise a later match would
        // read a freed list.
        auto gone = std::make_unique<TSignalList>(nullptr);
        list.SetImagInputs(gone.get());
        gone.reset();
        EXPECT_EQ(list.ImagInputs(), nullptr);
        EXPECT_EQ(list.RealInputs(), &re);
    }
}

// The class name at the front of a template stream.
std::string StreamClassName(TMemoryStream& M) {
    // The stream opens with a 4-byte length and then that many characters: for "TSignalMux" n is
    // 10 and the name fills bytes 4 to 13.
    M.SetPosition(0);
    int32_t n = 0;
    M.ReadBuffer(&n, 4);
    std::string name(static_cast<size_t>(n), ' ');
    M.ReadBuffer(name.data(), n);
    // Back to the start, so the caller can load the whole stream, class name included, from the
    // same object.
    M.SetPosition(0);
    return name;
}

TEST(ProcessingLists, EveryRegisteredClassLoadsByItsClassName) {
    // Has to come before the lookups below, which expect the processing classes to be in the
    // registry.
    ProcessingStartup();
    const std::vector<std::string>& names = ProcessingClassNames();
    const std::vector<std::string> order{
        "TSignalToComplex", "TSignalIncBuffer", "TSignalDecBuffer", "TSignalDecimator",
        "TSignalInterpolator", "TSignalMux", "TSignalDemux", "TSignalGenerator", "TSignalFilter",
        "TSignalDemodulator", "TSignalModulator", "TSignalRateConverter", "TBandlimitedInterpolator",
        "TSignalBuffer", "TSignalStoreBuffer", "TSignalEnvelopeDetector", "TSignalBandpass",
        "TSignalVariableRateConverter", "TSignalToComplexList", "TSignalIncBufferList",
        "TSignalDecBufferList", "TSignalDecimatorList", "TSignalInterpolatorList", "TSignalDemuxList",
        "TSignalMuxList", "TSignalGeneratorList", "TSignalFilterList", "TSignalDemodulatorList",
        "TSignalModulatorList", "TSignalRateConverterList", "TBandlimitedInterpolatorList",
        "TSignalBufferList", "TSignalStoreBufferList", "TSignalEnvelopeDetectorList",
        "TSignalBandpassList", "TSignalVariableRateConverterList"};
    // Compares the order as well as the names, so a class that is added, dropped or moved in the
    // registration needs the same change in this list.
    EXPECT_EQ(names, order);
    // The variable interpolator is made only inside the variable rate converter: a stream
    // naming it is an unknown class.
    EXPECT_EQ(GetRegisteredClass("TVariableBandlimitedInterpolator"), nullptr);
    for (const std::string& name : names) {
        const TRegisteredClass* c = GetRegisteredClass(name);
        ASSERT_NE(c, nullptr) << name;
        std::unique_ptr<TComponent> made(c->Create(nullptr));
        auto* component = dynamic_cast<TRixComponent*>(made.get());
        ASSERT_NE(component, nullptr) << name;
        component->SetName("Saved");
        TMemoryStream m;
        component->SaveToStream(m);
        const std::string stored = StreamClassName(m);
        EXPECT_EQ(stored, name);
        // The second lookup uses the name read from the stream, as a loader would that knows
        // nothing but the bytes. The load below then starts at position 0, where StreamClassName
        // left the stream.
        const TRegisteredClass* again = GetRegisteredClass(stored);
        ASSERT_NE(again, nullptr) << name;
        std::unique_ptr<TComponent> loaded(again->Create(nullptr));
        auto* target = dynamic_cast<TRixComponent*>(loaded.get());
        ASSERT_NE(target, nullptr) << name;
        EXPECT_NO_THROW(target->LoadFromStream(m)) << name;
        EXPECT_EQ(target->ClassInfo()->Name(), name);
    }
}

// Saves changed settings and loads them into a second object, once for plain numbers and an
// enumeration and once for records nested in a template.
TEST(ProcessingLists, SettingsSurviveTheStream) {
    ProcessingStartup();
    TSignalBuffer b(nullptr);
    b.SetOverlapping(25);
    b.SetBufferType(bftScrolling);
    b.SetBufferSizeLimit(5000);
    TMemoryStream m;
    b.SaveToStream(m);
    m.SetPosition(0);
    TSignalBuffer c(nullptr);
    c.LoadFromStream(m);
    EXPECT_EQ(c.Overlapping(), 25);
    // StrideLength was never set on b; it must come back as -1 beside the Overlapping that was
    // set.
    EXPECT_EQ(c.StrideLength(), -1);
    EXPECT_EQ(c.BufferType(), bftScrolling);
    EXPECT_EQ(c.BufferSizeLimit(), 5000);

    TSignalGenerator g(nullptr);
    g.Sounds().AddTemplate("Beep");
    TFuncSignalRecord r;
    r.Checked = true;
    r.P1 = 440;
    g.Sounds().Template().Add(r);
    TMemoryStream gm;
    g.SaveToStream(gm);
    gm.SetPosition(0);
    TSignalGenerator h(nullptr);
    h.LoadFromStream(gm);
    ASSERT_EQ(h.Sounds().Templates().Count(), 1);
    // The template is chosen explicitly, so the checks below don't depend on which one is current
    // after a load.
    h.Sounds().SetTemplateIndex(0);
    ASSERT_EQ(h.Sounds().Template().Count(), 1);
    EXPECT_EQ(h.Sounds().Items(0).P1, 440);
}

}  // namespace test_processing_lists
}  // namespace
