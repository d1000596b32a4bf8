/*
 * Builds the editor pages for the spectrum mark, signal mark, axis-scale and colour-band tools and
 * registers a factory for each. A page keeps its tool as a component tag and casts it to the tool
 * class on every access. Showing a page loads the tool's state into the controls; after that, each
 * change of a control goes through the page's Write straight to the tool, with no apply step.
 * Loading fires the same change signals as the user does, so a flag blocks Write until the load is
 * done.
 */
#include "visual/editors/chart_tool_editors.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "numeric/math/number_text.h"
#include "platform/exceptions.h"
#include "platform/float_format.h"
#include "platform/user_prompts.h"
#include "visual/chart/chart_choosers.h"
#include "visual/chart/chart_editor.h"
#include "visual/chart/detail/qt_text.h"
#include "visual/editors/detail/page_controls.h"
#include "visual/tools/axis_scale_tool.h"
#include "visual/tools/color_band_tool.h"
#include "visual/tools/signal_mark_tool.h"
#include "visual/tools/spectrum_mark_tool.h"

namespace chart_tool_editors {

using chart_detail::Q;
using namespace page_controls;

// The QFormLayout constructor installs itself on the page, and addTab hands the page to the tab
// widget, so the caller has nothing to free. Form relies on that layout being there.
QWidget* AddPage(QTabWidget& Pages, const QString& Caption) {
    auto* page = new QWidget;
    new QFormLayout(page);
    Pages.addTab(page, Caption);
    return page;
}

// The cast is unchecked, so pass only pages made by AddPage; the colour-band editor's grid page,
// for one, must not come here.
QFormLayout& Form(QWidget* Page) { return *static_cast<QFormLayout*>(Page->layout()); }

// Whether Text reads as a number; the value then goes to Value. Texts half typed ("1e",
// "-") or not numbers at all are not errors while the user types: the old value stays.
bool ReadNumber(const QString& Text, double& Value) {
    // The conversion throws before the assignment takes place, so Value is untouched when the
    // result is false. Exceptions other than EConvertError pass through to the caller.
    try {
        Value = StrToDouble(Text.toStdString());
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

}  // namespace chart_tool_editors

using namespace chart_tool_editors;

// ---------------------------------------------------------------------------
// The mark-tool pages.

TCursorMarkToolPage::TCursorMarkToolPage(QWidget* Parent, TComponent* Tag) : QWidget(Parent) {
    // Creates the controls both mark-tool editors share, with this page as their first parent; the
    // derived constructors then place them in the rows of their own tabs. The derived part does
    // not exist yet at this point, so Tool() is called only inside the handlers, which run later.
    FTag.Set(Tag);
    FSeriesList = NewList({}, "SeriesList", this);
    FMarkSeriesList = NewList({}, "MarkSeriesList", this);
    // Left empty and unconnected here, because each derived editor has its own mark modes and its
    // own enumeration to cast the index to.
    FMarkModeList = NewList({}, "MarkModeList", this);
    FCursorActive = NewCheck("Cursor active", "CursorActiveCheck", this);
    // Has no text yet; the derived editors word it for peaks or for marks.
    FDoubleClickClear = NewCheck("", "DoubleClickClearCheck", this);
    connect(FSeriesList, &QComboBox::currentIndexChanged, [this] {
        Write([this] { Tool()->SetSeries(SeriesOfList(*FSeriesList, Tool()->ParentChart())); });
    });
    connect(FMarkSeriesList, &QComboBox::currentIndexChanged, [this] {
        Write([this] { Tool()->SetMarkSeries(SeriesOfList(*FMarkSeriesList, Tool()->ParentChart())); });
    });
    connect(FCursorActive, &QCheckBox::toggled, [this](bool On) { Write([this, On] { Tool()->SetCursorActive(On); }); });
    connect(FDoubleClickClear, &QCheckBox::toggled,
            [this](bool On) { Write([this, On] { Tool()->SetDoubleClickClear(On); }); });
}

// The common gate for changes made on a mark-tool page. Actions may dereference Tool() or
// MarkTool() without a check, because they run only after the test here has found a tool.
void TCursorMarkToolPage::Write(const std::function<void()>& Action) {
    // FLoading is set while showEvent fills the controls; without this test each setChecked or
    // setText would write the value just read back to the tool, and half-filled lists could
    // replace its series.
    if (FLoading || !Tool()) return;
    ShowErrors(Action);
}

// Reloads on every show, so changes made to the tool elsewhere while the page was hidden appear
// when it comes back. Without a matching tool the controls keep what they had.
void TCursorMarkToolPage::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    TCursorMarkTool* tool = Tool();
    if (!tool) return;
    FLoading = true;
    ShowErrors([this, tool] {
        FillSeriesList(*FSeriesList, tool->ParentChart(), tool->Series());
        FillSeriesList(*FMarkSeriesList, tool->ParentChart(), tool->MarkSeries());
        FCursorActive->setChecked(tool->CursorActive());
        FDoubleClickClear->setChecked(tool->DoubleClickClear());
        // Runs the derived editor's part under the same FLoading flag, so LoadOwn needs no guard
        // of its own.
        LoadOwn();
    });
    // Cleared only after the last control is filled; from here on changes count as the user's.
    FLoading = false;
}

// Lays out the four tabs first and connects the signals last, so that the texts and list items set
// during construction reach no handler of this class.
TSpectrumMarkToolEditor::TSpectrumMarkToolEditor(QWidget* Parent, TComponent* Tag) : TCursorMarkToolPage(Parent, Tag) {
    auto* pages = new QTabWidget(this);
    pages->setObjectName("Pages");
    (new QVBoxLayout(this))->addWidget(pages);

    QWidget* conf = AddPage(*pages, "Configuration");
    // The position in the list is the enumeration value: picking "Harmonic series" gives index 1,
    // which is cast to TSpectrumMarkMode, and LoadOwn selects by the same number. Reordering the
    // texts without the enumeration would set the wrong mode.
    FMarkModeList->addItems(
        {"Single peak", "Harmonic series", "Modulation side bands", "Modulation modes", "Free style"});
    Form(conf).addRow("Spectrum:", FSeriesList);
    Form(conf).addRow("Mark series:", FMarkSeriesList);
    Form(conf).addRow("Mark mode:", FMarkModeList);
    Form(conf).addRow(FCursorActive);
    auto* clear = new QPushButton("Clear peaks", conf);
    clear->setObjectName("ClearPeaksButton");
    auto* filter = new QPushButton("Filter peaks", conf);
    filter->setObjectName("FilterPeaksButton");
    Form(conf).addRow(clear);
    Form(conf).addRow(filter);

    QWidget* display = AddPage(*pages, "Display");
    FAmpltFormat = NewEdit("AmpltFormatEdit", display);
    FPhaseFormat = NewEdit("PhaseFormatEdit", display);
    FFreqFormat = NewEdit("FreqFormatEdit", display);
    FLabelHeaders = NewCheck("Label headers", "LabelHeadersCheck", display);
    // As with the mark modes, the item order must follow TSpectrumMarkType, since the index is
    // cast to it.
    FDisplayList = NewList({"Amplitude", "Phase", "Amplitude and Phase"}, "DisplayList", display);
    Form(display).addRow("Amplitude:", FAmpltFormat);
    Form(display).addRow("Phase:", FPhaseFormat);
    Form(display).addRow("Frequency", FFreqFormat);
    Form(display).addRow(FLabelHeaders);
    Form(display).addRow("Display:", FDisplayList);

    QWidget* face = AddPage(*pages, "Interface");
    FDoubleClickClear->setText("Clear peaks on double click");
    FPeakFilterMode = NewCheck("Digital filter clicked peaks", "PeakFilterModeCheck", face);
    FPeakZoomBand = NewCheck("Peak search band follows zoom", "PeakZoomBandCheck", face);
    Form(face).addRow(FDoubleClickClear);
    Form(face).addRow(FPeakFilterMode);
    Form(face).addRow(FPeakZoomBand);

    QWidget* limits = AddPage(*pages, "Conf. Intervals");
    FUpperLimitList = NewList({}, "UpperLimitList", limits);
    FLowerLimitList = NewList({}, "LowerLimitList", limits);
    FConfMarksOnly = NewCheck("Marks only", "ConfMarksOnlyCheck", limits);
    // The item order must follow TConfidenceLabels, whose values the index is cast to.
    FConfLabels = NewList({"None", "Absolute", "Percent"}, "ConfLabelsList", limits);
    FConfidence = NewEdit("ConfidenceEdit", limits);
    // A starting text that LoadOwn replaces once the tool's spectrum is an analyser; with any
    // other spectrum it stays as it is.
    FConfidence->setText("99");
    FStdDevLabel = new QLabel("Standard deviation not available!", limits);
    FStdDevLabel->setObjectName("StdDevLabel");
    Form(limits).addRow("Upper limit series:", FUpperLimitList);
    Form(limits).addRow("Lower limit series:", FLowerLimitList);
    Form(limits).addRow(FConfMarksOnly);
    Form(limits).addRow("Mark labels:", FConfLabels);
    Form(limits).addRow("Confidence: [%]", FConfidence);
    Form(limits).addRow(FStdDevLabel);

    connect(FMarkModeList, &QComboBox::currentIndexChanged, [this](int I) {
        // A combo box reports index -1 when nothing is selected, which is no mode, so it is not
        // cast or written.
        if (I >= 0) Write([this, I] { MarkTool()->SetMarkMode(static_cast<TSpectrumMarkMode>(I)); });
    });
    connect(clear, &QPushButton::clicked, [this] { Write([this] { MarkTool()->ClearMarks(); }); });
    connect(filter, &QPushButton::clicked, [this] { Write([this] { MarkTool()->FilterPeaks(); }); });
    // textChanged fires on every keystroke, so the tool gets each intermediate format, not only
    // the finished one.
    connect(FAmpltFormat, &QLineEdit::textChanged,
            [this](const QString& T) { Write([this, T] { MarkTool()->SetAmpltFormat(T.toStdString()); }); });
    connect(FPhaseFormat, &QLineEdit::textChanged,
            [this](const QString& T) { Write([this, T] { MarkTool()->SetPhaseFormat(T.toStdString()); }); });
    connect(FFreqFormat, &QLineEdit::textChanged,
            [this](const QString& T) { Write([this, T] { MarkTool()->SetFreqFormat(T.toStdString()); }); });
    connect(FLabelHeaders, &QCheckBox::toggled,
            [this](bool On) { Write([this, On] { MarkTool()->SetLabelHeaders(On); }); });
    connect(FDisplayList, &QComboBox::currentIndexChanged, [this](int I) {
        if (I >= 0) Write([this, I] { MarkTool()->SetMarkType(static_cast<TSpectrumMarkType>(I)); });
    });
    connect(FPeakFilterMode, &QCheckBox::toggled,
            [this](bool On) { Write([this, On] { MarkTool()->SetPeakFilterMode(On); }); });
    connect(FPeakZoomBand, &QCheckBox::toggled,
            [this](bool On) { Write([this, On] { MarkTool()->SetPeakZoomBand(On); }); });
    connect(FUpperLimitList, &QComboBox::currentIndexChanged, [this] {
        // The entry is resolved to a series when the handler runs, against the chart the tool
        // belongs to at that time.
        Write([this] { MarkTool()->SetUpperLimitSeries(SeriesOfList(*FUpperLimitList, MarkTool()->ParentChart())); });
    });
    connect(FLowerLimitList, &QComboBox::currentIndexChanged, [this] {
        Write([this] { MarkTool()->SetLowerLimitSeries(SeriesOfList(*FLowerLimitList, MarkTool()->ParentChart())); });
    });
    connect(FConfMarksOnly, &QCheckBox::toggled,
            [this](bool On) { Write([this, On] { MarkTool()->SetConfMarksOnly(On); }); });
    connect(FConfLabels, &QComboBox::currentIndexChanged, [this](int I) {
        if (I >= 0) Write([this, I] { MarkTool()->SetConfLabels(static_cast<TConfidenceLabels>(I)); });
    });
    connect(FConfidence, &QLineEdit::textChanged, this, &TSpectrumMarkToolEditor::ConfidenceChanged);
}

// Gives null when the tag is empty or holds a component of another class; callers outside Write
// have to test for that.
TSpectrumMarkTool* TSpectrumMarkToolEditor::MarkTool() const {
    return dynamic_cast<TSpectrumMarkTool*>(FTag.Get());
}
// Gives the base page its view of the tool. Since it is the same cast, a tool found by the base's
// test also means that MarkTool() is not null.
TCursorMarkTool* TSpectrumMarkToolEditor::Tool() const { return MarkTool(); }

// Called from the base's showEvent after it has found a tool, which is why the result of
// MarkTool() is dereferenced unchecked.
void TSpectrumMarkToolEditor::LoadOwn() {
    TSpectrumMarkTool& tool = *MarkTool();
    FMarkModeList->setCurrentIndex(tool.MarkMode());
    FAmpltFormat->setText(Q(tool.AmpltFormat()));
    FPhaseFormat->setText(Q(tool.PhaseFormat()));
    FFreqFormat->setText(Q(tool.FreqFormat()));
    FLabelHeaders->setChecked(tool.LabelHeaders());
    FDisplayList->setCurrentIndex(tool.MarkType());
    FPeakFilterMode->setChecked(tool.PeakFilterMode());
    FPeakZoomBand->setChecked(tool.PeakZoomBand());
    // As every series list: disabled only while the chart has no series.
    FillSeriesList(*FUpperLimitList, tool.ParentChart(), tool.UpperLimitSeries());
    FillSeriesList(*FLowerLimitList, tool.ParentChart(), tool.LowerLimitSeries());
    FConfMarksOnly->setChecked(tool.ConfMarksOnly());
    FConfLabels->setCurrentIndex(tool.ConfLabels());
    // The tool's spectrum need not be an analyser; the cast then gives null, and the statistics
    // behind the confidence edit are out of reach.
    auto* analyzer = dynamic_cast<TSpectrumAnalyzer*>(tool.GetSpectrum());
    // The notice shows when there is no analyser or when its statistics do not calculate the
    // standard deviation; it disappears only if both conditions are met.
    FStdDevLabel->setVisible(!analyzer || !analyzer->Stats().CalcStdDev());
    // The general form with 15 digits of the double the statistics hold.
    if (analyzer) FConfidence->setText(Q(FormatFloat("", analyzer->Stats().ConfidenceInterval())));
}

// Unlike the other handlers, this one changes the analyser behind the tool, not the tool itself,
// so the new interval reaches everything that uses that analyser's statistics.
void TSpectrumMarkToolEditor::ConfidenceChanged(const QString& Text) {
    Write([this, Text] {
        auto* analyzer = dynamic_cast<TSpectrumAnalyzer*>(MarkTool()->GetSpectrum());
        if (!analyzer) return;
        // Text that is no number raises the conversion error; the interval keeps its value.
        analyzer->Stats().SetConfidenceInterval(StrToSample(Text.toStdString()));
        // The order matters: the interval is stored first, the limits are then updated from it,
        // and only then are the analyser's listeners notified, so they do not read the old limits.
        analyzer->Stats().UpdateStatsLimits();
        analyzer->UpdateNotify();
    });
}

// Follows the same pattern as the spectrum mark editor, with two tabs; the double-click box sits
// on the configuration tab here because there is no interface tab.
TSignalMarkToolEditor::TSignalMarkToolEditor(QWidget* Parent, TComponent* Tag) : TCursorMarkToolPage(Parent, Tag) {
    auto* pages = new QTabWidget(this);
    pages->setObjectName("Pages");
    (new QVBoxLayout(this))->addWidget(pages);

    QWidget* conf = AddPage(*pages, "Configuration");
    // The index is cast to TSignalMarkMode, so "Zero crossing", the third text, stands for the
    // value 2; keep both in the same order.
    FMarkModeList->addItems({"Maximum", "Minimum", "Zero crossing", "Free style"});
    FDoubleClickClear->setText("Clear marks on double click");
    auto* clear = new QPushButton("Clear peaks", conf);
    clear->setObjectName("ClearPeaksButton");
    Form(conf).addRow("Signal:", FSeriesList);
    Form(conf).addRow("Mark series:", FMarkSeriesList);
    Form(conf).addRow("Mark mode:", FMarkModeList);
    Form(conf).addRow(FCursorActive);
    Form(conf).addRow(FDoubleClickClear);
    Form(conf).addRow(clear);

    QWidget* display = AddPage(*pages, "Display");
    FAmpltFormat = NewEdit("AmpltFormatEdit", display);
    FTimeFormat = NewEdit("TimeFormatEdit", display);
    Form(display).addRow("Amplitude:", FAmpltFormat);
    Form(display).addRow("Time", FTimeFormat);

    connect(FMarkModeList, &QComboBox::currentIndexChanged, [this](int I) {
        if (I >= 0) Write([this, I] { MarkTool()->SetMarkMode(static_cast<TSignalMarkMode>(I)); });
    });
    connect(clear, &QPushButton::clicked, [this] { Write([this] { MarkTool()->ClearMarks(); }); });
    connect(FAmpltFormat, &QLineEdit::textChanged,
            [this](const QString& T) { Write([this, T] { MarkTool()->SetAmpltFormat(T.toStdString()); }); });
    connect(FTimeFormat, &QLineEdit::textChanged,
            [this](const QString& T) { Write([this, T] { MarkTool()->SetTimeFormat(T.toStdString()); }); });
}

TSignalMarkTool* TSignalMarkToolEditor::MarkTool() const {
    return dynamic_cast<TSignalMarkTool*>(FTag.Get());
}
TCursorMarkTool* TSignalMarkToolEditor::Tool() const { return MarkTool(); }

// Runs under the base's FLoading flag, so the setText calls do not write the formats back.
void TSignalMarkToolEditor::LoadOwn() {
    TSignalMarkTool& tool = *MarkTool();
    FMarkModeList->setCurrentIndex(tool.MarkMode());
    FAmpltFormat->setText(Q(tool.AmpltFormat()));
    FTimeFormat->setText(Q(tool.TimeFormat()));
}

// ---------------------------------------------------------------------------
// The axis-scale page.

namespace chart_tool_editors {

// The list shows the standard axes but the depth axis, then the custom axes; the chart
// numbers its axes with the depth axis among them.
constexpr int DepthAxisIndex = akDepth;

}  // namespace chart_tool_editors

// Not derived from the mark-tool page, so it has its own FLoading flag and its own Write, which
// also asks for an axis.
TAxisScaleToolEditor::TAxisScaleToolEditor(QWidget* Parent, TComponent* Tag) : QWidget(Parent) {
    FTag.Set(Tag);
    auto* form = new QFormLayout(this);
    FAxisList = NewList({}, "AxisList", this);
    FScaleMode = NewList({"None", "Peak hold", "Auto"}, "ScaleModeList", this);
    FAutoMin = new QCheckBox("Automatic minimum", this);
    FAutoMin->setObjectName("AutoMinCheck");
    FAutoMax = new QCheckBox("Automatic maximum", this);
    FAutoMax->setObjectName("AutoMaxCheck");
    FUpperMargin = new QSpinBox(this);
    FUpperMargin->setObjectName("UpperMarginSpin");
    FLowerMargin = new QSpinBox(this);
    FLowerMargin->setObjectName("LowerMarginSpin");
    // A spin box starts with the range 0 to 99 and clamps setValue to it, so a margin of 150
    // percent would load as 99 without this.
    for (QSpinBox* margin : {FUpperMargin, FLowerMargin}) margin->setRange(0, 1000);
    FDataIsSpectrum = new QCheckBox("Data is frequency spectrum", this);
    FDataIsSpectrum->setObjectName("DataIsSpectrumCheck");
    auto* reset = new QPushButton("Reset peak hold", this);
    reset->setObjectName("ResetButton");
    form->addRow("&Axis:", FAxisList);
    form->addRow("Scale mode:", FScaleMode);
    form->addRow(FAutoMin);
    form->addRow(FAutoMax);
    form->addRow("Upper margin: [%]", FUpperMargin);
    form->addRow("Lower margin: [%]", FLowerMargin);
    form->addRow(FDataIsSpectrum);
    form->addRow(reset);

    connect(FAxisList, &QComboBox::currentIndexChanged, [this](int I) {
        // Does not go through Write, since Write refuses while the tool has no axis, and this list
        // is the very place to choose the first one.
        if (FLoading || !AxisTool()) return;
        ShowErrors([this, I] {
            // With no selection AxisOfEntry gives null, so the tool is then left without an axis.
            AxisTool()->SetAxis(AxisOfEntry(I));
            // The two automatic boxes now have to show the state of the newly chosen axis. The
            // flag keeps their toggled signals from writing to that axis while they change.
            FLoading = true;
            LoadAutomatic();
            FLoading = false;
        });
    });
    connect(FScaleMode, &QComboBox::currentIndexChanged, [this](int I) {
        if (I >= 0) Write([this, I] { AxisTool()->SetAxisScaleMode(static_cast<TAxisScaleMode>(I)); });
    });
    // This setting belongs to the axis, not to the tool, which is why it is loaded again when the
    // axis changes. Write has already checked that Axis() is not null.
    connect(FAutoMin, &QCheckBox::toggled,
            [this](bool On) { Write([this, On] { AxisTool()->Axis()->SetAutomaticMinimum(On); }); });
    connect(FAutoMax, &QCheckBox::toggled,
            [this](bool On) { Write([this, On] { AxisTool()->Axis()->SetAutomaticMaximum(On); }); });
    connect(FUpperMargin, &QSpinBox::valueChanged,
            [this](int V) { Write([this, V] { AxisTool()->SetUpperMargin(V); }); });
    connect(FLowerMargin, &QSpinBox::valueChanged,
            [this](int V) { Write([this, V] { AxisTool()->SetLowerMargin(V); }); });
    connect(FDataIsSpectrum, &QCheckBox::toggled,
            [this](bool On) { Write([this, On] { AxisTool()->SetDataIsSpectrum(On); }); });
    connect(reset, &QPushButton::clicked, [this] { Write([this] { AxisTool()->Reset(); }); });
}

TAxisScaleTool* TAxisScaleToolEditor::AxisTool() const {
    return dynamic_cast<TAxisScaleTool*>(FTag.Get());
}

// Turns a list position into a chart axis; Load does the reverse. Gives null without a tool,
// without a chart or for a negative position.
TChartAxis* TAxisScaleToolEditor::AxisOfEntry(int Index) const {
    TCustomChart* chart = AxisTool() ? AxisTool()->ParentChart() : nullptr;
    if (!chart || Index < 0) return nullptr;
    // The list leaves out the depth axis, so positions from there on are one short of the chart's
    // numbers. With akDepth at 4, entry 3 stays 3, while entry 4, the first custom axis, becomes
    // chart index 5.
    return chart->AxisByIndex(Index < DepthAxisIndex ? Index : Index + 1);
}

void TAxisScaleToolEditor::Write(const std::function<void()>& Action) {
    // The axis test lets the actions use Axis() directly; it also means that the mode, the margins
    // and the peak hold reset do nothing until an axis is chosen.
    if (FLoading || !AxisTool() || !AxisTool()->Axis()) return;
    ShowErrors(Action);
}

void TAxisScaleToolEditor::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (!AxisTool()) return;
    FLoading = true;
    ShowErrors([this] { Load(); });
    FLoading = false;
}

