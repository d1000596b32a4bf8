/*
 * Drives the spectrogram charts form with small synthetic spectrograms whose stored amplitudes can
 * be told apart by spectrum and line, and compares the resulting series, tools, axes and surface
 * grid with numbers worked out by hand. Most tests pair a gram, which supplies the data list, with
 * a fixture that shows the form over one slot. SwitchDisplay puts a display into the host and
 * UpdateDisplay fills it from the list, reading the slot list's current index, so that index has
 * to be set before the update. Index -1 stands for no spectrogram. Modal dialogs are answered from
 * a timer queued before the call that opens them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>
#include <vector>

#include "numeric/core/errors.h"
#include "numeric/matrix/rix.h"
#include "platform/geometry.h"
#include "platform/streams.h"
#include "tests/support/temp_dir.h"
#include "tests/visual/chart/chart_test_support.h"
#include "tests/visual/displays/test_spectrogram_charts_support.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_axis.h"
#include "visual/chart/chart_pictures.h"
#include "visual/chart/chart_startup.h"
#include "visual/chart/chart_tools.h"
#include "visual/common/chart_handling.h"
#include "visual/common/chart_tool_settings.h"
#include "visual/displays/plot3d.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/displays/spectrogram_dialogs.h"
#include "visual/displays/spectrogram_scaling.h"
#include "visual/displays/surface_plot_editor.h"
#include "visual/displays/spectrogram_traces.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/chart_items.h"
#include "visual/series/fast_line_series.h"
#include "visual/series/grid_series.h"
#include "visual/series/series_startup.h"
#include "visual/series/signal_series.h"
#include "visual/slots/slot_list.h"
#include "visual/tools/color_band_tool.h"
#include "visual/tools/tools_startup.h"

namespace {
namespace test_spectrogram_charts {

using test_spectrogram_charts_support::TGram;

// The form over one slot, shown in a host of 800 x 600.
struct TFixture {
    // The form is handed a pointer to this list and shows its displays in the host. Members are
    // destroyed in reverse order, so the form, declared last, goes while both still exist.
    TSlotList slotList;
    QWidget host;
    TSpectrogramChartsForm form;
    // Slot 0 selects the one slot created here; -1 leaves the form without a spectrogram from the
    // start.
    explicit TFixture(int Slot = 0) {
        slotList.SetCount(1);
        slotList.SetCurrentSlotIndex(Slot);
        form.SetSlots(&slotList);
        // The host owns the layout through its Qt parent, so nothing here deletes it.
        new QVBoxLayout(&host);
        host.resize(800, 600);
    }
};

// Fills the waterfall to its limit of four slices, then checks that further updates take the
// series at the last index, refill it and move it to index 0 instead of creating a new one.
TEST(SpectrogramChartsForm, WaterfallReusesItsOldestSliceInFront) {
    TGram gram(8, 10, 2);
    TFixture f;
    f.form.SwitchDisplay(rdWaterfall, &f.host);
    TChart& w = f.form.WaterfallChart();
    std::vector<TChartSeries*> drawn;  // a, b, c, d in the order they were made
    // Reads the chart's present order by series pointer, so a reused slice can be told from a
    // newly created one.
    auto order = [&] {
        std::vector<TChartSeries*> o;
        for (int i = 0; i < w.SeriesCount(); ++i) o.push_back(w.Series(i));
        return o;
    };
    // Below the limit an update appends its slice, so the series at the last index is the one just
    // made.
    for (int k = 0; k < 4; ++k) {
        f.form.UpdateDisplay(gram.List.get(), rdWaterfall);
        drawn.push_back(w.Series(w.SeriesCount() - 1));
    }
    EXPECT_EQ(order(), drawn);
    // Each slice stands at the middle of its depth slot.
    for (TChartSeries* s : drawn) {
        auto* slice = dynamic_cast<TSignalHighLowSeries*>(s);
        ASSERT_TRUE(slice);
        EXPECT_TRUE(slice->ZMiddleDepth());
    }
    // The red colour belongs to index 0, not to a particular series object.
    EXPECT_EQ(w.Series(0)->SeriesColor(), clRed);
    EXPECT_NE(w.Series(1)->SeriesColor(), clRed);
    // The slice holds the oldest stored spectrum along frequency.
    EXPECT_EQ(w.Series(0)->XValues().Count(), 8);
    EXPECT_DOUBLE_EQ(w.Series(0)->XValues().Value(3), 30);
    f.form.UpdateDisplay(gram.List.get(), rdWaterfall);  // e (d reused) in front
    // From a, b, c, d the last series d moves to the front, giving d, a, b, c; the next update
    // moves c and gives c, d, a, b.
    EXPECT_EQ(order(), (std::vector<TChartSeries*>{drawn[3], drawn[0], drawn[1], drawn[2]}));
    f.form.UpdateDisplay(gram.List.get(), rdWaterfall);  // f (c reused)
    EXPECT_EQ(order(), (std::vector<TChartSeries*>{drawn[2], drawn[3], drawn[0], drawn[1]}));

    // Lowering the limit drops series from the end of the order: c, d, a, b becomes c, d.
    f.form.SetSlicesCount(2);
    EXPECT_EQ(order(), (std::vector<TChartSeries*>{drawn[2], drawn[3]}));

    // Without a slot a slice still moves, but nothing is drawn into it.
    TFixture none(-1);
    none.form.UpdateDisplay(gram.List.get(), rdWaterfall);
    // Stops the test before Series(0) is read from a chart that might hold none.
    ASSERT_EQ(none.form.WaterfallChart().SeriesCount(), 1);
    EXPECT_EQ(none.form.WaterfallChart().Series(0)->XValues().Count(), 0);
}

// Without a spectrogram the cursor display clears the colour map, the cursor trace and the
// spectrum; the marks and the traces' curves on the signal chart stay.
TEST(SpectrogramChartsForm, NoSlotClearsMapCursorChartsAndSurface) {
    TGram gram(16, 10, 6);
    TFixture f;
    // Both displays show their map through the same Series1. The slot is selected again on each
    // pass, so the matrix is known to hold 16 lines by 6 spectra before it is cleared.
    for (TDataDisplay d : {rdSpectrogram2, rdSpectrogramSurface}) {
        f.slotList.SetCurrentSlotIndex(0);
        f.form.SwitchDisplay(d, &f.host);
        f.form.UpdateDisplay(gram.List.get(), d);
        EXPECT_EQ(f.form.Series1().Matrix().Rows(), 16) << d;
        EXPECT_EQ(f.form.Series1().Matrix().Cols(), 6) << d;
        f.slotList.SetCurrentSlotIndex(-1);
        EXPECT_EQ(f.form.SlotIdx(), -1);
        f.form.UpdateDisplay(gram.List.get(), d);
        EXPECT_EQ(f.form.Series1().Matrix().Rows(), 0) << d;
    }
    // The last pass was the surface display, whose update without a slot empties the plot's grid
    // as well as the map.
    EXPECT_EQ(f.form.Plot3D().GridCols(), 0);
    EXPECT_EQ(f.form.Plot3D().GridRows(), 0);

    f.slotList.SetCurrentSlotIndex(0);
    f.form.SwitchDisplay(rdSpectrogram2, &f.host);
    // Puts the time line at 0.5 and the frequency line at 40, the positions from which the side
    // spectrum and the cursor trace are drawn.
    f.form.UpdateColorLines(0.5, 40);
    f.form.UpdateDisplay(gram.List.get(), rdSpectrogram2);
    TSignalChart& signal = f.form.SignalChart();
    TChartSeries* marks = signal.FindSeries("MarkSeries");
    TChartSeries* trace = signal.FindSeries("CursorTrace");
    ASSERT_TRUE(marks && trace);
    marks->AddXY(0.1, 1);
    marks->AddXY(0.2, 2);
    // Stands in for a trace's amplitude curve, under a name that a finished trace wizard also
    // gives its curve. The chart passed to the constructor owns it.
    auto* amplitudes = new TRixFastLineSeries(&signal);
    amplitudes->SetName("AmpltSeries1");
    amplitudes->SetParentChart(&signal);
    for (int i = 0; i < 3; ++i) amplitudes->AddXY(i, 10 * i);
    TChartSeries* spectrum = f.form.SpectrumChart().Spectrums().Items(0)->Series();
    ASSERT_TRUE(spectrum);
    // Both must hold points first, or the zero counts after the slot is deselected would prove
    // nothing.
    EXPECT_GT(spectrum->Count(), 0);
    EXPECT_GT(trace->Count(), 0);
    f.slotList.SetCurrentSlotIndex(-1);
    f.form.UpdateDisplay(gram.List.get(), rdSpectrogram2);
    EXPECT_EQ(spectrum->Count(), 0);
    EXPECT_EQ(trace->Count(), 0);
    EXPECT_EQ(marks->Count(), 2);
    EXPECT_EQ(amplitudes->Count(), 3);
    // Entering the display again without a spectrogram clears the cursor trace and leaves
    // it shown; a line switched off clears and hides it.
    f.form.SwitchDisplay(rdSpectrogram2, &f.host);
    EXPECT_EQ(trace->Count(), 0);
    EXPECT_TRUE(trace->Active());
    // Switching the lines off does not hide the trace at once: entering the display without a slot
    // leaves it active, and the next update with a spectrogram hides it.
    f.form.SetNavigatingLines(false);
    f.form.SwitchDisplay(rdSpectrogram2, &f.host);
    EXPECT_TRUE(trace->Active());
    f.slotList.SetCurrentSlotIndex(0);
    f.form.UpdateDisplay(gram.List.get(), rdSpectrogram2);
    EXPECT_EQ(trace->Count(), 0);
    EXPECT_FALSE(trace->Active());
}

// The waterfall's amplitude axis is fixed and its tool holds the peaks: slices of a lower
// amplitude leave the scale where the highest slice put it.
TEST(SpectrogramChartsForm, WaterfallAmplitudeAxisHoldsItsPeaks) {
    TGram gram(8, 10, 1);  // the slice holds 0 .. 7
    TFixture f;
    // With room for two slices, the three low updates below are enough to push the high one out of
    // the chart.
    f.form.SetSlicesCount(2);
    f.form.SwitchDisplay(rdWaterfall, &f.host);
    TChart& w = f.form.WaterfallChart();
    EXPECT_FALSE(w.LeftAxis().Automatic());
    f.form.UpdateDisplay(gram.List.get(), rdWaterfall);
    // The maximum is read after a drawing, and the low slices are drawn as well, so a rescale that
    // happens during drawing would be caught too.
    ChartToImage(w, 400, 300);
    const double high = w.LeftAxis().Maximum();
    EXPECT_GE(high, 7);
    // Three slices of a tenth the amplitude replace both slices of the chart.
    for (int k = 0; k < 3; ++k) {
        // The peak falls from 7 to 0.1 * 7 = 0.7. The limit of 0.71 further down leaves room for
        // rounding in the sample type.
        for (int i = 0; i < 8; ++i) gram.S->Amplt().Values()[i] = static_cast<TSample>(0.1 * i);
        gram.G->Update();
        f.form.UpdateDisplay(gram.List.get(), rdWaterfall);
        chart_test_support::SavePicture(ChartToImage(w, 400, 300), "waterfall_held");
    }
    chart_test_support::SavePicture(ChartToImage(w, 400, 300, 2), "waterfall_held_ratio2");
    for (int i = 0; i < w.SeriesCount(); ++i) EXPECT_LE(w.Series(i)->MaxYValue(), 0.71);
    // The scale still reaches at least 7 although no remaining slice exceeds 0.71.
    EXPECT_DOUBLE_EQ(w.LeftAxis().Maximum(), high);
    EXPECT_FALSE(w.LeftAxis().Automatic());
}

// Only the two plain maps make their axes automatic; the surface's map keeps a zoom or a
// stored range.
TEST(SpectrogramChartsForm, OnlyThePlainMapsTakeAutomaticAxes) {
    TFixture f;
    const struct {
        TDataDisplay Display;
        TChart* Map;
        bool Automatic;
    } cases[] = {{rdSpectrogram, &f.form.PeriodogramChart(), true},
                 {rdSpectrogram2, &f.form.PeriodogramChart2(), true},
                 {rdSpectrogramSurface, &f.form.PeriodogramChart3(), false}};
    for (const auto& c : cases) {
        // Both ranges are set before the switch, so the state read afterwards shows whether
        // SwitchDisplay released or kept them.
        c.Map->BottomAxis().SetMinMax(1, 2);
        c.Map->LeftAxis().SetMinMax(30, 40);
        f.form.SwitchDisplay(c.Display, &f.host);
        EXPECT_EQ(c.Map->BottomAxis().Automatic(), c.Automatic) << c.Display;
        EXPECT_EQ(c.Map->LeftAxis().Automatic(), c.Automatic) << c.Display;
        if (!c.Automatic) {
            EXPECT_EQ(c.Map->BottomAxis().Maximum(), 2) << c.Display;
            EXPECT_EQ(c.Map->LeftAxis().Minimum(), 30) << c.Display;
        }
        // There is one map series for three charts; entering a display moves it to that display's
        // chart.
        EXPECT_EQ(f.form.Series1().ParentChart(), c.Map) << c.Display;
    }
}

TEST(SpectrogramChartsForm, AClickWithinFivePixelsMovesTheLines) {
    TGram gram(16, 10, 6);
    TFixture f;
    f.form.SwitchDisplay(rdSpectrogram2, &f.host);
    f.form.UpdateDisplay(gram.List.get(), rdSpectrogram2);
    TChart& map = f.form.PeriodogramChart2();
    // Lays the chart out at 400 x 300 first, because the plot rectangle and the conversion from
    // pixels to axis values below depend on a layout.
    map.CalcLayout(400, 300);
    TColorLineTool* time = FindColorLineTool(map, &map.BottomAxis());
    TColorLineTool* freq = FindColorLineTool(map, &map.LeftAxis());
    ASSERT_TRUE(time && freq);
    const QRect r = map.ChartRect();
    const int x = r.center().x(), y = r.center().y();
    // The cases fix the limit between press and release: 4 pixels still count as a click, 5 count
    // as a drag. A wrong button or a running worker also leaves the lines alone.
    const struct {
        const char* Name;
        int Dx, Dy;
        Qt::MouseButton Button;
        bool Busy;  // the worker still fills the spectrogram
        bool Moves;
    } cases[] = {{"5 px across", 5, 0, Qt::LeftButton, false, false},
                 {"4 px down", 0, 4, Qt::LeftButton, false, true},
                 {"right button", 0, 0, Qt::RightButton, false, false},
                 {"while the worker runs", 0, 0, Qt::LeftButton, true, false}};
    for (const auto& c : cases) {
        f.form.Busy = [&c] { return c.Busy; };
        // The value -1 marks an untouched line; a move overwrites it with the axis value under the
        // pointer.
        time->SetValue(-1);
        freq->SetValue(-1);
        f.form.ColorMapMouseDown(x, y);
        f.form.ColorMapMouseUp(c.Button, x + c.Dx, y + c.Dy);
        EXPECT_EQ(time->Value() != -1, c.Moves) << c.Name;
        if (!c.Moves) continue;
        // The lines go to the point of release, not of the press: with 4 pixels down the frequency
        // is the one at y + 4.
        EXPECT_DOUBLE_EQ(time->Value(), map.BottomAxis().CalcPosPoint(x + c.Dx)) << c.Name;
        EXPECT_DOUBLE_EQ(freq->Value(), map.LeftAxis().CalcPosPoint(y + c.Dy)) << c.Name;
        // The other charts' lines follow.
        TChart& spectrum = f.form.SpectrumChart();
        EXPECT_DOUBLE_EQ(FindColorLineTool(spectrum, &spectrum.LeftAxis())->Value(), freq->Value()) << c.Name;
    }
}

TEST(SpectrogramChartsForm, CursorTraceAndMapAfterALengthChange) {
    TGram gram(16, 10, 3);
    TFixture f;
    f.form.SwitchDisplay(rdSpectrogram2, &f.host);
    f.form.UpdateDisplay(gram.List.get(), rdSpectrogram2);
    // Two more spectra of 8 lines: bin 12 exists only in the first three.
    gram.G->SetMaxSpectrumCount(5);
    // The shorter length applies to the spectra added from here on; the three already stored keep
    // their 16 lines.
    gram.S->SetLength(8);
    for (int s = 3; s < 5; ++s) {
        for (int i = 0; i < 8; ++i) gram.S->Amplt().Values()[i] = static_cast<TSample>(100 * s + i);
        gram.G->Update();
    }
    ASSERT_EQ(gram.G->Count(), 5);
    // The map keeps all 16 lines; the short spectra continue with the lowest amplitude.
    f.form.UpdateDisplay(gram.List.get(), rdSpectrogram2);
    const TRix& map = f.form.Series1().Matrix();
    ASSERT_EQ(map.Rows(), 16);
    ASSERT_EQ(map.Cols(), 5);
    EXPECT_EQ(map.Values()[7 * 5 + 4], 407);
    EXPECT_EQ(map.Values()[12 * 5 + 2], 212);
    EXPECT_EQ(map.Values()[12 * 5 + 3], 0);
    TChart& spectrum = f.form.SpectrumChart();
    TColorLineTool* line = FindColorLineTool(spectrum, &spectrum.LeftAxis());
    ASSERT_TRUE(line);
    const struct {
        double Freq;
        std::vector<double> Trace;
    } cases[] = {{120, {12, 112, 212, 0, 0}}, {50, {5, 105, 205, 305, 405}}};
    for (const auto& c : cases) {
        line->SetValue(c.Freq);
        // Calling the handler directly plays the part of a user's drag after the value was set
        // from code.
        line->OnDragLine(line);
        TChartSeries* trace = f.form.SignalChart().FindSeries("CursorTrace");
        ASSERT_TRUE(trace);
        ASSERT_EQ(trace->YValues().Count(), 5) << c.Freq;
        for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(trace->YValues().Value(i), c.Trace[i]) << c.Freq << " " << i;
    }
}

// The side spectrum is the first item of a spectrum chart, bound to the stored spectrum at the time line: it draws
// that spectrum up the frequency axis and again whenever the spectrum notifies; a line past the history leaves it,
// and without a spectrogram the item lets go of the spectrum.
TEST(SpectrogramChartsForm, SideSpectrumIsAnItemOnTheSpectrumAtTheTimeLine) {
    TGram gram(16, 10, 6);
    TFixture f;
    f.form.SwitchDisplay(rdSpectrogram2, &f.host);
    f.form.UpdateDisplay(gram.List.get(), rdSpectrogram2);
    TSpectrumChart& chart = f.form.SpectrumChart();
    TChart& map = f.form.PeriodogramChart2();
    TColorLineTool* time = FindColorLineTool(map, &map.BottomAxis());
    ASSERT_TRUE(time);
    const double dt = gram.G->SpectralDt();
    // The time is rounded to the nearest spectrum: 4.4 gives 4, while 5.6 gives 6, past the last
    // index 5, and so leaves spectrum 4 in place, as does a negative time. The order of the rows
    // matters, since those two expect what the row before them showed.
    const struct {
        double Time;
        int Shown;  // the stored spectrum the chart shows after the move
    } moves[] = {{2 * dt, 2}, {4.4 * dt, 4}, {5.6 * dt, 4}, {-dt, 4}, {0, 0}};
    for (const auto& m : moves) {
        time->SetValue(m.Time);
        time->OnDragLine(time);
        ASSERT_EQ(chart.Spectrums().Count(), 1) << m.Time;
        TSpectrumTeeItem& item = *chart.Spectrums().Items(0);
        // The item is bound to the stored spectrum itself, not to a copy, which is what lets a
        // notification redraw it.
        EXPECT_EQ(item.Input(), gram.G->Spectrum(m.Shown)) << m.Time;
        ASSERT_TRUE(item.Series()) << m.Time;
        ASSERT_EQ(item.Series()->XValues().Count(), 16) << m.Time;
        // Amplitude along the bottom axis, frequency up the left one.
        EXPECT_DOUBLE_EQ(item.Series()->XValues().Value(5), 100 * m.Shown + 5) << m.Time;
        EXPECT_DOUBLE_EQ(item.Series()->YValues().Value(5), 50) << m.Time;
    }
    // The last move went to time 0, so spectrum 0 is the one bound now.
    TStaticSpectrumAnalyzer& shown = *gram.G->Spectrum(0);
    TChartSeries& series = *chart.Spectrums().Items(0)->Series();
    shown.Amplt().Values()[5] = 999;
    shown.UpdateNotify();
    // No display update lies between the change and this check; the notification alone has redrawn
    // the series.
    EXPECT_DOUBLE_EQ(series.XValues().Value(5), 999);

    f.slotList.SetCurrentSlotIndex(-1);
    f.form.UpdateDisplay(gram.List.get(), rdSpectrogram2);
    EXPECT_EQ(chart.Spectrums().Items(0)->Input(), nullptr);
    EXPECT_EQ(series.XValues().Count(), 0);
    // Once the item has let go, a notification from its former spectrum must not fill the series
    // again.
    shown.UpdateNotify();
    EXPECT_EQ(series.XValues().Count(), 0);
}

TEST(SpectrogramChartsForm, SurfaceGridIsThePixelResampledBox) {
    // Columns times rows stay near 80 * 80 = 6400 and their ratio near the scale factor: 125 * 51
    // = 6375 and 125 / 51 = 2.45 for 2.5. Columns are also capped by the spectra at hand, hence 40
    // in the second case. The box spans the lower half of the band: with 256 lines one apart and a
    // lower limit of 64, the top is 64 + (256 - 64) / 2 = 160.
    struct TCase {
        const char* Name;
        double XScale;
        int Resample;  // 0 Average, 1 Peak
        int Bins, Spectra;
        int Cols, Rows;  // of the grid: along time, along frequency
        double NarrowBandL, Bottom, Top;  // the colour box: the lower half of the band
    } const cases[] = {
        {"R 80, q 2.5", 2.5, 0, 128, 300, 125, 51, 64, 64, 160},
        {"few spectra", 2.5, 1, 128, 40, 40, 51, 0, 0, 128},
        {"q 0 counts as 1", 0, 0, 256, 300, 80, 80, 0, 0, 256},
    };
    for (const auto& c : cases) {
        TGram gram(2 * c.Bins, 1, c.Spectra, c.NarrowBandL);
        TFixture f;
        // Scale and resampling method are set before the display is entered, because entering
        // already draws the surface with them.
        f.form.Plot3D().XAxis().SetScaleFactor(c.XScale);
        f.form.SurfaceResampleBox().setCurrentIndex(c.Resample);
        f.form.UpdateDisplay(gram.List.get(), rdSpectrogramSurface);
        f.form.SwitchDisplay(rdSpectrogramSurface, &f.host);
        TSignalColorBandTool* band = FindColorBandTool(f.form.PeriodogramChart3());
        ASSERT_TRUE(band);
        EXPECT_DOUBLE_EQ(band->BottomValue(), c.Bottom) << c.Name;
        EXPECT_DOUBLE_EQ(band->TopValue(), c.Top) << c.Name;
        EXPECT_DOUBLE_EQ(band->LeftValue(), 0) << c.Name;
        EXPECT_DOUBLE_EQ(band->RightValue(), gram.G->SpectralSamplingTime()) << c.Name;
        EXPECT_FALSE(band->DrawBehind() || band->DrawBehindAxes()) << c.Name;
        // Entering the display draws the surface of the box it shows.
        EXPECT_EQ(f.form.Plot3D().GridCols(), c.Cols) << c.Name;
        EXPECT_DOUBLE_EQ(f.form.Plot3D().YAxis().RangeMax(), c.Top) << c.Name;
        // While the worker still fills the spectrogram the surface stays as it was.
        bool busy = true;
        f.form.Busy = [&busy] { return busy; };
        // Emptying the grid by hand makes a drawing visible: as long as the worker is busy the
        // column count must stay 0.
        f.form.Plot3D().SetGridCols(0);
        f.form.DrawSurface();
        EXPECT_EQ(f.form.Plot3D().GridCols(), 0) << c.Name;
        // The hook reads this variable by reference, so clearing it is enough to let the next
        // DrawSurface through.
        busy = false;
        f.form.DrawSurface();
        const TPlot3D& plot = f.form.Plot3D();
        ASSERT_EQ(plot.GridCols(), c.Cols) << c.Name;
        ASSERT_EQ(plot.GridRows(), c.Rows) << c.Name;
        // Rebuilds the expected surface independently from the band's own edges. The source has
        // frequency in rows and time in columns; the target is sized first because the resampling
        // fills the size it finds, and the rectangle names its last column and row inclusively.
        TRix src, dst;
        gram.G->CopyAmpltTransposed(src, band->LeftValue(), band->RightValue(), band->BottomValue(), band->TopValue());
        dst.Size(c.Rows, c.Cols);
        src.PixelResample(dst, TRect{0, 0, src.Cols() - 1, src.Rows() - 1}, c.Resample ? pdsPeak : pdsAverage);
        // Checks a sample of the grid, every seventh column and fifth row. The plot's matrix runs
        // along time first and starts at index 1 in both directions, while the resampled one runs
        // along frequency first from 0: i = 7, j = 5 with 125 columns is dst index 5 * 125 + 7 =
        // 632.
        for (int i = 0; i < c.Cols; i += 7)
            for (int j = 0; j < c.Rows; j += 5)
                ASSERT_EQ(plot.GridMat.Values()[(i + 1) * plot.GridMat.Cols() + j + 1], dst.Values()[j * c.Cols + i])
                    << c.Name << " " << i << "," << j;
        EXPECT_DOUBLE_EQ(plot.XAxis().RangeMax(), band->RightValue()) << c.Name;
        EXPECT_DOUBLE_EQ(plot.YAxis().RangeMax(), band->TopValue()) << c.Name;
    }
}

TEST(SpectrogramChartsForm, SurfaceFilesAndDisplayChecks) {
    TTempDir dir;
    TGram gram(16, 10, 6);
    TFixture f;
    f.form.SwitchDisplay(rdSpectrogramSurface, &f.host);
    f.form.UpdateDisplay(gram.List.get(), rdSpectrogramSurface);
    f.form.ResetColorBox();
    f.form.DrawSurface();
    EXPECT_EQ(f.form.Plot3D().GridRows(), 8);  // the lower half of 16 lines, its edge included
    f.form.Plot3D().resize(650, 500);
    f.form.SaveSurface(dir("surface.bmp"));
    EXPECT_TRUE(std::filesystem::exists(dir("surface.bmp")));
    // The extension is recognised in capitals too; the check accepts the file under either
    // spelling.
    f.form.SaveSurface(dir("surface.SVG"));
    EXPECT_TRUE(std::filesystem::exists(dir("surface.svg")) || std::filesystem::exists(dir("surface.SVG")));
    chart_test_support::SavePicture(f.form.Plot3D().RenderImage(), "spectrogram_surface");
    for (const char* name : {"surface.png", "surface.wmf"}) {
        try {
            f.form.SaveSurface(dir(name));
            ADD_FAILURE() << name;
        } catch (const EKorvaneException& e) {
            const std::string ext = std::filesystem::path(name).extension().string();
            EXPECT_EQ(std::string(e.what()), "File format " + ext + "not supported!");
        }
        // A refused format must not leave a file behind.
        EXPECT_FALSE(std::filesystem::exists(dir(name)));
    }
    // The update accepts a display that has no spectrogram chart here; asking for the current
    // chart afterwards is what throws.
    f.form.UpdateDisplay(gram.List.get(), rdSpectrum);
    EXPECT_THROW(f.form.CurrentSpcChart(), EKorvaneException);
}

TEST(SpectrogramChartsForm, SixChartBlockRoundTrips) {
    ChartStartup();
    SeriesStartup();
    ToolsStartup();
    TFixture changed;
    // The side spectrum's item is bound to a stored spectrum when the block is saved.
    TGram gram(16, 10, 6);
    changed.form.SwitchDisplay(rdSpectrogram2, &changed.host);
    changed.form.UpdateDisplay(gram.List.get(), rdSpectrogram2);
    // Changes a title, a fixed axis range and a palette setting in three different charts, so the
    // block carries more than defaults.
    changed.form.PeriodogramChart().Title().SetText("Map");
    changed.form.SignalChart().BottomAxis().SetMinMax(1, 2);
    changed.form.SignalChart().BottomAxis().SetAutomatic(false);
    changed.form.Series1().ColorPalette().SetPaletteSteps(77);
    TMemoryStream first;
    changed.form.Charts().SaveToStream(first);

    TFixture fresh;
    // Saving leaves the position behind the block, so it is rewound before reading.
    first.SetPosition(0);
    fresh.form.Charts().LoadFromStream(first);
    EXPECT_EQ(fresh.form.SignalChart().BottomAxis().Maximum(), 2);
    EXPECT_FALSE(fresh.form.SignalChart().BottomAxis().Automatic());
    TMemoryStream second;
    fresh.form.Charts().SaveToStream(second);
    // Saving the loaded form again must give identical bytes, which also covers stored properties
    // that are not checked one by one.
    EXPECT_EQ(second.Bytes(), first.Bytes());
    EXPECT_EQ(fresh.form.Charts().ChartCount(), 6);
    // Loading fills the form's existing chart objects, so references to them stay valid.
    EXPECT_EQ(fresh.form.Charts().GetChart(2), &fresh.form.PeriodogramChart2());
    // The shared series is the one the chart now holds.
    EXPECT_EQ(fresh.form.Series1().ColorPalette().PaletteSteps(), 77);
    // The stored series replaces the one the fresh form already had rather than joining it.
    EXPECT_EQ(fresh.form.PeriodogramChart2().SeriesCount(), 1);
    ASSERT_EQ(fresh.form.SpectrumChart().Spectrums().Count(), 1);
    // The item must point at the series now in its chart, or later spectra would be drawn into the
    // wrong one.
    EXPECT_EQ(fresh.form.SpectrumChart().Spectrums().Items(0)->Series(), fresh.form.SpectrumChart().Series(0));
}

// The program's dialogs, handed to the form, are the ones it opens; the editor outlives the
// form and lets go of its plot when the form goes.
TEST(SpectrogramChartsForm, OpensTheDialogsItWasHanded) {
    TGram gram(16, 10, 6);
    TSlotList slotList;
    slotList.SetCount(1);
    slotList.SetCurrentSlotIndex(0);
    QWidget host;
    new QVBoxLayout(&host);
    // The dialogs live on the stack and outlast the form, which is held by pointer so that it can
    // be destroyed in the middle of the test.
    TAddTraceForm wizard;
    TSpectrogramScalingForm scaling;
    TSurfacePlotEditor editor;
    auto form = std::make_unique<TSpectrogramChartsForm>();
    form->SetSlots(&slotList);
    form->SetAddTraceWizard(&wizard);
    form->SetScalingDialog(&scaling);
    form->SetSurfaceEditor(&editor);
    form->SwitchDisplay(rdSpectrogram2, &host);
    form->UpdateDisplay(gram.List.get(), rdSpectrogram2);
    form->UpdateColorLines(0.5, 40);
    for (auto [action, dialog] : {std::pair<const char*, QDialog*>{"AddTraceAction", &wizard},
                                  std::pair<const char*, QDialog*>{"AmplitudeRangeAction", &scaling}}) {
        QWidget* shown = nullptr;
        // Triggering the action blocks in the dialog's own event loop, so the check is queued
        // beforehand and runs inside that loop. It notes which dialog is open and rejects it,
        // which lets the trigger return.
        QTimer::singleShot(0, [&] {
            shown = QApplication::activeModalWidget();
            if (auto* d = qobject_cast<QDialog*>(shown)) d->reject();
        });
        chart_test_support::Find<QAction>(*form, action)->trigger();
        EXPECT_EQ(shown, dialog) << action;
    }
    form->SwitchDisplay(rdSpectrogramSurface, &host);
    // Needs no timer: the surface editor is not modal, so the call returns with the editor still
    // open.
    chart_test_support::Find<QAction>(*form, "SurfaceEditAction")->trigger();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.SurfacePlot(), &form->Plot3D());
    // The form must use the editor it was given and not create one of its own.
    EXPECT_EQ(form->findChildren<TSurfacePlotEditor*>().size(), 0);
    form.reset();
    EXPECT_EQ(editor.SurfacePlot(), nullptr);
    EXPECT_FALSE(editor.isVisible());
    // A callback left in the editor would reach into the destroyed form.
    EXPECT_FALSE(editor.OnUpdateSpectrogram);
}

TEST(SpectrogramChartsForm, AddTraceRunsTheWizardOnTheFrequencyLine) {
    TGram gram(16, 10, 6);
    TFixture f;
    f.form.SwitchDisplay(rdSpectrogram2, &f.host);
    f.form.UpdateDisplay(gram.List.get(), rdSpectrogram2);
    f.form.UpdateColorLines(0.5, 40);
    // Cancel comes first on purpose: a single list entry after both runs shows that the cancelled
    // one left nothing behind.
    for (const char* button : {"CancelButton", "NextButton"}) {
        // Queued before AddTrace, which blocks until the wizard closes; the button name is
        // captured by value.
        QTimer::singleShot(0, [button] {
            QWidget* wizard = QApplication::activeModalWidget();
            ASSERT_TRUE(wizard);
            chart_test_support::Find<QPushButton>(*wizard, button)->click();
        });
        f.form.Traces().AddTrace();
    }
    // Cancelled first, then finished on its first page: the traced mark is shown once.
    EXPECT_DOUBLE_EQ(gram.G->Marks().Values(0).Freq, 40);
    EXPECT_EQ(f.form.TraceListBox().count(), 1);
    EXPECT_TRUE(f.form.PeriodogramChart2().FindSeries("FreqSeries0"));
    EXPECT_TRUE(f.form.SignalChart().FindSeries("AmpltSeries1"));
}

}  // namespace test_spectrogram_charts
}  // namespace
