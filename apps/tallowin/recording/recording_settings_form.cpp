/*
 * Lets the user edit the recorder's stored settings in a modal dialog of tabbed pages. The
 * constructor builds the pages, then attaches the handlers; Execute loads the state into the
 * controls and runs the dialog. From then on edits go into FState as they are made, and device
 * choices also into the audio input, which supplies the rates and formats to list. FLoading keeps
 * values that Load writes from being taken for the user's edits, and FRawBufferDetached breaks the
 * loop in which raw buffer length and zoom resolution set each other. The input's late answers
 * arrive through a callback that must be removed before the form goes.
 */
#include "apps/tallowin/recording/recording_settings_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

#include "apps/tallowin/audio/core_audio_format.h"
#include "apps/tallowin/audio/signal_core_audio_in.h"
#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recording/recording_network.h"
#include "numeric/math/number_text.h"
#include "platform/exceptions.h"
#include "platform/float_format.h"
#include "platform/string_list.h"
#include "platform/user_prompts.h"
#include "visual/controls/float_edit.h"
#include "visual/slots/slot_item.h"
#include "visual/slots/slot_list.h"

// Adds slots at the end until the list holds at least Count; a longer list is left alone and slots
// already there keep their names. Names count from 0, so an empty list and a Count of 2 give
// "Input channel 0" and "Input channel 1".
void EnsureInputSlots(TSlotList& Slots, int Count) {
    while (Slots.Count() < Count) {
        Slots.Add();
        Slots.Items(Slots.Count() - 1)->SetName("Input channel " + std::to_string(Slots.Count() - 1));
    }
}

namespace {

// The processing and recording precisions in the order of DynamicsBox.
const TPrecision kDynamics[] = {prShortInt, prSmallInt, prInt24, prInteger, prSingle, prDouble};
// Row by row the texts of kDynamics: the box's row number indexes that table, so an entry added or
// moved in one must be added or moved in the other.
const char* const kDynamicsTexts[] = {"8bit Integer", "16bit Integer", "24bit Integer",
                                      "32bit integer", "32bit float",   "64bit float"};
// The row number in WindowBox is cast straight to TSignalWindowType and back, so the order here
// has to be the order of that enumeration's values.
const char* const kWindowTexts[] = {"Rectangular", "Hanning",        "Hamming",       "FlatTop",
                                    "Bartlet",     "Blackman",       "BlackmanHarris", "BlackmanExact",
                                    "CosineTappered", "Kaiser",      "Chebyshev",     "Exponent"};
// The box shows these by row and the handler stores kWindowLengths[row]. Load searches the table
// for the stored length and selects no row when it is not one of them.
const int kWindowLengths[] = {64, 128, 256, 512, 1024, 2048, 4096, 8192};
// Used like kWindowLengths: the row picks the attenuation to store, and a stored value outside the
// table leaves the box without a selection.
const int kZoomAttenuations[] = {80, 120, 160};

// Day fractions and the time pickers' times (to the second).
QTime TimeOfDay(double Fraction) {
    // Subtracting the floor drops whole days, also for negative values: 1.25 gives 0.25, or 06:00,
    // and -0.25 gives 0.75, or 18:00. A fraction just under 1 can round up to 86400000 ms, which
    // is no time of day any more, so the next line holds it at the last millisecond.
    const double ms = std::nearbyint(std::clamp(Fraction - std::floor(Fraction), 0.0, 1.0) * 86400000.0);
    return QTime::fromMSecsSinceStartOfDay(int(std::min(ms, 86399999.0)));
}
// The inverse of TimeOfDay within one day: 06:00 is 21600000 ms and gives 0.25. The result is
// always below 1.
double DayFraction(const QTime& Time) { return Time.msecsSinceStartOfDay() / 86400000.0; }

// The float edits take their step and limits as text. Fifteen significant digits keep a limit such
// as 1/3600 accurate when EditValue turns it back into a number.
std::string Number(double V) { return FormatFloatGeneral(V, 15, 0); }

// Makes an edit with limits, owned by Parent. It sets no value, so the caller gives one after the
// format and limits are in place.
TRixFloatEdit* NumberEdit(QWidget* Parent, double Min, double Max, double Step, const std::string& Format) {
    auto* e = new TRixFloatEdit(Parent);
    e->SetReFormat(Format);
    e->SetIncrement(Number(Step));
    e->SetMinValue(Number(Min));
    e->SetMaxValue(Number(Max));
    return e;
}

// The edit's number kept within its limits (typing is only clamped when the field is left);
// EConvertError for a text that is no number.
double EditValue(const TRixFloatEdit& Edit) {
    // Read before the limits, so a text that is no number raises here and callers can tell it from
    // a number out of range.
    const double v = Edit.Position();
    const double lo = StrToDouble(Edit.MinValue()), hi = StrToDouble(Edit.MaxValue());
    // Limits of 0 and 0 mean none, as for an edit that was never given any. An edit with only one
    // real limit therefore still needs a value for the other.
    if (lo == 0 && hi == 0) return v;
    return std::clamp(v, lo, hi);
}
// Rounds to the nearest whole number, with exact halves going to the even one under the default
// rounding mode: 2.5 gives 2 and 3.5 gives 4.
int EditInt(const TRixFloatEdit& Edit) { return int(std::nearbyint(EditValue(Edit))); }

// Runs Store for a change of Edit; a text in the middle of being typed that is no number yet
// stores nothing.
template <class F>
void OnEdit(QObject* Context, TRixFloatEdit* Edit, const bool& Loading, F Store) {
    // The flag by its address: the lambda outlives this call and its reference parameter.
    QObject::connect(Edit, &QLineEdit::textChanged, Context, [Edit, Loading = &Loading, Store] {
        // Read when the signal comes, not when it is connected, so one connection serves both
        // loading and editing.
        if (*Loading) return;
        try {
            // Store gets the number already clamped, while the field still shows what was typed: a
            // 5 typed into an edit with a lower limit of 8 stores 8. The catch below also ends a
            // Store that raises EConvertError itself, for instance by reading another edit whose
            // text is no number.
            Store(EditValue(*Edit));
        } catch (const EConvertError&) {
        }
    });
}

QString Fmt(const char* Format, double Value) { return QString::fromStdString(FormatFloat(Format, Value)); }

// Below 1 Hz the value is shown in thousandths, so 0.25 reads as 250 mHz and the fine resolutions
// of long buffers do not vanish in the decimals.
QString Resolution(double Hz) { return Hz < 1 ? Fmt("0.000mHz", Hz * 1000) : Fmt("0.000Hz", Hz); }

// A text that is not in the list makes findText return -1, which clears the selection.
// RefreshRatesAndFormats relies on that: it tests currentIndex() afterwards to learn whether the
// stored value is offered.
void SelectText(QComboBox* Box, const std::string& Text) { Box->setCurrentIndex(Box->findText(QString::fromStdString(Text))); }

// Replaces the whole list and with it the selection: Qt may select the first row by itself once
// items are added. Callers set the row they want after this call, never before.
void Fill(QComboBox* Box, const TStringList& Items) {
    Box->clear();
    for (int i = 0; i < Items.Count(); ++i) Box->addItem(QString::fromStdString(Items.Strings(i)));
}

// Sets a check box without running its click handler (clicked is the user's signal only).
void SetQuietly(QCheckBox* Box, bool Value) { Box->setChecked(Value); }

// Column 0 takes the label, 1 the control and 2 the unit. Without a Unit column 2 stays free,
// which the callers use for a check box, a button or another edit.
QLabel* AddRow(QGridLayout* Grid, int Row, const char* Label, QWidget* Control, const char* Unit = nullptr) {
    auto* label = new QLabel(Label);
    Grid->addWidget(label, Row, 0);
    Grid->addWidget(Control, Row, 1);
    if (Unit) Grid->addWidget(new QLabel(Unit), Row, 2);
    return label;
}

}  // namespace

