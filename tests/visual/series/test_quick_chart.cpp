#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "numeric/matrix/rix.h"
#include "platform/settings_path.h"
#include "tests/visual/series/series_test_support.h"
#include "visual/editors/rix_edit_tee_items.h"
#include "visual/series/fast_line_series.h"
#include "visual/series/grid_series.h"
#include "visual/series/quick_chart.h"

namespace {
namespace test_quick_chart {

using chart_test_support::SavePicture;
using series_test_support::Fill;
using series_test_support::PooledVectorsInUse;

// What the window held when it was to be shown modally.
struct TShown {
    std::string Caption, ChartTitle, BottomTitle, LeftTitle;
    bool LegendVisible = true, BottomAutomatic = true, BottomOtherSide = false, LeftAutomatic = false;
    double BottomMin = 0, BottomMax = 0, BottomIncrement = 0, LeftMin = 0, LeftMax = 0;
    // Laid out, the bottom axis stands above the plot.
    bool BottomAxisOnTop = false;
    std::string SeriesClass;
    int Points = 0, Rows = 0, Cols = 0;
    std::vector<double> Values;
};

// Answers the modal show: records the window instead of running its event loop.
class TAnswerShow {
public:
    TAnswerShow() {
        SetQuickChartShow([this](TChartingForm& F) {
            ++Shows;
            TChart& c = F.Chart();
            TShown s;
            s.Caption = F.windowTitle().toStdString();
            s.ChartTitle = c.Title().Text();
            s.BottomTitle = c.BottomAxis().Title().Text();
            s.LeftTitle = c.LeftAxis().Title().Text();
            s.LegendVisible = c.Legend().Visible();
            s.BottomAutomatic = c.BottomAxis().Automatic();
            s.BottomOtherSide = c.BottomAxis().OtherSide();
            s.LeftAutomatic = c.LeftAxis().Automatic();
            s.BottomMin = c.BottomAxis().Minimum(), s.BottomMax = c.BottomAxis().Maximum();
            s.BottomIncrement = c.BottomAxis().Increment();
            s.LeftMin = c.LeftAxis().Minimum(), s.LeftMax = c.LeftAxis().Maximum();
            c.CalcLayout(420, 300);
            s.BottomAxisOnTop = c.BottomAxis().PosAxis < c.ChartRect().top();
            if (c.SeriesCount() == 1) {
                TChartSeries* series = c.Series(0);
                s.SeriesClass = series->ClassName();
                s.Points = series->Count();
                for (int i = 0; i < series->Count(); ++i) s.Values.push_back(series->YValues()[i]);
                if (auto* g = dynamic_cast<TRixGridSeries*>(series)) {
                    s.Rows = g->Matrix().Rows(), s.Cols = g->Matrix().Cols();
                    s.Values.clear();
                    for (int i = 0; i < s.Rows * s.Cols; ++i) s.Values.push_back(g->Matrix().Values()[i]);
                }
            }
            Last = s;
            if (Picture) SavePicture(c.TeeCreateImage(420, 300), Picture);
        });
    }
    ~TAnswerShow() { SetQuickChartShow(nullptr); }
    int Shows = 0;
    TShown Last;
    const char* Picture = nullptr;
};

// M := Rows x Cols of 0, 1, 2, ... (complex: 3i + 4i·j, magnitude 5i).
void Matrix(TRix& m, int Rows, int Cols, bool Complex = false) {
    m.Size(Rows, Cols, Complex);
    for (int i = 0; i < Rows * Cols; ++i) {
        if (Complex)
            m.CValues()[i] = TCplx(static_cast<TSample>(3 * i), static_cast<TSample>(4 * i));
        else
            m.Values()[i] = static_cast<TSample>(i);
    }
}

// ShowVector: captions, the index axis and the value axis' title; a complex vector as its
// magnitudes, the temporaries back in the pool.
TEST(QuickChart, ShowVectorDrawsTheValuesOverTheirIndexes) {
    TAnswerShow answer;
    struct TCase {
        std::vector<double> Input;  // complex: (re, im) pairs
        bool Complex;
        std::string Caption, ExpectedCaption, LeftTitle;
        std::vector<double> Values;
    };
    const TCase cases[] = {
        {{1, 5, 2}, false, "", "Vector values", "Value", {1, 5, 2}},
        {{7, 8}, false, "Mine", "Mine", "Value", {7, 8}},
        {{3, 4, -6, 8}, true, "", "Vector values", "Magnitude", {5, 10}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ExpectedCaption + " " + c.LeftTitle);
        TVec V;
        Fill(V, c.Input);
        if (c.Complex) V.SetComplex(true);
        const int inUse = PooledVectorsInUse();
        answer.Picture = c.Values.size() == 3 ? "quick_chart_vector" : nullptr;
        ShowVector(V, c.Caption, false);
        const TShown& s = answer.Last;
        EXPECT_EQ(s.Caption, c.ExpectedCaption);
        EXPECT_FALSE(s.LegendVisible);
        EXPECT_EQ(s.BottomTitle, "Index");
        EXPECT_FALSE(s.BottomAutomatic);
        EXPECT_FALSE(s.BottomOtherSide);
        EXPECT_FALSE(s.BottomAxisOnTop);
        EXPECT_EQ(s.BottomMin, 0);
        EXPECT_EQ(s.BottomMax, V.Length() - 1);
        EXPECT_EQ(s.BottomIncrement, 1);
        EXPECT_TRUE(s.LeftAutomatic);
        EXPECT_EQ(s.LeftTitle, c.LeftTitle);
        EXPECT_EQ(s.SeriesClass, "TRixFastLineSeries");
        EXPECT_EQ(s.Values, c.Values);
        EXPECT_EQ(PooledVectorsInUse(), inUse);
    }
    EXPECT_EQ(answer.Shows, 3);
}

// ShowMatrix: the cells centred on their indexes, the columns' labels on top, the chart's
// title naming what is shown, a complex matrix as its magnitudes.
TEST(QuickChart, ShowMatrixDrawsTheCellsAsAGrid) {
    TAnswerShow answer;
    struct TCase {
        int Rows, Cols;
        bool Complex;
        std::string Caption, ExpectedCaption, Title;
        std::vector<double> Values;
    };
    const TCase cases[] = {
        {3, 4, false, "", "Matrix values", "Value", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {1, 2, true, "Spectra", "Spectra", "Magnitude", {0, 5}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ExpectedCaption);
        answer.Picture = c.Rows == 3 ? "quick_chart_matrix" : nullptr;
        TRix A;
        Matrix(A, c.Rows, c.Cols, c.Complex);
        ShowMatrix(A, c.Caption);
        const TShown& s = answer.Last;
        EXPECT_EQ(s.Caption, c.ExpectedCaption);
        EXPECT_EQ(s.ChartTitle, c.Title);
        EXPECT_FALSE(s.LegendVisible);
        EXPECT_EQ(s.BottomTitle, "Index");
        EXPECT_EQ(s.LeftTitle, "Index");
        EXPECT_TRUE(s.BottomOtherSide);
        EXPECT_TRUE(s.BottomAxisOnTop);
        EXPECT_FALSE(s.BottomAutomatic);
        EXPECT_FALSE(s.LeftAutomatic);
        EXPECT_EQ(s.BottomMin, -0.5);
        EXPECT_EQ(s.BottomMax, c.Cols - 0.5);
        EXPECT_EQ(s.LeftMin, -0.5);
        EXPECT_EQ(s.LeftMax, c.Rows - 0.5);
        EXPECT_EQ(s.SeriesClass, "TRixGridSeries");
        EXPECT_EQ(s.Rows, c.Rows);
        EXPECT_EQ(s.Cols, c.Cols);
        EXPECT_EQ(s.Values, c.Values);
    }
    // Each call starts from a clean chart: one series, the last one's.
    TVec v;
    Fill(v, {1, 2});
    ShowVector(v, "", false);
    EXPECT_EQ(answer.Last.SeriesClass, "TRixFastLineSeries");
    EXPECT_EQ(answer.Last.ChartTitle, "");
}

// Esc closes the window and closing frees its series; a visible window is not shown again.
TEST(QuickChart, EscClosesAndFreesTheSeries) {
    TAnswerShow answer;
    TVec v;
    Fill(v, {1, 2, 3});
    ShowVector(v, "", false);
    TChartingForm& form = QuickChartForm();
    ShowVector(v, "", false);
    form.show();
    const int shows = answer.Shows;
    ShowVector(v, "", false);
    EXPECT_EQ(answer.Shows, shows);
    EXPECT_EQ(form.Chart().SeriesCount(), 1);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &esc);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Chart().SeriesCount(), 0);
}

std::unique_ptr<QSettings> PlaceSettings() { return OpenSettings(ParseRegistryKey(QuickChartKey), QuickChartSection); }

QRect StoredPlace() {
    const std::unique_ptr<QSettings> s = PlaceSettings();
    return QRect(s->value("Left", -1).toInt(), s->value("Top", -1).toInt(), s->value("Width", -1).toInt(),
                 s->value("Height", -1).toInt());
}

// The window's place is written at shut-down from the normal state only, and read back
// when the window is made again, provided it meets a screen.
TEST(QuickChart, KeepsItsPlaceFromTheNormalStateOnly) {
    PlaceSettings()->remove("");
    QuickChartShutdown();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect place(screen.left() + 40, screen.top() + 30, 300, 200);
    QuickChartForm().setGeometry(place);
    QuickChartShutdown();
    EXPECT_EQ(StoredPlace(), place);
    EXPECT_EQ(QuickChartForm().geometry(), place);

    // Maximised or minimised, the window leaves the stored place alone.
    for (Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowMinimized}) {
        TChartingForm& form = QuickChartForm();
        form.setGeometry(place.translated(10, 10));
        form.setWindowState(state);
        QuickChartShutdown();
        EXPECT_EQ(StoredPlace(), place) << state;
    }

