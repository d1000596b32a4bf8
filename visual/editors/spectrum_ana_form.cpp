/*
 * Builds the pages of an analyser editor in three variants, for the spectrum, the cross spectrum
 * and the bispectrum, and keeps their controls in step with one bound analyser. Build creates each
 * setting's control together with a getter and a setter that reach the analyser through SG when
 * they are called, so the same controls can serve one component after another. Bind decides
 * whether a component is accepted and sets SG, which is null while none is. ApplyDependencies then
 * enables controls from what the lists and boxes show, not from the analyser. The band, info and
 * report pages come from FBandPages, which also supplies the grid and the settings loading.
 */
#include "visual/editors/spectrum_ana_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dsp/spectrum/bands.h"
#include "dsp/spectrum/normalization.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "platform/user_prompts.h"
#include "visual/controls/float_edit.h"
#include "visual/editors/detail/live_text.h"
#include "visual/editors/rix_grid_view.h"

namespace spectrum_ana_form {

// Upper limit for edits that must not go below 0 but have no practical ceiling, such as
// frequencies, amplitudes and radii.
constexpr double Huge = 1e30;

// How many times Value can be halved while above 1: the zero-padding item shown.
int ZeroPaddingItem(int Value) {
    // 8 goes to 4, 2 and 1, three halvings, so item 3, "8", is shown. A value between two powers
    // falls to the lower one: 5 goes to 2 and 1 and shows item 2, "4". Values of 1 or less give
    // item 0.
    int n = 0;
    for (; Value > 1; Value /= 2) ++n;
    return n;
}

}  // namespace spectrum_ana_form

// The plain spectrum editor: its backup is a new TSpectrumAnalyzer without an owner, so Bind will
// accept exactly that class.
TSpectrumAnaForm::TSpectrumAnaForm(QWidget* Parent)
    : TSpectrumAnaForm(Parent, std::make_unique<TSpectrumAnalyzer>(nullptr), bpSpectrum) {}

// ABackup and Kind have to belong together. The class of the backup decides which components Bind
// takes, while Kind decides which controls exist to edit them. The form owns the backup from here
// on.
TSpectrumAnaForm::TSpectrumAnaForm(QWidget* Parent, std::unique_ptr<TSpectrumAnalyzer> ABackup, TBandPagesKind Kind)
    : TEditorFormSkeleton(Parent), Backup(std::move(ABackup)) {
    setWindowTitle("Spectral analysis");
    Build(Kind);
}

TSpectrumAnaForm::~TSpectrumAnaForm() = default;

