#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QImage>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dsp/multirate/rate_converter.h"
#include "dsp/pipeline/signal.h"
#include "platform/streams.h"
#include "signalio/writer/signal_write.h"
#include "tests/support/temp_dir.h"
#include "tests/visual/chart/chart_test_support.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/signal_series.h"
#include "visual/controls/float_edit.h"
#include "visual/displays/orbital_form.h"
#include "visual/slots/slot_list.h"
#include "visual/slots/slots_to_chart_form.h"
#include "visual/tools/chart_actions.h"

namespace {
namespace test_orbital {

// One period of imag(hilbert(2 sin(2 pi 0.05 n))) from n = 2000 on, 4000 samples
// (tools/visual/displays/orbital_hilbert_reference.py).
const double HilbertPeriod[20] = {
    -1.99999999999998,  -1.90211303259027, -1.61803398874989, -1.17557050458495, -0.618033988749925,
    -4.31360791090304e-14, 0.618033988749897, 1.17557050458498, 1.61803398874986, 1.90211303259028,
    1.99999999999995,   1.90211303259028,  1.61803398874987,  1.17557050458498,  0.618033988749928,
    7.41600145845866e-14, -0.618033988749891, -1.17557050458496, -1.61803398874986, -1.90211303259026};

// A sine of Amplitude with 20 samples a period (a tenth of the Nyquist frequency).
void Sine(TVec& V, int Length, double Amplitude) {
    V.Size(Length);
    for (int i = 0; i < Length; ++i) V.Values()[i] = static_cast<TSample>(Amplitude * std::sin(2 * M_PI * 0.05 * i));
}

// Slots with valid data and the owner's owned the form gets through OnGetData (a null
// entry answers nothing).
struct TOrbitFixture {
    explicit TOrbitFixture(int SlotCount, bool Owner = true) {
        slotList.SetCount(SlotCount);
        for (int i = 0; i < SlotCount; ++i) {
            slotList.Items(i)->SetHasValidData(true);
            slotList.Items(i)->SetName("Slot " + std::to_string(i));
            owned.push_back(std::make_unique<TSignal>(nullptr));
            owned.back()->SetSamplingFrequency(1000);
        }
        form.Slots = &slotList;
        if (Owner)
            form.OnGetData = [this](int Slot, TAnalysis*& Dst, TSignalDataType Type) {
                EXPECT_EQ(Type, sdtSignal);
                ++requests;
                Dst = answer[Slot] ? owned[Slot].get() : nullptr;
            };
        answer.assign(SlotCount, true);
    }
    TSignalPolarSeries* Orbit(int Slot) const {
        for (int i = 0; i < form.Chart().SeriesCount(); ++i)
            if (form.Chart().Series(i)->Name() == "Chart_Slot" + std::to_string(Slot))
                return dynamic_cast<TSignalPolarSeries*>(form.Chart().Series(i));
        return nullptr;
    }
    void Show() { form.SwitchDisplay(rdOrbital, nullptr); }
    TSlotList slotList;
    std::vector<std::unique_ptr<TSignal>> owned;
    std::vector<bool> answer;
    int requests = 0;
    TOrbitalAnalysisForm form;
};

// The largest relative deviation of the orbit's radius from R over the points From .. Count - 1 - From.
double RadiusDeviation(const TChartSeries& S, double R, int From) {
    double worst = 0;
    for (int i = From; i < S.Count() - From; ++i)
        worst = std::max(worst, std::abs(std::hypot(S.XValues()[i], S.YValues()[i]) - R) / R);
    return worst;
}

TEST(OrbitalForm, SineOfOneRealChannelDrawsTheCircleOfItsAmplitude) {
    TOrbitFixture f(1);
    Sine(f.owned[0]->Data(), 4000, 2);
    f.Show();
    const TSignalPolarSeries* orbit = f.Orbit(0);
    ASSERT_NE(orbit, nullptr);
    ASSERT_EQ(orbit->Count(), 4000 - 6);
    EXPECT_TRUE(orbit->Active());
    EXPECT_EQ(orbit->Title(), "Slot 0");
    EXPECT_LT(RadiusDeviation(*orbit, 2, f.form.H().Length()), 0.005);
    // The orbit is i·(x + i·Hx): X = -Hx, Y = x. Point i is sample i + 3.
    for (int i = 1997; i < 2017; ++i) {
        EXPECT_NEAR(-orbit->XValues()[i], HilbertPeriod[(i + 3 - 2000) % 20], 2 * 0.001 + 1e-4) << i;
        EXPECT_NEAR(orbit->YValues()[i], 2 * std::sin(2 * M_PI * 0.05 * (i + 3)), 1e-5) << i;
    }
    // The filter's edge within a block of an owner's signal reaches past the circle: the
    // radius follows it.
    EXPECT_GE(f.form.RadiusEdit()->Position(), 2.2 * (1 - 0.002));
    EXPECT_NEAR(f.form.Chart().LeftAxis().Maximum(), 1.1 * f.form.RadiusEdit()->Position(), 1e-9);
    EXPECT_EQ(f.form.Chart().LeftAxis().Minimum(), 0);
}

TEST(OrbitalForm, CircleRadiusSetsAxesAndANiceRingStep) {
    struct TCase {
        double Radius, AxisMax, Step;
    } cases[] = {{10, 11, 5}, {8, 8.8, 2}, {1, 1.1, 0.5}, {1000, 1100, 500}, {0.5, 0.55, 0.2}};
    TOrbitFixture f(0);
    for (const TCase& c : cases) {
        f.form.RadiusEdit()->SetPosition(c.Radius);
        SCOPED_TRACE(c.Radius);
        for (TChartAxis* a : {&f.form.Chart().LeftAxis(), &f.form.Chart().RightAxis(), &f.form.Chart().TopAxis(),
                              &f.form.Chart().BottomAxis()}) {
            EXPECT_FALSE(a->AutomaticMaximum());
            EXPECT_NEAR(a->Maximum(), c.AxisMax, 1e-9 * c.AxisMax);
        }
        EXPECT_NEAR(f.form.CircleSeries().RadiusIncrement(), c.Step, 1e-12 * c.Step);
        const TChartSeries& circle = f.form.CircleSeries();
        ASSERT_EQ(circle.Count(), 4096);
        for (int i : {0, 512, 1000, 4095})
            EXPECT_NEAR(std::hypot(circle.XValues()[i], circle.YValues()[i]), c.Radius, 1e-9 * c.Radius);
    }
    // A power of ten above 1 in G/5 counts to the decade below; bad maxima step as 1 would.
    struct TStep {
        double F, Step;
    } steps[] = {{50, 5}, {500, 50}, {49, 5}, {10, 2}, {5, 2}, {20, 5}, {0, 0.2}, {-3, 0.2}, {1e6, 2e5}, {0.011, 0.005},
                 {std::numeric_limits<double>::quiet_NaN(), 0.2}, {std::numeric_limits<double>::infinity(), 0.2}};
    for (const TStep& s : steps) EXPECT_NEAR(TOrbitalAnalysisForm::NiceRadiusStep(s.F), s.Step, 1e-12) << s.F;

    f.form.CircleAction()->trigger();  // unchecked: no circle, automatic maxima
    EXPECT_EQ(f.form.CircleSeries().Count(), 0);
    EXPECT_FALSE(f.form.CircleSeries().Active());
    EXPECT_TRUE(f.form.Chart().LeftAxis().AutomaticMaximum());
    EXPECT_TRUE(f.form.Chart().TopAxis().AutomaticMaximum());
}

// The circle of radius R crosses the axes, which cross at the centre, under the labels
// R and -R of each, at the sizes the charts are shown at.
TEST(OrbitalForm, CircleCrossesTheAxesWhereTheirLabelsSayItsRadius) {
    TOrbitFixture f(0);
    f.Show();
    f.form.RadiusEdit()->SetPosition(2);
    const TSignalPolarSeries& circle = f.form.CircleSeries();
    ASSERT_EQ(circle.Count(), 4096);
    // Point k lies at the angle k·4π/4096 from the top, clockwise: 0 top, 512 right,
    // 1024 bottom, 1536 left.
    struct TCrossing {
        int Point;
        bool Horizontal;
        double Label;
    } crossings[] = {{512, true, 2}, {1536, true, -2}, {0, false, 2}, {1024, false, -2}};
    for (const QSize size : {QSize(400, 300), QSize(640, 480), QSize(1400, 700)}) {
        SCOPED_TRACE(size.width());
        const QImage picture = f.form.Chart().TeeCreateImage(size.width(), size.height());
        chart_test_support::SavePicture(
            picture, QString("orbital_axes_%1x%2").arg(size.width()).arg(size.height()));
        for (const TCrossing& c : crossings) {
            SCOPED_TRACE(c.Point);
            const TChartAxis& axis = c.Horizontal ? f.form.Chart().BottomAxis() : f.form.Chart().LeftAxis();
            const TAxisLabel* label = nullptr;
            for (const TAxisLabel& l : axis.LabelLayout().Labels)
                if (std::abs(l.Value - c.Label) < 1e-9) label = &l;
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->Text, QString::number(c.Label));
            if (c.Horizontal)
                EXPECT_NEAR(circle.CalcXPos(c.Point), label->Rect.center().x(), 1);
            else
                EXPECT_NEAR(circle.CalcYPos(c.Point), label->Rect.center().y(), 1);
        }
    }
}

// A complex owner signal of constant amplitude A: its orbit is that circle, turned by 90°.
void Rotating(TSignal& S, int Length, double A) {
    S.Data().Size(Length, true);
    for (int i = 0; i < Length; ++i)
        S.Data().CValues()[i] = TCplx{TSample(A * std::cos(0.1 * i)), TSample(A * std::sin(0.1 * i))};
}

TEST(OrbitalForm, ResetPeakScaleFollowsTheCurrentSlotsLargestAmplitude) {
    TOrbitFixture f(2);
    Rotating(*f.owned[0], 100, 3);
    Rotating(*f.owned[1], 100, 5);
    f.slotList.SetCurrentSlotIndex(0);
    f.form.RadiusEdit()->SetPosition(100);
    f.Show();
    EXPECT_EQ(f.form.RadiusEdit()->Position(), 100);  // only raised while drawing
    // Turned by +90°: (3cos, 3sin) -> (-3sin, 3cos).
    EXPECT_NEAR(f.Orbit(0)->XValues()[5], -3 * std::sin(0.5), 1e-5);
    EXPECT_NEAR(f.Orbit(0)->YValues()[5], 3 * std::cos(0.5), 1e-5);
    f.form.ResetPeakScaleAction()->trigger();
    EXPECT_NEAR(f.form.RadiusEdit()->Position(), 3.3, 1e-5);
    EXPECT_NEAR(f.form.Chart().LeftAxis().Maximum(), 3.63, 1e-4);
}

// The radius edit keeps every digit: a small orbit raises it to 1.1 times its amplitude
// and the axes follow, where a fixed number of decimals read it back as 0.
TEST(OrbitalForm, ASmallOrbitKeepsItsRadius) {
    TPromptsScope prompts;
    TOrbitFixture f(1);
    Rotating(*f.owned[0], 100, 2e-7);
    f.form.RadiusEdit()->SetPosition(0);
    f.Show();
    EXPECT_NEAR(f.form.RadiusEdit()->Position(), 2.2e-7, 1e-12);
    EXPECT_NEAR(f.form.Chart().LeftAxis().Maximum(), 2.42e-7, 1e-12);
    EXPECT_NEAR(f.form.CircleSeries().XValues().Value(1), 2.2e-7 * std::sin(4 * M_PI / 4096), 1e-13);
    // A radius typed that is no number shows the conversion error; the drawing then counts
    // it as 0 and raises it again.
    f.form.RadiusEdit()->setText("-");
    EXPECT_EQ(prompts->Messages, std::vector<std::string>{"'-' is not a valid floating point value"});
    f.form.UpdateSeries();
    EXPECT_NEAR(f.form.RadiusEdit()->Position(), 2.2e-7, 1e-12);
    EXPECT_EQ(prompts->Messages.size(), 1u);
}

TEST(OrbitalForm, OwnerSignalsPairInTwoChannelModeAndCutToTheWindowSize) {
    TOrbitFixture f(3);
    for (int s = 0; s < 3; ++s) {
        f.owned[s]->Data().Size(s == 0 ? 40 : 50);
        for (int i = 0; i < f.owned[s]->Data().Length(); ++i) f.owned[s]->Data().Values()[i] = TSample(100 * s + i);
    }
    f.form.TwoChannelAction()->setChecked(true);
    f.Show();
    // Slot 2 pairs with slot 0, over the shorter of the two.
    const TVec& paired = f.form.SignalList(2).Data();
    ASSERT_TRUE(paired.Complex());
    ASSERT_EQ(paired.Length(), 40);
    EXPECT_EQ(paired.CValues()[7].Re, 207);
    EXPECT_EQ(paired.CValues()[7].Im, 7);
    EXPECT_EQ(f.Orbit(2)->Count(), 40);
    EXPECT_EQ(f.form.SignalList(1).Data().Length(), 50);  // slot 1 with slot 2

    f.form.WindowSizeBar()->setValue(50);
    EXPECT_EQ(f.form.WindowSizeBar()->toolTip(), "Showing 50% of input samples.");
    f.form.UpdateSeries();
    EXPECT_EQ(f.form.SignalList(1).Data().Length(), 25);
    // No answer for the next slot: nothing drawn for slot 1.
    f.answer[2] = false;
    f.form.UpdateSeries();
    EXPECT_EQ(f.Orbit(1)->Count(), 0);
    EXPECT_EQ(f.Orbit(2)->Count(), 0);  // slot 2's own signal is not there either
    EXPECT_GT(f.Orbit(0)->Count(), 0);
}

TEST(OrbitalForm, ShortOrMissingSignalsClearTheSeries) {
    struct TCase {
        int Length, Points;
    } cases[] = {{0, 0}, {6, 0}, {7, 1}, {12, 6}};
    for (const TCase& c : cases) {
        TOrbitFixture f(1);
        Sine(f.owned[0]->Data(), 100, 1);
        f.Show();
        ASSERT_EQ(f.Orbit(0)->Count(), 94);
        Sine(f.owned[0]->Data(), c.Length, 1);
        f.form.UpdateSeries();
        EXPECT_EQ(f.Orbit(0)->Count(), c.Points) << c.Length;
        // A cleared series is also switched off.
        EXPECT_EQ(f.Orbit(0)->Active(), c.Points > 0) << c.Length;
    }
    TOrbitFixture f(2);
    Sine(f.owned[0]->Data(), 100, 1);
    Sine(f.owned[1]->Data(), 100, 1);
    f.slotList.Items(1)->SetHasValidData(false);
    f.Show();
    EXPECT_EQ(f.Orbit(1), nullptr);  // no valid data: nothing shown, nothing asked
    f.answer[0] = false;
    f.form.UpdateSeries();
    EXPECT_EQ(f.Orbit(0)->Count(), 0);
    EXPECT_FALSE(f.Orbit(0)->Active());
    f.answer[0] = true;
    f.form.UpdateSeries();
    EXPECT_TRUE(f.Orbit(0)->Active());
    f.form.SwitchSeriesVisible(0, false);
    EXPECT_FALSE(f.Orbit(0)->Active());
}

TEST(OrbitalForm, NonFiniteSamplesLeaveTheRadiusFinite) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct TCase {
        double Bad, Radius;
    } cases[] = {{nan, 1.1}, {inf, 1.1}, {-inf, 1.1}, {1e308, 1e308}};
    for (const TCase& c : cases) {
        TOrbitFixture f(1);
        Rotating(*f.owned[0], 50, 1);
        f.owned[0]->Data().CValues()[10] = TCplx{TSample(c.Bad), 0};
        f.Show();
        const double r = f.form.RadiusEdit()->Position();
        EXPECT_TRUE(std::isfinite(r));
        // A huge sample is infinite in single precision.
        const double expected = std::isfinite(TSample(c.Bad)) ? c.Radius : 1.1;
        EXPECT_NEAR(r, expected, 1e-5 * expected);
        EXPECT_TRUE(std::isfinite(f.form.Chart().LeftAxis().Maximum()));
        EXPECT_GT(f.form.CircleSeries().RadiusIncrement(), 0);
    }
}

