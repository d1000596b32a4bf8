/*
 * Resamples a signal block by block, either by a fixed ratio or at positions supplied with each
 * block. A setter that changes a setting clears FInitialized, and the next block or FilterDelay
 * call then plans again, which resets the inner stages and so starts the stream anew. The fixed
 * converter stores its plan in FChain and runs it front to back, copying the last stage's data
 * out. The variable converter plans its own up-sampler, variable stage and decimator instead, and
 * keeps samples short of a whole decimation group in FCarry.
 */
#include "dsp/multirate/rate_converter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "platform/float_int.h"

namespace {
// Ratio comparisons.
constexpr double Tolerance = 2.220446049250313e-14;

// 5 gives 8 and 8 stays 8; zero and negative values count as 1. Callers limit Value to
// MultiRateMaxFactor, so the result fits an int.
int PowerOfTwoAtOrAbove(int Value) { return static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(Value, 1)))); }

// Through the connector: SetInput (nil) leaves the input as it is.
void ClearInput(TSignal& Stage) {
    if (Stage.GetInputs().Count() > 0) Stage.GetInputs().Items(0)->SetInput(nullptr);
}

int TruncToInt(double Value) { return FloatToIntSaturate<int>(Value, TIntRounding::Trunc); }

// An inner stage's update: its errors reach the caller without the stage's empty name.
void UpdateInner(TSignal& Stage) {
    try {
        Stage.Update();
    } catch (const Exception& e) {
        const std::string& m = e.Message();
        // An unnamed stage's ": Input = nil!" becomes "Input = nil!", so the converter's own name
        // can be put in front of it cleanly. Errors of named stages keep their prefix and are
        // rethrown as they are.
        if (Stage.Name().empty() && m.starts_with(": ")) throw Exception(m.substr(2));
        throw;
    }
}
}  // namespace

const TClassInfo& TSignalRateConverter::StaticClassInfo() {
    // Built on the first call and shared afterwards. HalfBand is not among these properties, so it
    // has to be set from code.
    static const TClassInfo info = TClassInfo::Make<TSignalRateConverter>(
        "TSignalRateConverter", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TSignalRateConverter>& p) {
            p.Double("Factor", &TSignalRateConverter::Factor, &TSignalRateConverter::SetFactor);
            p.Double("Ripple", &TSignalRateConverter::Ripple, &TSignalRateConverter::SetRipple);
            p.Double("TransBW", &TSignalRateConverter::TransBW, &TSignalRateConverter::SetTransBW);
            p.Double("ScaleFactor", &TSignalRateConverter::ScaleFactor, &TSignalRateConverter::SetScaleFactor);
            p.Boolean("AudioSignal", &TSignalRateConverter::AudioSignal, &TSignalRateConverter::SetAudioSignal,
                      true);
        });
    return info;
}

// The inner stages are created without an owner component, so the unique_ptr members alone delete
// them.
TSignalRateConverter::TSignalRateConverter(TComponent* AOwner)
    : TSignal(AOwner), FDecimator(std::make_unique<TSignalDecimator>(nullptr)),
      FInterpolator(std::make_unique<TSignalInterpolator>(nullptr)),
      FFirstInterpolator(std::make_unique<TSignalInterpolator>(nullptr)),
      FBandlimited(std::make_unique<TBandlimitedInterpolator>(nullptr)) {
    SetUsesInputs(true);
    SetAudioSignal(true);
    FDecimator->SetAudioSignal(true);
    FInterpolator->SetAudioSignal(true);
    FFirstInterpolator->SetAudioSignal(true);
}

TSignalRateConverter::~TSignalRateConverter() = default;

// Zero and NaN pass all three tests, because each comparison is false for them; SetFactor replaces
// both before it calls this. Exactly 2^-20 is still accepted, since its reciprocal equals the
// limit.
void TSignalRateConverter::CheckFactor(double Value) {
    if (Value < 0) RaiseKorvaneError("Rate conversion factor can not be negative!");
    if (Value > MultiRateMaxFactor) RaiseKorvaneError("Rate conversion factor exceeds 2^20 !");
    if (Value > 0 && 1 / Value > MultiRateMaxFactor) RaiseKorvaneError("Rate conversion factor exceeds 2^-20 !");
}