// Runs once, from the constructor. Controls that a kind lacks are not created, so code outside
// Build has to test their pointer or FKind before using them. Tabs appear in the order in which
// the pages are added here. The variable g is the group being filled and is moved on from group to
// group.
void TSpectrumAnaForm::Build(TBandPagesKind Kind) {
    using namespace spectrum_ana_form;
    FKind = Kind;
    FBandPages = std::make_unique<TBandPages>(Kind, *this);
    const bool spectrum = Kind == bpSpectrum, cross = Kind == bpCrossSpectrum, bi = Kind == bpBiSpectrum;

    // ----- Basic
    BasicPage = AddPage("Basic");
    QGridLayout* g = BasicGroup = AddGroup(BasicPage, bi ? "Spectrum parameters" : "Basic parameters");
    // The item index is cast straight to TSpectrumMethod, so the texts must stay in the order of
    // the enumeration. The same holds for the other lists made with AddList and a cast;
    // ApplyDependencies also compares their indexes with enumerators.
    if (spectrum)
        MethodList = AddList(g, "Method:", {"FFT", "YuleWalker", "Burg", "Covariance", "Modified Cov", "CZT"},
                             [this] { return int(SG->Method()); }, [this](int i) { SG->SetMethod(TSpectrumMethod(i)); });
    // Only two of the methods are offered, so an index is no longer an enumerator: item 1 is "CZT"
    // here but "YuleWalker" in the spectrum list. The value table does the translation, and the
    // setter receives smCZT instead of 1.
    if (cross)
        MethodList = AddMappedList(g, "Method:", {"FFT", "CZT"}, {smFFT, smCZT}, true, [this] { return int(SG->Method()); },
                                   [this](int v) { SG->SetMethod(TSpectrumMethod(v)); });
    if (spectrum)
        SpectrumTypeList = AddList(g, "Spectrum type:", {"Amplt", "RMS", "Power", "PeakPeak", "Real cepstrum", "Complex"},
                                   [this] { return int(SG->SpectrumType()); },
                                   [this](int i) { SG->SetSpectrumType(TSpectrumType(i)); });
    // "Real cepstrum" is left out, which moves "Complex" from item 5 to item 4. The setter
    // therefore gets the mapped enumerator, not the index.
    if (cross)
        SpectrumTypeList = AddMappedList(g, "Spectrum type:", {"Amplt", "RMS", "Power", "PeakPeak", "Complex"},
                                         {spAmplt, spRMS, spPower, spPeakPeak, spComplex}, false,
                                         [this] { return int(SG->SpectrumType()); }, [this](int v) {
                                             SG->SetSpectrumType(TSpectrumType(v));
                                             NoReport();  // the cross spectrum's type is not reported
                                         });
    if (!bi)
        IntegrationList = AddList(
            g, "Integration:", {"None", "Integrate once", "Integrate twice", "Differentiate once", "Differentiate twice"},
            [this] { return int(SG->Integration()); }, [this](int i) { SG->SetIntegration(TIntegration(i)); });
    // The setter takes the number from the item's text, while the getter finds the item by
    // halving. Choosing "16" writes 16, and 16 halves four times back to item 4. The two agree
    // only while the texts are successive powers of two starting at 1.
    ZeroPaddingList = AddList(g, "Zero padding:", {"1", "2", "4", "8", "16", "32", "64"},
                              [this] { return ZeroPaddingItem(SG->ZeroPadding()); },
                              [this](int i) { SG->SetZeroPadding(ZeroPaddingList->itemText(i).toInt()); });
    RemoveDCBox = AddCheck(g, "Remove DC", [this] { return SG->DCDump(); }, [this](bool On) { SG->SetDCDump(On); });
    RemoveDCBox->setChecked(true);
    if (!bi)
        LogarithmicBox = AddCheck(g, "Logarithmic", [this] { return SG->Logarithmic(); }, [this, spectrum](bool On) {
            // The flag is set before the average is looked at, so UpdateLogarithmic already works
            // with the new setting. Unticking, or ticking with averaging off, skips the rebuild
            // and is reported like other changes.
            SG->SetLogarithmic(On);
            // The dB display is rebuilt from the average made so far instead of a new one.
            if (spectrum && On && SG->Stats().Averaging() != avNone) {
                SG->UpdateLogarithmic();
                NoReport();
            }
        });
    if (spectrum)
        AROrderEdit = AddNumber(g, "AR order:", {1, 100000, 3, true}, [this] { return double(SG->AROrder()); },
                                [this](double v) { SG->SetAROrder(int(v)); });
    AddCheck(g, "Conjugate extend", [this] { return SG->ConjExtend(); }, [this](bool On) { SG->SetConjExtend(On); });
    if (!bi)
        AddNumber(g, "Scale factor:", {0, 0, 1, false}, [this] { return SG->ScaleFactor(); },
                  [this](double v) { SG->SetScaleFactor(v); });
    AddCheck(g, "Conjugate flip", [this] { return SG->ConjFlip(); }, [this](bool On) { SG->SetConjFlip(On); });
    if (!bi) {
        CZTStartEdit = AddNumber(g, "CZT start:", {0, 0, 0.1, false}, [this] { return SG->CZT().StartFrequency(); },
                                 [this](double v) {
                                     // Example: with the stop at 100, a start of 150 makes the
                                     // analyser raise its stop to 150. The stop edit still shows
                                     // 100, so it is set to 150, and NoReport keeps the one change
                                     // from being reported twice. The exchange ends there, because
                                     // the stop's handler then finds both starts equal.
                                     SG->CZT().SetStartFrequency(v);
                                     // The analyser moved the stop up to the start: the stop
                                     // edit follows, and its own handler reports.
                                     if (CZTStopEdit->Position() != SG->CZT().StopFrequency()) {
                                         CZTStopEdit->SetPosition(SG->CZT().StopFrequency());
                                         NoReport();
                                     }
                                 });
        CZTStopEdit = AddNumber(g, "CZT stop:", {0, 0, 0.01, false}, [this] { return SG->CZT().StopFrequency(); },
                                [this](double v) {
                                    // The mirror of the start's handler: when the new stop has
                                    // made the analyser change its start, the start edit follows
                                    // and reports in place of this one.
                                    SG->CZT().SetStopFrequency(v);
                                    if (CZTStartEdit->Position() != SG->CZT().StartFrequency()) {
                                        CZTStartEdit->SetPosition(SG->CZT().StartFrequency());
                                        NoReport();
                                    }
                                });
        CZTStepEdit = AddNumber(g, "CZT step:", {0, Huge, 0.1, false}, [this] { return SG->CZT().FrequencyStep(); },
                                [this](double v) { SG->CZT().SetFrequencyStep(v); });
    }
    if (spectrum)
        AddNumber(g, "Rotation", {0, 0, 1, true}, [this] { return double(SG->Rotation()); },
                  [this](double v) { SG->SetRotation(int(v)); });
    if (!bi) {
        g = AddGroup(BasicPage, "Logarithmic");
        LogSpanList = AddList(g, "Logarithmic span:", {"30", "45", "60", "90", "120", "150", "200", "350"},
                              [this] { return int(SG->LogSpan()); }, [this](int i) { SG->SetLogSpan(TLogSpan(i)); });
        AddUnit(g, LogSpanList, "[dB]");
        LogTypeList = AddList(g, "Logarithmic scale:", {"Absolute", "Relative"}, [this] { return int(SG->LogType()); },
                              [this](int i) { SG->SetLogType(TLogType(i)); });
        // The bispectrum skips this block, so g still points to "Spectrum parameters" and its
        // window controls land in that group.
        g = AddGroup(BasicPage, "Window");
    }
    WindowList = AddList(g, "Window:",
                         {"Rectangular", "Hanning", "Hamming", "FlatTop", "Bartlet", "Blackman", "BlackmanHarris",
                          "BlackmanExact", "CosineTappered", "Kaiser", "Chebyshev", "Exponent"},
                         [this] { return int(SG->Window()); }, [this](int i) { SG->SetWindow(TSignalWindowType(i)); });
    SidelobeEdit = AddNumber(g, "Sidelobe atten.:", spectrum ? TNumberLimits{5, 250, 1, true} : TNumberLimits{0, 0, 1, true},
                             [this] { return SG->SidelobeAtt(); }, [this](double v) { SG->SetSidelobeAtt(v); }, "[dB]");

    // ----- Averaging: a page of its own, or a group of the bispectrum's Basic page
    g = bi ? AddGroup(BasicPage, "Averaging") : AddGroup(AddPage("Averaging"), "Averaging");
    // The spectrum list covers the enumeration from "None" on and casts its index. The other kinds
    // offer three types and no "None", so they go through a value table: item 0 stands for
    // avLinearInf and item 2 for avLinear. ApplyDependencies has a separate branch for each
    // numbering.
    if (spectrum)
        AveragingList = AddList(g, "Averaging type:",
                                {"None", "Linear infinite", "Exponential Infinite", "Linear finite", "Peak-hold",
                                 "Peak-hold infinite", "Peak and decay"},
                                [this] { return int(SG->Stats().Averaging()); },
                                [this](int i) { SG->Stats().SetAveraging(TAveraging(i)); });
    else
        AveragingList = AddMappedList(g, "Averaging type:", {"Linear infinite", "Exponential Infinite", "Linear finite"},
                                      {avLinearInf, avExponentInf, avLinear}, true,
                                      [this] { return int(SG->Stats().Averaging()); },
                                      [this](int v) { SG->Stats().SetAveraging(TAveraging(v)); });
    // The lower limit of 0 matters to the setter, since converting a negative double to uint32_t
    // is undefined.
    AveragesEdit = AddNumber(g, "Number of averages to take:", {0, 3000000, 1, true},
                             [this] { return double(SG->Stats().Averages()); },
                             [this](double v) { SG->Stats().SetAverages(uint32_t(v)); });
    ExpDecayEdit = AddNumber(g, "Exponential decay factor:", {0, 3000000, 1, true},
                             [this] { return double(SG->Stats().ExpDecay()); },
                             [this](double v) { SG->Stats().SetExpDecay(int(v)); });
    if (!bi)
        StdDevBox = AddCheck(g, "Compute standard deviation", [this] { return SG->Stats().CalcStdDev(); },
                             [this](bool On) { SG->Stats().SetCalcStdDev(On); });
    AveragesMadeLabel = new QLabel("Averages made: 0");
    g->addWidget(AveragesMadeLabel, g->rowCount(), 0);
    ResetButton = new QPushButton("Reset");
    // Adding the label at rowCount() has just made a new row, so the last row is now rowCount() -
    // 1. With three rows before, the label goes to row 3, the count becomes 4, and the button
    // lands beside the label in row 3.
    g->addWidget(ResetButton, g->rowCount() - 1, 1);
    // The button can be clicked with no analyser bound, hence the test of SG. The display is
    // refreshed right after, so the count of averages shows the reset without waiting for the next
    // update.
    connect(ResetButton, &QPushButton::clicked, this, [this] {
        ShowErrors([this] {
            if (SG) SG->ResetAveraging();
        });
        RefreshDisplay();
    });

    // ----- Peaks
    QWidget* peaks = AddPage("Peaks");
    g = AddGroup(peaks, "Peak tracing");
    // No "All": the analyser has no trace method behind it.
    TraceList = AddList(g, "Peak trace:", {"None", "Current", "Largest", "Amplt harmonics", "Freq harmonics"},
                        [this] { return int(SG->Peaks().TraceMethod()); },
                        [this](int i) { SG->Peaks().SetTraceMethod(TPeakTraceMethod(i)); });
    LargestEdit = AddNumber(g, "Largest peaks:", {0, 600, 1, true}, [this] { return double(SG->Peaks().LargestCount()); },
                            [this](double v) { SG->Peaks().SetLargestCount(int(v)); });
    HarmonicsEdit = AddNumber(g, "Harmonics:", {0, spectrum ? 200.0 : 30.0, 1, true},
                              [this] { return double(SG->Harmonics()); }, [this](double v) { SG->SetHarmonics(int(v)); });
    // The bispectrum gets neither of these lists, which is why ApplyDependencies tests
    // InterpolationList before touching PrecisionList.
    if (!bi) {
        InterpolationList =
            AddList(g, "Interpolation:",
                    {"None", "Numeric", "Quadratic", "Barycentric", "Quinn's first", "Quinn's second", "Jain"},
                    [this] { return int(SG->Peaks().Interpolation().Method()); },
                    [this](int i) { SG->Peaks().Interpolation().SetMethod(TInterpolationMethod(i)); });
        // The setter casts the item index, not the number shown: "6" is item 2 and writes
        // TInterpolationPrecision(2).
        PrecisionList = AddList(g, "Interpolation precision:", {"2", "4", "6", "8"},
                                [this] { return int(SG->Peaks().Interpolation().Precision()); },
                                [this](int i) { SG->Peaks().Interpolation().SetPrecision(TInterpolationPrecision(i)); });
        AddCheck(g, "Interpolate traced harmonics", [this] { return SG->Peaks().Interpolation().Harmonics(); },
                 [this](bool On) { SG->Peaks().Interpolation().SetHarmonics(On); });
    }
    g = AddGroup(peaks, "Bandwidth selection");
    BandLowEdit = AddNumber(g, "Low:", {0, Huge, 1, false}, [this] { return SG->Peaks().BandwidthL(); },
                            [this](double v) { SG->Peaks().SetBandwidthL(v); }, "[Hz]");
    BandHighEdit = AddNumber(g, "High:", {0, Huge, 1, false}, [this] { return SG->Peaks().BandwidthH(); },
                             [this](double v) { SG->Peaks().SetBandwidthH(v); }, "[Hz]");
    FullBandwidthBox = AddCheck(g, "Use full bandwidth", [this] { return SG->Peaks().UseFullBandwidth(); },
                                [this](bool On) { SG->Peaks().SetUseFullBandwidth(On); });
    // Ticked from the start, so ApplyDependencies keeps both band edits disabled until the box is
    // cleared.
    FullBandwidthBox->setChecked(true);
    TraceIntervalEdit = AddNumber(g, "Trace interval:", {0, 100, 1, false}, [this] { return SG->Peaks().TraceInterval(); },
                                  [this](double v) { SG->Peaks().SetTraceInterval(v); }, "[%]");
    auto* updatePeaks = new QPushButton("Update peaks");
    g->addWidget(updatePeaks, g->rowCount(), 0, 1, 2);
    // Peaks are recomputed on request, with the settings the analyser has at that moment; without
    // an analyser the click does nothing.
    connect(updatePeaks, &QPushButton::clicked, this, [this] {
        ShowErrors([this] {
            if (SG) SG->Peaks().Update();
        });
    });

    // The page is made by FBandPages, but addTab hands the widget to the tab control, which
    // becomes its parent. Adding it at this point puts "Bands" directly after "Peaks".
    Pages()->addTab(FBandPages->BandsPage(), "Bands");

    // ----- Measurement (the bispectrum's "Order")
    const QStringList tracing = {"None", "First peak", "N'th peak", "Largest peak"};
    QWidget* measurement = AddPage(bi ? "Order" : "Measurement");
    g = AddGroup(measurement, bi ? "Parameters" : "Frequency normalization");
    AddNumber(g, "Frequency:", {0, Huge, 1, false}, [this] { return SG->Peaks().NormalizedFreq().NormFrequency(); },
              [this](double v) { SG->Peaks().NormalizedFreq().SetNormFrequency(v); });
    // Both lambdas work with the int value of TNormTracing, so they fit either list below: the
    // plain one passes its index, the mapped one the value from its table.
    const auto getFreqTracing = [this] { return int(SG->Peaks().NormalizedFreq().Tracing()); };
    const auto setFreqTracing = [this](int v) { SG->Peaks().NormalizedFreq().SetTracing(TNormTracing(v)); };
    // Without "First peak" the bispectrum's item 1 is "N'th peak", so the table has to supply
    // otNthPeak.
    FreqTracingList = bi ? AddMappedList(g, "Tracing:", {"None", "N'th peak", "Largest peak"},
                                         {otNone, otNthPeak, otLargest}, false, getFreqTracing, setFreqTracing)
                         : AddList(g, "Tracing:", tracing, getFreqTracing, setFreqTracing);
    AddNumber(g, "Peak number:", {1, 1000, 1, true}, [this] { return double(SG->Peaks().NormalizedFreq().PeakNumber()); },
              [this](double v) { SG->Peaks().NormalizedFreq().SetPeakNumber(int(v)); });
    AddCheck(g, "Active", [this] { return SG->Peaks().NormalizedFreq().Active(); },
             [this](bool On) { SG->Peaks().NormalizedFreq().SetActive(On); });
    if (!bi) {
        g = AddGroup(measurement, "Amplitude normalization");
        AddNumber(g, "Amplitude", {0, Huge, 1, false}, [this] { return SG->Peaks().NormalizedAmplt().NormAmplitude(); },
                  [this](double v) { SG->Peaks().NormalizedAmplt().SetNormAmplitude(v); });
        AmpltTracingList = AddList(g, "Tracing:", tracing, [this] { return int(SG->Peaks().NormalizedAmplt().Tracing()); },
                                   [this](int i) { SG->Peaks().NormalizedAmplt().SetTracing(TNormTracing(i)); });
        AddNumber(g, "Peak number:", {1, 1000, 1, true},
                  [this] { return double(SG->Peaks().NormalizedAmplt().PeakNumber()); },
                  [this](double v) { SG->Peaks().NormalizedAmplt().SetPeakNumber(int(v)); });
        AddCheck(g, "Active", [this] { return SG->Peaks().NormalizedAmplt().Active(); },
                 [this](bool On) { SG->Peaks().NormalizedAmplt().SetActive(On); });
        g = AddGroup(measurement, "Chirp Z-transform");
        AddNumber(g, "Start radius:", {0, Huge, 0.001, false}, [this] { return SG->CZT().StartRadius(); },
                  [this](double v) { SG->CZT().SetStartRadius(v); });
        AddNumber(g, "Stop radius:", {0, Huge, 0.001, false}, [this] { return SG->CZT().StopRadius(); },
                  [this](double v) { SG->CZT().SetStopRadius(v); });

        // ----- Phase
        QWidget* phase = AddPage("Phase");
        g = AddGroup(phase, "Phase spectrum parameters");
        PhaseModeList = AddList(g, "Mode:", {"Ignore", "Default", "Phase delay", "Group delay"},
                                [this] { return int(SG->PhaseMode()); }, [this](int i) { SG->SetPhaseMode(TPhaseMode(i)); });
        PhaseUnitsList = AddList(g, "Units:", {"Radians", "Degrees"}, [this] { return int(SG->PhaseUnits()); },
                                 [this](int i) { SG->SetPhaseUnits(TPhaseUnits(i)); });
        PhaseRangeList = AddList(g, "Range:", {"-Pi ... +Pi", "0 ... 2*Pi"}, [this] { return int(SG->PhaseRange()); },
                                 [this](int i) { SG->SetPhaseRange(TPhaseRange(i)); });
        UnwrapBox = AddCheck(g, "Unwrap phase", [this] { return SG->UnwrapPhase(); },
                             [this](bool On) { SG->SetUnwrapPhase(On); });
        RunningList = AddList(g, "Running:", {"Default", "Constant phase", "Integer lag", "Partial"},
                              [this] { return int(SG->RunningPhase()); },
                              [this](int i) { SG->SetRunningPhase(TRunningPhase(i)); });
    }

    Pages()->addTab(FBandPages->InfoPage(), "Info");
    Pages()->addTab(FBandPages->ReportPage(), "Report");
}

