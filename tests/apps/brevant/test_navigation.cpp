#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "apps/brevant/file_navigation_form.h"
#include "apps/brevant/playback.h"
#include "signalio/reader/signal_read.h"
#include "signalio/reader/signal_read_list.h"
#include "tests/apps/brevant/brevant_form_rig.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_tools.h"
#include "visual/series/signal_series.h"

namespace {
namespace test_navigation {

// Sends a mouse event to the navigation chart's widget as the user's hand would.
void Mouse(TChart& Chart, QEvent::Type Type, int X, int Y, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QWidget* w = Chart.Widget();
    const QPointF local(X, Y);
    const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(Type, local, w->mapToGlobal(local), button, held, Modifiers);
    QApplication::sendEvent(w, &e);
}

void Drag(TChart& Chart, int X0, int X1, int Y, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    Mouse(Chart, QEvent::MouseButtonPress, X0, Y, Modifiers);
    Mouse(Chart, QEvent::MouseMove, (X0 + X1) / 2, Y, Modifiers);
    Mouse(Chart, QEvent::MouseMove, X1, Y, Modifiers);
    Mouse(Chart, QEvent::MouseButtonRelease, X1, Y, Modifiers);
}

TSignalHighLowSeries& SeriesAt(TChart& Chart, int Index) {
    return *dynamic_cast<TSignalHighLowSeries*>(Chart.Series(Index));
}

// The middle of the plot's height, where clicks land.
int MidY(TChart& Chart) { return Chart.ChartRect().center().y(); }

TEST(Navigation, ShortFilesDrawAsLinesLongFilesAsHighLowBars) {
    struct TCase {
        int Samples;
        TSignalSeriesDataType Type;
    };
    // The overview builders keep one (maximum, minimum) pair per 20 samples once a record
    // holds 20 samples per pixel of the chart.
    const TCase cases[] = {{2000, ssdLine}, {400000, ssdHighLow}};
    for (const TCase& c : cases) {
        TBrevantFormRig rig;
        WriteSine(rig.Dir("f.wav"), c.Samples);
        rig.Open(rig.Dir("f.wav"));
        TChart& chart = rig.F().Navigation().Chart();
        rig.F().Navigation().ChartResized();
        rig.F().Navigation().Reload();
        ASSERT_EQ(chart.SeriesCount(), 1) << c.Samples;
        EXPECT_EQ(SeriesAt(chart, 0).SeriesDataType(), c.Type) << c.Samples;
        EXPECT_GT(SeriesAt(chart, 0).Count(), 0);
        EXPECT_EQ(SeriesAt(chart, 0).Title(), rig.Slots().Items(0)->Name());
    }
}

TEST(Navigation, PeakScaleGivesEverySlotItsOwnThousandFirstSlotOnTop) {
    TBrevantFormRig rig;
    const double amplitudes[] = {0.1, 0.4, 0.9};
    for (int i = 0; i < 3; ++i) {
        const std::string f = rig.Dir("a" + std::to_string(i) + ".wav");
        WriteSine(f, 8000, 8000, amplitudes[i]);
        rig.Open(f);
    }
    TNavigationChart& nav = rig.F().Navigation();
    nav.SetNavChartMode(ncmAll);
    TChart& chart = nav.Chart();
    ASSERT_EQ(chart.SeriesCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const TSignalHighLowSeries& s = SeriesAt(chart, i);
        // A tenth of the range is left above and below each slot's extremes.
        EXPECT_NEAR(s.MinYValue(), (2 - i) * 1000 + 1000.0 / 12, 1) << i;
        EXPECT_NEAR(s.MaxYValue(), (2 - i) * 1000 + 11000.0 / 12, 1) << i;
    }
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum(), 3000);
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Minimum(), 0);
    rig.F().SetActiveDisplay(rdAveragedSpectrum);
    rig.Slots().Items(0)->SetSelectionStart(2000);
    rig.Slots().Items(0)->SetSelectionStop(5000);
    nav.ShowSelectionBand();
    rig.F().grab().save(BrevantPictureFolder() + "/brevant_navigation_three_slots.png");
    // Without the peak scale each slot's band is its own range widened by a fifth.
    nav.PeakScaleAction()->trigger();
    ASSERT_FALSE(nav.PeakScale());
    EXPECT_NEAR(chart.LeftAxis().Maximum(), 1.2 * 2 * (0.1 + 0.4 + 0.9), 1e-3);
    EXPECT_NEAR(SeriesAt(chart, 2).MinYValue(), 0.1 * 2 * 0.9, 1e-3) << "the last listed slot at the bottom";
}