void TSignalRateConverter::SetFactor(double Value) {
    if (Value == FFactor) return;
    // No factor (0, or NaN from a stream) is no change.
    if (Value == 0 || std::isnan(Value)) Value = 1;
    // Checked before storing, so a refused value leaves the old factor and its plan in force.
    CheckFactor(Value);
    Change(FFactor, Value);
}

// The clamped value is the one compared: setting 0.5 while Ripple is already 0.1 changes nothing
// and keeps the current plan and stream.
void TSignalRateConverter::SetRipple(double Value) { Change(FRipple, std::clamp(Value, 1e-12, 0.1)); }

void TSignalRateConverter::SetTransBW(double Value) { Change(FTransBW, std::clamp(Value, std::ldexp(1.0, -52), 1.0)); }

void TSignalRateConverter::SetScaleFactor(double Value) { Change(FScaleFactor, Value == 0 ? 1.0 : Value); }

// The stages get the value at once, even when it is unchanged. Plan does not pass it to FDecimator
// or FInterpolator when they work beside the band-limited stage, so there these calls are what
// deliver it.
void TSignalRateConverter::SetAudioSignal(bool Value) {
    Change(FAudioSignal, Value);
    FDecimator->SetAudioSignal(Value);
    FInterpolator->SetAudioSignal(Value);
    FFirstInterpolator->SetAudioSignal(Value);
}

void TSignalRateConverter::SetHalfBand(bool Value) { Change(FHalfBand, Value); }

double TSignalRateConverter::FilterDelay() {
    // Initialize is virtual, so a derived converter plans its own stages here and leaves its own
    // delay in FFilterDelay.
    if (!FInitialized) Initialize();
    return FFilterDelay;
}

void TSignalRateConverter::Initialize() {
    // Only the inner stages are reset (in Plan): the converter's own Reset would clear the
    // mark of a block its input has already computed, and that block would be skipped.
    Plan(Input());
    // Set last: if planning throws, the converter stays unplanned and the next block tries again.
    FInitialized = true;
}

void TSignalRateConverter::Reset() {
    TSignal::Reset();
    FDecimator->Reset();
    FInterpolator->Reset();
    FFirstInterpolator->Reset();
    FBandlimited->Reset();
    // FChain keeps its old stages until the next plan, so it must not be run before Initialize has
    // been called again.
    FInitialized = false;
}