    // A place that meets no screen, or is no rectangle, is passed over.
    const QRect ownPlace = TChartingForm().geometry();
    for (const QRect& stored : {QRect(screen.right() + 5000, 10, 300, 200), QRect(10, 10, 0, 200),
                                QRect(10, 10, 300, 2000000000)}) {
        {
            const std::unique_ptr<QSettings> s = PlaceSettings();
            s->setValue("Left", stored.left()), s->setValue("Top", stored.top());
            s->setValue("Width", stored.width()), s->setValue("Height", stored.height());
        }
        EXPECT_EQ(QuickChartForm().geometry(), ownPlace) << stored.left() << " " << stored.width();
        QuickChartForm().hide();
        // Dropped without saving: the next round reads its own stored place.
        PlaceSettings()->remove("");
        QuickChartShutdown();
    }
    PlaceSettings()->remove("");
}

// The matrix editor's chart commands: rows or columns of one line as a line, otherwise the
// matrix (columns: transposed) as a grid.
TEST(QuickChart, EditorCommandsShowRowsAndColumns) {
    TAnswerShow answer;
    TRixEditTeeItems* items = TRixEditTeeItems::Instance();
    ASSERT_NE(items, nullptr);
    auto command = [items](const std::string& Caption) -> TRixEditTeeItem* {
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i).Caption == Caption) return &items->Items(i);
        return nullptr;
    };
    TRixEditTeeItem* rows = command("Series in rows");
    TRixEditTeeItem* cols = command("Series in cols");
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(cols, nullptr);
    struct TCase {
        int Rows, Cols;
        bool InRows;
        bool Enabled;
        std::string SeriesClass;
        int Points, GridRows, GridCols;
    };
    const TCase cases[] = {
        {1, 5, true, true, "TRixFastLineSeries", 5, 0, 0},  {3, 5, true, true, "TRixGridSeries", 1, 3, 5},
        {3, 5, false, true, "TRixGridSeries", 1, 5, 3},     {4, 1, false, true, "TRixFastLineSeries", 4, 0, 0},
        {4, 1, true, false, "", 0, 0, 0},                   {1, 5, false, false, "", 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Rows) + " x " + std::to_string(c.Cols) + (c.InRows ? " rows" : " cols"));
        TRix m;
        Matrix(m, c.Rows, c.Cols);
        const TRixEditContext context{m, c.Cols == 1, "Editor", nullptr};
        TRixEditTeeItem& item = c.InRows ? *rows : *cols;
        EXPECT_EQ(item.OnUpdate(context), c.Enabled);
        if (!c.Enabled) continue;
        item.OnExecute(context);
        EXPECT_EQ(answer.Last.SeriesClass, c.SeriesClass);
        EXPECT_EQ(answer.Last.Points, c.Points);
        EXPECT_EQ(answer.Last.Rows, c.GridRows);
        EXPECT_EQ(answer.Last.Cols, c.GridCols);
        // Transposed: row 0 holds column 0.
        if (c.GridRows == 5) {
            EXPECT_EQ(answer.Last.Values[1], 5);
        }
    }
}

}  // namespace test_quick_chart
}  // namespace
