// Chart items and their collections: binding a component directly or as a list member,
// the links that follow freed components, lists and series, binding series by name and
// by position, assignment and the collection checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "dsp/pipeline/lists.h"
#include "dsp/pipeline/spectrum.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "tests/visual/series/analysis_chart_test_support.h"
#include "visual/chart/chart_series.h"
#include "visual/chart/chart_stream.h"

namespace {
namespace test_chart_items {

using namespace analysis_chart_test;

TEST(ChartItems, InputAndInputsExcludeEachOther) {
    TRecordingChart<TSpectrumChart> chart;
    TSpectrumList list(nullptr);
    list.SetCount(3);
    TSpectrum single(nullptr);
    TSpectrumTeeItem* item = chart.Spectrums().Add();

    item->SetInputs(&list);
    item->SetInputsItemIndex(1);
    EXPECT_EQ(item->Resolve(), list.Items(1));
    item->SetInput(&single);
    EXPECT_EQ(item->Input(), &single);
    EXPECT_EQ(item->Inputs(), nullptr);
    EXPECT_EQ(item->InputsItemIndex(), -1);
    // The member it left no longer reaches the chart; the component does.
    list.Items(1)->UpdateNotify();
    single.UpdateNotify();
    EXPECT_EQ(chart.Drawn, std::vector<int>({0}));

    // Without a list the index is only a number; a list long enough keeps it and links it.
    item->SetInputsItemIndex(2);
    item->SetInputs(&list);
    EXPECT_EQ(item->Input(), nullptr);
    EXPECT_EQ(item->InputsItemIndex(), 2);
    EXPECT_EQ(item->Resolve(), list.Items(2));
    chart.Drawn.clear();
    single.UpdateNotify();
    list.Items(1)->UpdateNotify();
    list.Items(2)->UpdateNotify();
    EXPECT_EQ(chart.Drawn, std::vector<int>({0}));

    // A list too short keeps the number and resolves nothing; leaving a list unlinks its member.
    TSpectrumList shorter(nullptr);
    shorter.SetCount(2);
    item->SetInputs(&shorter);
    EXPECT_EQ(item->InputsItemIndex(), 2);
    EXPECT_EQ(item->Resolve(), nullptr);
    chart.Drawn.clear();
    list.Items(2)->UpdateNotify();
    EXPECT_TRUE(chart.Drawn.empty());
}

TEST(ChartItems, MembersFollowTheList) {
    TRecordingChart<TSignalChart> chart;
    auto* list = new TSignalList(nullptr);
    list->SetCount(3);
    TSignalTeeItem* item = chart.Signals().Add();
    item->SetInputs(list);
    item->SetInputsItemIndex(1);

    // The member at the index goes: the item resolves nothing until the list grows again,
    // then it is linked to the new member at its index.
    list->SetCount(1);
    EXPECT_EQ(item->Resolve(), nullptr);
    list->SetCount(3);
    EXPECT_EQ(item->Resolve(), list->Items(1));
    list->Items(1)->UpdateNotify();
    EXPECT_EQ(chart.Drawn, std::vector<int>({0}));

    // Relinking every item after the lists were rebuilt.
    chart.Signals().UpdateInputs();
    EXPECT_EQ(item->Inputs(), list);
    EXPECT_EQ(item->Resolve(), list->Items(1));

    delete list;
    EXPECT_EQ(item->Inputs(), nullptr);
    EXPECT_EQ(item->Resolve(), nullptr);
}

TEST(ChartItems, FreedComponentsSeriesAndChartsLeaveNoLinks) {
    auto* a = new TSignal(nullptr);
    auto* b = new TSignal(nullptr);
    Fill(*a, {1, 2, 3}, 10);
    Fill(*b, {4, 5}, 10);
    auto* chart = new TRecordingChart<TSignalChart>;
    auto* s0 = new TLineSeries(nullptr);
    auto* s1 = new TLineSeries(nullptr);
    s0->SetParentChart(chart);
    s1->SetParentChart(chart);
    TSignalTeeItem* i0 = chart->Signals().Add();
    TSignalTeeItem* i1 = chart->Signals().Add();
    i0->SetInput(a);
    i0->SetSeries(s0);
    i1->SetInput(b);
    i1->SetSeries(s1);

    // The freed component leaves its item, and the next update of another touches only its own series.
    delete a;
    EXPECT_EQ(i0->Input(), nullptr);
    b->UpdateNotify();
    EXPECT_EQ(chart->Drawn, std::vector<int>({1}));
    EXPECT_EQ(s0->Count(), 0);
    EXPECT_EQ(s1->Count(), 2);

    // A series two items held, one of which let it go first, still leaves the other when freed.
    i0->SetSeries(s1);
    i1->SetSeries(nullptr);
    delete s1;
    EXPECT_EQ(i0->Series(), nullptr);
    b->UpdateNotify();

    // A freed item and a freed chart are no longer told of updates.
    i1->SetSeries(s0);
    chart->Signals().Delete(0);
    chart->Drawn.clear();
    b->UpdateNotify();
    EXPECT_EQ(chart->Drawn, std::vector<int>({0}));
    delete chart;
    b->UpdateNotify();
    delete s0;
    delete b;
}

TEST(ChartItems, SpectrumItemsTakeTheChartsSeriesInOrder) {
    TSignal in(nullptr);
    Fill(in, {1, 0, -1, 0, 1, 0, -1, 0}, 8);
    TSpectrum spectrum(nullptr);
    TSpectrumChart spectra(nullptr);
    TSignalChart signalChart(nullptr);
    TLineSeries first(nullptr), second(nullptr), signalSeries(nullptr);
    first.SetParentChart(&spectra);
    second.SetParentChart(&spectra);
    signalSeries.SetParentChart(&signalChart);
    spectrum.Amplt().SetLength(4);
    spectrum.Amplt().SetZero();
    spectra.Spectrums().Add();
    TSpectrumTeeItem* item = spectra.Spectrums().Add();
    item->SetInput(&spectrum);
    signalChart.Signals().Add()->SetInput(&in);

    spectrum.UpdateNotify();
    in.UpdateNotify();
    EXPECT_EQ(item->Series(), &second);
    EXPECT_EQ(second.Count(), 4);
    EXPECT_EQ(first.Count(), 0);
    EXPECT_EQ(signalChart.Signals().Items(0)->Series(), nullptr);
    EXPECT_EQ(signalSeries.Count(), 0);
}

TEST(ChartItems, SeriesByName) {
    TSpectrumChart chart(nullptr);
    TLineSeries a(nullptr), b(nullptr);
    a.SetName("Slot");
    b.SetName("Slot1");
    a.SetParentChart(&chart);
    b.SetParentChart(&chart);
    TSpectrumTeeItem* item = chart.Spectrums().Add();

    // Unbound: the name is stored and looked up exactly.
    const std::pair<const char*, TChartSeries*> cases[] = {{"slot1", nullptr}, {"Slot1", &b}};
    for (const auto& [name, found] : cases) {
        item->SetSeries(nullptr);
        item->SetSeriesName(name);
        EXPECT_EQ(item->Series(), found) << name;
        EXPECT_EQ(item->SeriesName(), name);
    }
    // Bound: the name renames the series.
    item->SetSeriesName("Renamed");
    EXPECT_EQ(b.Name(), "Renamed");
    item->SetSeries(&a);
    EXPECT_EQ(item->SeriesName(), "Slot");

    // The collection binds every item by its stored name; a name no series has leaves its
    // item unbound.
    TSpectrumTeeItem* other = chart.Spectrums().Add();
    item->SetSeries(nullptr);
    EXPECT_EQ(item->SeriesName(), "");
    item->SetSeriesName("Later");
    other->SetSeriesName("Missing");
    EXPECT_EQ(item->Series(), nullptr);
    a.SetName("Later");
    // An item that names no series stays unbound even where the chart holds an unnamed one.
    TSpectrumTeeItem* unnamed = chart.Spectrums().Add();
    b.SetName("");
    chart.Spectrums().LocateSeries();
    EXPECT_EQ(item->Series(), &a);
    EXPECT_EQ(other->Series(), nullptr);
    EXPECT_EQ(unnamed->Series(), nullptr);
}

// The item's list index has no stream default: a stored chart carries it, -1 of a new item
// too, and reads it back.
TEST(ChartItems, AStoredItemCarriesItsListIndex) {
    TSpectrumChart chart(nullptr);
    chart.Spectrums().Add();
    chart.Spectrums().Add()->SetInputsItemIndex(3);
    TMemoryStream stream;
    ChartToStream(chart, stream, 0);
    const std::vector<uint8_t> bytes = stream.Bytes();
    const std::string name = "InputsItemIndex";
    int found = 0;
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), name.begin(), name.end())) != bytes.end(); ++at)
        ++found;
    EXPECT_EQ(found, 2);
    TSpectrumChart copy(nullptr);
    stream.SetPosition(0);
    ChartFromStream(copy, stream);
    ASSERT_EQ(copy.Spectrums().Count(), 2);
    EXPECT_EQ(copy.Spectrums().Items(0)->InputsItemIndex(), -1);
    EXPECT_EQ(copy.Spectrums().Items(1)->InputsItemIndex(), 3);
}

