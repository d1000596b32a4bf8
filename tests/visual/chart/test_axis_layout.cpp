// The axis label layout as the chart draws it: round steps that never overlap and never
// leave the chart, a common factor or offset where labels would run long, logarithmic
// labels and minor ticks, and axis, tick and grid lines on whole device pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QDir>
#include <QtMath>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include "platform/float_format.h"
#include "platform/format_settings.h"
#include "visual/chart/chart.h"

namespace {
namespace test_axis_layout {

// Pictures go to WAVEMIRE_SAVE_PICTURES when it names a folder, for a person to look at.
void SavePicture(const QImage& Image, const std::string& Name) {
    const QString dir = qEnvironmentVariable("WAVEMIRE_SAVE_PICTURES");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QString file = QString::fromStdString(Name);
    file.replace(QRegularExpression("[^A-Za-z0-9_.-]"), "_");
    Image.save(dir + "/" + file + ".png");
}

// The factor text "×10ⁿ +O" read back: the labels show (value - O) / 10ⁿ.
struct TFactor {
    int Exponent = 0;
    double Offset = 0;
};

TFactor ReadFactor(const QString& Text) {
    TFactor f;
    QString t = Text;
    if (t.startsWith(QString::fromUtf8("×10"))) {
        const QString sup = QString::fromUtf8("⁰¹²³⁴⁵⁶⁷⁸⁹");
        int i = 3, sign = 1, e = 0;
        if (i < t.size() && t[i] == QChar(u'⁻')) sign = -1, ++i;
        for (; i < t.size() && sup.contains(t[i]); ++i) e = e * 10 + static_cast<int>(sup.indexOf(t[i]));
        f.Exponent = sign * e;
        t = t.mid(i).trimmed();
    }
    if (!t.isEmpty()) f.Offset = t.toDouble();
    return f;
}

struct TLinearCase {
    double Lo, Hi;
};

// Checks what every layout must hold and returns the labels' texts.
void ExpectSoundLayout(const TChartAxis& A, int W, int H) {
    const TAxisLabelLayout& l = A.LabelLayout();
    const QRect chart(0, 0, W, H);
    for (size_t i = 0; i < l.Labels.size(); ++i) {
        const QRect r = l.Labels[i].Rect;
        EXPECT_TRUE(chart.contains(r)) << l.Labels[i].Text.toStdString() << " leaves the chart";
        for (size_t j = i + 1; j < l.Labels.size(); ++j)
            EXPECT_FALSE(r.intersects(l.Labels[j].Rect))
                << l.Labels[i].Text.toStdString() << " overlaps " << l.Labels[j].Text.toStdString();
        if (!l.Factor.isEmpty()) {
            EXPECT_FALSE(r.intersects(l.FactorRect)) << "the factor covers a label";
        }
    }
    if (!l.Factor.isEmpty()) {
        EXPECT_TRUE(chart.contains(l.FactorRect));
    }
}

// The left and bottom axes' labels keep apart where the axes meet.
void ExpectAxesApart(TCustomChart& C) {
    for (const TAxisLabel& v : C.LeftAxis().LabelLayout().Labels)
        for (const TAxisLabel& h : C.BottomAxis().LabelLayout().Labels)
            EXPECT_FALSE(v.Rect.intersects(h.Rect)) << v.Text.toStdString() << " covers " << h.Text.toStdString();
}

TEST(AxisLayout, AwkwardLinearAxesKeepTheirLabelsReadable) {
    TFormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = '.';
    const TLinearCase ranges[] = {{0, 3e9},       {1.0000001, 1.0000004}, {1e6, 1e6 + 1}, {-1e-9, 1e-9},
                                  {123456, 123457}, {-0.35, 2.2},          {0, 24000},     {-1e-300, 1e-300}};
    const QSize sizes[] = {{320, 200}, {800, 500}, {1600, 1000}};
    for (const TLinearCase& c : ranges)
        for (const QSize size : sizes)
            for (bool horizontal : {true, false}) {
                const std::string name = FormatFloat("", c.Lo) + ".." + FormatFloat("", c.Hi) + " at " +
                                         std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                                         (horizontal ? " bottom" : " left");
                SCOPED_TRACE(name);
                TChart chart(nullptr);
                chart.Title().SetText("Awkward axis");
                TChartAxis& a = horizontal ? chart.BottomAxis() : chart.LeftAxis();
                a.SetMinMax(c.Lo, c.Hi);
                const QImage image = chart.TeeCreateImage(size.width(), size.height());
                SavePicture(image, "axis " + name);
                ExpectSoundLayout(a, size.width(), size.height());
                ExpectAxesApart(chart);
                const TAxisLabelLayout& l = a.LabelLayout();
                ASSERT_GE(l.Labels.size(), 3u);
                // Round steps: one step of 1, 2 or 5 times a power of ten between ticks.
                const double step = l.Step;
                const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
                EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                            std::fabs(mantissa - 5) < 1e-9)
                    << step;
                for (size_t i = 1; i < l.Ticks.size(); ++i) EXPECT_NEAR(l.Ticks[i] - l.Ticks[i - 1], step, step * 1e-6);
                // Labels that would run long in the general format share a factor or offset,
                // and read back as their values.
                bool longText = false;
                for (double v : l.Ticks) {
                    const std::string t = FormatFloat("", v);
                    longText = longText || t.size() > 7 || t.find('E') != std::string::npos;
                }
                EXPECT_EQ(!l.Factor.isEmpty(), longText) << l.Factor.toStdString();
                const TFactor f = ReadFactor(l.Factor);
                for (const TAxisLabel& label : l.Labels) {
                    EXPECT_LE(label.Text.size(), 7) << label.Text.toStdString();
                    bool ok = false;
                    const double shown = label.Text.toDouble(&ok) * std::pow(10.0, f.Exponent) + f.Offset;
                    EXPECT_TRUE(ok) << label.Text.toStdString();
                    EXPECT_NEAR(shown, label.Value, step * 1e-6) << label.Text.toStdString() << " " << l.Factor.toStdString();
                }
            }
}

TEST(AxisLayout, EndLabelsStayInsideTheChartOrGo) {
    // A left axis whose top label sits at the plot's top edge, with no title above it.
    TChart chart(nullptr);
    chart.LeftAxis().SetMinMax(0, 100);
    chart.BottomAxis().SetMinMax(0, 100);
    chart.TeeCreateImage(400, 250);
    for (const TChartAxis* a : {&chart.LeftAxis(), &chart.BottomAxis()}) {
        ExpectSoundLayout(*a, 400, 250);
        // Both round ends are labelled.
        const TAxisLabelLayout& l = a->LabelLayout();
        ASSERT_FALSE(l.Labels.empty());
        std::vector<double> values;
        for (const TAxisLabel& x : l.Labels) values.push_back(x.Value);
        EXPECT_NE(std::find(values.begin(), values.end(), 0.0), values.end());
        EXPECT_NE(std::find(values.begin(), values.end(), 100.0), values.end());
    }
}

struct TLogCase {
    double Lo, Hi;
    bool Decades;   // every decade inside the range has a label
    bool Between;   // some labels between the decades (1, 2, 5 or every integer)
};

TEST(AxisLayout, LogarithmicAxesLabelWithinDecadesAndTickTheRest) {
    TFormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = '.';
    const TLogCase cases[] = {
        {20, 20000, true, true},
        {48, 73, false, false},
        {1e-3, 1e3, true, false},
        {1, 1e12, false, false},
    };
    for (const TLogCase& c : cases)
        for (const QSize size : {QSize(320, 200), QSize(800, 500), QSize(1600, 1000)})
            for (bool horizontal : {true, false}) {
                const std::string name = "log " + FormatFloat("", c.Lo) + ".." + FormatFloat("", c.Hi) + " at " +
                                         std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                                         (horizontal ? " bottom" : " left");
                SCOPED_TRACE(name);
                TChart chart(nullptr);
                TChartAxis& a = horizontal ? chart.BottomAxis() : chart.LeftAxis();
                a.SetLogarithmic(true);
                a.SetMinMax(c.Lo, c.Hi);
                a.MinorGrid().SetVisible(true);
                const QImage image = chart.TeeCreateImage(size.width(), size.height());
                SavePicture(image, name);
                ExpectSoundLayout(a, size.width(), size.height());
                ExpectAxesApart(chart);
                const TAxisLabelLayout& l = a.LabelLayout();
                ASSERT_GE(l.Labels.size(), 3u);
                const double span = std::log10(c.Hi / c.Lo);
                auto mantissa = [](double v) {
                    const double m = v / std::pow(10.0, std::floor(std::log10(v) + 1e-9));
                    return std::lround(m * 1e6) / 1e6;
                };
                std::vector<double> labelled;
                for (const TAxisLabel& x : l.Labels) labelled.push_back(x.Value);
                if (span < 1) {
                    // Under a decade: linear round steps.
                    ASSERT_GT(l.Step, 0);
                    for (size_t i = 1; i < l.Ticks.size(); ++i)
                        EXPECT_NEAR(l.Ticks[i] - l.Ticks[i - 1], l.Step, l.Step * 1e-9);
                    EXPECT_FALSE(l.MinorTicks.empty());
                    continue;
                }
                // Every label a whole multiple of its decade, written as a plain number
                // or as a power of ten.
                for (const TAxisLabel& x : l.Labels) {
                    const double m = mantissa(x.Value);
                    EXPECT_EQ(m, std::round(m)) << x.Value;
                    const std::string t = x.Text.toStdString();
                    if (x.Text.startsWith("10") && x.Text.size() > 2 && !x.Text[2].isDigit()) {
                        EXPECT_EQ(m, 1) << t;
                    } else {
                        EXPECT_DOUBLE_EQ(x.Text.toDouble(), x.Value) << t;
                    }
                }
                if (c.Decades && std::max(size.width(), size.height()) >= 800) {
                    for (double d = std::pow(10.0, std::ceil(std::log10(c.Lo))); d <= c.Hi; d *= 10)
                        EXPECT_NE(std::find(labelled.begin(), labelled.end(), d), labelled.end()) << d;
                }
                const bool between = std::any_of(labelled.begin(), labelled.end(), [&](double v) { return mantissa(v) != 1; });
                if (c.Between && std::max(size.width(), size.height()) >= 800) {
                    EXPECT_TRUE(between);
                }
                // Minor ticks stand where no label is, inside the range, at whole multiples.
                EXPECT_FALSE(l.MinorTicks.empty());
                for (double v : l.MinorTicks) {
                    EXPECT_GE(v, c.Lo * (1 - 1e-9));
                    EXPECT_LE(v, c.Hi * (1 + 1e-9));
                    EXPECT_EQ(std::find(labelled.begin(), labelled.end(), v), labelled.end()) << v;
                    EXPECT_EQ(mantissa(v), std::round(mantissa(v))) << v;
                }
                // Where the decades are few, every unlabelled integer of a decade gets a tick.
                if (span <= 3 && std::max(size.width(), size.height()) >= 800)
                    for (double d = std::pow(10.0, std::floor(std::log10(c.Lo))); d < c.Hi; d *= 10)
                        for (int m = 2; m <= 9; ++m) {
                            const double v = m * d;
                            if (v < c.Lo || v > c.Hi) continue;
                            const bool marked = std::find(labelled.begin(), labelled.end(), v) != labelled.end() ||
                                                std::find(l.MinorTicks.begin(), l.MinorTicks.end(), v) != l.MinorTicks.end();
                            EXPECT_TRUE(marked) << v;
                        }
            }
}

// How many pixels of one row (or column) across a line carry Colour, and whether any pixel
// next to them is a blend of it with the white wall.
struct TLineProfile {
    int Width = 0;
    bool HalfTone = false;
};

// Other lines in full colour (Allowed) may stand next to it.
TLineProfile Across(const QImage& I, int X, int Y, bool AlongX, QRgb Colour, QRgb Allowed) {
    TLineProfile p;
    for (int d = -3; d <= 3; ++d) {
        const int x = AlongX ? X + d : X, y = AlongX ? Y : Y + d;
        const QRgb c = I.pixel(x, y) | 0xFF000000u;
        if (c == (Colour | 0xFF000000u))
            ++p.Width;
        else if (c != 0xFFFFFFFFu && c != (Allowed | 0xFF000000u))
            p.HalfTone = true;
    }
    return p;
}

TEST(AxisLayout, AxesTicksAndGridStayOneDevicePixelWide) {
    struct TCase {
        const char* Name;
        qreal Ratio;
        bool Antialias;
    } cases[] = {{"1x aliased", 1, false}, {"1x antialiased", 1, true}, {"2x antialiased", 2, true}, {"2x aliased", 2, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TChart chart(nullptr);
        chart.SetAntialiasing(c.Antialias);
        // The wall's frame would lie on the axis lines: only the axes' own lines are measured.
        chart.BackWall().Pen().SetVisible(false);
        chart.BottomAxis().SetMinMax(0, 10);
        chart.LeftAxis().SetMinMax(0, 10);
        // Solid grid lines in a colour of their own, so each pixel of them can be told.
        for (TChartAxis* a : {&chart.BottomAxis(), &chart.LeftAxis()}) {
            a->SetMinorTickCount(0);
            a->Grid().SetStyle(psSolid);
            a->Grid().SetColor(clBlue);
        }
        const int w = 240, h = 160;
        QImage image(qRound(w * c.Ratio), qRound(h * c.Ratio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.Ratio);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            chart.Draw(p, QRect(0, 0, w, h));
        }
        SavePicture(image, std::string("crisp lines ") + c.Name);
        // Rows and columns between two grid lines (and two ticks).
        const int midX = qFloor(chart.BottomAxis().CalcPosValueF(5.5) * c.Ratio);
        const int midY = qFloor(chart.LeftAxis().CalcPosValueF(5.5) * c.Ratio);
        // A grid line of each axis, away from the crossing lines.
        const double gx = chart.BottomAxis().CalcPosValueF(chart.BottomAxis().LabelValues()[1]);
        const double gy = chart.LeftAxis().CalcPosValueF(chart.LeftAxis().LabelValues()[1]);
        const TLineProfile vertical = Across(image, qFloor(gx * c.Ratio), midY, true, qRgb(0, 0, 255), qRgb(0, 0, 255));
        const TLineProfile horizontal = Across(image, midX, qFloor(gy * c.Ratio), false, qRgb(0, 0, 255), qRgb(0, 0, 255));
        for (const TLineProfile& p : {vertical, horizontal}) {
            EXPECT_EQ(p.Width, 1);
            EXPECT_FALSE(p.HalfTone);
        }
        // The axis lines: one device pixel of black.
        const TLineProfile left =
            Across(image, qFloor(chart.LeftAxis().PosAxis * c.Ratio), midY, true, qRgb(0, 0, 0), qRgb(0, 0, 255));
        const TLineProfile bottom =
            Across(image, midX, qFloor(chart.BottomAxis().PosAxis * c.Ratio), false, qRgb(0, 0, 0), qRgb(0, 0, 255));
        for (const TLineProfile& p : {left, bottom}) {
            EXPECT_EQ(p.Width, 1);
            EXPECT_FALSE(p.HalfTone);
        }
    }
}

}  // namespace test_axis_layout
}  // namespace