TEST(Navigation, EndLineDraggedShorterThanEightSamplesGivesEightSamples) {
    struct TCase {
        double SpanSamples;  // the dragged span, in samples of the 8 kHz stereo file
        int Frame;          // all channels together
    };
    const TCase cases[] = {{0.4, 8}, {3, 8}, {4, 8}, {100, 200}};
    TBrevantFormRig rig;
    WriteWav(rig.Dir("st.wav"), {std::vector<double>(16000, 0.2), std::vector<double>(16000, 0.1)}, 8000);
    rig.Open(rig.Dir("st.wav"));
    TNavigationChart& nav = rig.F().Navigation();
    ASSERT_EQ(nav.NavigationMode(), nmZoomScroll);
    const TSignalRead& live = *rig.F().Processing().SignalReadList().Items(0);
    for (const TCase& c : cases) {
        nav.MoveToSample(800, 0, false);
        TColorBandTool& band = nav.NavigationBand();
        band.EndLine().SetValue(band.StartLine().Value() + c.SpanSamples / 8000);
        nav.EndLineDragged();
        EXPECT_EQ(live.Length(), c.Frame) << c.SpanSamples;
        EXPECT_EQ(rig.Slots().Items(0)->SamplesToAnalyze(), c.Frame / 2) << c.SpanSamples;
        EXPECT_NEAR(band.StartValue(), 0.1, 1e-9) << "the frame keeps its start";
        EXPECT_NEAR(band.EndValue() - band.StartValue(), c.Frame / 2 / 8000.0, 1e-9);
    }
}

// In average-selection mode a Shift-drag selects, unless it starts on a band line, which it
// then moves; a plain drag zooms.
TEST(Navigation, ShiftDragOnABandLineMovesTheLineElsewhereSelects) {
    TBrevantFormRig rig;
    WriteSine(rig.Dir("sel.wav"), 80000, 8000);  // ten seconds
    rig.Open(rig.Dir("sel.wav"));
    rig.F().SetActiveDisplay(rdAveragedSpectrum);
    TNavigationChart& nav = rig.F().Navigation();
    ASSERT_EQ(nav.NavigationMode(), nmAverageSelection);
    TChart& chart = nav.Chart();
    TSlotItem& slot = *rig.Slots().Items(0);
    slot.SetSelectionStart(16000);
    slot.SetSelectionStop(40000);
    nav.ShowSelectionBand();
    TChartAxis& axis = chart.BottomAxis();
    const int y = MidY(chart);

    const int endPixel = axis.CalcPosValue(5.0);
    Drag(chart, endPixel, endPixel + 40, y, Qt::ShiftModifier);
    EXPECT_FALSE(nav.SelectionDragging());
    const double moved = axis.CalcPosPoint(endPixel + 40);
    EXPECT_NEAR(nav.NavigationBand().EndValue(), moved, 1e-9);
    EXPECT_EQ(slot.SelectionStart(), 16000) << "the other line stays";
    EXPECT_EQ(slot.SelectionStop(), std::llround(moved * 8000));
    EXPECT_FALSE(chart.Zoomed());

    const int from = axis.CalcPosValue(6.5), to = axis.CalcPosValue(8.5);
    Drag(chart, to, from, y, Qt::ShiftModifier);
    EXPECT_EQ(slot.SelectionStart(), std::llround(axis.CalcPosPoint(from) * 8000));
    EXPECT_EQ(slot.SelectionStop(), std::llround(axis.CalcPosPoint(to) * 8000));
    EXPECT_NEAR(nav.NavigationBand().StartValue(), slot.SelectionStart() / 8000.0, 1e-9);
    EXPECT_NEAR(nav.NavigationBand().EndValue(), slot.SelectionStop() / 8000.0, 1e-9);
    EXPECT_FALSE(chart.Zoomed());
    const TSignalRead& live = *rig.F().Processing().SignalReadList().Items(0);
    EXPECT_EQ(live.SelectionStart(), slot.SelectionStart());
    EXPECT_EQ(live.SelectionStop(), slot.SelectionStop());

    // A double click selects the whole file.
    Mouse(chart, QEvent::MouseButtonDblClick, from, y);
    EXPECT_EQ(slot.SelectionStart(), 0);
    EXPECT_EQ(slot.SelectionStop(), -1);
    EXPECT_NEAR(nav.NavigationBand().EndValue(), 10, 1e-9);
    EXPECT_EQ(rig.Status(1).rfind("Selected = 10[s], ", 0), 0u) << rig.Status(1);
}

