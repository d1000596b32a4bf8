/*
 * Runs two modal dialogs: one sets a slot's window, frequency stripe and frame overlap, the other
 * steps through the peak-trace settings of a spectrogram. The first edits its own members, with
 * Derive keeping percentage, samples and frame count in step, and Execute copies them to the slot
 * and the analyser only after OK. The second writes each choice into the spectrogram as it is
 * made, and its last page either updates the traces or hands the peak settings to the analyser.
 * Both Execute methods fill the controls under a flag that holds back handlers, then call exec.
 * Radio positions double as enum values throughout.
 */
#include "visual/displays/spectrogram_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "dsp/analysers/spectrogram.h"
#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "platform/user_prompts.h"
#include "visual/controls/float_edit.h"

namespace spectrogram_dialogs {

TRixFloatEdit* NumberEdit(const char* Name, const std::string& Min, const std::string& Max, const char* Format,
                          QWidget* Parent) {
    auto* edit = new TRixFloatEdit(Parent);
    edit->SetName(Name);
    edit->SetMinValue(Min);
    edit->SetMaxValue(Max);
    edit->SetReFormat(Format);
    return edit;
}

// A group of radio buttons named Prefix + index, the first checked.
QButtonGroup* Radios(const char* Prefix, const QStringList& Items, QGroupBox* Box) {
    auto* group = new QButtonGroup(Box);
    auto* layout = new QVBoxLayout(Box);
    for (int i = 0; i < Items.size(); ++i) {
        auto* button = new QRadioButton(Items[i], Box);
        button->setObjectName(QString(Prefix) + QString::number(i));
        // The id is the position in Items, and handlers cast it to an enum, at times with an
        // offset of one. Reordering the captions therefore changes what each choice stores.
        group->addButton(button, i);
        layout->addWidget(button);
    }
    // Items must hold at least one caption, since the button with id 0 is used without a null
    // test.
    group->button(0)->setChecked(true);
    return group;
}

// Edit with its unit to its right, as one row of a form.
QHBoxLayout* WithUnit(QWidget* Edit, const char* Unit) {
    auto* row = new QHBoxLayout;
    row->addWidget(Edit, 1);
    // The label has no parent here; it gets one when the returned row is added to the form layout
    // of a widget.
    auto* unit = new QLabel(Unit);
    unit->setObjectName(Edit->objectName() + "Unit");
    row->addWidget(unit);
    return row;
}

// An id without a button is ignored. Checking a button from code does not emit idClicked, so a
// caller that needs the effects of a click has to bring them about itself, as Execute does with
// MethodClicked.
void Check(QButtonGroup* Group, int Id) {
    if (QAbstractButton* b = Group->button(Id)) b->setChecked(true);
}

}  // namespace spectrogram_dialogs

using namespace spectrogram_dialogs;

// ---------------------------------------------------------------------------------
// Window parameters

