/*
 * Builds three pages of controls over the analyser that the context hands out, and carries values
 * both ways between them. Bind points the grid at the analyser's bands; from then on the grid
 * calls ShowBand to show a band and StoreBand to write one. A user's change to a band control runs
 * through ApplyBandEdit, which stores the band, reports the change and shows the row again. Two
 * flags stop loops: FBinding while Bind fills controls, FUpdating while a display refresh rewrites
 * rows but must leave the edits alone. The analyser is fetched anew on each call, and while it is
 * null the handlers do nothing.
 */
#include "visual/editors/band_pages.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>

#include "dsp/components/string_stream_list.h"
#include "dsp/pipeline/signal.h"
#include "dsp/reports/spectrum_report.h"
#include "dsp/spectrum/bands.h"
#include "numeric/math/number_text.h"
#include "dsp/spectrum/normalization.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "platform/float_format.h"
#include "platform/string_list.h"
#include "platform/user_prompts.h"
#include "visual/controls/float_edit.h"
#include "visual/controls/rix_dialog.h"
#include "visual/editors/detail/leave_or_enter.h"
#include "visual/editors/detail/live_text.h"
#include "visual/editors/rix_grid_view.h"

namespace band_pages {

std::string General7(double V) { return FormatFloatGeneral(V, 7, 0); }

// Max is passed on as text, so "1E38" serves as a bound as well as "32000". The edit is made
// without a parent; the layout it is added to gives it one.
TRixFloatEdit* NumberEdit(const char* Max, bool Integer) {
    auto* edit = new TRixFloatEdit(static_cast<QWidget*>(nullptr));
    edit->SetReFormat(Integer ? "0" : "0.######");
    edit->SetMinValue("0");
    edit->SetMaxValue(Max);
    edit->SetIncrement("1");
    edit->SetIntegerIncrement(Integer);
    return edit;
}

// The number in a frequency edit; "NAN" and "INF" texts are numbers too. Any other text
// raises the conversion error.
double EdgeValue(const TRixFloatEdit& Edit) { return StrToDouble(Edit.text().toStdString()); }

// What a band row's number and range show, as bytes: the line and the band's edges bit for
// bit.
QByteArray EdgesKey(int Line, const TBandRecord& Band) {
    // Only the two edges the row prints go into the key, not the transition edges. Comparing bytes
    // instead of numbers lets a NAN edge match itself, so such a row is not formatted again on
    // each refresh.
    const double edges[2] = {Band.StartHz, Band.EndHz};
    QByteArray key(reinterpret_cast<const char*>(&Line), sizeof Line);
    key.append(reinterpret_cast<const char*>(edges), sizeof edges);
    return key;
}

// A statistics box: its name, the value's pattern ("" general with 7 digits) and unit.
struct TStatistic {
    const char* Name;
    const char* Pattern;
    const char* Unit;
};
// The order is shared with the enum below, with the cases of StatisticValue and with FStats: a new
// measure needs the same index in all four.
constexpr TStatistic Statistics[7] = {{"THD", "0.00", " [%]"},  {"NF", "0.00", " [dB]"},   {"SFDR", "0.00", " [dB]"},
                                      {"SNR", "0.00", " [dB]"}, {"RMS", "", ""},           {"SINAD", "0.00", " [dB]"},
                                      {"THDN", "0.00", " [%]"}};
enum { stTHD, stNF, stSFDR, stSNR, stRMS, stSINAD, stTHDN };

// THD and SFDR are taken without the zero padding; the other measures are given the analyser's
// actual padding. The default case serves stTHDN.
double StatisticValue(TSpectrumAnalyzer& A, int Index) {
    const double z = A.ActualZeroPadding();
    switch (Index) {
        case stTHD: return A.THD();
        case stNF: return A.NF(z);
        case stSFDR: return A.SFDR();
        case stSNR: return A.SNR(z);
        case stRMS: return A.RMS(z);
        case stSINAD: return A.SINAD(z);
        default: return A.THDN(z);
    }
}

// The report's switches by caption; the bispectrum editor offers the first six.
struct TReportSwitch {
    const char* Caption;
    // Member pointers let one loop build the boxes and another load them in Bind, with no code for
    // single switches.
    bool (TSpectrumReportSet::*Get)() const;
    void (TSpectrumReportSet::*Set)(bool);
    bool Bispectrum;
};
// The last field decides what the bispectrum editor offers: the first four rows, "Bands RMS" and
// "Date/Time". The caption is also the key by which ReportBox finds a box again, so captions must
// stay unique.
const TReportSwitch ReportSwitches[] = {
    {"Marked peaks", &TSpectrumReportSet::MarkedPeaks, &TSpectrumReportSet::SetMarkedPeaks, true},
    {"All frequency lines", &TSpectrumReportSet::FrequencyLines, &TSpectrumReportSet::SetFrequencyLines, true},
    {"Phase", &TSpectrumReportSet::Phase, &TSpectrumReportSet::SetPhase, true},
    {"General info", &TSpectrumReportSet::GeneralInfo, &TSpectrumReportSet::SetGeneralInfo, true},
    {"THD", &TSpectrumReportSet::THD, &TSpectrumReportSet::SetTHD, false},
    {"NF", &TSpectrumReportSet::NF, &TSpectrumReportSet::SetNF, false},
    {"SFDR", &TSpectrumReportSet::SFDR, &TSpectrumReportSet::SetSFDR, false},
    {"SNR", &TSpectrumReportSet::SNR, &TSpectrumReportSet::SetSNR, false},
    {"RMS", &TSpectrumReportSet::RMS, &TSpectrumReportSet::SetRMS, false},
    {"SINAD", &TSpectrumReportSet::SINAD, &TSpectrumReportSet::SetSINAD, false},
    {"Bands RMS", &TSpectrumReportSet::BandsRMS, &TSpectrumReportSet::SetBandsRMS, true},
    {"Date/Time", &TSpectrumReportSet::DateTime, &TSpectrumReportSet::SetDateTime, true},
    {"THDN", &TSpectrumReportSet::THDN, &TSpectrumReportSet::SetTHDN, false},
};

}  // namespace band_pages