TEST(Navigation, ATwoPixelMoveIsAClickAThreePixelMoveZooms) {
    struct TCase {
        int Move;
        bool Zoom;
    };
    const TCase cases[] = {{0, false}, {2, false}, {3, true}, {12, true}};
    for (const TCase& c : cases) {
        TBrevantFormRig rig;
        WriteSine(rig.Dir("z.wav"), 80000, 8000);
        rig.Open(rig.Dir("z.wav"));
        TNavigationChart& nav = rig.F().Navigation();
        int prepared = 0;
        nav.OnPreparePlaybackSection = [&] { ++prepared; };
        TChart& chart = nav.Chart();
        const int x = chart.BottomAxis().CalcPosValue(4.0);
        const double clicked = chart.BottomAxis().CalcPosPoint(x + c.Move);
        Drag(chart, x, x + c.Move, MidY(chart));
        EXPECT_EQ(chart.Zoomed(), c.Zoom) << c.Move;
        const TSignalRead& live = *rig.F().Processing().SignalReadList().Items(0);
        if (c.Zoom) {
            EXPECT_EQ(live.RecordPosition(), 0) << c.Move;
            EXPECT_GE(prepared, 1) << c.Move;
        } else {
            EXPECT_EQ(live.RecordPosition(), std::llround(clicked * 8000)) << c.Move;
            EXPECT_EQ(rig.Slots().Items(0)->RecordPosition(), live.RecordPosition());
            EXPECT_EQ(prepared, 0) << c.Move;
            EXPECT_NEAR(nav.NavigationBand().StartValue(), live.RecordTimePosition(), 1e-9);
        }
    }
}

TEST(Navigation, TheNavigationDialogSetsTheSelectedSlotsFrames) {
    TBrevantFormRig rig;
    for (const char* f : {"n0.wav", "n1.wav"}) {
        WriteWav(rig.Dir(f), {std::vector<double>(20000, 0.2), std::vector<double>(20000, 0.1)}, 8000);
        rig.Open(rig.Dir(f));
    }
    rig.SelectRows({0, 1});
    TFileNavigationForm& dialog = rig.F().FileNavigationForm();
    rig.F().Action("FileNavigationAction")->trigger();
    QLineEdit* samples = dialog.SamplesBox()->lineEdit();
    samples->selectAll();
    QTest::keyClicks(samples, "1024");
    QTest::keyClick(samples, Qt::Key_Return);
    for (int s : {0, 1}) {
        EXPECT_EQ(rig.Slots().Items(s)->SamplesToAnalyze(), 1024) << s;
        EXPECT_EQ(rig.F().Processing().SignalReadList().Items(s)->Length(), 2048) << s;
    }
    EXPECT_NEAR(rig.F().Navigation().NavigationBand().EndValue() - rig.F().Navigation().NavigationBand().StartValue(),
                1024 / 8000.0, 1e-9);
    dialog.OverlapPercentEdit()->setValue(75);
    for (int s : {0, 1}) EXPECT_EQ(rig.Slots().Items(s)->OverlappingPercent(), 75) << s;
    EXPECT_EQ(dialog.OverlapSamplesEdit()->value(), 768);
    // An overlap in samples shows its percentage rounded, halves to the even one: 128 of
    // 1024 samples are 12.5 %, shown as 12.
    dialog.OverlapSamplesEdit()->setValue(128);
    for (int s : {0, 1}) EXPECT_EQ(rig.Slots().Items(s)->OverlappingPercent(), 12.5) << s;
    EXPECT_EQ(dialog.OverlapPercentEdit()->value(), 12);
    dialog.OverlapPercentEdit()->setValue(75);
    // The position steps by the hop: the frame less the overlap.
    EXPECT_EQ(dialog.PositionEdit()->singleStep(), 256);
    EXPECT_NEAR(dialog.TimeEdit()->singleStep(), 256 / 8000.0, 1e-12);
    // Position and time move both selected slots.
    dialog.PositionEdit()->setValue(4000);
    for (int s : {0, 1}) EXPECT_EQ(rig.F().Processing().SignalReadList().Items(s)->RecordPosition(), 4000) << s;
    EXPECT_NEAR(rig.F().Navigation().NavigationBand().StartValue(), 0.5, 1e-9);
    dialog.TimeEdit()->setValue(1.25);
    for (int s : {0, 1}) EXPECT_EQ(rig.Slots().Items(s)->RecordPosition(), 10000) << s;
}

}  // namespace test_navigation
}  // namespace

