/*
 * Builds and runs an editor for a bound filter: parameter lists and edits, a table of frequency
 * bands with its own edits, and multirate settings. User edits pass through Change or CommitBand,
 * which write to the filter, then call LiveUpdate to check the bands and, with Live ticked, report
 * and design again. What is shown or enabled is worked out separately by the free Apply functions,
 * which turn the filter's state into a TFilterControls that ShowControls puts on the widgets.
 * Writes to the widgets by the form itself run inside Fill, so that the change handlers ignore
 * them.
 */
#include "visual/editors/fir_design_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "dsp/components/string_stream_list.h"
#include "numeric/core/precision_traits.h"
#include "numeric/math/number_text.h"
#include "platform/exceptions.h"
#include "platform/float_format.h"
#include "platform/integer_text.h"
#include "platform/user_prompts.h"
#include "visual/controls/float_edit.h"
#include "visual/controls/rix_dialog.h"
#include "visual/editors/detail/leave_or_enter.h"
#include "visual/editors/editor_number_text.h"
#include "visual/editors/korvane_edit.h"
#include "visual/editors/rix_grid_view.h"
#include "visual/editors/template_bar.h"
#include "visual/editors/template_settings_load.h"
#include "visual/editors/time_statistics_view.h"

namespace fir_design_form {

// K is the zero-based index of the band at fault, so K + 1 is its number for the user and K that
// of the band before it. With K = 1 an overlap reads "End of filter band 1 overlaps start of
// filter band 2!".
std::string BandCheckMessage(TFilterError Error, int K) {
    const std::string k = std::to_string(K), k1 = std::to_string(K + 1);
    switch (Error) {
        case ferNone: return "Filter is OK!";
        case ferNeedTwoBands: return "Filter needs at least two bands (stop and/or pass)!";
        case ferConsecutiveStopBands: return "A stop band follows stop band " + k + "!";
        case ferInvalidBand: return "End of filter band " + k1 + " overlaps start of the same filter band!";
        case ferOverlappingBands: return "End of filter band " + k + " overlaps start of filter band " + k1 + "!";
        case ferRangeError: return "Edge of band " + k1 + " exceeds signal bandwidth!";
        case ferGainRipple: return "Gain and ripple of filter band " + k1 + " do not match!";
    }
    // Reached for an Error value that has no case above; the message is then empty.
    return std::string();
}

// The kind is not stored in a band but follows from its gain: 0 is a stop band, 1 a pass band and
// 0.70711, say, a pass band with gain. The exact comparison works because ApplyBandKind sets the
// fixed gains to exactly 0 and 1.
TBandKind BandKindOfGain(double Gain) { return Gain == 0 ? bkStop : Gain == 1 ? bkPass : bkPassGain; }

// A stop band's factor is the amplitude left after Db of attenuation: 40 dB gives 0.01. Otherwise
// it is half the drop from 1 that Db of ripple makes: 6 dB leaves 0.5012, so the factor is (1 -
// 0.5012) / 2 = 0.2494.
double FactorFromDb(double Db, bool Stop) {
    const double r = std::pow(10.0, -Db / 20);
    return Stop ? r : (1 - r) / 2;
}

// Inverse of FactorFromDb. In a stop band 0.01 gives 40 dB; otherwise 0.1 gives -20 log10(0.8) =
// 1.94 dB. The result is finite only for a factor above 0 and, outside stop bands, below 0.5, so
// callers limit the factor first or test the result.
double DbFromFactor(double Factor, bool Stop) { return -20 * std::log10(Stop ? Factor : 1 - 2 * Factor); }

// About 0.2494, the factor that belongs to the 6 dB maximum of ripple in BandLimits. The two 6s
// must stay equal, or FactorChanged would yield a ripple the dB edit does not take.
double PassFactorLimit() { return FactorFromDb(6, false); }

// A stop band takes 2 to 300 dB of attenuation, the other kinds up to 6 dB of ripple. The pass and
// stop kinds fix the gain at 1 and 0 and lock its edit.
TBandLimits BandLimits(TBandKind Kind) {
    switch (Kind) {
        case bkPass: return {false, 1, 1e-10, 6, 1e-10, 0.5};
        case bkStop: return {false, 0, 2, 300, 1e-10, 0.5};
        case bkPassGain: break;
    }
    // The gain is free here, so the fixed gain of 0 in this set is not used: ApplyBandKind writes
    // it only when the gain edit is locked.
    return {true, 0, 1e-10, 6, 1e-10, 0.5};
}

namespace {

// These responses let the user choose between the window method and Parks-McClellan; ApplyResponse
// enables the method list for them alone.
bool DesignsFir(TResponseType R) { return R == rstFIR || R == rstDifferentiator || R == rstHilbert; }
bool ParksOnly(TResponseType R) { return R == rstDoubleDifferentiator || R == rstIntegrator || R == rstDoubleIntegrator; }
// The differentiators and integrators of higher order design by Parks-McClellan alone.
bool WindowMethod(const TSignalFilter& F) { return F.FirMethod() == fimWindow && !ParksOnly(F.Response()); }

}  // namespace

// A step for Change: it adjusts the controls that depend on the method and leaves the others in C
// as they were. The grid density belongs to Parks-McClellan, the window, beta and attenuation
// settings to the window method, so one group goes off as the other comes on.
void ApplyFirMethod(TFilterControls& C, const TSignalFilter& F) {
    if (WindowMethod(F)) {
        C.GridShown = false;
        C.WindowEnabled = true;
        ApplyWindow(C, F);
    } else {
        C.GridShown = true;
        C.BetaEnabled = C.IgnoreAttEnabled = C.WindowEnabled = false;
    }
}

void ApplyWindow(TFilterControls& C, const TSignalFilter& F) {
    const bool windowMethod = WindowMethod(F);
    // An automatic length is offered for Parks-McClellan and, among the windows, for Kaiser alone.
    C.AutoLengthShown = (windowMethod && F.Window() == wtKaiser) || !windowMethod;
    // Length, beta and the attenuation switch are left as they are when the response or the method
    // uses no window.
    if (!DesignsFir(F.Response()) || !windowMethod) return;
    const bool manual = !F.AutoFilterOrder();
    if (F.Window() == wtKaiser) {
        // The Kaiser window's length and beta are the user's to type only while the automatic
        // length is off.
        C.LengthEnabled = C.BetaEnabled = C.IgnoreAttEnabled = manual;
    } else if (F.Window() == wtBlackman) {
        C.LengthEnabled = C.BetaEnabled = true;
        C.IgnoreAttEnabled = false;
    } else {
        C.LengthEnabled = true;
        C.BetaEnabled = C.IgnoreAttEnabled = false;
    }
}

void ApplyAutoLength(TFilterControls& C, const TSignalFilter& F) {
    const bool manual = !F.AutoFilterOrder();
    C.LengthEnabled = manual;
    // For the Parks-McClellan-only and non-FIR responses the beta and attenuation switches keep
    // the state they had.
    if (!DesignsFir(F.Response())) return;
    C.BetaEnabled = C.IgnoreAttEnabled = WindowMethod(F) && F.Window() == wtKaiser && manual;
}

void ApplyAutoOrder(TFilterControls& C, const TSignalFilter& F) { C.OrderEnabled = !F.AutoFilterOrder(); }

void ApplyLength(TFilterControls& C, const TSignalFilter& F) {
    // The polynomial of a Savitzky-Golay filter must have a lower order than the filter has
    // points: a length of 21 allows orders up to 20. A change of length therefore moves the limit
    // of the order edit.
    if (F.Response() == rstSavGolay) C.OrderMax = F.FirLength() - 1;
}

void ApplyIirMethod(TFilterControls& C, const TSignalFilter& F) {
    // The DC and notch filters take no frequency transform, so its list is locked for them.
    C.TransformEnabled = F.IirMethod() != fimDC && F.IirMethod() != fimNotch;
}

void ApplyWavelet(TFilterControls& C, const TSignalFilter& F) {
    // Both parameters go off first, so that a wavelet without a case, such as Haar, ends with
    // none. The maxima set below count only for an enabled parameter; ShowControls gives both
    // edits a minimum of 1.
    C.Par1Enabled = C.Par2Enabled = false;
    switch (F.Wavelet()) {
        case wtDaublet: C.Par1Enabled = true, C.Par1Max = 10; break;
        case wtSymmlet: C.Par1Enabled = true, C.Par1Max = 7; break;
        case wtCoiflet: C.Par1Enabled = true, C.Par1Max = 5; break;
        case wtBSpline:
        case wtBSplineDual:
            C.Par1Enabled = C.Par2Enabled = true;
            C.Par1Max = 3;
            C.Par2Max = 9;
            break;
        default: break;
    }
}

// The full computation, from the response down; the other Apply functions patch the result after a
// smaller change. A response without a branch, such as the unit one, ends with everything off.
void ApplyResponse(TFilterControls& C, const TSignalFilter& F) {
    const TResponseType r = F.Response();
    // Everything off first; the response then turns on what it uses.
    C.DesignerPage = C.ProcessingPage = false;
    C.FirMethodEnabled = C.IirMethodEnabled = C.WindowEnabled = C.LengthEnabled = C.BetaEnabled = false;
    C.NormalizedFsEnabled = C.WaveletEnabled = C.IgnoreAttEnabled = C.TransformEnabled = false;
    C.GridShown = C.OrderShown = C.AutoOrderShown = C.AutoLengthShown = C.LengthShown = C.WaveletParsShown = false;
    // Defaults for the responses that set no step or limit of their own; without them the values
    // of a Savitzky-Golay filter shown earlier would stay in C.
    C.LengthStep = 1;
    C.OrderMax = 50;
    if (DesignsFir(r) || ParksOnly(r)) {
        C.DesignerPage = true;
        C.FirMethodEnabled = DesignsFir(r);
        // The method comes first and the automatic length last, because both write the enabled
        // state of the beta and attenuation controls and the later call decides.
        ApplyFirMethod(C, F);
        C.AutoLengthShown = C.LengthShown = true;
        C.NormalizedFsEnabled = true;
        ApplyAutoLength(C, F);
    } else if (r == rstIIR) {
        C.DesignerPage = true;
        C.AutoOrderShown = C.OrderShown = true;
        C.IirMethodEnabled = true;
        ApplyIirMethod(C, F);
        C.NormalizedFsEnabled = true;
        ApplyAutoOrder(C, F);
    } else if (r == rstSavGolay) {
        C.LengthShown = C.LengthEnabled = true;
        // A Savitzky-Golay window is centred on a sample and so has an odd length: steps of 2 lead
        // from 21 to 23, past the even 22.
        C.LengthStep = 2;
        C.OrderShown = C.OrderEnabled = true;
        C.OrderMax = F.FirLength() - 1;
    } else if (r == rstMovingAverage || r == rstMedian || r == rstEnvelope || r == rstIntegerDelay) {
        C.LengthShown = C.LengthEnabled = true;
    } else if (r == rstWavelet) {
        C.WaveletEnabled = true;
        C.WaveletParsShown = true;
        ApplyWavelet(C, F);
    }
    // The multirate and scale settings are offered for the plain FIR response alone.
    C.ProcessingPage = r == rstFIR;
}

// Computes the controls from a filter without any form, by the same path ApplyDependencies takes.
TFilterControls FilterControls(const TSignalFilter& F) {
    TFilterControls c;
    ApplyResponse(c, F);
    return c;
}

QComboBox* List(QWidget* Parent, std::initializer_list<const char*> Items, const char* Hint = nullptr) {
    auto* box = new QComboBox(Parent);
    for (const char* item : Items) box->addItem(item);
    if (Hint) box->setToolTip(Hint);
    return box;
}

// An integer edit steps by whole numbers and shows no decimals. Limits are not set here; they
// depend on the filter or the band and come from ShowControls and ApplyBandKind.
TRixFloatEdit* Number(QWidget* Parent, const char* Name, bool Integer, const char* Increment = "1") {
    auto* edit = new TRixFloatEdit(Parent);
    edit->SetName(Name);
    edit->SetIncrement(Increment);
    if (Integer) {
        edit->SetIntegerIncrement(true);
        edit->SetReFormat("0");
    }
    return edit;
}

QPushButton* Button(QWidget* Parent, const char* Caption, const char* Hint = nullptr) {
    auto* b = new QPushButton(Caption, Parent);
    if (Hint) b->setToolTip(Hint);
    return b;
}

// The edits take their limits as text, so a number is written out with General7 first.
std::string Limit(double X) { return time_statistics_view::General7(X); }

}  // namespace fir_design_form

