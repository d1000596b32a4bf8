// The signal mark tool on a shown time-signal chart: maxima and minima snap inside their
// windows, zero crossings fall where numpy interpolates them, a pointer left of time 0 is
// taken at 0, and a signal without a usable sampling step shows no candidate.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include <QCoreApplication>

#include "dsp/pipeline/signal.h"
#include "mark_tool_test_support.h"
#include "numeric/core/precision_traits.h"
#include "visual/tools/signal_mark_tool.h"

namespace {
namespace test_signal_mark_tool {

using namespace mark_tool_test;

struct TSignalFixture : TMarkChart<TSignalChart, TSignalMarkTool> {
    TSignal Signal{nullptr};

    // Samples of Values at Fs from time Start.
    void Fill(const std::vector<double>& Values, double Fs, double Start = 0) {
        TVec v;
        v.SetLength(static_cast<int>(Values.size()));
        for (size_t i = 0; i < Values.size(); ++i) v.Values()[i] = static_cast<TSample>(Values[i]);
        Signal.SetData(&v);
        Signal.SetSamplingFrequency(Fs);
        Signal.SetMinX(Start);
        Signal.SetMaxX(Start + Values.size() / Fs);
        TSignalTeeItem* item = Chart.Signals().Add();
        item->SetInput(&Signal);
        item->SetSeries(&Line);
        Chart.DrawAllValues();
        Show();
    }
};

TEST(SignalMarkTool, ExtremesSnapInsideTheirWindows) {
    // 4096 samples at 1 kHz over about 560 pixels: 7 samples a pixel, windows of about 10
    // samples each side.
    std::vector<double> data(4096, 0.0);
    data[1000] = 10, data[1006] = 1, data[2000] = -10, data[2006] = -1;
    struct TCase {
        TSignalMarkMode Mode;
        int PointerSample;
        int Expected;  // -1: the pointer's own sample
    } cases[] = {
        {tmMaximum, 1003, 1000}, {tmMaximum, 1007, 1000}, {tmMaximum, 1500, -1},
        {tmMinimum, 2004, 2000}, {tmMinimum, 2007, 2000}, {tmMinimum, 2500, -1},
        {tmFreeStyle, 1003, -1},
    };
    for (const TCase& c : cases) {
        TSignalFixture f;
        f.Tool.SetMarkMode(c.Mode);
        f.Fill(data, 1000);
        const QPoint p = f.At(c.PointerSample / 1000.0);
        f.Move(p);
        const double pointer = f.Chart.BottomAxis().CalcPosPoint(p.x());
        const double expected = c.Expected >= 0 ? c.Expected / 1000.0 : std::nearbyint(pointer * 1000) / 1000;
        EXPECT_NEAR(f.Tool.ActiveMark().Time, expected, 1e-12) << c.Mode << " " << c.PointerSample;
        ASSERT_EQ(f.Marks.Count(), 1) << c.Mode << " " << c.PointerSample;
        EXPECT_EQ(f.Marks.YValues()[0], data[static_cast<size_t>(std::lround(f.Tool.ActiveMark().Time * 1000))]);
    }
}

// A new mark mode repaints the chart: the cursor's candidate follows it at once.
TEST(SignalMarkTool, ANewMarkModeMovesTheCandidate) {
    std::vector<double> data(4096, 0.0);
    data[1000] = 10, data[1004] = -10;
    TSignalFixture f;
    f.Fill(data, 1000);
    f.Move(f.At(1.002));
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // no draw left pending
    EXPECT_NEAR(f.Tool.ActiveMark().Time, 1.000, 1e-12);
    f.Tool.SetMarkMode(tmMinimum);
    QCoreApplication::processEvents();
    EXPECT_NEAR(f.Tool.ActiveMark().Time, 1.004, 1e-12);
}

// The texts show the marks' numbers as the doubles they are: an empty format gives the
// general form with 15 digits, in both builds.
TEST(SignalMarkTool, MarkTextsFormatTheDoubles) {
    TSignalFixture f;
    f.Tool.SetCursorActive(false);
    f.Tool.SetAmpltFormat("");
    f.Tool.SetTimeFormat("");
    TMarkRecord m;
    m.Time = 0.123456789012345, m.Amplt = 2.0 / 3;
    f.Signal.Marks().Add(m);
    f.Fill(std::vector<double>(1000, 0.0), 1000);
    ASSERT_EQ(f.Marks.Count(), 1);
    EXPECT_EQ(f.Marks.MarkText(0), "0.666666666666667");
    EXPECT_EQ(AxisLabels(f.Chart.BottomAxis()), std::vector<std::string>{"0.123456789012345"});
}

TEST(SignalMarkTool, ZeroCrossingAsNumpyInterpolatesIt) {
    // tools/visual/tools/mark_zero_crossings.py: f, phase, fs, start, the sample before the
    // rising crossing, the crossing's time.
    struct TCase {
        double F, Phase, Fs, Start;
        int Before;
        double Time;
    } cases[] = {
        {50.0, 0.3, 1000.0, 0.0, 39, 0.03904572086674974},
        {37.0, 1.1, 1000.0, 0.25, 76, 0.32635006508279574},
        {123.0, -0.7, 4000.0, -0.01, 101, 0.015296151648246397},
    };
    for (const TCase& c : cases) {
        std::vector<double> data(256);
        for (size_t n = 0; n < data.size(); ++n) data[n] = std::sin(2 * std::numbers::pi * c.F * n / c.Fs + c.Phase);
        TSignalFixture f;
        f.Tool.SetMarkMode(tmZeroCrossing);
        f.Fill(data, c.Fs, c.Start);
        f.Move(f.At(c.Start + c.Before / c.Fs));
        EXPECT_NEAR(f.Tool.ActiveMark().Time, c.Time, TPrecisionTraits::Tolerance / c.Fs) << c.F;
        EXPECT_NEAR(f.Tool.ActiveMark().Amplt, 0, TPrecisionTraits::Tolerance) << c.F;
        EXPECT_EQ(XValues(f.Marks), std::vector<double>{f.Tool.ActiveMark().Time}) << c.F;
        // A click places the crossing, a second one removes it.
        f.Click(f.At(c.Start + c.Before / c.Fs));
        ASSERT_EQ(f.Signal.Marks().Count(), 1) << c.F;
        EXPECT_EQ(f.Signal.Marks().Values(0).Time, f.Tool.ActiveMark().Time) << c.F;
        f.Click(f.At(c.Start + c.Before / c.Fs));
        EXPECT_EQ(f.Signal.Marks().Count(), 0) << c.F;
    }
}

TEST(SignalMarkTool, PointerLeftOfTimeZeroIsTakenAtZero) {
    TSignalFixture f;
    f.Tool.SetMarkMode(tmFreeStyle);
    std::vector<double> data(200);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<double>(i);
    f.Fill(data, 100, -0.5);
    f.Move(f.At(-0.3));
    EXPECT_NEAR(f.Tool.ActiveMark().Time, 0, 1e-12);
    EXPECT_EQ(f.Tool.ActiveMark().Amplt, 50);
    f.Click(f.At(-0.3));
    ASSERT_EQ(f.Signal.Marks().Count(), 1);
    EXPECT_EQ(f.Marks.MarkText(0), "50.00");
    EXPECT_EQ(AxisLabels(f.Chart.BottomAxis()), std::vector<std::string>{"0.00"});
}

TEST(SignalMarkTool, WithoutAUsableStepNoCandidateShows) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct TCase {
        const char* What;
        double Dt, MinX;
    } cases[] = {{"Dt not a number", nan, 0}, {"Dt infinite", inf, 0}, {"MinX not a number", 0.001, nan}};
    for (const TCase& c : cases) {
        TSignalFixture f;
        f.Fill(std::vector<double>(100, 1.0), 1000);
        f.Signal.SetDt(c.Dt);
        f.Signal.SetMinX(c.MinX);
        const QRect r = f.Chart.ChartRect();
        for (int x : {r.left() - 5, r.center().x(), r.right() + 5}) {
            f.Move(QPoint(x, r.center().y()));
            EXPECT_EQ(f.Marks.Count(), 0) << c.What;
        }
        f.Click(r.center());
        EXPECT_EQ(f.Signal.Marks().Count(), 0) << c.What;
    }
}

}  // namespace test_signal_mark_tool
}  // namespace
