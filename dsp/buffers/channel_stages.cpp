/*
 * Rearranges samples between interleaved and separate layouts in three signal stages. One gathers
 * every k-th sample of its input, one scatters several inputs into a single interleaved block, and
 * one pairs two real inputs into complex samples. The first two share the same strided copy loops,
 * where a direction flag picks gathering or scattering. When the interleaving stage is pulled, it
 * first rebuilds its connectors from an optional list. The compute step then sizes Data from the
 * inputs and fills it, and inputs that do not fit raise an exception.
 */
#include "dsp/buffers/channel_stages.h"

#include <string>

#include "numeric/core/errors.h"

namespace {

// Dst[i] := Src[i·Stride] (Gather) or Dst[i·Stride] := Src[i] (Scatter) for i < n. Strides
// up to 8 are compiled as constants, so the compiler can vectorise them.
template <class T, int K>
void StridedFixed(const T* Src, T* Dst, int n, bool Gather) {
    if (Gather)
        for (int i = 0; i < n; ++i) Dst[i] = Src[static_cast<size_t>(i) * K];
    else
        for (int i = 0; i < n; ++i) Dst[static_cast<size_t>(i) * K] = Src[i];
}

// Turns a run-time stride of 1 to 8 into a template constant; any other stride runs the same loops
// with a variable step. The strided side must hold at least (n - 1) · Stride + 1 elements, for
// example 10 for n = 4 and Stride = 3.
template <class T>
void Strided(const T* Src, T* Dst, int n, int Stride, bool Gather) {
    switch (Stride) {
        case 1: StridedFixed<T, 1>(Src, Dst, n, Gather); return;
        case 2: StridedFixed<T, 2>(Src, Dst, n, Gather); return;
        case 3: StridedFixed<T, 3>(Src, Dst, n, Gather); return;
        case 4: StridedFixed<T, 4>(Src, Dst, n, Gather); return;
        case 5: StridedFixed<T, 5>(Src, Dst, n, Gather); return;
        case 6: StridedFixed<T, 6>(Src, Dst, n, Gather); return;
        case 7: StridedFixed<T, 7>(Src, Dst, n, Gather); return;
        case 8: StridedFixed<T, 8>(Src, Dst, n, Gather); return;
        default: break;
    }
    const size_t k = static_cast<size_t>(Stride);
    if (Gather)
        for (int i = 0; i < n; ++i) Dst[i] = Src[static_cast<size_t>(i) * k];
    else
        for (int i = 0; i < n; ++i) Dst[static_cast<size_t>(i) * k] = Src[i];
}

}  // namespace

// ---------------------------------------------------------------------------------
// TSignalDemux

const TClassInfo& TSignalDemux::StaticClassInfo() {
    // Built on the first call and kept from then on. Building it calls the parent's
    // StaticClassInfo, so the parent's description exists first.
    static const TClassInfo info = TClassInfo::Make<TSignalDemux>(
        "TSignalDemux", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TSignalDemux>& p) {
            p.Integer("Channel", &TSignalDemux::Channel, &TSignalDemux::SetChannel, 0);
        });
    return info;
}

TSignalDemux::TSignalDemux(TComponent* AOwner) : TSignal(AOwner) { SetUsesInputs(true); }