// Chooses the stages for FFactor, sets and links them, and adds up their delays. The chain is
// emptied first and stays empty for a ratio of 1, which RunChain takes as a copy.
void TSignalRateConverter::Plan(TSignal* Source) {
    FDecimator->Reset();
    FInterpolator->Reset();
    FFirstInterpolator->Reset();
    FBandlimited->Reset();
    FChain.clear();
    // Delays: the multistage stages report theirs in samples of the data they deliver,
    // the band-limited stage in samples of its input; each is carried to the output rate.
    FFilterDelay = 0;
    const double F = FFactor;
    TBandlimitedInterpolator& bl = *FBandlimited;
    // Called before a branch reads bl.FilterDelay(), which depends on the filter made here. In the
    // combined chains ScaleFactor goes to this stage; giving it to a neighbour as well would apply
    // the gain twice.
    auto prepareBandlimited = [&](double Resample) {
        bl.SetResampleFactor(Resample);
        bl.SetRipple(FRipple);
        bl.SetScaleFactor(FScaleFactor);
        bl.PrepareFilter();
    };
    // The final-stage taps of a stage that feeds the band-limited one: pass band up to
    // R (relative to the stage's Nyquist frequency), the output band edge, or half of it
    // with HalfBand (a complex band of half the output width).
    auto narrowFinalTaps = [&](TVec& Taps, double R) {
        // The transition is at most 0.08 wide and ends no higher than R. With TransBW 0.1, R = 0.4
        // gives edges 0.36 and 0.40, while R = 0.9 gives 0.81 and 0.89.
        const double v = FTransBW * R;
        DesignFinalTaps(Taps, R - v, R - v + std::min(v, 0.08), FRipple);
    };
    // With External true the caller has to fill FinalTaps itself before the stage is used.
    auto setFirst = [&](TSignalInterpolator& I, bool External) {
        I.SetExternalTaps(External);
        I.SetRipple(FRipple);
        I.SetFactor(2);
        I.SetTransBW(FTransBW);
        I.SetAudioSignal(FAudioSignal);
    };

    // The tolerance sends ratios that differ from 1 only by rounding to the copy at the end, not
    // to a filter chain.
    if (F - Tolerance > 1) {
        const int c = TruncToInt(F);
        const int p = PowerOfTwoAtOrAbove(c);
        // F = 8 gives c = 8 and p = 8, so one stage does it all. F = 6 gives c = 6 and p = 8 and
        // needs the band-limited stage.
        if (std::fabs(F - p) <= Tolerance) {
            TSignalInterpolator& I = *FInterpolator;
            // The stage objects are reused from plan to plan, so the external taps another branch
            // may have switched on must be switched off here.
            I.SetExternalTaps(false);
            I.SetRipple(FRipple);
            I.SetHalfBand(false);
            I.SetFactor(c);
            I.SetHalfBand(FHalfBand);
            I.SetTransBW(FTransBW);
            I.SetAudioSignal(FAudioSignal);
            I.SetScaleFactor(FScaleFactor);
            I.SetInputSignal(Source);
            FChain = {&I};
            FFilterDelay = I.FilterDelay();
            return;
        }
        TSignalInterpolator& first = *FFirstInterpolator;
        setFirst(first, false);
        first.SetHalfBand(FHalfBand);
        TSignalInterpolator& I = *FInterpolator;
        I.SetExternalTaps(true);
        I.SetHalfBand(false);
        I.SetFactor(p / 2);
        I.SetScaleFactor(1);
        // F = 6 gives p = 8 and a last stage of 4, so this factor is 6 / 8 = 0.75, and 2 × 0.75 ×
        // 4 makes 6 again.
        const double blFactor = F / (2.0 * I.Factor());
        prepareBandlimited(blFactor);
        first.SetInputSignal(Source);
        bl.SetInputSignal(&first);
        if (F > 2) {
            DesignHalfBandTaps(I.HalfBandTaps(), FRipple);
            // F = 4.5 gives a band-limited factor of 1.125, and the final stage takes the
            // half-band taps. F = 6 gives 0.75 and a filter of its own, with edges 0.45 and 0.50
            // at TransBW 0.1.
            if (2 * blFactor > 2)
                I.FinalTaps().Copy(I.HalfBandTaps());
            else
                DesignFinalTaps(I.FinalTaps(), 0.5 - FTransBW / 2, 0.5 - FTransBW / 2 + std::min(FTransBW / 2, 0.08),
                                FRipple);
            I.SetInputSignal(&bl);
            FChain = {&first, &bl, &I};
            // Both delays in the brackets count samples at twice the input rate. For F = 6 each of
            // them is worth 0.75 × 4 = 3 output samples.
            FFilterDelay = (first.FilterDelay() + bl.FilterDelay()) * blFactor * I.Factor() + I.FilterDelay();
        } else {
            FChain = {&first, &bl};
            FFilterDelay = (first.FilterDelay() + bl.FilterDelay()) * blFactor;
        }
        return;
    }

    if (F + Tolerance < 1) {
        const int g = TruncToInt(1 / F);
        const int p = PowerOfTwoAtOrAbove(g);
        TSignalDecimator& D = *FDecimator;
        // F = 0.25 gives g = 4 and p = 4, a single decimator. F = 0.3 gives g = 3 and p = 4 and
        // goes on to the combined chains.
        if (std::fabs(1 / F - p) <= Tolerance) {
            // Undoes the external taps and the filter-only last stage that a combined plan may
            // have left on this decimator.
            D.SetExternalTaps(false);
            D.SetLastStageFilterOnly(false);
            D.SetHalfBand(false);
            D.SetFactor(g);
            D.SetHalfBand(FHalfBand);
            D.SetRipple(FRipple);
            D.SetTransBW(FTransBW);
            D.SetAudioSignal(FAudioSignal);
            D.SetScaleFactor(FScaleFactor);
            D.SetInputSignal(Source);
            FChain = {&D};
            FFilterDelay = D.FilterDelay();
            return;
        }
        if (F > 0.5) {
            // ×2 with a final stage cut at the output band edge, then the band-limited
            // stage by F/2.
            prepareBandlimited(F / 2);
            TSignalInterpolator& first = *FFirstInterpolator;
            setFirst(first, true);
            first.SetHalfBand(false);
            first.SetScaleFactor(1);
            // After doubling, the output band edge lies at F/2 of the stage's Nyquist frequency:
            // 0.4 for F = 0.8. Without this cut, the band-limited stage would be fed content above
            // the output band.
            narrowFinalTaps(first.FinalTaps(), FHalfBand ? F / 4 : F / 2);
            first.SetInputSignal(Source);
            bl.SetInputSignal(&first);
            FChain = {&first, &bl};
            FFilterDelay = (first.FilterDelay() + bl.FilterDelay()) * F / 2;
            return;
        }
        // Decimation by D/2 whose last stage only filters at the output band edge, then
        // the band-limited stage by D·F/2.
        D.SetExternalTaps(true);
        D.SetLastStageFilterOnly(true);
        D.SetScaleFactor(1);
        D.SetEnvelopeFactor(0);
        // F = 0.2 gives g = 5 and a factor of 4. As the last stage only filters, the rate falls by
        // 2, and the band-limited factor 4 × 0.2 × 0.5 = 0.4 brings it to 0.2.
        D.SetFactor(static_cast<int>(std::bit_floor(static_cast<unsigned>(g))));
        DesignHalfBandTaps(D.HalfBandTaps(), FRipple);
        const double blFactor = D.Factor() * F * 0.5;
        prepareBandlimited(blFactor);
        narrowFinalTaps(D.FinalTaps(), FHalfBand ? blFactor / 2 : blFactor);
        D.SetInputSignal(Source);
        bl.SetInputSignal(&D);
        FChain = {&D, &bl};
        FFilterDelay = (D.FilterDelay() + bl.FilterDelay()) * blFactor;
        return;
    }

    // A ratio of 1 copies the input: no inner stage reads it.
    ClearInput(*FDecimator);
    ClearInput(*FInterpolator);
    ClearInput(*FFirstInterpolator);
    ClearInput(bl);
}

