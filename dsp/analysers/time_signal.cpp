// The time-signal analysis stage and its list.
#include "dsp/analysers/time_signal.h"

#include <cmath>

#include "dsp/components/rix_component.h"
#include "dsp/routines/cepstrum.h"
#include "dsp/routines/measures.h"
#include "dsp/routines/signal_search.h"
#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "platform/float_int.h"

namespace {

// The names of this and the following tables stand in the order of their enumerators: ttDct is the
// value 3 and its name is at index 3. A new enumerator needs its name at the same place.
const std::vector<std::string> TimeTransformNames = {"ttWindow",     "ttAutoCorr",     "ttCrossCorr",  "ttDct",
                                                     "ttInverseDct", "ttRealCepstrum", "ttCplxCepstrum"};
const std::vector<std::string> AutoCorrTypeNames = {"ctNormal", "ctBiased", "ctUnbiased"};
const std::vector<std::string> IntegrationNames = {"inNone", "inOnce", "inTwice", "diffOnce", "diffTwice"};
const std::vector<std::string> WindowNames = {
    "wtRectangular", "wtHanning",       "wtHamming",       "wtFlatTop", "wtBartlett", "wtBlackman",
    "wtBlackmanHarris", "wtBlackmanExact", "wtCosineTappered", "wtKaiser", "wtChebyshev", "wtExponent"};

}  // namespace

const TClassInfo& TBrevant::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TBrevant>("TBrevant", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TBrevant>& p) {
            p.Double("ScaleFactor", &TBrevant::ScaleFactor, &TBrevant::SetScaleFactor);
            // The value given last for an enumeration, integer or boolean equals the member's
            // initializer in the header; change the two together.
            p.Enumeration("Window", &TBrevant::Window, &TBrevant::SetWindow, WindowNames, wtRectangular);
            p.Double("SidelobeAtt", &TBrevant::SidelobeAtt, &TBrevant::SetSidelobeAtt);
            p.Enumeration("Transform", &TBrevant::Transform, &TBrevant::SetTransform, TimeTransformNames, ttWindow);
            p.Enumeration("AutoCorrType", &TBrevant::AutoCorrType, &TBrevant::SetAutoCorrType, AutoCorrTypeNames,
                          ctNormal);
            p.Integer("CorrTaps1", &TBrevant::CorrTaps1, &TBrevant::SetCorrTaps1, 100);
            p.Integer("CorrTaps2", &TBrevant::CorrTaps2, &TBrevant::SetStoredCorrTaps2, 0);
            p.Enumeration("Integration", &TBrevant::Integration, &TBrevant::SetIntegration, IntegrationNames,
                          inNone);
            p.Boolean("RemoveDC", &TBrevant::RemoveDC, &TBrevant::SetRemoveDC, false);
            p.Double("ExpWindow", &TBrevant::ExpWindow, &TBrevant::SetExpWindow);
            p.Integer("Rotation", &TBrevant::Rotation, &TBrevant::SetRotation, 0);
            p.Object("Report", &TBrevant::MadeReport);
        });
    return info;
}

TBrevant::TBrevant(TComponent* AOwner)
    : TSignal(AOwner),
      FWindowData(std::make_unique<TVec>()),
      FTempData(std::make_unique<TVecList>()) {
    SetUsesInputs(true);
    SetMultiChannel(true);
    ResetIntegrator();
}

TBrevant::~TBrevant() = default;

TAnalysisReport* TBrevant::MadeReport() {
    // A null result is not kept: while the maker gives none, each call asks it again, so a report
    // can still appear later.
    if (!FReport) FReport = TReportMaker<TBrevant>::Make(*this);
    return FReport.get();
}

// Null stands for three cases alike: an index past the connectors, a connector without input, and
// an input that is not a TSignal.
TSignal* TBrevant::InputSignal(int Index) const {
    const TAnalysisConnectorsCollection& c = GetInputs();
    return Index < c.Count() ? dynamic_cast<TSignal*>(c.Items(Index)->Input()) : nullptr;
}

// Updates carry these states on from block to block, so they have to be cleared before data that
// does not continue the last block.
void TBrevant::ResetIntegrator() {
    FIntgState = {};
    FDiffState = {};
}