// Expects a tool and a set FLoading: clear and addItems change the current index, and the list's
// handler would otherwise assign another axis to the tool in the middle of the load.
void TAxisScaleToolEditor::Load() {
    TAxisScaleTool& tool = *AxisTool();
    TCustomChart* chart = tool.ParentChart();
    FAxisList->clear();
    if (chart) {
        FAxisList->addItems({"Left", "Right", "Top", "Bottom"});
        // Custom axes follow the depth axis in the chart and are counted from zero, so the one at
        // DepthAxisIndex + 1 is listed as "Custom 0".
        for (int i = DepthAxisIndex + 1; i < chart->AxisCount(); ++i)
            FAxisList->addItem(QString("Custom %1").arg(i - DepthAxisIndex - 1));
        const int index = tool.Axis() ? chart->AxisIndex(tool.Axis()) : -1;
        // The reverse of AxisOfEntry: numbers above the depth axis drop by one. With akDepth at 4,
        // chart index 6 selects entry 5, "Custom 1". The depth axis itself and an axis the chart
        // does not know leave the list without a selection.
        FAxisList->setCurrentIndex(index < 0 || index == DepthAxisIndex ? -1 : index < DepthAxisIndex ? index : index - 1);
    }
    // Without an axis the remaining controls keep their former contents; Write ignores changes to
    // them until one is chosen.
    if (!tool.Axis()) return;
    FScaleMode->setCurrentIndex(tool.AxisScaleMode());
    LoadAutomatic();
    FUpperMargin->setValue(tool.UpperMargin());
    FLowerMargin->setValue(tool.LowerMargin());
    FDataIsSpectrum->setChecked(tool.DataIsSpectrum());
}