TAnalysis* TSpectrumAnaForm::Bind(TRixComponent* AComponent) {
    // Only the editor's own class: its backup must take the component's whole state.
    auto* a = dynamic_cast<TSpectrumAnalyzer*>(AComponent);
    // The cast alone would also let derived analysers through; comparing ClassInfo narrows it to
    // the exact class of the backup. A null component or another class clears SG, so nothing of
    // the previously bound analyser is reached through it any more.
    SG = a && a->ClassInfo() == Backup->ClassInfo() ? a : nullptr;
    return SG;
}

void TSpectrumAnaForm::UpdateEditor(TRixComponent* AComponent, bool DoBackup) {
    // The cross-spectrum and bispectrum editors always open on "Basic", once they have an
    // analyser of their class to show.
    const auto* analyzer = dynamic_cast<const TSpectrumAnalyzer*>(AComponent);
    // This is the test Bind makes, so a component that would be refused does not move the user off
    // the current page.
    if (FKind != bpSpectrum && analyzer && analyzer->ClassInfo() == Backup->ClassInfo()) Pages()->setCurrentIndex(0);
    // The kind is part of the loop condition, so the loop runs for the spectrum editor alone. It
    // opens the first tab not hidden: with tab 0 hidden and tab 1 visible, page 1 is shown.
    // LoadSettings comes through here too, so loading also returns to that page.
    for (int i = 0; i < Pages()->count() && FKind == bpSpectrum; ++i)
        if (Pages()->isTabVisible(i)) {
            Pages()->setCurrentIndex(i);
            break;
        }
    TEditorFormSkeleton::UpdateEditor(AComponent, DoBackup);
}

