// Small choosers the chart editor and editor forms share: series lists with a "none"
// entry, the chart series list box, the cursor list, the pointer and marks pages, the
// colour button and the brush and gradient dialogs.
#pragma once

#include <functional>
#include <string>

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "visual/chart/chart.h"

class QComboBox;

// The entry standing for no series.
inline constexpr const char* NoSeriesText = "none";

// Fills List with "none" and the titles of Chart's series, selects Selected (none when
// null or not found) and disables the list when the chart has no series.
void FillSeriesList(QComboBox& List, TCustomChart* Chart, const TChartSeries* Selected);
// The series of the list's current entry (null for "none").
TChartSeries* SeriesOfList(const QComboBox& List, TCustomChart* Chart);

// A list box of a chart's series: titles with check boxes switching them active.
class TChartSeriesListBox : public QListWidget {
public:
    explicit TChartSeriesListBox(QWidget* Parent = nullptr);
    TCustomChart* Chart() const { return FChart; }
    void SetChart(TCustomChart* Value);
    // Refills the list from the chart.
    void FillSeries();
    // The series of the current row, or null.
    TChartSeries* SelectedSeries() const;

private:
    TCustomChart* FChart = nullptr;
    bool FFilling = false;
};

// Cursor names ("crDefault", "crCross", ...) and their shapes.
const std::vector<std::pair<std::string, TCursor>>& CursorNames();
// Fills List with the cursor names and selects Current's name.
void FillCursorList(QComboBox& List, TCursor Current);
// The shape named Name; false when no cursor has that name.
bool CursorFromName(const std::string& Name, TCursor& Cursor);

// Pointer page: visibility, style and sizes, written into Pointer at once.
QWidget* CreatePointerPage(TSeriesPointer& Pointer, QWidget* Parent = nullptr);
// Marks page: visibility, arrow length and value format of a series' marks.
QWidget* CreateMarksPage(TChartSeries& Series, QWidget* Parent = nullptr);

// Asks the user for a colour (the colour dialog unless replaced); an invalid colour means
// the user cancelled. SetAskColor(nullptr) puts the dialog back.
using TAskColor = std::function<QColor(const QColor& Current, QWidget* Parent)>;
void SetAskColor(TAskColor Ask);
QColor AskColor(const QColor& Current, QWidget* Parent);

// Asks the user for a font (the font dialog unless replaced); Ok tells whether the user
// confirmed. SetAskFont(nullptr) puts the dialog back.
using TAskFont = std::function<QFont(const QFont& Current, QWidget* Parent, bool& Ok)>;
void SetAskFont(TAskFont Ask);
QFont AskFont(const QFont& Current, QWidget* Parent, bool& Ok);

// A button showing a colour swatch; a click asks for a new colour and writes it.
class TButtonColor : public QPushButton {
public:
    TButtonColor(const QString& Caption, std::function<TColor()> Get, std::function<void(TColor)> Set,
                 QWidget* Parent = nullptr);
    // Redraws the swatch from the linked colour.
    void Repaint();

private:
    std::function<TColor()> FGet;
    std::function<void(TColor)> FSet;
};

// Edits a brush (style and colour); Cancel puts it back. Controls: "BrushStyle",
// "BrushColor", "OKButton", "CancelButton".
class TBrushDialog : public QDialog {
public:
    TBrushDialog(TChartBrush& Brush, QWidget* Parent = nullptr);

private:
    TChartBrush& FBrush;
    TChartBrush FBackup;
};

// Edits a gradient (visible, start and end colours, direction); Cancel puts it back.
// Controls: "GradientVisible", "GradientStart", "GradientEnd", "GradientDirection",
// "OKButton", "CancelButton".
class TGradientDialog : public QDialog {
public:
    TGradientDialog(TChartGradient& Gradient, QWidget* Parent = nullptr);

private:
    TChartGradient& FGradient;
    TChartGradient FBackup;
};
