// The wizard's pages: their controls, and the handlers that write each change into the
// settings at once.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <cmath>

#include "apps/brevant/app_state.h"
#include "apps/brevant/file_process_options_form.h"
#include "apps/brevant/detail/file_process_pages.h"
#include "apps/brevant/output_format_choice.h"
#include "dsp/filters/signal_filter.h"
#include "dsp/processing_lists/processing_lists.h"
#include "numeric/core/errors.h"
#include "platform/user_prompts.h"
#include "signalio/reader/signal_read.h"
#include "visual/controls/rix_dialog.h"
#include "visual/editors/korvane_edit.h"
#include "visual/editors/signal_dialogs.h"

namespace {

// Each entry is a caption and its mask, separated by bars. An entry inserted ahead of the PCM one
// shifts its position, so WavFilterIndex has to move with it.
const char* const SourceFileFilter =
    "Binary multi precision records (*.dat)|*.dat|Single column ASCII (*.sfs)|*.sfs|Two column ASCII "
    "(*.asc)|*.asc|Windows PCM (*.wav)|*.wav|Raw PCM (*.raw)|*.raw|Raw PCM (*.pcm)|*.pcm|Text "
    "(*.txt)|*.txt|All known file extensions|*.dat;*.sfs;*.asc;*.wav;*.raw;*.pcm;*.txt|All files (*.*)|*.*";
// Counted from one: *.dat, *.sfs and *.asc come first, so 4 picks *.wav.
constexpr int WavFilterIndex = 4;

// The order of the setters matters. A new QDoubleSpinBox has two decimals and ends at 99.99, and
// it rounds and clamps what it is given. With the value set first, 44100 would become 99.99.
// Callers connect their handlers after this returns, so the initial value is not written to the
// settings.
QDoubleSpinBox* FloatBox(QWidget* Parent, const char* Name, double Min, double Max, double Step, double Value,
                         int Decimals = 6) {
    auto* box = new QDoubleSpinBox(Parent);
    box->setObjectName(Name);
    box->setDecimals(Decimals);
    box->setRange(Min, Max);
    box->setSingleStep(Step);
    box->setValue(Value);
    return box;
}

// The range goes in before the value for the same reason as in FloatBox: a new QSpinBox covers 0
// to 99, so an initial -1 would be raised to 0 and 1000000 cut to 99.
QSpinBox* IntBox(QWidget* Parent, const char* Name, int Min, int Max, int Value) {
    auto* box = new QSpinBox(Parent);
    box->setObjectName(Name);
    box->setRange(Min, Max);
    box->setValue(Value);
    return box;
}

// Returns the pointer with its own type, so a control can be created, named and stored in its
// typed member in one expression.
template <class T>
T* Named(T* Widget, const char* Name) {
    Widget->setObjectName(Name);
    return Widget;
}

// The caption also becomes the object name, so rewording a button changes the name it is found by.
// Id is what the group's idClicked delivers, and handlers store it or compute from it. The parent
// widget owns the button; the group only refers to it.
QRadioButton* Radio(QWidget* Parent, QButtonGroup* Group, const char* Caption, int Id, QLayout* Layout) {
    auto* button = new QRadioButton(Caption, Parent);
    button->setObjectName(Caption);
    Group->addButton(button, Id);
    Layout->addWidget(button);
    return button;
}

// Only letter case is ignored. The names are compared as text, so a relative and an absolute path
// to one file count as different.
bool SameFileName(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

}  // namespace

// The page is a child of P->Stack, which therefore has to exist before the first call and which
// deletes the page. The caption is the page's key as well as its title: ViewKernel, for one, asks
// for its page by that exact text.
QWidget* TFileProcessOptionsForm::AddPage(const char* Caption) {
    auto* page = new QWidget(P->Stack);
    page->setObjectName(Caption);
    page->setWindowTitle(Caption);
    P->Stack->addWidget(page);
    return page;
}

// Takes no job: the pages are built for all jobs at once, and a job then uses its own selection of
// them. The order here fixes the positions in the stack.
void TFileProcessOptionsForm::BuildPages() {
    BuildSourcePage();
    BuildJobPages();
    BuildCorrelationPage();
    BuildOutputPages();
}

void TFileProcessOptionsForm::BuildSourcePage() {
    QWidget* page = AddPage("Source");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("Select the files to process.", page));
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel("Source filter:", page));
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // The default is a mask on the user's music folder. AddFromFilter accepts either such a mask
    // or the name of one file.
    P->SourceFilter = Named(new QLineEdit(music + "/*.*", page), "SourceFilterEdit");
    filterRow->addWidget(P->SourceFilter);
    auto* browse = Named(new QPushButton("...", page), "SourceBrowseButton");
    filterRow->addWidget(browse);
    layout->addLayout(filterRow);
    auto* body = new QHBoxLayout;
    P->FileList = Named(new QListWidget(page), "FileListBox");
    P->FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    body->addWidget(P->FileList);
    auto* buttons = new QVBoxLayout;
    // Makes a button whose handler is a member function without arguments. The member pointer is
    // copied into the connected lambda, because the click comes long after this local helper is
    // gone. The call goes through ShowErrors since an exception must not travel out of a slot into
    // Qt's event loop.
    auto button = [&](const char* Caption, auto Handler) {
        auto* b = Named(new QPushButton(Caption, page), Caption);
        QObject::connect(b, &QPushButton::clicked, this, [this, Handler] { ShowErrors([&] { (this->*Handler)(); }); });
        buttons->addWidget(b);
    };
    button("Add from filter", &TFileProcessOptionsForm::AddFromFilter);
    button("Add...", &TFileProcessOptionsForm::AddFiles);
    button("Remove", &TFileProcessOptionsForm::RemoveSelected);
    auto* clear = Named(new QPushButton("Clear list", page), "Clear list");
    connect(clear, &QPushButton::clicked, P->FileList, &QListWidget::clear);
    buttons->addWidget(clear);
    auto* up = Named(new QPushButton("Up", page), "Up");
    // Up and Down pass a step to their handler, so they are connected by hand instead of through
    // the helper above.
    connect(up, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    buttons->addWidget(up);
    auto* down = Named(new QPushButton("Down", page), "Down");
    connect(down, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    buttons->addWidget(down);
    buttons->addStretch();
    body->addLayout(buttons);
    layout->addLayout(body);
    connect(browse, &QPushButton::clicked, this, [this] { ShowErrors([this] { ChooseSourceFile(); }); });
    // Lets the form see the list's key presses before the list does; the Delete key in eventFilter
    // depends on it.
    P->FileList->installEventFilter(this);
}

// The variables page and form are reused for one page after another, so a row goes to the page
// most recently added. Most handlers test FLoading, because filling a box from the settings fires
// the same signal as a user's edit and would write back the value as rounded by the box.
void TFileProcessOptionsForm::BuildJobPages() {
    // Demodulator, shared by the narrow band-pass job.
    QWidget* page = AddPage("Demodulator");
    auto* form = new QFormLayout(page);
    form->addRow(new QLabel("The band is given at a sampling frequency of 2.", page));
    // At a sampling frequency of 2 the highest frequency is 1, which gives the range 0 to 1. For a
    // file sampled at 48000 Hz, a bandwidth of 0.25 means 6000 Hz and a center of 0.5 means 12000
    // Hz.
    P->Bandwidth = FloatBox(page, "BandwidthEdit", 0, 1, 0.01, 0.25);
    P->CenterFrequency = FloatBox(page, "CenterFrequencyEdit", 0, 1, 0.01, 0.5);
    form->addRow("Bandwidth:", P->Bandwidth);
    form->addRow("Center frequency:", P->CenterFrequency);
    connect(P->Bandwidth, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!FLoading) FSettings.SetBandwidth(v);
    });
    connect(P->CenterFrequency, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!FLoading) FSettings.SetCenterFrequency(v);
    });

    page = AddPage("Quality");
    form = new QFormLayout(page);
    form->addRow(new QLabel("Quality of the filters the job designs.", page));
    P->Attenuation = Named(new QComboBox(page), "AttenuationBox");
    // Adding the first item to an empty combo box selects it and fires the change signals. The
    // items are added before the connection, so this does not overwrite the stored ripple.
    P->Attenuation->addItems({"100", "140", "180"});
    P->TransBW = Named(new QComboBox(page), "TransBWBox");
    P->TransBW->addItems({"10", "5", "3", "2"});
    form->addRow("Filter attenuation:", P->Attenuation);
    form->addRow("Filter transition bandwidth:", P->TransBW);
    // The box shows decibels, the settings hold an amplitude ratio: 100 gives 10^(-100/20) =
    // 0.00001, and 140 gives 0.0000001. An empty text means that no item is selected; it would
    // convert to 0 dB and store a ripple of 1, so it is skipped.
    connect(P->Attenuation, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!FLoading && !t.isEmpty()) FSettings.SetFilterRipple(std::pow(10.0, -t.toDouble() / 20));
    });
    // The choices are percentages and the settings hold a fraction: "5" is stored as 0.05. An
    // empty text would be stored as a width of 0.
    connect(P->TransBW, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!FLoading && !t.isEmpty()) FSettings.SetFilterTransBW(t.toDouble() / 100);
    });

    page = AddPage("Rate conversion");
    form = new QFormLayout(page);
    P->SourceFS = FloatBox(page, "SourceFSEdit", 0, 1e12, 0.1, 1);
    P->TargetFS = FloatBox(page, "TargetFSEdit", 0, 1e12, 0.1, 1);
    // The factor gets nine decimals instead of six, but is still only a rounded view: RateChanged
    // keeps the exact value in FRateFactor.
    P->Factor = FloatBox(page, "FactorEdit", 0, 1e12, 0.1, 1, 9);
    P->Custom = Named(new QCheckBox("Custom value", page), "Custom value");
    form->addRow("Source sampling frequency:", P->SourceFS);
    form->addRow("Target sampling frequency", P->TargetFS);
    form->addRow("Conversion factor:", P->Factor);
    form->addRow(P->Custom);
    // The three boxes and the check box share one handler and pass themselves along, because what
    // is recomputed depends on which of them was edited. There is no FLoading test here;
    // RateChanged makes it itself.
    for (QDoubleSpinBox* box : {P->SourceFS, P->TargetFS, P->Factor})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, box] { RateChanged(box); });
    connect(P->Custom, &QCheckBox::toggled, this, [this] { RateChanged(P->Custom); });

    page = AddPage("Envelope detector");
    form = new QFormLayout(page);
    P->EnvelopeBandwidth = FloatBox(page, "EnvelopeBandwidthEdit", 0, 1, 0.01, 0.25);
    form->addRow("Final bandwidth:", P->EnvelopeBandwidth);
    connect(P->EnvelopeBandwidth, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!FLoading) FSettings.SetEnvelopeBandwidth(v);
    });

    page = AddPage("Digital filter");
    auto* column = new QVBoxLayout(page);
    auto* design = Named(new QPushButton("Design filter...", page), "Design filter...");
    auto* load = Named(new QPushButton("Load filter...", page), "Load filter...");
    column->addWidget(design);
    column->addWidget(load);
    column->addStretch();
    connect(design, &QPushButton::clicked, this, [this] { ShowErrors([this] { DesignFilter(); }); });
    connect(load, &QPushButton::clicked, this, [this] { ShowErrors([this] { LoadFilter(); }); });

    page = AddPage("Signal Generator");
    form = new QFormLayout(page);
    P->GeneratorButton = Named(new QPushButton("Signal generator...", page), "Signal generator...");
    P->GeneratorFS = FloatBox(page, "GeneratorFSEdit", 0, 1e30, 1, 44100, 3);
    // The upper limit stays below 2147483647, the largest value of the int that the spin box works
    // with.
    P->GeneratorCount = IntBox(page, "GeneratorCountEdit", 1, 2100000000, 1000000);
    form->addRow(P->GeneratorButton);
    form->addRow("Sampling frequency:", P->GeneratorFS);
    form->addRow("Sample count:", P->GeneratorCount);
    connect(P->GeneratorButton, &QPushButton::clicked, this, [this] { ShowErrors([this] { EditGenerators(); }); });
    connect(P->GeneratorFS, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!FLoading) FSettings.SetGeneratorSamplingFrequency(v);
    });
    connect(P->GeneratorCount, &QSpinBox::valueChanged, this, [this](int v) {
        if (!FLoading) FSettings.SetGeneratorSampleCount(v);
    });

    page = AddPage("Signal cut");
    form = new QFormLayout(page);
    P->CutFrom = IntBox(page, "CutFromEdit", 0, 21000000, 0);
    P->CutTo = IntBox(page, "CutToEdit", -1, 21000000, -1);
    form->addRow("From sample:", P->CutFrom);
    form->addRow("To sample:", P->CutTo);
    connect(P->CutFrom, &QSpinBox::valueChanged, this, [this](int v) {
        if (!FLoading) FSettings.SetSelectionStart(v);
    });
    connect(P->CutTo, &QSpinBox::valueChanged, this, [this](int v) {
        if (!FLoading) FSettings.SetSelectionStop(v);
    });

    page = AddPage("Expression");
    auto* group = new QGroupBox("Channel scaling", page);
    auto* grid = new QFormLayout(group);
    P->ScaleChoice = new QButtonGroup(this);
    auto* scale = Named(new QRadioButton("Scale factor", group), "Scale factor");
    auto* expression = Named(new QRadioButton("Math expression      f(x) = ", group), "Math expression");
    P->ScaleChoice->addButton(scale, 0);
    P->ScaleChoice->addButton(expression, 1);
    P->ScaleEdit = Named(new QLineEdit("1", group), "ScaleFactorEdit");
    P->ExpressionEdit = Named(new QLineEdit("x*1", group), "ExpressionEdit");
    grid->addRow(scale, P->ScaleEdit);
    grid->addRow(expression, P->ExpressionEdit);
    (new QVBoxLayout(page))->addWidget(group);
    scale->setChecked(true);
    // This only switches the two edits; neither text is written to the settings here. The signal
    // comes from a click and not from setChecked, so code that selects a choice has to set the
    // enabling of the edits itself.
    connect(P->ScaleChoice, &QButtonGroup::idClicked, this, [this](int Id) {
        P->ScaleEdit->setEnabled(Id == 0);
        P->ExpressionEdit->setEnabled(Id == 1);
    });

    page = AddPage("ModulatorTab");
    form = new QFormLayout(page);
    // The two minimums, 1 and 0.5, already satisfy the rule that ModulatorChanged keeps: the
    // center frequency is at least 0.5 below the factor.
    P->ModulatorFactor = FloatBox(page, "ModulatorFactorEdit", 1, 1048576, 1, 1);
    P->ModulatorCenter = FloatBox(page, "ModulatorCenterEdit", 0.5, 1048576, 1, 0.5);
    form->addRow("Factor:", P->ModulatorFactor);
    form->addRow("Center frequency:", P->ModulatorCenter);
    connect(P->ModulatorFactor, &QDoubleSpinBox::valueChanged, this, [this] { ModulatorChanged(false); });
    connect(P->ModulatorCenter, &QDoubleSpinBox::valueChanged, this, [this] { ModulatorChanged(true); });

    page = AddPage("IntDiffTab");
    group = new QGroupBox("Integration/differentation in time", page);
    auto* radios = new QVBoxLayout(group);
    P->Integration = new QButtonGroup(this);
    int id = 0;
    for (const char* caption : {"Integrate once", "Integrate twice", "Differentiate once", "Differentiate twice"})
        Radio(group, P->Integration, caption, id++, radios);
    (new QVBoxLayout(page))->addWidget(group);
    // The button ids start at 0 but the stored values at 1, so "Integrate once" (id 0) stores 1
    // and "Differentiate twice" (id 3) stores 4. The captions therefore have to stay in the order
    // of the TIntegration values.
    connect(P->Integration, &QButtonGroup::idClicked, this, [this](int Id) {
        if (!FLoading) FSettings.SetIntegration(static_cast<TIntegration>(Id + 1));
    });

    page = AddPage("NormalizeTab");
    P->Normalize = Named(new QCheckBox("Scale (amplify) the signal to match to the dynamic range of the file format. ", page),
                         "NormalizeBox");
    (new QVBoxLayout(page))->addWidget(P->Normalize);
    connect(P->Normalize, &QCheckBox::toggled, this, [this](bool v) {
        if (!FLoading) FSettings.SetNormalizationScale(v);
    });
}

