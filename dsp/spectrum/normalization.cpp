#include "dsp/spectrum/normalization.h"

#include <cmath>
#include <limits>

#include "dsp/pipeline/spectrum.h"
#include "dsp/spectrum/spectrum_estimator.h"

namespace {
const std::vector<std::string> TracingNames = {"otNone", "otFirstPeak", "otNthPeak", "otLargest"};

// The frequency (Amplitude false) or amplitude of the reference mark by Tracing, in the
// units before normalisation (Undo multiplies it back); Fallback when there is none.
// otLargest leaves the marks in frequency order.
double ReferenceOf(TMarkList& Marks, TNormTracing Tracing, int PeakNumber, bool Amplitude, double Undo,
                   double Fallback, bool& Found) {
    Found = true;
    auto value = [&](int i) { return (Amplitude ? Marks.Values(i).Amplt : Marks.Values(i).Freq) * Undo; };
    switch (Tracing) {
        case otNone: break;
        case otFirstPeak:
            if (Marks.Count() == 1) return value(0);
            break;
        case otNthPeak: return PeakNumber - 1 < Marks.Count() ? value(PeakNumber - 1) : Fallback;
        case otLargest:
            if (Marks.Count() == 0) return Fallback;
            Marks.SortAmplt();
            {
                // The largest amplitude that is a number (of equal ones the later, as the
                // sort leaves them); NaNs do not order, so the last place may hold none.
                int largest = -1;
                for (int i = 0; i < Marks.Count(); ++i) {
                    const double a = Marks.Values(i).Amplt;
                    if (!std::isnan(a) && (largest < 0 || a >= Marks.Values(largest).Amplt)) largest = i;
                }
                const double r = largest >= 0 ? value(largest) : std::numeric_limits<double>::quiet_NaN();
                Marks.SortFreq();
                return r;
            }
    }
    Found = false;
    return 0;
}
// Stores Value as the reference (values <= 0, infinite ones and the current value are ignored); an
// active normalisation is switched off before and on again after the change.
template <class T>
void ChangeReference(T& Self, double& Reference, double Value) {
    // An infinite reference would turn every value into 0 and, switched off again, into NaN.
    if (!(Value > 0) || std::isinf(Value) || Value == Reference) return;
    const bool active = Self.Active();
    if (active) Self.SetActive(false);
    Reference = Value;
    if (active) Self.SetActive(true);
}

}  // namespace

int LogSpanDb(TLogSpan Value) {
    static const int spans[] = {30, 45, 60, 90, 120, 150, 200, 350};
    return Value >= ls30 && Value <= ls350 ? spans[Value] : 120;
}

// ---------------------------------------------------------------------------------
// Frequency

const TClassInfo& TNormalizedFreq::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TNormalizedFreq>(
        "TNormalizedFreq", nullptr, [](TPropertyBuilder<TNormalizedFreq>& p) {
            p.Integer("PeakNumber", &TNormalizedFreq::PeakNumber, &TNormalizedFreq::SetPeakNumber, 1);
            p.Enumeration("Tracing", &TNormalizedFreq::Tracing, &TNormalizedFreq::SetTracing, TracingNames, otNone);
            p.Double("NormFrequency", &TNormalizedFreq::NormFrequency, &TNormalizedFreq::SetNormFrequency);
            p.Double("DefaultFS", &TNormalizedFreq::DefaultFS, &TNormalizedFreq::SetDefaultFS);
            p.Double("DefaultHzRes", &TNormalizedFreq::DefaultHzRes, &TNormalizedFreq::SetDefaultHzRes);
            // Last, so that switching on finds the sampling frequency it restores.
            p.Boolean("Active", &TNormalizedFreq::Active, &TNormalizedFreq::SetActive, false);
        });
    return info;
}

TNormalizedFreq::TNormalizedFreq(TSpectrum* AOwner) : FSpectrum(AOwner) {}

TMarkList& TNormalizedFreq::List() const { return FSpectrum->Marks(); }