// The order matters. Connect dereferences the controls of every page, so all pages are built
// first; and as no settings handler is attached while they are built, the starting values given
// there never overwrite what FState holds.
TRecordingSettingsForm::TRecordingSettingsForm(TRecorderAppState& State, QWidget* Parent)
    : QDialog(Parent), FState(State) {
    setWindowTitle("Recording settings");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    // Every page's tab shows whole, none behind scroll arrows: the dialog is as wide as they.
    Pages->tabBar()->setUsesScrollButtons(false);
    Pages->tabBar()->setElideMode(Qt::ElideNone);
    layout->addWidget(Pages);
    // Tabs appear in the order of the calls. The page is created with Pages as its parent and
    // handed back empty for a Build method to fill.
    auto page = [this](const char* Title) {
        auto* w = new QWidget(Pages);
        Pages->addTab(w, Title);
        return w;
    };
    BuildAudioPage(page("Audio"));
    BuildStoragePage(page("Storage"));
    BuildSignalPage(page("Spectrum and signal"));
    QWidget* waterfall = page("Spectrograms");
    BuildWaterfallPage(waterfall);
    // The page is hidden but still built, because Connect and Load use its edits like those of the
    // visible pages. Its tab is looked up by widget, since another page carries the same title.
    Pages->setTabVisible(Pages->indexOf(waterfall), false);
    BuildCalibrationPage(page("Calibration"));
    BuildZoomPage(page("Zoom-Spectrum"));
    BuildSpectrogramPage(page("Spectrograms"));
    QWidget* test = page("Test");
    auto* grid = new QTableWidget(5, 2, test);
    (new QVBoxLayout(test))->addWidget(grid);
    Pages->setTabVisible(Pages->indexOf(test), false);
    auto* ok = new QPushButton("OK", this);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // Edits reach FState while the dialog is open, so closing it another way does not take them
    // back. OK adds a last check of the processing rate before it accepts.
    connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
    Connect();
    Pages->setCurrentIndex(0);
}

TRecordingSettingsForm::~TRecordingSettingsForm() {
    // The callback holds this form's address, so it is removed before the form is gone. After a
    // normal Execute the pointer is already null; it is still set when Load raised before the
    // dialog ran.
    if (FSignalIn) FSignalIn->SetOnDeviceFormatsReady(nullptr);
}

// ----- building

void TRecordingSettingsForm::BuildAudioPage(QWidget* Page) {
    auto* layout = new QVBoxLayout(Page);
    auto* config = new QGroupBox("Configuration", Page);
    auto* grid = new QGridLayout(config);
    DeviceBox = new QComboBox(config);
    // As wide as its longest name whenever the list is filled again, the dialog growing with it.
    DeviceBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Runs for rows inserted and rows removed alike, so the minimum width is computed again from
    // the present names and can also shrink after a list of shorter ones.
    const auto fitNames = [this] { DeviceBox->setMinimumWidth(DeviceBox->sizeHint().width()); };
    connect(DeviceBox->model(), &QAbstractItemModel::rowsInserted, DeviceBox, fitNames);
    connect(DeviceBox->model(), &QAbstractItemModel::rowsRemoved, DeviceBox, fitNames);
    DeviceBox->setToolTip("Recording source");
    AddRow(grid, 0, "Device:", DeviceBox);
    DefaultDeviceBox = new QCheckBox("Use default", config);
    DefaultDeviceBox->setToolTip("Select current system default recording device");
    grid->addWidget(DefaultDeviceBox, 0, 2);
    ChannelEdit = NumberEdit(config, 1, 8, 1, "0");
    ChannelEdit->SetIntegerIncrement(true);
    ChannelEdit->SetIntPosition(2);
    // Shows the channel count but does not let the user change it; Load puts the state's value in.
    ChannelEdit->setEnabled(false);
    AddRow(grid, 1, "Channels:", ChannelEdit);
    FSBox = new QComboBox(config);
    FSBox->setToolTip("If Exclusive is checked the sampling frequency used by the hardware. Otherwise the driver mixing frequency.");
    AddRow(grid, 2, "Hardware sampling frequency:", FSBox, "[Hz]");
    DynamicsHWBox = new QComboBox(config);
    DynamicsHWBox->setToolTip("In case of Exclusive access specifies the actual number of bits used by the hardware. "
                              "Otherwise any value support by the driver. ");
    AddRow(grid, 3, "Audio hardware dynamics:", DynamicsHWBox, "[bits]");
    RFSBox = new QComboBox(config);
    // The user may type a rate that is not in the list, so the handlers read the box's text and
    // never its row. StoreProcessingRate decides whether that text is usable.
    RFSBox->setEditable(true);
    for (const char* r : {"8000", "11025", "22050", "44100", "48000", "88200", "96000", "192000"}) RFSBox->addItem(r);
    RFSBox->setToolTip("Sampling frequency to which we convert the signal from Hardware sampling frequency. This is also "
                       "what gets written in to the file.");
    AddRow(grid, 4, "Processing sampling frequency:", RFSBox, "[Hz]");
    DynamicsBox = new QComboBox(config);
    // Rows follow kDynamics, which the activated handler indexes with the row number.
    for (const char* t : kDynamicsTexts) DynamicsBox->addItem(t);
    DynamicsBox->setToolTip("Bits per sample to be written to file. Should be equal or less than Hardware dynamics "
                            "specified and/or supported by hardware.");
    AddRow(grid, 5, "Processing/recording dynamics:", DynamicsBox);
    FilterDBBox = new QComboBox(config);
    // Row i stands for 80 + 20 * i dB, so the six rows run from 80 to 180. The activated handler
    // repeats this formula and Load inverts it; all three have to change together.
    for (int i = 0; i < 6; ++i) FilterDBBox->addItem(QString::number(80 + 20 * i));
    FilterDBBox->setToolTip("If Hardware and Processing sampling frequency are different, the rate conversion filter "
                            "attenunation.");
    AddRow(grid, 6, "Anti-aliasing FIR attenuation:", FilterDBBox, "[dB]");
    ExclusiveBox = new QCheckBox("Exclusive", config);
    ExclusiveBox->setToolTip("Request Exclusive device access. This will also bypass all filtering and signal processing "
                             "like echo cancelation and noise suppression algorithms.");
    grid->addWidget(ExclusiveBox, 7, 1);
    LoopbackBox = new QCheckBox("Loopback", config);
    LoopbackBox->setToolTip("Allow recording of non-DRM streams currently played");
    grid->addWidget(LoopbackBox, 8, 1);
    layout->addWidget(config);
    // The volume group is part of the page but not shown; its controls do nothing.
    auto* volume = new QGroupBox("Volume", Page);
    auto* row = new QHBoxLayout(volume);
    AutoGainButton = new QPushButton("Auto-gain", volume);
    row->addWidget(AutoGainButton);
    row->addWidget(new QLabel("Target:", volume));
    auto* target = NumberEdit(volume, 1, 100, 1, "0");
    target->SetIntPosition(50);
    row->addWidget(target);
    row->addWidget(new QLabel("[% of dynamic range]", volume));
    volume->setVisible(false);
    layout->addWidget(volume);
    layout->addStretch();
}