TFIRDesignForm::TFIRDesignForm(QWidget* Parent) : TComponentEditorForm<TSignalFilter>(Parent) {
    setWindowTitle("Filter design");
    // The build order fixes the tab indexes: Parameters is 0, Designer 1 and Processing 2.
    // FillControls and ShowControls address the pages by these numbers.
    BuildParameters();
    BuildDesigner();
    BuildProcessing();
    DockItem()->setChecked(true);
    ContinuousItem()->setChecked(true);
    OptionsMenu()->addSeparator();
    FViewFilter = OptionsMenu()->addAction("View filter");
    connect(FViewFilter, &QAction::triggered, this, [this] {
        if (SG) ShowErrors([this] { FTapsView = ViewValues(SG->Taps(), "Filter taps", false, false, false); });
    });
    // After the skeleton's own handler, which runs the component's update.
    connect(UpdateButton(), &QToolButton::clicked, this, [this] {
        if (SG) ShowErrors([this] {
            SG->Prepare();
            RefreshLengthAndOrder();
        });
    });
}

void TFIRDesignForm::BuildParameters() {
    using namespace fir_design_form;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // Puts a caption beside its control and records the pair in FCaptions, through which
    // ShowControls hides and greys the caption with the control. A control added to the grid
    // without this helper has no caption that follows it.
    auto row = [this](QGridLayout* Grid, int Row, const char* Caption, QWidget* Control, int Col = 0) {
        auto* label = new QLabel(Caption);
        Grid->addWidget(label, Row, Col);
        Grid->addWidget(Control, Row, Col + 1);
        FCaptions.emplace_back(Control, label);
    };

    auto* type = new QGroupBox("Filter type", page);
    auto* tg = new QGridLayout(type);
    // The items stand in the order of TResponseType, since SetResponse casts the index to it. The
    // other lists of this page rely on the same match with their enums, so an item can't be moved
    // or inserted in one place alone.
    FResponse = List(type, {"Unit", "Fir", "Differentiator", "Differentiator 2x", "Integrator", "Integrator 2x",
                            "Hilbert", "Iir", "Savitzky-Golay", "Moving average", "Median", "Envelope detector",
                            "Wavelet", "Integer delay"},
                     "Select the filter type to be designed.");
    FFirMethod = List(type, {"Window", "Parks-McClellan"},
                      "Defines the method to use when designing a Finite Impulse Respose (FIR) filter.");
    FGridDensity = Number(type, "GridEdit", true);
    FNormalizedFs = Number(type, "NormalizedFSEdit", false);
    FNormalizedSpecs = new QCheckBox("Normalized filter specs", type);
    FNormalizedSpecs->setChecked(true);
    FLength = Number(type, "LengthEdit", true);
    FAutoLength = new QCheckBox("Auto length", type);
    FOrder = Number(type, "OrderEdit", true);
    FAutoOrder = new QCheckBox("Auto order", type);
    FIirMethod = List(type, {"Butterworth", "Chebyshev I", "Chebyshev II", "Elliptic", "DC filter", "Notch", "Bessel"});
    FIirTransform = List(type, {"State-space analog", "Zero-pole analog", "Zero-pole discrete"});
    row(tg, 0, "Response:", FResponse);
    row(tg, 1, "Fir method:", FFirMethod);
    row(tg, 2, "Grid:", FGridDensity);
    row(tg, 3, "Normalized FS:", FNormalizedFs);
    tg->addWidget(FNormalizedSpecs, 4, 1);
    row(tg, 5, "Length:", FLength);
    tg->addWidget(FAutoLength, 5, 2);
    row(tg, 6, "Poly order: ", FOrder);
    tg->addWidget(FAutoOrder, 6, 2);
    row(tg, 7, "Iir method:", FIirMethod);
    row(tg, 8, "Iir transform:", FIirTransform);
    column->addWidget(type);

    auto* window = new QGroupBox("Window method", page);
    auto* wg = new QGridLayout(window);
    FWindow = List(window, {"Rectangular", "Hanning", "Hamming", "FlatTop", "Bartlet", "Blackman", "BlackmanHarris",
                            "BlackmanExact", "CosineTappered", "Kaiser", "Chebyshev"});
    FBeta = Number(window, "BetaEdit", false, "0.1");
    FIgnoreAtt = new QCheckBox("Ignore att.", window);
    row(wg, 0, "Window:", FWindow);
    row(wg, 1, "Beta:", FBeta);
    wg->addWidget(FIgnoreAtt, 2, 1);
    column->addWidget(window);

    auto* wavelets = new QGroupBox("Wavelets", page);
    auto* vg = new QGridLayout(wavelets);
    FWavelet = List(wavelets, {"Haar", "Daublet", "Symlet", "Coiflet", "Vaidyanthan", "BSpline", "BSpline dual",
                               "LinSpline", "QuadSpline"});
    FDecompositions = List(wavelets, {"Approx", "Detail"});
    FPar1 = Number(wavelets, "Par1Edit", true);
    FPar2 = Number(wavelets, "Par2Edit", true);
    row(vg, 0, "Wavelet:", FWavelet);
    row(vg, 1, "Decompositions:", FDecompositions);
    row(vg, 2, "Par 1:", FPar1);
    row(vg, 3, "Par 2:", FPar2);
    column->addWidget(wavelets);
    column->addStretch(1);
    Pages()->addTab(page, "Parameters");

    // The index is -1 when the list has no selection; that is no response and is ignored.
    connect(FResponse, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) Change([&] { SetResponse(i); }, ApplyResponse);
    });
    // The last argument names the step that recomputes the dependent controls after the write; a
    // list without one, such as the transform, affects no other control.
    ConnectList(FFirMethod, [this](int i) { SG->SetFirMethod(static_cast<TFirFilterMethod>(i)); }, ApplyFirMethod);
    ConnectList(FWindow, [this](int i) { SG->SetWindow(static_cast<TSignalWindowType>(i)); }, ApplyWindow);
    ConnectList(FIirMethod, [this](int i) { SG->SetIirMethod(static_cast<TIirFilterMethod>(i)); }, ApplyIirMethod);
    ConnectList(FIirTransform, [this](int i) { SG->SetIIRFrequencyTransform(static_cast<TIirFrequencyTransform>(i)); });
    ConnectList(FWavelet, [this](int i) { SG->SetWavelet(static_cast<TWaveletType>(i)); }, ApplyWavelet);
    ConnectList(FDecompositions, [this](int i) { SG->SetWaveletDecomp(static_cast<TWaveletDecomp>(i)); });
    connect(FAutoLength, &QCheckBox::toggled, this,
            [this](bool On) { Change([&] { SG->SetAutoFilterOrder(On); }, ApplyAutoLength); });
    // The automatic order changes no design on its own: nothing is reported.
    connect(FAutoOrder, &QCheckBox::toggled, this, [this](bool On) {
        // This handler goes around Change, so it repeats the guard, the error display and the
        // refresh of the controls, and leaves out LiveUpdate.
        if (Filling() || !SG) return;
        ShowErrors([&] {
            SG->SetAutoFilterOrder(On);
            ApplyAutoOrder(FControls, *SG);
            Fill([this] { ShowControls(); });
        });
    });
    connect(FNormalizedSpecs, &QCheckBox::toggled, this,
            [this](bool On) { Change([&] { SG->SetUseNormalizedFrequency(On); }); });
    connect(FIgnoreAtt, &QCheckBox::toggled, this, [this](bool On) { Change([&] { SG->SetIgnoreAtt(On); }); });
    ConnectInteger(FLength, [this](int n) { SG->SetFirLength(n); }, ApplyLength);
    ConnectRounded(FOrder, [this](int n) { SG->SetOrder(n); });
    ConnectNumber(FBeta, [this](double x) { SG->SetBeta(x); });
    ConnectInteger(FGridDensity, [this](int n) { SG->SetGridDensity(n); });
    ConnectNumber(FNormalizedFs, [this](double x) { SG->SetNormalizedFrequency(x); });
    ConnectRounded(FPar1, [this](int n) { SG->SetWaveletP1(n); });
    ConnectRounded(FPar2, [this](int n) { SG->SetWaveletP2(n); });
}