// Slot files for the form's own reading road.
struct TFileFixture : TOrbitFixture {
    TFileFixture() : TOrbitFixture(1, false) {}
    // Writes the channels as one file and points slot 0 at it.
    void Write(const std::vector<const TVec*>& Channels, int Channel, int Samples, int64_t Position) {
        file = (dir.Path() / "orbit.wav").string();
        SaveSignalFile(Channels, file, prDouble, 1000);
        TSlotItem& slot = *slotList.Items(0);
        slot.SetFileName(file);
        slot.SetChannel(Channel);
        slot.SetSamplesToAnalyze(Samples);
        slot.SetSelectionStart(0);
        slot.SetSelectionStop(-1);
        slot.SetRecordPosition(Position);
        slot.SetOverlappingPercent(0);
    }
    TTempDir dir;
    std::string file;
};

TEST(OrbitalForm, RecomputeTurnsAFileChannelIntoItsAnalyticSignal) {
    TFileFixture f;
    TVec x;
    Sine(x, 8000, 2);
    f.Write({&x}, 0, 1000, 3000);
    f.Show();
    f.form.Recompute(0);
    const TVec& z = f.form.SignalList(0).Data();
    ASSERT_TRUE(z.Complex());
    ASSERT_EQ(z.Length(), 1000);
    EXPECT_EQ(f.form.SignalList(0).SamplingFrequency(), 1000);
    // Sample k is the file's sample at the record position + k, its Hilbert part beside it.
    for (int k : {0, 1, 17, 500, 999}) {
        EXPECT_NEAR(z.CValues()[k].Re, x.Values()[3000 + k], 1e-6) << k;
        EXPECT_NEAR(z.CValues()[k].Im, HilbertPeriod[(3000 + k) % 20], 2 * 0.001 + 1e-4) << k;
    }
    // The complex signal's largest amplitude is the sine's, within the transformer's ripple.
    EXPECT_NEAR(f.form.RadiusEdit()->Position(), 2.2, 2.2 * 0.002);
    EXPECT_NEAR(f.form.Chart().BottomAxis().Maximum(), 2.42, 2.42 * 0.002);
    // Without OnGetData the prepared signal is drawn as it is, whatever the window size.
    f.form.WindowSizeBar()->setValue(10);
    f.form.UpdateSeries();
    EXPECT_EQ(f.Orbit(0)->Count(), 1000);
    EXPECT_LT(RadiusDeviation(*f.Orbit(0), 2, 0), 0.005);
}