// The ordinary controls have getters of their own; the band pages are the part that has to be
// attached separately.
void TSpectrumAnaForm::FillControls() { FBandPages->Bind(); }

// Which controls matter, by the settings shown. A list showing no item leaves its
// dependants as they are.
void TSpectrumAnaForm::ApplyDependencies() {
    const bool full = FullBandwidthBox->isChecked();
    EnableControl(BandLowEdit, !full);
    EnableControl(BandHighEdit, !full);

    // The index is compared with enumerators, which relies on the item order of WindowList. An
    // index of -1, no item, matches neither window and disables the attenuation.
    const int window = WindowList->currentIndex();
    EnableControl(SidelobeEdit, window == wtKaiser || window == wtChebyshev);

    if (FKind == bpSpectrum) {
        if (const int method = MethodList->currentIndex(); method >= 0) {
            EnableControl(RemoveDCBox, method == smFFT);
            // The range test needs the four autoregressive methods to stay adjacent in the
            // enumeration. Choosing "Burg", for example, enables the AR order and disables "Remove
            // DC" and the three CZT edits.
            EnableControl(AROrderEdit, method >= smYuleWalker && method <= smMCov);
            for (TRixFloatEdit* e : {CZTStartEdit, CZTStopEdit, CZTStepEdit}) EnableControl(e, method == smCZT);
        }
    } else if (FKind == bpCrossSpectrum) {
        // Items: "FFT", "CZT"; no item (another method) leaves both disabled.
        const int method = MethodList->currentIndex();
        EnableControl(RemoveDCBox, method == 0);
        for (TRixFloatEdit* e : {CZTStartEdit, CZTStopEdit, CZTStepEdit}) EnableControl(e, method == 1);
    }
    if (const int trace = TraceList->currentIndex(); trace >= 0) {
        // "Current" enables both the interval and the harmonics, "Amplt harmonics" the harmonics
        // alone, "Largest" just the peak count, and "None" disables all three edits.
        EnableControl(TraceIntervalEdit, trace == ptCurrent || trace == ptFreqHarmonics);
        EnableControl(HarmonicsEdit, trace == ptCurrent || trace == ptAmpltHarmonics || trace == ptFreqHarmonics);
        EnableControl(LargestEdit, trace == ptLargest);
    }
    // Null for the bispectrum, which has no logarithmic controls; the span and scale lists are
    // created under the same condition as the box, so this one test covers them.
    if (LogarithmicBox) {
        const bool log = LogarithmicBox->isChecked();
        EnableControl(LogSpanList, log);
        EnableControl(LogTypeList, log);
    }
    if (FKind == bpSpectrum) {
        if (const int avg = AveragingList->currentIndex(); avg >= 0) {
            // "Linear finite", for example, enables the number of averages and the standard
            // deviation but not the decay factor, while "None" disables all three.
            EnableControl(ExpDecayEdit, avg == avExponentInf || avg == avPeakAndDecay);
            EnableControl(AveragesEdit, avg == avLinear || avg == avPeakHold || avg == avPeakHoldInf);
            EnableControl(StdDevBox, avg == avLinearInf || avg == avLinear);
        }
    } else {
        // Items: "Linear infinite", "Exponential Infinite", "Linear finite".
        const int avg = AveragingList->currentIndex();
        // These are item positions in the shorter list, not enumerators. The cross spectrum's
        // standard deviation box is left alone here, whichever type is chosen.
        EnableControl(ExpDecayEdit, avg == 1);
        EnableControl(AveragesEdit, avg == 2);
    }
    if (InterpolationList) EnableControl(PrecisionList, InterpolationList->currentIndex() == imNumeric);
    // "Default" enables the phase controls, "Running:" among them; a click on "Unwrap
    // phase" then ties "Running:" to it. At binding the mode has the last word.
    if (PhaseModeList) {
        // Null while binding, otherwise the control whose change led here. With "Default" set,
        // clearing "Unwrap phase" disables "Running:". A later change of the window meets neither
        // condition and leaves that state standing, whereas choosing a mode again sets all four
        // controls anew, whatever the unwrap box shows.
        const QObject* changed = ChangedControl();
        if (changed == UnwrapBox) EnableControl(RunningList, UnwrapBox->isChecked());
        if (!changed || changed == PhaseModeList) {
            const bool phase = PhaseModeList->currentIndex() == pm360;
            // The casts give the braced list a single element type; without them the loop could
            // not deduce one from list and check box pointers.
            for (QWidget* w : {static_cast<QWidget*>(PhaseUnitsList), static_cast<QWidget*>(PhaseRangeList),
                               static_cast<QWidget*>(UnwrapBox), static_cast<QWidget*>(RunningList)})
                EnableControl(w, phase);
        }
    }
}