void TFIRDesignForm::BuildDesigner() {
    using namespace fir_design_form;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // The grid comes before the template bar, which takes it as an argument, though the bar stands
    // above it in the layout.
    FGrid = new TRixGridView(page);
    FTemplateBar = new TTemplateBar(page, FGrid);
    column->addWidget(FTemplateBar);
    auto* buttons = new QHBoxLayout;
    FAddBand = Button(page, "&Add band", "Add new frequency band");
    FDeleteBand = Button(page, "D&elete", "Delete selected frequency band");
    FVerify = Button(page, "&Verify", "Verify filter specification");
    for (QPushButton* b : {FAddBand, FDeleteBand, FVerify}) buttons->addWidget(b);
    buttons->addStretch(1);
    column->addLayout(buttons);
    FGrid->setColumnCount(4);
    FGrid->setHeaderLabels({"", "Range", "Att/Ripple", "Gain"});
    column->addWidget(FGrid, 1);

    auto* band = new QGroupBox("Band parameters", page);
    auto* bg = new QGridLayout(band);
    FStart = Number(band, "StartEdit", false);
    FEnd = Number(band, "EndEdit", false);
    // Edges keep the digits the field's number holds: leaving the field writes back what it
    // shows (a single-precision field has about seven).
    for (TRixFloatEdit* edge : {FStart, FEnd})
        edge->SetReFormat(TPrecisionTraits::Single ? "0.0#####" : "0.0##########");
    // The order is that of TBandKind: the index is cast to it when the user picks and set from it
    // by ApplyBandKind.
    FBandType = List(band, {"Pass band", "Stop band", "Pass band gain"});
    FDb = Number(band, "AttRippleEdit", false, "0.1");
    FGain = Number(band, "GainEdit", false, "0.1");
    // Gain and ripple in the general form with the digits of the build's samples: a ripple
    // below 0.0005 dB or a gain of 0.70711 reads as it is.
    for (TRixFloatEdit* edit : {FDb, FGain}) edit->SetReFormat("");
    FFactor = Number(band, "FactorEdit", false, "0.001");
    // Factors reach down to 1E-10, which a format with few fixed decimals would show as zero. A 60
    // dB stop band reads 1.00000E-03.
    FFactor->SetReFormat("0.00000E+00");
    bg->addWidget(new QLabel("Start:", band), 0, 0);
    bg->addWidget(FStart, 0, 1);
    bg->addWidget(new QLabel("End:", band), 0, 2);
    bg->addWidget(FEnd, 0, 3);
    bg->addWidget(new QLabel("[Hz]", band), 0, 4);
    bg->addWidget(FBandType, 1, 0, 1, 2);
    bg->addWidget(new QLabel("Ripple:", band), 1, 2);
    bg->addWidget(FDb, 1, 3);
    bg->addWidget(new QLabel("[dB]", band), 1, 4);
    bg->addWidget(new QLabel("Gain:", band), 2, 0);
    bg->addWidget(FGain, 2, 1);
    bg->addWidget(new QLabel("Ripple:", band), 2, 2);
    bg->addWidget(FFactor, 2, 3);
    column->addWidget(band);
    FMessage = new QLabel("Filter design ", page);
    FMessage->setVisible(false);
    column->addWidget(FMessage);
    FMessageTimer = new QTimer(this);
    FMessageTimer->setSingleShot(true);
    FMessageTimer->setInterval(3000);
    connect(FMessageTimer, &QTimer::timeout, FMessage, &QLabel::hide);
    Pages()->addTab(page, "Designer");

    // Buttons do nothing while no filter is bound, and exceptions such as the one AddBand throws
    // go through ShowErrors. Action is moved into the handler because it must outlive this method.
    auto guarded = [this](QPushButton* B, std::function<void()> Action) {
        connect(B, &QPushButton::clicked, this, [this, Action = std::move(Action)] {
            if (SG) ShowErrors(Action);
        });
    };
    guarded(FAddBand, [this] { AddBand(); });
    guarded(FDeleteBand, [this] { FGrid->RixDeleteLine(); });
    guarded(FVerify, [this] { Verify(); });
    connect(FGrid, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (SG) ShowErrors([this] { AskFrequencyFormat(); });
    });
    // No sender is passed, so WriteBand leaves the band's edges alone and takes gain, ripple and
    // the check mark.
    FGrid->OnRixLineDefinition = [this](TRixGridView*, int Index, QTreeWidgetItem* Row) {
        WriteBand(Index, Row, nullptr);
    };
    FGrid->OnRixUpdateEdits = [this](TRixGridView*, int Index, QTreeWidgetItem* Row) { ShowBand(Index, Row); };
    // A new template (also the one binding shows) is designed again.
    FGrid->OnRixDataIsDirty = [this](TRixGridView*) {
        if (!SG) return;
        SG->SetPrepared(false);
        ShowErrors([this] { LiveUpdate(); });
    };

    // Leaving a field commits it whether or not Live is ticked; the handlers on textChanged below
    // commit while typing, and only with Live on. The factor itself is not stored: FactorChanged
    // has already turned it into the dB value that is written.
    for (TRixFloatEdit* edit : {FStart, FEnd, FDb, FGain, FFactor})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            if (!Filling()) CommitBand(edit);
        });
    for (TRixFloatEdit* edit : {FStart, FEnd, FGain})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            if (!Filling() && Live()) CommitBand(edit);
        });
    connect(FDb, &QLineEdit::textChanged, this, [this] {
        if (!Filling()) DbChanged();
    });
    connect(FFactor, &QLineEdit::textChanged, this, [this] {
        if (!Filling()) FactorChanged();
    });
    // A pick sets the type's gain and limits; the band takes them once the user is done with
    // the list.
    connect(FBandType, &QComboBox::activated, this, [this](int i) {
        if (!Filling() && i >= 0) ApplyBandKind(static_cast<TBandKind>(i));
    });
    leave_or_enter::OnLeaveOrEnter(FBandType, [this] {
        const int kind = FBandType->currentIndex();
        // After a pick of "Pass band gain" the band is not shown again: ShowBand derives the kind
        // from the gain, and while that is still 1 it would switch back to "Pass band" and lock
        // the gain edit before a gain could be typed.
        if (!Filling() && kind >= 0) CommitBand(FBandType, kind != bkPassGain);
    });
}

