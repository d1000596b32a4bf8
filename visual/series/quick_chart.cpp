#include "visual/series/quick_chart.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "numeric/core/controller.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/settings_path.h"
#include "platform/user_prompts.h"
#include "visual/chart/chart.h"
#include "visual/editors/rix_edit_tee_items.h"
#include "visual/series/draw_matrix.h"
#include "visual/series/draw_vector.h"
#include "visual/series/fast_line_series.h"
#include "visual/series/grid_series.h"

namespace quick_chart {

// The program's one window (null until first used) and how it is shown modally.
TChartingForm* Form = nullptr;
TQuickChartShow Show;

// A stored place larger than this is damaged, whatever screens there are.
constexpr int MaxExtent = 100000;

std::unique_ptr<QSettings> PlaceSettings() {
    return OpenSettings(ParseRegistryKey(QuickChartKey), QuickChartSection);
}

// The stored place, taken only when it is a sane rectangle that meets a screen: a place
// left on a screen that is gone (or a damaged file) would open the window out of reach.
void RestorePlace(TChartingForm& F) {
    const std::unique_ptr<QSettings> s = PlaceSettings();
    const QRect own = F.geometry();
    bool ok[4] = {};
    const QRect r(s->value("Left", own.x()).toInt(&ok[0]), s->value("Top", own.y()).toInt(&ok[1]),
                  s->value("Width", own.width()).toInt(&ok[2]), s->value("Height", own.height()).toInt(&ok[3]));
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3]) return;
    if (r.width() < 1 || r.height() < 1 || r.width() > MaxExtent || r.height() > MaxExtent) return;
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(r)) {
            F.setGeometry(r);
            return;
        }
}

// Only the normal state's place is kept: a minimised or maximised window has none of its own.
void SavePlace(const TChartingForm& F) {
    if (F.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QRect g = F.geometry();
    const std::unique_ptr<QSettings> s = PlaceSettings();
    s->setValue("Top", g.y());
    s->setValue("Left", g.x());
    s->setValue("Width", g.width());
    s->setValue("Height", g.height());
}

void ShowModal(TChartingForm& F) {
    if (F.isVisible()) return;
    if (Show)
        Show(F);
    else
        F.exec();
}

// The axis of indexes along the data: fixed range, one label per index.
void IndexAxis(TChartAxis& Axis, double AMin, double AMax) {
    Axis.SetAutomatic(false);
    Axis.SetMinMax(AMin, AMax);
    Axis.SetIncrement(1);
    Axis.Title().SetText("Index");
}

// The editor's values as a vector (one row or one column, complex like them).
void ShowAsVector(const TRix& M) {
    TVec* v = nullptr;
    CreateIt(v);
    TFreeItGuard guard(v);
    const int n = M.Rows() * M.Cols();
    v->Size(n, M.IsComplex());
    v->Copy(M, 0, 0, n);
    ShowVector(*v, std::string(), false);
}

// "Series in rows" (or "Series in cols"): one row (column) as a line, otherwise the matrix
// (transposed for columns) as a grid.
class TSeriesInLines : public TRixEditTeeItem {
public:
    explicit TSeriesInLines(bool Rows) {
        Caption = Rows ? "Series in rows" : "Series in cols";
        OnUpdate = [Rows](const TRixEditContext& C) { return (Rows ? C.Values.Cols() : C.Values.Rows()) > 1; };
        OnExecute = [Rows](const TRixEditContext& C) {
            ShowErrors([&C, Rows] {
                if ((Rows ? C.Values.Rows() : C.Values.Cols()) == 1) return ShowAsVector(C.Values);
                TRix m;
                if (Rows)
                    m.Copy(C.Values);
                else
                    m.Transp(C.Values);
                ShowMatrix(m, std::string());
            });
        };
    }
};

}  // namespace quick_chart

TChartingForm::TChartingForm(QWidget* Parent) : QDialog(Parent), FChart(std::make_unique<TChart>(nullptr)) {
    setWindowTitle("TChartingForm");
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FChart->Widget());
}

TChartingForm::~TChartingForm() {
    // The chart goes before the widgets: its widget is the form's child.
    FChart.reset();
}