namespace {
namespace test_navigation {

TEST(Navigation, ChartModesListTheSelectedTheCheckedOrAllRows) {
    TBrevantFormRig rig;
    for (const char* f : {"l0.wav", "l1.wav", "l2.wav", "l3.wav"}) {
        WriteSine(rig.Dir(f), 4000);
        rig.Open(rig.Dir(f));
    }
    rig.SelectRows({1, 2});
    rig.F().SlotSelectionList().topLevelItem(0)->setCheckState(0, Qt::Checked);
    rig.F().SlotSelectionList().topLevelItem(3)->setCheckState(0, Qt::Checked);
    struct TCase {
        TNavChartMode Mode;
        std::vector<int> Slots;
    };
    const TCase cases[] = {{ncmAll, {0, 1, 2, 3}}, {ncmLinked, {0, 3}}, {ncmSelected, {1, 2}}};
    TNavigationChart& nav = rig.F().Navigation();
    for (const TCase& c : cases) {
        nav.ChartModeAction(c.Mode)->trigger();
        EXPECT_EQ(nav.NavChartMode(), c.Mode);
        EXPECT_EQ(nav.NavigationSlots(), c.Slots) << c.Mode;
        ASSERT_EQ(nav.Chart().SeriesCount(), static_cast<int>(c.Slots.size())) << c.Mode;
        for (size_t i = 0; i < c.Slots.size(); ++i)
            EXPECT_EQ(nav.Chart().Series(static_cast<int>(i))->Title(), rig.Slots().Items(c.Slots[i])->Name());
        // No legend; the series are listed for it only when several slots are shown.
        EXPECT_FALSE(nav.Chart().Legend().Visible());
        for (int i = 0; i < nav.Chart().SeriesCount(); ++i)
            EXPECT_EQ(nav.Chart().Series(i)->ShowInLegend(), c.Slots.size() > 1) << c.Mode;
    }
}

// Grabbing a band line is a drag of the line, not a click: letting it go where it was
// pressed leaves the frame where it is (a click there would start the frame at the end line).
TEST(Navigation, LettingGoOfAGrabbedBandLineIsNoClick) {
    TBrevantFormRig rig;
    WriteSine(rig.Dir("g.wav"), 80000, 8000);
    rig.Open(rig.Dir("g.wav"));
    TNavigationChart& nav = rig.F().Navigation();
    ASSERT_EQ(nav.NavigationMode(), nmZoomScroll);
    nav.MoveToSample(8000, 0, false);
    const TSignalRead& live = *rig.F().Processing().SignalReadList().Items(0);
    TChart& chart = nav.Chart();
    const int end = chart.BottomAxis().CalcPosValue(nav.NavigationBand().EndValue());
    ASSERT_TRUE(nav.NavigationBand().EndLine().Clicked(end, MidY(chart)));
    Drag(chart, end, end, MidY(chart));
    EXPECT_EQ(live.RecordPosition(), 8000);
    EXPECT_EQ(rig.Slots().Items(0)->RecordPosition(), 8000);
}

// A frame length typed into the navigation dialog that is no number of samples above 0
// changes no frame.
TEST(Navigation, TheDialogIgnoresFrameLengthsThatAreNoCount) {
    TBrevantFormRig rig;
    WriteSine(rig.Dir("d.wav"), 20000, 8000);
    rig.Open(rig.Dir("d.wav"));
    TFileNavigationForm& dialog = rig.F().FileNavigationForm();
    rig.F().Action("FileNavigationAction")->trigger();
    const int before = rig.Slots().Items(0)->SamplesToAnalyze();
    const int length = rig.F().Processing().SignalReadList().Items(0)->Length();
    for (const char* typed : {"0", "-64", "abc"}) {
        QLineEdit* samples = dialog.SamplesBox()->lineEdit();
        samples->selectAll();
        QTest::keyClicks(samples, typed);
        QTest::keyClick(samples, Qt::Key_Return);
        EXPECT_EQ(rig.Slots().Items(0)->SamplesToAnalyze(), before) << typed;
        EXPECT_EQ(rig.F().Processing().SignalReadList().Items(0)->Length(), length) << typed;
    }
}

// Opening the overviews shows the band of the first listed slot: with "All" listed and the
// second row current, the first slot's frame (its selection in average-selection mode), and
// the selected slot follows it.
TEST(Navigation, OpenedOverviewsShowTheFirstListedSlotsBand) {
    for (const TNavigationMode mode : {nmZoomScroll, nmAverageSelection}) {
        TBrevantFormRig rig;
        for (const char* f : {"b0.wav", "b1.wav"}) {
            WriteSine(rig.Dir(f), 80000, 8000);
            rig.Open(rig.Dir(f));
        }
        TNavigationChart& nav = rig.F().Navigation();
        TSignalReadList& live = rig.F().Processing().SignalReadList();
        rig.SelectRows({0});
        nav.MoveToSample(16000, 0, false);
        rig.SelectRows({1});
        nav.MoveToSample(8000, 1, false);
        nav.SetNavigationMode(mode);
        ASSERT_EQ(nav.NavigationMode(), mode);
        rig.Slots().Items(0)->SetSelectionStart(8000);
        rig.Slots().Items(0)->SetSelectionStop(24000);
        nav.SetNavChartMode(ncmAll);
        const TColorBandTool& band = nav.NavigationBand();
        if (mode == nmZoomScroll) {
            EXPECT_NEAR(band.StartValue(), 2.0, 1e-9);
            EXPECT_EQ(live.Items(1)->RecordPosition(), 16000);
            EXPECT_EQ(rig.Slots().Items(1)->RecordPosition(), 16000);
        } else {
            EXPECT_NEAR(band.StartValue(), 1.0, 1e-9);
            EXPECT_NEAR(band.EndValue(), 3.0, 1e-9);
            EXPECT_EQ(live.Items(1)->SelectionStart(), 8000);
            EXPECT_EQ(live.Items(1)->SelectionStop(), 24000);
        }
    }
}

// The band's gradient runs silver, white, silver from top to bottom.
TEST(Navigation, TheBandIsSilverWhiteSilver) {
    TBrevantFormRig rig;
    WriteSine(rig.Dir("band.wav"), 4000);
    rig.Open(rig.Dir("band.wav"));
    const TChartGradient& g = rig.F().Navigation().NavigationBand().Gradient();
    EXPECT_TRUE(g.Visible());
    EXPECT_EQ(g.Direction(), gdTopBottom);
    const QBrush brush = g.ToQBrush(QRectF(0, 0, 10, 100));
    ASSERT_NE(brush.gradient(), nullptr);
    const QGradientStops stops = brush.gradient()->stops();
    ASSERT_EQ(stops.size(), 3);
    const std::pair<double, QColor> expected[] = {{0, ToQColor(clSilver)}, {0.5, ToQColor(clWhite)}, {1, ToQColor(clSilver)}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stops[i].first, expected[i].first) << i;
        EXPECT_EQ(stops[i].second, expected[i].second) << i;
    }
    rig.F().Navigation().grab().save(BrevantPictureFolder() + "/brevant_navigation_band.png");
}

// A constant channel has no range: it gets a band of height 1 around its value, with and
// without the peak scale, and the slot above it keeps its own band.
TEST(Navigation, AConstantChannelGetsABandOfHeightOne) {
    TBrevantFormRig rig;
    WriteSine(rig.Dir("sine.wav"), 8000, 8000, 0.5);
    WriteWav(rig.Dir("flat.wav"), {std::vector<double>(4000, 0.25)}, 8000);
    rig.Open(rig.Dir("sine.wav"));
    rig.Open(rig.Dir("flat.wav"));
    TNavigationChart& nav = rig.F().Navigation();
    nav.SetNavChartMode(ncmAll);
    TChart& chart = nav.Chart();
    ASSERT_EQ(chart.SeriesCount(), 2);
    struct TCase {
        bool PeakScale;
        double Flat;     // where the constant (last listed, lowest) slot lies
        double AxisMax;  // the top of the sine slot's band
        double SineMin;
    };
    // Without the peak scale the sine's band is its range (1) widened by a fifth, above the
    // flat slot's band of 1.
    const TCase cases[] = {{true, 500, 2000, 1000 + 1000.0 / 12}, {false, 0.5, 1 + 1.2, 1 + 0.1}};
    for (const TCase& c : cases) {
        if (nav.PeakScale() != c.PeakScale) nav.PeakScaleAction()->trigger();
        const TSignalHighLowSeries& flat = SeriesAt(chart, 1);
        ASSERT_GT(flat.Count(), 0);
        EXPECT_NEAR(flat.MinYValue(), c.Flat, 1e-6) << c.PeakScale;
        EXPECT_NEAR(flat.MaxYValue(), c.Flat, 1e-6) << c.PeakScale;
        EXPECT_NEAR(SeriesAt(chart, 0).MinYValue(), c.SineMin, 1e-3) << c.PeakScale;
        EXPECT_NEAR(chart.LeftAxis().Maximum(), c.AxisMax, 1e-3) << c.PeakScale;
        nav.grab().save(BrevantPictureFolder() + "/brevant_navigation_constant_channel_" +
                        (c.PeakScale ? "peak" : "plain") + ".png");
    }
}

// A listed slot whose overview has no extremes of its channel is left out; with nothing
// drawn the left axis runs from 0 to 0 like any axis given that pair.
TEST(Navigation, NothingDrawnLeavesTheLeftAxisFromZeroToZero) {
    TBrevantFormRig rig;
    WriteSine(rig.Dir("mono.wav"), 8000);
    rig.Open(rig.Dir("mono.wav"));
    TNavigationChart& nav = rig.F().Navigation();
    TChart& chart = nav.Chart();
    nav.DrawNavigationChart();
    ASSERT_GT(chart.LeftAxis().Maximum(), 0) << "the mono slot is drawn first";
    rig.Slots().Items(0)->SetChannel(3);
    nav.DrawNavigationChart();
    TChart reference(nullptr);
    reference.LeftAxis().SetMinMax(0, 0);
    EXPECT_EQ(SeriesAt(chart, 0).Count(), 0);
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Minimum(), reference.LeftAxis().Minimum());
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum(), reference.LeftAxis().Maximum());
}

