/*
 * Leads the user through the pages of a processing job and leaves the choices in FSettings.
 * Execute picks the pages from the job table, fills the controls from the settings, runs the
 * dialog and, when it was confirmed, writes the remaining text fields back. NextClicked and
 * PreviousClicked move through FPageList, while VerifyPage raises an error to hold the user on a
 * page. Batch mode works on a list of files, IDE mode on the selected slots, and the mode decides
 * which pages open and close the sequence. The dialog can be executed again, so Execute first
 * undoes what an earlier job changed.
 */
#include "apps/brevant/file_process_options_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "apps/brevant/app_state.h"
#include "apps/brevant/correlation_kernel.h"
#include "apps/brevant/detail/file_process_pages.h"
#include "apps/brevant/output_format_choice.h"
#include "dsp/filters/signal_filter.h"
#include "dsp/multirate/rate_converter.h"
#include "dsp/processing_lists/processing_lists.h"
#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "platform/float_int.h"
#include "platform/user_prompts.h"
#include "signalio/reader/signal_read.h"
#include "visual/editors/signal_dialogs.h"
#include "visual/slots/slot_list.h"

namespace {

// A job's caption, the suffix (or whole output name) it proposes and its own pages; the
// cut and correlation jobs show other pages in IDE mode.
struct TJobPages {
    const char* Title;
    // Reaches the suffix box through SetDestinationFile and SettingsToControls, where the user can
    // change it.
    const char* Suffix;
    // Page captions in the order of the visit. They are object names looked up by Page, so the
    // spelling must match the built pages exactly.
    std::vector<const char*> Batch;
    // Empty means that the Batch list serves in IDE mode too.
    std::vector<const char*> IDE;
};

// The job's number is the row index, so the rows must keep the order of TProcessingJob. The table
// is static, which keeps the returned reference valid.
const TJobPages& JobPages(TProcessingJob Job) {
    static const std::vector<TJobPages> jobs = {
        {"Demodulator options", "_DEM", {"Expression", "Demodulator", "Quality"}, {}},
        {"Rate converter options", "_RC", {"Expression", "Rate conversion", "Quality"}, {}},
        {"Demultiplex options", "_DX", {"Expression"}, {}},
        {"Multiplex options", "aFileName", {"Expression"}, {}},
        {"Envelope detector options", "_ED", {"Expression", "Envelope detector", "Quality"}, {}},
        {"File converter options", "_CNV", {"Expression"}, {}},
        {"Digital filter options", "_DF", {"Expression", "Digital filter"}, {}},
        {"Signal modulator options", "_MOD", {"Expression", "ModulatorTab", "Quality"}, {}},
        {"Signal expression options", "_EXPR", {"Expression"}, {}},
        {"Bandpass filter options", "_BP", {"Demodulator", "Quality", "Expression"}, {}},
        {"Frequency spectrum flip", "_BF", {"Expression"}, {}},
        {"Signal generator options", "aFileName", {"Signal Generator"}, {}},
        {"Signal cut options", "_SC", {"Signal cut", "Expression"}, {"Expression"}},
        // The scaling job applies the scale factor or expression of the "Expression" page.
        {"Signal scaling options", "_SCL", {"Expression"}, {}},
        {"Cross correlation options", "_CORR", {"Expression", "Signal cut", "Cross-correlation"}, {"Cross-correlation"}},
        {"Signal integration/differentiation", "_ID", {"IntDiffTab"}, {}},
        {"Signal normalization", "_NL", {"NormalizeTab"}, {}}};
    if (Job < 0 || Job >= static_cast<int>(jobs.size())) RaiseKorvaneError("Unknown processing job!");
    return jobs[static_cast<size_t>(Job)];
}

// Limits instead of wrapping: 3000000000 becomes 2147483647.
int ToInt(int64_t Value) {
    return static_cast<int>(std::clamp<int64_t>(Value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A band of a template: Gain 0 is a stop band, AttRipple its attenuation, else the ripple (dB).
void AddBand(TSignalFilter& Filter, double Start, double End, double Gain) {
    // Fills the list's current template, so AddTemplate has to come before the bands that belong
    // to it.
    TBandFilterRecord band;
    band.BandStart = Start;
    band.BandEnd = End;
    band.Gain = Gain;
    band.AttRipple = Gain == 0 ? 60 : 0.1;
    Filter.Filters().Template().Add(band);
}

}  // namespace

void CheckRateConversionFactor(double Factor) {
    // The converter takes 0 and NaN as "no factor" (1); the job would run with a factor
    // the user never chose, so they are refused here with the converter's own messages.
    if (std::isnan(Factor)) RaiseKorvaneError("Rate conversion factor exceeds 2^20 !");
    // NaN needed its own test above, because it compares unequal to 0 as to everything else.
    if (Factor == 0) RaiseKorvaneError("Rate conversion factor exceeds 2^-20 !");
    // The remaining values are put to a throwaway converter, so its limits need not be repeated
    // here.
    TSignalRateConverter probe(nullptr);
    probe.SetFactor(Factor);
}

// Sets up a 75-tap FIR filter and four templates to start from. The bands are written for the
// normalized frequency set here; changing that value means changing the edges as well.
void TFileProcessOptionsForm::SetFilterDefaults(TSignalFilter& F) {
    F.SetResponse(rstFIR);
    F.SetFirMethod(fimParksMcClellan);
    F.SetAutoFilterOrder(false);
    F.SetFirLength(75);
    F.SetBeta(4);
    // A sampling frequency of 2 puts half of it at 1, where the last band of each template ends.
    // At 48 kHz the edge 0.2 would stand for 4800 Hz.
    F.SetNormalizedFrequency(2);
    F.SetUseNormalizedFrequency(true);
    // Edges at a sampling frequency of 2: transitions of 0.1 around 0.25 and 0.55.
    TFilterList& t = F.Filters();
    // Emptied first, so a second call does not double the templates.
    t.Clear();
    t.AddTemplate("Lowpass");
    AddBand(F, 0, 0.2, 1);
    AddBand(F, 0.3, 1, 0);
    t.AddTemplate("Highpass");
    AddBand(F, 0, 0.2, 0);
    AddBand(F, 0.3, 1, 1);
    t.AddTemplate("Bandstop");
    AddBand(F, 0, 0.2, 1);
    AddBand(F, 0.3, 0.5, 0);
    AddBand(F, 0.6, 1, 1);
    t.AddTemplate("Bandpass");
    AddBand(F, 0, 0.2, 0);
    AddBand(F, 0.3, 0.5, 1);
    AddBand(F, 0.6, 1, 0);
    t.Consolidate();
}

// Sets up the filter and generator objects before the pages, and the stack before BuildPages,
// since Page searches for its pages inside that stack.
TFileProcessOptionsForm::TFileProcessOptionsForm(TLedrovaAppState& State, QWidget* Parent)
    : QDialog(Parent),
      FState(State),
      FSettings(State.FileProcessing()),
      FSignalFilter(std::make_unique<TSignalFilter>(nullptr)),
      FSignalGenerators(std::make_unique<TSignalGeneratorList>(nullptr)),
      FFilterDialog(std::make_unique<TSignalFilterDialog>(nullptr)),
      FGeneratorDialog(std::make_unique<TSignalGeneratorDialog>(nullptr)),
      P(std::make_unique<TPages>()) {
    setModal(true);
    SetFilterDefaults(*FSignalFilter);
    FSignalGenerators->SetCount(1);

    auto* layout = new QVBoxLayout(this);
    P->Stack = new QStackedWidget(this);
    layout->addWidget(P->Stack);
    BuildPages();

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel("Thread count:", this));
    P->ThreadCount = new QSpinBox(this);
    P->ThreadCount->setObjectName("ThreadCountEdit");
    P->ThreadCount->setRange(1, 32);
    P->ThreadCount->setValue(2);
    P->ThreadCount->setToolTip("Please specify CPU thread count to use (1 .. 32).");
    bar->addWidget(P->ThreadCount);
    bar->addStretch();
    P->Previous = new QPushButton("<<", this);
    P->Previous->setObjectName("PreviousButton");
    P->Next = new QPushButton(" >> ", this);
    P->Next->setObjectName("NextButton");
    P->Next->setDefault(true);
    bar->addWidget(P->Previous);
    bar->addWidget(P->Next);
    layout->addLayout(bar);
    connect(P->Previous, &QPushButton::clicked, this, [this] { PreviousClicked(); });
    connect(P->Next, &QPushButton::clicked, this, [this] { NextClicked(); });
    // Lets the page list run the check. The last page has no following one, so NextClicked calls
    // VerifyPage for it directly.
    FPageList.SetOnVerify([this](QWidget* Page) { VerifyPage(Page); });
    resize(560, 420);
}

TFileProcessOptionsForm::~TFileProcessOptionsForm() {
    // The dialogs forget their sources before the sources go.
    FFilterDialog->SetSource(nullptr);
    FGeneratorDialog->SetSourceList(nullptr);
}

int TFileProcessOptionsForm::FileCount() const { return P->FileList->count(); }

// Index must lie between 0 and FileCount() - 1; outside that range the list gives a null item,
// which is dereferenced here. The same holds for FileTag.
std::string TFileProcessOptionsForm::FileName(int Index) const { return P->FileList->item(Index)->text().toStdString(); }

// In IDE mode this is the slot number Execute stored with the item. An item without a stored
// number gives 0.
int TFileProcessOptionsForm::FileTag(int Index) const { return P->FileList->item(Index)->data(Qt::UserRole).toInt(); }

int TFileProcessOptionsForm::ThreadCount() const { return P->ThreadCount->value(); }

// With true the generators already in the list are kept and SetJobPages hides the button for them;
// false goes back to a single generator.
void TFileProcessOptionsForm::SetPredefinedSignalGenerator(bool Value) {
    FPredefinedSignalGenerator = Value;
    if (!Value) FSignalGenerators->SetCount(1);
}

// Gives null when no page has that object name.
QWidget* TFileProcessOptionsForm::Page(const char* Caption) const { return P->Stack->findChild<QWidget*>(Caption); }

std::vector<std::string> TFileProcessOptionsForm::PageCaptions() const {
    std::vector<std::string> captions;
    for (int i = 0; i < FPageList.Count(); ++i) captions.push_back(FPageList.Items(i)->objectName().toStdString());
    return captions;
}

// Needs a filled page list, so it is meant for the time after Execute has chosen the pages.
std::string TFileProcessOptionsForm::CurrentPageCaption() const { return FPageList.Current()->objectName().toStdString(); }

// Builds the page list from front to back: source, the job's own pages, then the closing ones.
// Returns true when the user confirmed the last page.
bool TFileProcessOptionsForm::Execute(TProcessingJob Job) {
    // Looked up first, so an unknown job raises before settings or pages have been touched.
    const TJobPages& job = JobPages(Job);
    FJob = Job;
    const bool ide = FSettings.ProcessMode() == fpIDE;
    FPageList.Clear();
    if (!ide) {
        // A generator makes its signal from nothing and so has no source to choose.
        if (Job != pmSignalGenerator) FPageList.Add(Page("Source"));
        FSettings.ResetFileSettings();
    } else {
        // Rebuilt from the slots on each IDE run; batch mode leaves the list as it stands.
        P->FileList->clear();
        TSlotList& slotList = FState.Slots();
        if (FState.SlotSelects().Count() > 0) {
            // The first selection alone supplies the files, even when there are more.
            const TIntegerList& selected = FState.SlotSelects().Selections(0)->SlotList();
            for (int i = 0; i < selected.Count(); ++i) {
                const int slot = selected.Items(i);
                // The selection holds bare numbers, so one that no longer fits the slot list is
                // passed over.
                if (slot < 0 || slot >= slotList.Count()) continue;
                auto* item = new QListWidgetItem(QString::fromStdString(slotList.Items(slot)->FileName()));
                item->setData(Qt::UserRole, slot);
                P->FileList->addItem(item);
            }
        }
        // The reset comes before the selection and the folder are stored, otherwise it could wipe
        // them out.
        FSettings.ResetFileSettingsToHQ();
        if (const TSlotItem* current = slotList.CurrentSlot()) {
            FSettings.SetSelectionStart(ToInt(current->SelectionStart()));
            FSettings.SetSelectionStop(ToInt(current->SelectionStop()));
        }
        FSettings.SetDestinationDir(FState.WorkPath());
    }
    // SetJobPages changes this label and hides the two match boxes for some jobs; they are put
    // back here for the next job.
    P->SuffixLabel->setText("Source file name + suffix:");
    P->Previous->setEnabled(false);
    P->Next->setEnabled(true);
    P->Next->setText(" >> ");
    P->MatchFormat->setVisible(true);
    P->MatchPrecision->setVisible(true);

    // Called before SettingsToControls because it also changes settings, which the controls then
    // pick up.
    SetJobPages(Job);
    setWindowTitle(job.Title);
    FSettings.SetDestinationFile(job.Suffix);
    SettingsToControls();
    // Stays false unless NextClicked confirms the last page, so closing the dialog in another way
    // counts as cancelling.
    FIsOK = false;
    // A stored format the box does not offer leaves it without a selection; WAV then takes its
    // place.
    if (P->Format->currentIndex() < 0) {
        P->Format->setCurrentIndex(FormatChoiceIndex(ffWav));
        FormatChanged();
    }
    // In IDE mode one page replaces the two about conversion and destination. The generator job
    // keeps both in either mode.
    if (ide && Job != pmSignalGenerator) {
        FPageList.Add(Page("NewOpenTab"));
    } else {
        FPageList.Add(Page("Conversion"));
        FPageList.Add(Page("Destination"));
    }
    FPageList.First();
    ShowCurrentPage();
    exec();
    if (FIsOK) ControlsToSettings();
    return FIsOK;
}

// Appends the job's own pages. In batch mode the cut job shows "Signal cut" and "Expression", in
// IDE mode "Expression" alone.
void TFileProcessOptionsForm::SetJobPages(TProcessingJob Job) {
    const TJobPages& job = JobPages(Job);
    const bool ide = FSettings.ProcessMode() == fpIDE;
    const std::vector<const char*>& own = ide && !job.IDE.empty() ? job.IDE : job.Batch;
    for (const char* caption : own) {
        // A filter supplied beforehand needs no design page, which leaves "Expression" for this
        // job.
        if (Job == pmDigitalFilter && FPredefinedFilter && std::string(caption) == "Digital filter") continue;
        FPageList.Add(Page(caption));
    }
    if (Job == pmMultiplex || Job == pmSignalGenerator) {
        // One output file: the box names it, and the sources have no format to match.
        P->SuffixLabel->setText("File name:");
        P->MatchFormat->setVisible(false);
        P->MatchPrecision->setVisible(false);
        // Hiding a box does not uncheck it, so the check marks and the settings behind them are
        // cleared too.
        P->MatchFormat->setChecked(false);
        P->MatchPrecision->setChecked(false);
        FSettings.SetSourceFileFormat(false);
        FSettings.SetSourceFilePrecision(false);
    }
    if (Job == pmSignalGenerator) {
        FSettings.SetDestinationSlot(1);
        P->GeneratorButton->setVisible(!FPredefinedSignalGenerator);
    }
}

// FLoading covers the whole copy, because setters emit the same change signals as a user's edit.
void TFileProcessOptionsForm::SettingsToControls() {
    const TFileProcessingSettings& s = FSettings;
    FLoading = true;
    P->SourceFilter->setText(QString::fromStdString(s.SourceFile()));
    P->Bandwidth->setValue(s.Bandwidth());
    P->CenterFrequency->setValue(s.CenterFrequency());
    // The two members keep the full values, since the spin boxes round to their number of
    // decimals.
    FRateFactor = s.RateConversionFactor();
    FRateTarget = s.RateConversionDstFS();
    P->Factor->setValue(FRateFactor);
    P->TargetFS->setValue(FRateTarget);
    P->Custom->setChecked(s.RateConversionDstFSCustom());
    P->EnvelopeBandwidth->setValue(s.EnvelopeBandwidth());
    P->RealFormat->setText(QString::fromStdString(s.TextRealFormat()));
    P->ImagFormat->setText(QString::fromStdString(s.TextImagFormat()));
    P->MatchFormat->setChecked(s.SourceFileFormat());
    P->MatchPrecision->setChecked(s.SourceFilePrecision());
    P->Suffix->setText(QString::fromStdString(s.DestinationFile()));
    P->Dir->setText(QString::fromStdString(s.DestinationDir()));
    P->GeneratorFS->setValue(s.GeneratorSamplingFrequency());
    P->GeneratorCount->setValue(s.GeneratorSampleCount());
    P->CutFrom->setValue(s.SelectionStart());
    P->CutTo->setValue(s.SelectionStop());
    P->ModulatorFactor->setValue(s.ModulatorFactor());
    P->ModulatorCenter->setValue(s.ModulatorCenterFrequency());
    P->KernelFile->setText(QString::fromStdString(s.CrossCorrFile()));
    P->KernelFrom->setValue(s.CrossCorrSelStart());
    P->KernelTo->setValue(s.CrossCorrSelStop());
    // The group has no button for other numbers and would give null, so the stored value is
    // limited to 0 or 1.
    P->DestinationSlot->button(std::clamp(s.DestinationSlot(), 0, 1))->setChecked(true);
    // Button ids start one below the setting's values; a value without a button leaves the choice
    // as it was.
    if (QAbstractButton* b = P->Integration->button(static_cast<int>(s.Integration()) - 1)) b->setChecked(true);
    P->Normalize->setChecked(s.NormalizationScale());

    if (QAbstractButton* b = P->KernelSource->button(s.CrossCorrKernel())) b->setChecked(true);
    // Checking a button from code emits no clicked signal, so the handler is called by hand.
    KernelSourceClicked(s.CrossCorrKernel());
    RefillSlotBox();

    // A stored expression takes precedence over the scale factor, and the field not in use is
    // disabled.
    const bool expression = !s.MathExpression().empty();
    P->ScaleChoice->button(expression ? 1 : 0)->setChecked(true);
    P->ScaleEdit->setEnabled(!expression);
    P->ExpressionEdit->setEnabled(expression);
    // Fifteen digits keep a decimal entry readable: 0.1 shows as 0.1 and not as
    // 0.10000000000000001.
    P->ScaleEdit->setText(QString::number(s.ScaleFactor(), 'g', 15));
    P->ExpressionEdit->setText(QString::fromStdString(s.MathExpression()));

    P->Format->setCurrentIndex(FormatChoiceIndex(s.FileFormat()));
    if (P->Format->currentIndex() >= 0) FormatChanged();
    SelectQuality();
    // Matching the source rules out a choice of one's own. Text formats disable the precision box
    // as well.
    P->Format->setEnabled(!s.SourceFileFormat());
    P->Precision->setEnabled(!s.SourceFilePrecision() && !TextFormat(s.FileFormat()));
    FLoading = false;
}

// Also repairs the settings: a value without an entry in its box is replaced, so the box and the
// stored value do not drift apart unnoticed.
void TFileProcessOptionsForm::SelectQuality() {
    TFileProcessingSettings& s = FSettings;
    // Each box selects the entry of the rounded stored value (a half goes to the even one).
    int transition = -1;
    // Compared as whole percent: 0.07 looks for "7". Zero, negative values and NaN fail the test
    // and take the fallback.
    if (s.FilterTransBW() > 2.220446049250313e-16)
        transition = P->TransBW->findText(QString::number(FloatToIntIndefinite<long long>(s.FilterTransBW() * 100)));
    if (transition < 0) {
        transition = 0;
        s.SetFilterTransBW(0.1);
    }
    P->TransBW->setCurrentIndex(transition);
    int attenuation = -1;
    // The logarithm needs a positive ripple. It is turned into decibels of attenuation: 0.001
    // gives 60, and the fallback 1e-5 stands for 100.
    if (s.FilterRipple() > 0)
        attenuation =
            P->Attenuation->findText(QString::number(FloatToIntIndefinite<long long>(-20 * std::log10(s.FilterRipple()))));
    if (attenuation < 0) {
        attenuation = 0;
        s.SetFilterRipple(1e-5);
    }
    P->Attenuation->setCurrentIndex(attenuation);
}

// Lists slots whose file exists on disk, so a position in this box is not a slot number and the
// name has to identify the slot.
void TFileProcessOptionsForm::RefillSlotBox() {
    P->KernelSlot->clear();
    const TSlotList& slotList = FState.Slots();
    for (int i = 0; i < slotList.Count(); ++i) {
        const TSlotItem& slot = *slotList.Items(i);
        // With an error code a path that cannot be examined counts as no file instead of throwing.
        std::error_code ec;
        if (!slot.FileName().empty() && std::filesystem::is_regular_file(slot.FileName(), ec))
            P->KernelSlot->addItem(QString::fromStdString(slot.Name()));
    }
    // When the stored slot is not listed the search gives -1 and the box shows no selection.
    P->KernelSlot->setCurrentIndex(P->KernelSlot->findText(QString::fromStdString(FSettings.CrossCorrSlot())));
}

// Runs after the dialog was confirmed. SettingsToControls reads a non-empty expression as the
// user's choice, so the expression is emptied when the scale factor was chosen.
void TFileProcessOptionsForm::ControlsToSettings() {
    FSettings.SetSourceFile(P->SourceFilter->text().toStdString());
    FSettings.SetDestinationDir(P->Dir->text().toStdString());
    // Exactly one of the two acts on the job.
    if (P->ScaleChoice->checkedId() == 0)
        P->ExpressionEdit->clear();
    else
        P->ScaleEdit->setText("1");
    FSettings.SetMathExpression(P->ExpressionEdit->text().toStdString());
    // A factor that is no number raises out of Execute: the job does not start.
    FSettings.SetScaleFactor(StrToDouble(P->ScaleEdit->text().toStdString()));
}

void TFileProcessOptionsForm::ShowCurrentPage() {
    QWidget* page = FPageList.Current();
    P->Stack->setCurrentWidget(page);
}

// ShowErrors reports a failed check and gives false, which leaves the user on the same page.
void TFileProcessOptionsForm::NextClicked() {
    if (FPageList.IsLast()) {
        if (!ShowErrors([this] { VerifyPage(FPageList.Current()); })) return;
        // Set before accept, which ends the exec call in Execute, where the flag is read.
        FIsOK = true;
        accept();
        return;
    }
    if (!ShowErrors([this] { FPageList.Next(); })) return;
    ShowCurrentPage();
    P->Previous->setEnabled(true);
    // Filled in on the way forward; coming back to the page leaves the source rate as it is.
    if (FPageList.Current() == Page("Rate conversion")) ArriveAtRatePage();
}

// Going back asks for no error handling, so a half-filled page does not hold the user.
void TFileProcessOptionsForm::PreviousClicked() {
    FPageList.Previous();
    P->Previous->setEnabled(!FPageList.IsFirst());
    ShowCurrentPage();
    P->Next->setEnabled(true);
}

// Offers the sampling frequency of a single source file. With none or several, or when the file
// cannot be read, the rate stays 1.
void TFileProcessOptionsForm::ArriveAtRatePage() {
    double source = 1;
    if (FileCount() == 1) {
        ShowErrors([&] {
            TSignalRead reader(nullptr);
            reader.SetFileName(FileName(0));
            reader.OpenFile();
            source = reader.SamplingFrequency();
            reader.CloseFile();
        });
    }
    P->SourceFS->setValue(source);
}

// Escape and the window's close button end up here too, so they count as cancelling.
void TFileProcessOptionsForm::reject() {
    FIsOK = false;
    QDialog::reject();
}

// Reports a problem by raising, which the callers turn into a message. Pages not named here pass
// unchecked. The underscore keeps the parameter apart from the Page method.
void TFileProcessOptionsForm::VerifyPage(QWidget* Page_) {
    if (Page_ == Page("Cross-correlation")) {
        LoadKernel();
    } else if (Page_ == Page("NewOpenTab")) {
        // Button 0 stands for matching the source, and it governs format and precision together.
        const bool matching = P->OpenPrecision->checkedId() == 0;
        FSettings.SetSourceFilePrecision(matching);
        FSettings.SetSourceFileFormat(matching);
    } else if (Page_ == Page("Rate conversion")) {
        CheckRateConversionFactor(FSettings.RateConversionFactor());
    }
}

// Loads the correlation kernel from a file, a slot's file or the clipboard text. The filter is
// touched last, so a kernel that fails to load leaves the earlier taps in place.
void TFileProcessOptionsForm::LoadKernel() {
    TVec taps;
    switch (FSettings.CrossCorrKernel()) {
        case 0:
            LoadFileKernel(taps, FSettings.CrossCorrFile(), FSettings.CrossCorrSelStart(), FSettings.CrossCorrSelStop(), 0);
            break;
        case 1: {
            // Searched by name, because the box leaves out slots and its index would point to the
            // wrong one.
            const int slot = FState.Slots().IndexOfName(P->KernelSlot->currentText().toStdString());
            if (slot < 0) RaiseKorvaneError("No slot holds the kernel!");
            LoadFileKernel(taps, FState.Slots().Items(slot)->FileName(), FSettings.CrossCorrSelStart(),
                           FSettings.CrossCorrSelStop(), -1);
            break;
        }
        default: LoadTextKernel(taps, QApplication::clipboard()->text().toStdString()); break;
    }
    if (P->KernelScaling->isChecked()) ScaleKernel(taps);
    FSignalFilter->SetTaps(&taps);
    // A kernel is a finite list of taps, so the response has to be FIR whatever the filter was set
    // to before.
    FSignalFilter->SetResponse(rstFIR);
    FSignalFilter->SetExternalTaps(true);
}