TEST(OrbitalForm, RecomputeInterpolatesByFour) {
    TFileFixture f;
    TVec x;
    Sine(x, 8000, 2);
    f.Write({&x}, 0, 4096, 0);
    f.form.InterpolationAction()->setChecked(true);
    f.Show();
    f.form.Recompute(0);
    const TSignal& z = f.form.SignalList(0);
    const int d = static_cast<int>(std::nearbyint(f.form.SignalRateConverter().FilterDelay()));
    ASSERT_GT(d, 0);
    EXPECT_NEAR(z.Length(), 4 * 4096 - 2 * d, 4 * f.form.H().Length());
    EXPECT_EQ(z.SamplingFrequency(), 4000);
    // Still the circle of radius 2, once the converter's own edge has passed.
    EXPECT_LT(RadiusDeviation(*f.Orbit(0), 2, 4 * d), 0.005);
}

TEST(OrbitalForm, RecomputePairsTheNextChannelInTwoChannelMode) {
    TFileFixture f;
    std::vector<TVec> ch(3);
    for (int c = 0; c < 3; ++c) {
        ch[c].Size(300);
        for (int i = 0; i < 300; ++i) ch[c].Values()[i] = TSample(1000 * c + i);
    }
    f.Write({&ch[0], &ch[1], &ch[2]}, 2, 100, 50);
    f.form.TwoChannelAction()->setChecked(true);
    f.Show();
    f.form.Recompute(0);
    const TVec& z = f.form.SignalList(0).Data();
    ASSERT_EQ(z.Length(), 100);
    for (int k : {0, 99}) {
        EXPECT_EQ(z.CValues()[k].Re, 2000 + 50 + k);
        EXPECT_EQ(z.CValues()[k].Im, 50 + k);
    }
    f.slotList.Items(0)->SetHasValidData(false);
    f.form.Recompute(0);
    EXPECT_EQ(f.form.SignalList(0).Length(), 0);
    // A file gone since it was opened reads as nothing.
    f.slotList.Items(0)->SetHasValidData(true);
    f.form.TwoChannelAction()->setChecked(false);
    std::filesystem::remove(f.file);
    f.form.Recompute(0);
    EXPECT_EQ(f.form.SignalList(0).Length(), 0);
    EXPECT_EQ(f.Orbit(0)->Count(), 0);
}