// Only lays out the controls. The texts and states given here last until Load, and the handlers
// come from Connect.
void TRecordingSettingsForm::BuildStoragePage(QWidget* Page) {
    auto* layout = new QVBoxLayout(Page);
    auto* save = new QGroupBox("Save to disk", Page);
    auto* col = new QVBoxLayout(save);
    RawSignalHDbox = new QCheckBox("Raw signal", save);
    EnvelopeHDBox = new QCheckBox("Envelope of the signal", save);
    StoreEnergybox = new QCheckBox("Average energy of the signal", save);
    for (QCheckBox* b : {RawSignalHDbox, EnvelopeHDBox, StoreEnergybox}) col->addWidget(b);
    layout->addWidget(save);
    auto* timer = new QGroupBox("Recording timer", Page);
    auto* grid = new QGridLayout(timer);
    StartTimeEdit = new QTimeEdit(timer);
    StopTimeEdit = new QTimeEdit(timer);
    for (QTimeEdit* t : {StartTimeEdit, StopTimeEdit}) t->setDisplayFormat("HH:mm:ss");
    AddRow(grid, 0, "Start time:", StartTimeEdit);
    AddRow(grid, 1, "Stop time:", StopTimeEdit);
    ActiveBox = new QCheckBox("Active", timer);
    grid->addWidget(ActiveBox, 2, 1);
    layout->addWidget(timer);
    auto* dirs = new QGroupBox("Storage directory for audio files", Page);
    auto* g = new QGridLayout(dirs);
    TempDirEdit = new QLineEdit("C:\\", dirs);
    StorageDirEdit = new QLineEdit("C:\\", dirs);
    TempDirButton = new QPushButton("...", dirs);
    StorageDirButton = new QPushButton("...", dirs);
    AddRow(g, 0, "Temporary:", TempDirEdit);
    g->addWidget(TempDirButton, 0, 2);
    AddRow(g, 1, "Storage:", StorageDirEdit);
    g->addWidget(StorageDirButton, 1, 2);
    layout->addWidget(dirs);
    layout->addStretch();
}

void TRecordingSettingsForm::BuildSignalPage(QWidget* Page) {
    auto* layout = new QVBoxLayout(Page);
    auto* group = new QGroupBox("Buffer length for displays", Page);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Freq. resolution", group), 0, 3);
    grid->addWidget(new QLabel("Time [s]", group), 0, 4);
    // The pointers are references to the form's own members, so the loop below creates the widgets
    // and fills in those members at once. Connect and RefreshDisplayLabels then use them directly.
    struct TRow {
        const char* Label;
        TRixFloatEdit*& Edit;
        QLabel*& Resolution;
        QLabel*& Time;
    };
    const TRow rows[] = {{"Raw signal:", RawBufferEdit, RawResolutionLabel, RawTimeLabel},
                         {"Envelope:", EnvelopeBufferEdit, EnvelopeResolutionLabel, EnvelopeTimeLabel},
                         {"Energy:", EnergyBufferEdit, EnergyResolutionLabel, EnergyTimeLabel}};
    int r = 1;
    for (const TRow& row : rows) {
        // The limits hold for all three buffers. The lower one keeps the length off zero where
        // RawBufferEditChange divides by it, and the upper one is also the length
        // RawBufferFromZoom falls back to when it can work out none.
        row.Edit = NumberEdit(group, 8, 262144, 1000, "0");
        row.Edit->SetIntegerIncrement(true);
        row.Edit->SetIntPosition(2000);
        AddRow(grid, r, row.Label, row.Edit, "[samples]");
        row.Resolution = new QLabel(group);
        row.Time = new QLabel(group);
        grid->addWidget(row.Resolution, r, 3);
        grid->addWidget(row.Time, r, 4);
        ++r;
    }
    layout->addWidget(group);
    layout->addStretch();
}

// Fills a page whose tab the constructor hides. Its values are still loaded from FState and stored
// through the same handlers as visible ones.
void TRecordingSettingsForm::BuildWaterfallPage(QWidget* Page) {
    auto* layout = new QVBoxLayout(Page);
    auto* waterfall = new QGroupBox("Waterfall", Page);
    auto* g = new QGridLayout(waterfall);
    WaterfallSliceFrequencyEdit = NumberEdit(waterfall, 0.001, 10, 1, "0.00");
    WaterfallSliceFrequencyEdit->SetPosition(0.5);
    AddRow(g, 0, "Slice frequency:", WaterfallSliceFrequencyEdit, "[Hz]");
    WaterfallSliceCountEdit = NumberEdit(waterfall, 1, 1000, 0.1, "0");
    WaterfallSliceCountEdit->SetPosition(8);
    AddRow(g, 1, "Slice count:", WaterfallSliceCountEdit);
    layout->addWidget(waterfall);
    auto* spectrogram = new QGroupBox("Spectrogram analysis", Page);
    auto* s = new QGridLayout(spectrogram);
    SpectrogramSliceFreqEdit = NumberEdit(spectrogram, 0.001, 1000, 0.1, "0.00");
    SpectrogramSliceFreqEdit->SetPosition(20);
    AddRow(s, 0, "Slice frequency:", SpectrogramSliceFreqEdit, "[Hz]");
    SpectrogramSliceCountEdit = NumberEdit(spectrogram, 100, 10000, 20, "0");
    SpectrogramSliceCountEdit->SetPosition(100);
    AddRow(s, 1, "Slice count:", SpectrogramSliceCountEdit);
    SpectrogramScreenUpdateFreqEdit = NumberEdit(spectrogram, 0.001, 10, 0.1, "0.00");
    SpectrogramScreenUpdateFreqEdit->SetPosition(0.5);
    AddRow(s, 2, "Screen update freq:", SpectrogramScreenUpdateFreqEdit, "[Hz]");
    layout->addWidget(spectrogram);
}

void TRecordingSettingsForm::BuildCalibrationPage(QWidget* Page) {
    auto* layout = new QVBoxLayout(Page);
    layout->addWidget(new QLabel("Channels are calibrated according to formula: y[i] = Scale*x[i] + Offset", Page));
    // Left and Right are references to the form's pointers, so the edits created in the loop land
    // in the members passed in. They get no limits, since a scale or an offset may be negative or
    // of any size.
    auto group = [&](const char* Title, TRixFloatEdit*& Left, TRixFloatEdit*& Right, double Default) {
        auto* box = new QGroupBox(Title, Page);
        auto* g = new QGridLayout(box);
        for (TRixFloatEdit** e : {&Left, &Right}) {
            *e = new TRixFloatEdit(box);
            (*e)->SetScientific(true);
            (*e)->SetPosition(Default);
        }
        AddRow(g, 0, "Left channel:", Left);
        AddRow(g, 1, "Right channel:", Right);
        layout->addWidget(box);
    };
    // A scale of 1 and an offset of 0 leave a signal as it was captured: y = 1 * x + 0.
    group("Channel scaling factor", Channel0ScaleEdit, Channel1ScaleEdit, 1);
    group("Channel level offset", Channel0OffsetEdit, Channel1OffsetEdit, 0);
    layout->addStretch();
}

void TRecordingSettingsForm::BuildZoomPage(QWidget* Page) {
    auto* layout = new QVBoxLayout(Page);
    auto* zoom = new QGroupBox("Zoom-Spectrum", Page);
    ZoomSpectrumBox = new QCheckBox("Enabled", zoom);
    (new QVBoxLayout(zoom))->addWidget(ZoomSpectrumBox);
    layout->addWidget(zoom);
    auto* params = new QGroupBox("Zoom spectrum parameters", Page);
    auto* g = new QGridLayout(params);
    // The band edges have no limits; the resolution only a lower one (see the extended box).
    StartFreqEdit = new TRixFloatEdit(params);
    StopFreqEdit = new TRixFloatEdit(params);
    for (TRixFloatEdit* e : {StartFreqEdit, StopFreqEdit}) {
        e->SetReFormat("0.###");
        e->SetPosition(1);
    }
    StartFreqEdit->setToolTip("The start of the zoom spectrum in Hz");
    StopFreqEdit->setToolTip("The end of the zoom-spectrum in Hz");
    AddRow(g, 0, "Start frequency:", StartFreqEdit, "[Hz]");
    AddRow(g, 1, "Stop frequency:", StopFreqEdit, "[Hz]");
    // The lower limit given here lasts until SetResolutionMinimum sets the one for the normal or
    // the extended mode. The very high upper limit stands for none: leaving it at 0 would put it
    // below the lower one when EditValue clamps.
    ResolutionEdit = NumberEdit(params, 0.15, 1e9, 1, "0.0#######");
    ResolutionEdit->SetPosition(1);
    ResolutionEdit->setToolTip("Zoom - spectrum resolution in Hz");
    AddRow(g, 2, "Resolution:", ResolutionEdit, "[Hz]");
    AttenuationBox = new QComboBox(params);
    for (int a : kZoomAttenuations) AttenuationBox->addItem(QString::number(a));
    AttenuationBox->setToolTip("Bandpass filter attenuation in dB");
    AddRow(g, 3, "Attenuation", AttenuationBox, "[dB]");
    ZoomSpectrumExtendedBox = new QCheckBox("Extended", params);
    ZoomSpectrumExtendedBox->setToolTip(
        "Allows frequency resolution down to 0.3 mHz, but lowers display update speed to about 2Hz.");
    g->addWidget(ZoomSpectrumExtendedBox, 4, 1);
    layout->addWidget(params);
    layout->addStretch();
}

