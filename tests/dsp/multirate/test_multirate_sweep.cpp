// The rate-change components drawn over the range of their arguments
// (tools/dsp/multirate/multirate_sweep.py): the multistage cascades with given taps against upfirdn
// stage by stage, the band-limited interpolator against a numpy transcription of its
// resampling rule, and the rate converter's block counts, each fed in uneven blocks (empty
// ones too) and in one block: factors 1 .. 64 and ratios from 1/1000 to 1000, lengths from
// 0 to over a thousand, real and complex samples, amplitudes 1e-300 .. 1e300, NaN and INF.
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <bit>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dsp/multirate/bandlimited_interpolator.h"
#include "dsp/multirate/envelope_detector.h"
#include "dsp/multirate/modulation.h"
#include "dsp/multirate/multirate.h"
#include "dsp/multirate/rate_converter.h"
#include "tests/dsp/multirate/multirate_test_support.h"

namespace {
namespace test_multirate_sweep {

constexpr const char* SweepTable = "dsp/multirate/multirate_sweep.txt";

// Samples of a table vector: re im pairs when Complex.
void SamplesOf(const std::vector<double>& V, bool Complex, TVec& x) {
    const int n = static_cast<int>(Complex ? V.size() / 2 : V.size());
    x.Size(n, Complex);
    for (int i = 0; i < n; ++i) {
        if (Complex)
            x.CValues()[i] = TCplx(static_cast<TSample>(V[2 * size_t(i)]), static_cast<TSample>(V[2 * size_t(i) + 1]));
        else
            x.Values()[i] = static_cast<TSample>(V[size_t(i)]);
    }
}

// A table vector of Complex samples: the count of samples, then their values (re im pairs
// when Complex); I moves past it.
std::vector<double> SampleVector(const OracleRow& Row, size_t& I, bool Complex) {
    const size_t n = static_cast<size_t>(Row.values.at(I)) * (Complex ? 2 : 1);
    if (I + 1 + n > Row.values.size()) throw std::out_of_range("vector beyond the row");
    std::vector<double> v(Row.values.begin() + static_cast<long>(I + 1), Row.values.begin() + static_cast<long>(I + 1 + n));
    I += 1 + n;
    return v;
}

std::string Number(double V) {
    char s[40];
    std::snprintf(s, sizeof s, "%.17g", V);
    return s;
}

// The amplitude of a row is beyond what the single build holds with room for the taps.
bool OutOfSampleRange(double Amplitude) {
    return TPrecisionTraits::Single && (Amplitude > 1e30 || Amplitude < 1e-30);
}

// Got (the joined values, re im pairs for complex samples) against Want, relative to Want's
// largest finite magnitude (at least Scale); NaN and infinities where Want has them. Empty
// when they agree.
std::string Compare(const std::vector<TSample>& Got, const std::vector<double>& Want, double Tolerance,
                    const std::string& What, double Scale = 0) {
    if (Got.size() != Want.size())
        return " " + What + ": " + std::to_string(Got.size()) + " values, want " + std::to_string(Want.size());
    double top = Scale;
    for (double w : Want)
        if (std::isfinite(w)) top = std::max(top, std::fabs(w));
    for (size_t i = 0; i < Want.size(); ++i) {
        const double g = Got[i], w = Want[i];
        const bool ok = std::isnan(w)   ? std::isnan(g)
                        : std::isinf(w) ? g == w
                                        : std::fabs(g - w) <= Tolerance * top;
        if (!ok) return " " + What + " at " + std::to_string(i) + ": " + Number(g) + " want " + Number(w);
    }
    return "";
}

// Src fed through Rig in the given blocks (empty ones included); the outputs joined.
template <class C>
std::vector<TSample> RunBlocks(TRateRig<C>& Rig, const TVec& Src, const std::vector<double>& Blocks) {
    std::vector<TSample> got;
    TVec in;
    int at = 0;
    for (double b : Blocks) {
        const int len = static_cast<int>(b);
        in.Size(len, Src.IsComplex());
        in.Copy(Src, at, 0, len);
        const TVec& out = Rig.Run(in);
        const int n = out.IsComplex() ? 2 * out.Length() : out.Length();
        got.insert(got.end(), out.Values(), out.Values() + n);
        at += len;
    }
    return got;
}

double CascadeSweepTolerance() { return TPrecisionTraits::Single ? 1e-5 : 1e-12; }

// cascade <label> <decimator|interpolator> <real|complex> factor halfband lastonly envelope amp
//   | half | final | blocks | x | complex y | y
template <class C>
std::string CheckCascade(const OracleRow& Row) {
    const bool cplx = Row.words.at(3) == "complex";
    const int factor = static_cast<int>(Row.values.at(0));
    const bool halfBand = Row.values.at(1) != 0, lastOnly = Row.values.at(2) != 0;
    const int envelope = static_cast<int>(Row.values.at(3));
    if (OutOfSampleRange(Row.values.at(4))) return "";
    size_t i = 5;
    const std::vector<double> half = OracleVector(Row, i), final = OracleVector(Row, i), blocks = OracleVector(Row, i);
    TVec x;
    SamplesOf(SampleVector(Row, i, cplx), cplx, x);
    const bool cplxOut = Row.values.at(i++) != 0;
    const std::vector<double> want = SampleVector(Row, i, cplxOut);
    auto configure = [&](TRateRig<C>& rig) {
        rig.R->SetExternalTaps(true);
        TSignalMultiRate* m = rig.R.get();
        rig.R->SetOnGetFilterTaps([m, &half, &final](TObject*) {
            ToVec(half, m->HalfBandTaps());
            ToVec(final, m->FinalTaps());
        });
        rig.R->SetFactor(factor);
        rig.R->SetHalfBand(halfBand);
        if constexpr (std::is_same_v<C, TSignalDecimator>) {
            rig.R->SetEnvelopeFactor(envelope);
            rig.R->SetLastStageFilterOnly(lastOnly);
        }
    };
    TRateRig<C> split, whole;
    configure(split);
    configure(whole);
    std::string bad = Compare(RunBlocks(split, x, blocks), want, CascadeSweepTolerance(), "blocks");
    if (bad.empty()) bad = Compare(RunBlocks(whole, x, {double(x.Length())}), want, CascadeSweepTolerance(), "one block");
    if (bad.empty() && x.Length() > 0 && whole.R->Data().IsComplex() != cplxOut) bad = " complex flag";
    return bad;
}

TEST(Sweep, CascadesWithGivenTapsEqualUpfirdnInAnyBlocks) {
    CheckOracleRows(SweepTable, "cascade", 10, 8, [](const OracleRow& Row) {
        return Row.words.at(2) == "decimator" ? CheckCascade<TSignalDecimator>(Row)
                                              : CheckCascade<TSignalInterpolator>(Row);
    });
}

// bl <label> <real|complex> R ripple scale amp | blocks | x | y | y of one block. The
// prototype's taps are computed anew (window, ideal response) on either side, so the outputs
// agree to the rounding of taps of unit size.
TEST(Sweep, BandlimitedFollowsTheResamplingRuleInAnyBlocks) {
    const double tolerance = TPrecisionTraits::Single ? 2e-5 : 1e-10;
    CheckOracleRows(SweepTable, "bl", 10, 6, [&](const OracleRow& Row) -> std::string {
        const bool cplx = Row.words.at(2) == "complex";
        if (OutOfSampleRange(Row.values.at(3))) return "";
        size_t i = 4;
        const std::vector<double> blocks = OracleVector(Row, i);
        TVec x;
    SamplesOf(SampleVector(Row, i, cplx), cplx, x);
        const std::vector<double> want = SampleVector(Row, i, cplx), wantWhole = SampleVector(Row, i, cplx);
        auto configure = [&](TRateRig<TBandlimitedInterpolator>& rig) {
            rig.R->SetResampleFactor(Row.values.at(0));
            rig.R->SetRipple(Row.values.at(1));
            rig.R->SetScaleFactor(Row.values.at(2));
        };
        TRateRig<TBandlimitedInterpolator> split, whole;
        configure(split);
        configure(whole);
        std::string bad = Compare(RunBlocks(split, x, blocks), want, tolerance, "blocks");
        if (!bad.empty()) return bad;
        return Compare(RunBlocks(whole, x, {double(x.Length())}), wantWhole, tolerance, "one block");
    });
}

// blsplit <label> R n1 n2 | counts: a block whose samples all lie before the next output
// instant yields no output; the position runs on to the next block.
TEST(Sweep, BandlimitedBlocksBeforeTheNextInstantYieldNothing) {
    CheckOracleRows(SweepTable, "blsplit", 2, 4, [](const OracleRow& Row) -> std::string {
        size_t i = 3;
        const std::vector<double> counts = OracleVector(Row, i);
        TRateRig<TBandlimitedInterpolator> rig;
        rig.R->SetResampleFactor(Row.values.at(0));
        rig.R->SetRipple(Row.values.at(1) >= 17 ? 1e-4 : 1e-3);
        std::string bad;
        for (int k = 0; k < 2; ++k) {
            TVec x;
            FillSignal(x, static_cast<int>(Row.values.at(1 + size_t(k))));
            const int got = rig.Run(x).Length();
            if (got != static_cast<int>(counts.at(size_t(k))))
                bad += " block " + std::to_string(k) + " gave " + std::to_string(got);
        }
        return bad;
    });
}

// conv <label> <real|complex> F ripple transbw halfband audio | blocks | counts: the count of
// every block, and the joined blocks equal one block of the whole signal. The band-limited
// stage's positions are rounded block by block in one run and once in the other, and its
// prototype starts at a non-zero sample: an instant that falls on an input sample may land on
// either side of it, and the two outputs then differ by up to that first sample times the input
// (blocks shorter than the chain's delay deliver only the rise of the filters' responses, so
// the differences are taken relative to the input's level).
TEST(Sweep, ConverterCountsAndBlocksEqualOneBlock) {
    CheckOracleRows(SweepTable, "conv", 10, 6, [&](const OracleRow& Row) -> std::string {
        const bool cplx = Row.words.at(2) == "complex";
        size_t i = 5;
        const std::vector<double> blocks = OracleVector(Row, i), counts = OracleVector(Row, i);
        auto configure = [&](TRateRig<TSignalRateConverter>& rig) {
            rig.R->SetFactor(Row.values.at(0));
            rig.R->SetRipple(Row.values.at(1));
            rig.R->SetTransBW(Row.values.at(2));
            rig.R->SetHalfBand(Row.values.at(3) != 0);
            rig.R->SetAudioSignal(Row.values.at(4) != 0);
        };
        int total = 0;
        for (double b : blocks) total += static_cast<int>(b);
        TVec x;
        x.Size(total, cplx);
        for (int k = 0; k < total; ++k) {
            const double v = MultiRateSignal(k);
            if (cplx)
                x.CValues()[k] = TCplx(static_cast<TSample>(v), static_cast<TSample>(MultiRateSignal(3 * k + 1)));
            else
                x.Values()[k] = static_cast<TSample>(v);
        }
        TRateRig<TSignalRateConverter> split, whole;
        configure(split);
        configure(whole);
        std::vector<TSample> joined;
        TVec in;
        int at = 0;
        for (size_t k = 0; k < blocks.size(); ++k) {
            const int len = static_cast<int>(blocks[k]);
            in.Size(len, cplx);
            in.Copy(x, at, 0, len);
            at += len;
            const TVec& out = split.Run(in);
            if (out.Length() != static_cast<int>(counts[k]))
                return " block " + std::to_string(k) + " gave " + std::to_string(out.Length()) + " samples";
            if (out.IsComplex() != cplx) return " complex flag";
            const int n = cplx ? 2 * out.Length() : out.Length();
            joined.insert(joined.end(), out.Values(), out.Values() + n);
        }
        if (split.R->SamplingFrequency() != Row.values.at(0)) return " sampling frequency";
        const TVec& one = whole.Run(x);
        std::vector<double> want(one.Values(), one.Values() + (cplx ? 2 : 1) * one.Length());
        // The band-limited stage may place one instant more at the end of a single block.
        if (want.size() > joined.size()) want.resize(joined.size());
        double level = 0;
        for (int k = 0; k < (cplx ? 2 : 1) * total; ++k) level = std::max(level, std::fabs(double(x.Values()[k])));
        const TVec& prototype = whole.R->BandlimitedStage().Prototype();
        const double edge = prototype.Length() > 0 ? std::fabs(double(prototype.Values()[0])) : 0;
        const double tolerance = (TPrecisionTraits::Single ? 1e-4 : 1e-9) + 2 * edge;
        return Compare(joined, want, tolerance, "blocks against one block", level);
    });
}

// factor <label> <kind> <outcome> halfband value | stored: what the factor setters store, or
// the message they raise; a refused value leaves the factor as it was.
TEST(Sweep, FactorSettersStoreOrRefuse) {
    const std::map<std::string, std::string> messages = {
        {"negative", "Rate conversion factor can not be negative!"},
        {"above:multistage", "Rate conversion factor exceeds 2^20!"},
        {"above:converter", "Rate conversion factor exceeds 2^20 !"},
        {"below:converter", "Rate conversion factor exceeds 2^-20 !"}};
    CheckOracleRows(SweepTable, "factor", 50, 2, [&](const OracleRow& Row) -> std::string {
        const std::string kind = Row.words.at(2), outcome = Row.words.at(3);
        const bool halfBand = Row.values.at(0) != 0;
        const double value = Row.values.at(1), stored = Row.values.at(2);
        double got = 0, before = 0;
        std::string raised;
        // The setters of double factors, each on a fresh component (the converter's factor
        // away from its default, so that a refusal shows it kept).
        TSignalVariableRateConverter v(nullptr);
        TSignalRateConverter c(nullptr);
        TBandlimitedInterpolator b(nullptr);
        c.SetFactor(2.5);
        const std::map<std::string, std::pair<std::function<void(double)>, std::function<double()>>> doubles = {
            {"maxfactor", {[&](double x) { v.SetMaxFactor(x); }, [&] { return v.MaxFactor(); }}},
            {"minfactor", {[&](double x) { v.SetMinFactor(x); }, [&] { return v.MinFactor(); }}},
            {"converter", {[&](double x) { c.SetFactor(x); }, [&] { return c.Factor(); }}},
            {"bandlimited", {[&](double x) { b.SetResampleFactor(x); }, [&] { return b.ResampleFactor(); }}}};
        if (const auto d = doubles.find(kind); d != doubles.end()) {
            before = d->second.second();
            raised = RaisedMessage([&] { d->second.first(value); });
            got = d->second.second();
        } else {
            std::unique_ptr<TSignalMultiRate> m;
            if (kind == "interpolator")
                m = std::make_unique<TSignalInterpolator>(nullptr);
            else
                m = std::make_unique<TSignalDecimator>(nullptr);
            m->SetHalfBand(halfBand);
            before = m->Factor();
            const int whole = static_cast<int>(value);
            raised = RaisedMessage([&] {
                if (kind == "envelope")
                    static_cast<TSignalDecimator&>(*m).SetEnvelopeFactor(whole);
                else
                    m->SetFactor(whole);
            });
            got = m->Factor();
            // The stages the stored factor needs fit the table.
            if (raised.empty() && std::countr_zero(static_cast<unsigned>(m->Factor())) + (halfBand ? 1 : 0) >
                                      MultiRateMaxStages)
                return " stored a factor beyond the stage table";
        }
        if (outcome == "stored") {
            if (!raised.empty()) return " raised " + raised;
            if (got != stored && !(std::isnan(got) && std::isnan(stored))) return " stored " + Number(got);
            return "";
        }
        const bool multistage = kind != "converter";
        auto it = messages.find(outcome == "negative" ? outcome : outcome + (multistage ? ":multistage" : ":converter"));
        if (it == messages.end()) return " unknown outcome";
        if (raised != it->second) return " raised '" + raised + "'";
        if (got != before) return " changed the factor to " + Number(got);
        return "";
    });
}

// band <label> <demodulator|bandpass|modulator> a b | blocks | factor rate: the factor the
// band gives, the output rate, and the joined blocks equal to one block (the tones and the
// converters run on across blocks; the band-limited stages' instants may round to either side
// of a sample, as in the converter rows).
template <class C>
std::string CheckBand(const OracleRow& Row, std::function<void(C&)> Configure) {
    size_t i = 2;
    const std::vector<double> blocks = OracleVector(Row, i);
    const double factor = Row.values.at(i), rate = Row.values.at(i + 1);
    int total = 0;
    for (double b : blocks) total += static_cast<int>(b);
    TVec x;
    FillSignal(x, total);
    TRateRig<C> split, whole;
    Configure(*split.R);
    Configure(*whole.R);
    const std::vector<TSample> joined = RunBlocks(split, x, blocks);
    if (split.R->Factor() != factor) return " factor " + Number(split.R->Factor());
    if (split.R->SamplingFrequency() != rate) return " rate " + Number(split.R->SamplingFrequency());
    const TVec& one = whole.Run(x);
    std::vector<double> want(one.Values(), one.Values() + one.Length());
    if (want.size() > joined.size()) want.resize(joined.size());
    return Compare(joined, want, TPrecisionTraits::Single ? 2e-3 : 1e-3, "blocks against one block", 1.5);
}

TEST(Sweep, MixingComponentsRunOnAcrossBlocks) {
    CheckOracleRows(SweepTable, "band", 10, 4, [](const OracleRow& Row) -> std::string {
        const std::string kind = Row.words.at(2);
        const double a = Row.values.at(0), b = Row.values.at(1);
        if (kind == "modulator")
            return CheckBand<TSignalModulator>(Row, [&](TSignalModulator& M) {
                M.SetFactor(a);
                M.SetCarrierFrequency(b);
            });
        auto band = [&](TSignalDemodulator& D) {
            D.SetSubBandFrequency(a);
            D.SetSubBandWidth(b);
        };
        if (kind == "bandpass") return CheckBand<TSignalBandpass>(Row, band);
        return CheckBand<TSignalDemodulator>(Row, band);
    });
}

// env <label> factor hilbert_ripple hilbert_transbw amp f | blocks | level: once the filters
// have settled (the second half of the output), the envelope of the tone stays at its level
// within the Hilbert transformer's ripple and the pass-band deviation of the decimator's
// stages; the blocks give the samples of one block.
TEST(Sweep, EnvelopeOfAToneKeepsItsLevelInAnyBlocks) {
    CheckOracleRows(SweepTable, "env", 3, 6, [](const OracleRow& Row) -> std::string {
        const int factor = static_cast<int>(Row.values.at(0));
        const double amp = Row.values.at(3), f = Row.values.at(4);
        if (OutOfSampleRange(amp)) return "";
        size_t i = 5;
        const std::vector<double> blocks = OracleVector(Row, i);
        const double level = Row.values.at(i);
        int total = 0;
        for (double b : blocks) total += static_cast<int>(b);
        TVec x;
        FillSine(x, total, f, amp);
        auto configure = [&](TRateRig<TSignalEnvelopeDetector>& rig) {
            rig.R->SetFactor(factor);
            rig.R->SetHilbertRipple(Row.values.at(1));
            rig.R->SetHilbertTransBW(Row.values.at(2));
        };
        TRateRig<TSignalEnvelopeDetector> split, whole;
        configure(split);
        configure(whole);
        const std::vector<TSample> joined = RunBlocks(split, x, blocks);
        const std::vector<TSample> one = RunBlocks(whole, x, {double(total)});
        std::string bad = Compare(joined, std::vector<double>(one.begin(), one.end()), 0, "blocks against one block");
        if (!bad.empty()) return bad;
        if (joined.size() != static_cast<size_t>(total / factor)) return " " + std::to_string(joined.size()) + " samples";
        const double tolerance =
            2 * Row.values.at(1) + 3e-4 * (split.R->Stages() + 1) + (TPrecisionTraits::Single ? 1e-5 : 0);
        for (size_t k = joined.size() / 2; k < joined.size(); ++k)
            if (!(std::fabs(joined[k] - level) <= tolerance * level))
                return " at " + std::to_string(k) + ": " + Number(joined[k]) + " want " + Number(level);
        return "";
    });
}

}  // namespace test_multirate_sweep
}  // namespace