void TSignalRateConverter::RunChain(TSignal* Source) {
    if (FChain.empty()) {
        Data().Copy(Source->Data());
        return;
    }
    // Only the first stage is linked again for each block; the links between the stages were made
    // by Plan.
    FChain.front()->SetInputSignal(Source);
    // Chain order matters: each stage reads the data that the one before it has just computed.
    for (TSignal* s : FChain) UpdateInner(*s);
    Data().Copy(FChain.back()->Data());
}

TPipeState TSignalRateConverter::ComputeStage() {
    TSignal* src = Input();
    if (src == nullptr) return pipeOK;
    // A plan is made only when a setting has changed or after a reset; otherwise the stages carry
    // their histories over from the previous block.
    if (!FInitialized) Initialize();
    // The rate is that of the planned chain, set before the chain runs: a block the chain
    // refuses leaves it too.
    SetSamplingFrequency(src->SamplingFrequency() * FFactor);
    RunChain(src);
    return pipeOK;
}

// ---------------------------------------------------------------------------------
// Variable ratio

const TClassInfo& TSignalVariableRateConverter::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalVariableRateConverter>(
        "TSignalVariableRateConverter", &TSignalRateConverter::StaticClassInfo(),
        [](TPropertyBuilder<TSignalVariableRateConverter>& p) {
            p.Double("MaxFactor", &TSignalVariableRateConverter::MaxFactor, &TSignalVariableRateConverter::SetMaxFactor);
            p.Double("MinFactor", &TSignalVariableRateConverter::MinFactor, &TSignalVariableRateConverter::SetMinFactor);
        });
    return info;
}

// The inherited Factor and HalfBand do not affect the conversion here, but changing either still
// clears FInitialized and so restarts the stream.
TSignalVariableRateConverter::TSignalVariableRateConverter(TComponent* AOwner)
    : TSignalRateConverter(AOwner), FRateVector(std::make_unique<TVec>()),
      FUp(std::make_unique<TSignalInterpolator>(nullptr)), FDown(std::make_unique<TSignalDecimator>(nullptr)),
      FVariable(std::make_unique<TVariableBandlimitedInterpolator>(nullptr)),
      FJoined(std::make_unique<TSignal>(nullptr)) {}