void TRecordingSettingsForm::BuildSpectrogramPage(QWidget* Page) {
    auto* layout = new QVBoxLayout(Page);
    auto* group = new QGroupBox("Buffer length for displays", Page);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Spectrums", group), 0, 1);
    grid->addWidget(new QLabel("Spectrum sampling [ms]", group), 0, 2);
    grid->addWidget(new QLabel("Total time [s]", group), 0, 3);
    // As on the signal page, the references let one loop create the edits and labels and store
    // them in the form's members.
    struct TRow {
        const char* Label;
        TRixFloatEdit*& Count;
        TRixFloatEdit*& Step;
        QLabel*& Total;
    };
    const TRow rows[] = {{"Raw signal:", RawSpectrogramEdit, RawSpectrogramStepEdit, RawTotalLabel},
                         {"Envelope:", EnvelopeSpectrogramEdit, EnvelopeSpectrogramStepEdit, EnvelopeTotalLabel},
                         {"Energy:", EnergySpectrogramEdit, EnergySpectrogramStepEdit, EnergyTotalLabel}};
    int r = 1;
    for (const TRow& row : rows) {
        row.Count = NumberEdit(group, 16, 4096, 100, "0");
        row.Count->SetIntegerIncrement(true);
        row.Count->SetIntPosition(2000);
        row.Step = NumberEdit(group, 1, 10000, 1, "0");
        row.Step->SetPosition(10);
        row.Total = new QLabel(group);
        AddRow(grid, r, row.Label, row.Count);
        grid->addWidget(row.Step, r, 2);
        grid->addWidget(row.Total, r, 3);
        ++r;
    }
    // The envelope and energy spectra come once per block: their sampling is not a choice.
    EnvelopeSpectrogramStepEdit->setEnabled(false);
    EnergySpectrogramStepEdit->setEnabled(false);
    layout->addWidget(group);
    auto* fft = new QGroupBox("FFT Parameters for raw signal", Page);
    auto* g = new QGridLayout(fft);
    WindowLengthBox = new QComboBox(fft);
    // The row number is the index into kWindowLengths when a choice is stored.
    for (int n : kWindowLengths) WindowLengthBox->addItem(QString::number(n));
    WindowLengthBox->setToolTip("Select the size of the FFT to be used for the spectrogram");
    AddRow(g, 0, "Window length:", WindowLengthBox);
    WindowBox = new QComboBox(fft);
    for (const char* t : kWindowTexts) WindowBox->addItem(t);
    WindowBox->setToolTip("Select the windowing function used by the FFT");
    AddRow(g, 1, "Window type:", WindowBox);
    layout->addWidget(fft);
    layout->addStretch();
}

// ----- handlers

