// The quick chart: one window per program in which any vector or matrix is shown with one
// call (also from the matrix editor's "Chart" menu). The window is created on first use,
// opens where it was last left and is saved and freed by QuickChartShutdown.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QDialog>

class TChart;
class TRix;
class TVec;

// The quick chart's window: one chart filling it. Esc closes it; closing frees the
// chart's series.
class TChartingForm : public QDialog {
public:
    explicit TChartingForm(QWidget* Parent = nullptr);
    ~TChartingForm() override;
    TChart& Chart() { return *FChart; }

    void done(int Result) override;

private:
    std::unique_ptr<TChart> FChart;
};

// The window (created and placed on first use), its chart reset: no title, 2-D, white,
// no series, the zoom rectangle hatched silver with a black pen.
TChartingForm& QuickChartForm();

// V as a line over its indexes ("Vector values" when Caption is empty); a complex V as
// its magnitudes.
void ShowVector(const TVec& V, const std::string& Caption, bool PixelDownSample);
// A as a colour grid, row 0 at the bottom ("Matrix values" when Caption is empty); a
// complex A as its magnitudes.
void ShowMatrix(const TRix& A, const std::string& Caption);

// How the window is shown modally when it is not yet visible: exec() unless replaced (tests
// answer it). Null puts exec() back.
using TQuickChartShow = std::function<void(TChartingForm& Form)>;
void SetQuickChartShow(TQuickChartShow Show);

// The window's place: the registry key and section it is kept under.
constexpr const char* QuickChartKey = "\\Software\\Ostrel Research\\Korvane";
constexpr const char* QuickChartSection = "DrawIt";

// The matrix editor's "Series in rows" and "Series in cols" commands.
void RegisterQuickChartCommands();
void UnRegisterQuickChartCommands();
// Writes the window's place back (only from its normal state) and frees it.
void QuickChartShutdown();
