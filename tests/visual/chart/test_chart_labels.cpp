/*
 * Checks how a chart axis writes a value as label text and which values it labels. Label positions
 * are read only after CalcLayout has run with a size, because the room available bears on the
 * step. Format settings are global, so tests that compare text set the separators they need under
 * a guard.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/float_format.h"
#include "platform/format_settings.h"
#include "visual/chart/chart.h"

namespace {
namespace test_chart_labels {

TEST(ChartLabels, FormatsByTheAxisPattern) {
    TFormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = '.';
    FormatSettings.ThousandSeparator = ',';
    TChart chart(nullptr);
    TChartAxis& a = chart.BottomAxis();
    a.SetAxisValuesFormat("#,##0.###s");
    EXPECT_EQ(a.LabelText(1234.5), "1,234.5s");
    // Rounds to zero at three decimals, and the minus sign must go with the digits.
    EXPECT_EQ(a.LabelText(-0.0004), "0s");
    a.SetAxisValuesFormat("");
    EXPECT_EQ(a.LabelText(0.1 + 0.2), "0.3");
    // The formatter itself, with the limits of a single-precision caller.
    EXPECT_EQ(FormatFloat("0.00E+00", 12345.0), "1.23E+04");
    EXPECT_EQ(FormatFloatGeneral(1.0 / 3, 7, 0, 3.4028234663852886e38), "0.3333333");
}

TEST(ChartLabels, LabelsSitOnRoundStepsInsideTheRange) {
    TChart chart(nullptr);
    chart.BottomAxis().SetMinMax(-0.35, 2.2);
    chart.LeftAxis().SetLogarithmic(true);
    chart.LeftAxis().SetMinMax(0.05, 2000);
    chart.CalcLayout(600, 400);
    const std::vector<double> x = chart.BottomAxis().LabelValues();
    ASSERT_GE(x.size(), 3u);
    const double step = x[1] - x[0];
    for (size_t i = 0; i < x.size(); ++i) {
        EXPECT_GE(x[i], -0.35);
        EXPECT_LE(x[i], 2.2 + 1e-12);
        // remainder measures to the nearest multiple, so a value a hair below one passes too; fmod
        // would give almost a whole step.
        EXPECT_NEAR(std::remainder(x[i], step), 0, 1e-12);
    }
    // Log labels at the decades inside the range.
    const std::vector<double> y = chart.LeftAxis().LabelValues();
    // 0.1, 1, 10, 100 and 1000 lie between 0.05 and 2000.
    ASSERT_EQ(y.size(), 5u);
    for (size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(y[i], std::pow(10.0, static_cast<double>(i) - 1), 1e-9 * y[i]);
    // An explicit increment that fits is used as it is.
    chart.BottomAxis().SetIncrement(0.5);
    chart.CalcLayout(600, 400);
    EXPECT_EQ(chart.BottomAxis().CalcIncrement(), 0.5);
    // -0.5 falls below -0.35, so the first multiple of 0.5 in range is 0.
    EXPECT_EQ(chart.BottomAxis().LabelValues().front(), 0);
}

TEST(ChartLabels, StepsOfADecimalFractionReadAsWritten) {
    // Labels from below zero in steps of 0.05: each reads as the round value it stands for.
    TFormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = '.';
    TChart chart(nullptr);
    chart.LeftAxis().SetMinMax(-0.99, 1.19);
    chart.LeftAxis().SetIncrement(0.05);
    chart.CalcLayout(600, 1080);
    const std::vector<double> y = chart.LeftAxis().LabelValues();
    // The multiples of 0.05 from -0.95 to 1.15 make 43 labels.
    ASSERT_GT(y.size(), 40u);
    for (double v : y) {
        const std::string text = chart.LeftAxis().LabelText(v);
        // Going through an integer drops rounding noise and a negative zero: -1e-17 must read "0".
        const long hundredths = std::lround(v * 100);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%g", hundredths / 100.0);
        EXPECT_EQ(text, expected) << v;
    }
}

}  // namespace test_chart_labels
}  // namespace