TSpectrogramOptionsForm::TSpectrogramOptionsForm(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("Window parameters");
    auto* layout = new QVBoxLayout(this);
    auto* page = new QGroupBox("Frequency analysis", this);
    auto* form = new QFormLayout(page);
    FWindowBox = new QComboBox(page);
    FWindowBox->setObjectName("WindowBox");
    // The position in this list is the numeric value of TSignalWindowType: the handler casts the
    // index to the type and Execute selects the entry by the stored value. The order must follow
    // the enum. An index of -1, no selection, is taken as 0.
    FWindowBox->addItems({"Rectangular", "Hanning", "Hamming", "FlatTop", "Bartlet", "Blackman", "BlackmanHarris",
                          "BlackmanExact", "CosineTappered", "Kaiser", "Chebyshev", "Exponent"});
    FWindowBox->setToolTip("Select the windowing function used by FFT");
    connect(FWindowBox, &QComboBox::currentIndexChanged, this,
            [this](int Item) { SignalWindow = static_cast<TSignalWindowType>(std::max(0, Item)); });
    form->addRow("Window:", FWindowBox);
    FSidelobeAtt = NumberEdit("SidelobeAttBox", "0", "1E30", "0", page);
    FSidelobeAtt->SetIntegerIncrement(true);
    FSidelobeAtt->setToolTip("Define the sidelobe attenuation of Kaisers and Chebyshevs window functions");
    // A text that is no number shows the conversion error and leaves the value as it was;
    // the dialog stays open.
    connect(FSidelobeAtt, &QLineEdit::textChanged, this,
            [this] { ShowErrors([this] { SidelobeAtt = FSidelobeAtt->Position(); }); });
    form->addRow("Sidelobe attenuation:", FSidelobeAtt);
    FLengthBox = new QComboBox(page);
    FLengthBox->setObjectName("LengthBox");
    FLengthBox->setEditable(true);
    FLengthBox->addItems({"128", "256", "512", "1024", "2048", "4096", "8192", "16384"});
    // Set before the handler is connected: the handler ends in ShowOverlap, which writes to the
    // three overlap edits made further down in this constructor.
    FLengthBox->setCurrentText("512");
    FLengthBox->setToolTip("Select the length of FFT in number of samples");
    connect(FLengthBox, &QComboBox::currentTextChanged, this, [this](const QString& Text) {
        bool ok = false;
        // Runs at each keystroke, so typing 1024 passes through 1, 10 and 102. At length 1 and 50%
        // the overlap rounds to 1 sample, the step is 0 and Derive keeps the old frame count. Zero
        // and negative lengths are also taken over here and are refused only in Accept.
        const int length = Text.trimmed().toInt(&ok);
        if (!ok) return;  // a length that is no number leaves the previous one
        WindowLength = length;
        Derive();
        ShowOverlap();
    });
    form->addRow("Length:", FLengthBox);
    FFreqStart = NumberEdit("FreqStartEdit", "-1E30", "1E30", "0", page);
    FFreqStart->setToolTip("Starting frequency. Use Start and Stop to draw only a stripe of the spectrogram.");
    connect(FFreqStart, &QLineEdit::textChanged, this,
            [this] { ShowErrors([this] { BandwidthL = FFreqStart->Position(); }); });
    form->addRow("Start:", FFreqStart);
    FFreqStop = NumberEdit("StopFrequencyEdit", "-1E30", "1E30", "0", page);
    FFreqStop->setToolTip("Final frequency. Leave Start and Stop at 0 to ignore this");
    connect(FFreqStop, &QLineEdit::textChanged, this,
            [this] { ShowErrors([this] { BandwidthH = FFreqStop->Position(); }); });
    form->addRow("Stop:", FFreqStop);
    layout->addWidget(page);

    auto* overlap = new QGroupBox("Window overlapping - Time resolution parameter", this);
    FOverlapping = Radios("Overlapping",
                          {"Frame count on selection", "Custom [samples]", "Custom [%]", "50% overlapping",
                           "95% overlapping"},
                          overlap);
    FOverlapping->button(0)->parentWidget()->setObjectName("OverlappingGroup");
    connect(FOverlapping, &QButtonGroup::idClicked, this, [this](int Id) { MethodClicked(Id); });
    auto* edits = new QFormLayout;
    // A negative overlap leaves a gap: -100% of 512 samples puts the frames 1024 samples apart.
    // The upper bound stays under a whole frame, though rounding can still reach one: 99.9% of 512
    // gives 511 and a step of 1, while 99.9% of 128 gives 128 and a step of 0.
    FPercentEdit = NumberEdit("CustomOverlappingEdit", "-1000000", "99.9", "0.###", overlap);
    FFrameCountEdit = NumberEdit("FrameCountEdit", "1", "10000000", "0", overlap);
    FFrameCountEdit->SetIntPosition(500);
    FSamplesEdit = NumberEdit("CustomOverlappingSEdit", "-1000000", "1000000", "0", overlap);
    edits->addRow("Overlap [%]:", FPercentEdit);
    edits->addRow("Frame count:", FFrameCountEdit);
    edits->addRow("Overlap [samples]:", FSamplesEdit);
    // The cast relies on Radios having installed a QVBoxLayout on the box; the edits go below its
    // radio buttons.
    static_cast<QVBoxLayout*>(overlap->layout())->addLayout(edits);
    // Each handler writes the other edits with BlockEdit set, so they do not answer.
    connect(FFrameCountEdit, &QLineEdit::textChanged, this, [this] {
        if (FBlockEdit) return;
        int frames = 0;
        if (!ShowErrors([&] { frames = FFrameCountEdit->IntPosition(); })) return;
        FrameCount = frames;
        // The method is switched for this one call so that Derive starts from the typed count.
        // Under a percentage method it would compute the count from the percentage and overwrite
        // what was typed. The user's choice of method is put back afterwards.
        const TOverlappingMethod method = OverlappingMethod;
        OverlappingMethod = omFromFrameCount;
        Derive();
        OverlappingMethod = method;
        FBlockEdit = true;
        FSamplesEdit->SetIntPosition(CustomOverlappingS);
        FPercentEdit->SetPosition(OverlappingPercent);
        FBlockEdit = false;
    });
    connect(FPercentEdit, &QLineEdit::textChanged, this, [this] {
        if (FBlockEdit) return;
        double percent = 0;
        if (!ShowErrors([&] { percent = FPercentEdit->Position(); })) return;
        // Derive runs under the chosen method, so the typed percentage is the starting value for
        // the percentage methods. This edit is not written back, which leaves the text and the
        // cursor alone while the user types.
        OverlappingPercent = percent;
        Derive();
        FBlockEdit = true;
        FSamplesEdit->SetIntPosition(CustomOverlappingS);
        FFrameCountEdit->SetIntPosition(FrameCount);
        FBlockEdit = false;
    });
    connect(FSamplesEdit, &QLineEdit::textChanged, this, [this] {
        if (FBlockEdit) return;
        int samples = 0;
        if (!ShowErrors([&] { samples = FSamplesEdit->IntPosition(); })) return;
        CustomOverlappingS = samples;
        Derive();
        FBlockEdit = true;
        FPercentEdit->SetPosition(OverlappingPercent);
        FFrameCountEdit->SetIntPosition(FrameCount);
        FBlockEdit = false;
    });
    layout->addWidget(overlap);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OkButton");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CancelButton");
    // Accept throws on a bad length. ShowErrors catches that here, so the dialog stays open for a
    // correction.
    connect(ok, &QPushButton::clicked, this, [this] { ShowErrors([this] { Accept(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

// Takes the value that OverlappingMethod names as given and computes the others of percentage,
// samples and frame count from it, the frame length, the sampling frequency and the selected time.
// It changes members only; the callers bring the edits up to date.
void TSpectrogramOptionsForm::Derive() {
    const double fs = FSlot ? FSlot->SamplingFrequency() : 0;
    const double tw = WindowLength / fs;
    // A frame count of none or an overlap of the whole frame leaves the value it would
    // divide by zero into as it was.
    auto frames = [&] {
        // The step is the distance between frame starts, and the count is the selected samples
        // divided by it, rounded down. With 10 s at 1024 Hz, length 512 and overlap 128, the step
        // is 384 and 10240 / 384 gives 26 frames.
        const int step = WindowLength - CustomOverlappingS;
        if (step > 0) FrameCount = static_cast<int>(std::trunc(SelectedSignalTime * fs / step));
    };
    switch (OverlappingMethod) {
        case omFromFrameCount:
            if (FrameCount > 0 && tw > 0) {
                // The selected time per frame is the step in seconds, and what it lacks to the
                // frame's length is the overlap. With 512 samples at 1024 Hz a frame lasts 0.5 s;
                // 40 frames over 10 s give a step of 0.25 s, so 50% and 256 samples. Only 10
                // frames give a step of 1 s and an overlap of -100%.
                OverlappingPercent = (tw - SelectedSignalTime / FrameCount) * 100 / tw;
                CustomOverlappingS = static_cast<int>(std::lround(WindowLength * OverlappingPercent / 100));
            }
            break;
        case omCustomSamples:
            if (WindowLength != 0) OverlappingPercent = double(CustomOverlappingS) / WindowLength * 100;
            frames();
            break;
        default:
            // Serves the custom percentage and both fixed ones. At 95% of 512 the 486.4 samples
            // round to 486, so the step is 26. The percentage itself is not adjusted to the
            // rounded samples.
            CustomOverlappingS = static_cast<int>(std::lround(WindowLength * OverlappingPercent / 100));
            frames();
            break;
    }
}

void TSpectrogramOptionsForm::ShowOverlap() {
    // The earlier state is restored instead of plain false, because the length handler can call
    // this while Execute is still filling the form. Clearing the flag there would let the
    // remaining edits answer each other.
    const bool block = FBlockEdit;
    FBlockEdit = true;
    FPercentEdit->SetPosition(OverlappingPercent);
    FSamplesEdit->SetIntPosition(CustomOverlappingS);
    FFrameCountEdit->SetIntPosition(FrameCount);
    FBlockEdit = block;
}

// Enables the edit that belongs to the method and disables the other two; under 50% and 95% all
// three are disabled. Method must be a value of TOverlappingMethod, which the radio ids are. A
// change to a custom method keeps the current percentage as its start.
void TSpectrogramOptionsForm::MethodClicked(int Method) {
    OverlappingMethod = static_cast<TOverlappingMethod>(Method);
    FPercentEdit->setEnabled(Method == omCustomPercent);
    FFrameCountEdit->setEnabled(Method == omFromFrameCount);
    FSamplesEdit->setEnabled(Method == omCustomSamples);
    if (Method == omFiftyPercent) OverlappingPercent = 50;
    if (Method == omNinetyFivePercent) OverlappingPercent = 95;
    // Outside the filling, showing the percentage derives the other two through its handler.
    FPercentEdit->SetPosition(OverlappingPercent);
    // While filling, a method with its own percentage still derives them: a slot stored
    // with another percentage would otherwise get back samples and frames of the old one.
    if (FBlockEdit && (Method == omFiftyPercent || Method == omNinetyFivePercent)) {
        Derive();
        ShowOverlap();
    }
}

// The check comes before FDoCancel is cleared, so a refused OK still counts as cancelled if the
// dialog is closed next. Negative lengths are refused as well as zero.
void TSpectrogramOptionsForm::Accept() {
    if (WindowLength <= 0) throw EKorvaneException("Window length can not be zero!");
    FDoCancel = false;
    accept();
}

// Returns true only after an accepted OK; otherwise neither SlotItem nor Src is written. The slot
// is kept by pointer and Derive reads its sampling frequency on each edit, so it must live as long
// as the dialog is in use. aSelectedSignalTime is in seconds, as Derive multiplies it by that
// frequency.
bool TSpectrogramOptionsForm::Execute(TSlotItem& SlotItem, TSpectrumAnalyzer& Src, double aSelectedSignalTime) {
    FSlot = &SlotItem;
    WindowLength = SlotItem.SamplesToAnalyzePerFrame();
    SignalWindow = Src.Window();
    SidelobeAtt = Src.SidelobeAtt();
    // Assumed cancelled until Accept clears it, which covers the Cancel button, Escape and the
    // window's close button alike.
    FDoCancel = true;
    SelectedSignalTime = aSelectedSignalTime;
    OverlappingPercent = SlotItem.OverlappingPercent();
    OverlappingMethod = SlotItem.OverlappingMethod();
    FrameCount = SlotItem.FrameCountToAnalyze();
    CustomOverlappingS = SlotItem.OverlappingSamples();
    BandwidthL = SlotItem.BandwidthL();
    BandwidthH = SlotItem.BandwidthH();

    // Keeps the three overlap edits from deriving values out of a half-filled form. The handlers
    // for length, window, attenuation and stripe do not test the flag and still write their
    // members. It is cleared before exec, so that the user's edits take effect.
    FBlockEdit = true;
    const TSignalWindowType window = SignalWindow;
    const double attenuation = SidelobeAtt;
    Derive();
    // The box is editable, so a stored length outside the list, such as 1000, is shown too. Its
    // handler runs only if the text changes, which is why Derive and ShowOverlap are also called
    // directly.
    FLengthBox->setCurrentText(QString::number(WindowLength));
    FWindowBox->setCurrentIndex(window);
    FSidelobeAtt->SetPosition(attenuation);
    // The stripe lies within the band the analyser's output covers.
    double low = 0, high = 0;
    if (TSignal* output = Src.Output()) {
        low = output->BandWidthL();
        high = output->BandWidthH();
    } else if (TSignal* input = Src.Input()) {
        low = input->BandWidthL();
        high = input->BandWidthH();
    }
    // The upper bound is at least low, because std::clamp requires ordered bounds. With neither an
    // output nor an input both bounds are 0 and the stripe becomes 0 to 0. The clamped values are
    // kept in locals because changing the edits can write BandwidthL and BandwidthH through their
    // handlers.
    const double bandL = std::clamp(BandwidthL, low, std::max(low, high));
    const double bandH = std::clamp(BandwidthH, low, std::max(low, high));
    for (TRixFloatEdit* edit : {FFreqStart, FFreqStop}) {
        edit->SetMinValue(std::to_string(low));
        edit->SetMaxValue(std::to_string(std::max(low, high)));
    }
    FFreqStart->SetPosition(bandL);
    FFreqStop->SetPosition(bandH);
    // Stored again after the edits are filled, so that the members hold the clamped values and not
    // what the handlers read back from the text.
    BandwidthL = bandL;
    BandwidthH = bandH;
    ShowOverlap();
    Check(FOverlapping, OverlappingMethod);
    // Check does not count as a click, so the enabling of the edits and the fixed percentages are
    // applied here. FBlockEdit is still set, which takes MethodClicked through its own Derive for
    // 50% and 95%.
    MethodClicked(OverlappingMethod);
    FBlockEdit = false;
    // Found by its object name and used without a null test, so the name given in the constructor
    // must stay the same.
    findChild<QPushButton*>("OkButton")->setFocus();

    exec();
    if (FDoCancel) return false;
    SlotItem.SetOverlappingMethod(OverlappingMethod);
    SlotItem.SetFrameCountToAnalyze(FrameCount);
    SlotItem.SetOverlappingPercent(static_cast<TSample>(OverlappingPercent));
    SlotItem.SetSamplesToAnalyzePerFrame(WindowLength);
    SlotItem.SetOverlappingSamples(CustomOverlappingS);
    SlotItem.SetBandwidthL(static_cast<TSample>(BandwidthL));
    SlotItem.SetBandwidthH(static_cast<TSample>(BandwidthH));
    Src.SetSidelobeAtt(SidelobeAtt);
    Src.SetWindow(SignalWindow);
    return true;
}

// ---------------------------------------------------------------------------------
// Add trace

namespace {
// Indexed by page position, so the order must match that in which the constructor adds pages to
// FPages. The last two are alternatives, reached by different choices on the third page, and so
// both are a fourth step.
const char* const PageCaptions[] = {"Step 1", "Step 2", "Step 3", "Step 4 - Largest peaks", "Step 4 - Harmonics"};
}

TAddTraceForm::TAddTraceForm(QWidget* Parent) : QDialog(Parent) {
    auto* layout = new QVBoxLayout(this);
    FPages = new QStackedWidget(this);
    FPages->setObjectName("Pages");
    // Looked up at each call, because Execute sets the spectrogram anew each time. It dereferences
    // FSpc, so it belongs inside a function passed to live, which tests FSpc first.
    auto peaks = [this]() -> TSpectrumPeaksAnalyzer& { return FSpc->Peaks(); };
    // Every control writes the spectrogram at once, but not while the form fills itself.
    auto live = [this](const std::function<void()>& Write) {
        // Without the FFilling test, Execute's filling would write the shown text back into the
        // settings it is still reading. Nothing in this form restores earlier values on Cancel:
        // what was written stays in the spectrogram.
        if (!FFilling && FSpc) ShowErrors(Write);
    };

    auto* step1 = new QWidget;
    auto* step1Layout = new QVBoxLayout(step1);
    auto* tracking = new QGroupBox("Peak tracking", step1);
    FTracking = Radios("Tracking", {"Fixed frequency", "Variable frequency tracking the peaks"}, tracking);
    auto* accuracy = new QGroupBox("Accuracy", step1);
    FAccuracy = Radios("Accuracy",
                       {"Use existing spectrogram (faster)", "Recompute spectrums for the purpose of peak interpolation"},
                       accuracy);
    step1Layout->addWidget(tracking);
    step1Layout->addWidget(accuracy);
    FPages->addWidget(step1);

    auto* step2 = new QWidget;
    auto* step2Layout = new QVBoxLayout(step2);
    auto* band = new QGroupBox("Bandwidth selection", step2);
    auto* bandLayout = new QFormLayout(band);
    FBandwidthL = NumberEdit("BandwidthLEdit", "0", "1E30", "0.###", band);
    FBandwidthH = NumberEdit("BandwidthHEdit", "0", "1E30", "0.###", band);
    FFullBandwidth = new QCheckBox("Use full bandwidth", band);
    FFullBandwidth->setObjectName("FullBandwidth");
    FFullBandwidth->setChecked(true);
    bandLayout->addRow("Low:", WithUnit(FBandwidthL, "[Hz]"));
    bandLayout->addRow("High:", WithUnit(FBandwidthH, "[Hz]"));
    bandLayout->addRow(FFullBandwidth);
    auto* interval = new QGroupBox("Percentage of bandwidth around the peak", step2);
    auto* intervalLayout = new QFormLayout(interval);
    FTraceInterval = NumberEdit("TraceIntervalEdit", "0", "100", "0.###", interval);
    intervalLayout->addRow("Trace interval:", WithUnit(FTraceInterval, "[%]"));
    step2Layout->addWidget(band);
    step2Layout->addWidget(interval);
    FPages->addWidget(step2);

    auto* step3 = new QWidget;
    auto* toTrace = new QGroupBox("Peaks to trace", step3);
    FPeaks = Radios("Peaks",
                    {"User selected peaks", "Largest set of peaks", "Harmonic series with largest peak as the first harmonic",
                     "Harmonic series with first harmonic specified by the user"},
                    toTrace);
    (new QVBoxLayout(step3))->addWidget(toTrace);
    FPages->addWidget(step3);

    auto* step4 = new QWidget;
    auto* step4Layout = new QFormLayout(step4);
    FLargest = NumberEdit("LargestPeakEdit", "0", "600", "0", step4);
    FLargest->SetIntPosition(1);
    step4Layout->addRow("Count:", FLargest);
    FPages->addWidget(step4);

    auto* step5 = new QWidget;
    auto* step5Layout = new QFormLayout(step5);
    FHarmonics = NumberEdit("HarmonicsCountEdit", "0", "200", "0", step5);
    FHarmonics->SetIntPosition(10);
    FInterpolateHarmonics = new QCheckBox("Interpolate traced harmonics also", step5);
    FInterpolateHarmonics->setObjectName("InterpolateHarmonics");
    step5Layout->addRow("Harmonics:", FHarmonics);
    step5Layout->addRow(FInterpolateHarmonics);
    FPages->addWidget(step5);
    layout->addWidget(FPages);

    // The handlers capture by value because peaks and live are locals that end with the
    // constructor. The inner lambdas may refer to the handler's own variables, since live runs
    // them before it returns. Id 1, recomputing, sets TraceOnly, on which Finish later chooses its
    // path.
    connect(FAccuracy, &QButtonGroup::idClicked, this,
            [=, this](int Id) { live([&] { FSpc->SetTraceOnly(Id == 1); }); });
    connect(FTracking, &QButtonGroup::idClicked, this, [=, this](int Id) {
        live([&] {
            if (Id == 0) {
                peaks().SetTraceMethod(ptNone);
                return;
            }
            // Variable tracking needs some method, so ptCurrent stands in when none is set; one
            // already chosen is kept. The radio buttons of the third page are then brought in
            // line, which does not trigger their handler.
            if (peaks().TraceMethod() == ptNone) peaks().SetTraceMethod(ptCurrent);
            Check(FPeaks, peaks().TraceMethod() - 1);
        });
    });
    connect(FPeaks, &QButtonGroup::idClicked, this, [=](int Id) {
        // Radio ids start at 0 and the methods offered here at 1: the third button, id 2, stores
        // the method with value 3. Wherever a method is shown, 1 is subtracted again.
        live([&] { peaks().SetTraceMethod(static_cast<TPeakTraceMethod>(Id + 1)); });
    });
    connect(FBandwidthL, &QLineEdit::textChanged, this,
            [=, this] { live([&] { peaks().SetBandwidthL(FBandwidthL->Position()); }); });
    connect(FBandwidthH, &QLineEdit::textChanged, this,
            [=, this] { live([&] { peaks().SetBandwidthH(FBandwidthH->Position()); }); });
    connect(FFullBandwidth, &QCheckBox::toggled, this,
            [=](bool On) { live([&] { peaks().SetUseFullBandwidth(On); }); });
    connect(FTraceInterval, &QLineEdit::textChanged, this,
            [=, this] { live([&] { peaks().SetTraceInterval(FTraceInterval->Position()); }); });
    connect(FLargest, &QLineEdit::textChanged, this,
            [=, this] { live([&] { peaks().SetLargestCount(FLargest->IntPosition()); }); });
    connect(FHarmonics, &QLineEdit::textChanged, this,
            [=, this] { live([&] { peaks().SetHarmonicsCount(FHarmonics->IntPosition()); }); });
    connect(FInterpolateHarmonics, &QCheckBox::toggled, this,
            [=](bool On) { live([&] { peaks().Interpolation().SetHarmonics(On); }); });

    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton("<<", this);
    back->setObjectName("BackButton");
    auto* next = new QPushButton(">>", this);
    next->setObjectName("NextButton");
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("CancelButton");
    connect(back, &QPushButton::clicked, this, [this] { Back(); });
    connect(next, &QPushButton::clicked, this, [this] { ShowErrors([this] { Next(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        FCancel = true;
        reject();
    });
    buttons->addStretch();
    for (QPushButton* b : {back, next, cancel}) buttons->addWidget(b);
    layout->addLayout(buttons);
}

// Keeps a pointer to Spectrogram, which the handlers and Finish write through, so it must live
// while the dialog is in use. Each run starts at the first page, with the controls filled from the
// current settings.
void TAddTraceForm::Execute(TSpectrogram& Spectrogram) {
    FCancel = false;
    FSpc = &Spectrogram;
    FPages->setCurrentIndex(0);
    setWindowTitle(PageCaptions[0]);
    FFilling = true;
    TSpectrumPeaksAnalyzer& peaks = Spectrogram.Peaks();
    Check(FAccuracy, Spectrogram.TraceOnly() ? 1 : 0);
    FBandwidthL->SetPosition(peaks.BandwidthL());
    FBandwidthH->SetPosition(peaks.BandwidthH());
    FTraceInterval->SetPosition(peaks.TraceInterval());
    FFullBandwidth->setChecked(peaks.UseFullBandwidth());
    // ptNone has no button on the third page; it is expressed as fixed frequency on the first, and
    // the third page keeps whichever button was checked before.
    if (peaks.TraceMethod() != ptNone) {
        Check(FTracking, 1);
        Check(FPeaks, peaks.TraceMethod() - 1);
    } else {
        Check(FTracking, 0);
    }
    FLargest->SetIntPosition(peaks.LargestCount());
    FHarmonics->SetIntPosition(peaks.HarmonicsCount());
    FInterpolateHarmonics->setChecked(peaks.Interpolation().Harmonics());
    FFilling = false;
    // Closed by the window's button or Escape: as cancelled, not as finished.
    if (exec() != QDialog::Accepted) FCancel = true;
}

void TAddTraceForm::ShowPage(int Page) {
    FPages->setCurrentIndex(Page);
    setWindowTitle(QString("Add trace - ") + PageCaptions[Page]);
}

// Fixed frequency finishes on the first page. Variable tracking goes through bandwidth to the
// choice of peaks: user-selected peaks finish there, the largest set goes on to page 3 for its
// count, and both harmonic choices go to page 4. Either of those last pages finishes.
void TAddTraceForm::Next() {
    switch (FPages->currentIndex()) {
        case 0:
            if (FTracking->checkedId() == 0)
                Finish();
            else
                ShowPage(1);
            break;
        case 1:
            ShowPage(2);
            break;
        case 2:
            switch (FPeaks->checkedId()) {
                case 0:
                    Finish();
                    break;
                case 1:
                    ShowPage(3);
                    break;
                default:
                    ShowPage(4);
                    break;
            }
            break;
        default:
            Finish();
            break;
    }
}

// Pages 3 and 4 both return to page 2, since either is entered from there and not from the other.
// On the first page nothing happens.
void TAddTraceForm::Back() {
    const int page = FPages->currentIndex();
    if (page == 1) ShowPage(0);
    if (page == 2) ShowPage(1);
    if (page >= 3) ShowPage(2);
}

// Ends the wizard in one of two ways, depending on TraceOnly. If a step throws, accept is not
// reached, and the button's ShowErrors leaves the dialog open.
void TAddTraceForm::Finish() {
    if (FSpc->TraceOnly()) {
        // The owner recomputes the spectra with the analyser's peaks, interpolated.
        if (auto* analyzer = dynamic_cast<TSpectrumAnalyzer*>(FSpc->GetInput())) {
            // The interpolation method is set after Assign, so that it holds whatever Assign
            // copies. If the spectrogram's input is no TSpectrumAnalyzer, nothing is handed over
            // and the dialog is still accepted.
            analyzer->Peaks().Assign(FSpc->Peaks());
            analyzer->Peaks().Interpolation().SetMethod(imNumeric);
        }
    } else {
        // The existing spectra are used here, so the traces are brought up to date at once, after
        // the parameters they depend on.
        FSpc->UpdateTraceParameters();
        FSpc->UpdateAllTraces();
    }
    accept();
}
