/*
 * Builds the pages of an editor for a time-signal analyser and keeps them in step with the bound
 * component SG. The constructor creates the controls and connects their handlers once;
 * FillControls later copies SG's settings into them, and the handlers write single edits back.
 * Handlers test Filling() so that loading a value is not taken for a user's edit. DisplayUpdate
 * refreshes the statistics and signal labels from the analyser's output, while the report page
 * works on the report object that SG holds. The registration function at the end makes the form
 * and its dialog class available by name.
 */
#include "visual/editors/time_ana_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dsp/reports/signal_report.h"
#include "platform/class_registry.h"
#include "platform/string_list.h"
#include "platform/user_prompts.h"
#include "visual/controls/float_edit.h"
#include "visual/editors/editor_number_text.h"

namespace time_ana_form {

using namespace time_statistics_view;

// The order of Items matters: callers cast the selected index straight to an enum, and
// FillControls selects an item by the enum's value.
QComboBox* List(QWidget* Parent, std::initializer_list<const char*> Items) {
    auto* box = new QComboBox(Parent);
    for (const char* item : Items) box->addItem(item);
    return box;
}

// A number field without limits stepping by 1, or an integer field within Min .. Max.
TRixFloatEdit* NumberEdit(QWidget* Parent, const char* Name) {
    auto* edit = new TRixFloatEdit(Parent);
    edit->SetName(Name);
    edit->SetIncrement("1");
    return edit;
}

// A null Min or Max leaves that side without a limit set here; the rotation field passes null for
// both.
TRixFloatEdit* IntegerEdit(QWidget* Parent, const char* Name, const char* Min, const char* Max) {
    TRixFloatEdit* edit = NumberEdit(Parent, Name);
    edit->SetIntegerIncrement(true);
    edit->SetReFormat("0");
    if (Min) edit->SetMinValue(Min);
    if (Max) edit->SetMaxValue(Max);
    return edit;
}

// The report switches: caption, reader, writer.
struct TReportSwitch {
    // Holds member-function pointers, so one loop can create, read and write the switches without
    // a case for each.
    const char* Caption;
    bool (TSignalReportSet::*Get)() const;
    void (TSignalReportSet::*Set)(bool);
};
// The position in this table is also the index into FReportBoxes and the place on the page. The
// loops in BuildReport and FillControls run to 12, so a new entry needs those bounds and the array
// in the header changed too.
const TReportSwitch ReportSwitches[12] = {
    {"Marked values", &TSignalReportSet::MarkedValues, &TSignalReportSet::SetMarkedValues},
    {"General info", &TSignalReportSet::GeneralInfo, &TSignalReportSet::SetGeneralInfo},
    {"Date/Time", &TSignalReportSet::DateTime, &TSignalReportSet::SetDateTime},
    {"Signal values", &TSignalReportSet::SignalValues, &TSignalReportSet::SetSignalValues},
    {"Mean", &TSignalReportSet::Mean, &TSignalReportSet::SetMean},
    {"StdDev", &TSignalReportSet::StdDev, &TSignalReportSet::SetStdDev},
    {"RMS", &TSignalReportSet::RMS, &TSignalReportSet::SetRMS},
    {"Peak", &TSignalReportSet::Peak, &TSignalReportSet::SetPeak},
    {"CREST", &TSignalReportSet::Crest, &TSignalReportSet::SetCrest},
    {"Skewness", &TSignalReportSet::Skewness, &TSignalReportSet::SetSkewness},
    {"Kurtosis", &TSignalReportSet::Kurtosis, &TSignalReportSet::SetKurtosis},
    {"Max, Min", &TSignalReportSet::MinMax, &TSignalReportSet::SetMinMax},
};

}  // namespace time_ana_form

TTimeAnaForm::TTimeAnaForm(QWidget* Parent) : TComponentEditorForm<TBrevant>(Parent) {
    setWindowTitle("Time domain signal analysis");
    BuildParameters();
    BuildInfo();
    BuildReport();
}