void TFIRDesignForm::BuildProcessing() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* multirate = new QGroupBox("Multirate resampling", page);
    auto* mg = new QGridLayout(multirate);
    FDownFactor = fir_design_form::Number(multirate, "DownFactorEdit", true);
    FDownDelay = fir_design_form::Number(multirate, "DownDelayEdit", true);
    FUpFactor = fir_design_form::Number(multirate, "UpFactorEdit", true);
    FUpDelay = fir_design_form::Number(multirate, "UpDelayEdit", true);
    const std::pair<const char*, TRixFloatEdit*> rows[] = {
        {"Down factor:", FDownFactor}, {"Down delay:", FDownDelay}, {"Up factor:", FUpFactor}, {"Up delay:", FUpDelay}};
    for (int i = 0; i < 4; ++i) {
        mg->addWidget(new QLabel(rows[i].first, multirate), i, 0);
        mg->addWidget(rows[i].second, i, 1);
    }
    column->addWidget(multirate);
    auto* scale = new QGroupBox("Additional Scale/Gain factor", page);
    auto* sg = new QGridLayout(scale);
    FScaleFactor = fir_design_form::Number(scale, "ScaleFactorEdit", false);
    sg->addWidget(new QLabel("Scale factor:", scale), 0, 0);
    sg->addWidget(FScaleFactor, 0, 1);
    column->addWidget(scale);
    column->addStretch(1);
    Pages()->addTab(page, "Processing");

    // A factor or delay the filter limits shows the stored value again.
    auto showStored = [this](TRixFloatEdit* Edit, int Value) { Fill([&] { Edit->SetIntPosition(Value); }); };
    ConnectInteger(FDownFactor, [this, showStored](int n) {
        SG->SetDownSample(n);
        showStored(FDownDelay, SG->DownDelay());
    });
    ConnectInteger(FUpFactor, [this, showStored](int n) {
        SG->SetUpSample(n);
        showStored(FUpDelay, SG->UpDelay());
    });
    ConnectRounded(FDownDelay, [this, showStored](int n) {
        SG->SetDownDelay(n);
        showStored(FDownDelay, SG->DownDelay());
    });
    ConnectRounded(FUpDelay, [this, showStored](int n) {
        SG->SetUpDelay(n);
        showStored(FUpDelay, SG->UpDelay());
    });
    ConnectNumber(FScaleFactor, [this](double x) { SG->SetScaleFactor(x); });
}