void TRecordingSettingsForm::Connect() {
    // Binds to the member itself, so the address OnEdit keeps stays valid for the life of the
    // form. Handlers on activated and clicked need no loading check, as Qt sends these only for
    // the user's actions; textChanged, toggled and timeChanged also come when the code sets a
    // value.
    const bool& loading = FLoading;
    connect(DeviceBox, &QComboBox::activated, this, [this] { ShowErrors([this] { DeviceBoxChange(); }); });
    connect(DefaultDeviceBox, &QCheckBox::clicked, this, [this] { DefaultDeviceBoxClick(); });
    OnEdit(this, ChannelEdit, loading, [this](double V) { FState.SetChannelCount(int(std::nearbyint(V))); });
    connect(FSBox, &QComboBox::activated, this, [this] { ShowErrors([this] { FSBoxChange(); }); });
    connect(DynamicsHWBox, &QComboBox::activated, this, [this] {
        FState.SetDynamicsHW(TextToCoreAudioPrecision(DynamicsHWBox->currentText().toStdString()));
    });
    // The text signal comes for a picked row and for every typed character. Typing 44100 therefore
    // stores 4, 44, 441, 4410 and 44100 in turn, and the block length and labels follow each of
    // them.
    connect(RFSBox, &QComboBox::currentTextChanged, this, [this] {
        if (!FLoading) ShowErrors([this] { RFSBoxChange(); });
    });
    connect(DynamicsBox, &QComboBox::activated, this, [this](int I) {
        // An index of -1 means no row and must not reach the table.
        if (I >= 0) FState.SetDynamics(kDynamics[I]);
    });
    connect(FilterDBBox, &QComboBox::activated, this, [this](int I) {
        if (I >= 0) FState.SetFilterAtt(80 + 20 * I);
    });
    connect(ExclusiveBox, &QCheckBox::clicked, this, [this] { ShowErrors([this] { ExclusiveBoxClick(); }); });
    connect(LoopbackBox, &QCheckBox::clicked, this, [this] { ShowErrors([this] { LoopbackBoxClick(); }); });

    // These toggles have no loading check: Load sets each box from the very flag the handler
    // stores, so the same value is written back. The directory edits further down work the same
    // way.
    connect(RawSignalHDbox, &QCheckBox::toggled, this, [this](bool On) { FState.SetStoreRawSignal(On); });
    connect(EnvelopeHDBox, &QCheckBox::toggled, this, [this](bool On) { FState.SetStoreEnvelope(On); });
    connect(StoreEnergybox, &QCheckBox::toggled, this, [this](bool On) { FState.SetStoreEnergy(On); });
    connect(ActiveBox, &QCheckBox::toggled, this, [this](bool On) { FState.SetRecordingTimer(On); });
    connect(StartTimeEdit, &QTimeEdit::timeChanged, this, [this](const QTime& T) {
        // Without this check Load would damage the stored times: setting a start later than the
        // stop still on display would pull the stop along and store it before Load has read the
        // stored one.
        if (FLoading) return;
        FState.SetRecordingTimerStart(DayFraction(T));
        // Keeps the stop from lying before the start. With a stop of 09:00, a start of 10:00 moves
        // the stop to 10:00; its own handler stores that time and, finding the start no later,
        // changes nothing more.
        if (StopTimeEdit->time() < T) StopTimeEdit->setTime(T);
    });
    connect(StopTimeEdit, &QTimeEdit::timeChanged, this, [this](const QTime& T) {
        if (FLoading) return;
        FState.SetRecordingTimerStop(DayFraction(T));
        // The same rule from the other side: a stop set before the start takes the start back with
        // it, and the start's handler stores the new time.
        if (StartTimeEdit->time() > T) StartTimeEdit->setTime(T);
    });
    connect(TempDirEdit, &QLineEdit::textChanged, this, [this](const QString& T) { FState.SetTemporaryDir(T.toStdString()); });
    connect(StorageDirEdit, &QLineEdit::textChanged, this, [this](const QString& T) { FState.SetStorageDir(T.toStdString()); });
    connect(TempDirButton, &QPushButton::clicked, this, [this] { ChooseFolder(TempDirEdit); });
    connect(StorageDirButton, &QPushButton::clicked, this, [this] { ChooseFolder(StorageDirEdit); });

    // Not connected through OnEdit because a second flag counts here. RawBufferFromZoom writes
    // this edit itself, and answering that write would set the resolution again, which would call
    // RawBufferFromZoom once more.
    connect(RawBufferEdit, &QLineEdit::textChanged, this, [this] {
        if (!FLoading && !FRawBufferDetached) RawBufferEditChange();
    });
    OnEdit(this, EnvelopeBufferEdit, loading, [this](double V) {
        FState.SetEnvelopeBufferLength(int(std::nearbyint(V)));
        RefreshDisplayLabels();
    });
    OnEdit(this, EnergyBufferEdit, loading, [this](double V) {
        FState.SetEnergyBufferLength(int(std::nearbyint(V)));
        RefreshDisplayLabels();
    });

    OnEdit(this, WaterfallSliceFrequencyEdit, loading, [this](double V) { FState.SetWaterfallSliceFrequency(float(V)); });
    OnEdit(this, WaterfallSliceCountEdit, loading, [this](double V) { FState.SetWaterfallSliceCount(int(std::nearbyint(V))); });
    OnEdit(this, SpectrogramSliceFreqEdit, loading, [this](double V) { FState.SetSpectrogramSliceFrequency(float(V)); });
    OnEdit(this, SpectrogramSliceCountEdit, loading, [this](double V) { FState.SetSpectrogramSliceCount(int(std::nearbyint(V))); });
    OnEdit(this, SpectrogramScreenUpdateFreqEdit, loading,
           [this](double V) { FState.SetSpectrogramScreenUpdateFrequency(float(V)); });

    const struct {
        TRixFloatEdit* Edit;
        int Slot;
        bool Scale;
    } calibration[] = {{Channel0ScaleEdit, 0, true}, {Channel1ScaleEdit, 1, true}, {Channel0OffsetEdit, 0, false},
                       {Channel1OffsetEdit, 1, false}};
    // Each handler copies its table entry, since the table is gone when Connect returns.
    for (const auto& c : calibration)
        OnEdit(this, c.Edit, loading, [this, c](double V) {
            // Run again at every edit, so that both slots exist before one is fetched by its
            // index.
            EnsureInputSlots(FState.Slots(), 2);
            TSlotItem* slot = FState.Slots().Items(c.Slot);
            if (c.Scale) slot->SetScaleFactor(TSample(V));
            else slot->SetOffsetValue(TSample(V));
        });

    connect(ZoomSpectrumBox, &QCheckBox::toggled, this, [this](bool On) {
        if (FLoading) return;
        FState.SetZoomSpectrumEnabled(On);
        // ApplyZoomEnabling reads the box, while RefreshDisplayLabels reads FState, so the new
        // value has to be stored before the labels are drawn again.
        ApplyZoomEnabling();
        RefreshDisplayLabels();
    });
    OnEdit(this, StartFreqEdit, loading, [this](double V) {
        FState.SetZoomSpectrumStart(float(V));
        // A start above the stop takes the stop up with it: with the stop at 100, a start of 200
        // makes both 200. The stop's handler stores the new stop, so RawBufferFromZoom on the next
        // line sees a band that is never negative.
        StopFreqEdit->SetPosition(std::max(V, StopFreqEdit->Position()));
        RawBufferFromZoom();
    });
    OnEdit(this, StopFreqEdit, loading, [this](double V) {
        FState.SetZoomSpectrumStop(float(V));
        // The mirror of the start's rule: a stop below the start brings the start down to it, and
        // the start's handler stores that value.
        StartFreqEdit->SetPosition(std::min(V, StartFreqEdit->Position()));
        RawBufferFromZoom();
    });
    OnEdit(this, ResolutionEdit, loading, [this](double V) {
        FState.SetZoomSpectrumResolution(float(V));
        // A finer resolution needs a longer buffer, so the length is worked out first; the labels
        // then show both new values.
        RawBufferFromZoom();
        RefreshDisplayLabels();
    });
    connect(AttenuationBox, &QComboBox::activated, this, [this](int I) {
        if (I >= 0) FState.SetZoomSpectrumAtt(kZoomAttenuations[I]);
    });
    connect(ZoomSpectrumExtendedBox, &QCheckBox::toggled, this, [this](bool On) {
        if (FLoading) return;
        FState.SetZoomSpectrumExtResolution(On);
        // The new mode has another lower limit, and the number in the edit may have to be raised
        // to meet it.
        SetResolutionMinimum();
    });

    // Each spectrogram's frame count and step: the counts wait for loading to end, the
    // envelope and energy steps are set by the display labels, also while loading.
    const auto onCount = [this, &loading](TRixFloatEdit* Edit, std::function<void(int)> Store) {
        OnEdit(this, Edit, loading, [this, Store](double V) {
            Store(int(std::nearbyint(V)));
            RefreshSpectrogramTotals();
        });
    };
    onCount(RawSpectrogramEdit, [this](int N) { FState.SetRawSpectrogramCount(N); });
    onCount(EnvelopeSpectrogramEdit, [this](int N) { FState.SetEnvelopeSpectrogramCount(N); });
    onCount(EnergySpectrogramEdit, [this](int N) { FState.SetEnergySpectrogramCount(N); });
    const auto onStep = [this](TRixFloatEdit* Edit, bool WaitForLoading, std::function<void(float)> Store) {
        connect(Edit, &QLineEdit::textChanged, this, [this, Edit, WaitForLoading, Store] {
            if (FLoading && WaitForLoading) return;
            try {
                Store(float(EditValue(*Edit)));
            } catch (const EConvertError&) {
                // A text that is no number leaves the stored step and the totals as they were.
                return;
            }
            RefreshSpectrogramTotals();
        });
    };
    onStep(RawSpectrogramStepEdit, true, [this](float V) { FState.SetRawSpectrogramStep(V); });
    onStep(EnvelopeSpectrogramStepEdit, false, [this](float V) { FState.SetEnvelopeSpectrogramStep(V); });
    onStep(EnergySpectrogramStepEdit, false, [this](float V) { FState.SetEnergySpectrogramStep(V); });
    connect(WindowLengthBox, &QComboBox::activated, this, [this](int I) {
        if (I >= 0) FState.SetSpectrogramWindowLength(kWindowLengths[I]);
    });
    connect(WindowBox, &QComboBox::activated, this, [this](int I) {
        if (I >= 0) FState.SetSpectrogramWindowType(static_cast<TSignalWindowType>(I));
    });
}

// The row in DeviceBox is the device's index in the input, which holds because FillDeviceBox adds
// the names in the input's order. The device is set before its formats are asked for, as the lists
// describe the device the input currently has.
void TRecordingSettingsForm::DeviceBoxChange() {
    if (!FSignalIn || DeviceBox->currentIndex() < 0) return;
    FState.SetRecordingDevice(DeviceBox->currentIndex());
    FSignalIn->SetDeviceIndex(FState.RecordingDevice());
    ShowDeviceFormats();
    RefreshDisplayLabels();
}

void TRecordingSettingsForm::DefaultDeviceBoxClick() {
    if (DefaultDeviceBox->isChecked()) {
        DeviceBox->setEnabled(false);
        DeviceBox->setCurrentIndex(-1);
        // -1 stands for the default device, here and in Load. No row of the list matches it, so
        // the box is left empty and disabled.
        FState.SetRecordingDevice(-1);
        return;
    }
    // Leaving the default puts the first listed device in its place. While FIsLive is set the box
    // stays disabled, because the device cannot be changed then.
    DeviceBox->setEnabled(!FIsLive);
    DeviceBox->setCurrentIndex(DeviceBox->count() > 0 ? 0 : -1);
    FState.SetRecordingDevice(0);
    // The lists follow the device now shown (with none listed there is none to show).
    if (!FSignalIn || FIsLive || FSignalIn->Active() || DeviceBox->count() == 0) return;
    ShowErrors([this] {
        FSignalIn->SetDeviceIndex(FState.RecordingDevice());
        ShowDeviceFormats();
        RefreshDisplayLabels();
    });
}