// Context is kept by reference and must outlive the handlers connected here. The build steps set
// initial values before connecting the signals, so those values are not taken for user edits.
TBandPages::TBandPages(TBandPagesKind Kind, TBandPagesContext& Context) : FKind(Kind), FContext(Context) {
    BuildBands();
    BuildInfo();
    BuildReport();
}

// The pages belong to the form's page area once placed; those never placed go here.
TBandPages::~TBandPages() {
    // The grid outlives these pages by a moment as its form goes: it calls nothing here.
    FGrid->OnRixUpdateEdits = nullptr;
    FGrid->OnRixLineDefinition = nullptr;
    // A page with a parent is left to that parent, and a QPointer reads null once its page has
    // been deleted, so only pages that were never placed are deleted here.
    for (QWidget* page : {FBandsPage.data(), FInfoPage.data(), FReportPage.data()})
        if (page && !page->parent()) delete page;
}

// ----- Bands

void TBandPages::BuildBands() {
    using namespace band_pages;
    FBandsPage = new QWidget;
    auto* column = new QVBoxLayout(FBandsPage);
    FGrid = new TRixGridView;
    FGrid->setHeaderLabels({"   Nr.", "Range", "RMS"});
    column->addWidget(FGrid, 1);
    FTemplateList = new QComboBox;
    FGrid->SetComboBox(FTemplateList);
    auto* templates = new QHBoxLayout;
    FNew = new QPushButton("&New..");
    FDeleteTemplate = new QPushButton("&Delete");
    FSaveAs = new QPushButton("&Save As..");
    templates->addWidget(FTemplateList, 1);
    for (QPushButton* b : {FNew, FDeleteTemplate, FSaveAs}) templates->addWidget(b);
    column->addLayout(templates);
    auto* lines = new QHBoxLayout;
    FAddBand = new QPushButton("&Add band");
    FDeleteBand = new QPushButton("D&elete");
    lines->addWidget(FAddBand);
    lines->addWidget(FDeleteBand);
    lines->addStretch(1);
    column->addLayout(lines);

    // All band edits sit in one widget, so that ShowBand and DisableBandControls can switch them
    // together.
    FBandControls = new QWidget;
    auto* grid = new QGridLayout(FBandControls);
    FStart = NumberEdit("1E38", false);
    FEnd = NumberEdit("1E38", false);
    FStartTrans = NumberEdit("1E38", false);
    FEndTrans = NumberEdit("1E38", false);
    int row = 0;
    // The row advances only with the unit label, the last cell of each line. The four edges take
    // rows 0 to 3, the reference row 4, the peak number row 5 and the check box row 6.
    for (auto [caption, edit] : {std::pair{"Start:", FStart}, std::pair{"End:", FEnd},
                                 std::pair{"Start transition:", FStartTrans}, std::pair{"End transition:", FEndTrans}}) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel("[Hz]"), row++, 2);
    }
    FReference = new QComboBox;
    // The order must follow TBandReference: ShowBand and StoreBand cast between the list index and
    // that enum.
    FReference->addItems({"Sampling freq.", "Nyquist freq.", "Order freq.", "N'th peak"});
    grid->addWidget(new QLabel("Reference:"), row, 0);
    grid->addWidget(FReference, row++, 1);
    FPeakNumber = NumberEdit("32000", true);
    grid->addWidget(new QLabel("Peak number:"), row, 0);
    grid->addWidget(FPeakNumber, row++, 1);
    FAdjust = new QCheckBox("Adjust for spectrum type");
    FAdjust->setChecked(true);
    grid->addWidget(FAdjust, row, 0, 1, 3);
    column->addWidget(FBandControls);

    FGrid->OnRixUpdateEdits = [this](TRixGridView*, int Line, QTreeWidgetItem* Item) { ShowBand(Line, Item); };
    // With edNone a store that the grid asks for leaves the edges alone and writes just the
    // reference, the adjustment, the row's check and the peak number.
    FGrid->OnRixLineDefinition = [this](TRixGridView*, int Line, QTreeWidgetItem* Item) {
        StoreBand(Line, Item, edNone);
    };
    // Makes a click handler for a grid operation that changes the template or its lines. The
    // change is reported only when ShowErrors answers true for the operation.
    const auto structural = [this](void (TRixGridView::*Operation)()) {
        return [this, Operation] {
            if (!FContext.BandsAnalyzer()) return;
            if (ShowErrors([&] { (FGrid->*Operation)(); })) FContext.ReportBandChange();
        };
    };
    connect(FNew, &QPushButton::clicked, this, structural(&TRixGridView::RixNewTemplate));
    connect(FDeleteTemplate, &QPushButton::clicked, this, structural(&TRixGridView::RixDeleteTemplate));
    connect(FSaveAs, &QPushButton::clicked, this, structural(&TRixGridView::RixSaveAsTemplate));
    connect(FDeleteBand, &QPushButton::clicked, this, structural(&TRixGridView::RixDeleteLine));
    connect(FAddBand, &QPushButton::clicked, this, [this] {
        if (FContext.BandsAnalyzer() && ShowErrors([this] { AddBand(); })) FContext.ReportBandChange();
    });
    // The RMS format alters only how rows are printed, so no band change is reported.
    connect(FGrid, &QTreeWidget::itemDoubleClicked, this, [this] { ShowErrors([this] { ChangeRMSFormat(); }); });
    // Each edge passes its own name, which tells StoreBand which text to read and which edge the
    // others must give way to. The peak number needs none, since every store writes it.
    ConnectEdge(FStartTrans, edStartTrans);
    ConnectEdge(FStart, edStart);
    ConnectEdge(FEnd, edEnd);
    ConnectEdge(FEndTrans, edEndTrans);
    ConnectEdge(FPeakNumber, edNone);
    // The reference and "Adjust for spectrum type" as the edits: at once with Live ticked,
    // otherwise once the user is done with them.
    for (QWidget* control : {static_cast<QWidget*>(FReference), static_cast<QWidget*>(FAdjust)})
        leave_or_enter::OnLeaveOrEnter(control, [this] {
            // This test is the reverse of the one in the two connections below, so a change is
            // applied either at once or on leaving the control, not by both paths.
            if (!FContext.LiveOn()) ApplyBandEdit(edNone);
        });
    connect(FReference, &QComboBox::currentIndexChanged, this, [this] {
        if (FContext.LiveOn()) ApplyBandEdit(edNone);
    });
    connect(FAdjust, &QCheckBox::toggled, this, [this] {
        if (FContext.LiveOn()) ApplyBandEdit(edNone);
    });
}

