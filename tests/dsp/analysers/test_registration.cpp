// Registration of the analysis classes and the lists: what is registered, a stream of
// an unregistered class refused, the list items and the pairing of the cross list.
#include <gtest/gtest.h>

#include "analysers_test_support.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/analysers/spectrogram.h"
#include "dsp/analysers/time_signal.h"
#include "platform/class_registry.h"
#include "platform/component_stream.h"
#include "platform/streams.h"

namespace {
namespace test_registration {

// Checks how analysis classes are found by name, how streams are tied to the class that wrote
// them, and how the list classes create, link and store their items. The stream tests write to
// memory, rewind and load into a different class, expecting an exception, then load the same bytes
// into the right class as a control. The cross list tests link whole signal lists, let MatchInputs
// build the analyzers from them, and search the raw stream bytes for the links that were written.
TEST(Registration, TheEightClassesAreRegistered) {
    AnalysersStartup();
    for (const char* name : {"TSpectrumAnalyzer", "TBrevant", "TCrossSpectrumAnalyzer", "TBiSpectrumAnalyzer",
                             "TSpectrumAnalyzerList", "TBrevantList", "TCrossSpectrumAnalyzerList",
                             "TBiSpectrumAnalyzerList"}) {
        const TRegisteredClass* c = GetRegisteredClass(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->Name(), name);
        std::unique_ptr<TComponent> made(c->Create(nullptr));
        EXPECT_EQ(made->ClassName(), name);
    }
    for (const char* name : {"TStaticSpectrumAnalyzer", "TCustomSpectrumAnalyzer", "TSpectrogram", "TSpectrogramList",
                             "TStaticSpectrumAnalyzerList"})
        EXPECT_EQ(GetRegisteredClass(name), nullptr) << name;
}

// The streams of the unregistered ancestors and of the spectrogram load into their own
// classes only.
TEST(Registration, StreamsOfUnregisteredClassesAreRefused) {
    AnalysersStartup();
    TSpectrogram gram(nullptr);
    TStaticSpectrumAnalyzer stat(nullptr);
    TCustomSpectrumAnalyzer custom(nullptr);
    // The message names the class in the stream first and the loading class second. ADD_FAILURE
    // does not leave the test, so the remaining classes are still tried after a failure.
    for (TRixComponent* c : std::initializer_list<TRixComponent*>{&gram, &stat, &custom}) {
        TMemoryStream stream;
        c->SaveToStream(stream);
        TSpectrumAnalyzer analyzer(nullptr);
        stream.SetPosition(0);
        try {
            analyzer.LoadFromStream(stream);
            ADD_FAILURE() << c->ClassName() << " loaded";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Data format type missmatch: " + c->ClassName() + " <> TSpectrumAnalyzer");
        }
        // The refused load has read part of the stream, so it is rewound once more. Loading into
        // the writer itself shows that the refusal came from the class and not from damaged data.
        stream.SetPosition(0);
        c->LoadFromStream(stream);
    }
    // Nor does a plain spectrum list's stream load into an analysers' list.
    TSpectrumList spectra(nullptr);
    spectra.SetCount(2);
    TMemoryStream stream;
    spectra.SaveToStream(stream);
    for (TSpectrumList* list : std::initializer_list<TSpectrumList*>{new TSpectrumAnalyzerList(nullptr),
                                                                      new TSpectrogramList(nullptr)}) {
        // Takes ownership at the start of each pass, so the list is freed whichever way the load
        // ends.
        std::unique_ptr<TSpectrumList> owned(list);
        stream.SetPosition(0);
        try {
            list->LoadFromStream(stream);
            ADD_FAILURE() << list->ClassName() << " loaded";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Data format type missmatch: TSpectrumList <> " + list->ClassName());
        }
        // A refused load must leave the list empty, without items created before the error.
        EXPECT_EQ(list->Count(), 0);
    }
    // Control for the two refusals: the same bytes do load into the class that wrote them.
    stream.SetPosition(0);
    TSpectrumList back(nullptr);
    back.LoadFromStream(stream);
    EXPECT_EQ(back.Count(), 2);
}

TEST(Registration, CrossListPairsInputsWithOutputs) {
    AnalysersStartup();
    TSignalList inputs(nullptr), outputs(nullptr);
    inputs.SetCount(2);
    // Unequal on purpose. The missing output list is reported first, then the counts 2 and 3, and
    // only equal counts are paired.
    outputs.SetCount(3);
    TCrossSpectrumAnalyzerList list(nullptr);
    list.SetInputs(&inputs);
    try {
        list.MatchInputs();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "not Assigned(Inputs) or not Assigned(Outputs)");
    }
    list.SetOutputs(&outputs);
    try {
        list.MatchInputs();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Inputs.Count <> Outputs.Count");
    }
    outputs.SetCount(2);
    // The list is still empty here; MatchInputs itself creates one analyzer per pair.
    list.MatchInputs();
    ASSERT_EQ(list.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        // Pointers are compared, so each analyzer must refer to the very signals at its own index,
        // not to copies of them.
        EXPECT_EQ(list.Items(i)->GetInput(), inputs.Items(i));
        EXPECT_EQ(list.Items(i)->Output(), outputs.Items(i));
    }
    EXPECT_THROW(list.SetItems(0, nullptr), ENoOperation);
    // Output and Outputs exclude each other.
    TSignal one(nullptr);
    list.SetOutput(&one);
    EXPECT_EQ(list.Outputs(), nullptr);
    // Going back to the list also drops the link to the single signal, which is declared after the
    // analyzer list and therefore destroyed before it.
    list.SetOutputs(&outputs);
    EXPECT_EQ(list.Output(), nullptr);
}

// A cross list's stream names its input list, also as a template; the output links, stored
// only while designing, are not written.
TEST(Registration, CrossListStreamsItsInputsNotItsOutputs) {
    AnalysersStartup();
    TComponent form(nullptr);
    auto* inputs = new TSignalList(&form);
    // The names are needed because the stream refers to a linked list by name.
    inputs->SetName("Inputs0");
    auto* outputs = new TSignalList(&form);
    outputs->SetName("Outputs0");
    auto* list = new TCrossSpectrumAnalyzerList(&form);
    list->SetInputs(inputs);
    list->SetOutputs(outputs);
    for (const bool asTemplate : {false, true}) {
        TMemoryStream stream;
        if (asTemplate)
            list->SaveTemplateToStream(stream);
        else
            list->SaveToStream(stream);
        // Built from a range, so zero bytes in the stream do not cut the text short.
        const std::string bytes(stream.Bytes().begin(), stream.Bytes().end());
        // Names are stored behind a length byte: 6 for Inputs, then the vaIdent tag, then 7 for
        // Inputs0.
        EXPECT_NE(bytes.find(std::string("\x06Inputs") + char(vaIdent) + "\x07Inputs0"), std::string::npos)
            << asTemplate;
        EXPECT_EQ(bytes.find("Outputs0"), std::string::npos) << asTemplate;
        // The length byte 6 limits this search to a property called exactly Output; a link to the
        // output list would show up through its name in the search before.
        EXPECT_EQ(bytes.find("\x06Output"), std::string::npos) << asTemplate;
    }
}

TEST(Registration, ListsMakeTheirItemClass) {
    AnalysersStartup();
    TSpectrumAnalyzerList spectra(nullptr);
    TBiSpectrumAnalyzerList bi(nullptr);
    TStaticSpectrumAnalyzerList statics(nullptr);
    // SetCount creates the items, so their class shows which one each list makes.
    spectra.SetCount(2);
    bi.SetCount(2);
    statics.SetCount(2);
    EXPECT_EQ(spectra.Items(1)->ClassName(), "TSpectrumAnalyzer");
    EXPECT_EQ(bi.Items(1)->ClassName(), "TBiSpectrumAnalyzer");
    EXPECT_EQ(statics.Items(1)->ClassName(), "TStaticSpectrumAnalyzer");
    EXPECT_THROW(spectra.SetItems(0, nullptr), ENoOperation);
    EXPECT_THROW(bi.SetItems(0, nullptr), ENoOperation);
    EXPECT_THROW(statics.SetItems(0, nullptr), ENoOperation);
    // The refused SetItems has neither removed nor added an item.
    EXPECT_EQ(spectra.Count(), 2);
}

}  // namespace test_registration
}  // namespace