// ----- changes

void TFIRDesignForm::Change(const std::function<void()>& Action, TControlsStep Step) {
    // While the form fills its own widgets their signals must not be written back, and without a
    // bound filter there is nothing to write to.
    if (Filling() || !SG) return;
    ShowErrors([&] {
        Action();
        // The step runs after Action because it reads the new state from the filter. ShowControls
        // then runs inside Fill, as new limits may alter the text of an edit. An exception from
        // Action skips both this and the update.
        if (Step) {
            Step(FControls, *SG);
            Fill([this] { ShowControls(); });
        }
        LiveUpdate();
    });
}

void TFIRDesignForm::ConnectList(QComboBox* Box, std::function<void(int)> Write, TControlsStep Step) {
    connect(Box, &QComboBox::currentIndexChanged, this, [this, Step, Write = std::move(Write)](int Index) {
        if (Index >= 0) Change([&] { Write(Index); }, Step);
    });
}

// Follows each keystroke; a text that is not yet a number, such as a lone minus sign, leaves the
// filter as it was.
void TFIRDesignForm::ConnectNumber(TRixFloatEdit* Edit, std::function<void(double)> Write, TControlsStep Step) {
    connect(Edit, &QLineEdit::textChanged, this, [this, Edit, Step, Write = std::move(Write)] {
        double x = 0;
        if (Filling() || !SG || !editor_number_text::ReadReal(Edit, x)) return;
        Change([&] { Write(x); }, Step);
    });
}