// Creates the controls first and connects them afterwards, so the handlers can rely on the member
// pointers being set. SG may still be null at this point; it is read only when a handler runs.
void TTimeAnaForm::BuildParameters() {
    using namespace time_ana_form;
    // Created without a parent; addTab below hands the page to the tab widget, which then owns it
    // and its children.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);

    auto* basic = new QGroupBox("Basic", page);
    auto* basicForm = new QFormLayout(basic);
    FIntegration = List(basic, {"None", "Integrate", "Integrate twice", "Differentiate", "Differentiate twice"});
    FTransform = List(basic, {"Time series", "Auto correlation", "Cross correlation", "DCT", "IDCT", "Real cepstrum",
                              "Complex cepstrum"});
    FRemoveDC = new QCheckBox("Subtract mean", basic);
    FScaleFactor = NumberEdit(basic, "ScaleFactorEdit");
    FRotation = IntegerEdit(basic, "RotationEdit", nullptr, nullptr);
    basicForm->addRow("Integrate/diff.", FIntegration);
    basicForm->addRow("Transform:", FTransform);
    basicForm->addRow(FRemoveDC);
    basicForm->addRow("Scale factor:", FScaleFactor);
    basicForm->addRow("Rotation:", FRotation);
    column->addWidget(basic);

    auto* windowing = new QGroupBox("Windowing", page);
    auto* windowForm = new QFormLayout(windowing);
    FWindow = List(windowing, {"Rectangular", "Hanning", "Hamming", "FlatTop", "Bartlet", "Blackman", "BlackmanHarris",
                               "BlackmanExact", "CosineTappered", "Kaiser", "Chebyshev", "Exponent"});
    FSidelobeAtt = IntegerEdit(windowing, "SidelobeAttEdit", "13", "300");
    // Puts the field and its unit label into a single form row. The layout has no parent until
    // addRow takes it over.
    auto* att = new QHBoxLayout;
    att->addWidget(FSidelobeAtt);
    att->addWidget(new QLabel("[dB]", windowing));
    windowForm->addRow("Window:", FWindow);
    windowForm->addRow("Sidelobe. att", att);
    column->addWidget(windowing);

    auto* corr = new QGroupBox("Auto/Cross-correlation", page);
    auto* corrForm = new QFormLayout(corr);
    // The upper limit stays below 2147483647, the largest 32-bit int, so an allowed entry fits the
    // int that the handler reads.
    FCorrTaps1 = IntegerEdit(corr, "CorrTaps1Edit", "0", "2100000000");
    FCorrTaps2 = IntegerEdit(corr, "CorrTaps2Edit", "0", "2100000000");
    FAutoCorrType = List(corr, {"Normal", "Biased", "Unbiased"});
    corrForm->addRow("Taps 1:", FCorrTaps1);
    corrForm->addRow("Taps 2:", FCorrTaps2);
    corrForm->addRow("Autocorrelation type:", FAutoCorrType);
    column->addWidget(corr);
    column->addStretch(1);
    Pages()->addTab(page, "Parameters");

    // The list index becomes the enum value unchanged: "Integrate twice" is item 2 and is written
    // as TIntegration 2. Reordering the captions or the enum alone would make the list set the
    // wrong mode.
    ConnectCombo(FIntegration, [this](int i) { SG->SetIntegration(static_cast<TIntegration>(i)); });
    ConnectCombo(FTransform, [this](int i) { SG->SetTransform(static_cast<TTimeTransform>(i)); });
    ConnectCombo(FAutoCorrType, [this](int i) { SG->SetAutoCorrType(static_cast<TAutoCorrType>(i)); });
    ConnectCheck(FRemoveDC, [this](bool On) { SG->SetRemoveDC(On); });
    // The window takes effect with the next update; choosing it reports nothing.
    connect(FWindow, &QComboBox::currentIndexChanged, this, [this](int i) {
        // An index of -1 means that no item is selected, which must not be cast to a window type.
        if (Filling() || !SG || i < 0) return;
        ShowErrors([&] { SG->SetWindow(static_cast<TSignalWindowType>(i)); });
    });
    // Connects a real-valued field to its setter. Write is captured by value because the handler
    // lives on after this function has returned. textChanged fires on each keystroke, so text that
    // ReadReal rejects, such as a half-typed number, is skipped and the analyser keeps its last
    // value.
    auto numberField = [this](TRixFloatEdit* Edit, std::function<void(double)> Write) {
        connect(Edit, &QLineEdit::textChanged, this, [this, Edit, Write] {
            double x = 0;
            if (Filling() || !SG || !editor_number_text::ReadReal(Edit, x)) return;
            Handle([&] { Write(x); });
        });
    };
    // The same wiring for whole numbers, with ReadInt deciding whether the text can be used.
    auto integerField = [this](TRixFloatEdit* Edit, std::function<void(int)> Write) {
        connect(Edit, &QLineEdit::textChanged, this, [this, Edit, Write] {
            int v = 0;
            if (Filling() || !SG || !editor_number_text::ReadInt(Edit, v)) return;
            Handle([&] { Write(v); });
        });
    };
    numberField(FScaleFactor, [this](double x) { SG->SetScaleFactor(x); });
    integerField(FRotation, [this](int v) { SG->SetRotation(v); });
    // The attenuation is written as a whole number, although the analyser's own value may have a
    // fraction; FillControls rounds it for display.
    integerField(FSidelobeAtt, [this](int v) { SG->SetSidelobeAtt(v); });
    integerField(FCorrTaps1, [this](int v) { SG->SetCorrTaps1(v); });
    integerField(FCorrTaps2, [this](int v) { SG->SetCorrTaps2(v); });
}