// Shared by Load and the axis list's handler, both of which set FLoading first. Without an axis
// the boxes stay as they are.
void TAxisScaleToolEditor::LoadAutomatic() {
    if (const TChartAxis* axis = AxisTool()->Axis()) {
        FAutoMin->setChecked(axis->AutomaticMinimum());
        FAutoMax->setChecked(axis->AutomaticMaximum());
    }
}

// ---------------------------------------------------------------------------
// The colour-box page.

namespace chart_tool_editors {

// Ties a row of the values page to its side of the band: the label, the prefix of the object names
// and the border that selects the accessor.
struct TBandSide {
    const char* Caption;
    const char* Name;
    TLineBorder Border;
};
// The order here is the order of the rows and of the entries in FValues and FResize; Load pairs
// the controls with the sides by the same index.
constexpr TBandSide BandSides[4] = {{"&Left value:", "Left", lbLeft},
                                    {"&Right value:", "Right", lbRight},
                                    {"&Bottom value:", "Bottom", lbBottom},
                                    {"&Top value:", "Top", lbTop}};

// Maps a side to its getter so that the four rows can share one loop; lbTop is handled by the
// default branch, as in SetBandValue.
double BandValue(const TSignalColorBandTool& Tool, TLineBorder Border) {
    switch (Border) {
        case lbLeft: return Tool.LeftValue();
        case lbRight: return Tool.RightValue();
        case lbBottom: return Tool.BottomValue();
        default: return Tool.TopValue();
    }
}

void SetBandValue(TSignalColorBandTool& Tool, TLineBorder Border, double Value) {
    switch (Border) {
        case lbLeft: Tool.SetLeftValue(Value); break;
        case lbRight: Tool.SetRightValue(Value); break;
        case lbBottom: Tool.SetBottomValue(Value); break;
        default: Tool.SetTopValue(Value); break;
    }
}

}  // namespace chart_tool_editors