TSignalVariableRateConverter::~TSignalVariableRateConverter() = default;

void TSignalVariableRateConverter::SetRateVector(const TVec* Value) {
    if (Value == nullptr || Value == FRateVector.get()) return;
    // FInitialized is left alone, so new positions can be supplied for every block without
    // restarting the stages.
    FRateVector->Copy(*Value);
}

void TSignalVariableRateConverter::SetMaxFactor(double Value) {
    // Capped before rounding, so the power of two cannot pass the limit. 3 is stored as 4, and
    // anything that rounds to 0 or less as 1.
    const int r = FloatToIntSaturate<int>(std::min(Value, double(MultiRateMaxFactor)));
    Change(FMaxFactor, double(PowerOfTwoAtOrAbove(r)));
}

void TSignalVariableRateConverter::SetMinFactor(double Value) {
    // Written as a negated test so that NaN is caught together with zero and negative values. For
    // 0.3, 1 / 0.3 rounds to 3, which is raised to 4 and stored as 0.25.
    if (!(Value > 0)) Value = 1;
    const int r = FloatToIntSaturate<int>(std::min(1 / Value, double(MultiRateMaxFactor)));
    Change(FMinFactor, 1.0 / PowerOfTwoAtOrAbove(r));
}

// Replaces the base planning altogether, so FChain is not used by this class.
void TSignalVariableRateConverter::Initialize() {
    auto setCommon = [&](TSignalMultiRate& S) {
        S.Reset();
        S.SetAudioSignal(AudioSignal());
        S.SetRipple(Ripple());
        S.SetTransBW(TransBW());
        S.SetHalfBand(false);
    };
    // The two multistage stages get names, which UpdateInner leaves in place, so an error message
    // tells which of them failed.
    FUp->SetName(Name() + "_UpSample");
    setCommon(*FUp);
    // Both limits are powers of two, so the quotient is exact: 4 / 0.25 gives 16.
    FUp->SetFactor(FloatToIntSaturate<int>(FMaxFactor / FMinFactor));
    FVariable->Reset();
    FVariable->SetResampleFactor(1);
    FVariable->SetRipple(Ripple());
    FDown->SetName(Name() + "_DownSample");
    setCommon(*FDown);
    FDown->SetEnvelopeFactor(0);
    FDown->SetLastStageFilterOnly(false);
    FDown->SetFactor(std::fabs(FMinFactor - 1) < 0.00001 ? 1 : FloatToIntSaturate<int>(1 / FMinFactor));
    FDown->SetScaleFactor(ScaleFactor());
    // Both delays count samples at the up-sampled rate, so they add without scaling.
    // PlacePositions shifts every position by this sum, which leaves only the decimator's delay
    // for FFilterDelay.
    FIntegerFilterDelay = FloatToIntSaturate<int>(FUp->FilterDelay() + FVariable->FilterDelay());
    FFilterDelay = FDown->FilterDelay();
    FCarry.Size(0, false);
    FInitialized = true;
}

void TSignalVariableRateConverter::Reset() {
    TSignalRateConverter::Reset();
    FUp->Reset();
    FVariable->Reset();
    FDown->Reset();
    // Carried samples belong to the old stream and must not lead the first group of the new one.
    FCarry.Size(0, false);
}