// Creates one tick box per statistic and four labels for the signal's properties. The captions set
// here are placeholders until DisplayUpdate replaces them.
void TTimeAnaForm::BuildInfo() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* stats = new QGroupBox("Statistics", page);
    auto* grid = new QGridLayout(stats);
    for (int i = 0; i < time_statistics_view::tsCount; ++i) {
        FStatBoxes[i] = new QCheckBox(time_statistics_view::TimeStatNames[i], stats);
        // Fills columns of five from top to bottom: item 7 goes to row 2, column 1.
        grid->addWidget(FStatBoxes[i], i % 5, i / 5);
        connect(FStatBoxes[i], &QCheckBox::toggled, this, [this] {
            // No test of SG is needed here, because ShowStatistics returns at once when nothing is
            // bound.
            if (!Filling()) ShowErrors([this] { ShowStatistics(); });
        });
    }
    column->addWidget(stats);
    auto* signal = new QGroupBox("Statistics", page);
    auto* labels = new QVBoxLayout(signal);
    const char* captions[4] = {"Sampling frequency: 0 [Hz]", "Bandwidth: 0 [Hz]", "Samples analyzed: 0",
                               "Signal length: 0 [s]"};
    for (int i = 0; i < 4; ++i) labels->addWidget(FSignalLabels[i] = new QLabel(captions[i], signal));
    column->addWidget(signal);
    column->addStretch(1);
    Pages()->addTab(page, "Info");
}

// Lays out the report switches, the two number formats and the copy button. Their handlers change
// the report object directly, so a copy made afterwards uses the current settings.
void TTimeAnaForm::BuildReport() {
    using namespace time_ana_form;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* include = new QGroupBox("Include:", page);
    auto* grid = new QGridLayout(include);
    for (int i = 0; i < 12; ++i) {
        FReportBoxes[i] = new QCheckBox(ReportSwitches[i].Caption, include);
        // Two columns of six, filled downwards: switch 7 goes to row 1, column 1.
        grid->addWidget(FReportBoxes[i], i % 6, i / 6);
        // The report's switches are no parameters of the analysis: nothing is reported.
        connect(FReportBoxes[i], &QCheckBox::toggled, this, [this, i](bool On) {
            // The loop index i is captured by value, since it selects the table entry long after
            // the loop has ended.
            if (Filling() || !SG) return;
            ShowErrors([&] { (Report()->ReportItems().*ReportSwitches[i].Set)(On); });
        });
    }
    column->addWidget(include);
    auto* formats = new QGroupBox("Number formating", page);
    auto* formatForm = new QFormLayout(formats);
    FTimeFormat = new QLineEdit(formats);
    FAmplitudeFormat = new QLineEdit(formats);
    formatForm->addRow("Time:", FTimeFormat);
    formatForm->addRow("Amplitude:", FAmplitudeFormat);
    column->addWidget(formats);
    FCopy = new QPushButton("Copy to clipboard", page);
    column->addWidget(FCopy, 0, Qt::AlignLeft);
    column->addStretch(1);
    Pages()->addTab(page, "Report");

    connect(FTimeFormat, &QLineEdit::textChanged, this, [this](const QString& Text) {
        if (Filling() || !SG) return;
        ShowErrors([&] { Report()->SetTimeFormat(Text.toStdString()); });
    });
    connect(FAmplitudeFormat, &QLineEdit::textChanged, this, [this](const QString& Text) {
        if (Filling() || !SG) return;
        ShowErrors([&] { Report()->SetAmplitudeFormat(Text.toStdString()); });
    });
    connect(FCopy, &QPushButton::clicked, this, [this] {
        if (!SG) return;
        // The report is generated afresh on each click. Its lines are joined with "\n" between
        // them and none after the last, then replace the clipboard's text.
        ShowErrors([&] {
            TStringList lines;
            Report()->CreateReport(lines);
            QStringList text;
            for (int i = 0; i < lines.Count(); ++i) text << QString::fromStdString(lines.Strings(i));
            QApplication::clipboard()->setText(text.join("\n"));
        });
    });
}