// Reads the text strictly as an integer, unlike ConnectRounded, which goes through ReadInt. A
// half-typed or empty field changes nothing until it holds a whole number again.
void TFIRDesignForm::ConnectInteger(TRixFloatEdit* Edit, std::function<void(int)> Write, TControlsStep Step) {
    connect(Edit, &QLineEdit::textChanged, this, [this, Edit, Step, Write = std::move(Write)] {
        if (Filling() || !SG) return;
        int n = 0;
        try {
            n = StrToInt(Edit->text().toStdString());
        } catch (const EConvertError&) {
            return;  // no integer: ignored
        }
        Change([&] { Write(n); }, Step);
    });
}

void TFIRDesignForm::ConnectRounded(TRixFloatEdit* Edit, std::function<void(int)> Write) {
    connect(Edit, &QLineEdit::textChanged, this, [this, Edit, Write = std::move(Write)] {
        int n = 0;
        if (Filling() || !SG || !editor_number_text::ReadInt(Edit, n)) return;
        Change([&] { Write(n); });
    });
}

void TFIRDesignForm::SetResponse(int Index) {
    const auto r = static_cast<TResponseType>(Index);
    SG->SetResponse(r);
    // The responses that have no window design get Parks-McClellan at once, so that ApplyResponse,
    // which runs as the step after this, sees the final method.
    if (r == rstDoubleDifferentiator || r == rstIntegrator || r == rstDoubleIntegrator)
        SG->SetFirMethod(fimParksMcClellan);
    // Shows again what the filter now holds; inside Fill, so that these edits do not report
    // changes of their own while the response is still being applied.
    Fill([this] {
        FFirMethod->setCurrentIndex(SG->FirMethod());
        FLength->SetIntPosition(SG->FirLength());
        FOrder->SetIntPosition(SG->Order());
    });
}

// The first group of responses needs no bands, the second is designed only from a valid band list,
// and the rest, such as the integrators and wavelets, are not updated live. CheckBands runs before
// Live is tested, so its message appears also with Live off.
void TFIRDesignForm::LiveUpdate() {
    bool allowed = false;
    switch (SG->Response()) {
        case rstUnit:
        case rstSavGolay:
        case rstMovingAverage:
        case rstMedian:
        case rstEnvelope: allowed = true; break;
        case rstFIR:
        case rstDifferentiator:
        case rstHilbert:
        case rstIIR: allowed = CheckBands(); break;
        default: break;
    }
    // AutoUpdate is off while the form loads bands or fields into the grid; updating then would
    // design from a half-shown state.
    if (!allowed || !Live() || !FGrid->AutoUpdate) return;
    ReportChange();
    SG->Prepare();
    RefreshLengthAndOrder();
}

bool TFIRDesignForm::CheckBands() {
    // The band list's own check passes a single band; a design needs two at least.
    int k = 0;
    // Template() is called on the base class to test that a template exists, before the derived
    // version is used to reach its bands.
    const bool selected = SG->Filters().TemplateIndex() >= 0 && SG->Filters().TStreamTemplates::Template();
    TFilterError error = ferNeedTwoBands;
    // CheckFilter sets k to the band the message names; with fewer than two bands k stays 0, and
    // that message names none.
    if (selected && SG->Filters().Template().Count() >= 2) error = SG->Filters().Template().CheckFilter(k);
    ShowMessage(fir_design_form::BandCheckMessage(error, k));
    return error == ferNone;
}

void TFIRDesignForm::ShowMessage(const std::string& Text) {
    FMessage->setText(QString::fromStdString(Text));
    FMessage->setVisible(true);
    // Starting the timer again restarts its three seconds, so a newer message gets its full time.
    FMessageTimer->start();
}

void TFIRDesignForm::RefreshLengthAndOrder() {
    // Without a finished design the filter has no new length or order to show.
    if (!SG->Prepared()) return;
    // The previous value is restored rather than set to true, since callers may themselves have
    // AutoUpdate off.
    const bool autoUpdate = FGrid->AutoUpdate;
    FGrid->AutoUpdate = false;
    Fill([this] {
        FLength->SetIntPosition(SG->FirLength());
        FOrder->SetIntPosition(SG->Order());
    });
    FGrid->AutoUpdate = autoUpdate;
}

// ----- bands

bool TFIRDesignForm::StopBandShown() const {
    // Reads the gain edit and not the band, so that a gain typed or picked but not yet committed
    // counts. An unreadable gain is taken as no stop band.
    double gain = 1;
    return editor_number_text::ReadReal(FGain, gain) && gain == 0;
}

// Sender tells which edge was edited; any other sender, null included, leaves both edges alone. An
// unreadable field ends the write there, with what was stored before it kept.
void TFIRDesignForm::WriteBand(int Index, QTreeWidgetItem* Row, QObject* Sender) {
    TBandFilterRecord& band = SG->Filters().Items(Index);
    double x = 0;
    if (Sender == FStart) {
        if (!editor_number_text::ReadReal(FStart, x)) return;
        band.BandStart = x;
        // Keeps start at or below end by moving the other edge along: in a band of 100 to 200, a
        // start of 300 gives 300 to 300, and an end of 50 gives 50 to 50.
        band.BandEnd = std::max(band.BandEnd, x);
    } else if (Sender == FEnd) {
        if (!editor_number_text::ReadReal(FEnd, x)) return;
        band.BandEnd = x;
        band.BandStart = std::min(band.BandStart, x);
    }
    // A field that still shows the band's own number is left alone: reading back a text
    // that holds fewer digits than the band would change a number nobody changed.
    double gain = band.Gain, db = band.AttRipple;
    if (!FGain->ShowsPosition(band.Gain) && !editor_number_text::ReadReal(FGain, gain)) return;
    band.Gain = gain;
    if (!FDb->ShowsPosition(band.AttRipple) && !editor_number_text::ReadReal(FDb, db)) return;
    band.AttRipple = db;
    if (Row) band.Checked = Row->checkState(0) == Qt::Checked;
}