void TBrevant::SetCorrTaps1(int Value) {
    if (Value < 2) Value = 2;
    FCorrTaps1 = Value;
    // Keeps the lower lag below the upper one: with CorrTaps2 at 80, lowering CorrTaps1 from 100
    // to 50 moves it to 49.
    if (FCorrTaps2 >= FCorrTaps1) FCorrTaps2 = FCorrTaps1 - 1;
}

void TBrevant::SetCorrTaps2(int Value) {
    int connected = 0;
    const TAnalysisConnectorsCollection& c = GetInputs();
    for (int i = 0; i < c.Count(); ++i) connected += c.Items(i)->Input() != nullptr;
    if (connected != 2) return;
    if (Value < 0) Value = 0;
    if (Value >= FCorrTaps1) Value = FCorrTaps1 - 1;
    FCorrTaps2 = Value;
}

void TBrevant::SetSidelobeAtt(double Value) {
    if (Value == FSidelobeAtt) return;
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes 13.
    if (!(Value >= 13)) Value = 13;
    if (Value > 300) Value = 300;
    FSidelobeAtt = Value;
    // The flag has to be cleared first, as SetWindow returns at once for an unchanged type whose
    // window still fits. For the other types the value is only stored; a later switch to Kaiser or
    // Chebyshev builds the window with it.
    if (InputSignal(0) && (FWindow == wtKaiser || FWindow == wtChebyshev)) {
        FWindowInitialized = false;
        SetWindow(FWindow);
    }
}

void TBrevant::SetWindow(TSignalWindowType Value) {
    TSignal* in = InputSignal(0);
    if (!in) {
        // Without data there is no length to build for. Clearing the flag makes the next call with
        // an input build the window, even for the same type.
        FWindow = Value;
        FWindowInitialized = false;
        return;
    }
    const TVec& data = in->Data();
    // An existing window counts only while it matches the input's length and kind: one built for
    // 1024 samples is built again when the input has 2048, though the type is the same.
    FWindowInitialized =
        FWindowInitialized && FWindowData->Length() == data.Length() && FWindowComplex == data.Complex();
    if (Value == FWindow && FWindowInitialized) return;
    FWindow = Value;
    BuildWindow(data);
    FWindowInitialized = true;
}

void TBrevant::BuildWindow(const TVec& Data) {
    AnalysisWindow(*FWindowData, Data.Length(), FWindow, FSidelobeAtt, FExpWindow);
    FWindowComplex = Data.Complex();
}

void TBrevant::ApplyWindow() {
    // Costs little while the window still fits, since SetWindow then returns early. The window is
    // sized on input 0, not on Data, hence the shorter of both lengths below.
    SetWindow(FWindow);
    TVec& d = Data();
    MultiplyWindow(d, *FWindowData, 0, std::min(d.Length(), FWindowData->Length()));
}

void TBrevant::PrepareInputs() {
    // Counting stops at the first missing signal, so a second input without a first one gives no
    // prepared inputs at all.
    int count = 0;
    while (count < 2 && InputSignal(count)) ++count;
    FTempData->SetCount(count);
    const double dt = Dt();
    TVec* v = nullptr;
    CreateIt(v);
    TFreeItGuard guard(v);
    for (int i = 0; i < count; ++i) {
        TVec& out = *(*FTempData)[i];
        // Works on a copy, because removing the mean in place would otherwise change the samples
        // of the input stage.
        v->Copy(InputSignal(i)->Data());
        if (FRemoveDC) RemoveMean(*v);
        switch (FIntegration) {
            case inNone: out.Copy(*v); break;
            case inOnce:
            case inTwice:
                // Each input has its own two states, index 0 for the first pass and 1 for the
                // second, so neither inputs nor passes mix their history.
                Integrate(*v, out, FIntgState[i][0], dt);
                if (FRemoveDC) RemoveMean(out);
                if (FIntegration == inTwice) {
                    Integrate(out, *v, FIntgState[i][1], dt);
                    // The mean was also removed between the passes: a constant left in the first
                    // integral would grow into a ramp in the second.
                    if (FRemoveDC) RemoveMean(*v);
                    out.Copy(*v);
                }
                break;
            case diffOnce:
            case diffTwice:
                Differentiate(*v, out, FDiffState[i][0], dt);
                if (FIntegration == diffTwice) {
                    v->Copy(out);
                    Differentiate(*v, out, FDiffState[i][1], dt);
                }
                break;
        }
        // The remainder drops whole turns: 1030 on 1024 samples rotates by 6, and -1030 by -6. The
        // length test also keeps the remainder from dividing by zero.
        if (FRotation != 0 && out.Length() > 0) out.Rotate(FRotation % out.Length());
    }
}

