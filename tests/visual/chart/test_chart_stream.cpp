#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "visual/chart/chart.h"
#include "visual/chart/chart_registry.h"
#include "visual/chart/chart_stream.h"
#include "visual/chart/chart_tools.h"

namespace {
namespace test_chart_stream {

// The small chart of the golden block: a title, a bottom axis with a title and a fixed
// range, one line series and one colour line on the bottom axis.
void BuildSmallChart(TCustomChart& C) {
    C.Title().SetText("Demo");
    C.BottomAxis().SetMinMax(0, 10);
    C.BottomAxis().Title().SetText("Time");
    auto* s = new TLineSeries(&C);
    s->SetName("Series1");
    s->SetParentChart(&C);
    s->SetSeriesColor(clRed);
    auto* t = new TColorLineTool(&C);
    t->SetName("ColorLine1");
    t->SetParentChart(&C);
    t->SetAxis(&C.BottomAxis());
    t->SetValue(2.5);
}

std::vector<uint8_t> Save(TCustomChart& C, uint8_t Flag = 0) {
    TMemoryStream s;
    ChartToStream(C, s, Flag);
    return s.Bytes();
}

std::vector<uint8_t> ReadFile(const std::string& Name) {
    std::ifstream f(std::string(WAVEMIRE_TEST_DATA) + "/visual/chart/" + Name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void Load(TCustomChart& C, const std::vector<uint8_t>& Bytes) {
    TMemoryStream s(Bytes);
    ChartFromStream(C, s);
}

TEST(ChartStream, SmallChartMatchesTheGoldenBytesAndRoundTrips) {
    TChart chart(nullptr);
    BuildSmallChart(chart);
    const std::vector<uint8_t> bytes = Save(chart);
    const std::vector<uint8_t> golden = ReadFile("small_chart_block.bin");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(bytes, golden);
    // Load into a fresh chart, save again: the same bytes.
    TChart fresh(nullptr);
    Load(fresh, bytes);
    EXPECT_EQ(Save(fresh), golden);
    ASSERT_EQ(fresh.SeriesCount(), 1);
    EXPECT_EQ(fresh.Series(0)->Name(), "Series1");
    EXPECT_EQ(fresh.Series(0)->SeriesColor(), clRed);
    ASSERT_EQ(fresh.ToolCount(), 1);
    auto* line = dynamic_cast<TColorLineTool*>(fresh.Tools(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Axis(), &fresh.BottomAxis());
    EXPECT_EQ(line->Value(), 2.5);
    EXPECT_EQ(fresh.Title().Text(), "Demo");
    EXPECT_FALSE(fresh.BottomAxis().Automatic());
    EXPECT_EQ(fresh.BottomAxis().Maximum(), 10);
}

TEST(ChartStream, CustomAxesStreamWithTheSeriesAndToolsOnThem) {
    TChart chart(nullptr);
    BuildSmallChart(chart);
    TChartAxis& custom = chart.AddCustomAxis(false);
    custom.SetMinMax(0, 50);
    chart.Series(0)->SetCustomVertAxis(&custom);
    auto* t = new TColorLineTool(&chart);
    t->SetName("ColorLine2");
    t->SetParentChart(&chart);
    t->SetAxis(&custom);
    t->SetValue(20);
    EXPECT_EQ(t->AxisID(), akCustom);
    const std::vector<uint8_t> bytes = Save(chart);
    EXPECT_EQ(bytes, ReadFile("custom_axis_chart_block.bin"));
    // A fresh chart gets the axis, the series and the line back on it, and saves the same.
    TChart fresh(nullptr);
    Load(fresh, bytes);
    ASSERT_EQ(fresh.AxisCount(), akCustom + 1);
    TChartAxis* loaded = fresh.AxisByIndex(akCustom);
    EXPECT_FALSE(loaded->Horizontal());
    EXPECT_FALSE(loaded->Automatic());
    EXPECT_EQ(loaded->Maximum(), 50);
    EXPECT_EQ(fresh.Series(0)->CustomVertAxis(), loaded);
    EXPECT_EQ(dynamic_cast<TColorLineTool*>(fresh.Tools(1))->Axis(), loaded);
    EXPECT_EQ(Save(fresh), bytes);
    // A block without custom axes takes them away and unbinds what was on them.
    TChart plain(nullptr);
    BuildSmallChart(plain);
    Load(fresh, Save(plain));
    EXPECT_EQ(fresh.AxisCount(), akCustom);
    EXPECT_EQ(fresh.Series(0)->CustomVertAxis(), nullptr);
    // Freeing a custom axis unbinds the series and tools on it.
    Load(fresh, bytes);
    fresh.CustomAxes().Delete(0);
    EXPECT_EQ(fresh.Series(0)->CustomVertAxis(), nullptr);
    EXPECT_EQ(dynamic_cast<TColorLineTool*>(fresh.Tools(1))->Axis(), nullptr);
    fresh.TeeCreateImage(200, 100);
    // A damaged custom-axis block leaves the chart's own custom axis alone.
    std::vector<uint8_t> damaged = bytes;
    damaged.resize(damaged.size() - 30);
    Load(fresh, bytes);
    EXPECT_THROW(Load(fresh, damaged), EReadError);
    EXPECT_EQ(fresh.AxisCount(), akCustom + 1);
    EXPECT_EQ(fresh.Series(0)->CustomVertAxis(), fresh.AxisByIndex(akCustom));
}

TEST(ChartStream, LoadingLeavesOnlyWhatTheBlockHolds) {
    TChart source(nullptr);
    BuildSmallChart(source);
    const std::vector<uint8_t> block = Save(source);
    // A chart with extra series and tools and changed settings the block does not hold.
    TChart target(nullptr);
    for (int i = 0; i < 3; ++i) {
        auto* s = new TPointSeries(&target);
        s->SetName("Extra" + std::to_string(i));
        s->SetParentChart(&target);
    }
    auto* band = new TColorBandTool(&target);
    band->SetParentChart(&target);
    target.LeftAxis().SetLogarithmic(true);
    target.Legend().SetVisible(false);
    target.BottomAxis().Grid().SetColor(clGreen);
    target.SetAutoRepaint(false);
    Load(target, block);
    EXPECT_TRUE(target.AutoRepaint());  // a loaded chart repaints itself
    EXPECT_EQ(target.SeriesCount(), 1);
    EXPECT_EQ(target.ToolCount(), 1);
    EXPECT_EQ(target.FindSeries("Extra0"), nullptr);
    EXPECT_NE(target.FindSeries("series1"), nullptr);
    EXPECT_FALSE(target.LeftAxis().Logarithmic());
    EXPECT_TRUE(target.Legend().Visible());
    EXPECT_EQ(target.BottomAxis().Grid().Color(), clSilver);
    EXPECT_EQ(Save(target), block);
}

TEST(ChartStream, DamagedBlocksRaiseReadErrorAndLeaveTheChartAlone) {
    TChart source(nullptr);
    BuildSmallChart(source);
    const std::vector<uint8_t> block = Save(source);
    TChart target(nullptr);
    auto* keep = new TLineSeries(&target);
    keep->SetName("Keep");
    keep->SetParentChart(&target);
    target.Title().SetText("Mine");
    const std::vector<uint8_t> before = Save(target);
    int raised = 0, cases = 0;
    // Every truncation, and every single byte flipped to values that break its field.
    for (size_t n = 0; n < block.size(); ++n) {
        std::vector<uint8_t> cut(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
        ++cases;
        try {
            Load(target, cut);
        } catch (const EReadError&) {
            ++raised;
        }
        ASSERT_EQ(Save(target), before) << "cut at " << n;
    }
    EXPECT_EQ(raised, cases) << "every truncated block is refused";
    for (size_t i = 1; i < block.size(); ++i) {
        for (uint8_t v : {uint8_t(0xFF), uint8_t(0x00), uint8_t(0x7F)}) {
            std::vector<uint8_t> bad = block;
            if (bad[i] == v) continue;
            bad[i] = v;
            try {
                Load(target, bad);
                // Some flips still make a valid block (another value, another name): the
                // chart then holds exactly that block.
                TChart check(nullptr);
                Load(check, bad);
                EXPECT_EQ(Save(target), Save(check));
                Load(target, ReadFile("small_chart_block.bin"));
                TChart fresh(nullptr);
                Load(target, Save(fresh));
                target.Title().SetText("Mine");
                auto* k = new TLineSeries(&target);
                k->SetName("Keep");
                k->SetParentChart(&target);
            } catch (const EReadError&) {
                ASSERT_EQ(Save(target), before) << "byte " << i << " set to " << int(v);
            }
        }
    }
}

// A child class the program does not know, or a property a class does not publish, is
// refused as the component reader refuses it; the chart keeps what it held.
TEST(ChartStream, UnknownClassesAndPropertiesAreRefused) {
    TChart source(nullptr);
    BuildSmallChart(source);
    source.SetView3D(true);
    const std::vector<uint8_t> block = Save(source);
    // A name replaced by an unknown one of the same length.
    const auto renamed = [&](const std::string& Name, const std::string& Unknown) {
        std::string text(block.begin(), block.end());
        const size_t at = text.find(Name);
        EXPECT_NE(at, std::string::npos) << Name;
        if (at != std::string::npos) text.replace(at, Name.size(), Unknown);
        return std::vector<uint8_t>(text.begin(), text.end());
    };
    const struct {
        const char* Name;
        const char* Unknown;
        const char* Message;
    } cases[] = {
        {"TLineSeries", "TLineSerieX", "Class TLineSerieX not found"},
        {"View3D", "ViewXX", "Property ViewXX does not exist"},
        {"LinePen.Color", "LinePen.Colox", "Property LinePen.Colox does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Unknown);
        TChart target(nullptr);
        target.Title().SetText("Mine");
        const std::vector<uint8_t> before = Save(target);
        try {
            Load(target, renamed(c.Name, c.Unknown));
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
        EXPECT_EQ(Save(target), before);
    }
}

TEST(ChartStream, GalleriesListTheRegisteredClasses) {
    bool fast = false;
    for (const TTeeSeriesClass& c : TeeSeriesClasses())
        if (c.ClassName == "TFastLineSeries") fast = c.GalleryName == "Fast Line" && c.Group == "Standard";
    EXPECT_TRUE(fast);
    const TTeeToolClass* t = FindTeeToolByDescription("color line");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ClassName, "TColorLineTool");
    RegisterTeeTool<TCursorTool>("Cursor");  // again: nothing changes
    UnRegisterTeeTool("TCursorTool");
    EXPECT_EQ(FindTeeToolByDescription("Cursor"), nullptr);
    RegisterTeeTool<TCursorTool>("Cursor");
    EXPECT_NE(FindTeeToolByDescription("Cursor"), nullptr);
}

}  // namespace test_chart_stream
}  // namespace