void TFIRDesignForm::ApplyBandKind(fir_design_form::TBandKind Kind) {
    const fir_design_form::TBandLimits l = fir_design_form::BandLimits(Kind);
    // Within Fill, as the list, the gain and the new limits would otherwise reach the handlers and
    // commit a band that is still being set up.
    Fill([&] {
        FBandType->setCurrentIndex(Kind);
        FGain->setEnabled(l.GainEnabled);
        if (!l.GainEnabled) FGain->SetPosition(l.FixedGain);
        FDb->SetMinValue(fir_design_form::Limit(l.DbMin));
        FDb->SetMaxValue(fir_design_form::Limit(l.DbMax));
        FFactor->SetMinValue(fir_design_form::Limit(l.FactorMin));
        FFactor->SetMaxValue(fir_design_form::Limit(l.FactorMax));
    });
}

void TFIRDesignForm::ShowBand(int Index, QTreeWidgetItem* Row) {
    using namespace fir_design_form;
    const TBandFilterRecord& band = SG->Filters().Items(Index);
    const bool autoUpdate = FGrid->AutoUpdate;
    FGrid->AutoUpdate = false;
    // The kind's limits go in before the values: a 60 dB stop band shown after a pass band would
    // otherwise meet the old maximum of 6 dB.
    ApplyBandKind(BandKindOfGain(band.Gain));
    Fill([&] {
        FStart->SetPosition(band.BandStart);
        FEnd->SetPosition(band.BandEnd);
        FGain->SetPosition(band.Gain);
        FDb->SetPosition(band.AttRipple);
        FFactor->SetPosition(FactorFromDb(band.AttRipple, band.StopBand()));
    });
    FGrid->AutoUpdate = autoUpdate;
    // The texts fill the columns Range, Att/Ripple and Gain; the check mark belongs to column 0,
    // where WriteBand reads it. The range uses the format that AskFrequencyFormat changes.
    FGrid->RixLineHeader(Row, band.Checked,
                         {FormatFloat(FFormatFloatHz, band.BandStart) + "<->" + FormatFloat(FFormatFloatHz, band.BandEnd),
                          time_statistics_view::General7(band.AttRipple), time_statistics_view::General7(band.Gain)});
}

void TFIRDesignForm::CommitBand(QObject* Sender, bool ShowAgain) {
    if (!SG || !FGrid->AutoUpdate) return;
    // A grid row and its band share one index, so the selected row serves for both. Without a
    // selection the edits belong to no band and nothing is written.
    const int row = FGrid->SelectedIndex();
    if (row < 0) return;
    ShowErrors([&] {
        QTreeWidgetItem* item = FGrid->topLevelItem(row);
        WriteBand(row, item, Sender);
        LiveUpdate();
        // Shown after the write, so that an edge moved along with the edited one and the row's
        // texts are brought up to date.
        if (ShowAgain) ShowBand(row, item);
    });
}

void TFIRDesignForm::DbChanged() {
    double db = 0;
    if (!editor_number_text::ReadReal(FDb, db)) return;
    const double factor = fir_design_form::FactorFromDb(db, StopBandShown());
    // A ripple that gives no finite factor leaves the factor field as it was.
    if (!std::isfinite(factor)) return;
    // Inside Fill, so that FactorChanged does not answer by rewriting the dB text the user is
    // typing.
    Fill([&] { FFactor->SetPosition(factor); });
    if (Live()) CommitBand(FStart);
}

void TFIRDesignForm::FactorChanged() {
    double factor = 0;
    // The logarithm needs a positive factor; 0 or less, as while typing "0.01", is passed over.
    if (!editor_number_text::ReadReal(FFactor, factor) || factor <= 0) return;
    const bool stop = StopBandShown();
    // A factor of a band with gain at or above that of the 6 dB ripple gives the largest
    // ripple the dB edit takes (0.5 itself would be an infinite one).
    if (!stop) factor = std::min(factor, fir_design_form::PassFactorLimit());
    const double db = fir_design_form::DbFromFactor(factor, stop);
    if (!std::isfinite(db)) return;
    Fill([&] { FDb->SetPosition(db); });
    if (Live()) CommitBand(FStart);
}

void TFIRDesignForm::AddBand() {
    if (TemplateBox()->count() == 0 || SG->Filters().TemplateIndex() < 0) throw Exception("Define template name first.");
    // The band record must exist before the grid gets its line, because the grid's callbacks look
    // up the band by the row's index.
    SG->Filters().Template().AddPointer(std::make_unique<TBandFilterRecord>());
    FGrid->RixAddNewLine();
}

void TFIRDesignForm::Verify() {
    if (SG->Filters().TemplateIndex() >= 0 && SG->Filters().TStreamTemplates::Template()) {
        const bool autoUpdate = FGrid->AutoUpdate;
        FGrid->AutoUpdate = false;
        // The bands are sorted before the check, so that overlaps are judged between neighbours.
        // The sort can change which band a row index means, hence the grid's refresh at the end.
        SG->Filters().Template().Sort();
        FGrid->AutoUpdate = autoUpdate;
    }
    CheckBands();
    FGrid->DoComboChange();
}

void TFIRDesignForm::AskFrequencyFormat() {
    // The dialog edits a copy, so cancelling leaves the format in use untouched.
    std::string format = FFormatFloatHz;
    if (!UserPrompts().InputQuery("Change frequency number format", "New float format:", format)) return;
    FFormatFloatHz = format;
    FGrid->UpdateDisplay();
}