void TRecordingSettingsForm::FSBoxChange() {
    if (!FSignalIn || FSBox->currentIndex() < 0) return;
    // The box shows rates as text, so the text is parsed rather than the row number used. The rate
    // is given to the input before its formats are requested, and the format list is then built
    // anew.
    const double rate = StrToDouble(FSBox->currentText().toStdString());
    FState.SetSamplingFrequencyHW(float(rate));
    FSignalIn->SetSamplingFrequencyHW(rate);
    TStringList formats;
    FSignalIn->GetSupportedPrecisionHWs(formats);
    Fill(DynamicsHWBox, formats);
    // A single format leaves no choice, so it is selected, stored and given to the input at once.
    // With several, the stored format is selected if the list has it, and otherwise none is.
    if (formats.Count() == 1) {
        DynamicsHWBox->setCurrentIndex(0);
        FState.SetDynamicsHW(TextToCoreAudioPrecision(formats.Strings(0)));
        FSignalIn->SetPrecisionHw(FState.DynamicsHW());
    } else {
        SelectText(DynamicsHWBox, CoreAudioPrecisionToText(FState.DynamicsHW()));
    }
}

// Raises EConvertError both for a text that is no number and for a rate the recorder cannot run
// at, and in both cases stores nothing. The rate and the input's block length change together
// here, so they cannot drift apart.
void TRecordingSettingsForm::StoreProcessingRate(const std::string& Text) {
    const double rate = StrToDouble(Text);
    if (!RecorderRateUsable(rate))
        throw EConvertError("'" + Text + "' is not a sampling frequency the recorder can use");
    FState.SetSamplingFrequency(float(rate));
    // Uses the rate as FState holds it, after its conversion to float. For 44100 Hz, 44100 x 0.35
    // is about 15435, and the next power of two makes a block of 16384 samples.
    if (FSignalIn) FSignalIn->SetInputDataLength(RecorderBlockLength(FState.SamplingFrequency()));
}

void TRecordingSettingsForm::RFSBoxChange() {
    // Raises for an unusable text before the labels are refreshed, so they go on showing the last
    // rate that was accepted.
    StoreProcessingRate(RFSBox->currentText().toStdString());
    RefreshDisplayLabels();
}

// Stores the rate once more from the text, because a text refused while it was typed may still
// stand in the box. If it is refused again the error is shown, the dialog stays open and the
// result is false.
bool TRecordingSettingsForm::OkClick() {
    if (!ShowErrors([this] { StoreProcessingRate(RFSBox->currentText().toStdString()); })) return false;
    accept();
    return true;
}

void TRecordingSettingsForm::ExclusiveBoxClick() {
    FState.SetExclusiveHW(ExclusiveBox->isChecked());
    // Exclusive access and loopback exclude each other. Leaving loopback changes which devices the
    // input lists, so the stored index no longer means the same device and goes back to 0.
    if (FState.LoopbackHW()) {
        FState.SetLoopbackHW(false);
        SetQuietly(LoopbackBox, false);
        FSignalIn->SetLoopbackOutputDevices(false);
        FState.SetRecordingDevice(0);
    }
    FSignalIn->SetExclusive(FState.ExclusiveHW());
    // Comes after both modes are set on the input, so the names are those of the new modes. The
    // fill also loses the selected row, which is why it is set again further down.
    FillDeviceBox();
    // A stored device the new list does not hold raises the capture's range message; the
    // dialog stays open, so another device can be chosen.
    SelectStoredDevice();
    DeviceBox->setCurrentIndex(FState.RecordingDevice());
    ShowDeviceFormats();
    RefreshDisplayLabels();
}

void TRecordingSettingsForm::LoopbackBoxClick() {
    // The new mode goes to the input before the list is filled, as it decides which devices are
    // listed. The row is shown only after the fill, since filling replaces the selection.
    FState.SetLoopbackHW(LoopbackBox->isChecked());
    FSignalIn->SetLoopbackOutputDevices(FState.LoopbackHW());
    FillDeviceBox();
    if (FState.ExclusiveHW()) {
        SetQuietly(ExclusiveBox, false);
        FState.SetExclusiveHW(false);
        FState.SetRecordingDevice(0);
    }
    DeviceBox->setCurrentIndex(FState.RecordingDevice());
    SelectStoredDevice();
    ShowDeviceFormats();
}

void TRecordingSettingsForm::SelectStoredDevice() {
    try {
        FSignalIn->SetDeviceIndex(FState.RecordingDevice());
    } catch (...) {
        // The rates and formats shown were the previous device's: no device of the new list
        // is chosen, and an answer still awaited from the previous one is not shown.
        FSBox->clear();
        DynamicsHWBox->clear();
        FFormatsPending = false;
        // Passed on so that the caller stops before it shows formats, and ShowErrors around the
        // click handler reports the message.
        throw;
    }
}

void TRecordingSettingsForm::RawBufferEditChange() {
    try {
        FState.SetRawBufferLength(EditInt(*RawBufferEdit));
    } catch (const EConvertError&) {
        return;
    }
    // The zoomed band is sampled at twice its width: the buffer sets its resolution.
    const double width = double(FState.ZoomSpectrumStop()) - double(FState.ZoomSpectrumStart());
    // A band of 0 to 1000 Hz with 2000 samples gives 1000 * 2 / 2000 = 1 Hz. The change runs the
    // resolution's handler, which clamps the number and calls RawBufferFromZoom. A length that
    // asks for too fine a resolution is thus cut back: 100 Hz with 2000 samples would be 0.1 Hz,
    // is held at 1/6 Hz in normal mode, and the buffer becomes 1200.
    ResolutionEdit->SetPosition(width * 2 / FState.RawBufferLength());
    RefreshDisplayLabels();
}

void TRecordingSettingsForm::RawBufferFromZoom() {
    // The inverse of RawBufferEditChange: length = 2 * width / resolution, so a 1000 Hz band at
    // 0.5 Hz needs 4000 samples. It works from the values in FState, so callers store their change
    // first.
    const double width = double(FState.ZoomSpectrumStop()) - double(FState.ZoomSpectrumStart());
    const double resolution = FState.ZoomSpectrumResolution();
    // A resolution of zero or below never gets here (the edit's minimum), but a stored one
    // must not give an infinite length.
    const double length = resolution > 0 ? std::nearbyint(width * 2 / resolution) : 262144.0;
    // Silences the raw buffer's handler for the write below, which would otherwise calculate the
    // resolution back from the rounded length.
    FRawBufferDetached = true;
    RawBufferEdit->SetPosition(std::isfinite(length) ? length : 262144.0);
    FRawBufferDetached = false;
    // The silenced handler did not store the length, so it is done here. It is read back from the
    // edit, so that FState agrees with what the edit holds.
    FState.SetRawBufferLength(RawBufferEdit->IntPosition());
}

void TRecordingSettingsForm::SetResolutionMinimum() {
    // The extended mode allows one cycle per hour, about 0.28 mHz; the normal mode stops at one
    // cycle in six seconds, about 0.167 Hz.
    const double minimum = ZoomSpectrumExtendedBox->isChecked() ? 1.0 / 3600 : 1.0 / 6;
    ResolutionEdit->SetMinValue(Number(minimum));
    try {
        // Leaving the extended mode with 0.01 Hz in the edit raises it to 1/6 Hz, and outside
        // loading the edit's handler stores that. A text that is no number is replaced by the
        // minimum as well.
        if (ResolutionEdit->Position() < minimum) ResolutionEdit->SetPosition(minimum);
    } catch (const EConvertError&) {
        ResolutionEdit->SetPosition(minimum);
    }
}

// Picks a folder by way of a file: the user chooses one in the wanted folder and only its path is
// kept. Cancelling leaves the edit as it was.
void TRecordingSettingsForm::ChooseFolder(QLineEdit* Edit) {
    TFileChoice choice;
    choice.Title = "Directory selection";
    choice.Filter = "Audio file|*.wav";
    std::string folder = Edit->text().toStdString();
    // The closing slash makes the dialog's starting name a folder with no file name after it. An
    // empty text stays empty.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    choice.FileName = folder;
    if (!UserPrompts().ChooseOpenFile(choice)) return;
    const size_t slash = choice.FileName.find_last_of('/');
    // Keeps everything up to and including the last slash: "D:/rec/a.wav" becomes "D:/rec/", and a
    // bare "a.wav" becomes "./". Setting the text runs the edit's own handler, which stores the
    // folder.
    Edit->setText(QString::fromStdString(slash == std::string::npos ? std::string("./") : choice.FileName.substr(0, slash + 1)));
}