// A spectrum's stream holds its sampling frequency as it was (a rate set since the switch
// included): while a body is read the switch leaves the rate to it.
void TNormalizedFreq::SetActive(bool Value) {
    if (Value == FActive) return;
    FActive = Value;
    TMarkList& marks = List();
    const bool rate = !FSpectrum->Loading();
    if (Value) {
        FAppliedFrequency = FNormFrequency;
        for (int i = 0; i < marks.Count(); ++i) marks.Values(i).Freq /= FAppliedFrequency;
        FApplied = true;
        if (rate) FSpectrum->SetSamplingFrequency(FDefaultFS / FNormFrequency);
    } else {
        for (int i = 0; i < marks.Count(); ++i) marks.Values(i).Freq *= FAppliedFrequency;
        FApplied = false;
        if (rate) FSpectrum->SetSamplingFrequency(FDefaultFS);
        FNormFrequency = 1;
        FAppliedFrequency = 1;
    }
}

void TNormalizedFreq::SetNormFrequency(double Value) { ChangeReference(*this, FNormFrequency, Value); }

void TNormalizedFreq::ApplyNormalization() {
    bool found;
    const double r = ReferenceOf(List(), FNormTracing, FPeakNumber, false, FAppliedFrequency, FDefaultFS, found);
    if (found) SetNormFrequency(r);
}

// ---------------------------------------------------------------------------------
// Amplitude

const TClassInfo& TNormalizedAmplt::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TNormalizedAmplt>(
        "TNormalizedAmplt", nullptr, [](TPropertyBuilder<TNormalizedAmplt>& p) {
            p.Integer("PeakNumber", &TNormalizedAmplt::PeakNumber, &TNormalizedAmplt::SetPeakNumber, 1);
            p.Enumeration("Tracing", &TNormalizedAmplt::Tracing, &TNormalizedAmplt::SetTracing, TracingNames, otNone);
            p.Double("NormAmplitude", &TNormalizedAmplt::NormAmplitude, &TNormalizedAmplt::SetNormAmplitude);
            p.Boolean("Active", &TNormalizedAmplt::Active, &TNormalizedAmplt::SetActive, false);
        });
    return info;
}

TNormalizedAmplt::TNormalizedAmplt(TSpectrum* AOwner) : FSpectrum(AOwner) {}

TMarkList& TNormalizedAmplt::List() const { return FSpectrum->Marks(); }

void TNormalizedAmplt::ScaleAll(double Factor, bool Divide) {
    // Each value divided (or multiplied) in double and rounded once: a reciprocal would
    // overflow or lose digits for references near the ends of the range, and a factor
    // rounded to the sample type would overflow in the single-precision build.
    auto scaled = [Factor, Divide](double x) { return Divide ? x / Factor : x * Factor; };
    TMarkList& marks = List();
    for (int i = 0; i < marks.Count(); ++i) marks.Values(i).Amplt = scaled(marks.Values(i).Amplt);
    // A spectrum's stream holds its lines as they were and gives them before the switch:
    // while it is read they are left as they come.
    if (!FSpectrum->Loading() || !FSpectrum->StoreSpectrumValues()) {
        TVec& amplt = FSpectrum->Amplt();
        TSample* v = amplt.Values();
        const size_t n = static_cast<size_t>(amplt.Length()) * (amplt.Complex() ? 2 : 1);
        for (size_t i = 0; i < n; ++i) v[i] = static_cast<TSample>(scaled(static_cast<double>(v[i])));
    }
    if (FEstimator) FEstimator->SetSpectrumScale(scaled(FEstimator->SpectrumScale()));
}

void TNormalizedAmplt::SetActive(bool Value) {
    if (Value == FActive) return;
    FActive = Value;
    if (Value) {
        FAppliedAmplitude = FNormAmplitude;
        ScaleAll(FAppliedAmplitude, true);
        FApplied = true;
    } else {
        ScaleAll(FAppliedAmplitude, false);
        FApplied = false;
        FNormAmplitude = 1;
        FAppliedAmplitude = 1;
    }
}

void TNormalizedAmplt::SetNormAmplitude(double Value) { ChangeReference(*this, FNormAmplitude, Value); }

void TNormalizedAmplt::ApplyNormalization() {
    bool found;
    const double r = ReferenceOf(List(), FNormTracing, FPeakNumber, true, FAppliedAmplitude, 1, found);
    if (found) SetNormAmplitude(r);
}