// ----- binding and the dependency table

void TFIRDesignForm::FillControls() {
    Pages()->setCurrentIndex(0);
    // Stays off until the fields and bands are all shown, so that loading the template does not
    // start a live update.
    FGrid->AutoUpdate = false;
    // The design comes first because the length and order shown below may result from it.
    ShowErrors([this] { SG->Prepare(); });
    // Remembered because showing the template raises OnRixDataIsDirty, which marks the filter as
    // not prepared; the state is put back once the bands are shown.
    const bool prepared = SG->Prepared();
    FResponse->setCurrentIndex(SG->Response());
    FFirMethod->setCurrentIndex(SG->FirMethod());
    FGridDensity->SetIntPosition(SG->GridDensity());
    FNormalizedFs->SetPosition(SG->NormalizedFrequency());
    FNormalizedSpecs->setChecked(SG->UseNormalizedFrequency());
    FLength->SetIntPosition(SG->FirLength());
    FAutoLength->setChecked(SG->AutoFilterOrder());
    // Both boxes stand for the filter's one AutoFilterOrder; the response decides which of them is
    // visible.
    FAutoOrder->setChecked(SG->AutoFilterOrder());
    FOrder->SetIntPosition(SG->Order());
    FIirMethod->setCurrentIndex(SG->IirMethod());
    FIirTransform->setCurrentIndex(SG->IIRFrequencyTransform());
    // A window beyond the list's last item is shown as no selection; the list's handler ignores
    // the index -1, so the filter keeps its window. The wavelet list does the same.
    FWindow->setCurrentIndex(SG->Window() <= wtChebyshev ? SG->Window() : -1);
    FBeta->SetPosition(SG->Beta());
    FIgnoreAtt->setChecked(SG->IgnoreAtt());
    FWavelet->setCurrentIndex(SG->Wavelet() <= wtQuadSpline ? SG->Wavelet() : -1);
    FDecompositions->setCurrentIndex(SG->WaveletDecomp());
    FPar1->SetIntPosition(SG->WaveletP1());
    FPar2->SetIntPosition(SG->WaveletP2());
    FDownFactor->SetIntPosition(SG->DownSample());
    FDownDelay->SetIntPosition(SG->DownDelay());
    FUpFactor->SetIntPosition(SG->UpSample());
    FUpDelay->SetIntPosition(SG->UpDelay());
    FScaleFactor->SetPosition(SG->ScaleFactor());
    FTemplateBar->Show(SG->Filters());
    SG->SetPrepared(prepared);  // binding forces no new design
    FResponse->setFocus();
    FGrid->AutoUpdate = true;
    // Has an effect only if the filter is prepared, so it must follow the restored state above.
    RefreshLengthAndOrder();
}

// Recomputes the whole of FControls from the bound filter, so nothing remains of the steps applied
// for the one before.
void TFIRDesignForm::ApplyDependencies() {
    fir_design_form::ApplyResponse(FControls, *SG);
    ShowControls();
}

// Copies FControls to the widgets and decides nothing itself. It sets limits and steps as well as
// visibility, so callers outside the filling run it inside Fill.
void TFIRDesignForm::ShowControls() {
    const fir_design_form::TFilterControls& c = FControls;
    Pages()->setTabVisible(1, c.DesignerPage);
    Pages()->setTabVisible(2, c.ProcessingPage);
    FFirMethod->setEnabled(c.FirMethodEnabled);
    FIirMethod->setEnabled(c.IirMethodEnabled);
    FIirTransform->setEnabled(c.TransformEnabled);
    FWindow->setEnabled(c.WindowEnabled);
    FBeta->setEnabled(c.BetaEnabled);
    FIgnoreAtt->setEnabled(c.IgnoreAttEnabled);
    FNormalizedFs->setEnabled(c.NormalizedFsEnabled);
    FGridDensity->setVisible(c.GridShown);
    FLength->setVisible(c.LengthShown);
    FLength->setEnabled(c.LengthEnabled);
    FLength->SetIncrement(std::to_string(c.LengthStep));
    FAutoLength->setVisible(c.AutoLengthShown);
    FOrder->setVisible(c.OrderShown);
    FOrder->setEnabled(c.OrderEnabled);
    FOrder->SetMaxValue(std::to_string(c.OrderMax));
    FOrder->SetMinValue("1");
    FAutoOrder->setVisible(c.AutoOrderShown);
    FWavelet->setEnabled(c.WaveletEnabled);
    FDecompositions->setVisible(c.WaveletParsShown);
    FPar1->setVisible(c.WaveletParsShown);
    FPar2->setVisible(c.WaveletParsShown);
    FPar1->setEnabled(c.Par1Enabled);
    FPar2->setEnabled(c.Par2Enabled);
    FPar1->SetMinValue("1");
    FPar1->SetMaxValue(std::to_string(c.Par1Max));
    FPar2->SetMinValue("1");
    FPar2->SetMaxValue(std::to_string(c.Par2Max));
    for (auto& [control, label] : FCaptions) {
        // Uses isHidden and not isVisible: the latter is false for every control on a page that is
        // not showing, which would hide the captions for good. The loop must come last, since it
        // reads the states set above.
        label->setVisible(!control->isHidden());
        label->setEnabled(control->isEnabled());
    }
}

void TFIRDesignForm::DisplayUpdate() { FGrid->UpdateDisplay(); }

QComboBox* TFIRDesignForm::TemplateBox() const { return FTemplateBar->List(); }

bool TFIRDesignForm::LoadSettings() {
    // False leaves the form as it is; after a load, UpdateEditor is run for the same filter, whose
    // settings and templates may have changed.
    if (!LoadTemplateSettings(*SG, SG->Filters(), "Append existing filter templates?")) return false;
    UpdateEditor(SG, false);
    return true;
}

// Registers a factory and not a form: a form is built only when the factory is called, a new one
// for each call.
void RegisterFIRDesignForm() { RegisterEditorForm("TFIRDesignForm", [] { return new TFIRDesignForm; }); }