void TFileProcessOptionsForm::BuildCorrelationPage() {
    QWidget* page = AddPage("Cross-correlation");
    auto* layout = new QVBoxLayout(page);
    // The ids 0 for the file, 1 for the slot and 2 for the clipboard are stored in the settings as
    // they are, and KernelSourceClicked tests for the same numbers.
    P->KernelSource = new QButtonGroup(this);
    auto* fileRow = new QHBoxLayout;
    P->KernelSource->addButton(Named(new QRadioButton("File", page), "File"), 0);
    fileRow->addWidget(P->KernelSource->button(0));
    P->KernelFile = Named(new QLineEdit(page), "KernelFileEdit");
    fileRow->addWidget(P->KernelFile);
    P->KernelBrowse = Named(new QPushButton("...", page), "KernelBrowseButton");
    fileRow->addWidget(P->KernelBrowse);
    layout->addLayout(fileRow);
    auto* slotRow = new QHBoxLayout;
    P->KernelSource->addButton(Named(new QRadioButton("Slot", page), "Slot"), 1);
    slotRow->addWidget(P->KernelSource->button(1));
    P->KernelSlot = Named(new QComboBox(page), "KernelSlotBox");
    slotRow->addWidget(P->KernelSlot);
    layout->addLayout(slotRow);
    P->KernelSource->addButton(Named(new QRadioButton("Clipboard", page), "Clipboard"), 2);
    layout->addWidget(P->KernelSource->button(2));
    auto* form = new QFormLayout;
    P->KernelFrom = IntBox(page, "KernelFromEdit", 0, 21000000, 0);
    P->KernelTo = IntBox(page, "KernelToEdit", -1, 21000000, -1);
    form->addRow("From sample:", P->KernelFrom);
    form->addRow("To sample:", P->KernelTo);
    layout->addLayout(form);
    P->KernelScaling = Named(new QCheckBox("Kernel scaling", page), "Kernel scaling");
    P->KernelScaling->setChecked(true);
    P->KernelScaling->setToolTip("Scale to kernel so that maximum is 1");
    layout->addWidget(P->KernelScaling);
    auto* view = Named(new QPushButton("View kernel", page), "View kernel");
    layout->addWidget(view);
    layout->addStretch();

    connect(P->KernelSource, &QButtonGroup::idClicked, this, [this](int Id) { KernelSourceClicked(Id); });
    connect(P->KernelBrowse, &QPushButton::clicked, this, [this] { ShowErrors([this] { ChooseKernelFile(); }); });
    // Text set by ChooseKernelFile arrives here too, so a browsed name reaches the settings in the
    // same way as a typed one.
    connect(P->KernelFile, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!FLoading) FSettings.SetCrossCorrFile(t.toStdString());
    });
    // Clearing or refilling the box also changes its current text. Code that does so has to set
    // FLoading, or the stored slot name is replaced by whatever the box passes through.
    connect(P->KernelSlot, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!FLoading) FSettings.SetCrossCorrSlot(t.toStdString());
    });
    connect(P->KernelFrom, &QSpinBox::valueChanged, this, [this](int v) {
        if (!FLoading) FSettings.SetCrossCorrSelStart(v);
    });
    connect(P->KernelTo, &QSpinBox::valueChanged, this, [this](int v) {
        if (!FLoading) FSettings.SetCrossCorrSelStop(v);
    });
    connect(view, &QPushButton::clicked, this, [this] { ShowErrors([this] { ViewKernel(); }); });
}