TPipeState TSignalDemux::ComputeStage() {
    const TSignal& in = *Input();
    // A channel count below 1 is taken as 1, which keeps the division below defined and makes
    // Channel 0 select the whole input.
    const int k = std::max(in.GetChannelCount(), 1);
    // Checked before the channel count or Data changes, so a refused channel leaves the earlier
    // output as it was.
    if (FChannel < 0 || FChannel >= k)
        RaiseKorvaneError("Channel (" + std::to_string(FChannel) + ") outside 0.." + std::to_string(k - 1) + "!");
    // The count is rounded up from the channel's own start: 7 samples in 3 channels give (7 - 0 +
    // 2) / 3 = 3 for channel 0 (indices 0, 3, 6) and (7 - 1 + 2) / 3 = 2 for channel 1 (indices 1,
    // 4). An empty input gives 0 for every valid channel.
    const TVec& src = in.Data();
    // Every sample of the channel, the one of a trailing partial frame too.
    const int n = (src.Length() - FChannel + k - 1) / k;
    SetChannelCount(1);
    TVec& d = Data();
    d.Size(n, src.Complex());
    if (src.Complex())
        Strided(src.CValues() + FChannel, d.CValues(), n, k, true);
    else
        Strided(src.Values() + FChannel, d.Values(), n, k, true);
    SetSamplingFrequency(in.SamplingFrequency());
    return pipeOK;
}

// ---------------------------------------------------------------------------------
// TSignalMux

const TClassInfo& TSignalMux::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalMux>(
        "TSignalMux", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TSignalMux>& p) {
            p.Component("InputList", &TSignalMux::InputList, &TSignalMux::SetInputList);
        });
    return info;
}

TSignalMux::TSignalMux(TComponent* AOwner) : TSignal(AOwner) {
    PullWith(&TSignalMux::MatchAndPull);
    SetMultiChannel(true);
    SetUsesInputs(true);
}

TSignalMux::~TSignalMux() = default;

void TSignalMux::BeforeDestruction() {
    SetInputList(nullptr);
    TSignal::BeforeDestruction();
}

void TSignalMux::SetInputList(TAnalysisList* Value) {
    if (Value == FInputList) return;
    if (FInputList) Reference().RemoveWithoutNotify(*FInputList);
    FInputList = Value;
    if (Value) Value->Reference().Add(*this);
}

// Without this the pointer would dangle after the list is gone. MatchInputs then returns at once,
// and the connectors stay as they were last set.
void TSignalMux::ReferenceRemoved(TObject* Sender) {
    if (Sender == FInputList) FInputList = nullptr;
}

// Surplus connectors are deleted from the end, so the lower ones keep their indices. Without a
// list the connectors belong to the caller and are not touched.
void TSignalMux::MatchInputs() {
    if (!FInputList) return;
    FInputList->MatchInputs();
    TAnalysisConnectorsCollection& inputs = GetInputs();
    const int n = FInputList->Count();
    while (inputs.Count() > n) inputs.Delete(inputs.Count() - 1);
    while (inputs.Count() < n) inputs.Add();
    // Each connector is set again on every call, so items reordered in the list change the channel
    // order at the next pull.
    for (int i = 0; i < n; ++i) inputs.Items(i)->SetInput(FInputList->Items(i));
}

// The matching must come before StandardPull, which would otherwise pull the inputs of the
// previous list contents.
TPipeState TSignalMux::MatchAndPull() {
    MatchInputs();
    const TPipeState r = StandardPull();
    SetPipeState(r);
    return r;
}

TPipeState TSignalMux::ComputeStage() {
    TAnalysisConnectorsCollection& inputs = GetInputs();
    const int count = inputs.Count();
    if (count == 0) {
        Data().Size(0, Complex());
        return pipeOK;
    }
    // An OnGetInput handler stands in for Update's input check, so input 0 may still be
    // missing here; its length sizes the block.
    const auto* first = dynamic_cast<TSignal*>(inputs.Items(0)->Input());
    if (first == nullptr) throw Exception("Inputs[0] = nil!");
    const int n0 = first->Data().Length();
    // The stage's own complex flag decides the kind of the output; each input, the first one too,
    // is compared with it below.
    const bool complex = Complex();
    Data().Size(n0 * count, complex);
    SetChannelCount(count);
    const int length = Data().Length();
    for (int i = 0; i < count; ++i) {
        const auto* in = dynamic_cast<TSignal*>(inputs.Items(i)->Input());
        if (in == nullptr) throw Exception("Inputs[" + std::to_string(i) + "] = nil!");
        const TVec& src = in->Data();
        if (src.Complex() != complex) throw Exception("Inputs[i].Input.Complex <> Self.Complex!");
        // Since length is n0 · count, this demands that each input be as long as input 0: three
        // inputs of 4 samples fill 12, and a second input of 5 is refused because 12 / 3 = 4.
        if (length / count != src.Length())
            throw Exception("(Inputs[" + std::to_string(i) + "].Input.Length (" + std::to_string(src.Length()) +
                            ") * ChannelCount) <> Self.Length (" + std::to_string(length) + ")!");
        // Input i starts at offset i and advances by count, so with two inputs the second one
        // fills indices 1, 3, 5 and so on.
        const int m = src.Length();
        if (complex)
            Strided(src.CValues(), Data().CValues() + i, m, count, false);
        else
            Strided(src.Values(), Data().Values() + i, m, count, false);
    }
    return pipeOK;
}