// With "Logarithmic" ticked and an average being made, binding rebuilds the dB display from
// the average, as a click on "Logarithmic" does.
void TSpectrumAnaForm::BindingWritesBack() {
    // The kind has to be tested first, because the bispectrum has no LogarithmicBox to ask. SG is
    // used without a test, so an analyser must be bound, and the box must already show its
    // setting.
    if (FKind == bpSpectrum && LogarithmicBox->isChecked() && SG->Stats().Averaging() != avNone)
        SG->UpdateLogarithmic();
}

// Needs a bound analyser, since SG is read without a test; RefreshDisplay is the entry for callers
// that may have none.
void TSpectrumAnaForm::DisplayUpdate() {
    live_text::SetLiveText(AveragesMadeLabel, QString("Averages made: %1").arg(SG->Stats().Averaged()));
    FBandPages->Display(UpdatingDisplay());
}

void TSpectrumAnaForm::RefreshDisplay() {
    if (SG) ShowErrors([this] { DisplayUpdate(); });
}

TRixGridView* TSpectrumAnaForm::GridView() const { return FBandPages->Grid(); }
// Points into the bound analyser, so the result is not the caller's to delete and must not be kept
// beyond that analyser or a new binding.
TStreamTemplates* TSpectrumAnaForm::TemplateStore() const { return SG ? &SG->Bands() : nullptr; }

bool TSpectrumAnaForm::LoadSettings() {
    if (!FBandPages->LoadSettings()) return false;
    // Shows the loaded settings by updating the editor with the same analyser. DoBackup is false,
    // so the reload does not ask for a new backup. When loading returns false, the controls stay
    // as they were.
    UpdateEditor(SG, false);
    return true;
}

void TSpectrumAnaForm::StayOnTopChanged(bool Value) {
    (void)Value;
    // Called for both directions of the switch, so the value itself plays no part.
    FBandPages->DisableBandControls();
}
