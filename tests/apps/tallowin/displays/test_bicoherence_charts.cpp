// The bicoherence display over the coupled-phase fixture: the map placed by the band start
// and resolution, the navigation lines and slices, the stored traces, the surface box and
// its pictures, and the six-chart block the configuration keeps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/tallowin/displays/bicoherence_charts_form.h"
#include "apps/tallowin/displays/bicoherence_traces.h"
#include "numeric/core/errors.h"
#include "platform/float_format.h"
#include "platform/streams.h"
#include "signalio/reader/signal_read.h"
#include "tests/apps/tallowin/displays/bicoherence_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/visual/controls/picture_support.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/chart/action_updates.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_axis.h"
#include "visual/chart/chart_series.h"
#include "visual/chart/chart_startup.h"
#include "visual/chart/chart_tools.h"
#include "visual/common/chart_handling.h"
#include "visual/common/chart_tool_settings.h"
#include "visual/displays/plot3d.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/color_palette.h"
#include "visual/series/grid_series.h"
#include "visual/series/series_startup.h"
#include "visual/slots/slot_list.h"
#include "visual/tools/color_band_tool.h"
#include "visual/tools/tools_startup.h"

namespace {
namespace test_bicoherence_charts {

using namespace bicoherence_fixture;

// The band starts above 0, so every frequency read against the matrix must count from it.
constexpr double kBandStart = 1000;

// The form over one slot, shown in a host of 900 x 700.
struct TFixture {
    // Members are destroyed in reverse order, so the form goes first, before the host it is shown
    // in and the slot list it was given a pointer to. Keep the form last.
    TSlotList slotList;
    QWidget host;
    TBicoherenceChartsForm form;
    TFixture() {
        // The members, the form among them, are already constructed when these startups run. A
        // test may build two fixtures (the round trip test does), so the startups have to bear
        // being called again.
        ChartStartup();
        SeriesStartup();
        ToolsStartup();
        // The count comes first: index 0 names a slot only once the list holds one.
        slotList.SetCount(1);
        slotList.SetCurrentSlotIndex(0);
        form.SetSlots(&slotList);
        // The layout installs itself on the host, which then owns it, so the bare new needs no
        // matching delete.
        new QVBoxLayout(&host);
        host.resize(900, 700);
    }
    // The form gets the list as a raw pointer and the caller keeps ownership. The tests therefore
    // declare their coupling before the fixture, so that the form is gone before the analysers
    // are.
    void Show(TDataDisplay Display, TBiSpectrumAnalyzerList* List) {
        form.SwitchDisplay(Display, &host);
        form.UpdateDisplay(List, Display);
    }
};

// Where a series has its largest value: the X of its largest Y, or for a series drawn
// up the side (values across) the Y of its largest X.
double PeakAt(const TChartSeries& S, bool Across = false) {
    // The series needs at least one point, since entry 0 is read even when the loop doesn't run.
    // The strict comparison below keeps the first of several equal peaks.
    const TChartValueList& values = Across ? S.XValues() : S.YValues();
    int best = 0;
    for (int i = 1; i < values.Count(); ++i)
        if (values[i] > values[best]) best = i;
    return Across ? S.YValues()[best] : S.XValues()[best];
}

// The values lie row after row, with f2 counted by rows and f1 by columns: At(m, 12, 20) reads
// element 12 * Cols + 20. Nothing checks the indices, so callers keep them within the matrix.
double At(const TRix& M, int Row, int Col) { return M.Values()[Row * M.Cols() + Col]; }

TEST(BicoherenceChartsForm, MapPeaksAtTheCoupledPairFromTheBandStart) {
    TCoupling coupling(kBandStart);
    TFixture f;
    f.Show(rdBicoherence, coupling.List.get());
    const TRixGridSeries& map = f.form.Series1();
    ASSERT_EQ(map.ParentChart(), &f.form.PeriodogramChart());
    EXPECT_EQ(map.XOffset(), kBandStart);
    EXPECT_EQ(map.YOffset(), kBandStart);
    // 6000 Hz / 256 samples = 23.4375 Hz has an exact binary value, so the steps can be compared
    // without a tolerance.
    EXPECT_EQ(map.XStep(), 23.4375);
    EXPECT_EQ(map.YStep(), 23.4375);
    const TRix& m = map.Matrix();
    // Stops the test here if the matrix is too small, because row kF2 is read below without a
    // bounds check.
    ASSERT_GT(m.Rows(), kF2);
    int peakRow = 0, peakCol = 0;
    for (int r = 0; r < m.Rows(); ++r)
        for (int c = 0; c < m.Cols(); ++c)
            if (At(m, r, c) > At(m, peakRow, peakCol)) peakRow = r, peakCol = c;
    // Bicoherence is symmetric in f1 and f2: the peak is the coupled pair either way round.
    EXPECT_NEAR(At(m, kF2, kF1), At(m, peakRow, peakCol), 1e-6);
    EXPECT_NEAR(At(m, kF2, kF1), kCoupled, kOracleTolerance);
    EXPECT_NEAR(At(m, kF2, kF4), kUncoupled, kOracleTolerance);

    // Without an analyser the map is cleared; outside its displays the form has no chart.
    f.form.UpdateDisplay(nullptr, rdBicoherence);
    EXPECT_EQ(f.form.Series1().Matrix().Rows(), 0);
    // This call stands outside the try block, so updating for a foreign display has to pass
    // quietly; only asking for the current chart may throw.
    f.form.UpdateDisplay(nullptr, rdSpectrum);
    try {
        f.form.CurrentSpcChart();
        ADD_FAILURE() << "no exception";
    } catch (const EKorvaneException& e) {
        EXPECT_STREQ(e.what(), "Display type not supported!");
    }
}

TEST(BicoherenceChartsForm, AClickMovesTheFourLinesAndBothSlicesADragNone) {
    TCoupling coupling(kBandStart);
    TFixture f;
    f.Show(rdBicoherence2, coupling.List.get());
    TChart& map = f.form.PeriodogramChart2();
    // The host is not shown in this test, so the map is laid out by hand at a fixed size before
    // frequencies are turned into pixels and back.
    map.CalcLayout(500, 400);
    TChart& slice = f.form.BicoherenceChart();
    TChart& side = f.form.SpectrumChart();
    // The order matters to the checks by index below: 0 and 1 mark f1 on the map and the slice, 2
    // and 3 mark f2 on the map and the side chart, whose frequency axis is the left one.
    TColorLineTool* lines[] = {FindColorLineTool(map, &map.BottomAxis()), FindColorLineTool(slice, &slice.BottomAxis()),
                               FindColorLineTool(map, &map.LeftAxis()), FindColorLineTool(side, &side.LeftAxis())};
    for (TColorLineTool* l : lines) ASSERT_TRUE(l);
    // The pixel of the coupled pair.
    const int x = map.BottomAxis().CalcPosValue(coupling.Hz(kF1)), y = map.LeftAxis().CalcPosValue(coupling.Hz(kF2));
    // A release up to 4 px from the press is a click, one 5 px away a drag. Each direction is
    // judged on its own: 4 px both ways is about 5.7 px along the diagonal and still counts as a
    // click.
    const struct {
        const char* Name;
        int Dx, Dy;
        Qt::MouseButton Button;
        bool Moves;
    } cases[] = {{"still", 0, 0, Qt::LeftButton, true},
                 {"4 px each way", 4, -4, Qt::LeftButton, true},
                 {"5 px across", 5, 0, Qt::LeftButton, false},
                 {"5 px up", 0, -5, Qt::LeftButton, false},
                 {"right button", 0, 0, Qt::RightButton, false}};
    for (const auto& c : cases) {
        // The band starts at 1000 Hz, so no click inside it can set -1, and any other value
        // afterwards shows that the line moved.
        for (TColorLineTool* l : lines) l->SetValue(-1);
        // Emptied for each case, so that the slices of an earlier click can't satisfy the checks
        // of a later one.
        for (TChart* chart : {&slice, &side})
            for (int i = 0; i < chart->SeriesCount(); ++i) chart->Series(i)->Clear();
        // The offset goes to the press, and the release stays on the same pixel in every case. The
        // expected frequencies are those of the release point, whatever the offset.
        f.form.ColorMapMouseDown(x - c.Dx, y - c.Dy);
        f.form.ColorMapMouseUp(c.Button, x, y);
        for (TColorLineTool* l : lines) EXPECT_EQ(l->Value() != -1, c.Moves) << c.Name;
        if (!c.Moves) {
            EXPECT_EQ(side.Series(0)->XValues().Count(), 0) << c.Name;
            continue;
        }
        // The pair's frequencies were cut to whole pixels, so the lines stand at the frequency of
        // the pixel, not exactly at 1468.75 and 1281.25 Hz. The slices still peak at the exact
        // line frequencies, because their points lie on the matrix's lines.
        const double f1 = map.BottomAxis().CalcPosPoint(x), f2 = map.LeftAxis().CalcPosPoint(y);
        EXPECT_EQ(lines[0]->Value(), f1) << c.Name;
        EXPECT_EQ(lines[1]->Value(), f1) << c.Name;
        EXPECT_EQ(lines[2]->Value(), f2) << c.Name;
        EXPECT_EQ(lines[3]->Value(), f2) << c.Name;
        // Along f1 at f2 the bicoherence peaks at f1; along f2 at f1 it peaks at f2.
        const TChartSeries& trace = *f.form.BicoherenceChart().Spectrums().Items(0)->Series();
        EXPECT_EQ(trace.Title(), "Cursor trace");
        EXPECT_NEAR(PeakAt(trace), coupling.Hz(kF1), 1e-3) << c.Name;
        // The slice runs along f1, so its title names the f2 at which it was taken.
        EXPECT_EQ(slice.Title().Text(), "Frequency = " + FormatFloatGeneral(f2, 7, 0) + "[Hz]");
        const TChartSeries& column = *side.Series(0);
        // The side chart shows one column of the matrix, a point for each row, with the
        // bicoherence on X and f2 on Y. That is why its peak is looked up across.
        ASSERT_EQ(column.XValues().Count(), f.form.Bicoherence().Rows()) << c.Name;
        EXPECT_NEAR(PeakAt(column, true), coupling.Hz(kF2), 1e-3) << c.Name;
    }
}

TEST(BicoherenceChartsForm, ZoomingAMapCarriesItsRangesToTheSlices) {
    TFixture f;
    TChart& slice = f.form.BicoherenceChart();
    TChart& side = f.form.SpectrumChart();
    for (TChart* map : {&f.form.PeriodogramChart2(), &f.form.PeriodogramChart3()}) {
        map->BottomAxis().SetMinMax(1200, 1800);
        map->LeftAxis().SetMinMax(1100, 1500);
        // The handlers are called directly, since setting the axes in code stands in for a zoom
        // with the mouse. The bottom range goes to the slice below, the left range to the side
        // chart.
        map->OnZoom(nullptr);
        EXPECT_EQ(slice.BottomAxis().Minimum(), 1200) << map->Name();
        EXPECT_EQ(slice.BottomAxis().Maximum(), 1800) << map->Name();
        EXPECT_EQ(side.LeftAxis().Minimum(), 1100) << map->Name();
        EXPECT_EQ(side.LeftAxis().Maximum(), 1500) << map->Name();
        // Undoing also clears the ground for the second map: the slices are automatic again, so it
        // can't pass on ranges left by the first.
        map->OnUndoZoom(nullptr);
        EXPECT_TRUE(slice.BottomAxis().Automatic()) << map->Name();
        EXPECT_TRUE(side.LeftAxis().Automatic()) << map->Name();
    }
}

TEST(BicoherenceChartsForm, WithoutAnAnalyserTheSlicesAndTheSurfaceEmpty) {
    // No list handed over, or the owner freed the analysers after the last redraw.
    for (const bool freed : {false, true}) {
        // Built anew for each round, because the second round destroys the analysers.
        TCoupling coupling(kBandStart);
        TFixture f;
        f.Show(rdBicoherence2, coupling.List.get());
        f.form.UpdateColorLines(coupling.Hz(kF1), coupling.Hz(kF2));
        f.form.UpdateDisplay(coupling.List.get(), rdBicoherence2);
        // When freed, the form is not told through UpdateDisplay, yet CurrentBispectrum must
        // return null and not the analyser it showed last.
        if (freed)
            coupling.List.reset();
        else
            f.form.UpdateDisplay(nullptr, rdBicoherence2);
        EXPECT_FALSE(f.form.CurrentBispectrum()) << freed;
        // Press and release on the same pixel make a click, which would fill both slices if there
        // were an analyser. Here it has to leave them empty.
        const int x = f.form.PeriodogramChart2().ChartRect().center().x();
        f.form.ColorMapMouseDown(x, 100);
        f.form.ColorMapMouseUp(Qt::LeftButton, x, 100);
        // Only the update with a null list redraws the map. After the analysers are merely freed
        // no redraw has taken place, so nothing is asked of the matrix.
        if (!freed) {
            EXPECT_EQ(f.form.Series1().Matrix().Rows(), 0);
        }
        for (TChart* c : {static_cast<TChart*>(&f.form.BicoherenceChart()), static_cast<TChart*>(&f.form.SpectrumChart())})
            for (int i = 0; i < c->SeriesCount(); ++i) EXPECT_EQ(c->Series(i)->XValues().Count(), 0) << freed;
        f.form.SwitchDisplay(rdBicoherenceSurface, &f.host);
        EXPECT_EQ(f.form.Plot3D().GridCols(), 0) << freed;
    }
}

TEST(BicoherenceChartsForm, TracesShowTheirRowFromTheBandStartAndGoWithTheirSeries) {
    TCoupling coupling(kBandStart);
    TFixture f;
    f.Show(rdBicoherence2, coupling.List.get());
    TBicoherenceTraces& traces = f.form.Traces();
    TChart& map = f.form.PeriodogramChart2();
    TChart& slice = f.form.BicoherenceChart();
    // Taken before any trace exists, so the counts cover the charts' own series and the checks
    // below can tell what the traces add and remove.
    const int mapSeries = map.SeriesCount(), sliceSeries = slice.SeriesCount();
    // 1000 Hz above the band start: Trunc(42.67) is row 42; far above the band: the last row.
    const double freqs[] = {kBandStart + 1000, coupling.Hz(kF2), 1e6};
    const int rows[] = {42, kF2, f.form.Bicoherence().Rows() - 1};
    for (double freq : freqs) {
        // AddTrace takes no frequency: it uses the one the colour lines stand at, so the lines
        // have to be moved first.
        f.form.UpdateColorLines(coupling.Hz(kF1), freq);
        traces.AddTrace();
    }
    ASSERT_EQ(traces.Count(), 3);
    ASSERT_EQ(f.form.TraceListBox().count(), 3);
    EXPECT_EQ(f.form.TraceListBox().item(0)->text().toStdString(), "Freq = 2000 [Hz]");
    const TRix& m = f.form.Bicoherence();
    for (int t = 0; t < 3; ++t) {
        const TBicoherenceTrace& trace = traces.Trace(t);
        // A trace is a pair of series in two charts, the matrix row in the slice and a marker in
        // the map, both found again by the names the trace keeps.
        const TChartSeries* row = slice.FindSeries(trace.AmpltSeriesName);
        const TChartSeries* marker = map.FindSeries(trace.FreqSeriesName);
        ASSERT_TRUE(row && marker) << t;
        ASSERT_EQ(row->YValues().Count(), m.Cols()) << t;
        // The first, the coupled and the last column are compared exactly, which catches a row
        // that is shifted or cut short.
        for (int c : {0, kF1, m.Cols() - 1}) EXPECT_EQ(row->YValues()[c], At(m, rows[t], c)) << t << ", " << c;
        EXPECT_EQ(row->XValues()[kF1], coupling.Hz(kF1)) << t;
        // The marker crosses the band the map covers.
        ASSERT_EQ(marker->XValues().Count(), 2) << t;
        EXPECT_EQ(marker->XValues()[0], coupling.A->BandWidthL()) << t;
        EXPECT_EQ(marker->XValues()[1], coupling.A->BandWidthH()) << t;
        EXPECT_EQ(marker->YValues()[1], static_cast<float>(freqs[t])) << t;
    }
    // The coupled trace peaks at f1.
    EXPECT_NEAR(PeakAt(*slice.FindSeries(traces.Trace(1).AmpltSeriesName)), coupling.Hz(kF1), 1e-3);

    // Copies, not references: deleting the first trace moves the others up, so Trace(1) would then
    // mean another trace.
    const TBicoherenceTrace second = traces.Trace(1), third = traces.Trace(2);
    const std::string firstNames[] = {traces.Trace(0).AmpltSeriesName, traces.Trace(0).FreqSeriesName};
    f.form.TraceListBox().setCurrentRow(0);
    traces.DeleteSelected();
    // Three traces less one leave two series more than at the start in each chart.
    EXPECT_EQ(map.SeriesCount(), mapSeries + 2);
    EXPECT_EQ(slice.SeriesCount(), sliceSeries + 2);
    EXPECT_FALSE(slice.FindSeries(firstNames[0]));
    EXPECT_FALSE(map.FindSeries(firstNames[1]));
    ASSERT_EQ(traces.Count(), 2);
    for (const TBicoherenceTrace* kept : {&second, &third}) {
        EXPECT_TRUE(slice.FindSeries(kept->AmpltSeriesName));
        EXPECT_TRUE(map.FindSeries(kept->FreqSeriesName));
    }
    // The former second trace is now number 0, and the list box has to move up with it, since its
    // rows select the traces by position.
    EXPECT_EQ(traces.Trace(0).AmpltSeriesName, second.AmpltSeriesName);
    EXPECT_EQ(f.form.TraceListBox().count(), 2);
    EXPECT_EQ(f.form.TraceListBox().item(0)->text().toStdString(),
              "Freq = " + FormatFloatGeneral(static_cast<float>(freqs[1]), 7, 0) + " [Hz]");

    f.form.Traces().ClearAll();
    // Back to the counts from before the first trace: clearing must spare the series that belong
    // to the charts themselves.
    EXPECT_EQ(map.SeriesCount(), mapSeries);
    EXPECT_EQ(slice.SeriesCount(), sliceSeries);
    EXPECT_EQ(f.form.TraceListBox().count(), 0);
}

TEST(BicoherenceChartsForm, SaveTraceWritesItsRowAtTheResolution) {
    TTempDir dir;
    // Collects the messages and file requests that saving makes, and supplies the answers set
    // below in place of a user.
    TPromptsScope prompts;
    TCoupling coupling(kBandStart);
    TFixture f;
    f.Show(rdBicoherence2, coupling.List.get());
    f.form.UpdateColorLines(coupling.Hz(kF1), coupling.Hz(kF2));
    f.form.Traces().AddTrace();

    // Row -1 leaves nothing selected. Saving must then give this one message and no other, as the
    // whole list of messages is compared.
    f.form.TraceListBox().setCurrentRow(-1);
    f.form.Traces().SaveSelected();
    EXPECT_EQ(prompts->Messages, (std::vector<std::string>{"Please select one trace!"}));

    const std::string file = (dir.Path() / "trace.dat").string();
    prompts->Confirm = true;
    prompts->Answer = file;
    f.form.TraceListBox().setCurrentRow(0);
    f.form.Traces().SaveSelected();
    EXPECT_EQ(prompts->LastRequest.Filter, "Double precision signal|*.dat");
    TSignalRead r(nullptr);
    r.SetFileName(file);
    r.OpenFile();
    EXPECT_EQ(r.GetChannelCount(), 1);
    EXPECT_EQ(r.Precision(), prDouble);
    // The file holds a row over frequency, not a signal over time, so its sampling frequency field
    // carries the step between two points, 23.4375 Hz.
    EXPECT_DOUBLE_EQ(r.SamplingFrequency(), 23.4375);
    const TRix& m = f.form.Bicoherence();
    ASSERT_EQ(r.RecordLength(), m.Cols());
    r.SetLength(m.Cols());
    r.SetRecordPosition(0);
    // The file stores doubles, so the values come back without rounding and can be compared
    // exactly.
    for (int c = 0; c < m.Cols(); ++c) ASSERT_EQ(r.Data().Values()[c], At(m, kF2, c)) << c;
}

TEST(BicoherenceChartsForm, SurfaceBoxResetsOverTheLowerHalfOfTheBandAndSavesPictures) {
    TTempDir dir;
    TCoupling coupling(kBandStart);
    TFixture f;
    f.Show(rdBicoherenceSurface, coupling.List.get());
    TSignalColorBandTool* box = FindColorBandTool(f.form.PeriodogramChart3());
    ASSERT_TRUE(box);
    const double l = coupling.A->BandWidthL(), h = coupling.A->BandWidthH();
    EXPECT_EQ(box->LeftValue(), l);
    EXPECT_EQ(box->RightValue(), h);
    EXPECT_EQ(box->BottomValue(), l);
    // Half of the band counted from its start, not half of the upper limit: a band of 1000 to 4000
    // Hz would give 2500, not 2000.
    EXPECT_EQ(box->TopValue(), l + (h - l) / 2);
    TPlot3D& plot = f.form.Plot3D();
    EXPECT_GT(plot.GridCols(), 0);
    EXPECT_GT(plot.GridRows(), 0);
    // The surface takes its range from the box, so its Y axis ends where the box does.
    EXPECT_EQ(plot.YAxis().RangeMin(), l);
    EXPECT_EQ(plot.YAxis().RangeMax(), l + (h - l) / 2);

    // The vector picture is saved as ".svg" (as the spectrogram surface is); ".wmf" names
    // no format written here and is refused like any other.
    const struct {
        const char* Name;
        const char* Written;  // null: refused
        // Serves two purposes: for a written file the first bytes expected in it, for a refused
        // one the extension as the message names it, in lower case even for "w.WMF".
        const char* Signature;
    } cases[] = {{"s.svg", "s.svg", "<?xml"}, {"w.WMF", nullptr, ".wmf"}, {"b.bmp", "b.bmp", "BM"}, {"p.PNG", nullptr, ".png"}};
    for (const auto& c : cases) {
        const std::string name = (dir.Path() / c.Name).string();
        if (!c.Written) {
            try {
                f.form.SaveSurface(name);
                ADD_FAILURE() << c.Name;
            } catch (const EKorvaneException& e) {
                EXPECT_EQ(std::string(e.what()), std::string("File format ") + c.Signature + "not supported!");
            }
            EXPECT_TRUE(std::filesystem::is_empty(dir.Path()) || !std::filesystem::exists(name)) << c.Name;
            continue;
        }
        f.form.SaveSurface(name);
        std::ifstream in(dir.Path() / c.Written, std::ios::binary);
        // A file shorter than five bytes leaves zeros here, which match no signature. Only the
        // signature's own length is compared, so "BM" needs two bytes.
        std::string head(5, '\0');
        in.read(head.data(), 5);
        EXPECT_EQ(head.substr(0, std::string(c.Signature).size()), c.Signature) << c.Name;
    }
}

// The surface's target grid: rows := Round(sqrt(R^2 / k)), columns := Round(R^2 / rows),
// each then held to the block. With R 4 and k 1 a block of 3 rows gives 3 x 4 (not
// 16 / 3 columns); a box holding no row leaves the surface as it was.
TEST(BicoherenceChartsForm, SurfaceColumnsFollowTheTargetRowsAndAnEmptyBoxKeepsTheSurface) {
    TCoupling coupling(kBandStart);
    TFixture f;
    f.Show(rdBicoherenceSurface, coupling.List.get());
    TSignalColorBandTool* box = FindColorBandTool(f.form.PeriodogramChart3());
    ASSERT_TRUE(box);
    const double l = coupling.A->BandWidthL(), h = coupling.A->BandWidthH(), res = coupling.A->HzRes();
    TPlot3D& plot = f.form.Plot3D();
    // R^2 = 16 gives Round(sqrt(16)) = 4 target rows and Round(16 / 4) = 4 columns. The block then
    // cuts the rows to 3, but the columns were already worked out from the 4.
    plot.SetGridResolution(4);
    plot.XAxis().SetScaleFactor(1);
    plot.YAxis().SetScaleFactor(1);
    box->SetLeftValue(l);
    box->SetRightValue(h);
    box->SetBottomValue(l);
    // The edge lies midway between two lines, so a rounding error can't change the number of rows:
    // 3.5 lines hold 3 rows, and the 0.5 further down holds none.
    box->SetTopValue(l + 3.5 * res);
    f.form.DrawSurface();
    EXPECT_EQ(plot.GridRows(), 3);
    EXPECT_EQ(plot.GridCols(), 4);
    box->SetTopValue(l + 0.5 * res);
    f.form.DrawSurface();
    // The same 3 x 4 grid as before shows that the second draw left the surface alone and did not
    // empty it.
    EXPECT_EQ(plot.GridRows(), 3);
    EXPECT_EQ(plot.GridCols(), 4);
}

TEST(BicoherenceChartsForm, FixedColourRangeHidesThePeakScaleActions) {
    TFixture f;
    // Fixes the colours to 0 to 1, the range a bicoherence can take. With a fixed range there is
    // no peak to scale to, hence the hidden actions.
    f.form.SetMinMax();
    f.form.SwitchDisplay(rdBicoherence, &f.host);
    const TColorPalette& palette = f.form.Series1().ColorPalette();
    EXPECT_FALSE(palette.AutoMaxMin());
    EXPECT_EQ(palette.MinValue(), 0);
    EXPECT_EQ(palette.MaxValue(), 1);
    EXPECT_EQ(palette.PaletteScale(), ppsAuto);
    for (const char* name : {"AutoPeakScaleAction", "AutoPeakScaleSurfaceAction", "SpectrogramPeakScaleAction"}) {
        auto* action = f.form.findChild<QAction*>(name);
        ASSERT_TRUE(action) << name;
        EXPECT_FALSE(action->isVisible()) << name;
    }
}

// The map's tool bar holds "Log": the maps show the bicoherence in decibels, the fixed
// range converted with them; the surface's tool bar holds "Sharp contrast" of its palette.
TEST(BicoherenceChartsForm, LogAndSharpContrastSitOnTheirToolBars) {
    TCoupling coupling(kBandStart);
    TFixture f;
    f.form.SetMinMax();
    f.Show(rdBicoherence, coupling.List.get());
    auto* bar = f.host.findChild<QToolBar*>("ToolBar");
    ASSERT_TRUE(bar);
    QAction* log = f.form.findChild<QAction*>("LogSpectrogramAction");
    ASSERT_TRUE(log);
    EXPECT_TRUE(bar->actions().contains(log));
    EXPECT_EQ(log->text(), "Log");
    EXPECT_EQ(log->toolTip(), "Logarithmic amplitude scale");
    EXPECT_TRUE(log->isCheckable());
    // Read before the switch to decibels, because the map's matrix is converted then and the
    // linear value is needed for comparison.
    const double coupled = At(f.form.Series1().Matrix(), kF2, kF1);
    log->trigger();
    EXPECT_TRUE(f.form.LogMap());
    // A reference, so the checks after the second trigger read the palette as it is then.
    const TColorPalette& palette = f.form.Series1().ColorPalette();
    // Zero has no logarithm, so the lower end is taken as 1e-8, and 20 * log10(1e-8) = -160 dB.
    // The upper end 1 becomes 0 dB.
    EXPECT_NEAR(palette.MinValue(), -160, 1e-9);
    EXPECT_NEAR(palette.MaxValue(), 0, 1e-9);
    const TRix& m = f.form.Series1().Matrix();
    EXPECT_NEAR(At(m, kF2, kF1), 20 * std::log10(coupled), 1e-4);
    // The matrix the slices and traces read stays linear.
    EXPECT_NEAR(At(f.form.Bicoherence(), kF2, kF1), coupled, 1e-6);
    // The tick is brought in line with the form's state by the idle update, so it is checked only
    // after one.
    UpdateIdleActions();
    EXPECT_TRUE(log->isChecked());
    log->trigger();
    EXPECT_FALSE(f.form.LogMap());
    // Converting back from -160 dB gives 1e-8, not the 0 the range started with.
    EXPECT_NEAR(palette.MinValue(), 1e-8, 1e-15);
    EXPECT_NEAR(palette.MaxValue(), 1, 1e-9);
    EXPECT_NEAR(At(f.form.Series1().Matrix(), kF2, kF1), coupled, 1e-6);

    f.Show(rdBicoherenceSurface, coupling.List.get());
    auto* surfaceBar = f.host.findChild<QToolBar*>("SurfaceToolBar");
    ASSERT_TRUE(surfaceBar);
    QAction* sharp = f.form.findChild<QAction*>("SurfaceSharpContrastAction");
    ASSERT_TRUE(sharp);
    EXPECT_TRUE(surfaceBar->actions().contains(sharp));
    EXPECT_EQ(sharp->text(), "Sharp contrast");
    QAction* print = f.form.findChild<QAction*>("SurfacePrintAction");
    ASSERT_TRUE(print);
    EXPECT_TRUE(surfaceBar->actions().contains(print));
    sharp->trigger();
    EXPECT_TRUE(f.form.Plot3D().ColorPalette().SharpContrast());
    // The map and the surface have palettes of their own, and the action changes only the
    // surface's.
    EXPECT_FALSE(f.form.Series1().ColorPalette().SharpContrast());
    // Set directly on the palette, past the action, so only the idle update can untick it.
    f.form.Plot3D().ColorPalette().SetSharpContrast(false);
    UpdateIdleActions();
    EXPECT_FALSE(sharp->isChecked());
}

// Only the first two displays make their map's axes automatic; the surface's map keeps a
// zoom.
TEST(BicoherenceChartsForm, OnlyThePlainMapsTakeAutomaticAxes) {
    TFixture f;
    const struct {
        TDataDisplay Display;
        TChart* Map;
        bool Automatic;
    } cases[] = {{rdBicoherence, &f.form.PeriodogramChart(), true},
                 {rdBicoherence2, &f.form.PeriodogramChart2(), true},
                 {rdBicoherenceSurface, &f.form.PeriodogramChart3(), false}};
    for (const auto& c : cases) {
        // Fixed ranges before the switch: if an axis is automatic afterwards, SwitchDisplay made
        // it so.
        c.Map->BottomAxis().SetMinMax(1200, 1800);
        c.Map->LeftAxis().SetMinMax(1100, 1500);
        f.form.SwitchDisplay(c.Display, &f.host);
        EXPECT_EQ(c.Map->BottomAxis().Automatic(), c.Automatic) << c.Display;
        EXPECT_EQ(c.Map->LeftAxis().Automatic(), c.Automatic) << c.Display;
        if (!c.Automatic) {
            EXPECT_EQ(c.Map->BottomAxis().Minimum(), 1200) << c.Display;
            EXPECT_EQ(c.Map->LeftAxis().Maximum(), 1500) << c.Display;
        }
    }
}

TEST(BicoherenceChartsForm, PaletteMenusHoldFourEntriesThatSetTheirColours) {
    TFixture f;
    f.form.SwitchDisplay(rdBicoherence, &f.host);
    const QStringList entries = {"Grayscale", "White - Blue", "Fire", "Rainbow"};
    for (const char* name : {"PaletteMenu", "PaletteMenu2", "PaletteMenu3", "SurfacePaletteMenu"}) {
        const auto* menu = f.form.findChild<QMenu*>(name);
        ASSERT_TRUE(menu) << name;
        QStringList texts;
        for (const QAction* a : menu->actions()) texts << a->text();
        EXPECT_EQ(texts.join("|").toStdString(), entries.join("|").toStdString()) << name;
    }
    // Each entry resets the rainbow settings, then sets its colours.
    struct TCase {
        bool UseMid;
        TColor Mid, Bottom, Top;
        bool Rainbow;
    };
    // In the order of the menu entries, since actions[i] is checked against cases[i].
    const TCase cases[] = {
        {false, clNone, clWhite, clBlack, false},
        {false, clNone, clWhite, clBlue, false},
        {true, clYellow, clBlue, clRed, false},
        {true, clNone, clNone, clNone, true},
    };
    for (const auto& [menuName, palette] :
         {std::pair<const char*, TColorPalette*>{"PaletteMenu", &f.form.Series1().ColorPalette()},
          std::pair<const char*, TColorPalette*>{"SurfacePaletteMenu", &f.form.Plot3D().ColorPalette()}}) {
        const QList<QAction*> actions = f.form.findChild<QMenu*>(menuName)->actions();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(menuName) + " " + entries[i].toStdString());
            const TCase& k = cases[i];
            // Puts the palette in a state each entry has to change: the rainbow from bottom to top
            // must be off after all four, and the middle colour starts unset, so nothing from the
            // entry before can pass the checks.
            palette->Rainbow().SetBottomToTop(true);
            palette->SetMidColor(clNone);
            palette->SetUseMidColor(false);
            actions[i]->trigger();
            EXPECT_EQ(palette->UseMidColor(), k.UseMid);
            EXPECT_EQ(palette->MidColor(), k.Mid);
            // The rainbow entry is not checked for bottom and top colours, so the values in its
            // row are only fillers.
            if (!k.Rainbow) {
                EXPECT_EQ(palette->BottomColor(), k.Bottom);
                EXPECT_EQ(palette->TopColor(), k.Top);
            }
            EXPECT_FALSE(palette->Rainbow().BottomToTop());
            // The rainbow entry runs in two halves that meet at the middle colour, which is why it
            // also switches the middle colour on.
            EXPECT_EQ(palette->Rainbow().BottomToMid(), k.Rainbow);
            EXPECT_EQ(palette->Rainbow().MidToTop(), k.Rainbow);
        }
    }
}