// textChanged comes with every keystroke and serves Live; editingFinished comes on Enter or loss
// of focus and serves the other mode. Both are connected for good and test Live when they fire, so
// ticking it needs no reconnection.
void TBandPages::ConnectEdge(TRixFloatEdit* Edit, TEdge Edge) {
    connect(Edit, &QLineEdit::textChanged, this, [this, Edge] {
        if (FContext.LiveOn()) ApplyBandEdit(Edge);
    });
    connect(Edit, &QLineEdit::editingFinished, this, [this, Edge] {
        if (!FContext.LiveOn()) ApplyBandEdit(Edge);
    });
}

void TBandPages::DisableBandControls() { FBandControls->setEnabled(false); }

void TBandPages::ShowBand(int Line, QTreeWidgetItem* Item) {
    TSpectrumAnalyzer* sg = FContext.BandsAnalyzer();
    // Line indexes the bands of the current template, so a row without a band behind it is
    // ignored.
    if (!sg || Line < 0 || Line >= sg->Bands().Template().Count()) return;
    const TBandRecord& band = sg->Bands().Items(Line);
    // During a display refresh the edits are skipped, so that what the user is typing is not
    // overwritten.
    if (!FUpdating) {
        FBandControls->setEnabled(true);
        bool saved = false;
        // Filling the edits fires their change signals. Updates are suspended meanwhile, because a
        // store in the middle of the loading would write the previous band's reference and peak
        // number into this one. The earlier state is put back afterwards.
        FGrid->RixDisableUpdate(saved);
        FStartTrans->SetPosition(band.StartTransHz);
        FStart->SetPosition(band.StartHz);
        FEnd->SetPosition(band.EndHz);
        FEndTrans->SetPosition(band.EndTransHz);
        FReference->setCurrentIndex(static_cast<int>(band.BandReference));
        FPeakNumber->SetIntPosition(band.PeakNumber);
        FAdjust->setChecked(band.SpcTypeAdjust);
        FGrid->RixRestoreUpdate(saved);
    }
    // A live refresh writes only what changed: the range is formatted again only when the
    // row's number or the band's edges changed (the row keeps them beside its texts), and
    // a row that shows the band already is left as it is.
    if (!Item) return;
    const QByteArray edges = band_pages::EdgesKey(Line, band);
    const bool edgesShown = Item->data(0, Qt::UserRole).toByteArray() == edges;
    // The RMS is compared as printed text: with "0.000" a change from 0.1231 to 0.1234 stays
    // "0.123" and the row is not touched.
    const QString rms = QString::fromStdString(FormatFloat(FormatFloatRMS, band.RMSValue));
    if (edgesShown && Item->text(2) == rms && (Item->checkState(0) == Qt::Checked) == band.Checked) return;
    FGrid->RixLineHeader(Item, band.Checked,
                         {edgesShown ? Item->text(1).toStdString()
                                     : FormatFloatGeneral(band.StartHz, 15, 0) + "<->" + FormatFloatGeneral(band.EndHz, 15, 0),
                          rms.toStdString()});
    // The key goes in together with the texts it describes; the next refresh trusts it to reuse
    // the range text.
    Item->setData(0, Qt::UserRole, edges);
}