TEST(OrbitalForm, ChartsBlockSavesLoadsAndSavesAgainByteForByte) {
    RegisterAnalysisCharts();
    RegisterSignalSeries();
    TOrbitFixture f(2);
    Sine(f.owned[0]->Data(), 100, 1);
    Sine(f.owned[1]->Data(), 100, 1);
    f.Show();
    f.form.SwitchSeriesVisible(1, false);
    TMemoryStream first;
    f.form.Charts().SaveToStream(first);

    TOrbitFixture g(2);
    TMemoryStream in(first.Bytes());
    g.form.Charts().LoadFromStream(in);
    EXPECT_FALSE(g.form.Charts().GetVisible(0, 1));
    EXPECT_TRUE(g.form.Charts().GetVisible(0, 0));
    TMemoryStream second;
    g.form.Charts().SaveToStream(second);
    EXPECT_EQ(first.Bytes(), second.Bytes());
    // The loaded slot series is drawn into, not made again.
    Sine(g.owned[0]->Data(), 100, 1);
    g.form.DrawSlotSeries(0);
    int named = 0;
    for (int i = 0; i < g.form.Chart().SeriesCount(); ++i) named += g.form.Chart().Series(i)->Name() == "Chart_Slot0";
    EXPECT_EQ(named, 1);
    EXPECT_EQ(g.Orbit(0)->Count(), 94);
}