void TChartingForm::done(int Result) {
    FChart->FreeAllSeries();
    QDialog::done(Result);
}

TChartingForm& QuickChartForm() {
    using namespace quick_chart;
    if (!Form) {
        Form = new TChartingForm(nullptr);
        RestorePlace(*Form);
    }
    TChart& c = Form->Chart();
    c.Title().SetText(std::string());
    c.SetView3D(false);
    c.SetColor(clWhite);
    c.FreeAllSeries();
    c.Zoom().Brush().SetStyle(bsFDiagonal);
    c.Zoom().Brush().SetColor(clSilver);
    c.Zoom().Pen().SetColor(clBlack);
    return *Form;
}

void ShowVector(const TVec& V, const std::string& Caption, bool PixelDownSample) {
    using namespace quick_chart;
    TChartingForm& form = QuickChartForm();
    form.setWindowTitle(QString::fromStdString(Caption.empty() ? "Vector values" : Caption));
    TChart& c = form.Chart();
    c.Legend().SetVisible(false);
    TChartAxis& bottom = c.BottomAxis();
    bottom.SetOtherSide(false);
    IndexAxis(bottom, 0, V.Length() - 1);
    TChartAxis& left = c.LeftAxis();
    left.SetAutomatic(true);
    left.Title().SetText(V.Complex() ? "Magnitude" : "Value");
    auto* series = new TRixFastLineSeries(&c);
    series->SetParentChart(&c);
    if (V.Complex()) {
        TVec* mag = nullptr;
        CreateIt(mag);
        TFreeItGuard guard(mag);
        mag->Mag(V);
        DrawVector(*mag, *series, 0, 1, PixelDownSample);
    } else {
        DrawVector(V, *series, 0, 1, PixelDownSample);
    }
    ShowModal(form);
}

void ShowMatrix(const TRix& A, const std::string& Caption) {
    using namespace quick_chart;
    TChartingForm& form = QuickChartForm();
    form.setWindowTitle(QString::fromStdString(Caption.empty() ? "Matrix values" : Caption));
    TChart& c = form.Chart();
    c.Legend().SetVisible(false);
    TChartAxis& bottom = c.BottomAxis();
    IndexAxis(bottom, -0.5, A.Cols() - 0.5);
    bottom.SetOtherSide(true);
    IndexAxis(c.LeftAxis(), -0.5, A.Rows() - 0.5);
    auto* series = new TRixGridSeries(&c);
    series->SetParentChart(&c);
    TColorPalette& palette = series->ColorPalette();
    TRainbowSettings& rainbow = palette.Rainbow();
    rainbow.SetBottomColor(bcBlue);
    rainbow.SetMidColor(bcGreen);
    rainbow.SetTopColor(bcRed);
    rainbow.SetBottomToMid(false);
    rainbow.SetMidToTop(true);
    palette.SetUseMidColor(true);
    palette.SetBottomColor(clBlue);
    series->SetPixelResampleMethod(pdsAverageMagnitude);
    series->SetPixelResample(true);
    if (A.IsComplex()) {
        c.Title().SetText("Magnitude");
        TRix* mag = nullptr;
        CreateIt(mag);
        TFreeItGuard guard(mag);
        mag->Mag(A);
        DrawMatrix(*mag, *series);
    } else {
        c.Title().SetText("Value");
        DrawMatrix(A, *series);
    }
    ShowModal(form);
}

void SetQuickChartShow(TQuickChartShow Show) { quick_chart::Show = std::move(Show); }

void RegisterQuickChartCommands() {
    TRixEditTeeItems::Register(std::make_unique<quick_chart::TSeriesInLines>(true));
    TRixEditTeeItems::Register(std::make_unique<quick_chart::TSeriesInLines>(false));
}

void UnRegisterQuickChartCommands() {
    UnregisterEditTeeItem();
    UnregisterEditTeeItem();
}

void QuickChartShutdown() {
    using namespace quick_chart;
    if (!Form) return;
    SavePlace(*Form);
    delete Form;
    Form = nullptr;
}