// Reads the text of one edge only, the one named by From; the other three are moved from the
// band's own values. A typed NAN stays in its edge: comparisons with it are false, so std::max and
// std::min return their first argument, the band's old value.
void TBandPages::StoreBand(int Line, QTreeWidgetItem* Item, TEdge From) {
    TSpectrumAnalyzer* sg = FContext.BandsAnalyzer();
    if (!sg || Line < 0 || Line >= sg->Bands().Template().Count()) return;
    TBandRecord& band = sg->Bands().Items(Line);
    // The edge typed first: a text that is no number raises before anything of the band
    // changes.
    switch (From) {
        // The push runs upwards, each edge against the one just settled. With 10, 20, 30, 40 and
        // 35 typed, the start and the end become 35 and the end transition stays 40.
        case edStartTrans: {
            const double v = band_pages::EdgeValue(*FStartTrans);
            band.StartTransHz = v;
            band.StartHz = std::max(band.StartHz, v);
            band.EndHz = std::max(band.EndHz, band.StartHz);
            band.EndTransHz = std::max(band.EndTransHz, band.EndHz);
            break;
        }
        // The start can push both ways. From 10, 20, 30, 40, typing 5 pulls the start transition
        // down to 5, while typing 50 lifts the end and the end transition to 50.
        case edStart: {
            const double v = band_pages::EdgeValue(*FStart);
            band.StartHz = v;
            band.StartTransHz = std::min(band.StartTransHz, v);
            band.EndHz = std::max(band.EndHz, v);
            band.EndTransHz = std::max(band.EndTransHz, band.EndHz);
            break;
        }
        // From 10, 20, 30, 40, typing 15 pulls the start down to 15 and leaves the start
        // transition at 10; typing 50 lifts the end transition to 50.
        case edEnd: {
            const double v = band_pages::EdgeValue(*FEnd);
            band.EndHz = v;
            band.StartHz = std::min(band.StartHz, v);
            band.StartTransHz = std::min(band.StartTransHz, band.StartHz);
            band.EndTransHz = std::max(band.EndTransHz, v);
            break;
        }
        // The push runs downwards, so the end must be settled before the start and the start
        // before its transition. From 10, 20, 30, 40, typing 25 gives 10, 20, 25, 25.
        case edEndTrans: {
            const double v = band_pages::EdgeValue(*FEndTrans);
            band.EndTransHz = v;
            band.EndHz = std::min(band.EndHz, v);
            band.StartHz = std::min(band.StartHz, band.EndHz);
            band.StartTransHz = std::min(band.StartTransHz, band.StartHz);
            break;
        }
        case edNone: break;
    }
    // Then the fields every store writes; a peak number that is no number raises the
    // conversion error, one beyond the integers stores the indefinite integer.
    if (FReference->currentIndex() >= 0) band.BandReference = static_cast<TBandReference>(FReference->currentIndex());
    band.SpcTypeAdjust = FAdjust->isChecked();
    // Without a row the band keeps its check.
    if (Item) band.Checked = Item->checkState(0) == Qt::Checked;
    band.PeakNumber = FPeakNumber->IntPosition();
}