TEST(OrbitalForm, ChooserSwitchesTheTickedSlotsAndTheLegend) {
    TOrbitFixture f(3);
    const TColor colors[] = {clBlue, clGreen, clRed};
    for (int s = 0; s < 3; ++s) {
        Sine(f.owned[s]->Data(), 200, 1 + 0.5 * s);
        f.slotList.Items(s)->SetColor(colors[s]);
    }
    f.slotList.SetSelectedSlots({2, 0});
    f.Show();
    QImage picture = f.form.Chart().TeeCreateImage(500, 400);
    chart_test_support::SavePicture(picture, "orbital_three_slots");
    ASSERT_EQ(f.Orbit(2)->Count(), 194);
    int changes = 0;
    f.form.OnSeriesVisibilityChanged = [&changes](TObject*) { ++changes; };
    // Rows in the selection's order: slot 2 unticked, the legend hidden.
    QTimer::singleShot(0, [&f] {
        TSlotsToChartForm& chooser = f.form.SeriesChooser();
        EXPECT_FALSE(chooser.PairedColorsBox->isVisible());
        ASSERT_EQ(chooser.ListView->topLevelItemCount(), 2);
        EXPECT_EQ(chooser.ListView->topLevelItem(0)->text(0), "2");
        chooser.ListView->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        chooser.LegendBox->setChecked(false);
        chooser.OkButton->click();
    });
    f.form.SeriesAction()->trigger();
    EXPECT_FALSE(f.form.Charts().GetVisible(0, 2));
    EXPECT_EQ(f.Orbit(2)->Count(), 0);
    EXPECT_FALSE(f.Orbit(2)->Active());
    EXPECT_EQ(f.Orbit(0)->Count(), 194);
    EXPECT_EQ(f.Orbit(1)->Count(), 194);  // not listed: untouched
    EXPECT_FALSE(f.form.Chart().Legend().Visible());
    EXPECT_EQ(changes, 1);
    // Closing the dialog changes nothing.
    QTimer::singleShot(0, [&f] {
        f.form.SeriesChooser().ListView->topLevelItem(0)->setCheckState(0, Qt::Checked);
        f.form.SeriesChooser().CloseButton->click();
    });
    f.form.SeriesAction()->trigger();
    EXPECT_FALSE(f.form.Charts().GetVisible(0, 2));
}