TEST(ChartItems, AssignCopiesIndexSeriesAndCaptionOnly) {
    TSignalChart chart(nullptr);
    TSignal source(nullptr);
    TSignalList list(nullptr);
    list.SetCount(4);
    TLineSeries series(nullptr);
    series.SetParentChart(&chart);
    TSignalTeeItem* from = chart.Signals().Add();
    from->SetInputs(&list);
    from->SetInputsItemIndex(3);
    from->SetSeries(&series);
    from->SetCaption("Left");
    TSignalTeeItem* to = chart.Signals().Add();
    to->SetInput(&source);

    chart.Signals().SetItems(1, *from);
    EXPECT_EQ(to->InputsItemIndex(), 3);
    EXPECT_EQ(to->Series(), &series);
    EXPECT_EQ(to->Caption(), "Left");
    EXPECT_EQ(to->Input(), &source);
    EXPECT_EQ(to->Inputs(), nullptr);
    EXPECT_THROW(to->Assign(series.Marks()), EConvertError);
}

TEST(ChartItems, ItemsNeedTheirOwnCollection) {
    TSignalChart signalChart(nullptr);
    TSpectrumChart spectra(nullptr);
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { TSpectrumTeeItem item(signalChart.Signals(), nullptr); }, "Collection = nil!"},
        {[&] { TSignalTeeItem item(spectra.Spectrums(), nullptr); }, "not (Collection is TSignalTeeCollection)!"},
    };
    for (const auto& [make, message] : cases) {
        try {
            make();
            ADD_FAILURE() << message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

TEST(ChartItems, BlockAssignedCollectionKeepsInputs) {
    TSpectrumChart chart(nullptr);
    TSpectrum a(nullptr), b(nullptr);
    TSpectrumList list(nullptr);
    TSpectrumTeeItem* item = chart.Spectrums().Add();
    item->SetInput(&a);
    chart.Spectrums().SetBlockAssign(true);
    item->SetInput(&b);
    item->SetInputs(&list);
    EXPECT_EQ(item->Input(), &a);
    EXPECT_EQ(item->Inputs(), nullptr);
    chart.Spectrums().SetBlockAssign(false);
    // A component of the other kind is no spectrum: taken as nil.
    TSignal signal(nullptr);
    item->SetInput(&signal);
    EXPECT_EQ(item->Input(), nullptr);
}

}  // namespace test_chart_items
}  // namespace