void TBandPages::ApplyBandEdit(TEdge From) {
    // Nothing is stored while Bind fills the controls, while no analyser is bound or while the
    // grid's updates are suspended.
    if (FBinding || !FContext.BandsAnalyzer() || !FGrid->AutoUpdate) return;
    const int line = FGrid->SelectedIndex();
    if (line < 0) return;
    QTreeWidgetItem* item = FGrid->topLevelItem(line);
    ShowErrors([&] {
        // The order matters: the band is stored first, then reported, and shown last, so that the
        // row and the edits pick up the moved edges and whatever the report changed in the band. A
        // text that fails to convert skips the report and the redisplay.
        StoreBand(line, item, From);
        FContext.ReportBandChange();
        ShowBand(line, item);
    });
}

void TBandPages::AddBand() {
    TSpectrumAnalyzer* sg = FContext.BandsAnalyzer();
    // The exception is shown by the ShowErrors around the call, and no change is reported then.
    if (FTemplateList->count() == 0) throw Exception("Define template name first.");
    // The band goes into the template before the grid gets its line, since ShowBand ignores a line
    // beyond the template's count.
    sg->Bands().Template().Add(TBandRecord());
    FGrid->RixAddNewLine();
}

void TBandPages::ChangeRMSFormat() {
    // The prompt starts from the current pattern and works on a copy, so cancelling leaves the
    // format as it was.
    std::string pattern = FormatFloatRMS;
    if (!UserPrompts().InputQuery("Change RMS number format", "New float format:", pattern)) return;
    FormatFloatRMS = pattern;
    // Marks the redraw as a refresh, so ShowBand rewrites the rows without reloading the edits.
    FUpdating = true;
    FGrid->UpdateDisplay();
    FUpdating = false;
}