TEST(OrbitalForm, ChartActionsWorkOnTheOrbitChart) {
    TOrbitFixture f(1);
    Sine(f.owned[0]->Data(), 200, 1);
    f.Show();
    EXPECT_EQ(f.form.EditAction()->Chart(), &f.form.Chart());
    EXPECT_EQ(f.form.ChartEditor().Title(), "Editing orbital chart...");
    EXPECT_EQ(f.form.ChartEditor().Chart(), &f.form.Chart());
    TTempDir dir;
    const std::string file = (dir.Path() / "orbit.png").string();
    f.form.SaveAction()->AskFileName = [&file] { return file; };
    f.form.SaveAction()->trigger();
    QImage saved(QString::fromStdString(file));
    EXPECT_FALSE(saved.isNull());
}

TEST(OrbitalForm, PanelMovesIntoTheOwnersWindowAndMayGoBeforeTheForm) {
    auto window = std::make_unique<QWidget>();
    new QVBoxLayout(window.get());
    {
        TOrbitFixture f(1);
        Sine(f.owned[0]->Data(), 200, 1);
        f.form.SwitchDisplay(rdOrbital, window.get());
        EXPECT_EQ(f.form.Panel()->parentWidget(), window.get());
        EXPECT_EQ(f.Orbit(0)->Count(), 194);
        QTimer::singleShot(0, [&f] { f.form.SeriesChooser().CloseButton->click(); });
        f.form.SeriesAction()->trigger();
        window.reset();  // the owner's window goes first
        EXPECT_EQ(f.form.Panel(), nullptr);
    }
}

}  // namespace test_orbital
}  // namespace