// ----- lists and labels

int TRecordingSettingsForm::UsableDevice() {
    // A stored device the list no longer holds (unplugged, another machine's settings)
    // gives way to the default device when the dialog opens: refused there, the dialog
    // would never open again to choose another.
    if (FState.RecordingDevice() >= FSignalIn->DeviceCount() || FState.RecordingDevice() < -1)
        FState.SetRecordingDevice(-1);
    // A negative result means the default device, and Load then ticks DefaultDeviceBox instead of
    // selecting a row.
    return FState.RecordingDevice();
}

// Keeps the input's order, so a row number is a device index. The selection is lost, so callers
// set it afterwards.
void TRecordingSettingsForm::FillDeviceBox() {
    TStringList names;
    FSignalIn->GetDeviceList(names);
    Fill(DeviceBox, names);
}

void TRecordingSettingsForm::ShowDeviceFormats() {
    // Comes first because asking for the lists is what may go unanswered; the test below is about
    // that request.
    RefreshRatesAndFormats();
    // A device that did not answer in time shows empty lists until its answer comes.
    FFormatsPending = FSignalIn->FormatsUnanswered();
    if (FFormatsPending) UserPrompts().ShowMessage(FSignalIn->ErrorMessage());
}

void TRecordingSettingsForm::DeviceFormatsReady() {
    // Answers also come for the other devices Load has asked ahead. Only an answer for the device
    // whose lists are still awaited may fill them, so both the pending flag and the input's own
    // word are needed.
    if (!FFormatsPending || !FSignalIn || !FSignalIn->DeviceFormatsKnown()) return;
    // Cleared before the lists are filled, so that further answers do not fill them again.
    FFormatsPending = false;
    ShowErrors([this] { RefreshRatesAndFormats(); });
}

void TRecordingSettingsForm::RefreshRatesAndFormats() {
    TSignalCoreAudioIn& in = *FSignalIn;
    // The loop below switches the input from format to format to learn the rates of each. The
    // format set before is kept here and put back whether the loop ends or raises.
    const TCoreAudioPrecision remembered = in.PrecisionHw();
    // The rates offered are those the device takes in at least one of its formats (a JACK
    // server takes floats only).
    TStringList formats, rates;
    try {
        in.GetSupportedPrecisionHWs(formats);
        std::vector<int> offered;
        TStringList some;
        for (int i = 0; i < formats.Count(); ++i) {
            in.SetPrecisionHw(TextToCoreAudioPrecision(formats.Strings(i)));
            in.GetSupportedSamplingFrequencies(some);
            for (int k = 0; k < some.Count(); ++k) offered.push_back(int(std::lround(StrToDouble(some.Strings(k)))));
        }
        // Formats usually share rates, so the collected ones are sorted and doubles removed: 44100
        // and 48000 from one format with 48000 and 96000 from another give 44100, 48000 and 96000.
        // This is done on numbers, as text would sort 96000 after 192000.
        std::sort(offered.begin(), offered.end());
        offered.erase(std::unique(offered.begin(), offered.end()), offered.end());
        for (int r : offered) rates.Add(std::to_string(r));
    } catch (...) {
        in.SetPrecisionHw(remembered);
        throw;
    }
    in.SetPrecisionHw(remembered);
    Fill(FSBox, rates);
    // A single rate is selected and stored, in place of whatever FState held.
    if (rates.Count() == 1) {
        FSBox->setCurrentIndex(0);
        FState.SetSamplingFrequencyHW(float(StrToDouble(rates.Strings(0))));
        in.SetSamplingFrequencyHW(FState.SamplingFrequencyHW());
    } else {
        SelectText(FSBox, std::to_string(std::lround(FState.SamplingFrequencyHW())));
        // A stored rate that the device does not offer leaves the box empty and is not given to
        // the input.
        if (FSBox->currentIndex() >= 0) in.SetSamplingFrequencyHW(FState.SamplingFrequencyHW());
    }
    Fill(DynamicsHWBox, formats);
    if (formats.Count() == 1) {
        DynamicsHWBox->setCurrentIndex(0);
        FState.SetDynamicsHW(TextToCoreAudioPrecision(formats.Strings(0)));
        in.SetPrecisionHw(FState.DynamicsHW());
        return;
    }
    SelectText(DynamicsHWBox, CoreAudioPrecisionToText(remembered));
    // The format in use stays if the new list has it. It also stays when the list is empty, since
    // there is nothing to take instead.
    if (DynamicsHWBox->currentIndex() >= 0 || formats.Count() == 0) {
        in.SetPrecisionHw(remembered);
        return;
    }
    // The device does not take the format used so far, so its first one is selected, stored and
    // given to the input.
    DynamicsHWBox->setCurrentIndex(0);
    FState.SetDynamicsHW(TextToCoreAudioPrecision(formats.Strings(0)));
    in.SetPrecisionHw(FState.DynamicsHW());
}

void TRecordingSettingsForm::RefreshDisplayLabels() {
    const TRecorderAppState& s = FState;
    // With the zoom on, the resolution is the setting and the time follows from it: 0.5 Hz takes 1
    // / 0.5 = 2 s of signal. Without it the buffer's time is given and the resolution is its
    // reciprocal.
    if (s.ZoomSpectrumEnabled()) {
        RawTimeLabel->setText(Fmt("0.000s", 1.0 / s.ZoomSpectrumResolution()));
        RawResolutionLabel->setText(Resolution(s.ZoomSpectrumResolution()));
    } else {
        RawTimeLabel->setText(Fmt("0.00s", s.RawBufferTime()));
        RawResolutionLabel->setText(Resolution(1.0 / s.RawBufferTime()));
    }
    EnvelopeTimeLabel->setText(Fmt("0.00##s", s.EnvBufferTime()));
    EnvelopeResolutionLabel->setText(Resolution(1.0 / s.EnvBufferTime()));
    EnergyTimeLabel->setText(Fmt("0.00##s", s.EnergyBufferTime()));
    EnergyResolutionLabel->setText(Resolution(1.0 / s.EnergyBufferTime()));
    if (FSignalIn) {
        // The length of one capture block in milliseconds: 32768 samples at 48000 Hz last 682.67
        // ms and give 683. Setting the two edits runs their handlers, which store the step and
        // refresh the totals, so a changed rate or block length reaches FState this way.
        const double block = std::nearbyint(FSignalIn->InputDataLength() / double(s.SamplingFrequency()) * 1000);
        EnvelopeSpectrogramStepEdit->SetPosition(block);
        EnergySpectrogramStepEdit->SetPosition(block);
    }
}

void TRecordingSettingsForm::RefreshSpectrogramTotals() {
    const TRecorderAppState& s = FState;
    // Count times step in milliseconds, shown in seconds: 2000 spectra 10 ms apart cover 20 s. The
    // values come from FState, so a handler has to store its change before it calls this.
    RawTotalLabel->setText(Fmt("0.000s", s.RawSpectrogramCount() * double(s.RawSpectrogramStep()) / 1000));
    EnvelopeTotalLabel->setText(Fmt("0.000s", s.EnvelopeSpectrogramCount() * double(s.EnvelopeSpectrogramStep()) / 1000));
    EnergyTotalLabel->setText(Fmt("0.000s", s.EnergySpectrogramCount() * double(s.EnergySpectrogramStep()) / 1000));
}