// A zoom to no width or a reversed one gives the overview builders a span above 0 and
// playback a section that is not empty; a chart without width still gives the builders a
// span limit of at least one pixel.
TEST(Navigation, ZoomsWithoutWidthGiveNoEmptySpan) {
    struct TCase {
        double Min, Max;
    };
    const TCase cases[] = {{2, 2}, {3, 1}, {1, 3}};
    for (const TCase& c : cases) {
        TBrevantFormRig rig;
        WriteSine(rig.Dir("w.wav"), 80000, 8000);
        rig.Open(rig.Dir("w.wav"));
        TNavigationChart& nav = rig.F().Navigation();
        rig.F().Action("PlaySelectionAction")->setChecked(true);
        nav.Chart().BottomAxis().SetMinMax(c.Min, c.Max);
        ASSERT_TRUE(nav.Chart().OnZoom);
        nav.Chart().OnZoom(nullptr);
        const TSignalBrowse& builder = *rig.F().Processing().SignalBrowseList().Items(0);
        EXPECT_GT(builder.SpanTime(), 0) << c.Min << " " << c.Max;
        const TSignalRead& section = rig.F().Playback().SignalRead();
        EXPECT_GT(section.SelectionStop(), section.SelectionStart()) << c.Min << " " << c.Max;
    }
    TBrevantFormRig rig;
    WriteSine(rig.Dir("n.wav"), 8000, 8000);
    rig.Open(rig.Dir("n.wav"));
    TNavigationChart& nav = rig.F().Navigation();
    nav.Chart().Widget()->setFixedWidth(0);
    nav.ChartResized();
    EXPECT_EQ(nav.Chart().Width(), 0);
    EXPECT_GE(rig.F().Processing().SignalBrowseList().Items(0)->SpanLimit(), 1);
}

}  // namespace test_navigation
}  // namespace