// Narrows SG's general report to the signal report this page needs. It dereferences SG, so callers
// must have a bound analyser. A report of another type raises an exception, which the handlers run
// inside ShowErrors.
TSignalReport* TTimeAnaForm::Report() const {
    auto* report = dynamic_cast<TSignalReport*>(&SG->Report());
    if (!report) throw Exception("The analyser's report is no signal report");
    return report;
}

// Copies the analyser's settings into the controls. Setting a control fires its change signal, so
// this must run while Filling() is true, or the values would be written back to the analyser one
// by one. It needs a bound SG.
void TTimeAnaForm::FillControls() {
    using namespace time_ana_form;
    // Each fill returns to the first tab, "Parameters".
    Pages()->setCurrentIndex(0);
    FTransform->setCurrentIndex(SG->Transform());
    FScaleFactor->SetPosition(SG->ScaleFactor());
    FIntegration->setCurrentIndex(SG->Integration());
    FRotation->SetIntPosition(SG->Rotation());
    FRemoveDC->setChecked(SG->RemoveDC());
    FAutoCorrType->setCurrentIndex(SG->AutoCorrType());
    FCorrTaps1->SetIntPosition(SG->CorrTaps1());
    FCorrTaps2->SetIntPosition(SG->CorrTaps2());
    FWindow->setCurrentIndex(SG->Window());
    // Rounds to the nearest whole number for the integer field, so 60.4 is shown as 60.
    FSidelobeAtt->SetIntPosition(static_cast<int>(std::lround(SG->SidelobeAtt())));
    // Fetched once for the rest of the fill. If Report() throws, the parameter controls above are
    // already filled but the report page is not.
    TSignalReport* report = Report();
    for (int i = 0; i < 12; ++i) FReportBoxes[i]->setChecked((report->ReportItems().*ReportSwitches[i].Get)());
    FTimeFormat->setText(QString::fromStdString(report->TimeFormat()));
    FAmplitudeFormat->setText(QString::fromStdString(report->AmplitudeFormat()));
}

// Gathers the ticked boxes, computes what they need from the output data and rewrites the
// captions. An unticked box gets its plain name back, which removes a value shown earlier.
// Changing a caption does not fire toggled, so the handler is not entered again.
void TTimeAnaForm::ShowStatistics() {
    using namespace time_statistics_view;
    if (!SG) return;
    TTimeStatSet ticked;
    for (int i = 0; i < tsCount; ++i) ticked[i] = FStatBoxes[i]->isChecked();
    const TTimeStatistics stats = ComputeTimeStatistics(SG->Data(), ticked);
    for (int i = 0; i < tsCount; ++i)
        FStatBoxes[i]->setText(
            QString::fromStdString(TimeStatCaption(static_cast<TTimeStatItem>(i), stats, ticked[i])));
}

void TTimeAnaForm::DisplayUpdate() {
    ShowStatistics();
    const time_statistics_view::TTimeSignalLabels labels =
        time_statistics_view::TimeSignalLabels(SG->SamplingFrequency(), SG->Length(), SG->SamplingTime());
    // The order must match FSignalLabels as BuildInfo filled it: frequency, bandwidth, sample
    // count, length.
    const std::string* texts[4] = {&labels.SamplingFrequency, &labels.Bandwidth, &labels.SamplesAnalyzed,
                                   &labels.SignalLength};
    for (int i = 0; i < 4; ++i) FSignalLabels[i]->setText(QString::fromStdString(*texts[i]));
}

// The class description is built on the first call and shared by later ones. It names
// TCustomSignalDialog as the parent class, and the callback passed to Make is empty.
const TClassInfo& TTimeAnaDialog::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TTimeAnaDialog>("TTimeAnaDialog", &TCustomSignalDialog::StaticClassInfo(), [](auto&) {});
    return info;
}

// The factory returns a new form without a parent, so whoever asks for it by name has to take
// charge of its lifetime. Call this before the form or the dialog class is looked up.
void RegisterTimeAnaForm() {
    RegisterEditorForm("TTimeAnaForm", [] { return new TTimeAnaForm; });
    RegisterClass<TTimeAnaDialog>();
}