void TSignalVariableRateConverter::PlacePositions(int N) {
    const int U = FUp->Factor();
    const TVec& r = *FRateVector;
    if (r.IsComplex()) RaiseKorvaneError("RateVector must be real");
    const int m = r.Length();
    const int L = FVariable->FilterLength();
    // Widened to 64 bits, as N times U can exceed an int. The message rounds the needed length up:
    // L = 33 with U = 4 reports 9.
    if (static_cast<int64_t>(N) * U < L)
        RaiseKorvaneError("Input.Length < " + std::to_string((L + U - 1) / U) + " (too short to up-sample)");
    // The stream the variable stage reads lags the input by d up-sampled samples: input
    // time p sits at position p·U + d of the block, which must lie within 0 .. N·U.
    const double d = FIntegerFilterDelay;
    // With U = 4, d = 10 and N = 100 the limits are -2.5 and 97.5, which map to positions 0 and
    // 400, the two ends of the up-sampled block.
    const double lo = -d / U, hi = N - d / U;
    TVec& q = FVariable->ResampleVector();
    q.Size(m, false);
    const TSample* p = r.Values();
    TSample* qv = q.Values();
    // One pass that only notes whether a position is out (NaN included); the message
    // looks for the first one.
    bool out = false;
    for (int i = 0; i < m; ++i) {
        out |= !(p[i] >= lo && p[i] <= hi);
        // Computed in double and narrowed once, at the end.
        qv[i] = static_cast<TSample>(p[i] * static_cast<double>(U) + d);
    }
    if (out)
        for (int i = 0; i < m; ++i)
            if (!(p[i] >= lo && p[i] <= hi))
                RaiseKorvaneError("RateVector[" + std::to_string(i) + "] = " + SampleToStr(p[i]) + " outside " +
                                  SampleToStr(static_cast<TSample>(lo)) + " .. " +
                                  SampleToStr(static_cast<TSample>(hi)));
}

// With D = 4, 3 carried and 10 new samples make 13: 12 go to the decimator and 1 is carried on.
// With 1 carried and 2 new, nothing is complete, so the decimator gets an empty block and 3 are
// carried.
void TSignalVariableRateConverter::Decimate() {
    const TVec& S = FVariable->Data();
    const int D = FDown->Factor();
    const bool cplx = S.IsComplex();
    // A change between real and complex data drops the carried samples, since they cannot be
    // joined to the new ones.
    if (FCarry.IsComplex() != cplx) FCarry.Size(0, cplx);
    const int c = FCarry.Length(), m = S.Length(), total = c + m, take = total - total % D;
    if (c == 0 && take == m) {
        // Whole groups and nothing carried: the decimator reads the variable stage.
        FDown->SetInputSignal(FVariable.get());
        UpdateInner(*FDown);
        return;
    }
    // carry ++ S: its first take samples to the decimator, the rest carried.
    TVec& joined = FJoined->Data();
    joined.Size(take, cplx);
    const int fromCarry = std::min(c, take);
    // The old carry has to be read before the code below overwrites it with the new remainder.
    if (fromCarry > 0) joined.Copy(FCarry, 0, 0, fromCarry);
    if (take > fromCarry) joined.Copy(S, 0, fromCarry, take - fromCarry);
    // The carry is always shorter than D, so the other branch runs only when take is 0: the new
    // samples are then appended to those already waiting.
    if (take >= c) {
        FCarry.Size(total - take, cplx);
        if (total > take) FCarry.Copy(S, take - c, 0, total - take);
    } else {
        FCarry.Resize(total);
        FCarry.Copy(S, 0, c, m);
    }
    // FJoined is a mere holder that computes nothing, so its rate has to be set by hand for the
    // decimator to derive its own.
    FJoined->SetSamplingFrequency(FVariable->SamplingFrequency());
    FDown->SetInputSignal(FJoined.get());
    UpdateInner(*FDown);
}

TPipeState TSignalVariableRateConverter::ComputeStage() {
    TSignal* src = Input();
    if (src == nullptr) return pipeOK;
    if (!FInitialized) Initialize();
    const int n = src->Data().Length();
    // Comes after Initialize, whose factor and delay it needs, and before the first stage runs, so
    // a refused block leaves the histories untouched.
    PlacePositions(n);
    FUp->SetInputSignal(src);
    UpdateInner(*FUp);
    FVariable->SetInputSignal(FUp.get());
    UpdateInner(*FVariable);
    Decimate();
    Data().Copy(FDown->Data());
    // The block's mean ratio from its first and last positions.
    const TVec& r = *FRateVector;
    const int m = r.Length();
    if (m > 1) {
        const double span = static_cast<double>(r.Values()[m - 1]) - r.Values()[0];
        // At 1000 Hz input and D = 2, nine positions from 0 to 2 give 1000 × 8 / (2 × 2) = 2000
        // Hz. With fewer than two positions, or a span that is not positive, no rate is set here.
        if (span > 0) SetSamplingFrequency(src->SamplingFrequency() * (m - 1) / (FDown->Factor() * span));
    }
    return pipeOK;
}