void TFileProcessOptionsForm::BuildOutputPages() {
    QWidget* page = AddPage("Conversion");
    auto* form = new QFormLayout(page);
    P->Format = Named(new QComboBox(page), "FileFormatBox");
    // The items must stay in the order of FormatChoices, because FormatChanged uses the box's
    // index to look up the format in that list.
    for (const TFormatChoice& c : FormatChoices()) P->Format->addItem(c.Caption);
    P->Precision = Named(new QComboBox(page), "PrecisionBox");
    P->ChannelNote = Named(new QLabel(page), "ChannelNoteLabel");
    P->RealFormat = Named(new QLineEdit("0.####", page), "RealFormatEdit");
    P->ImagFormat = Named(new QLineEdit("+0.####i;-0.####i", page), "ImagFormatEdit");
    P->MatchFormat = Named(new QCheckBox("Match source format", page), "Match source format");
    P->MatchPrecision = Named(new QCheckBox("Match source precision", page), "Match source precision");
    form->addRow("File format:", P->Format);
    form->addRow(P->ChannelNote);
    form->addRow("Sample precision:", P->Precision);
    form->addRow("Real format", P->RealFormat);
    form->addRow("Imaginery format:", P->ImagFormat);
    form->addRow(P->MatchFormat);
    form->addRow(P->MatchPrecision);
    // Connected after all the controls of the page exist, since FormatChanged fills or switches
    // the precision box, the note and the two text formats. The test for FLoading is made here
    // because FormatChanged does not make it.
    connect(P->Format, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading) FormatChanged();
    });
    connect(P->Precision, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading) PrecisionChanged();
    });
    connect(P->RealFormat, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!FLoading) FSettings.SetTextRealFormat(t.toStdString());
    });
    connect(P->ImagFormat, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!FLoading) FSettings.SetTextImagFormat(t.toStdString());
    });
    // One handler serves both boxes: it reads both states again, so it needs no sender.
    for (QCheckBox* box : {P->MatchFormat, P->MatchPrecision})
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!FLoading) MatchChanged();
        });

    page = AddPage("Destination");
    form = new QFormLayout(page);
    P->SuffixLabel = Named(new QLabel("Source file name + suffix:", page), "SuffixLabel");
    P->Suffix = Named(new QLineEdit(page), "SuffixEdit");
    form->addRow(P->SuffixLabel, P->Suffix);
    auto* dirRow = new QHBoxLayout;
    // The folder is kept with a trailing slash, as in ChooseDestinationDir. A folder typed by hand
    // is stored just as it is typed.
    P->Dir = Named(new QLineEdit(QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/", page), "DirEdit");
    dirRow->addWidget(P->Dir);
    auto* browse = Named(new QPushButton("...", page), "DirBrowseButton");
    dirRow->addWidget(browse);
    form->addRow("Dir:", dirRow);
    connect(P->Suffix, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!FLoading) FSettings.SetDestinationFile(t.toStdString());
    });
    connect(P->Dir, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!FLoading) FSettings.SetDestinationDir(t.toStdString());
    });
    connect(browse, &QPushButton::clicked, this, [this] { ShowErrors([this] { ChooseDestinationDir(); }); });

    page = AddPage("NewOpenTab");
    auto* column = new QVBoxLayout(page);
    auto* slotGroup = new QGroupBox("Open newly created file", page);
    auto* slotRadios = new QVBoxLayout(slotGroup);
    P->DestinationSlot = new QButtonGroup(this);
    Radio(slotGroup, P->DestinationSlot, "In the same slot replacing source file", 0, slotRadios)->setChecked(true);
    Radio(slotGroup, P->DestinationSlot, "In the new empty slot", 1, slotRadios);
    auto* precisionGroup = new QGroupBox("File data format precision", page);
    auto* precisionRadios = new QVBoxLayout(precisionGroup);
    P->OpenPrecision = new QButtonGroup(this);
    Radio(precisionGroup, P->OpenPrecision, "Matching the source file", 0, precisionRadios);
    Radio(precisionGroup, P->OpenPrecision, "Floating point", 1, precisionRadios)->setChecked(true);
    column->addWidget(slotGroup);
    column->addWidget(precisionGroup);
    column->addStretch();
    // No FLoading test is needed: idClicked is fired by a click of the user, while setChecked from
    // code does not fire it.
    connect(P->DestinationSlot, &QButtonGroup::idClicked, this, [this](int Id) { FSettings.SetDestinationSlot(Id); });
}