TEST(BicoherenceChartsForm, SixChartBlockRoundTrips) {
    TFixture changed;
    changed.form.PeriodogramChart().Title().SetText("Map");
    changed.form.BicoherenceChart().BottomAxis().SetMinMax(1000, 2000);
    changed.form.BicoherenceChart().BottomAxis().SetAutomatic(false);
    changed.form.Series1().ColorPalette().SetPaletteSteps(77);
    TMemoryStream first;
    changed.form.Charts().SaveToStream(first);

    TFixture fresh;
    // Saving leaves the stream at its end, so it is rewound before loading.
    first.SetPosition(0);
    fresh.form.Charts().LoadFromStream(first);
    EXPECT_EQ(fresh.form.BicoherenceChart().BottomAxis().Maximum(), 2000);
    EXPECT_EQ(fresh.form.Series1().ColorPalette().PaletteSteps(), 77);
    TMemoryStream second;
    fresh.form.Charts().SaveToStream(second);
    // Comparing the bytes covers the settings not checked one by one, such as the title: one that
    // loading dropped would be missing from the second block.
    EXPECT_EQ(second.Bytes(), first.Bytes());
}

TEST(BicoherenceChartsForm, PanelsDrawTheFixturesMap) {
    TCoupling coupling(kBandStart);
    TFixture f;
    f.host.show();
    for (const auto& [display, name] : {std::pair{rdBicoherence, "bicoherence_map"},
                                        std::pair{rdBicoherence2, "bicoherence_lines"},
                                        std::pair{rdBicoherenceSurface, "bicoherence_surface"}}) {
        f.form.SwitchDisplay(display, &f.host);
        f.form.UpdateDisplay(coupling.List.get(), display);
        // Only this display has slices beside its map. No click takes place here, so the lines are
        // set and both slices drawn by hand.
        if (display == rdBicoherence2) {
            f.form.UpdateColorLines(coupling.Hz(kF1), coupling.Hz(kF2));
            f.form.DrawF2Slice();
            f.form.DrawF1Slice();
        }
        // Lets the pending layout and paint events run, so that the picture shows the display just
        // switched to.
        QApplication::processEvents();
        const QImage image = Picture(f.host, name);
        // The coupled pair shows: the maps' dark blue peak, the surface's red one.
        const bool surface = display == rdBicoherenceSurface;
        // A single matching pixel is enough, and both loops stop at the first.
        bool peak = false;
        for (int y = 0; y < image.height() && !peak; ++y)
            for (int x = 0; x < image.width() && !peak; ++x) {
                const QRgb p = image.pixel(x, y);
                // A surface pixel of (200, 40, 30) counts as red, an orange (200, 120, 30) does
                // not. On the maps the limits on brightness and red keep the paler blues around
                // the peak from counting.
                peak = surface ? qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80
                               : Luma(p) < 0.3 && qBlue(p) > 150 && qRed(p) < 60;
            }
        EXPECT_TRUE(peak) << name;
    }
}

}  // namespace test_bicoherence_charts
}  // namespace