// ----- Info

void TBandPages::BuildInfo() {
    FInfoPage = new QWidget;
    auto* column = new QVBoxLayout(FInfoPage);
    auto* general = new QGroupBox("General");
    auto* lines = new QVBoxLayout(general);
    const char* initial[8] = {"Sampling frequency: 0 [Hz]", "Nyquist frequency: 0 [Hz]", "Samples analyzed: 0",
                              "Signal length: 0 [s]",       "Frequency resolution: 0 [Hz]", "Frequency bins: 0",
                              "Frequency bin spacing: 0 [Hz]", "Averages made: 0"};
    for (int i = 0; i < 8; ++i) lines->addWidget(FInfo[i] = new QLabel(initial[i]));
    column->addWidget(general);
    // The bispectrum editor gets neither boxes nor message line: FStats and FMessage stay null
    // there, and Display makes the same test before using them.
    if (FKind != bpBiSpectrum) {
        auto* stats = new QGroupBox("Statistics");
        auto* boxes = new QVBoxLayout(stats);
        for (int i = 0; i < 7; ++i) {
            FStats[i] = new QCheckBox(band_pages::Statistics[i].Name);
            boxes->addWidget(FStats[i]);
            // A value is computed only for a ticked box, so a click has to rerun the display to
            // add or remove it.
            connect(FStats[i], &QCheckBox::clicked, this, [this] { FContext.RefreshDisplay(); });
        }
        column->addWidget(stats);
        FMessage = new QLabel;
        column->addWidget(FMessage);
    }
    column->addStretch(1);
}

void TBandPages::Display(bool Updating) {
    using namespace band_pages;
    TSpectrumAnalyzer* sg = FContext.BandsAnalyzer();
    if (!sg) return;
    using live_text::SetLiveText;
    const double fs = sg->Peaks().NormalizedFreq().DefaultFS();
    SetLiveText(FInfo[0], QString::fromStdString("Sampling frequency: " + General7(fs) + " [Hz]"));
    SetLiveText(FInfo[1], QString::fromStdString("Bandwidth: " + General7(fs / 2) + " [Hz]"));
    // Without an input signal these three lines keep their last text.
    if (TSignal* in = sg->Input()) {
        SetLiveText(FInfo[2], QString("Samples analyzed: %1").arg(in->Length()));
        SetLiveText(FInfo[3], QString::fromStdString("Signal length: " + General7(in->SamplingTime()) + " [s]"));
        SetLiveText(FInfo[4], QString::fromStdString("Frequency resolution: " + General7(in->HzRes()) + " [Hz]"));
    }
    SetLiveText(FInfo[5], QString("Frequency bins: %1").arg(sg->Length()));
    SetLiveText(FInfo[6], QString::fromStdString("Frequency bin spacing: " +
                                                 General7(sg->Peaks().NormalizedFreq().DefaultHzRes()) + " [Hz]"));
    SetLiveText(FInfo[7], QString("Averages made: %1").arg(sg->Stats().Averaged()));

    if (FKind != bpBiSpectrum) {
        for (int i = 0; i < 7; ++i) {
            const TStatistic& s = Statistics[i];
            std::string caption = s.Name;
            // Measures that are not ticked are not computed; their caption falls back to the bare
            // name.
            if (FStats[i]->isChecked()) {
                const double v = StatisticValue(*sg, i);
                // A THD of 1.234 reads "THD = 1.23 [%]". RMS has an empty pattern and no unit, so
                // it takes the general form with 7 digits.
                caption += " = " + (*s.Pattern ? FormatFloat(s.Pattern, v) : General7(v)) + s.Unit;
            }
            SetLiveText(FStats[i], QString::fromStdString(caption));
        }
        std::string message;
        bool peakMeasures = false;
        // RMS is left out, as the hints on marked peaks and the linear scale do not concern it.
        for (int i : {stTHD, stSNR, stSINAD, stTHDN, stSFDR, stNF}) peakMeasures = peakMeasures || FStats[i]->isChecked();
        if (peakMeasures) {
            const int marks = sg->Marks().Count();
            // There is one message line, and a later test overrides an earlier one: first the
            // count of marked peaks, then the logarithmic scale, last the spectrum type for a
            // ticked RMS. An empty text clears the line.
            message = marks == 0 ? "No peaks have been marked!"
                      : marks == 1 ? "THD and SFDR require at least two marked peaks!"
                                   : "";
            if (sg->Logarithmic()) message = "Spectrum scale is not linear!";
        }
        if (FStats[stRMS]->isChecked() && sg->SpectrumType() != spAmplt)
            message = "RMS: spectrum type is not peak amplitude!";
        FMessage->setText(QString::fromStdString(message));
    }
    if (Updating) {
        // The flag covers just this redraw, so the rows follow the new values while the band edits
        // stay untouched.
        FUpdating = true;
        FGrid->UpdateDisplay();
        FUpdating = false;
    }
}

