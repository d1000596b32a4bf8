/*
 * Stores charts with their tools as bytes, loads them into fresh charts and checks that nothing is
 * lost on the way. Two builders set up a spectrum chart and a signal chart with fixed names and
 * settings; their saved bytes are compared with reference files, so a change in a builder or in
 * the stored form shows up as a difference. The loaded tools are then cast to their classes and
 * their properties read back. Older blocks that lack some properties must still load, and the
 * registry must be able to create the tools by description.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "visual/chart/chart_registry.h"
#include "visual/chart/chart_stream.h"
#include "visual/series/analysis_chart.h"
#include "visual/tools/axis_scale_tool.h"
#include "visual/tools/color_band_tool.h"
#include "visual/tools/signal_mark_tool.h"
#include "visual/tools/spectrum_mark_tool.h"

namespace {
namespace test_tool_streams {

// Gives the bytes in memory, so tests can compare two saves directly or search them for a property
// name.
std::vector<uint8_t> Save(TCustomChart& C) {
    TMemoryStream s;
    ChartToStream(C, s, 0);
    return s.Bytes();
}

// The chart passed in is a newly made one in these tests, so what it holds afterwards comes from
// the bytes or from its constructors.
void Load(TCustomChart& C, const std::vector<uint8_t>& Bytes) {
    TMemoryStream s(Bytes);
    ChartFromStream(C, s);
}

// Binary mode keeps the bytes from being altered as line ends. A file that cannot be opened gives
// an empty vector and no error, which is why the golden tests first assert that the reference is
// not empty.
std::vector<uint8_t> ReadFile(const std::string& Name) {
    std::ifstream f(std::string(WAVEMIRE_TEST_DATA) + "/visual/tools/" + Name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The marked series "Line" and the mark series "Marks", owned by the chart.
void AddSeries(TCustomChart& C) {
    auto* line = new TFastLineSeries(&C);
    line->SetName("Line");
    line->SetParentChart(&C);
    auto* marks = new TPointSeries(&C);
    marks->SetName("Marks");
    marks->SetParentChart(&C);
}

// The chart owns the tool, so the returned pointer is for setting properties and must not be
// deleted. Tools are numbered in the order of these calls, which the tests rely on when they index
// Tools.
template <class TTool>
TTool* AddTool(TCustomChart& C, const char* Name) {
    auto* t = new TTool(&C);
    t->SetName(Name);
    t->SetParentChart(&C);
    return t;
}

// A spectrum chart with a spectrum mark tool, an axis-scale tool on its left axis and a
// colour box; a signal chart with a signal mark tool.
void BuildSpectrumChart(TSpectrumChart& C) {
    // The series must exist before the mark tool is bound, as FindSeries looks them up by name.
    AddSeries(C);
    auto* mark = AddTool<TSpectrumMarkTool>(C, "SpectrumMarks");
    mark->SetSeries(C.FindSeries("Line"));
    mark->SetMarkSeries(C.FindSeries("Marks"));
    mark->SetMarkMode(mmHarmonic);
    auto* scale = AddTool<TAxisScaleTool>(C, "AxisScale");
    scale->SetAxis(&C.LeftAxis());
    scale->SetAxisScaleMode(amPeakHold);
    scale->SetUpperMargin(20);
    scale->SetLowerMargin(5);
    scale->SetDataIsSpectrum(true);
    auto* box = AddTool<TSignalColorBandTool>(C, "ColorBox");
    box->SetLeftValue(1);
    box->SetRightValue(2.5);
    box->SetBottomValue(-3);
    box->SetTopValue(4);
    box->SetTransparency(50);
    // The one edge switch turned on; the other three stay off, so the tests can see that a loaded
    // box keeps them apart.
    box->SetLeftResize(true);
}

// The counterpart for time signals, with a single tool, which is therefore number 0.
void BuildSignalChart(TSignalChart& C) {
    AddSeries(C);
    auto* mark = AddTool<TSignalMarkTool>(C, "SignalMarks");
    mark->SetSeries(C.FindSeries("Line"));
    mark->SetMarkSeries(C.FindSeries("Marks"));
    mark->SetMarkMode(tmZeroCrossing);
}

TEST(ToolStreams, SpectrumChartToolsMatchTheGoldenBytesAndRoundTrip) {
    TSpectrumChart chart(nullptr);
    BuildSpectrumChart(chart);
    const std::vector<uint8_t> bytes = Save(chart);
    const std::vector<uint8_t> golden = ReadFile("spectrum_tools_block.bin");
    ASSERT_FALSE(golden.empty());
    // Compares byte by byte, so a changed name, value or order is enough to fail here, even if the
    // block would still load.
    EXPECT_EQ(bytes, golden);
    TSpectrumChart fresh(nullptr);
    Load(fresh, bytes);
    // Saving the loaded chart must give the same bytes again, which also covers properties not
    // checked one by one below.
    EXPECT_EQ(Save(fresh), golden);
    // Stops the test before the tools are indexed if their number is wrong.
    ASSERT_EQ(fresh.ToolCount(), 3);
    auto* mark = dynamic_cast<TSpectrumMarkTool*>(fresh.Tools(0));
    auto* scale = dynamic_cast<TAxisScaleTool*>(fresh.Tools(1));
    auto* box = dynamic_cast<TSignalColorBandTool*>(fresh.Tools(2));
    ASSERT_TRUE(mark && scale && box);
    // The references have to lead to the series of the loaded chart, not to those of the chart
    // that was saved; the same goes for the axis below.
    EXPECT_EQ(mark->Series(), fresh.FindSeries("Line"));
    EXPECT_EQ(mark->MarkSeries(), fresh.FindSeries("Marks"));
    EXPECT_EQ(mark->MarkMode(), mmHarmonic);
    EXPECT_EQ(scale->Axis(), &fresh.LeftAxis());
    EXPECT_EQ(scale->AxisScaleMode(), amPeakHold);
    EXPECT_EQ(scale->UpperMargin(), 20);
    EXPECT_EQ(scale->LowerMargin(), 5);
    EXPECT_TRUE(scale->DataIsSpectrum());
    EXPECT_EQ(box->RightValue(), 2.5);
    EXPECT_EQ(box->BottomValue(), -3);
    EXPECT_EQ(box->Transparency(), 50);
    EXPECT_TRUE(box->LeftResize());
    EXPECT_FALSE(box->RightResize());
}

TEST(ToolStreams, SignalChartToolMatchesTheGoldenBytesAndRoundTrips) {
    TSignalChart chart(nullptr);
    BuildSignalChart(chart);
    const std::vector<uint8_t> bytes = Save(chart);
    const std::vector<uint8_t> golden = ReadFile("signal_tools_block.bin");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(bytes, golden);
    TSignalChart fresh(nullptr);
    Load(fresh, bytes);
    EXPECT_EQ(Save(fresh), golden);
    ASSERT_EQ(fresh.ToolCount(), 1);
    auto* mark = dynamic_cast<TSignalMarkTool*>(fresh.Tools(0));
    ASSERT_NE(mark, nullptr);
    // As with the spectrum tool, both references must resolve within the loaded chart.
    EXPECT_EQ(mark->Series(), fresh.FindSeries("Line"));
    EXPECT_EQ(mark->MarkSeries(), fresh.FindSeries("Marks"));
    EXPECT_EQ(mark->MarkMode(), tmZeroCrossing);
}

// The properties without a stream default are in every stored tool: the mark tools' cursor
// switch and formats (also as the constructor sets them) and the colour box's edge switches;
// a format is read back as it was, the empty one too.
TEST(ToolStreams, ToolsCarryThePropertiesWithoutAStreamDefault) {
    // Looks for the characters of a property name anywhere in the raw bytes, which works because
    // the stream holds the names as plain text.
    const auto holds = [](const std::vector<uint8_t>& Bytes, const std::string& Name) {
        return std::search(Bytes.begin(), Bytes.end(), Name.begin(), Name.end()) != Bytes.end();
    };
    TSpectrumChart spectrum(nullptr);
    BuildSpectrumChart(spectrum);
    const std::vector<uint8_t> saved = Save(spectrum);
    // The right, top and bottom switches are still off here, so finding their names shows that
    // they are stored even when false.
    for (const char* name : {"CursorActive", "AmpltFormat", "PhaseFormat", "FreqFormat", "ConfMarksOnly", "RightResize",
                             "TopResize", "BottomResize"})
        EXPECT_TRUE(holds(saved, name)) << name;
    auto* spectrumMark = dynamic_cast<TSpectrumMarkTool*>(spectrum.Tools(0));
    ASSERT_NE(spectrumMark, nullptr);
    spectrumMark->SetPhaseFormat("0");
    // An empty format has to come back as empty and not be replaced by the text a new tool starts
    // with.
    spectrumMark->SetAmpltFormat("");
    spectrumMark->SetCursorActive(false);
    TSpectrumChart spectrumCopy(nullptr);
    Load(spectrumCopy, Save(spectrum));
    auto* spectrumBack = dynamic_cast<TSpectrumMarkTool*>(spectrumCopy.Tools(0));
    ASSERT_NE(spectrumBack, nullptr);
    EXPECT_EQ(spectrumBack->PhaseFormat(), "0");
    EXPECT_EQ(spectrumBack->AmpltFormat(), "");
    // Not set in this test, so this is the constructor's own format after a trip through the
    // stream.
    EXPECT_EQ(spectrumBack->FreqFormat(), "0.00#");
    EXPECT_FALSE(spectrumBack->CursorActive());

    TSignalChart signal(nullptr);
    BuildSignalChart(signal);
    auto* signalMark = dynamic_cast<TSignalMarkTool*>(signal.Tools(0));
    ASSERT_NE(signalMark, nullptr);
    // Only the time format is changed; the amplitude format and the cursor switch must return with
    // their constructor values.
    signalMark->SetTimeFormat("0.0000");
    TSignalChart signalCopy(nullptr);
    Load(signalCopy, Save(signal));
    auto* signalBack = dynamic_cast<TSignalMarkTool*>(signalCopy.Tools(0));
    ASSERT_NE(signalBack, nullptr);
    EXPECT_EQ(signalBack->TimeFormat(), "0.0000");
    EXPECT_EQ(signalBack->AmpltFormat(), "0.00#");
    EXPECT_TRUE(signalBack->CursorActive());
}

// Blocks written while those properties declared stream defaults, and were left out, still
// load: the tools, their series and settings, the switches as they were then; a format left
// out reads as the empty text (the general form).
TEST(ToolStreams, BlocksWithTheDefaultsLeftOutStillLoad) {
    TSpectrumChart spectrum(nullptr);
    // The reference file is not tested for emptiness here; the tool count that follows would fail
    // if nothing had been read.
    Load(spectrum, ReadFile("spectrum_tools_block_defaults_left_out.bin"));
    ASSERT_EQ(spectrum.ToolCount(), 3);
    auto* mark = dynamic_cast<TSpectrumMarkTool*>(spectrum.Tools(0));
    auto* box = dynamic_cast<TSignalColorBandTool*>(spectrum.Tools(2));
    ASSERT_TRUE(mark && box);
    EXPECT_EQ(mark->Series(), spectrum.FindSeries("Line"));
    EXPECT_EQ(mark->MarkSeries(), spectrum.FindSeries("Marks"));
    EXPECT_EQ(mark->MarkMode(), mmHarmonic);
    EXPECT_TRUE(mark->CursorActive());
    EXPECT_FALSE(mark->ConfMarksOnly());
    // A new tool starts with 0.00#, so the empty text shows that loading does not let the
    // constructor's format stand in for the one left out.
    EXPECT_EQ(mark->FreqFormat(), "");
    EXPECT_TRUE(box->LeftResize());
    // Three switches are absent from the block and must read as off, while the left one, which was
    // stored as on, stays on.
    EXPECT_FALSE(box->RightResize() || box->TopResize() || box->BottomResize());
    EXPECT_EQ(box->TopValue(), 4);

    TSignalChart signal(nullptr);
    Load(signal, ReadFile("signal_tools_block_defaults_left_out.bin"));
    ASSERT_EQ(signal.ToolCount(), 1);
    auto* signalMark = dynamic_cast<TSignalMarkTool*>(signal.Tools(0));
    ASSERT_NE(signalMark, nullptr);
    // The stored mode is read as before, while the cursor switch, which the block lacks, has to
    // come out as on.
    EXPECT_EQ(signalMark->MarkMode(), tmZeroCrossing);
    EXPECT_TRUE(signalMark->CursorActive());
    EXPECT_EQ(signalMark->MarkSeries(), signal.FindSeries("Marks"));
}

// The gallery offers the four tools by their descriptions, each naming its editor form.
TEST(ToolStreams, GalleryOffersTheFourTools) {
    const struct {
        const char* Description;
        const char* ClassName;
        const char* Editor;
    } cases[] = {
        {"Spectrum mark cursor", "TSpectrumMarkTool", "TSpectrumMarkToolEditor"},
        {"Signal mark cursor", "TSignalMarkTool", "TSignalMarkToolEditor"},
        {"Axis scale", "TAxisScaleTool", "TAxisScaleToolEditor"},
        {"Color box", "TSignalColorBandTool", "TSignalColorBandToolEditor"},
    };
    for (const auto& c : cases) {
        const TTeeToolClass* found = FindTeeToolByDescription(c.Description);
        ASSERT_NE(found, nullptr) << c.Description;
        EXPECT_EQ(found->ClassName, c.ClassName);
        // Created without an owner, so the test must free it; the deleter works through
        // TComponent, the type the factory returns.
        std::unique_ptr<TComponent, void (*)(TComponent*)> tool(found->Create(nullptr), [](TComponent* t) { delete t; });
        auto* t = dynamic_cast<TTeeCustomTool*>(tool.get());
        ASSERT_NE(t, nullptr);
        // The created tool must give the description it was looked up by, so the registry entry
        // and the class cannot drift apart.
        EXPECT_EQ(t->Description(), c.Description);
        EXPECT_EQ(t->EditorClassName(), c.Editor);
    }
    // The chart classes themselves must be registered too, under their class names.
    for (const char* name : {"TSpectrumChart", "TSignalChart"}) EXPECT_NE(GetRegisteredClass(name), nullptr) << name;
}

}  // namespace test_tool_streams
}  // namespace