TSignalColorBandToolEditor::TSignalColorBandToolEditor(QWidget* Parent, TComponent* Tag)
    : QWidget(Parent) {
    FTag.Set(Tag);
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    pages->setObjectName("Pages");
    layout->addWidget(pages);

    auto* values = new QWidget;
    auto* grid = new QGridLayout(values);
    pages->addTab(values, "Values");
    // Each pass builds one row. The handlers outlive the loop, so they capture the side by value
    // in which, not the loop index.
    for (int i = 0; i < 4; ++i) {
        const TBandSide& side = BandSides[i];
        FValues[i] = NewEdit((std::string(side.Name) + "ValueEdit").c_str(), values);
        FResize[i] = new QCheckBox("Allow drag", values);
        FResize[i]->setObjectName(std::string(side.Name) + "ResizeCheck");
        auto* border = new QPushButton("Border...", values);
        border->setObjectName(std::string(side.Name) + "BorderButton");
        auto* label = new QLabel(side.Caption, values);
        // The buddy makes the ampersand in the caption work as a shortcut that moves the focus to
        // the edit.
        label->setBuddy(FValues[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(FValues[i], i, 1);
        grid->addWidget(FResize[i], i, 2);
        grid->addWidget(border, i, 3);
        const TLineBorder which = side.Border;
        connect(FValues[i], &QLineEdit::textChanged, [this, which](const QString& Text) {
            double value = 0;
            // Written only when the whole text reads as a number. Typing "1e5" sets 1 after the
            // first key, leaves that at "1e", and sets 100000 at the end.
            if (ReadNumber(Text, value)) Write([this, which, value] { SetBandValue(*ColorBandTool(), which, value); });
        });
        connect(FResize[i], &QCheckBox::toggled, [this, which](bool On) {
            Write([this, which, On] {
                TSignalColorBandTool& tool = *ColorBandTool();
                switch (which) {
                    case lbLeft: tool.SetLeftResize(On); break;
                    case lbRight: tool.SetRightResize(On); break;
                    case lbBottom: tool.SetBottomResize(On); break;
                    default: tool.SetTopResize(On); break;
                }
            });
        });
        connect(border, &QPushButton::clicked, [this, which] {
            if (!ColorBandTool()) return;
            ShowErrors([this, which] {
                // The dialog gets the pen of the line itself, and exec returns only when it is
                // closed. Its result is not looked at, so the repaint follows a cancelled dialog
                // too.
                TPenDialog dialog(ColorBandTool()->Line(which).Pen(), this);
                dialog.exec();
                ColorBandTool()->Repaint();
            });
        });
    }

    auto* options = new QWidget;
    auto* form = new QFormLayout(options);
    pages->addTab(options, "Options");
    FTransparency = new QSpinBox(options);
    FTransparency->setObjectName("TransparencySpin");
    FTransparency->setRange(0, 100);
    FDrawBehind = new QCheckBox("&Draw Behind", options);
    FDrawBehind->setObjectName("DrawBehindCheck");
    FDrawBehindAxes = new QCheckBox("&Draw Behind A&xes", options);
    FDrawBehindAxes->setObjectName("DrawBehindAxesCheck");
    FCursorList = NewList({}, "CursorList", options);
    auto* gradient = new QPushButton("&Gradient...", options);
    gradient->setObjectName("GradientButton");
    // The button holds no colour of its own here: it asks the first function for the colour, which
    // is clNone without a tool, and hands a new one to the second, which goes through Write.
    FColorButton = new TButtonColor(
        "&Color...", [this] { return ColorBandTool() ? ColorBandTool()->Color() : clNone; },
        [this](TColor C) { Write([this, C] { ColorBandTool()->SetColor(C); }); }, options);
    FColorButton->setObjectName("ColorButton");
    form->addRow("&Transparency:", FTransparency);
    form->addRow(FDrawBehind);
    form->addRow(FDrawBehindAxes);
    form->addRow("C&ursor:", FCursorList);
    form->addRow(gradient);
    form->addRow(FColorButton);
    // Placed in the outer layout below the tabs, so it can be reached from both pages.
    auto* pattern = new QPushButton("&Pattern...", this);
    pattern->setObjectName("PatternButton");
    layout->addWidget(pattern);

    connect(FTransparency, &QSpinBox::valueChanged,
            [this](int V) { Write([this, V] { ColorBandTool()->SetTransparency(V); }); });
    connect(FDrawBehind, &QCheckBox::toggled,
            [this](bool On) { Write([this, On] { ColorBandTool()->SetDrawBehind(On); }); });
    connect(FDrawBehindAxes, &QCheckBox::toggled,
            [this](bool On) { Write([this, On] { ColorBandTool()->SetDrawBehindAxes(On); }); });
    connect(FCursorList, &QComboBox::currentTextChanged, [this](const QString& Name) {
        TCursor cursor{};
        // The list works by name, not by index, so its order is free; a text that names no cursor
        // leaves the tool's cursor alone.
        if (CursorFromName(Name.toStdString(), cursor))
            Write([this, cursor] { ColorBandTool()->SetCursor(cursor); });
    });
    connect(gradient, &QPushButton::clicked, [this] {
        if (!ColorBandTool()) return;
        ShowErrors([this] {
            TGradientDialog dialog(ColorBandTool()->Gradient(), this);
            dialog.exec();
            ColorBandTool()->Repaint();
        });
    });
    connect(pattern, &QPushButton::clicked, [this] {
        if (!ColorBandTool()) return;
        ShowErrors([this] {
            TBrushDialog dialog(ColorBandTool()->Brush(), this);
            dialog.exec();
            ColorBandTool()->Repaint();
        });
    });
}

TSignalColorBandTool* TSignalColorBandToolEditor::ColorBandTool() const {
    return dynamic_cast<TSignalColorBandTool*>(FTag.Get());
}

// Here the gate is open only from the end of a load until the page is hidden, so changes to the
// controls outside that span do not reach the tool.
void TSignalColorBandToolEditor::Write(const std::function<void()>& Action) {
    if (!FShowing || !ColorBandTool()) return;
    ShowErrors(Action);
}

void TSignalColorBandToolEditor::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // A show event can arrive without a hide event before it, for instance when a minimised window
    // is restored, so the flag may still be set and has to be dropped before Load changes the
    // controls.
    FShowing = false;
    // Returns with FShowing still false, so a page without a tool stays closed for writing.
    if (!ColorBandTool()) return;
    ShowErrors([this] { Load(); });
    FShowing = true;
}

void TSignalColorBandToolEditor::hideEvent(QHideEvent* Event) {
    FShowing = false;
    QWidget::hideEvent(Event);
}

// Expects a tool, and FShowing must be false, since every control set here fires its change
// handler.
void TSignalColorBandToolEditor::Load() {
    TSignalColorBandTool& tool = *ColorBandTool();
    for (int i = 0; i < 4; ++i) {
        // The text can hold fewer digits than the double: 0.1 + 0.2 appears as 0.3. Writing it
        // back during the load would therefore alter the tool's value slightly.
        FValues[i]->setText(Q(FormatFloat("", BandValue(tool, BandSides[i].Border))));
        FResize[i]->setChecked(tool.Line(BandSides[i].Border).Active());
    }
    FTransparency->setValue(tool.Transparency());
    FDrawBehind->setChecked(tool.DrawBehind());
    FDrawBehindAxes->setChecked(tool.DrawBehindAxes());
    FillCursorList(*FCursorList, tool.Cursor());
    // There is no value to set on the colour button; a repaint makes it show the tool's present
    // colour.
    FColorButton->Repaint();
}

// Each factory makes a page with the given parent and passes the component to edit as Tag. A page
// accepts a component of any class, but its handlers do nothing if the cast to its own tool class
// fails.
void RegisterChartToolEditors() {
    RegisterChartEditorForm("TSpectrumMarkToolEditor",
                            [](QWidget* Parent, TComponent* Tag) { return new TSpectrumMarkToolEditor(Parent, Tag); });
    RegisterChartEditorForm("TSignalMarkToolEditor",
                            [](QWidget* Parent, TComponent* Tag) { return new TSignalMarkToolEditor(Parent, Tag); });
    RegisterChartEditorForm("TAxisScaleToolEditor",
                            [](QWidget* Parent, TComponent* Tag) { return new TAxisScaleToolEditor(Parent, Tag); });
    RegisterChartEditorForm("TSignalColorBandToolEditor", [](QWidget* Parent, TComponent* Tag) {
        return new TSignalColorBandToolEditor(Parent, Tag);
    });
}