// ----- Report

void TBandPages::BuildReport() {
    FReportPage = new QWidget;
    auto* column = new QVBoxLayout(FReportPage);
    auto* sections = new QGroupBox("Report");
    auto* boxes = new QGridLayout(sections);
    int n = 0;
    for (const band_pages::TReportSwitch& s : band_pages::ReportSwitches) {
        if (FKind == bpBiSpectrum && !s.Bispectrum) continue;
        auto* box = new QCheckBox(s.Caption);
        // Boxes fill columns of seven, and n counts only those offered. All 13 give columns of 7
        // and 6; the tenth (n = 9) lands in row 2, column 1. The bispectrum's six fit in one
        // column.
        boxes->addWidget(box, n % 7, n / 7);
        ++n;
        FReportBoxes.emplace_back(s.Caption, box);
        const auto set = s.Set;
        // Report switches change no analysis: no change is reported.
        connect(box, &QCheckBox::clicked, this, [this, set](bool On) {
            ShowErrors([&] {
                if (TSpectrumReport* r = Report()) (r->ReportItems().*set)(On);
            });
        });
    }
    column->addWidget(sections);
    auto* formats = new QGroupBox("Number formating");
    auto* fields = new QGridLayout(formats);
    FFrequencyFormat = new QLineEdit;
    FAmplitudeFormat = new QLineEdit;
    FPhaseFormat = new QLineEdit;
    int row = 0;
    // Each field carries the setter it feeds, so one handler body serves all three formats.
    for (auto [caption, edit, set] :
         {std::tuple{"Frequency:", FFrequencyFormat, &TSpectrumReport::SetFrequencyFormat},
          std::tuple{"Amplitude:", FAmplitudeFormat, &TSpectrumReport::SetAmplitudeFormat},
          std::tuple{"Phase:", FPhaseFormat, &TSpectrumReport::SetPhaseFormat}}) {
        fields->addWidget(new QLabel(caption), row, 0);
        fields->addWidget(edit, row++, 1);
        // textChanged also fires for setText, hence the FBinding test: without it, Bind would
        // write each format back as it loads it. The init-capture is needed because lambdas cannot
        // capture a structured binding by name before C++20.
        connect(edit, &QLineEdit::textChanged, this, [this, set = set](const QString& Text) {
            if (FBinding) return;
            ShowErrors([&] {
                if (TSpectrumReport* r = Report()) (r->*set)(Text.toStdString());
            });
        });
    }
    column->addWidget(formats);
    FCopy = new QPushButton("Copy to clipboard");
    column->addWidget(FCopy);
    column->addStretch(1);
    connect(FCopy, &QPushButton::clicked, this, [this] { ShowErrors([this] { CopyReport(); }); });
}