// ----- handlers -----

bool TFileProcessOptionsForm::eventFilter(QObject* Watched, QEvent* Event) {
    // The event type is tested before the cast, since only a key event may be read as a QKeyEvent.
    if (Watched == P->FileList && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete) {
        RemoveSelected();
        // Returning true ends the handling of the key, so the list does not see it as well.
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

// Adds the name without testing that the file exists or is already listed. A caller that minds
// either has to check first.
void TFileProcessOptionsForm::AppendFile(const std::string& Name) { P->FileList->addItem(QString::fromStdString(Name)); }

// The chosen name goes into the filter edit, the files selected with it go into the list. A
// cancelled dialog changes nothing.
void TFileProcessOptionsForm::ChooseSourceFile() {
    TFileChoice choice;
    choice.Filter = SourceFileFilter;
    choice.FilterIndex = WavFilterIndex;
    choice.FileName = P->SourceFilter->text().toStdString();
    choice.MultiSelect = true;
    // The name chosen need not exist: it may be a mask for "Add from filter".
    choice.MustExist = false;
    if (!UserPrompts().ChooseOpenFile(choice)) return;
    const QString name = QString::fromStdString(choice.FileName);
    P->SourceFilter->setText(name);
    for (const std::string& f : choice.FileNames) AppendFile(f);
    if (!QFileInfo(name).isFile()) return;
    // The chosen name may be among the names just appended, or listed from an earlier choice. The
    // search keeps it from being added here a second time.
    for (int i = 0; i < P->FileList->count(); ++i)
        if (SameFileName(P->FileList->item(i)->text(), name)) return;
    P->FileList->addItem(name);
}

// A filter that names an existing file adds that file. Otherwise the part after the last slash is
// used as one wildcard pattern in the folder before it. No match, or a folder that does not exist,
// adds nothing. Entries already in the list are not looked for, so repeating the call lists the
// files again.
void TFileProcessOptionsForm::AddFromFilter() {
    const QString filter = P->SourceFilter->text();
    const QFileInfo named(filter);
    if (named.isFile()) {
        P->FileList->addItem(filter);
        return;
    }
    QString mask = named.fileName();
    // The mask that names every file, also those without an extension.
    if (mask == "*.*") mask = "*";
    // Regular files only: folders (and "." and "..") are no sources.
    const QDir folder(named.path());
    // Hidden files are included and the result is sorted by name. The entries come back without
    // their folder, which is why filePath puts it in front again below.
    const QStringList names = folder.entryList({mask}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& n : names) P->FileList->addItem(folder.filePath(n));
}

// Unlike ChooseSourceFile, this leaves the filter edit alone and drops every chosen name that is
// not an existing regular file.
void TFileProcessOptionsForm::AddFiles() {
    TFileChoice choice;
    choice.Filter = SourceFileFilter;
    choice.FilterIndex = WavFilterIndex;
    choice.MultiSelect = true;
    if (!UserPrompts().ChooseOpenFile(choice)) return;
    for (const std::string& f : choice.FileNames)
        if (QFileInfo(QString::fromStdString(f)).isFile()) AppendFile(f);
}

void TFileProcessOptionsForm::RemoveSelected() {
    // Deleting a QListWidgetItem also takes it out of its list. selectedItems returns a separate
    // list of pointers, so the loop is not disturbed by the removals.
    for (QListWidgetItem* item : P->FileList->selectedItems()) delete item;
}

// Moves the selected entries one place and keeps them selected. Step has to be -1 or 1, because
// the test against the ends looks at a single entry. With A B C D and B, C selected, -1 first
// gives B A C D and then B C A D.
void TFileProcessOptionsForm::MoveSelected(int Step) {
    QListWidget& list = *P->FileList;
    const int n = list.count();
    // The selection is copied first, because taking an item out of the list changes the list's own
    // selection. The elements are char since vector<bool> has no real element references for
    // std::swap.
    std::vector<char> selected(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) selected[static_cast<size_t>(i)] = list.item(i)->isSelected();
    // If the foremost entry is selected and already at the end, nothing moves at all; the gaps
    // between selected entries are thus kept. The test for an empty list comes first because front
    // and back need an element.
    if (n == 0 || (Step < 0 && selected.front()) || (Step > 0 && selected.back())) return;
    // Walk from the end the entries move towards, so that each moves past an unselected one.
    for (int k = 0; k < n; ++k) {
        const int i = Step < 0 ? k : n - 1 - k;
        if (!selected[static_cast<size_t>(i)]) continue;
        // takeItem hands the item over to the caller and insertItem gives it back to the list. The
        // item loses its selection on the way, so it is selected again after it is in place.
        QListWidgetItem* item = list.takeItem(i);
        list.insertItem(i + Step, item);
        item->setSelected(true);
        // Keeps the copied flags in step with the list, so that the next entry is judged by its
        // present position.
        std::swap(selected[static_cast<size_t>(i)], selected[static_cast<size_t>(i + Step)]);
    }
}

// Picks a folder by way of a save dialog and drops the file part: choosing "/out/run1/a.wav" sets
// "/out/run1/". Setting the text also stores it, through the handler of the edit.
void TFileProcessOptionsForm::ChooseDestinationDir() {
    TFileChoice choice;
    choice.Filter = "All (*.*)|*.*";
    choice.FileName = P->Dir->text().toStdString();
    if (!UserPrompts().ChooseSaveFile(choice)) return;
    P->Dir->setText(QFileInfo(QString::fromStdString(choice.FileName)).absolutePath() + "/");
}

void TFileProcessOptionsForm::ChooseKernelFile() {
    TFileChoice choice;
    choice.Filter = SourceFileFilter;
    choice.FilterIndex = WavFilterIndex;
    choice.FileName = P->KernelFile->text().toStdString();
    if (!UserPrompts().ChooseOpenFile(choice)) return;
    // The name is in the edit and in the settings before the trial opening. If opening raises an
    // error, the name remains there for the user to correct.
    P->KernelFile->setText(QString::fromStdString(choice.FileName));
    // Opened once, so an unreadable kernel is reported here rather than when the page is left.
    TSignalRead reader(nullptr);
    reader.SetFileName(choice.FileName);
    reader.OpenFile();
    reader.CloseFile();
}

// Tests FLoading only around the write, so that code filling the page can call it to enable the
// right controls without storing anything. The file controls belong to source 0, the slot box to
// 1, and the sample range to both but not to the clipboard.
void TFileProcessOptionsForm::KernelSourceClicked(int Kernel) {
    if (!FLoading) FSettings.SetCrossCorrKernel(Kernel);
    P->KernelFile->setEnabled(Kernel == 0);
    P->KernelBrowse->setEnabled(Kernel == 0);
    P->KernelSlot->setEnabled(Kernel == 1);
    P->KernelFrom->setEnabled(Kernel != 2);
    P->KernelTo->setEnabled(Kernel != 2);
}

// Keeps target = factor * source while the custom box is off. An edited target changes the factor;
// an edited factor or source changes the target. With the custom box on, the three values are
// independent and no box is recomputed.
void TFileProcessOptionsForm::RateChanged(QObject* Sender) {
    if (FLoading) return;
    const bool custom = P->Custom->isChecked();
    const double source = P->SourceFS->value();
    // A value the user gives is the box's; a computed one is kept whole (the boxes show
    // it to their decimals).
    if (Sender == P->Factor) FRateFactor = P->Factor->value();
    if (Sender == P->TargetFS) FRateTarget = P->TargetFS->value();
    const auto setTarget = [&] {
        // The factor is the fixed quantity here: with a factor of 0.5, a source of 48000 gives a
        // target of 24000.
        FRateTarget = FRateFactor * source;
        P->TargetFS->setValue(FRateTarget);
    };
    FLoading = true;  // the edits set here do not answer each other
    if (Sender == P->Custom) {
        // Switching the custom value off restores the relation by giving up the target, not the
        // factor. Switching it on changes no number.
        if (!custom) setTarget();
    } else if (!custom) {
        if (Sender == P->TargetFS) {
            // Without a source frequency there is no ratio: the factor stays.
            if (source != 0) {
                // A target of 48000 from a source of 44100 gives 1.08843537414966, which the box
                // shows as 1.088435374. Multiplying the shown number by 44100 would give about
                // 47999.999993 instead of 48000, so the member is what is used and stored.
                FRateFactor = FRateTarget / source;
                P->Factor->setValue(FRateFactor);
            }
        } else {
            setTarget();
        }
    }
    // A plain false is right here, because the method returns at its start when FLoading is set.
    FLoading = false;
    // Only the user's factor or target is the job's: a source frequency (1 for several
    // files) or the custom flag alone stores nothing.
    if (Sender != P->Factor && Sender != P->TargetFS) return;
    // The members are stored, not the contents of the boxes, so the settings receive the factor
    // and target unrounded.
    FSettings.SetRateConversionFactor(FRateFactor);
    FSettings.SetRateConversionDstFS(FRateTarget);
    FSettings.SetRateConversionDstFSCustom(custom);
}

// Keeps the factor at least 0.5 above the center frequency. The value the user edited stands and
// the other one gives way: from 4 and 3.5, a center of 6 raises the factor to 6.5, and a factor of
// 3 lowers the center to 2.5.
void TFileProcessOptionsForm::ModulatorChanged(bool Centre) {
    if (FLoading) return;
    // Each setValue below fires the other box's signal; the flag makes that nested call return at
    // once.
    FLoading = true;
    if (Centre && P->ModulatorFactor->value() < P->ModulatorCenter->value() + 0.5)
        P->ModulatorFactor->setValue(P->ModulatorCenter->value() + 0.5);
    if (!Centre && P->ModulatorCenter->value() > P->ModulatorFactor->value() - 0.5)
        P->ModulatorCenter->setValue(P->ModulatorFactor->value() - 0.5);
    FLoading = false;
    // Both values are stored after either edit, since the correction may have changed the one the
    // user did not touch.
    FSettings.SetModulatorFactor(P->ModulatorFactor->value());
    FSettings.SetModulatorCenterFrequency(P->ModulatorCenter->value());
}

// Stores the format, then rebuilds what depends on it: the precision list, the channel note and
// which edits are enabled.
void TFileProcessOptionsForm::FormatChanged() {
    const int index = P->Format->currentIndex();
    // A combo box without a selection has the index -1, which must not be used to look up a
    // format.
    if (index < 0) return;
    const TFileFormat format = FormatChoices()[static_cast<size_t>(index)].Format;
    FSettings.SetFileFormat(format);
    // The earlier state is restored at the end instead of clearing the flag, so a call made while
    // the settings are being loaded does not end the loading early.
    const bool wasLoading = FLoading;
    // Clearing and refilling the precision box fires its change signal. Without the flag,
    // PrecisionChanged would store the first entry of the new list over the user's precision.
    FLoading = true;
    P->Precision->clear();
    for (const std::string& s : PrecisionChoices(format)) P->Precision->addItem(QString::fromStdString(s));
    P->ChannelNote->setText(QString::fromStdString(ChannelNote(format)));
    const bool text = TextFormat(format);
    P->RealFormat->setEnabled(text);
    P->ImagFormat->setEnabled(text);
    P->Precision->setEnabled(!text && !P->MatchPrecision->isChecked());
    // The stored precision is adapted to the new format before its caption is looked up, so the
    // box shows what the settings hold. A caption missing from the list leaves the box without a
    // selection.
    FSettings.SetFilePrecision(PrecisionForFormat(FSettings.FilePrecision(), format));
    P->Precision->setCurrentIndex(P->Precision->findText(QString::fromStdString(PrecisionCaption(FSettings.FilePrecision()))));
    FLoading = wasLoading;
}

// Reads the format from the settings, so the format has to be stored before a precision is chosen;
// FormatChanged does that first.
void TFileProcessOptionsForm::PrecisionChanged() {
    FSettings.SetFilePrecision(
        PrecisionOfCaption(P->Precision->currentText().toStdString(), FSettings.FileFormat(), FSettings.FilePrecision()));
}

// Matching only disables the boxes. The chosen format and precision stay stored and apply again
// when the check is removed. The condition for the precision box repeats the one in FormatChanged,
// and the two have to be changed together.
void TFileProcessOptionsForm::MatchChanged() {
    FSettings.SetSourceFileFormat(P->MatchFormat->isChecked());
    FSettings.SetSourceFilePrecision(P->MatchPrecision->isChecked());
    P->Format->setEnabled(!P->MatchFormat->isChecked());
    P->Precision->setEnabled(!P->MatchPrecision->isChecked() && !TextFormat(FSettings.FileFormat()));
}

// The kernel is shown from the taps of FSignalFilter, so the page has to be verified first. If the
// check raises an error, no view opens. The digital filter job uses the same object for its
// design.
void TFileProcessOptionsForm::ViewKernel() {
    VerifyPage(Page("Cross-correlation"));
    ViewValues(FSignalFilter->Taps(), "Kernel", false, false, false);
}

void TFileProcessOptionsForm::DesignFilter() {
    // The design dialog edits a designed filter: taps the owner placed would hide the design.
    FSignalFilter->SetExternalTaps(false);
    // The dialog works on the form's own filter, which the form continues to own. The result of
    // the modal run is not examined: the job takes whatever the filter holds afterwards.
    FFilterDialog->SetSource(FSignalFilter.get());
    FFilterDialog->ExecuteModal();
}

void TFileProcessOptionsForm::LoadFilter() { LoadComponentTemplateDialog(*FSignalFilter); }

// The generator list is set again before each run of the dialog, as with the filter, and the form
// remains its owner.
void TFileProcessOptionsForm::EditGenerators() {
    FGeneratorDialog->SetSourceList(FSignalGenerators.get());
    FGeneratorDialog->ExecuteModal();
}