// ---------------------------------------------------------------------------------
// TSignalToComplex

const TClassInfo& TSignalToComplex::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalToComplex>(
        "TSignalToComplex", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TSignalToComplex>& p) {
            p.Component("RealInput", &TSignalToComplex::RealInput, &TSignalToComplex::SetRealInput)
                .Stored(&TSignalToComplex::StoreInputLinks);
            p.Component("ImagInput", &TSignalToComplex::ImagInput, &TSignalToComplex::SetImagInput)
                .Stored(&TSignalToComplex::StoreInputLinks);
        });
    return info;
}

// The two connectors are made here. The pipeline's check of the inputs names a missing
// one by its connector ("Inputs[0] = nil!" for RealInput), and the stage takes its
// sampling frequency and BandWidthL from the real input.
TSignalToComplex::TSignalToComplex(TComponent* AOwner) : TSignal(AOwner) {
    PullWith(&TSignalToComplex::PullAndKeepState);
    SetMultiChannel(true);
    SetUsesInputs(true);
    GetInputs().Add();
    GetInputs().Add();
}

TPipeState TSignalToComplex::PullAndKeepState() {
    const TPipeState r = StandardPull();
    SetPipeState(r);
    return r;
}

// The cast gives null for an empty connector and also for an input that is not a TSignal, so
// ComputeStage reports both as not assigned.
TSignal* TSignalToComplex::RealInput() const { return dynamic_cast<TSignal*>(GetInputs().Items(0)->Input()); }
TSignal* TSignalToComplex::ImagInput() const { return dynamic_cast<TSignal*>(GetInputs().Items(1)->Input()); }
void TSignalToComplex::SetRealInput(TSignal* Value) { GetInputs().Items(0)->SetInput(Value); }
void TSignalToComplex::SetImagInput(TSignal* Value) { GetInputs().Items(1)->SetInput(Value); }

TPipeState TSignalToComplex::ComputeStage() {
    const TSignal* re = RealInput();
    const TSignal* im = ImagInput();
    if (re == nullptr) RaiseKorvaneError("TSignalToComplex: RealInput not assigned!");
    if (im == nullptr) RaiseKorvaneError("TSignalToComplex: ImagInput not assigned!");
    const TVec& a = re->Data();
    const TVec& b = im->Data();
    // Lengths and kinds are checked before Data is resized. Both inputs must be real, because each
    // one supplies just one half of every output sample.
    if (a.Length() != b.Length()) throw Exception("RealInput.Length <> ImagInput.Length");
    if (a.Complex() || b.Complex()) throw Exception("RealInput.Complex or ImagInput.Complex");
    const int n = a.Length();
    SetChannelCount(1);
    Data().Size(n, true);
    TCplx* o = Data().CValues();
    for (int i = 0; i < n; ++i) o[i] = TCplx(a.Values()[i], b.Values()[i]);
    SetSamplingFrequency(re->SamplingFrequency());
    return pipeOK;
}