// Null when unbound or when the analyser's report is of another class; callers take that as
// nothing to do.
TSpectrumReport* TBandPages::Report() const {
    TSpectrumAnalyzer* sg = FContext.BandsAnalyzer();
    return sg ? dynamic_cast<TSpectrumReport*>(&sg->Report()) : nullptr;
}

// Null for a caption this editor does not offer, such as "THD" in the bispectrum editor; Bind
// relies on that to skip it.
QCheckBox* TBandPages::ReportBox(const std::string& Caption) const {
    for (const auto& [caption, box] : FReportBoxes)
        if (caption == Caption) return box;
    return nullptr;
}

void TBandPages::CopyReport() {
    TSpectrumReport* r = Report();
    if (!r) return;
    TStringList lines;
    r->CreateReport(lines);
    QStringList text;
    for (int i = 0; i < lines.Count(); ++i) text << QString::fromStdString(lines.Strings(i));
    // Lines are joined by a newline, with none after the last.
    QApplication::clipboard()->setText(text.join('\n'));
}

// ----- binding and loading

void TBandPages::Bind() {
    TSpectrumAnalyzer* sg = FContext.BandsAnalyzer();
    if (!sg) return;
    FBinding = true;
    // The destructor clears FBinding on every way out, an exception included; a flag left set
    // would block all later band and format edits.
    struct TEnd {
        bool& Flag;
        ~TEnd() { Flag = false; }
    } end{FBinding};
    // Holds back band edits while the list and the rows are being replaced; it is switched on
    // again once the rows match the analyser.
    FGrid->AutoUpdate = false;
    TStringStreamList& names = sg->Bands().Templates();
    FTemplateList->clear();
    for (int i = 0; i < names.Count(); ++i) FTemplateList->addItem(QString::fromStdString(names.Strings(i)));
    // An index at or past the end selects nothing: with two names, index 1 selects the second and
    // index 2 gives -1.
    FTemplateList->setCurrentIndex(sg->Bands().TemplateIndex() < names.Count() ? sg->Bands().TemplateIndex() : -1);
    // The template list is filled and its entry chosen before the grid is pointed at the bands.
    // The old rows are cleared, and the combo change is then run explicitly, so it works with the
    // new bands and selection.
    FGrid->ST = &sg->Bands();
    FGrid->clear();
    FGrid->DoComboChange();
    FGrid->AutoUpdate = true;
    if (TSpectrumReport* r = Report()) {
        // Goes through the whole table; rows without a box in this editor are passed over.
        for (const band_pages::TReportSwitch& s : band_pages::ReportSwitches)
            if (QCheckBox* box = ReportBox(s.Caption)) box->setChecked((r->ReportItems().*s.Get)());
        FFrequencyFormat->setText(QString::fromStdString(r->FrequencyFormat()));
        FAmplitudeFormat->setText(QString::fromStdString(r->AmplitudeFormat()));
        FPhaseFormat->setText(QString::fromStdString(r->PhaseFormat()));
    }
}

// Refreshes no control itself: the pages show the loaded settings after the next Bind.
bool TBandPages::LoadSettings() {
    TSpectrumAnalyzer* sg = FContext.BandsAnalyzer();
    if (!sg) return false;
    sg->Bands().Consolidate();
    // A copy taken before loading, since the load works on the same analyser and its template
    // list.
    TStringStreamList earlier;
    earlier.Assign(sg->Bands().Templates());
    if (!LoadComponentTemplate(*sg)) return false;
    // Asked only if there were templates before the load. On a no the loaded ones stand alone, and
    // the answer is still true because a file was loaded.
    if (earlier.Count() > 0 && UserPrompts().AskYesNo("Append existing bands templates?")) {
        // The loaded templates come first and the earlier ones follow. They are put together in a
        // separate list, so the analyser gets the finished result in one step.
        TStringStreamList merged;
        merged.Assign(sg->Bands().Templates());
        merged.AppendFromList(earlier);
        sg->Bands().SetTemplates(&merged);
    }
    return true;
}