TPipeState TBrevant::ComputeStage() {
    // Must come first: the transforms take their samples from the prepared copies, not from the
    // inputs.
    PrepareInputs();
    TVec& data = Data();
    const TVecList& p = *FTempData;
    // Every transform but the cross-correlation reads the first prepared input: without
    // one the list refuses its index 0.
    const TVec& p0 = FTransform == ttCrossCorr && p.Count() == 0 ? data : *p[0];
    switch (FTransform) {
        case ttWindow:
            data.Copy(p0);
            // The window is multiplied into Data in place, so the prepared samples have to be
            // copied there before.
            ApplyWindow();
            break;
        case ttAutoCorr:
            if (FAutoCorrType == ctBiased)
                data.AutoCorrBiased(p0, FCorrTaps1);
            else if (FAutoCorrType == ctUnbiased)
                data.AutoCorrUnBiased(p0, FCorrTaps1);
            else
                data.AutoCorrNormal(p0, FCorrTaps1);
            break;
        case ttCrossCorr:
            // Fewer than two inputs give zeros instead of an error. This branch must not read p0,
            // which is bound to data itself when there is no input.
            if (p.Count() < 2) {
                data.Size(FCorrTaps1, false);
                data.SetZero();
            } else {
                // A streamed CorrTaps2 may exceed the range: 150 with CorrTaps1 at 100 is used as
                // 99 while the stored value stays.
                data.CrossCorr(p0, *p[1], FCorrTaps1, std::min(FCorrTaps2, FCorrTaps1 - 1), cnDefault);
            }
            break;
        case ttDct: data.DCT(p0); break;
        case ttInverseDct: data.IDCT(p0); break;
        case ttRealCepstrum:
            RealCepstrum(p0, data, false, wtRectangular, false);
            SetSamplingFrequency(2);
            break;
        case ttCplxCepstrum:
            ComplexCepstrum(p0, data, 16);
            SetSamplingFrequency(2);
            break;
    }
    if (FScaleFactor != 1) data.Scale(static_cast<TSample>(FScaleFactor));
    // Comes after the scaling, so that the extremes belong to the final samples.
    MinMax();
    return pipeOK;
}

void TBrevant::NearestMaximum(double& Pos) {
    const double dt = Dt();
    // The search runs on sample indices: with a step of 0.5 s, Pos 5 starts at index 10, and a
    // maximum found at 12 returns 6. A quotient beyond the int range saturates, and a step of 0
    // starts at index 0 and returns Pos 0.
    int index = dt > 0 ? FloatToIntSaturate<int>(Pos / dt) : 0;
    FindNearestMaximum(Data(), index);
    Pos = index * dt;
}

void TBrevant::NearestMinimum(double& Pos) {
    const double dt = Dt();
    int index = dt > 0 ? FloatToIntSaturate<int>(Pos / dt) : 0;
    FindNearestMinimum(Data(), index);
    Pos = index * dt;
}

void TBrevant::ZeroCrossing(double& Pos, double& Y) { FindZeroCrossing(Data(), Pos, Y, true); }

// ---------------------------------------------------------------------------------
// TBrevantList

const TClassInfo& TBrevantList::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TBrevantList>("TBrevantList", &TSignalList::StaticClassInfo(), [](auto&) {});
    return info;
}

// The unchecked cast relies on CreateItem making TBrevant objects and on SetItems refusing
// replacements.
const TBrevant* TBrevantList::Items(int Index) const { return static_cast<const TBrevant*>(TSignalList::Items(Index)); }

TBrevant* TBrevantList::Items(int Index) { return static_cast<TBrevant*>(TSignalList::Items(Index)); }

void TBrevantList::SetItems(int Index, TBrevant* Value) {
    (void)Index;
    (void)Value;
    throw ENoOperation();
}

TRixComponent* TBrevantList::CreateItem() { return new TBrevant(nullptr); }