void TRecordingSettingsForm::ApplyZoomEnabling() {
    const bool on = ZoomSpectrumBox->isChecked();
    // These three also need the zoom box itself to be enabled, which it is not while FIsLive is
    // set. The resolution and attenuation below follow only the tick, so they can still be changed
    // then.
    for (QWidget* w : {static_cast<QWidget*>(StartFreqEdit), static_cast<QWidget*>(StopFreqEdit),
                       static_cast<QWidget*>(ZoomSpectrumExtendedBox)})
        w->setEnabled(on && ZoomSpectrumBox->isEnabled());
    ResolutionEdit->setEnabled(on);
    AttenuationBox->setEnabled(on);
}

// ----- opening

void TRecordingSettingsForm::Load(TSignalCoreAudioIn& SignalIn) {
    TRecorderAppState& s = FState;
    FSignalIn = &SignalIn;
    FLoading = true;
    // Clears the flag however Load ends. If a device call below raised and the flag stayed set,
    // most edits would be ignored from then on.
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{FLoading};
    // Seven significant digits suit a rate kept as a float and do not show its rounding error.
    RFSBox->setCurrentText(QString::fromStdString(FormatFloatGeneral(s.SamplingFrequency(), 7, 0)));
    // A stored precision that is not in the table selects no row.
    const auto dyn = std::find(std::begin(kDynamics), std::end(kDynamics), s.Dynamics());
    DynamicsBox->setCurrentIndex(dyn == std::end(kDynamics) ? -1 : int(dyn - std::begin(kDynamics)));

    for (QWidget* w : std::initializer_list<QWidget*>{DynamicsHWBox, DynamicsBox, FSBox, RFSBox, ExclusiveBox, FilterDBBox,
                                                      DeviceBox, AutoGainButton, DefaultDeviceBox, ZoomSpectrumBox})
        w->setEnabled(!FIsLive);
    LoopbackBox->setEnabled(!SignalIn.Active());

    ChannelEdit->SetIntPosition(s.ChannelCount());
    RawSignalHDbox->setChecked(s.StoreRawSignal());
    EnvelopeHDBox->setChecked(s.StoreEnvelope());
    StoreEnergybox->setChecked(s.StoreEnergy());
    RawBufferEdit->SetIntPosition(s.RawBufferLength());
    EnvelopeBufferEdit->SetIntPosition(s.EnvelopeBufferLength());
    EnergyBufferEdit->SetIntPosition(s.EnergyBufferLength());
    WaterfallSliceFrequencyEdit->SetPosition(s.WaterfallSliceFrequency());
    WaterfallSliceCountEdit->SetPosition(s.WaterfallSliceCount());
    SpectrogramSliceFreqEdit->SetPosition(s.SpectrogramSliceFrequency());
    SpectrogramSliceCountEdit->SetPosition(s.SpectrogramSliceCount());
    SpectrogramScreenUpdateFreqEdit->SetPosition(s.SpectrogramScreenUpdateFrequency());
    RawSpectrogramEdit->SetIntPosition(s.RawSpectrogramCount());
    EnvelopeSpectrogramEdit->SetIntPosition(s.EnvelopeSpectrogramCount());
    EnergySpectrogramEdit->SetIntPosition(s.EnergySpectrogramCount());
    RawSpectrogramStepEdit->SetPosition(s.RawSpectrogramStep());
    const int* length = std::find(std::begin(kWindowLengths), std::end(kWindowLengths), s.SpectrogramWindowLength());
    WindowLengthBox->setCurrentIndex(length == std::end(kWindowLengths) ? -1 : int(length - std::begin(kWindowLengths)));
    const int window = int(s.SpectrogramWindowType());
    // The stored number may lie outside the list, and then no row is selected.
    WindowBox->setCurrentIndex(window >= 0 && window < WindowBox->count() ? window : -1);
    // The four lines below fetch slots 0 and 1 by index, so both must exist.
    EnsureInputSlots(s.Slots(), 2);
    Channel0ScaleEdit->SetPosition(s.Slots().Items(0)->ScaleFactor());
    Channel1ScaleEdit->SetPosition(s.Slots().Items(1)->ScaleFactor());
    Channel0OffsetEdit->SetPosition(s.Slots().Items(0)->OffsetValue());
    Channel1OffsetEdit->SetPosition(s.Slots().Items(1)->OffsetValue());
    ZoomSpectrumBox->setChecked(s.ZoomSpectrumEnabled());
    ZoomSpectrumExtendedBox->setChecked(s.ZoomSpectrumExtResolution());
    // Comes after the extended box is set and before the stored resolution is shown, so that the
    // number meets the limit of its own mode.
    SetResolutionMinimum();
    StartFreqEdit->SetPosition(s.ZoomSpectrumStart());
    StopFreqEdit->SetPosition(s.ZoomSpectrumStop());
    ResolutionEdit->SetPosition(s.ZoomSpectrumResolution());
    TempDirEdit->setText(QString::fromStdString(s.TemporaryDir()));
    StorageDirEdit->setText(QString::fromStdString(s.StorageDir()));
    ActiveBox->setChecked(s.RecordingTimer());
    StartTimeEdit->setTime(TimeOfDay(s.RecordingTimerStart()));
    StopTimeEdit->setTime(TimeOfDay(s.RecordingTimerStop()));
    const int* att = std::find(std::begin(kZoomAttenuations), std::end(kZoomAttenuations), s.ZoomSpectrumAtt());
    AttenuationBox->setCurrentIndex(att == std::end(kZoomAttenuations) ? -1 : int(att - std::begin(kZoomAttenuations)));
    // Reads the zoom box's tick and whether it is enabled, both of which have been set by now.
    ApplyZoomEnabling();
    const int filter = (s.FilterAtt() - 80) / 20;
    // The remainder test turns away values between the rows: 120 gives row 2, while 90 gives none.
    // It is also needed for 70, where the division alone would cut -10 / 20 to row 0.
    FilterDBBox->setCurrentIndex((s.FilterAtt() - 80) % 20 == 0 && filter >= 0 && filter < 6 ? filter : -1);
    SetQuietly(ExclusiveBox, s.ExclusiveHW());
    SetQuietly(LoopbackBox, s.LoopbackHW());

    // A running capture is left as it is: its modes, device and lists are not touched and no
    // callback is installed.
    if (!SignalIn.Active()) {
        SignalIn.SetExclusive(s.ExclusiveHW());
        SignalIn.SetLoopbackOutputDevices(s.LoopbackHW());
        SignalIn.RefreshDevices();
        FillDeviceBox();
        // Replaces a stored index that is out of range before SetDeviceIndex below gets it. The
        // device list must have been refreshed by then, as the check is made against its count.
        if (UsableDevice() < 0) {
            DefaultDeviceBox->setChecked(true);
            DeviceBox->setEnabled(false);
            DeviceBox->setCurrentIndex(-1);
        } else {
            DefaultDeviceBox->setChecked(false);
            DeviceBox->setEnabled(!FIsLive);
            DeviceBox->setCurrentIndex(s.RecordingDevice());
        }
        SignalIn.SetDeviceIndex(s.RecordingDevice());
        // Installed before the formats are first asked for, so that an answer which comes later
        // finds it in place.
        SignalIn.SetOnDeviceFormatsReady([this](TObject*) { DeviceFormatsReady(); });
        ShowDeviceFormats();
        // Every other device is asked ahead, so that choosing one answers at once.
        SignalIn.PrepareDeviceFormats();
    }
    FLoading = false;
    // Comes last, as it works from the stored settings and the input's block length and also sets
    // the envelope and energy steps that the totals below are built from.
    RefreshDisplayLabels();
    RefreshSpectrogramTotals();
}

void TRecordingSettingsForm::Execute(TSignalCoreAudioIn& SignalIn) {
    // Returns once the dialog is closed and reports no result, as the edits are already in FState.
    // SignalIn must live until then; afterwards the callback is removed and the pointer dropped,
    // so the form does not touch the input between two runs.
    Load(SignalIn);
    exec();
    SignalIn.SetOnDeviceFormatsReady(nullptr);
    FSignalIn = nullptr;
}
